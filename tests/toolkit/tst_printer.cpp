// Printing on a private CUPS server whose PDF printer (cups-pdf) writes into the test's folder:
// the fit arithmetic, the image of a form, one page per job placed in the printable area at 300
// dpi at least, the failures Qt would report as success, a print service that cannot be reached,
// and no held job left behind.
#include "support/PrivateServers.h"
#include "support/Processes.h"
#include "toolkit/Error.h"
#include "toolkit/Printer.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using toolkit::Printer;

namespace {

constexpr int renderDpi = 144; // two pixels per point when checking the PDF

constexpr char notReachable[] = "Der Druckdienst CUPS ist nicht erreichbar";
constexpr char notAnswering[] = "Der Druckdienst antwortet nicht. Bitte versuchen Sie es später noch einmal";

// A form whose quarters tell whether it arrived whole and the right way round.
class TestPicture : public QWidget {
public:
    explicit TestPicture(QSize size) { resize(size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 128));
        painter.fillRect(QRect(QPoint(width() / 2, height() / 2), rect().bottomRight()), QColor(128, 0, 0));
    }
};

QString printError(QSize size) {
    TestPicture picture(size);
    try {
        Printer::printToFit(&picture);
    } catch (const toolkit::Error& error) {
        return error.text();
    }
    return {};
}

