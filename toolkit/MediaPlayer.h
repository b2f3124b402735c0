// An invisible media player for MIDI files: open a file on the sequencer, play it without waiting,
// close it. The synthesiser (FluidSynth with the system's General MIDI SoundFont) is loaded only
// at the first open, so a program that never plays music never pays for it.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace toolkit {

struct SynthEngine;

class MediaPlayer : public QObject {
    Q_OBJECT

public:
    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    void setDeviceType(const QString& deviceType) { deviceType_ = deviceType; }
    const QString& deviceType() const { return deviceType_; }
    // A bare name is looked up in the process's current directory.
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    const QString& fileName() const { return fileName_; }

    // Opens the file on the device and waits until that is done; a device already open is closed
    // first. Throws toolkit::Error with a German text when the file, the synthesiser or the sound
    // output cannot be used. Returns within about two seconds even when the sound server hangs.
    void open();
    // Starts playing from the current position without waiting; failures are not reported.
    void play();
    // Stops the music and releases the device; does nothing when it is not open.
    void close();
    bool isOpen() const { return engine_ != nullptr; }

private:
    QString deviceType_;
    QString fileName_;
    std::shared_ptr<SynthEngine> engine_;
};

} // namespace toolkit
