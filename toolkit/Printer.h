// Printing a form: today's date as the user writes it, an off-screen image of a form's client
// area, and that image printed to fit one page of the default printer.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace toolkit {

class Printer {
public:
    // Today's date alone, in the short date format of the user's locale.
    static QString shortDateToday();
    // The widget's client area at its current size, drawn from its contents onto white; complete
    // even where the window is covered or off the screen.
    static QImage renderClientArea(QWidget* widget);
    // The size an image of imageSize is printed at inside a printable area of printableSize:
    // as high as the area if that width fits, else as wide as the area; halves round up.
    static QSize fitToPrintableArea(QSize imageSize, QSize printableSize);
    // Prints the image as one job of one page on the default printer, fitted into the printer's
    // printable area at its top-left corner. The print service is asked on a worker
    // (toolkit/Worker.h) while the caller's events go on in a local event loop: call it from a
    // handler, never from an event filter. Throws toolkit::Error with a German text when there is
    // no default printer, the printer cannot take the job, the service does not answer or no
    // worker can be started.
    static void printToFit(const QImage& image);
};

} // namespace toolkit