bool isWhite(QRgb pixel) {
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

QRect nonWhiteBounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!isWhite(page.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// "date": prints today's date. "print": prints, tells the error, and ends as the program does,
// through its event loop.
int runChild(const QByteArray& mode) {
    if (mode == "date") {
        QTextStream(stdout) << Printer::shortDateToday() << Qt::endl;
        return 0;
    }
    if (mode == "print") {
        QTextStream(stdout) << "error: " << printError({461, 634}) << Qt::endl;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QCoreApplication::exec();
    }
    return 2;
}

sockaddr_un socketAddress(const QString& path) {
    sockaddr_un result{};
    result.sun_family = AF_UNIX;
    qstrncpy(result.sun_path, QFile::encodeName(path).constData(), sizeof result.sun_path);
    return result;
}

// A Unix socket of the test's own, served on a thread until it is destroyed.
class SocketServer {
public:
    using Serve = std::function<void(int listener, const std::atomic<bool>& stopping)>;
    SocketServer(const QString& path, Serve serve)
        : listener_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const sockaddr_un own = socketAddress(path);
        listening_ = bind(listener_, reinterpret_cast<const sockaddr*>(&own), sizeof own) == 0 &&
                     listen(listener_, 8) == 0;
        thread_ = std::thread([this, serve = std::move(serve)] { serve(listener_, stopping_); });
    }
    ~SocketServer() {
        stopping_ = true;
        thread_.join();
        close(listener_);
    }
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;
    bool listening() const { return listening_; }

private:
    const int listener_;
    bool listening_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

// Something else on the print service's socket: a server that takes each connection and closes
// it at once, or answers every request with what is not HTTP and then closes.
enum class WrongService { Closing, Garbage };

void serveWrongly(WrongService kind, int listener, const std::atomic<bool>& stopping) {
    static constexpr char garbage[] = "SSH-2.0-OpenSSH_9.2p1\r\n\x00\xff\xfe garbage \x01\x02\r\n\r\n";
    while (!stopping) {
        pollfd watched{listener, POLLIN, 0};
        if (poll(&watched, 1, 50) <= 0)
            continue;
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        char request[4096];
        pollfd asked{client, POLLIN, 0};
        if (kind == WrongService::Garbage && poll(&asked, 1, 2000) > 0 &&
            read(client, request, sizeof request) > 0) {
            [[maybe_unused]] const ssize_t written = write(client, garbage, sizeof garbage - 1);
        }
        close(client);
    }
}

// Stands between the program and cupsd and passes everything on, until a connection has carried
// the start of a PDF document towards cupsd: from then on cupsd's answers on it are swallowed. A
// print service that took the job's document and then fell silent.
class SilentAfterDocument {
public:
    SilentAfterDocument(const QString& cupsSocket, const QString& path)
        : cups_(socketAddress(cupsSocket)),
          server_(path,
                  [this](int listener, const std::atomic<bool>& stopping) { pass(listener, stopping); }) {}
    bool listening() const { return server_.listening(); }

private:
    struct Link {
        int client, server;
        QByteArray sent; // towards cupsd, until the document starts
        bool silent = false;
        bool open = true;
    };

    void pass(int listener, const std::atomic<bool>& stopping) {
        std::vector<Link> links;
        char buffer[65536];
        while (!stopping) {
            std::vector<pollfd> watched{{listener, POLLIN, 0}};
            for (const Link& link : links)
                watched.insert(watched.end(), {{link.client, POLLIN, 0}, {link.server, POLLIN, 0}});
            if (poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            for (size_t i = 0; i < links.size(); ++i) {
                Link& link = links[i];
                if (watched[1 + 2 * i].revents) {
                    const ssize_t got = read(link.client, buffer, sizeof buffer);
                    link.open = got > 0 && write(link.server, buffer, size_t(got)) == got;
                    if (link.open && !link.silent) {
                        link.sent.append(buffer, got);
                        link.silent = link.sent.contains("%PDF-");
                    }
                }
                if (link.open && watched[2 + 2 * i].revents) {
                    const ssize_t got = read(link.server, buffer, sizeof buffer);
                    link.open = got > 0 && (link.silent || write(link.client, buffer, size_t(got)) == got);
                }
            }
            std::erase_if(links, [](const Link& link) {
                if (!link.open) {
                    close(link.client);
                    close(link.server);
                }
                return !link.open;
            });
            if (watched[0].revents) {
                const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const bool connected =
                    connect(server, reinterpret_cast<const sockaddr*>(&cups_), sizeof cups_) == 0;
                links.push_back({client, server, {}, false, client >= 0 && connected});
            }
        }
        for (const Link& link : links) {
            close(link.client);
            close(link.server);
        }
    }

    const sockaddr_un cups_;
    SocketServer server_; // after what its thread reads
};

} // namespace

class TestPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fitsIntoPrintableArea_data();
    void fitsIntoPrintableArea();
    void shortDateFollowsTheLocale_data();
    void shortDateFollowsTheLocale();
    void rendersTheContentsOntoWhite_data();
    void rendersTheContentsOntoWhite();
    void printsOnePageAtTopLeftOfPrintableArea_data();
    void printsOnePageAtTopLeftOfPrintableArea();
    void eachPrintIsAJobOfItsOwn();
    void disabledQueueHoldsTheJob();
    void rejectingQueueIsAnError();
    void jobRefusedAfterTheCheckIsAnError();
    void noDefaultPrinterIsAnError_data();
    void noDefaultPrinterIsAnError();
    void unreachableServiceIsAnError_data();
    void unreachableServiceIsAnError();
    void hungServiceIsAnErrorAndPrintsNothingLate();
    void jobOfAServiceFallenSilentStaysHeldUntilTheNextPrint();
    void heldJobIsCancelledAtTheEndOfTheProgram();

private:
    Finished cups(const QString& command, const QStringList& arguments);
    bool addPrinter(const QString& name, const QString& ppd);
    bool setDefault(const QString& name);
    QStringList pdfs() const;
    QString waitForNewPdf(const QStringList& before);
    bool waitUntilQueueIsIdle();
    int jobCount();

    QTemporaryDir dir_;
    std::unique_ptr<PrivateServer> printServer_;
    QString defaultPrinter_;
    QString pdfDir_;
    QString localeDir_;
    QString localeFailure_;
    QProcessEnvironment cupsEnvironment_ = QProcessEnvironment::systemEnvironment();
};

void TestPrinter::initTestCase() {
    QVERIFY(dir_.isValid());
    localeDir_ = dir_.filePath(u"locales"_s);
    const Finished compiled =
        run(sourceDir() + u"/scripts/make-locales"_s,
            {localeDir_, u"de_DE.UTF-8"_s, u"en_US.UTF-8"_s, u"en_GB.UTF-8"_s, u"de_CH.UTF-8"_s}, 300000);
    if (compiled.exitCode != 0)
        localeFailure_ = u"the test's locales could not be compiled: "_s + compiled.output;
    // Neither the user's lpoptions nor the machine's client.conf may choose the printer.
    QVERIFY(QDir(dir_.path()).mkpath(u"home"_s));
    qputenv("HOME", QFile::encodeName(dir_.filePath(u"home"_s)));
    cupsEnvironment_.insert(u"HOME"_s, dir_.filePath(u"home"_s));
    printServer_ = PrivateServer::print(dir_.path());
    printServer_->exportClientVariables(&cupsEnvironment_);
    defaultPrinter_ = printServer_->value(u"PRINTER"_s);
    pdfDir_ = printServer_->value(u"PDF_DIR"_s);
}

void TestPrinter::cleanupTestCase() {
    printServer_.reset();
}

Finished TestPrinter::cups(const QString& command, const QStringList& arguments) {
    return run(command, arguments, cupsEnvironment_);
}

bool TestPrinter::addPrinter(const QString& name, const QString& ppd) {
    const Finished added =
        cups(u"lpadmin"_s, {u"-p"_s, name, u"-v"_s, u"cups-pdf:/"_s, u"-E"_s, u"-P"_s, ppd});
    if (added.exitCode != 0)
        qWarning("lpadmin: %s", qPrintable(added.output));
    return added.exitCode == 0;
}

bool TestPrinter::setDefault(const QString& name) {
    const Finished set = cups(u"lpadmin"_s, {u"-d"_s, name});
    if (set.exitCode != 0)
        qWarning("lpadmin: %s", qPrintable(set.output));
    return set.exitCode == 0;
}

QStringList TestPrinter::pdfs() const {
    return QDir(pdfDir_).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
}

QString TestPrinter::waitForNewPdf(const QStringList& before) {
    const auto newPdf = [&] {
        for (const QString& pdf : pdfs())
            if (!before.contains(pdf))
                return QDir(pdfDir_).filePath(pdf);
        return QString();
    };
    if (!QTest::qWaitFor([&] { return !newPdf().isEmpty(); }, 30000) || !waitUntilQueueIsIdle())
        return {};
    return newPdf();
}

bool TestPrinter::waitUntilQueueIsIdle() {
    return waitUntilPrintQueueIsIdle(cupsEnvironment_);
}

// Jobs of every state the server remembers, finished ones included.
int TestPrinter::jobCount() {
    const Finished jobs = cups(u"lpstat"_s, {u"-W"_s, u"all"_s, u"-o"_s});
    return jobs.output.split(u'\n', Qt::SkipEmptyParts).size();
}

void TestPrinter::fitsIntoPrintableArea_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("printable");
    QTest::addColumn<QSize>("expected");

    // w = W × PH / H rounded; if w < PW the picture is w × PH, else PW × (H × PW / W rounded).
    QTest::newRow("portrait sheet on A4 at 300 dpi: width reached first")
        << QSize(461, 634) << QSize(2480, 3508) << QSize(2480, 3411);
    QTest::newRow("portrait sheet on a narrow area: height reached first")
        << QSize(461, 634) << QSize(2480, 2000) << QSize(1454, 2000);
    QTest::newRow("landscape picture on A4") << QSize(800, 400) << QSize(2480, 3508) << QSize(2480, 1240);
    QTest::newRow("same proportions: w equals PW, so width wins")
        << QSize(100, 200) << QSize(1000, 2000) << QSize(1000, 2000);
    QTest::newRow("w just below PW: height wins")
        << QSize(999, 2000) << QSize(1000, 2000) << QSize(999, 2000);
    QTest::newRow("w rounds up: 2.5 becomes 3") << QSize(5, 2) << QSize(10, 1) << QSize(3, 1);
    QTest::newRow("w rounds down below a half: 2.4 becomes 2") << QSize(12, 5) << QSize(10, 1) << QSize(2, 1);
    QTest::newRow("h rounds up: 1.5 becomes 2") << QSize(2, 1) << QSize(3, 10) << QSize(3, 2);
    QTest::newRow("h rounds down below a half: 1.4 becomes 1") << QSize(5, 7) << QSize(1, 10) << QSize(1, 1);
    QTest::newRow("w rounded up to PW: width wins") << QSize(19, 10) << QSize(10, 5) << QSize(10, 5);
    // Where w only reaches PW by rounding, h is computed anew and differs from PH.
    QTest::newRow("w rounded up to PW: h from the width, not PH")
        << QSize(1, 10) << QSize(2, 15) << QSize(2, 20);
    QTest::newRow("w rounded down to PW: h from the width, not PH")
        << QSize(1, 10) << QSize(1, 14) << QSize(1, 10);
    QTest::newRow("large sizes do not overflow")
        << QSize(30000, 20000) << QSize(100000, 100000) << QSize(100000, 66667);
    QTest::newRow("empty picture") << QSize(0, 0) << QSize(2480, 3508) << QSize(0, 0);
    QTest::newRow("no printable area") << QSize(461, 634) << QSize(0, 0) << QSize(0, 0);
}

