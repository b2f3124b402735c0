// Printing on CUPS through libcups, with the page made by Qt's PDF writer. The whole talk with
// the print service runs on a worker over one connection that gives up after about a second of
// silence, so a hung cupsd costs an error box, never a frozen window; the user interface thread
// keeps handling events while it waits, and draws the picture once the page is known. Qt's
// printing asks the service on the calling thread, with libcups's own waits for each answer, and
// has no way to be told to give up sooner.
#include "toolkit/Printer.h"

#include "toolkit/Error.h"
#include "toolkit/RuntimeLibrary.h"
#include "toolkit/Worker.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>
#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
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
// The picture is drawn with this many dots per inch of the page at least, as a window is drawn
// on a high-resolution screen: the same screen pixels, each in finer detail. Not more than
// needed: cups-pdf's Ghostscript keeps an image of up to 450 dpi as it is.
constexpr int pictureDpi = 300;
constexpr int hundredthsMmPerInch = 2540;

// Nearest whole number of numerator / denominator, halves rounded up; all values non-negative.
int roundedQuotient(qint64 numerator, qint64 denominator) {
    return int((2 * numerator + denominator) / (2 * denominator));
}

// The libcups functions we use. Loaded at the first print, so that start-up never maps the library.
#define CUPS_FUNCTIONS(F)                                                                                    \
    F(cupsServer)                                                                                            \
    F(ippPort)                                                                                               \
    F(cupsEncryption)                                                                                        \
    F(cupsUser)                                                                                              \
    F(httpConnect2)                                                                                          \
    F(httpSetTimeout)                                                                                        \
    F(httpClose)                                                                                             \
    F(cupsGetDests2)                                                                                         \
    F(cupsGetDest)                                                                                           \
    F(cupsGetOption)                                                                                         \
    F(cupsFreeDests)                                                                                         \
    F(cupsCopyDestInfo)                                                                                      \
    F(cupsFreeDestInfo)                                                                                      \
    F(cupsGetDestMediaByName)                                                                                \
    F(cupsGetDestMediaDefault)                                                                               \
    F(cupsFindDestDefault)                                                                                   \
    F(ippGetResolution)                                                                                      \
    F(ippGetString)                                                                                          \
    F(cupsAddOption)                                                                                         \
    F(cupsFreeOptions)                                                                                       \
    F(cupsCreateJob)                                                                                         \
    F(cupsStartDocument)                                                                                     \
    F(cupsWriteRequestData)                                                                                  \
    F(cupsFinishDocument)                                                                                    \
    F(ippNewRequest)                                                                                         \
    F(ippAddString)                                                                                          \
    F(cupsDoRequest)                                                                                         \
    F(ippDelete)                                                                                             \
    F(cupsLastError)                                                                                         \
    F(ippAddBoolean)                                                                                         \
    F(ippLength)                                                                                             \
    F(ippWrite)                                                                                              \
    F(httpClearFields)                                                                                       \
    F(httpSetExpect)                                                                                         \
    F(httpSetField)                                                                                          \
    F(httpSetLength)                                                                                         \
    F(httpPost)                                                                                              \
    F(cupsGetResponse)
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

Error unreachable() {
    return Error(u"Der Druckdienst CUPS ist nicht erreichbar"_s);
}

Error cannotOpen(const QString& printer) {
    return Error(u"Der Drucker %1 kann nicht geöffnet werden"_s.arg(quoted(printer)));
}

// Jobs that an attempt created but could not release because the service stopped answering or
// the program was ending. They wait on hold, so they never print late; the next attempt cancels
// them, and so does the end of the program.
std::mutex heldJobsMutex;
std::vector<int> heldJobs;

