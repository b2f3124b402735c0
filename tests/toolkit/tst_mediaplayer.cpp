// The media player on the real FluidSynth, playing into a private PulseAudio null sink whose
// monitor is recorded; bad files, a missing or hung sound server and a missing SoundFont.
#include "support/PrivateServers.h"
#include "support/Processes.h"
#include "support/Recording.h"
#include "support/TuneFiles.h"
#include "toolkit/Error.h"
#include "toolkit/MediaPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's run-time library has it; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace Qt::StringLiterals;
using toolkit::MediaPlayer;
using namespace midi;

namespace {

// A sound server that takes connections and never answers: the kernel completes the connection
// from the listen queue, and nobody reads.
class HungServer {
public:
    explicit HungServer(const QString& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        qstrncpy(address.sun_path, encoded.constData(), sizeof address.sun_path);
        listening_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(fd_, 16) == 0;
    }
    ~HungServer() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    HungServer(const HungServer&) = delete;
    HungServer& operator=(const HungServer&) = delete;
    bool isListening() const { return listening_; }

private:
    int fd_ = -1;
    bool listening_ = false;
};

// The process's threads and resident memory, from /proc.
int threadCount() {
    return int(QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

qint64 statusKb(const QByteArray& field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The memory the process keeps, in KB. Under AddressSanitizer freed blocks wait in its quarantine
// and keep the resident size up, so it is the heap still allocated there.
qint64 keptKb() {
#ifdef __SANITIZE_ADDRESS__
    return qint64(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return statusKb("VmRSS");
#endif
}

bool isFluidSynthMapped() {
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libfluidsynth");
}

// Opens and waits for the answer: empty when the device is open, else the error text.
QString openError(MediaPlayer& player) {
    const auto answer = std::make_shared<std::optional<QString>>();
    try {
        player.open([answer](const QString& failure) { *answer = failure; });
    } catch (const toolkit::Error& error) {
        return error.text();
    }
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 10000))
        return u"no answer within 10 s"_s;
    return **answer;
}

// A child's own clock from "ending" to the end of main, its locals gone. LeakSanitizer's scan
// comes after that and takes what a busy machine makes of it: not the program's time.
QElapsedTimer endingClock;

void reportEnding() {
    std::printf("ended after %lld ms\n", endingClock.elapsed());
    std::fflush(stdout);
}

// What a child reported with reportEnding(), -1 if nothing.
qint64 endingMs(const QString& output) {
    const QRegularExpressionMatch match =
        QRegularExpression(u"^ended after (\\d+) ms$"_s, QRegularExpression::MultilineOption).match(output);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Child modes, run by the test in a process of their own.
int runChild(const QByteArray& mode) {
    MediaPlayer player;
    player.setDeviceType(u"Sequencer"_s);
    player.setFileName(qEnvironmentVariable("VELMORANT_MEDIA_FILE"));
    if (mode == "open") { // prints the error text, if any
        QTextStream(stdout) << openError(player) << Qt::endl;
        return 0;
    }
    // A process of its own, so that no other test has loaded the synthesiser before: prints
    // whether it was loaded before, after a refused open, after preparing, and what an open of a
    // missing file and then of the file written meanwhile answered.
    if (mode == "loading") {
        QTextStream out(stdout);
        out << "at start: " << isFluidSynthMapped() << Qt::endl;
        out << "refused: " << openError(player) << Qt::endl;
        out << "after refusal: " << isFluidSynthMapped() << Qt::endl;
        player.prepare();
        out << "prepared: " << QTest::qWaitFor(isFluidSynthMapped, 20000) << Qt::endl;
        out << "missing: " << openError(player) << Qt::endl;
        if (!writeFile(player.fileName(), organFile(96)))
            return 2;
        out << "written: " << openError(player) << Qt::endl;
        return 0;
    }
    if (mode == "exit-while-playing") {
        if (const QString error = openError(player); !error.isEmpty()) {
            QTextStream(stdout) << error << Qt::endl;
            return 1;
        }
        player.play();
        // The parent says when: once it hears the music, and has stopped the sound server where
        // that is what it tests.
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly) || input.readLine().isEmpty())
            return 2;
        endingClock.start();
        std::atexit(reportEnding);
        return 0; // the player closes on the way out, with music playing
    }
    return 2;
}

} // namespace

class TestMediaPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void synthesiserLoadsOnlyWhenNeeded();
    void refusesWhatItCannotPlay_data();
    void refusesWhatItCannotPlay();
    void alsaDefaultDeviceIsThePrivateServer();
    void playsToTheSoundServer();
    void acceptsWellFormedFiles_data();
    void acceptsWellFormedFiles();
    void closeStopsTheMusic();
    void programEndsCleanlyWhileMusicPlays();
    void refusesWhatTheLoaderWouldMisread_data();
    void refusesWhatTheLoaderWouldMisread();
    void playsWhatTheLoaderReads_data();
    void playsWhatTheLoaderReads();
    void largestAcceptedFileKeepsMemoryBounded();
    void stoppedSoundServerKeepsOneAttemptAndRecovers();
    void programEndsWhenTheSoundServerHangsDuringPlayback();
    void missingSoundFontIsAnOpenFailure();
    void missingSoundServerFailsWithinTwoSeconds();
    // Last: its abandoned driver start keeps running in the background for about 30 s.
    void hungSoundServerFailsWithinTwoSeconds();

private:
    void endWhilePlaying(bool serverHangs);
    bool writeFile(const QString& name, const QByteArray& content);
    QString childOpenError(const QStringList& wrapper, const QString& fileName);

