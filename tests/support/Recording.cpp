// Recording: parecord at low latency into a WAV file, read while it grows.
#include "support/Recording.h"

#include "support/Processes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Two bytes a sample, two channels a frame.
constexpr int bytesPerFrame = 4; // parecord's default: 16-bit stereo
// A sample louder than about -40 dB of full scale is sound; below it, silence.
constexpr int loudSample = 330;
} // namespace

double maxLevel(const QString& wavFile) {
    // sox writes its statistics to standard error; run() merges it into output, where the regular
    // expression finds it.
    const Finished stats = run(u"sox"_s, {wavFile, u"-n"_s, u"stats"_s});
    const QRegularExpressionMatch match = QRegularExpression(u"Max level\\s+([0-9.]+)"_s).match(stats.output);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

Recording::Recording(const QString& server, const QString& sink, const QString& file) : file_(file) {
    QFile::remove(file); // an earlier recording of that name would pass for this one's start
    // The sink's monitor source carries what is played into the sink.
    process_.start(u"parecord"_s, {u"--server="_s + server, u"--device="_s + sink + u".monitor"_s,
                                   u"--file-format=wav"_s, u"--latency-msec=10"_s, file});
    process_.waitForStarted();
}

Recording::~Recording() {
    stop();
}

bool Recording::waitUntilRecording() {
    QElapsedTimer waited;
    waited.start();
    // Polls every 5 ms for at most 5 s, and gives up at once if parecord has exited.
    while (waited.elapsed() < 5000) {
        if (process_.state() == QProcess::NotRunning)
            return false;
        // The data chunk must be found and the file must have grown past 4096 bytes.
        if (QFileInfo(file_).size() > 4096 && dataOffset() > 0)
            return true;
        QThread::msleep(5);
    }
    return false;
}

qint64 Recording::framesSoFar() const {
    // A file of 1044 bytes whose data begins at 44 holds 1000 data bytes, so 250 frames.
    return (QFileInfo(file_).size() - dataOffset()) / bytesPerFrame;
}

bool Recording::waitForFrames(qint64 frames) {
    // Polls while processing events, for at most 20 s of wall time.
    return QTest::qWaitFor([&] { return framesSoFar() >= frames; }, 20000);
}

bool Recording::waitForSound(double level) {
    return QTest::qWaitFor(
        [&] {
            // Re-reads the whole file on every poll.
            const QList<qint16> recorded = samples();
            return std::any_of(recorded.begin(), recorded.end(),
                               [&](qint16 value) { return value > level * 32768; });
        },
        20000);
}

void Recording::stop() {
    // Stopping twice, or after parecord ended by itself, does nothing.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate(); // parecord completes the WAV header on SIGTERM
    // Five seconds to finish the header, then killed.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QList<qint16> Recording::samples() const {
    QFile wav(file_);
    const qint64 offset = dataOffset();
    // No data chunk yet gives an empty list rather than header bytes read as samples.
    if (offset < 0 || !wav.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = wav.readAll().mid(offset);
    const auto* values = reinterpret_cast<const qint16*>(data.constData());
    // An odd trailing byte is dropped: 7 data bytes give 3 samples.
    return QList<qint16>(values, values + data.size() / 2);
}

std::optional<qint64> Recording::loudFrame(bool first) const {
    const QList<qint16> recorded = samples();
    std::optional<qint64> found;
    // With `first` the loop stops at the first match; otherwise it runs to the end and keeps the
    // last.
    for (qsizetype i = 0; i < recorded.size() && !(first && found); ++i)
        if (qAbs(int(recorded[i])) > loudSample)
            found = i / 2;
    return found;
}

qint64 Recording::dataOffset() const {
    QFile wav(file_);
    if (!wav.open(QIODevice::ReadOnly))
        return -1;
    // Only the first 512 bytes are searched; +8 skips the four-letter "data" and its four-byte
    // length, so "data" at 36 puts the samples at 44.
    const qsizetype at = wav.read(512).indexOf("data");
    return at < 0 ? -1 : at + 8;
}
