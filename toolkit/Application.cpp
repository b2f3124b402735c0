// Application-wide set-up and the main-window rule.
#include "toolkit/Application.h"

#include "toolkit/Form.h"
#include "toolkit/Look.h"
#include "toolkit/Style.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace toolkit {

namespace {
Application* current = nullptr;
const QString defaultTitle = QStringLiteral("Der Velmorant");

// The handler only writes a byte into a pipe, the one safe thing to do inside a signal handler;
// the event loop reads it and ends the program.
int signalPipe[2] = {-1, -1};
constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void noteSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1); // a full pipe has one already
    errno = savedErrno;
}
} // namespace

Application::Application(const QString& title, const QIcon& icon) : title_(title) {
    current = this;
    // Windows come and go between the steps of a run; only the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(icon);
    installStyle();
    installFontSubstitutes();
    installGermanQtStrings();
    // The program's texts are German, and Qt tells a screen reader so as the application's
    // locale. Nothing of the program formats by Qt's locale (the printed date follows the C
    // library's), so this changes only what the screen reader learns.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

Application::~Application() {
    if (current == this)
        current = nullptr;
    // Nothing reads the pipe any more: a signal from now on ends the program at once.
    if (signalNotifier_) {
        for (const int number : terminationSignals)
            std::signal(number, SIG_DFL);
    }
}

void Application::endOnTerminationSignals() {
    if (signalNotifier_ || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        end();
    });
    struct sigaction action {};
    action.sa_handler = &noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : terminationSignals)
        sigaction(number, &action, nullptr);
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
