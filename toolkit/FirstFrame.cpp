// The watch is armed by every showing that the program asks for (not by one the window manager
// makes, such as a de-iconify), fired by that showing's first expose, and follows the window
// handle that Qt has at each showing, so that a recreated native window is watched as well.
#include "toolkit/FirstFrame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace toolkit {

namespace {

class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("toolkit_first_frame"));
        window->installEventFilter(this);
        if (window->isVisible())
            arm(); // made while its showing is under way
    }

    static FirstFrameWatch* of(QWidget* window) {
        if (auto* watch = window->findChild<FirstFrameWatch*>(QStringLiteral("toolkit_first_frame"),
                                                              Qt::FindDirectChildrenOnly))
            return watch;
        return new FirstFrameWatch(window);
    }

    void add(FrameMoment moment, std::function<void()> action) {
        if (moment == FrameMoment::AfterDrawn && window_->isVisible() && !armed_) {
            QTimer::singleShot(0, this, std::move(action));
            return;
        }
        (moment == FrameMoment::BeforeDrawn ? beforeDrawn_ : afterDrawn_).push_back(std::move(action));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            if (event->type() == QEvent::Show && !event->spontaneous())
                arm();
            else if (event->type() == QEvent::Hide && !event->spontaneous() && armed_)
                disarm();
        } else if (event->type() == QEvent::Expose && armed_ && watched == window_->windowHandle() &&
                   window_->windowHandle()->isExposed()) {
            fire();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void arm() {
        armed_ = true;
        if (QWindow* handle = window_->windowHandle())
            handle->installEventFilter(this); // once per window handle, however often asked
    }

    void disarm() {
        armed_ = false;
        beforeDrawn_.clear();
    }

    void fire() {
        // Still armed while they run, so that what they hand in for after the frame waits for it.
        for (const std::function<void()>& action : std::exchange(beforeDrawn_, {}))
            action();
        if (!armed_) // hidden by an action: what waits, waits for the next showing
            return;
        armed_ = false;
        if (afterDrawn_.empty())
            return;
        // The expose draws the frame once this filter has let it through. The actions come next,
        // as posted events, which the event loop handles before any input that follows.
        QTimer::singleShot(0, this, [actions = std::exchange(afterDrawn_, {})] {
            for (const std::function<void()>& action : actions)
                action();
        });
    }

    QWidget* window_;
    bool armed_ = false;
    std::vector<std::function<void()>> beforeDrawn_;
    std::vector<std::function<void()>> afterDrawn_;
};

} // namespace

void atFirstFrame(QWidget* window, FrameMoment moment, std::function<void()> action) {
    FirstFrameWatch::of(window)->add(moment, std::move(action));
}

} // namespace toolkit