void TestPrinter::fitsIntoPrintableArea() {
    QFETCH(QSize, image);
    QFETCH(QSize, printable);
    QFETCH(QSize, expected);
    QCOMPARE(Printer::fitToPrintableArea(image, printable), expected);
}

void TestPrinter::shortDateFollowsTheLocale_data() {
    QTest::addColumn<QStringList>("settings"); // NAME=VALUE of the locale variables
    QTest::addColumn<QString>("format");
    const QString german = u"dd.MM.yyyy"_s;
    QTest::newRow("German") << QStringList{u"LC_ALL=de_DE.UTF-8"_s} << german;
    QTest::newRow("US English") << QStringList{u"LC_ALL=en_US.UTF-8"_s} << u"MM/dd/yyyy"_s;
    QTest::newRow("British English") << QStringList{u"LANG=en_GB.UTF-8"_s} << u"dd/MM/yy"_s;
    QTest::newRow("Swiss German") << QStringList{u"LC_ALL=de_CH.UTF-8"_s} << german;
    QTest::newRow("the time category decides")
        << QStringList{u"LANG=en_US.UTF-8"_s, u"LC_TIME=de_DE.UTF-8"_s} << german;
    // No locale configured: the sheet's German form rather than the C library's American one.
    QTest::newRow("C") << QStringList{u"LC_ALL=C"_s} << german;
    QTest::newRow("POSIX") << QStringList{u"LC_ALL=POSIX"_s} << german;
    QTest::newRow("C.UTF-8") << QStringList{u"LC_ALL=C.UTF-8"_s} << german;
    QTest::newRow("nothing set") << QStringList{} << german;
    QTest::newRow("a locale that is not installed") << QStringList{u"LC_ALL=fy_NL.UTF-8"_s} << german;
}

