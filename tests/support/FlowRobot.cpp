// Flow robot: polls QApplication::activeModalWidget() and answers each showing once.
#include "support/FlowRobot.h"

#include "toolkit/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A safety net only: the robot acts as soon as a window is ready, and a large input under the
// sanitizers on a busy machine keeps a window busy for seconds.
constexpr qint64 watchdogMs = 60000;

int visibleModalWindows() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isModal())
            ++count;
    }
    return count;
}

QWidget* focusTarget(QWidget* window) {
    return window->focusWidget() ? window->focusWidget() : window;
}

} // namespace

FlowRobot::FlowRobot(QList<Step> script)
    : script_(std::move(script)), baseLoopLevel_(QThread::currentThread()->loopLevel()) {
    qApp->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, &FlowRobot::poll);
    timer_.start(2);
    idleSince_ = QDateTime::currentMSecsSinceEpoch();
}

FlowRobot::~FlowRobot() {
    qApp->removeEventFilter(this);
    // A window the script did not expect is closed by the watchdog, after which the test might
    // still pass: it fails wherever a robot is used, whether the test looks or not.
    if (!unexpected.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(u"the flow robot met windows it did not expect: "_s +
                                unexpected.join(u"; "_s) + u"; transcript: "_s + transcript.join(u" | "_s)),
                     __FILE__, __LINE__);
}

bool FlowRobot::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
            ++showings_[w];
    }
    return false;
}

QString FlowRobot::describe(QWidget* window) {
    if (auto* box = qobject_cast<QMessageBox*>(window))
        return box->text();
    return u'[' + window->windowTitle() + u']';
}

void FlowRobot::poll() {
    if (actionPending_)
        return;
    QWidget* window = QApplication::activeModalWidget();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (window && now - idleSince_ > watchdogMs) {
        giveUp(window, QStringLiteral("nothing happened for %1 ms").arg(watchdogMs));
        return;
    }
    if (!window || !window->isVisible())
        return;
    // A window under a just-closed box is ready only once its own loop runs again.
    if (QThread::currentThread()->loopLevel() - baseLoopLevel_ != visibleModalWindows())
        return;
    // Keys reach only the active window. Offscreen there is no window manager to hand the
    // activation back after a box closes, so do what the user's click would.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        return;
    }
    const int showing = showings_.value(window);
    if (window == lastWindow_ && showing == lastShowing_)
        return;
    idleSince_ = now;
    if (!(answeringAgain_ && window == lastWindow_))
        transcript.append(describe(window));
    answeringAgain_ = false;
    if (script_.isEmpty()) {
        giveUp(window, QStringLiteral("no action left"));
        return;
    }
    lastWindow_ = window;
    lastShowing_ = showing;
    actionPending_ = true;
    // Deferred: the action may open a nested loop, and Qt does not re-enter a timer's slot.
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
        actionPending_ = false;
        if (window)
            act(window);
    });
}

void FlowRobot::act(QWidget* window) {
    const Step step = script_.takeFirst();
    if (step.keepsOpen) {
        lastShowing_ = -1;
        answeringAgain_ = true;
    }
    step.act(window);
}

void FlowRobot::giveUp(QWidget* window, const QString& why) {
    unexpected.append(describe(window) + u" (" + why + u')');
    timer_.stop();
    if (toolkit::Application* app = toolkit::Application::instance())
        app->end();
}

void FlowRobot::typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        // QTest knows key codes for ASCII only; other characters arrive as text, as from an IME.
        if (c.unicode() < 128 && c.isPrint())
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

FlowRobot::Step FlowRobot::typeAndEnter(const QString& text) {
    return {[text](QWidget* window) {
        typeText(focusTarget(window), text);
        QTest::keyClick(focusTarget(window), Qt::Key_Return);
    }};
}

FlowRobot::Step FlowRobot::key(int key, Qt::KeyboardModifiers modifiers) {
    return {
        [key, modifiers](QWidget* window) { QTest::keyClick(focusTarget(window), Qt::Key(key), modifiers); }};
}

FlowRobot::Step FlowRobot::keyStays(int key, Qt::KeyboardModifiers modifiers) {
    Step step = FlowRobot::key(key, modifiers);
    step.keepsOpen = true;
    return step;
}

FlowRobot::Step FlowRobot::clickButton(std::function<QWidget*()> button) {
    return {[button](QWidget*) { QTest::mouseClick(button(), Qt::LeftButton); }};
}

FlowRobot::Step FlowRobot::closeBox() {
    return {[](QWidget* window) { window->close(); }};
}

FlowRobot::Step FlowRobot::choose(const QString& option, Input input) {
    return {[option, input](QWidget* window) {
        QAbstractButton* target = control(window, option);
        if (input == Input::Mouse) {
            QTest::mouseClick(target, Qt::LeftButton);
            QTest::mouseClick(control(window, u"&OK"_s), Qt::LeftButton);
            return;
        }
        for (int presses = 0; window->focusWidget() != target && presses < 12; ++presses)
            QTest::keyClick(window->focusWidget(), Qt::Key_Down);
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    }};
}

QAbstractButton* FlowRobot::control(QWidget* window, const QString& text) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    QTest::qFail(qPrintable(u"no control \"%1\" in [%2]"_s.arg(text, window->windowTitle())), __FILE__,
                 __LINE__);
    auto* standIn = new QPushButton(window);
    standIn->hide();
    return standIn;
}