    QTemporaryDir dir_;
    std::unique_ptr<PrivateServer> soundServer_;
    QString server_; // empty where the sound server does not run
    QString sink_;
};

void TestMediaPlayer::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir::setCurrent(dir_.path())); // bare file names resolve here, as in the program
    // The ALSA fallback can neither reach real hardware nor bypass a test's broken server.
    QVERIFY(routeAlsaThroughPulse(dir_.path()));
    soundServer_ = PrivateServer::sound(dir_.path());
    soundServer_->exportClientVariables();
    server_ = soundServer_->value(u"PULSE_SERVER"_s);
    sink_ = soundServer_->value(u"SOUND_SINK"_s);
}

void TestMediaPlayer::cleanupTestCase() {
    soundServer_.reset();
}

bool TestMediaPlayer::writeFile(const QString& name, const QByteArray& content) {
    return ::writeFile(dir_.filePath(name), content);
}

// The synthesiser is loaded only when asked to prepare or at an open that gets past the file: a
// refused open leaves it out, preparing loads it without reading the file, which may come or go
// before the open reads it.
void TestMediaPlayer::synthesiserLoadsOnlyWhenNeeded() {
    const QString tune = dir_.filePath(u"not-read-yet.mid"_s);
    QFile::remove(tune);
    qputenv("VELMORANT_MEDIA_FILE", QFile::encodeName(tune));
    const Finished child = run(testBinary(), {}, asChild(u"loading"_s), 60000);
    QVERIFY2(child.exitCode == 0, qPrintable(child.output));
    const QString missing = u"Die Datei „%1“ wurde nicht gefunden"_s.arg(tune);
    QStringList expected{u"at start: 0"_s, u"refused: "_s + missing, u"after refusal: 0"_s, u"prepared: 1"_s,
                         u"missing: "_s + missing};
    if (!server_.isEmpty())
        expected << u"written: "_s;
    for (const QString& line : expected)
        QVERIFY2(child.output.contains(line + u'\n'),
                 qPrintable(u"no line \"%1\" in:\n%2"_s.arg(line, child.output)));
}

