// Where top-level windows appear: centred on the screen with the window manager's frame.
#pragma once

#include <QSize>

class QWidget;

namespace toolkit {

// Moves a top-level window so that its outer frame, title bar and borders included, is centred in
// the primary screen's available area, never beyond its top or left edge. A window the window
// manager has not framed yet is placed as if framed like the last window it framed, and placed
// again with its own frame when it first appears. Given an `outerSize`, the client area is sized
// first, so that the window with the frame it gets has that size.
void centreOnScreen(QWidget* window, QSize outerSize = QSize());

} // namespace toolkit
