// A copy of the first frame a window draws at its next showing, as it goes to the screen.
#pragma once

#include <QImage>
#include <QWidget>

// Lies above every other control of its window, so it paints last, when the back buffer holds
// everything else of the frame.
class FirstFrameProbe : public QWidget {
public:
    explicit FirstFrameProbe(QWidget* window);
    QImage frame; // null until the frame is out

protected:
    void paintEvent(QPaintEvent*) override;
};
