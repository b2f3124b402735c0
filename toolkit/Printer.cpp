// Printing through Qt Print Support on CUPS. Qt reports two failures as success (no default
// printer gives a PDF printer without a file; a queue that rejects jobs loses the job without a
// word), so libcups is asked directly what Qt does not tell.
#include "toolkit/Printer.h"

#include "toolkit/Error.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <array>
#include <clocale>
#include <cstring>
#include <ctime>
#include <cups/cups.h>
#include <dlfcn.h>
#include <langinfo.h>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

QString quoted(const QString& text) {
    return u"„"_s + text + u"“"_s;
}

// Nearest whole number of numerator / denominator, halves rounded up; all values non-negative.
int roundedQuotient(qint64 numerator, qint64 denominator) {
    return int((2 * numerator + denominator) / (2 * denominator));
}

// The libcups functions we use, with the signatures of <cups/cups.h>. Qt's print support has
// loaded libcups by the time we ask, so this only finds the library already in the process.
struct CupsApi {
    decltype(&cupsGetNamedDest) getNamedDest;
    decltype(&cupsGetOption) getOption;
    decltype(&cupsFreeDests) freeDests;
    decltype(&cupsLastError) lastError;
};

const CupsApi& cups() {
    static CupsApi api{};
    static bool loaded = false;
    if (loaded)
        return api;
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw Error(u"Der Druckdienst CUPS (libcups.so.2) ist nicht installiert"_s);
    bool complete = true;
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function != nullptr;
    };
    resolve(api.getNamedDest, "cupsGetNamedDest");
    resolve(api.getOption, "cupsGetOption");
    resolve(api.freeDests, "cupsFreeDests");
    resolve(api.lastError, "cupsLastError");
    if (!complete) {
        dlclose(library);
        throw Error(u"Die installierte CUPS-Bibliothek (libcups.so.2) ist unvollständig"_s);
    }
    loaded = true;
    return api;
}

// Whether the queue says it refuses new jobs. Anything it does not say is left to the check
// after printing. Qt names a printer instance "queue/instance".
bool refusesJobs(const CupsApi& api, const QString& printerName) {
    const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray instance = printerName.section(u'/', 1).toLocal8Bit();
    cups_dest_t* destination = api.getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                                instance.isEmpty() ? nullptr : instance.constData());
    if (!destination)
        return false;
    const char* accepting =
        api.getOption("printer-is-accepting-jobs", destination->num_options, destination->options);
    const bool refuses = accepting && std::strcmp(accepting, "false") == 0;
    api.freeDests(1, destination);
    return refuses;
}

// The printer's own printable area (its imageable area), in device pixels from the paper's corner.
// QPrinter's page layout carries Qt's default margins instead, so they are replaced by the
// printer's minimum margins.
QRect printableArea(const QPrinter& printer) {
    QPageLayout layout = printer.pageLayout();
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(layout.minimumMargins());
    return layout.paintRectPixels(printer.resolution());
}

} // namespace

QString Printer::shortDateToday() {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // The user's short date is the C library's, as `date +%x` writes it: Qt's short formats differ
    // from it (two-digit years in German). Without a configured locale the sheet stays German.
    constexpr char germanFormat[] = "%d.%m.%Y";
    std::array<char, 128> text{};
    size_t length = 0;
    if (const locale_t user = newlocale(LC_TIME_MASK, "", locale_t(nullptr))) {
        const QByteArray name = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), user);
        const bool configured = name != "C" && name != "POSIX" && !name.startsWith("C.");
        length = strftime_l(text.data(), text.size(), configured ? nl_langinfo_l(D_FMT, user) : germanFormat,
                            &today, user);
        freelocale(user);
    } else {
        length = std::strftime(text.data(), text.size(), germanFormat, &today);
    }
    return QString::fromLocal8Bit(text.data(), qsizetype(length));
}

QImage Printer::renderClientArea(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

QSize Printer::fitToPrintableArea(QSize imageSize, QSize printableSize) {
    if (imageSize.isEmpty() || printableSize.isEmpty())
        return {0, 0};
    const qint64 width = imageSize.width(), height = imageSize.height();
    const qint64 printableWidth = printableSize.width(), printableHeight = printableSize.height();
    const int fittedWidth = roundedQuotient(width * printableHeight, height);
    if (fittedWidth < printableWidth)
        return {fittedWidth, printableSize.height()};
    return {printableSize.width(), roundedQuotient(height * printableWidth, width)};
}

void Printer::printToFit(const QImage& image) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Error(u"Es ist kein Standarddrucker eingerichtet"_s);
    const QString name = info.printerName();
    const CupsApi& api = cups();
    if (refusesJobs(api, name))
        throw Error(u"Der Drucker %1 nimmt zurzeit keine Druckaufträge an"_s.arg(quoted(name)));

    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        throw Error(u"Der Drucker %1 kann nicht geöffnet werden"_s.arg(quoted(name)));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(u"Der Drucker %1 kann nicht geöffnet werden"_s.arg(quoted(name)));
    painter.setRenderHint(QPainter::LosslessImageRendering); // Qt would JPEG-compress the picture
    const QRect area = printableArea(printer);
    painter.drawImage(QRect(area.topLeft(), fitToPrintableArea(image.size(), area.size())), image);
    // Qt hands the job to CUPS here and ignores the answer: a queue that stopped taking jobs
    // since the check above would lose it silently.
    const bool ended = painter.end();
    if (!ended || api.lastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw Error(u"Der Druckauftrag für den Drucker %1 wurde nicht angenommen"_s.arg(quoted(name)));
}

} // namespace toolkit