// One connection to the print service, talked to in steps (the printer, its paper, the job, its
// release). Each step may wait stepLimitMs for answers; once one runs out, or the program ends
// and `abandoned` is set, every further wait on the connection ends at once.
class Connection {
public:
    Connection(const CupsApi& api, const std::atomic<bool>& abandoned) : api_(api), abandoned_(abandoned) {
        int cancel = 0;
        http_ = api.httpConnect2(api.cupsServer(), api.ippPort(), nullptr, AF_UNSPEC, api.cupsEncryption(), 1,
                                 stepLimitMs, &cancel);
        if (!http_)
            throw errno == ETIMEDOUT ? notAnswering() : unreachable();
        api.httpSetTimeout(http_, checkIntervalSeconds, &Connection::keepWaiting, this);
    }
    ~Connection() { api_.httpClose(http_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* http() const { return http_; }
    bool gaveUp() const { return gaveUp_ || abandoned_; }
    void beginStep() { deadline_.setRemainingTime(stepLimitMs); }
    // Throws when the service fell silent during the step; else the next step begins.
    void endStep() {
        if (gaveUp())
            throw notAnswering();
        beginStep();
    }

private:
    static int keepWaiting(http_t*, void* self) {
        auto* connection = static_cast<Connection*>(self);
        connection->gaveUp_ =
            connection->gaveUp_ || connection->deadline_.hasExpired() || connection->abandoned_;
        return connection->gaveUp_ ? 0 : 1;
    }

    const CupsApi& api_;
    const std::atomic<bool>& abandoned_;
    http_t* http_ = nullptr;
    QDeadlineTimer deadline_{stepLimitMs};
    bool gaveUp_ = false;
};

// Cancels a job and removes it from the service's job history. The request goes without
// "Expect: 100-continue", which libcups's own requests carry: a service that does not answer now
// finds it whole in its socket when it runs again, even once the program has ended, and carries it
// out, where it would first answer "continue" to a client no longer there and drop the request.
void cancelJob(const CupsApi& api, Connection& connection, int job) {
    ipp_t* request = api.ippNewRequest(IPP_OP_CANCEL_JOB);
    const QByteArray jobUri = "ipp://localhost/jobs/" + QByteArray::number(job);
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri.constData());
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     api.cupsUser());
    api.ippAddBoolean(request, IPP_TAG_OPERATION, "purge-job", 1);
    http_t* http = connection.http();
    api.httpClearFields(http);
    api.httpSetExpect(http, HTTP_STATUS_NONE);
    api.httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    api.httpSetLength(http, api.ippLength(request));
    if (api.httpPost(http, "/jobs/") == 0) {
        ipp_state_t state = IPP_STATE_IDLE;
        while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR)
            state = api.ippWrite(http, request);
        api.ippDelete(api.cupsGetResponse(http, "/jobs/"));
    }
    api.ippDelete(request);
}

// Cancels the held jobs: they never printed. A request the service does not answer waits in its
// socket and is carried out when it answers again; the job stays on the list until a later
// request is answered.
void cancelHeldJobs(const CupsApi& api, Connection& connection) {
    std::vector<int> jobs;
    {
        const std::lock_guard lock(heldJobsMutex);
        jobs = heldJobs;
    }
    std::vector<int> cancelled;
    for (const int job : jobs) {
        cancelJob(api, connection, job);
        if (connection.gaveUp())
            break;
        cancelled.push_back(job); // cancelled, or no longer there to cancel
    }
    {
        const std::lock_guard lock(heldJobsMutex);
        std::erase_if(heldJobs, [&](int job) { return std::ranges::count(cancelled, job) > 0; });
    }
    connection.endStep();
}

// At the end of the program no job of ours may stay behind: a print service that has not
// answered by then gets the request in its socket, and the program ends within a bound.
void cancelHeldJobsAtTheEnd() {
    {
        const std::lock_guard lock(heldJobsMutex);
        if (heldJobs.empty())
            return;
    }
    const std::atomic<bool> neverAbandoned = false;
    try {
        const CupsApi& api = cups();
        Connection connection(api, neverAbandoned);
        cancelHeldJobs(api, connection);
    } catch (const Error&) {
        // Nothing more can be done once the program ends.
    }
}

