// Drives modal flows in tests: watches for the modal window the program is waiting on, records
// what it shows (a form's caption in brackets, a message box's text as it stands) and answers it
// with the next scripted action, made of real key and mouse events.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QWidget;

class FlowRobot : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void(QWidget* window)>;

    // A scripted answer; `keepsOpen` for an action after which the same showing is answered again
    // (and not recorded twice).
    struct Step {
        Action act;
        bool keepsOpen = false;
    };

    explicit FlowRobot(QList<Step> script);
    ~FlowRobot() override;

    // What the program showed, in order.
    QStringList transcript;
    // Windows that were still waiting when the script had run out or the watchdog fired. The
    // running test fails when the robot goes while this holds any.
    QStringList unexpected;

    // Actions for scripts.
    static Step typeAndEnter(const QString& text);
    static Step key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static Step keyStays(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static Step clickButton(std::function<QWidget*()> button);
    static Step closeBox();

    // How an option is chosen: with the mouse, or from the keyboard alone.
    enum class Input { Mouse, Keys };
    // Chooses an option and confirms it. By mouse: a click on the option, one on OK. By keys: the
    // arrows from wherever the focus is until the option has it, then Enter.
    static Step choose(const QString& option, Input input);
    // The button, radio button or check box with this caption; where the window has none, the
    // running test fails and a hidden stand-in that ignores every click takes its place, so the
    // script runs out and the comparison shows where.
    static QAbstractButton* control(QWidget* window, const QString& text);

    static QString describe(QWidget* window);
    // Types text key by key into a widget, umlauts and control characters included.
    static void typeText(QWidget* target, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();
    void act(QWidget* window);
    void giveUp(QWidget* window, const QString& why);

    QList<Step> script_;
    QTimer timer_;
    int baseLoopLevel_;
    QHash<QWidget*, int> showings_;
    QPointer<QWidget> lastWindow_;
    int lastShowing_ = -1;
    bool actionPending_ = false;
    bool answeringAgain_ = false;
    qint64 idleSince_ = 0;
};

// Scripts are data-driven test rows too.
Q_DECLARE_METATYPE(FlowRobot::Step)