void TestPrinter::shortDateFollowsTheLocale() {
    QFETCH(QStringList, settings);
    QFETCH(QString, format);
    QVERIFY2(localeFailure_.isEmpty(), qPrintable(localeFailure_));
    QProcessEnvironment environment = asChild(u"date"_s);
    for (const QString& name : {u"LC_ALL"_s, u"LC_TIME"_s, u"LANG"_s, u"LANGUAGE"_s})
        environment.remove(name);
    environment.insert(u"LOCPATH"_s, localeDir_); // only the locales compiled for this test exist
    for (const QString& setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    const Finished child = run(testBinary(), {}, environment);
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(child.output.trimmed().section(u'\n', -1), QDate::currentDate().toString(format));
}

void TestPrinter::rendersTheContentsOntoWhite_data() {
    QTest::addColumn<int>("ratio");
    QTest::newRow("screen pixels") << 1;
    QTest::newRow("six image pixels to a screen pixel") << 6;
}

void TestPrinter::rendersTheContentsOntoWhite() {
    QFETCH(int, ratio);
    QWidget sheet;
    sheet.resize(240, 160);
    QPalette white = sheet.palette();
    white.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(white);
    auto* block = new QLabel(&sheet);
    block->setGeometry(200, 100, 80, 30); // runs past the right edge: cut off there
    block->setAutoFillBackground(true);
    QPalette navy = block->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    block->setPalette(navy);
    auto* text = new QLabel(u"Urkunde"_s, &sheet);
    text->setGeometry(10, 10, 100, 30);
    sheet.move(-5000, -5000); // never shown and far off the screen: drawn from its contents all the same

    const QImage image = Printer::renderClientArea(&sheet, ratio);
    QCOMPARE(image.size(), QSize(240, 160) * ratio);
    QCOMPARE(image.deviceIndependentSize(), QSizeF(240, 160)); // the same screen pixels
    const auto at = [&](int x, int y) { return QColor(image.pixel(x * ratio, y * ratio)); };
    QCOMPARE(at(0, 0), QColor(Qt::white));
    QCOMPARE(at(199, 115), QColor(Qt::white));
    QCOMPARE(at(200, 100), QColor(0, 0, 128));
    QCOMPARE(at(239, 129), QColor(0, 0, 128));
    QCOMPARE(at(239, 130), QColor(Qt::white));
    // The text is drawn in the finer detail, not as screen pixels blown up: some screen pixel
    // of it holds more than one colour.
    const auto holdsOneColour = [&](int x, int y) {
        for (int dy = 0; dy < ratio; ++dy)
            for (int dx = 0; dx < ratio; ++dx)
                if (image.pixel(x * ratio + dx, y * ratio + dy) != image.pixel(x * ratio, y * ratio))
                    return false;
        return true;
    };
    int detailed = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 110; ++x)
            detailed += int(!holdsOneColour(x, y));
    QCOMPARE(detailed > 0, ratio > 1);

    sheet.resize(300, 200); // an enlarged sheet gives its larger client area
    QCOMPARE(Printer::renderClientArea(&sheet, ratio).deviceIndependentSize(), QSizeF(300, 200));
}

