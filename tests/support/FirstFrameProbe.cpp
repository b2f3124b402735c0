// First-frame probe: reads the window's back buffer while the frame is being drawn.
#include "support/FirstFrameProbe.h"

#include <QBackingStore>
#include <QWindow>

FirstFrameProbe::FirstFrameProbe(QWidget* window) : QWidget(window) {
    setGeometry(0, 0, 1, 1);
    raise();
}

void FirstFrameProbe::paintEvent(QPaintEvent*) {
    // Drawings of a window not on screen (into a picture of its own) are no frame.
    const QWindow* handle = window()->windowHandle();
    if (!frame.isNull() || !handle || !handle->isExposed() || !window()->backingStore())
        return;
    if (auto* buffer = dynamic_cast<QImage*>(window()->backingStore()->paintDevice()))
        frame = buffer->copy(QRect({0, 0}, window()->size())).convertToFormat(QImage::Format_RGB32);
}
