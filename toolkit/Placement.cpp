// Centring on the outer frame. The window manager frames a window only once it is mapped, and Qt
// learns the frame's size from it only then. Windows are placed by their client area (static
// gravity), which puts them exactly where asked whatever Qt knows of the frame at that moment.
#include "toolkit/Placement.h"

#include "toolkit/FirstFrame.h"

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

// Sizes the client area to fit `outerSize` (when given) inside `frame`, then centres the whole.
void place(QWidget* window, const QMargins& frame, QSize outerSize) {
    if (outerSize.isValid())
        window->resize(outerSize.shrunkBy(frame));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize outer = window->size().grownBy(frame);
    const QRect area = screen->availableGeometry();
    const QPoint outerTopLeft(std::max(area.left(), area.left() + (area.width() - outer.width()) / 2),
                              std::max(area.top(), area.top() + (area.height() - outer.height()) / 2));
    window->setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), window->size()));
}

} // namespace

void centreOnScreen(QWidget* window, QSize outerSize) {
    const QMargins frame = frameOf(window);
    if (!frame.isNull() || !window->windowHandle()) {
        place(window, frame, outerSize);
        return;
    }
    place(window, lastFrameSeen, outerSize);
    // Placed again with its own frame, once known, if that differs from the guess.
    atFirstFrame(window, FrameMoment::BeforeDrawn,
                 [window = QPointer(window), guess = lastFrameSeen, outerSize] {
                     if (!window)
                         return;
                     if (const QMargins frame = frameOf(window); frame != guess)
                         place(window, frame, outerSize);
                 });
}

} // namespace toolkit