void TestPrinter::printsOnePageAtTopLeftOfPrintableArea_data() {
    QTest::addColumn<QString>("ppdChange");  // empty: cups-pdf's own PPD
    QTest::addColumn<QRectF>("printablePt"); // the imageable area, from the paper's top-left
    QTest::addColumn<QSize>("picture");

    const QRectF wholePage(0, 0, 595, 842);
    const QRectF withMargins(18, 36, 577 - 18, 806 - 36);
    const QString margins = u"18 36 577 806"_s;
    QTest::newRow("cups-pdf, portrait sheet") << QString() << wholePage << QSize(461, 634);
    QTest::newRow("cups-pdf, landscape picture") << QString() << wholePage << QSize(600, 300);
    QTest::newRow("margins, portrait sheet") << margins << withMargins << QSize(461, 634);
    QTest::newRow("margins, tall picture") << margins << withMargins << QSize(200, 600);
}

void TestPrinter::printsOnePageAtTopLeftOfPrintableArea() {
    QFETCH(QString, ppdChange);
    QFETCH(QRectF, printablePt);
    QFETCH(QSize, picture);
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));

    QString printer = defaultPrinter_;
    if (!ppdChange.isEmpty()) {
        // A printer that cannot print to the paper's edge: the PPD's A4 imageable area shrunk.
        QFile stock(u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s);
        QVERIFY(stock.open(QIODevice::ReadOnly));
        QByteArray ppd = stock.readAll();
        const QByteArray area = "*ImageableArea A4/A4: \"0 0 595 842\"";
        QVERIFY(ppd.contains(area));
        ppd.replace(area, QByteArray("*ImageableArea A4/A4: \"" + ppdChange.toLatin1() + '"'));
        const QString ppdFile = dir_.filePath(u"margins.ppd"_s);
        QFile changed(ppdFile);
        QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        changed.write(ppd);
        changed.close();
        printer = u"velmorant-margins"_s;
        QVERIFY(addPrinter(printer, ppdFile));
    }
    QVERIFY(setDefault(printer));

    const QStringList before = pdfs();
    const QString error = printError(picture);
    QVERIFY(setDefault(defaultPrinter_));
    QCOMPARE(error, QString());
    const QString pdf = waitForNewPdf(before);
    QVERIFY2(!pdf.isEmpty(), "cups-pdf wrote no PDF");
    QCOMPARE(pdfs().size(), before.size() + 1); // one job

    const Finished info = run(u"pdfinfo"_s, {pdf});
    const Finished images = run(u"pdfimages"_s, {u"-list"_s, pdf});
    QVERIFY2(
        info.output.contains(QRegularExpression(u"^Pages:\\s+1$"_s, QRegularExpression::MultilineOption)),
        qPrintable(info.output));
    QVERIFY2(info.output.contains(u"595 x 842 pts"_s), qPrintable(info.output));

    const QString pngBase = dir_.filePath(u"page"_s);
    QCOMPARE(
        run(u"pdftoppm"_s, {u"-r"_s, QString::number(renderDpi), u"-png"_s, u"-singlefile"_s, pdf, pngBase})
            .exitCode,
        0);
    const QImage page(pngBase + u".png"_s);
    QVERIFY(!page.isNull());

    // Where the picture must be, in points: at the printable area's top-left, fitted to it.
    const QSizeF fitted = Printer::fitToPrintableArea(picture, (printablePt.size() * 100).toSize()) / 100.0;
    const QRectF expected(printablePt.topLeft(), fitted);
    const double scale = renderDpi / 72.0;
    const QRect found = nonWhiteBounds(page);
    const QRectF foundPt(found.x() / scale, found.y() / scale, found.width() / scale, found.height() / scale);
    qInfo("picture %dx%d expected at (%.1f, %.1f) %.1f x %.1f pt, found at (%.1f, %.1f) %.1f x %.1f pt",
          picture.width(), picture.height(), expected.x(), expected.y(), expected.width(), expected.height(),
          foundPt.x(), foundPt.y(), foundPt.width(), foundPt.height());
    const double tolerance = 1.0;
    QVERIFY(qAbs(foundPt.left() - expected.left()) <= tolerance);
    QVERIFY(qAbs(foundPt.top() - expected.top()) <= tolerance);
    QVERIFY(qAbs(foundPt.width() - expected.width()) <= tolerance);
    QVERIFY(qAbs(foundPt.height() - expected.height()) <= tolerance);
    // It fills the printable area's width or its height.
    QVERIFY(qAbs(foundPt.width() - printablePt.width()) <= tolerance ||
            qAbs(foundPt.height() - printablePt.height()) <= tolerance);

    // One picture, at the least whole number of image pixels to a screen pixel that gives it
    // 300 dots per inch on the page.
    const QStringList rows = images.output.section(u"---\n"_s, -1).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 1);
    const QStringList columns = rows.first().split(u' ', Qt::SkipEmptyParts);
    QVERIFY2(columns.size() >= 14, qPrintable(images.output));
    const int ppiX = columns[12].toInt(), ppiY = columns[13].toInt();
    const int ratio = int(std::ceil(300 * expected.width() / 72.0 / picture.width()));
    qInfo("image %s x %s pixels at %d x %d ppi, %d to a screen pixel expected", qPrintable(columns[3]),
          qPrintable(columns[4]), ppiX, ppiY, ratio);
    QVERIFY2(ppiX >= 300 && ppiY >= 300, qPrintable(images.output));
    const QString imageBase = dir_.filePath(u"embedded"_s);
    QCOMPARE(run(u"pdfimages"_s, {u"-png"_s, pdf, imageBase}).exitCode, 0);
    const QImage embedded(imageBase + u"-000.png"_s);
    QCOMPARE(embedded.size(), picture * ratio);
    // Whole, the right way round, colours unchanged (no lossy compression on the way).
    QCOMPARE(QColor(embedded.pixel(embedded.width() / 4, embedded.height() / 4)), QColor(0, 0, 128));
    QCOMPARE(QColor(embedded.pixel(embedded.width() * 3 / 4, embedded.height() * 3 / 4)), QColor(128, 0, 0));
}

