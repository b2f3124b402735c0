// The check for a graphical session before Qt starts: which of the platforms Qt is going to try
// it asks, what it tells the player when none answers, and that it hands an X server over to Qt
// without letting it reset in between.
#include "toolkit/Display.h"

#include <QProcess>
#include <QtTest>
#include <optional>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace toolkit;
using namespace Qt::StringLiterals;

namespace {

const char* const sessionVariables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                        "XDG_RUNTIME_DIR"};

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        for (const char* name : sessionVariables)
            saved_.append(qgetenv(name));
        for (const char* name : sessionVariables)
            qunsetenv(name);
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path())); // no compositor's socket in it
    }
    void cleanup() {
        for (qsizetype i = 0; i < saved_.size(); ++i) {
            if (saved_[i].isNull())
                qunsetenv(sessionVariables[i]);
            else
                qputenv(sessionVariables[i], saved_[i]);
        }
        saved_.clear();
    }

    void platformsQtTries_data() {
        QTest::addColumn<QString>("platforms");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("reasons"); // empty: nothing missing

        const QString noX11 = u"X11: Die Variable DISPLAY ist nicht gesetzt."_s;
        const QString noWayland = u"Wayland: Kein Compositor unter „wayland-0“ erreichbar."_s;
        QTest::newRow("Qt's choice: Wayland, then X11")
            << QString() << QString() << QStringList{noWayland, noX11};
        QTest::newRow("X11 alone") << u"xcb"_s << QString() << QStringList{noX11};
        QTest::newRow("X11 with arguments") << u"xcb:nograb"_s << QString() << QStringList{noX11};
        QTest::newRow("an X server that is not there")
            << u"xcb"_s << u":379"_s << QStringList{u"X11: Kein X-Server unter „:379“ erreichbar."_s};
        QTest::newRow("Wayland with EGL") << u"wayland-egl"_s << QString() << QStringList{noWayland};
        QTest::newRow("Qt's own fallback after X11") << u"xcb;offscreen"_s << QString() << QStringList{};
        QTest::newRow("a platform we cannot ask first") << u"vnc;xcb"_s << QString() << QStringList{};
    }
    void platformsQtTries() {
        QFETCH(QString, platforms);
        QFETCH(QString, display);
        QFETCH(QStringList, reasons);
        if (!platforms.isEmpty())
            qputenv("QT_QPA_PLATFORM", platforms.toUtf8());
        if (!display.isEmpty())
            qputenv("DISPLAY", display.toUtf8());
        const DisplayCheck check;
        if (reasons.isEmpty()) {
            QCOMPARE(check.missing(), QString());
            return;
        }
        QStringList lines = check.missing().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(),
                 u"Der Velmorant braucht eine grafische Sitzung (X11 oder Wayland) und findet keine."_s);
        QCOMPARE(lines.takeLast(), u"Bitte starten Sie ihn in einer grafischen Sitzung."_s);
        QCOMPARE(lines, reasons);
    }

    // A socket the compositor handed over can be connected once, and that is Qt's.
    void leavesAHandedOverWaylandSocketToQt() {
        qputenv("QT_QPA_PLATFORM", "wayland");
        qputenv("WAYLAND_SOCKET", "3");
        QCOMPARE(DisplayCheck().missing(), QString());
        QCOMPARE(qgetenv("WAYLAND_SOCKET"), "3");
    }

    // A bare Xvfb resets when its last client leaves and refuses connections meanwhile: the
    // check keeps its connection until Qt has its own, round after round.
    void handsTheXServerOverToQtWithoutAReset() {
        int announce[2];
        QVERIFY(pipe(announce) == 0);
        QProcess xvfb;
        xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, QString::number(announce[1]), u"-nolisten"_s, u"tcp"_s});
        ::close(announce[1]);
        QFile announced;
        QVERIFY(announced.open(announce[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        const QByteArray number = announced.readLine().trimmed();
        if (number.isEmpty())
            QSKIP("Xvfb did not start (scripts/install-deps tests installs it)");
        qputenv("DISPLAY", ":" + number);
        qputenv("QT_QPA_PLATFORM", "xcb");

        xcb_connection_t* qt = nullptr; // the connection Qt would make after the check
        for (int round = 0; round < 100; ++round) {
            std::optional<DisplayCheck> check(std::in_place);
            QVERIFY2(check->missing().isEmpty(),
                     qPrintable(u"round %1: %2"_s.arg(round).arg(check->missing())));
            if (qt)
                xcb_disconnect(qt); // the program before this one ends
            qt = xcb_connect(nullptr, nullptr);
            QVERIFY2(xcb_connection_has_error(qt) == 0, qPrintable(u"round %1"_s.arg(round)));
        }
        xcb_disconnect(qt);
        xvfb.terminate();
        QVERIFY(xvfb.waitForFinished(10000));
    }

private:
    QList<QByteArray> saved_;
    QTemporaryDir runtime_;
};

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
