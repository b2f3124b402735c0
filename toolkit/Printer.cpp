// Printing on CUPS through libcups, with the page made by Qt's PDF writer. The whole talk with
// the print service runs on a worker over one connection that gives up after about a second of
// silence, so a hung cupsd costs an error box, never a frozen window; the user interface thread
// keeps handling events while it waits. Qt's printing asks the service on the calling thread,
// with libcups's own waits for each answer, and has no way to be told to give up sooner.
#include "toolkit/Printer.h"

#include "toolkit/Error.h"
#include "toolkit/RuntimeLibrary.h"
#include "toolkit/Worker.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>
#include <array>
#include <chrono>
#include <clocale>
#include <cstring>
#include <ctime>
#include <cups/cups.h>
#include <exception>
#include <langinfo.h>
#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

// How long one step of the talk (finding the printer, its paper, creating the job, sending it)
// may wait for the print service before it counts as not answering. A working cupsd answers
// within milliseconds. libcups waits a whole second before it first asks whether to go on, and
// after giving up it may reconnect and wait once more, so a hung service shows after about 2.1 s.
constexpr int stepLimitMs = 1000;
// Longer than a talk with a hung service can last; only the end of the program waits this long.
constexpr std::chrono::milliseconds printPatience(3000);
constexpr double checkIntervalSeconds = 0.1;
constexpr int fallbackDpi = 300;
constexpr int hundredthsMmPerInch = 2540;

// Nearest whole number of numerator / denominator, halves rounded up; all values non-negative.
int roundedQuotient(qint64 numerator, qint64 denominator) {
    return int((2 * numerator + denominator) / (2 * denominator));
}

// The libcups functions we use. Loaded at the first print, so that start-up never maps the library.
#define CUPS_FUNCTIONS(F)                                                                                    \
    F(cupsServer)                                                                                            \
    F(ippPort)                                                                                               \
    F(cupsEncryption) F(cupsUser) F(httpConnect2) F(httpSetTimeout) F(httpClose) F(cupsGetDests2)            \
        F(cupsGetDest) F(cupsGetOption) F(cupsFreeDests) F(cupsCopyDestInfo) F(cupsFreeDestInfo)             \
            F(cupsGetDestMediaByName) F(cupsGetDestMediaDefault) F(cupsFindDestDefault) F(ippGetResolution)  \
                F(ippGetString) F(cupsAddOption) F(cupsFreeOptions) F(cupsCreateJob) F(cupsStartDocument)    \
                    F(cupsWriteRequestData) F(cupsFinishDocument) F(cupsCancelJob2) F(ippNewRequest)         \
                        F(ippAddString) F(cupsDoRequest) F(ippDelete) F(cupsLastError)
TOOLKIT_RUNTIME_API(CupsApi, CUPS_FUNCTIONS);

const CupsApi& cups() {
    static const CupsApi api = RuntimeLibrary::load<CupsApi>(
        "libcups.so.2", Error(u"Der Druckdienst CUPS (libcups.so.2) ist nicht installiert"_s),
        Error(u"Die installierte CUPS-Bibliothek (libcups.so.2) ist unvollständig"_s));
    return api;
}

Error notAnswering() {
    return Error(u"Der Druckdienst antwortet nicht. Bitte versuchen Sie es später noch einmal"_s);
}

Error cannotOpen(const QString& printer) {
    return Error(u"Der Drucker %1 kann nicht geöffnet werden"_s.arg(quoted(printer)));
}

// Jobs that an attempt created but could not release because the service stopped answering.
// They wait on hold, so they never print late; the next attempt cancels them.
std::mutex heldJobsMutex;
std::vector<std::pair<QByteArray, int>> heldJobs;