void TestMediaPlayer::refusesWhatItCannotPlay_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // null: the test makes something else of that name
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("expected");

    const QString notMidi = u"Die Datei „%1“ ist keine gültige MIDI-Datei: %2"_s;
    const QByteArray track = chunk("MTrk", organChord(96));
    const auto addFile = [&](const char* tag, const QByteArray& content, const QString& reason) {
        const QString name = QString::fromLatin1(tag) + u".mid"_s;
        QTest::newRow(tag) << name << content << u"Sequencer"_s << notMidi.arg(name, reason);
    };

    QTest::newRow("missing") << u"missing.mid"_s << QByteArray() << u"Sequencer"_s
                             << u"Die Datei „missing.mid“ wurde nicht gefunden"_s;
    QTest::newRow("directory") << u"directory.mid"_s << QByteArray() << u"Sequencer"_s
                               << u"„directory.mid“ ist ein Ordner und keine Datei"_s;
    QTest::newRow("fifo") << u"fifo.mid"_s << QByteArray() << u"Sequencer"_s
                          << u"„fifo.mid“ ist keine gewöhnliche Datei"_s;
    QTest::newRow("unreadable") << u"unreadable.mid"_s << QByteArray() << u"Sequencer"_s
                                << u"Die Datei „unreadable.mid“ kann nicht gelesen werden"_s;
    QTest::newRow("too big")
        << u"big.mid"_s << QByteArray() << u"Sequencer"_s
        << u"Die Datei „big.mid“ ist zu groß für ein Musikstück: erlaubt ist höchstens 1 MB"_s;
    QTest::newRow("other device type") << u"organ.mid"_s << organFile(96) << u"CDAudio"_s
                                       << u"Der Gerätetyp „CDAudio“ wird nicht unterstützt"_s;
    addFile("empty", QByteArray(""), u"der MIDI-Dateikopf fehlt"_s);
    addFile("garbage", QByteArray("This is no music at all, just some text in a file."),
            u"der MIDI-Dateikopf fehlt"_s);
    addFile("magic only", QByteArray("MThd"), u"der MIDI-Dateikopf fehlt"_s);
    addFile("long header", chunk("MThd", bytes({0, 0, 0, 1, 0, 96, 0, 0})) + track,
            u"der MIDI-Dateikopf fehlt"_s);
    addFile("zero tracks", header(1, 0), u"sie enthält keine Spur"_s);
    addFile("header without track", header(0, 1), u"sie ist unvollständig"_s);
    addFile("truncated", organFile(96).chopped(5), u"sie ist unvollständig"_s);
    addFile("fewer tracks than declared", header(1, 3) + track + track, u"sie ist unvollständig"_s);
    addFile("format 3", header(3, 1) + track, u"das MIDI-Format 3 ist unbekannt"_s);
    addFile("format 0 with two tracks", header(0, 2) + track + track,
            u"eine Datei im Format 0 hat genau eine Spur"_s);
    addFile("SMPTE time", header(0, 1, 0xe728) + track, u"ihre Zeitbasis wird nicht unterstützt"_s);
    addFile("zero division", header(0, 1, 0) + track, u"ihre Zeitbasis wird nicht unterstützt"_s);
    addFile("binary chunk type", header(0, 1) + chunk("\x01\x02\x03\x04", "xx") + track,
            u"sie ist beschädigt"_s);
    addFile("data byte first", header(0, 1) + chunk("MTrk", bytes({0x00, 60, 100}) + endOfTrack),
            u"Spur 1 ist beschädigt"_s);
    addFile("status byte as data", header(0, 1) + chunk("MTrk", bytes({0x00, 0x90, 60, 0x90}) + endOfTrack),
            u"Spur 1 ist beschädigt"_s);
    addFile("meta longer than track", header(0, 1) + chunk("MTrk", bytes({0x00, 0xff, 0x01, 0x40, 'a'})),
            u"Spur 1 ist beschädigt"_s);
    addFile("sysex longer than track", header(0, 1) + chunk("MTrk", bytes({0x00, 0xf0, 0x7f, 0x01})),
            u"Spur 1 ist beschädigt"_s);
    addFile("endless delta time",
            header(0, 1) + chunk("MTrk", bytes({0x81, 0x81, 0x81, 0x81, 0x01}) + endOfTrack),
            u"Spur 1 ist beschädigt"_s);
    addFile("real-time message", header(0, 1) + chunk("MTrk", bytes({0x00, 0xf8}) + endOfTrack),
            u"Spur 1 ist beschädigt"_s);
    addFile("event cut at track end", header(1, 2) + track + chunk("MTrk", bytes({0x00, 0x90, 60})),
            u"Spur 2 ist beschädigt"_s);
}