// The default printer as the user sees it: their lpoptions, else the server's default.
class Destination {
public:
    Destination(const CupsApi& api, Connection& connection) : api_(api) {
        count_ = api.cupsGetDests2(connection.http(), &all_);
        connection.endStep();
        // A service that answered with no printers says "not found"; one that closed the
        // connection or answered what is not IPP leaves another error.
        const ipp_status_t status = api.cupsLastError();
        if (count_ == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
            api.cupsFreeDests(count_, all_); // no destructor runs for a constructor that throws
            throw unreachable();
        }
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

// One PDF page of the paper's size with the image fitted into the printable area's top-left by
// its size in screen pixels, whatever its pixel ratio.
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
    const QSize fitted =
        Printer::fitToPrintableArea(image.deviceIndependentSize().toSize(), page.printable.size());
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
    if (job <= 0) {
        connection.endStep();
        throw notAccepted;
    }
    // Once the service has stopped answering or the program is ending, the job is not released.
    const auto endStepKeepingTheJobOnHold = [&] {
        if (connection.gaveUp()) {
            const std::lock_guard lock(heldJobsMutex);
            heldJobs.push_back(job);
        }
        connection.endStep();
    };
    endStepKeepingTheJobOnHold();
    const auto refuse = [&] {
        cancelJob(api, connection, job);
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

// One print: the talk with the print service, on the worker, in two parts; between them the
// user interface thread draws the picture at the pixel ratio that the page asks for.
class PrintTalk {
public:
    // Part one: the printer and its page, after cancelling what earlier attempts left held.
    void findPage() {
        attempt([this] {
            const CupsApi& api = cups();
            connection_ = std::make_unique<Connection>(api, abandoned_);
            cancelHeldJobs(api, *connection_);
            destination_ = std::make_unique<Destination>(api, *connection_);
            if (destination_->refusesJobs())
                throw Error(u"Der Drucker %1 nimmt zurzeit keine Druckaufträge an"_s.arg(
                    quoted(destination_->name())));
            page_ = defaultPage(api, *connection_, *destination_);
        });
    }
    // The device-pixel ratio at which a client area of `size` screen pixels, fitted to the page,
    // has pictureDpi dots per inch at least. Whole, so that each screen pixel stays a square.
    int pixelRatio(QSize size) const {
        const QSize fitted = Printer::fitToPrintableArea(size, page_.printable.size());
        if (fitted.isEmpty())
            return 1;
        return std::max(
            1, int(std::ceil(double(pictureDpi) * fitted.width() / (double(page_.dpi) * size.width()))));
    }
    // Part two: the page as a PDF, sent as a job of its own.
    void submitPage(const QImage& picture) {
        attempt([&] {
            connection_->beginStep(); // the drawing took its time on the other thread
            const QByteArray pdf = pdfOfPage(picture, page_);
            if (pdf.isEmpty())
                throw cannotOpen(destination_->name());
            submit(cups(), *connection_, *destination_, pdf);
        });
        close();
    }
    // Every further wait for the service ends at once; callable from any thread.
    void abandon() { abandoned_ = true; }
    bool failed() const { return failure_ != nullptr; }
    void rethrowFailure() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }
    void close() {
        destination_.reset();
        connection_.reset();
    }

private:
    template <typename Part> void attempt(Part part) {
        try {
            part();
        } catch (...) {
            failure_ = std::current_exception();
            close();
        }
    }

    std::atomic<bool> abandoned_ = false;
    std::exception_ptr failure_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Destination> destination_;
    Page page_;
};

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

QImage Printer::renderClientArea(QWidget* widget, int pixelRatio) {
    QImage image(widget->size() * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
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

void Printer::printToFit(QWidget* widget) {
    Worker worker(printPatience);
    // Held jobs are cancelled at the end of the program, as at the start of the next print.
    static const QMetaObject::Connection cancelsAtTheEnd = QObject::connect(
        QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &cancelHeldJobsAtTheEnd);
    auto talk = std::make_shared<PrintTalk>();
    // The user interface goes on while the service is asked; the connection's time limits end
    // the wait. Once the program is ending the loop returns at once: the talk is abandoned, its
    // job stays held and is cancelled at the end, and the end of the worker waits alone.
    const auto onWorker = [&](std::function<void()> part) {
        QEventLoop loop;
        bool finished = false;
        worker.post(std::move(part), [&] {
            finished = true;
            loop.quit();
        });
        loop.exec();
        return finished;
    };
    bool finished = onWorker([talk] { talk->findPage(); });
    if (finished && !talk->failed()) {
        const QImage picture = renderClientArea(widget, talk->pixelRatio(widget->size()));
        finished = onWorker([talk, picture] { talk->submitPage(picture); });
    }
    if (!finished)
        talk->abandon();
    worker.end([talk] { talk->close(); });
    if (finished)
        talk->rethrowFailure();
}

} // namespace toolkit