// One connection to the print service, talked to in steps (the printer, its paper, the job, its
// release). Each step may wait stepLimitMs for answers; once one runs out, every further wait on
// the connection ends at once.
class Connection {
public:
    explicit Connection(const CupsApi& api) : api_(api) {
        int cancel = 0;
        http_ = api.httpConnect2(api.cupsServer(), api.ippPort(), nullptr, AF_UNSPEC, api.cupsEncryption(), 1,
                                 stepLimitMs, &cancel);
        if (!http_)
            throw errno == ETIMEDOUT ? notAnswering() : Error(u"Es ist kein Standarddrucker eingerichtet"_s);
        api.httpSetTimeout(http_, checkIntervalSeconds, &Connection::keepWaiting, this);
    }
    ~Connection() { api_.httpClose(http_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* http() const { return http_; }
    bool gaveUp() const { return gaveUp_; }
    // Throws when the service fell silent during the step; else the next step begins.
    void endStep() {
        if (gaveUp_)
            throw notAnswering();
        deadline_.setRemainingTime(stepLimitMs);
    }

private:
    static int keepWaiting(http_t*, void* self) {
        auto* connection = static_cast<Connection*>(self);
        connection->gaveUp_ = connection->gaveUp_ || connection->deadline_.hasExpired();
        return connection->gaveUp_ ? 0 : 1;
    }

    const CupsApi& api_;
    http_t* http_ = nullptr;
    QDeadlineTimer deadline_{stepLimitMs};
    bool gaveUp_ = false;
};

void cancelHeldJobs(const CupsApi& api, Connection& connection) {
    const std::lock_guard lock(heldJobsMutex);
    std::erase_if(heldJobs, [&](const std::pair<QByteArray, int>& job) {
        api.cupsCancelJob2(connection.http(), job.first.constData(), job.second, 0);
        return !connection.gaveUp(); // cancelled, or no longer there to cancel
    });
    connection.endStep();
}

// The default printer as the user sees it: their lpoptions, else the server's default.
class Destination {
public:
    Destination(const CupsApi& api, Connection& connection) : api_(api) {
        count_ = api.cupsGetDests2(connection.http(), &all_);
        connection.endStep();
        dest_ = api.cupsGetDest(nullptr, nullptr, count_, all_);
        if (!dest_) {
            api.cupsFreeDests(count_, all_); // no destructor runs for a constructor that throws
            throw Error(u"Es ist kein Standarddrucker eingerichtet"_s);
        }
    }
    ~Destination() { api_.cupsFreeDests(count_, all_); }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    cups_dest_t* get() const { return dest_; }
    QByteArray queue() const { return dest_->name; }
    // As Qt names printers: "queue", or "queue/instance" for an instance.
    QString name() const {
        const QString queue = QString::fromLocal8Bit(dest_->name);
        return dest_->instance ? queue + u'/' + QString::fromLocal8Bit(dest_->instance) : queue;
    }
    bool refusesJobs() const {
        const char* accepting =
            api_.cupsGetOption("printer-is-accepting-jobs", dest_->num_options, dest_->options);
        return accepting && std::strcmp(accepting, "false") == 0;
    }

private:
    const CupsApi& api_;
    cups_dest_t* all_ = nullptr;
    int count_ = 0;
    cups_dest_t* dest_ = nullptr;
};

// The printer's default paper and its printable area (the paper less the printer's margins), in
// printer pixels from the paper's top-left corner.
struct Page {
    QSizeF sizeMm;
    int dpi = fallbackDpi;
    QRect printable;
};

Page defaultPage(const CupsApi& api, Connection& connection, const Destination& destination) {
    cups_dinfo_t* info = api.cupsCopyDestInfo(connection.http(), destination.get());
    connection.endStep();
    if (!info)
        throw cannotOpen(destination.name());
    // The printer's default paper with its margins on this printer. cupsGetDestMediaDefault gives
    // US Letter for an A4 queue, so it only serves a printer that names no default.
    ipp_attribute_t* mediaDefault =
        api.cupsFindDestDefault(connection.http(), destination.get(), info, "media");
    const char* mediaName = mediaDefault ? api.ippGetString(mediaDefault, 0, nullptr) : nullptr;
    cups_size_t media{};
    const bool known = mediaName ? api.cupsGetDestMediaByName(connection.http(), destination.get(), info,
                                                              mediaName, CUPS_MEDIA_FLAGS_DEFAULT, &media)
                                 : api.cupsGetDestMediaDefault(connection.http(), destination.get(), info,
                                                               CUPS_MEDIA_FLAGS_DEFAULT, &media);
    Page page;
    if (ipp_attribute_t* resolution =
            api.cupsFindDestDefault(connection.http(), destination.get(), info, "printer-resolution")) {
        int vertical = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int horizontal = api.ippGetResolution(resolution, 0, &vertical, &units);
        if (units == IPP_RES_PER_INCH && horizontal > 0)
            page.dpi = horizontal;
    }
    api.cupsFreeDestInfo(info);
    connection.endStep();
    if (!known || media.width <= 0 || media.length <= 0)
        throw cannotOpen(destination.name());
    const auto pixels = [&](int hundredthsMm) {
        return roundedQuotient(qint64(hundredthsMm) * page.dpi, hundredthsMmPerInch);
    };
    page.sizeMm = QSizeF(media.width / 100.0, media.length / 100.0);
    page.printable =
        QRect(QPoint(pixels(media.left), pixels(media.top)),
              QPoint(pixels(media.width - media.right) - 1, pixels(media.length - media.bottom) - 1));
    return page;
}

// One PDF page of the paper's size with the image fitted into the printable area's top-left.
QByteArray pdfOfPage(const QImage& image, const Page& page) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(page.dpi);
    writer.setPageSize(QPageSize(page.sizeMm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    if (!painter.begin(&writer))
        return {};
    painter.setRenderHint(QPainter::LosslessImageRendering); // Qt would JPEG-compress the picture
    const QSize fitted = Printer::fitToPrintableArea(image.size(), page.printable.size());
    painter.drawImage(QRect(page.printable.topLeft(), fitted), image);
    painter.end();
    return pdf.data();
}

// The job is created on hold and released once the whole document is there: an attempt that the
// service stops answering midway leaves a held job behind, never one that prints late.
void submit(const CupsApi& api, Connection& connection, const Destination& destination,
            const QByteArray& pdf) {
    const QByteArray queue = destination.queue();
    const Error notAccepted(
        u"Der Druckauftrag für den Drucker %1 wurde nicht angenommen"_s.arg(quoted(destination.name())));
    cups_option_t* options = nullptr;
    const int optionCount = api.cupsAddOption("job-hold-until", "indefinite", 0, &options);
    const int job = api.cupsCreateJob(connection.http(), queue.constData(), nullptr, optionCount, options);
    api.cupsFreeOptions(optionCount, options);
    connection.endStep();
    if (job <= 0)
        throw notAccepted;
    const auto endStepKeepingTheJobOnHold = [&] {
        if (connection.gaveUp()) {
            const std::lock_guard lock(heldJobsMutex);
            heldJobs.emplace_back(queue, job);
        }
        connection.endStep();
    };
    const auto refuse = [&] {
        api.cupsCancelJob2(connection.http(), queue.constData(), job, 0);
        return notAccepted;
    };

    const bool sent = api.cupsStartDocument(connection.http(), queue.constData(), job, nullptr,
                                            CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE &&
                      api.cupsWriteRequestData(connection.http(), pdf.constData(), size_t(pdf.size())) ==
                          HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = api.cupsFinishDocument(connection.http(), queue.constData());
    endStepKeepingTheJobOnHold();
    if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw refuse();

    ipp_t* release = api.ippNewRequest(IPP_OP_RELEASE_JOB);
    const QByteArray jobUri = "ipp://localhost/jobs/" + QByteArray::number(job);
    api.ippAddString(release, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri.constData());
    api.ippAddString(release, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     api.cupsUser());
    api.ippDelete(api.cupsDoRequest(connection.http(), release, "/jobs/"));
    endStepKeepingTheJobOnHold();
    if (api.cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw refuse();
}

// The whole talk with the print service; runs off the user interface thread.
void printOnDefaultPrinter(const QImage& image) {
    const CupsApi& api = cups();
    Connection connection(api);
    cancelHeldJobs(api, connection);
    const Destination destination(api, connection);
    if (destination.refusesJobs())
        throw Error(u"Der Drucker %1 nimmt zurzeit keine Druckaufträge an"_s.arg(quoted(destination.name())));
    const QByteArray pdf = pdfOfPage(image, defaultPage(api, connection, destination));
    if (pdf.isEmpty())
        throw cannotOpen(destination.name());
    submit(api, connection, destination, pdf);
}

} // namespace

QString Printer::shortDateToday() {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // The user's short date is the C library's, as `date +%x` writes it: Qt's short formats differ
    // from it (two-digit years in German). QApplication has set the C library's locale from the
    // user's settings. Without a configured locale the sheet stays German.
    const char* locale = std::setlocale(LC_TIME, nullptr);
    const bool configured = locale && std::strcmp(locale, "C") != 0 && std::strcmp(locale, "POSIX") != 0 &&
                            std::strncmp(locale, "C.", 2) != 0;
    std::array<char, 128> text{};
    const size_t length =
        std::strftime(text.data(), text.size(), configured ? nl_langinfo(D_FMT) : "%d.%m.%Y", &today);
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
    Worker worker(printPatience);
    auto failure = std::make_shared<std::exception_ptr>();
    // The user interface goes on while the service is asked; the connection's time limits end
    // the wait. Once the program is ending the loop returns at once, and the end of the worker
    // waits alone.
    QEventLoop loop;
    worker.post(
        [image, failure] {
            try {
                printOnDefaultPrinter(image);
            } catch (...) {
                *failure = std::current_exception();
            }
        },
        [&loop] { loop.quit(); });
    loop.exec();
    worker.end();
    if (*failure)
        std::rethrow_exception(*failure);
}

} // namespace toolkit