void TestMediaPlayer::refusesWhatItCannotPlay() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, deviceType);
    QFETCH(QString, expected);

    if (!content.isNull()) {
        QVERIFY(writeFile(fileName, content));
    } else if (fileName == u"directory.mid"_s) {
        QVERIFY(QDir(dir_.path()).mkpath(fileName));
    } else if (fileName == u"fifo.mid"_s) {
        QFile::remove(fileName);
        QCOMPARE(mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
    } else if (fileName == u"unreadable.mid"_s) {
        QVERIFY(writeFile(fileName, organFile(96)));
        QVERIFY(QFile::setPermissions(fileName, {}));
    } else if (fileName == u"big.mid"_s) {
        QFile big(fileName);
        QVERIFY(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(big.write(organFile(96)) > 0 && big.resize(17 * 1024 * 1024));
    }

    if (fileName == u"unreadable.mid"_s && geteuid() == 0) {
        // Root reads every file by its capabilities: the open runs in a child without them.
        const QString dropped = u"-dac_override,-dac_read_search"_s;
        QCOMPARE(childOpenError(
                     {u"setpriv"_s, u"--inh-caps="_s + dropped, u"--bounding-set="_s + dropped, u"--"_s},
                     fileName),
                 expected);
        return;
    }

    MediaPlayer player;
    player.setDeviceType(deviceType);
    player.setFileName(fileName);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(openError(player), expected);
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(!player.isOpen());
    player.play(); // a play request on a closed device does nothing
}

// What the player's ALSA fallback plays is heard on the private server's sink, not on the
// machine's hardware.
void TestMediaPlayer::alsaDefaultDeviceIsThePrivateServer() {
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    const QString wav = dir_.filePath(u"alsa.wav"_s);
    Recording recording(server_, sink_, wav);
    QVERIFY2(recording.waitUntilRecording(), "parecord did not start recording");
    const Finished played =
        run(u"sox"_s, {u"-n"_s, u"-t"_s, u"alsa"_s, u"default"_s, u"synth"_s, u"0.5"_s, u"sine"_s, u"440"_s});
    QVERIFY2(played.exitCode == 0, qPrintable(played.output));
    QVERIFY2(recording.waitForSound(0.05), "what ALSA played was not heard on the sink");
}

void TestMediaPlayer::playsToTheSoundServer() {
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    QVERIFY(writeFile(u"organ.mid"_s, organFile(192)));
    const QString wav = dir_.filePath(u"plays.wav"_s);
    Recording recording(server_, sink_, wav);
    QVERIFY2(recording.waitUntilRecording(), "parecord did not start recording");

    MediaPlayer player;
    player.setDeviceType(u"Sequencer"_s);
    player.setFileName(u"organ.mid"_s);
    const bool firstOpen = !isFluidSynthMapped();
    const qint64 framesAtOpen = recording.framesSoFar();
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(openError(player), QString());
    const qint64 openMs = timer.elapsed();
    player.play();
    const qint64 playReturnedMs = timer.elapsed();
    QVERIFY(player.isOpen());
    QVERIFY(isFluidSynthMapped());
    QVERIFY2(recording.waitForSound(0.05), "nothing was heard");
    recording.stop();

    const double level = maxLevel(wav);
    QVERIFY2(level > 0.05, qPrintable(u"recording is silent (max level %1)"_s.arg(level)));
    const std::optional<qint64> firstLoud = recording.firstLoudFrame();
    QVERIFY(firstLoud.has_value());
    const qint64 firstNoteMs = (*firstLoud - framesAtOpen) * 1000 / Recording::sampleRate;
    qInfo("%s open() took %lld ms, play() returned after %lld ms; first note in the recording %lld ms "
          "after open() began (the recording's own latency adds up to ~20 ms); max level %.3f",
          firstOpen ? "first" : "later", openMs, playReturnedMs, firstNoteMs, level);
    // Waiting for the music would take the tune's whole second; a busy machine cannot eat that margin.
    QVERIFY2(playReturnedMs - openMs < 1000, "play() waited for the music");
}

void TestMediaPlayer::acceptsWellFormedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray chord = organChord(48);
    QTest::newRow("format 1, two tracks and a foreign chunk")
        << header(1, 2) + chunk("MTrk", bytes({0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20}) + endOfTrack) +
               chunk("XFIH", "vendor data") + chunk("MTrk", chord);
    QTest::newRow("running status, sysex and text")
        << header(0, 1) + chunk("MTrk", bytes({0x00, 0xf0, 0x05, 0x7e, 0x7f, 0x09, 0x01, 0xf7, 0x00, 0xff,
                                               0x03, 0x03, 'O',  'r',  'g',  0x00, 0x90, 60,   100,  0x30,
                                               60,   0,    0x00, 62,   100,  0x30, 62,   0}) +
                                            endOfTrack);
    QTest::newRow("track without end marker, data after the last track")
        << header(0, 1) + chunk("MTrk", bytes({0x00, 0x90, 60, 100, 0x30, 0x80, 60, 0})) + "trailing bytes";
    QTest::newRow("format 2") << header(2, 2, 480) + chunk("MTrk", organChord(240)) + chunk("MTrk", chord);
    // The synthesiser gets only the instruments a tune reaches: these reach them otherwise.
    QTest::newRow("drums only, on the standard kit")
        << header(0, 1) + chunk("MTrk", bytes({0x00, 0x99, 38, 120, 0x30, 0x89, 38, 0, 0x00, 0x99, 36, 120,
                                               0x30, 0x89, 36, 0}) +
                                            endOfTrack);
    QTest::newRow("a note in one track as another changes its channel's program")
        << header(1, 2) + chunk("MTrk", bytes({0x00, 0xc0, 19}) + endOfTrack) +
               chunk("MTrk", bytes({0x00, 0x90, 60, 110, 0x60, 0x80, 60, 0}) + endOfTrack);
    QTest::newRow("bank select before the program change")
        << header(0, 1) + chunk("MTrk", bytes({0x00, 0xb0, 0x00, 0x08}) + organChord(96));
}

