// Application-wide set-up and the main-window rule.
#include "toolkit/Application.h"

#include "toolkit/Form.h"
#include "toolkit/Look.h"
#include "toolkit/Style.h"

#include <QApplication>
#include <QDialog>

namespace toolkit {

namespace {
Application* current = nullptr;
const QString defaultTitle = QStringLiteral("Der Velmorant");
} // namespace

Application::Application(const QString& title, const QIcon& icon) : title_(title) {
    current = this;
    // Windows come and go between the steps of a run; only the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(icon);
    installStyle();
    installFontSubstitutes();
    installGermanQtStrings();
}

Application::~Application() {
    if (current == this)
        current = nullptr;
}

Application* Application::instance() {
    return current;
}

QString Application::title() {
    return current ? current->title_ : defaultTitle;
}

void Application::registerForm(Form* form) {
    if (!mainForm_)
        mainForm_ = form;
}

Form* Application::mainForm() const {
    return mainForm_;
}

void Application::end() {
    if (ending_)
        return;
    ending_ = true;
    // Innermost first, so each nested loop finds its window already closed.
    for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) {
        if (QDialog* dialog = *it)
            dialog->done(int(ModalResult::Cancel));
    }
    if (mainForm_)
        mainForm_->hide();
    QCoreApplication::quit();
}

void Application::enterModal(QDialog* dialog) {
    modalStack_.append(dialog);
}

void Application::leaveModal(QDialog* dialog) {
    modalStack_.removeAll(dialog);
}

} // namespace toolkit
