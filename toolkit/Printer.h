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
    // even where the window is covered or off the screen. The image has `pixelRatio` image pixels
    // to a screen pixel each way, as on a high-resolution screen: the same picture in finer detail.
    static QImage renderClientArea(QWidget* widget, int pixelRatio = 1);
    // The size an image of imageSize is printed at inside a printable area of printableSize:
    // as high as the area if that width fits, else as wide as the area; halves round up.
    static QSize fitToPrintableArea(QSize imageSize, QSize printableSize);
    // Prints the widget's client area as one job of one page on the default printer, fitted by
    // its size in screen pixels into the printer's printable area at its top-left corner, drawn
    // with 300 dots per inch of the page at least. The print service is asked on a worker
    // (toolkit/Worker.h) while the caller's events go on in a local event loop: call it from a
    // handler, never from an event filter. Throws toolkit::Error with a German text when the
    // print service cannot be reached or does not answer, there is no default printer, the
    // printer cannot take the job or no worker can be started. A job the service was given but
    // never released is cancelled by the next print and at the end of the program.
    static void printToFit(QWidget* widget);
};

} // namespace toolkit