// What our check lets through must really play in FluidSynth, not merely pass our own reader:
// each file is opened and played, and the sound server's sink is heard playing it.
void TestMediaPlayer::acceptsWellFormedFiles() {
    QFETCH(QByteArray, content);
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    QVERIFY(writeFile(u"wellformed.mid"_s, content));
    const QString wav =
        dir_.filePath(u"wellformed-%1.wav"_s.arg(QTest::currentDataTag()).replace(u' ', u'-'));
    Recording recording(server_, sink_, wav);
    QVERIFY(recording.waitUntilRecording());
    MediaPlayer player;
    player.setDeviceType(u"sequencer"_s);
    player.setFileName(u"wellformed.mid"_s);
    QCOMPARE(openError(player), QString());
    player.play();
    QVERIFY2(recording.waitForSound(0.01), "nothing was heard");
    recording.stop();
    player.close();
    QVERIFY(!player.isOpen());
    const double level = maxLevel(wav);
    QVERIFY2(level > 0.01, qPrintable(u"nothing was heard (sox max level %1)"_s.arg(level)));
}

void TestMediaPlayer::closeStopsTheMusic() {
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    QVERIFY(writeFile(u"long.mid"_s, organFile(96 * 20))); // ten seconds of organ
    MediaPlayer player;
    player.setDeviceType(u"Sequencer"_s);
    player.setFileName(u"long.mid"_s);
    QCOMPARE(openError(player), QString());
    {
        Recording playing(server_, sink_, dir_.filePath(u"playing.wav"_s));
        QVERIFY(playing.waitUntilRecording());
        player.play();
        QVERIFY2(playing.waitForSound(0.05), "the music does not play");
        playing.stop();
        QVERIFY(maxLevel(dir_.filePath(u"playing.wav"_s)) > 0.05);
    }
    QElapsedTimer timer;
    timer.start();
    player.close();
    // Waiting for the ten seconds of music would take most of them: a margin no load eats.
    QVERIFY2(timer.elapsed() < 5000, "closing waited for the music");
    QVERIFY(!player.isOpen());
    Recording after(server_, sink_, dir_.filePath(u"closed.wav"_s));
    QVERIFY(after.waitUntilRecording());
    QVERIFY(after.waitForFrames(2 * Recording::sampleRate));
    after.stop();
    // What the sink had buffered may drain at the start, then nothing is heard.
    const std::optional<qint64> lastLoud = after.lastLoudFrame();
    QVERIFY2(!lastLoud || *lastLoud < Recording::sampleRate / 2,
             qPrintable(u"music heard %1 ms into the recording after the close"_s.arg(
                 lastLoud.value_or(0) * 1000 / Recording::sampleRate)));

    // A device can be opened again after closing, and opening an open device reopens it.
    QCOMPARE(openError(player), QString());
    QCOMPARE(openError(player), QString());
    QVERIFY(player.isOpen());
}

void TestMediaPlayer::programEndsCleanlyWhileMusicPlays() {
    endWhilePlaying(false);
}

// Files whose events FluidSynth's loader would read otherwise than they are written: its running
// status is the last status byte even after meta and system-exclusive events, it knows no
// escaped sequences, and it refuses five meta events of another length (found by loading such
// files with the library itself).
void TestMediaPlayer::refusesWhatTheLoaderWouldMisread_data() {
    QTest::addColumn<QByteArray>("track");
    QTest::addColumn<QString>("reason");
    const QString broken = u"Spur 1 ist beschädigt"_s;
    QTest::newRow("running status after a meta event")
        << bytes({0x00, 0xc0, 0x05, 0x00, 0xff, 0x01, 0x00, 0x00, 0x13, 0xff, 0xff, 0xff, 0x7f, 0xff, 0x2f,
                  0x00})
        << broken;
    QTest::newRow("running status after a system-exclusive event")
        << bytes({0x00, 0x90, 60, 100, 0x00, 0xf0, 0x02, 0x7e, 0xf7, 0x00, 60, 0}) + endOfTrack << broken;
    QTest::newRow("escaped sequence") << bytes({0x00, 0xf7, 0x02, 0x7e, 0x7f}) + organChord(96) << broken;
    QTest::newRow("end of track with data") << bytes({0x00, 0xff, 0x2f, 0x01, 0x00}) << broken;
    QTest::newRow("tempo of two bytes")
        << bytes({0x00, 0xff, 0x51, 0x02, 0x07, 0xa1}) + organChord(96) << broken;
    QTest::newRow("SMPTE offset of four bytes")
        << bytes({0x00, 0xff, 0x54, 0x04, 0x60, 0, 0, 0}) + organChord(96) << broken;
    QTest::newRow("time signature of five bytes")
        << bytes({0x00, 0xff, 0x58, 0x05, 4, 2, 24, 8, 0}) + organChord(96) << broken;
    QTest::newRow("key signature of three bytes")
        << bytes({0x00, 0xff, 0x59, 0x03, 0, 0, 0}) + organChord(96) << broken;
    // Beyond what a tune needs: 200 001 notes in 600 KB.
    QByteArray many = bytes({0x00, 0x90, 60, 0});
    for (int i = 0; i < 200000; ++i)
        many += bytes({0x00, 60, 0});
    QTest::newRow("too many events")
        << many + endOfTrack
        << u"zu lang für ein Musikstück: sie enthält 200002 MIDI-Ereignisse, erlaubt "
           "sind höchstens 200000"_s;
}

