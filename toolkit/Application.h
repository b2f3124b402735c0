// The application object of the form toolkit: title, icon, the main window and the rule that
// closing the main window ends the program, also from inside nested modal showings, and so do
// the signals that ask a program to end.
#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QDialog;
class QSocketNotifier;

namespace toolkit {

class Form;

class Application {
public:
    // Needs a QApplication; installs the look (style, fonts) and the German Qt strings.
    Application(const QString& title, const QIcon& icon);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();
    // The caption of every message box; "Der Velmorant" unless an application says otherwise.
    // Not QGuiApplication::applicationDisplayName: once set, Qt's platform windows append it to
    // every window's caption (on X11 "Frage 1 von 15 — Der Velmorant").
    static QString title();

    // The first form created becomes the main window.
    void registerForm(Form* form);
    Form* mainForm() const;

    // True once the main window has been closed: no window is shown any more.
    bool isEnding() const { return ending_; }
    // Closes the main window's world: every open modal showing ends with Cancel at once, the
    // code that opened it runs on, then the main loop stops.
    void end();
    // From now on SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) end the
    // program as closing the main window does, from the event loop.
    void endOnTerminationSignals();

    // Bookkeeping of the modal windows currently open, innermost last.
    void enterModal(QDialog* dialog);
    void leaveModal(QDialog* dialog);

private:
    QString title_;
    QPointer<Form> mainForm_;
    QList<QPointer<QDialog>> modalStack_;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    bool ending_ = false;
};

} // namespace toolkit
