// Centring on the outer frame. The window manager frames a window only once it is mapped, and Qt
// learns the frame's size from it only then. Windows are placed by their client area (static
// gravity), which puts them exactly where asked whatever Qt knows of the frame at that moment.
#include "toolkit/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace toolkit {

namespace {

// The window manager frames the program's windows alike; the last frame seen is the best guess
// for a window not framed yet.
QMargins lastFrameSeen;

QMargins frameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    const QMargins frame = handle && handle->isVisible() ? handle->frameMargins() : QMargins();
    if (!frame.isNull())
        lastFrameSeen = frame;
    return frame;
}

void place(QWidget* window, const QMargins& frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize outer = window->size().grownBy(frame);
    const QRect area = screen->availableGeometry();
    const QPoint outerTopLeft(std::max(area.left(), area.left() + (area.width() - outer.width()) / 2),
                              std::max(area.top(), area.top() + (area.height() - outer.height()) / 2));
    window->setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), window->size()));
}

// Places the window again when it first appears, if its own frame differs from the guess.
class PlaceWhenFramed : public QObject {
public:
    PlaceWhenFramed(QWidget* window, const QMargins& guess)
        : QObject(window->windowHandle()), window_(window), guess_(guess) {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_ && window_->windowHandle()->isExposed()) {
            const QMargins frame = frameOf(window_);
            if (frame != guess_)
                place(window_, frame);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> window_;
    QMargins guess_;
};

} // namespace

void centreOnScreen(QWidget* window) {
    const QMargins frame = frameOf(window);
    if (!frame.isNull() || !window->windowHandle()) {
        place(window, frame);
        return;
    }
    place(window, lastFrameSeen);
    new PlaceWhenFramed(window, lastFrameSeen);
}

} // namespace toolkit