void TestMediaPlayer::refusesWhatTheLoaderWouldMisread() {
    QFETCH(QByteArray, track);
    QFETCH(QString, reason);
    QVERIFY(writeFile(u"misread.mid"_s, header(0, 1) + chunk("MTrk", track)));
    MediaPlayer player;
    player.setFileName(u"misread.mid"_s);
    const QString error = openError(player);
    QVERIFY2(error == u"Die Datei „misread.mid“ ist keine gültige MIDI-Datei: "_s + reason ||
                 error == u"Die Datei „misread.mid“ ist "_s + reason,
             qPrintable(error));
    QVERIFY(!player.isOpen());
}

// Files at the edges of the loader's rules, each ending in an organ chord: the loader must really
// read them as written, which the chord in the recording shows.
void TestMediaPlayer::playsWhatTheLoaderReads_data() {
    QTest::addColumn<QByteArray>("events");
    QTest::newRow("a status byte after a system-exclusive event")
        << bytes({0x00, 0xf0, 0x03, 0x7e, 0x7f, 0xf7});
    QTest::newRow("empty text, a meta event of an unknown type")
        << bytes({0x00, 0xff, 0x01, 0x00, 0x00, 0xff, 0x60, 0x01, 0x00});
    QTest::newRow("tempo, SMPTE offset, time and key signature of their lengths")
        << bytes({0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00, 0xff, 0x54, 0x05, 0x60, 0,    0, 0,
                  0,    0x00, 0xff, 0x58, 0x04, 4,    2,    24,   8,    0x00, 0xff, 0x59, 0x02, 0, 0});
    QTest::newRow("a long sequencer-specific event")
        << bytes({0x00, 0xff, 0x7f, 0x82, 0x00}) + QByteArray(256, '\x11');
}

void TestMediaPlayer::playsWhatTheLoaderReads() {
    QFETCH(QByteArray, events);
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    QVERIFY(writeFile(u"edge.mid"_s, header(0, 1) + chunk("MTrk", events + organChord(192))));
    const QString wav = dir_.filePath(u"edge.wav"_s);
    Recording recording(server_, sink_, wav);
    QVERIFY2(recording.waitUntilRecording(), "parecord did not start recording");
    MediaPlayer player;
    player.setFileName(u"edge.mid"_s);
    QCOMPARE(openError(player), QString());
    player.play();
    QVERIFY2(recording.waitForSound(0.05), "nothing was heard");
    recording.stop();
    const double level = maxLevel(wav);
    QVERIFY2(level > 0.05, qPrintable(u"the loader played nothing (max level %1)"_s.arg(level)));
}

// The largest file the player accepts costs a bounded amount of memory once the loader has read
// it, far below the 270 MB of a 16 MB file.
void TestMediaPlayer::largestAcceptedFileKeepsMemoryBounded() {
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    // An organ chord sounds for two seconds, after 199 992 releases of another key in between:
    // the first sound heard comes after the loader has read every event (200 000 in all).
    QByteArray track = bytes({0x00, 0xc0, 19, 0x00, 0x90, 60, 110, 0x00, 64, 110, 0x00, 67, 110});
    for (int i = 0; i < 199992; ++i)
        track += bytes({0x00, 61, 0});
    track += bytes({0x83, 0x00, 0x80, 60, 0, 0x00, 64, 0, 0x00, 67, 0}) + endOfTrack;
    QVERIFY(writeFile(u"largest.mid"_s, header(0, 1) + chunk("MTrk", track)));
    MediaPlayer warmUp; // the synthesiser and SoundFont are not what this measures
    warmUp.setFileName(u"largest.mid"_s);
    warmUp.prepare();
    const QString wav = dir_.filePath(u"largest.wav"_s);
    Recording recording(server_, sink_, wav);
    QVERIFY2(recording.waitUntilRecording(), "parecord did not start recording");
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    QVERIFY(clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1); // resets the peak
    clearRefs.close();
    const qint64 before = statusKb("VmRSS");
    MediaPlayer player;
    player.setFileName(u"largest.mid"_s);
    QCOMPARE(openError(player), QString());
    player.play();
    QVERIFY2(recording.waitForSound(0.05), "nothing was heard");
    const qint64 grown = statusKb("VmHWM") - before;
    qInfo("the largest accepted file raised the peak by %lld KB", grown);
    QVERIFY2(grown < 64 * 1024, qPrintable(u"%1 KB"_s.arg(grown)));
}

