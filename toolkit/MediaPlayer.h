// An invisible media player for MIDI files: open a file on the sequencer, play it without waiting,
// close it. The synthesiser (FluidSynth with the system's General MIDI SoundFont) is loaded only
// when asked to prepare or at the first open, so a program that never plays music never pays for
// it. All the slow work (loading, the sound server) runs on a worker of the player's own: the
// calling thread never waits for it.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace toolkit {

struct SynthEngine;
struct SoundJobs;
class Worker;

class MediaPlayer : public QObject {
    Q_OBJECT

public:
    // Gets an empty text once the device is open, else why it could not be opened (German).
    using Opened = std::function<void(const QString& failure)>;

    explicit MediaPlayer(QObject* parent = nullptr);
    // Hands the device to the worker to close. Waits a bounded time for that, so the program
    // ends even when the sound server hangs (toolkit/Worker.h).
    ~MediaPlayer() override;

    void setDeviceType(const QString& deviceType) { deviceType_ = deviceType; }
    const QString& deviceType() const { return deviceType_; }
    // A bare name is looked up in the process's current directory.
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    const QString& fileName() const { return fileName_; }

    // Loads the synthesiser and its SoundFont in the background, so that a later open is quick.
    // Does not touch the sound server or the file.
    void prepare();
    // Reads and checks the file at once (a tune takes microseconds, the largest file allowed
    // about 2 ms) and throws toolkit::Error with a German text when it cannot be played or no
    // worker can be started. Then opens it on the device in the background; a device already
    // open is closed first.
    // `opened` runs later on this object's thread, never inside this call. At most one open is
    // under way: a request while one runs takes over its answer, and one that the sound server
    // keeps waiting (about 1.5 s) is answered at once with that cause until it finishes. An
    // open that succeeds after its answer was given is taken by the next request.
    void open(Opened opened);
    // Starts playing from the current position without waiting; failures are not reported.
    void play();
    // Stops the music and releases the device; does nothing when it is not open.
    void close();
    bool isOpen() const { return engine_ != nullptr; }
    // An open has been asked for and not answered yet.
    bool isOpening() const { return opened_ != nullptr; }

private:
    void startAttempt(const QByteArray& tracks);
    void attemptFinished(std::shared_ptr<SynthEngine> engine, const QString& failure);
    void checkSoundServer();
    void answer(const QString& failure);
    void answerLater(const QString& failure);
    // Throws toolkit::Error when no thread can be started.
    Worker& worker();

    QString deviceType_;
    QString fileName_;
    std::shared_ptr<SoundJobs> jobs_;
    std::unique_ptr<Worker> worker_;
    std::shared_ptr<SynthEngine> engine_;
    std::shared_ptr<SynthEngine> adoptable_; // opened after its answer had been given
    Opened opened_;
    bool attemptRunning_ = false;
    QString hangingCause_; // set once the running attempt was reported as hanging
    QTimer soundServerWatch_;
};

} // namespace toolkit