void TestPrinter::eachPrintIsAJobOfItsOwn() {
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));
    const QStringList before = pdfs();
    const int jobsBefore = jobCount();
    QCOMPARE(printError({461, 634}), QString());
    QCOMPARE(printError({461, 634}), QString());
    QVERIFY(waitUntilQueueIsIdle());
    QCOMPARE(pdfs().size(), before.size() + 2);
    QCOMPARE(jobCount(), jobsBefore + 2);
}

void TestPrinter::disabledQueueHoldsTheJob() {
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));
    QCOMPARE(cups(u"cupsdisable"_s, {defaultPrinter_}).exitCode, 0);
    const QStringList before = pdfs();
    const QString error = printError({461, 634});
    const bool held = cups(u"lpstat"_s, {u"-o"_s}).output.contains(defaultPrinter_);
    const int pdfsWhileDisabled = int(pdfs().size());
    QCOMPARE(cups(u"cupsenable"_s, {defaultPrinter_}).exitCode, 0);
    QCOMPARE(error, QString()); // a paused printer keeps the job: nothing is lost
    QVERIFY2(held, "the disabled queue holds no job");
    QCOMPARE(pdfsWhileDisabled, before.size());
    QVERIFY2(!waitForNewPdf(before).isEmpty(), "the held job was not printed after enabling the printer");
}

void TestPrinter::rejectingQueueIsAnError() {
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));
    QCOMPARE(cups(u"cupsreject"_s, {defaultPrinter_}).exitCode, 0);
    const QStringList before = pdfs();
    const int jobsBefore = jobCount();
    const QString error = printError({461, 634});
    const int jobsAfter = jobCount();
    QCOMPARE(cups(u"cupsaccept"_s, {defaultPrinter_}).exitCode, 0);
    QCOMPARE(error, u"Der Drucker „%1“ nimmt zurzeit keine Druckaufträge an"_s.arg(defaultPrinter_));
    QCOMPARE(jobsAfter, jobsBefore);
    QVERIFY(waitUntilQueueIsIdle());
    QCOMPARE(pdfs(), before);
}