// A sound server that stops answering while the device opens: one attempt waits, every later
// request gets the same cause at once, threads and memory stay as they are, and once the server
// answers again the waiting attempt opens the device for the next request.
void TestMediaPlayer::stoppedSoundServerKeepsOneAttemptAndRecovers() {
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    const pid_t server = soundServer_->pid();
    QVERIFY(server > 0);
    QVERIFY(writeFile(u"organ.mid"_s, organFile(192)));
    MediaPlayer player;
    player.setFileName(u"organ.mid"_s);
    player.prepare(); // the synthesiser's own threads and memory are not what this counts

    QCOMPARE(kill(server, SIGSTOP), 0);
    auto resume = qScopeGuard([server] { kill(server, SIGCONT); });
    const QString hanging = u"Die Musik kann nicht abgespielt werden, weil der Soundserver nicht antwortet"_s;
    QCOMPARE(openError(player), hanging);
    const int threads = threadCount();
    const qint64 kept = keptKb();
    for (int retry = 2; retry <= 20; ++retry) {
        QElapsedTimer answered;
        answered.start();
        QCOMPARE(openError(player), hanging);
        // Not another wait for the server: that takes 1.5 s.
        QVERIFY2(answered.elapsed() < 1000,
                 qPrintable(u"retry %1 waited %2 ms"_s.arg(retry).arg(answered.elapsed())));
    }
    // Workers come and go (fewer at the end is no fault); retries that left threads behind add up.
    QVERIFY2(threadCount() <= threads,
             qPrintable(u"%1 threads, %2 before"_s.arg(threadCount()).arg(threads)));
    const qint64 grown = keptKb() - kept;
    QVERIFY2(grown < 2048, qPrintable(u"19 retries took %1 KB"_s.arg(grown)));
    QVERIFY(!player.isOpen());

    resume.dismiss();
    QCOMPARE(kill(server, SIGCONT), 0);
    QString answer = hanging;
    QElapsedTimer waited;
    waited.start();
    while (answer == hanging && waited.elapsed() < 10000) {
        QTest::qWait(100);
        answer = openError(player);
    }
    QCOMPARE(answer, QString());
    const QString wav = dir_.filePath(u"recovered.wav"_s);
    Recording recording(server_, sink_, wav);
    QVERIFY2(recording.waitUntilRecording(), "parecord did not start recording");
    player.play();
    QVERIFY2(recording.waitForSound(0.05), "no music once the sound server answered again");
    recording.stop();
    QVERIFY2(maxLevel(wav) > 0.05, "no music once the sound server answered again");
}

// The sound server stops while the music plays and the program ends: from then on every call
// into the server waits for good, and the program still ends at once, with status 0.
void TestMediaPlayer::programEndsWhenTheSoundServerHangsDuringPlayback() {
    endWhilePlaying(true);
}

