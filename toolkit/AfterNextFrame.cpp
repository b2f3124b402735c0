// Deferred clean-ups, run after the next window's first frame.
#include "toolkit/AfterNextFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace toolkit {

namespace {
AfterNextFrame* instance = nullptr;
} // namespace

AfterNextFrame::AfterNextFrame() {
    instance = this;
}

AfterNextFrame::~AfterNextFrame() {
    if (instance == this)
        instance = nullptr;
    runPending();
}

void AfterNextFrame::run(std::function<void()> work) {
    if (!instance) {
        work();
        return;
    }
    if (instance->pending_.empty())
        QCoreApplication::instance()->installEventFilter(instance);
    instance->pending_.push_back(std::move(work));
}

bool AfterNextFrame::eventFilter(QObject* watched, QEvent* event) {
    // The window shown after the work was handed in is the one whose first frame it waits for;
    // a window already on screen may be exposed again meanwhile without being drawn anew.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->windowHandle())
            awaited_ = widget->windowHandle();
    } else if (event->type() == QEvent::Expose && watched == awaited_ && awaited_->isExposed() &&
               !runScheduled_) {
        // The expose draws the frame once this filter has let it through; the work runs after.
        runScheduled_ = true;
        QTimer::singleShot(0, this, [this] { runPending(); });
    }
    return QObject::eventFilter(watched, event);
}

void AfterNextFrame::runPending() {
    runScheduled_ = false;
    awaited_ = nullptr;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // Work may hand in more work; that waits for the next frame in turn.
    std::vector<std::function<void()>> work;
    work.swap(pending_);
    for (const std::function<void()>& step : work)
        step();
}

} // namespace toolkit