void TestPrinter::jobRefusedAfterTheCheckIsAnError() {
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));
    // The queue takes jobs, only not from this user: the refusal comes when Qt hands the job
    // over, as it would for a queue that stopped taking jobs after the check.
    const QString user = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    QCOMPARE(cups(u"lpadmin"_s, {u"-p"_s, defaultPrinter_, u"-u"_s, u"deny:"_s + user}).exitCode, 0);
    const QStringList before = pdfs();
    const QString error = printError({461, 634});
    QCOMPARE(cups(u"lpadmin"_s, {u"-p"_s, defaultPrinter_, u"-u"_s, u"allow:all"_s}).exitCode, 0);
    QCOMPARE(error, u"Der Druckauftrag für den Drucker „%1“ wurde nicht angenommen"_s.arg(defaultPrinter_));
    QVERIFY(waitUntilQueueIsIdle());
    QCOMPARE(pdfs(), before);
}

void TestPrinter::noDefaultPrinterIsAnError_data() {
    QTest::addColumn<bool>("otherPrinter");
    QTest::newRow("another printer, none the default") << true;
    QTest::newRow("no printer at all") << false;
}

void TestPrinter::noDefaultPrinterIsAnError() {
    QFETCH(bool, otherPrinter);
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));
    if (otherPrinter)
        QVERIFY(addPrinter(u"velmorant-other"_s, u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s));
    QCOMPARE(cups(u"lpadmin"_s, {u"-x"_s, defaultPrinter_}).exitCode, 0);
    const QStringList before = pdfs();
    const QString error = printError({461, 634});
    if (otherPrinter)
        QCOMPARE(cups(u"lpadmin"_s, {u"-x"_s, u"velmorant-other"_s}).exitCode, 0);
    QVERIFY(addPrinter(defaultPrinter_, u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s));
    QVERIFY(setDefault(defaultPrinter_));
    QCOMPARE(error, u"Es ist kein Standarddrucker eingerichtet"_s);
    QVERIFY(waitUntilQueueIsIdle());
    QCOMPARE(pdfs(), before);
}

void TestPrinter::unreachableServiceIsAnError_data() {
    QTest::addColumn<int>("service"); // -1: nothing listens, else a WrongService
    QTest::newRow("no print service") << -1;
    QTest::newRow("a service that closes the connection") << int(WrongService::Closing);
    QTest::newRow("a service that answers garbage") << int(WrongService::Garbage);
}

// Whatever else fails, the box does not blame a missing default printer.
void TestPrinter::unreachableServiceIsAnError() {
    QFETCH(int, service);
    const QString path = dir_.filePath(u"wrong-%1.sock"_s.arg(service + 1));
    std::optional<SocketServer> wrong;
    if (service >= 0) {
        wrong.emplace(path, [service](int listener, const std::atomic<bool>& stopping) {
            serveWrongly(WrongService(service), listener, stopping);
        });
        QVERIFY(wrong->listening());
    }
    const QByteArray cupsServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(path));
    auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", cupsServer); });
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(printError({461, 634}), QString::fromUtf8(notReachable));
    QVERIFY2(waited.elapsed() < 5000, "the error came late"); // no waiting for a service that is not there
}