// A child plays a long tune and is told to end once its music is heard, after the sound server is
// stopped where `serverHangs`. It must end with status 0, within 2 s by its own clock.
void TestMediaPlayer::endWhilePlaying(bool serverHangs) {
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    const pid_t server = soundServer_->pid();
    QVERIFY(server > 0);
    QVERIFY(writeFile(u"long.mid"_s, organFile(96 * 20)));
    const QString wav = dir_.filePath(u"ending.wav"_s);
    Recording recording(server_, sink_, wav);
    QVERIFY2(recording.waitUntilRecording(), "parecord did not start recording");
    auto resume = qScopeGuard([server] { kill(server, SIGCONT); });
    QProcess child;
    QProcessEnvironment environment = asChild(u"exit-while-playing"_s);
    environment.insert(u"VELMORANT_MEDIA_FILE"_s, u"long.mid"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(testBinary(), {});
    QVERIFY(child.waitForStarted());
    const bool heard = recording.waitForSound(0.05);
    recording.stop();
    if (heard && serverHangs)
        QCOMPARE(kill(server, SIGSTOP), 0);
    child.write("end\n");
    child.closeWriteChannel();
    // A safety net only: the promise is measured by the child's own clock.
    const bool ended = child.waitForFinished(30000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(heard, qPrintable(u"the music does not play: "_s + output));
    QVERIFY2(ended, "the program hangs on its way out");
    const qint64 ms = endingMs(output);
    qInfo("the program ended %lld ms after it was told to%s", ms,
          serverHangs ? ", with the sound server stopped" : "");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
    QVERIFY2(ms >= 0 && ms < 2000, qPrintable(output));
}

QString TestMediaPlayer::childOpenError(const QStringList& wrapper, const QString& fileName) {
    qputenv("VELMORANT_MEDIA_FILE", fileName.toLocal8Bit());
    const Finished child =
        run(wrapper.first(), wrapper.mid(1) + QStringList{testBinary()}, asChild(u"open"_s));
    if (child.exitCode != 0)
        return u"child failed: "_s + child.output;
    return child.output.trimmed().section(u'\n', -1);
}

void TestMediaPlayer::missingSoundFontIsAnOpenFailure() {
    if (server_.isEmpty())
        QSKIP(qPrintable(soundServer_->failure()));
    if (geteuid() != 0)
        QSKIP("hiding the SoundFonts needs a mount namespace, which needs root");
    QVERIFY(writeFile(u"organ.mid"_s, organFile(96)));
    // In a mount namespace of its own, an empty folder lies over the installed SoundFonts.
    const QStringList hidingSoundFonts{u"unshare"_s,
                                       u"--mount"_s,
                                       u"--propagation"_s,
                                       u"private"_s,
                                       u"sh"_s,
                                       u"-c"_s,
                                       u"mount -t tmpfs tmpfs /usr/share/sounds/sf2 && exec \"$0\""_s};
    const QString error = childOpenError(hidingSoundFonts, u"organ.mid"_s);
    QVERIFY2(QRegularExpression(u"^Die Musik kann nicht abgespielt werden, weil die SoundFont-Datei "
                                "„/usr/share/sounds/sf[23]/[^“]+“ fehlt$"_s)
                 .match(error)
                 .hasMatch(),
             qPrintable(error));
}

void TestMediaPlayer::missingSoundServerFailsWithinTwoSeconds() {
    QVERIFY(writeFile(u"organ.mid"_s, organFile(96)));
    qputenv("PULSE_SERVER", QFile::encodeName(u"unix:"_s + dir_.filePath(u"nobody-listens"_s)));
    MediaPlayer player;
    player.setDeviceType(u"Sequencer"_s);
    player.setFileName(u"organ.mid"_s);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(openError(player), u"Die Musik kann nicht abgespielt werden, weil weder ein Soundserver "
                                "(PulseAudio oder PipeWire) noch ALSA erreichbar ist"_s);
    qInfo("open() without a sound server failed after %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(!player.isOpen());
}

void TestMediaPlayer::hungSoundServerFailsWithinTwoSeconds() {
    QVERIFY(writeFile(u"organ.mid"_s, organFile(96)));
    const QString socketPath = dir_.filePath(u"hung.sock"_s);
    MediaPlayer player;
    player.setDeviceType(u"Sequencer"_s);
    player.setFileName(u"organ.mid"_s);
    // What an open costs without any wait for a server, on this machine as busy as it is now:
    // the two seconds promised are counted on top of it.
    qputenv("PULSE_SERVER", QFile::encodeName(u"unix:"_s + dir_.filePath(u"nobody-listens"_s)));
    QElapsedTimer baseline;
    baseline.start();
    QVERIFY(!openError(player).isEmpty());
    const qint64 baselineMs = baseline.elapsed();
    HungServer hung(socketPath);
    QVERIFY(hung.isListening());
    qputenv("PULSE_SERVER", QFile::encodeName(u"unix:"_s + socketPath));
    for (int attempt = 1; attempt <= 2; ++attempt) { // every later showing tries again
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(openError(player),
                 u"Die Musik kann nicht abgespielt werden, weil der Soundserver nicht antwortet"_s);
        qInfo(
            "open() on a hung sound server failed after %lld ms (attempt %d), without a server after %lld ms",
            timer.elapsed(), attempt, baselineMs);
        QVERIFY(timer.elapsed() < baselineMs + 2000);
        QVERIFY(!player.isOpen());
    }
}

int main(int argc, char** argv) {
    const QByteArray mode = childMode();
    QCoreApplication app(argc, argv);
    if (!mode.isEmpty())
        return runChild(mode);
    TestMediaPlayer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediaplayer.moc"
