// What a private sound server plays, recorded from its null sink's monitor by parecord.
#pragma once

#include <QProcess>
#include <QString>
#include <optional>

// "Max level" of sox's statistics of a WAV file: 0 for silence, up to 1 at full scale; -1 where
// sox could not read it.
double maxLevel(const QString& wavFile);

class Recording {
public:
    static constexpr int sampleRate = 44100; // parecord's default

    // Records the monitor of `sink` on `server` (a PULSE_SERVER value) into a new WAV `file`.
    Recording(const QString& server, const QString& sink, const QString& file);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Waits until sound data flows. An idle null sink renders in blocks of two seconds; once a
    // recording asks for low latency, data follows within milliseconds of being played.
    bool waitUntilRecording();
    qint64 framesSoFar() const;
    // Waits until the recording holds `frames` frames: the sound server's clock, which a busy
    // machine does not speed up as it slows down our own steps.
    bool waitForFrames(qint64 frames);
    // Waits until the recording holds a sample above `level` of full scale, as sox's "Max level"
    // reads it: the highest sample value.
    bool waitForSound(double level);
    // Ends the recording; parecord completes the WAV header on the way out.
    void stop();
    // Index of the first (or last) frame louder than about -40 dB, counted from the recording's
    // start.
    std::optional<qint64> firstLoudFrame() const { return loudFrame(true); }
    std::optional<qint64> lastLoudFrame() const { return loudFrame(false); }

private:
    QList<qint16> samples() const;
    std::optional<qint64> loudFrame(bool first) const;
    // Where the samples begin: behind the header's "data" chunk; -1 until it is written.
    qint64 dataOffset() const;

    QString file_;
    QProcess process_;
};