// A hung print service: an error that names it within seconds while the caller's event loop
// goes on, no job and no page when the service answers again, and one page from the next print.
void TestPrinter::hungServiceIsAnErrorAndPrintsNothingLate() {
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));
    const QStringList before = pdfs();
    const int jobsBefore = jobCount();
    QVERIFY(printServer_->command(u"pause"_s)); // SIGSTOP to the private cupsd
    auto resume = qScopeGuard([this] { printServer_->command(u"resume"_s); });
    // The longest gap between the ticks of a 10 ms timer is the longest the event loop stood still.
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    connect(&heartbeat, &QTimer::timeout, [&] { longestGapMs = qMax(longestGapMs, sinceTick.restart()); });
    QElapsedTimer waited;
    waited.start();
    sinceTick.start();
    heartbeat.start();
    const QString error = printError({461, 634});
    const qint64 errorAfterMs = waited.elapsed();
    longestGapMs = qMax(longestGapMs, sinceTick.elapsed());
    heartbeat.stop();
    resume.dismiss();
    QVERIFY(printServer_->command(u"resume"_s));
    qInfo("error after %lld ms, event loop still for at most %lld ms", errorAfterMs, longestGapMs);
    QCOMPARE(error, QString::fromUtf8(notAnswering));
    QVERIFY2(errorAfterMs < 5000, qPrintable(u"the error came after %1 ms"_s.arg(errorAfterMs)));
    // A hang blocks for seconds; a busy machine delays a timer by a fraction of that.
    QVERIFY2(longestGapMs < 500, qPrintable(u"the event loop stood still for %1 ms"_s.arg(longestGapMs)));

    // The abandoned attempt's request waits in cupsd's socket, read before cupsd answers a
    // connection made after it: the answer tells whether a job came of it. Pages come from jobs.
    QCOMPARE(jobCount(), jobsBefore);
    QCOMPARE(pdfs(), before);
    QCOMPARE(printError({461, 634}), QString());
    QVERIFY2(!waitForNewPdf(before).isEmpty(), "the print after the service came back made no PDF");
    QCOMPARE(pdfs().size(), before.size() + 1);
}

// The service falls silent once it has the job's document. The job it holds never prints; the
// next print cancels it and makes exactly one page.
void TestPrinter::jobOfAServiceFallenSilentStaysHeldUntilTheNextPrint() {
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));
    const QByteArray cupsSocket = qgetenv("CUPS_SERVER");
    const QString proxyPath = dir_.filePath(u"silent.sock"_s);
    const QStringList before = pdfs();
    QString error;
    {
        SilentAfterDocument proxy(QFile::decodeName(cupsSocket), proxyPath);
        QVERIFY(proxy.listening());
        qputenv("CUPS_SERVER", QFile::encodeName(proxyPath));
        error = printError({461, 634});
        qputenv("CUPS_SERVER", cupsSocket);
    }
    QCOMPARE(error, QString::fromUtf8(notAnswering));
    // Held, the job waits for a release that no one sends; a pending one would print now.
    const QString held = cups(u"lpstat"_s, {u"-l"_s, u"-o"_s}).output;
    QVERIFY2(held.contains(defaultPrinter_), "cupsd holds no job: the test did not reach the document");
    QVERIFY2(held.contains(u"job-hold-until-specified"_s), qPrintable(u"the job is not held:\n"_s + held));
    QCOMPARE(pdfs(), before);

    QCOMPARE(printError({461, 634}), QString());
    QVERIFY2(!waitForNewPdf(before).isEmpty(), "the next print made no PDF");
    QCOMPARE(pdfs().size(), before.size() + 1);
    QCOMPARE(cups(u"lpstat"_s, {u"-o"_s}).output, QString()); // the held job was cancelled
}

// The service falls silent once it has the job's document and the program ends: the end cancels
// the held job, so that nothing of ours stays in the queue, not even in its history.
void TestPrinter::heldJobIsCancelledAtTheEndOfTheProgram() {
    if (defaultPrinter_.isEmpty())
        QSKIP(qPrintable(printServer_->failure()));
    const QString proxyPath = dir_.filePath(u"silent-at-end.sock"_s);
    const QStringList before = pdfs();
    const QStringList jobsBefore = cups(u"lpstat"_s, {u"-W"_s, u"all"_s, u"-o"_s}).output.split(u'\n');
    SilentAfterDocument proxy(qEnvironmentVariable("CUPS_SERVER"), proxyPath);
    QVERIFY(proxy.listening());
    QProcessEnvironment environment = asChild(u"print"_s, cupsEnvironment_);
    environment.insert(u"CUPS_SERVER"_s, proxyPath);
    const Finished child = run(testBinary(), {}, environment);
    QCOMPARE(child.exitCode, 0);
    QVERIFY2(child.output.contains(u"error: "_s + QString::fromUtf8(notAnswering)), qPrintable(child.output));
    QCOMPARE(cups(u"lpstat"_s, {u"-W"_s, u"all"_s, u"-o"_s}).output.split(u'\n'), jobsBefore);
    QVERIFY(waitUntilQueueIsIdle());
    QCOMPARE(pdfs(), before);
}

int main(int argc, char** argv) {
    const QByteArray mode = childMode();
    QApplication app(argc, argv);
    if (!mode.isEmpty())
        return runChild(mode);
    TestPrinter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printer.moc"
