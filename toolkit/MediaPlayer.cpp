// The media player on FluidSynth, loaded with dlopen at the first open so that start-up never
// maps the synthesiser. Sound goes to the desktop's sound server through FluidSynth's pulseaudio
// driver (PulseAudio, or PipeWire through pipewire-pulse), else through ALSA.
#include "toolkit/MediaPlayer.h"

#include "toolkit/Error.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fluidsynth.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

constexpr qint64 maxMidiFileSize = 16 * 1024 * 1024;
// A sound server that accepts the connection and never answers blocks the driver for ~30 s; an
// open must fail within 2 s instead. The sound output gets what loading left of that, or at least
// a second, which a working server never needs.
constexpr auto openDeadline = std::chrono::milliseconds(1800);
constexpr auto minimumSoundOutputWait = std::chrono::milliseconds(1000);

QString quoted(const QString& text) {
    return u"„"_s + text + u"“"_s;
}

Error unknownError() {
    return Error(u"Unbekannter Fehlercode"_s);
}

Error cannotPlay(const QString& reason) {
    return Error(u"Die Musik kann nicht abgespielt werden, weil "_s + reason);
}

// The libfluidsynth functions we use, with the signatures of <fluidsynth.h>.
struct FluidSynthApi {
    decltype(&new_fluid_settings) newSettings;
    decltype(&delete_fluid_settings) deleteSettings;
    decltype(&fluid_settings_setstr) setString;
    decltype(&fluid_settings_setint) setInt;
    decltype(&fluid_settings_copystr) copyString;
    decltype(&new_fluid_synth) newSynth;
    decltype(&delete_fluid_synth) deleteSynth;
    decltype(&fluid_synth_sfload) loadSoundFont;
    decltype(&new_fluid_player) newPlayer;
    decltype(&delete_fluid_player) deletePlayer;
    decltype(&fluid_player_add_mem) addToPlayer;
    decltype(&fluid_player_play) startPlayer;
    decltype(&fluid_player_stop) stopPlayer;
    decltype(&new_fluid_audio_driver) newAudioDriver;
    decltype(&delete_fluid_audio_driver) deleteAudioDriver;
    decltype(&fluid_set_log_function) setLogFunction;
};

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Loaded once and never unloaded: an abandoned driver start may still run inside it.
const FluidSynthApi& fluidSynth() {
    static FluidSynthApi api{};
    static bool loaded = false;
    if (loaded)
        return api;
    void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw cannotPlay(u"FluidSynth (libfluidsynth.so.3) nicht installiert ist"_s);
    bool complete = true;
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function != nullptr;
    };
    resolve(api.newSettings, "new_fluid_settings");
    resolve(api.deleteSettings, "delete_fluid_settings");
    resolve(api.setString, "fluid_settings_setstr");
    resolve(api.setInt, "fluid_settings_setint");
    resolve(api.copyString, "fluid_settings_copystr");
    resolve(api.newSynth, "new_fluid_synth");
    resolve(api.deleteSynth, "delete_fluid_synth");
    resolve(api.loadSoundFont, "fluid_synth_sfload");
    resolve(api.newPlayer, "new_fluid_player");
    resolve(api.deletePlayer, "delete_fluid_player");
    resolve(api.addToPlayer, "fluid_player_add_mem");
    resolve(api.startPlayer, "fluid_player_play");
    resolve(api.stopPlayer, "fluid_player_stop");
    resolve(api.newAudioDriver, "new_fluid_audio_driver");
    resolve(api.deleteAudioDriver, "delete_fluid_audio_driver");
    resolve(api.setLogFunction, "fluid_set_log_function");
    if (!complete) {
        dlclose(library);
        throw cannotPlay(u"die installierte FluidSynth-Bibliothek (libfluidsynth.so.3) unvollständig ist"_s);
    }
    // The user learns of failures from our error texts; FluidSynth and the ALSA plugins it may
    // use would write to stderr.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        api.setLogFunction(level, nullptr, nullptr);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD)) {
        using SetErrorHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
        if (const auto setErrorHandler =
                reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            setErrorHandler(&ignoreAlsaError);
        dlclose(alsa); // drops only the reference that RTLD_NOLOAD added
    }
    loaded = true;
    return api;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads the whole file, refusing anything but a regular file: a FIFO of that name must not block.
QByteArray readMidiFile(const QString& fileName) {
    const FileDescriptor file(
        ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw Error(u"Die Datei %1 wurde nicht gefunden"_s.arg(quoted(fileName)));
        throw Error(u"Die Datei %1 kann nicht gelesen werden"_s.arg(quoted(fileName)));
    }
    struct stat status {};
    if (fstat(file.get(), &status) != 0)
        throw Error(u"Die Datei %1 kann nicht gelesen werden"_s.arg(quoted(fileName)));
    if (S_ISDIR(status.st_mode))
        throw Error(u"%1 ist ein Ordner und keine Datei"_s.arg(quoted(fileName)));
    if (!S_ISREG(status.st_mode))
        throw Error(u"%1 ist keine gewöhnliche Datei"_s.arg(quoted(fileName)));
    if (status.st_size > maxMidiFileSize)
        throw Error(u"Die Datei %1 ist zu groß für eine MIDI-Datei"_s.arg(quoted(fileName)));

    QByteArray data(status.st_size, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < data.size()) {
        const ssize_t count = ::read(file.get(), data.data() + filled, data.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw Error(u"Die Datei %1 kann nicht gelesen werden"_s.arg(quoted(fileName)));
        if (count == 0)
            break;
        filled += count;
    }
    data.truncate(filled);
    return data;
}

quint32 bigEndian(const uchar* bytes, int count) {
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Walks every event of a track chunk: FluidSynth's parser trusts lengths that a damaged file may
// get wrong. Running status carries over meta and system-exclusive events, as FluidSynth reads it.
bool isWellFormedTrack(const uchar* track, quint32 length) {
    quint32 pos = 0;
    const auto readVariableLength = [&](quint32& value) {
        value = 0;
        for (int i = 0; i < 4 && pos < length; ++i) {
            const uchar byte = track[pos++];
            value = value << 7 | (byte & 0x7f);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    uchar runningStatus = 0;
    while (pos < length) {
        quint32 skipped = 0;
        if (!readVariableLength(skipped) || pos >= length)
            return false;
        uchar status = track[pos];
        if (status & 0x80)
            ++pos;
        else if (runningStatus)
            status = runningStatus;
        else
            return false;

        if (status == 0xff) {
            if (pos >= length)
                return false;
            const uchar type = track[pos++];
            if (!readVariableLength(skipped) || skipped > length - pos)
                return false;
            pos += skipped;
            if (type == 0x2f) // end of track: the player reads no further
                return true;
        } else if (status == 0xf0 || status == 0xf7) {
            if (!readVariableLength(skipped) || skipped > length - pos)
                return false;
            pos += skipped;
        } else if (status >= 0xf0) {
            return false; // real-time and common messages have no place in a file
        } else {
            runningStatus = status;
            const quint32 dataBytes = (status & 0xe0) == 0xc0 ? 1 : 2; // program change, channel pressure
            if (length - pos < dataBytes)
                return false;
            for (quint32 i = 0; i < dataBytes; ++i)
                if (track[pos++] & 0x80)
                    return false;
        }
    }
    return true;
}

// Why the data is not a playable Standard MIDI File, or an empty text when it is one. `tracksOnly`
// gets the header and the track chunks alone: the format tells readers to skip chunks of other
// types, but FluidSynth then plays nothing at all, and says nothing.
QString midiFileDefect(QByteArrayView file, QByteArray& tracksOnly) {
    const auto* bytes = reinterpret_cast<const uchar*>(file.data());
    const qsizetype size = file.size();
    if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0 || bigEndian(bytes + 4, 4) != 6)
        return u"der MIDI-Dateikopf fehlt"_s;
    const quint32 format = bigEndian(bytes + 8, 2);
    const quint32 trackCount = bigEndian(bytes + 10, 2);
    const quint32 division = bigEndian(bytes + 12, 2);
    if (format > 2)
        return u"das MIDI-Format %1 ist unbekannt"_s.arg(format);
    if (trackCount == 0)
        return u"sie enthält keine Spur"_s;
    if (format == 0 && trackCount != 1)
        return u"eine Datei im Format 0 hat genau eine Spur"_s;
    if (division == 0 || (division & 0x8000))
        return u"ihre Zeitbasis wird nicht unterstützt"_s;

    qsizetype pos = 14;
    tracksOnly = file.first(pos).toByteArray();
    quint32 tracksFound = 0;
    while (tracksFound < trackCount) {
        if (size - pos < 8)
            return u"sie ist unvollständig"_s;
        for (int i = 0; i < 4; ++i)
            if (bytes[pos + i] < 0x20 || bytes[pos + i] > 0x7e)
                return u"sie ist beschädigt"_s;
        const bool isTrack = std::memcmp(bytes + pos, "MTrk", 4) == 0;
        const quint32 length = bigEndian(bytes + pos + 4, 4);
        pos += 8;
        if (length > size - pos)
            return u"sie ist unvollständig"_s;
        if (isTrack) {
            ++tracksFound;
            if (!isWellFormedTrack(bytes + pos, length))
                return u"Spur %1 ist beschädigt"_s.arg(tracksFound);
            tracksOnly.append(file.sliced(pos - 8, length + 8));
        }
        pos += length;
    }
    return {};
}

QString defaultSoundFont(const FluidSynthApi& api, fluid_settings_t* settings) {
    char path[4096] = {};
    if (api.copyString(settings, "synth.default-soundfont", path, sizeof path) != FLUID_OK || !path[0])
        throw cannotPlay(u"keine SoundFont-Datei eingerichtet ist"_s);
    const QString soundFont = QFile::decodeName(path);
    const QFileInfo info(soundFont);
    if (!info.exists())
        throw cannotPlay(u"die SoundFont-Datei %1 fehlt"_s.arg(quoted(soundFont)));
    if (!info.isFile() || !info.isReadable())
        throw cannotPlay(u"die SoundFont-Datei %1 nicht gelesen werden kann"_s.arg(quoted(soundFont)));
    return soundFont;
}

} // namespace

// Everything one open device holds, released in the order FluidSynth asks for.
struct SynthEngine {
    explicit SynthEngine(const FluidSynthApi& fluidSynthApi) : api(fluidSynthApi) {}
    ~SynthEngine() {
        if (driver)
            api.deleteAudioDriver(driver);
        if (player) {
            api.stopPlayer(player);
            api.deletePlayer(player);
        }
        if (synth)
            api.deleteSynth(synth);
        if (settings)
            api.deleteSettings(settings);
    }
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    const FluidSynthApi& api;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_audio_driver_t* driver = nullptr;
};

namespace {

// Starts the sound output on a thread of its own and waits a bounded time for it. A start that
// hangs is abandoned: the thread keeps the engine and releases it whenever the driver gives up.
void startSoundOutput(const std::shared_ptr<SynthEngine>& engine,
                      std::chrono::steady_clock::time_point deadline) {
    struct DriverStart {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool abandoned = false;
        fluid_audio_driver_t* driver = nullptr;
    };
    auto start = std::make_shared<DriverStart>();
    try {
        std::thread([owner = engine, start]() mutable {
            fluid_audio_driver_t* driver = nullptr;
            for (const char* name : {"pulseaudio", "alsa"}) {
                owner->api.setString(owner->settings, "audio.driver", name);
                driver = owner->api.newAudioDriver(owner->settings, owner->synth);
                if (driver)
                    break;
            }
            std::unique_lock lock(start->mutex);
            if (start->abandoned) {
                lock.unlock();
                if (driver)
                    owner->api.deleteAudioDriver(driver);
                return;
            }
            start->driver = driver;
            owner.reset(); // the waiting open() owns the engine alone again
            start->done = true;
            start->finished.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        throw unknownError();
    }

    std::unique_lock lock(start->mutex);
    deadline = std::max(deadline, std::chrono::steady_clock::now() + minimumSoundOutputWait);
    if (!start->finished.wait_until(lock, deadline, [&] { return start->done; })) {
        start->abandoned = true;
        throw cannotPlay(u"der Soundserver nicht antwortet"_s);
    }
    if (!start->driver)
        throw cannotPlay(u"weder ein Soundserver (PulseAudio oder PipeWire) noch ALSA erreichbar ist"_s);
    engine->driver = start->driver;
}

} // namespace

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer() {
    close();
}

void MediaPlayer::open() {
    const auto deadline = std::chrono::steady_clock::now() + openDeadline;
    close();
    if (!deviceType_.isEmpty() && deviceType_.compare(u"Sequencer"_s, Qt::CaseInsensitive) != 0)
        throw Error(u"Der Gerätetyp %1 wird nicht unterstützt"_s.arg(quoted(deviceType_)));

    QByteArray midi;
    if (const QString defect = midiFileDefect(readMidiFile(fileName_), midi); !defect.isEmpty())
        throw Error(u"Die Datei %1 ist keine gültige MIDI-Datei: %2"_s.arg(quoted(fileName_), defect));

    const FluidSynthApi& api = fluidSynth();
    auto engine = std::make_shared<SynthEngine>(api);
    engine->settings = api.newSettings();
    if (!engine->settings)
        throw unknownError();
    const QString soundFont = defaultSoundFont(api, engine->settings);
    // Loading only the instruments in use keeps the first note quick: FluidR3_GM (148 MB) takes
    // 700 ms to load whole and 160 ms this way, TimGM6mb (6 MB) 70 ms and 40 ms.
    api.setInt(engine->settings, "synth.dynamic-sample-loading", 1);
    engine->synth = api.newSynth(engine->settings);
    if (!engine->synth)
        throw unknownError();
    if (api.loadSoundFont(engine->synth, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED)
        throw cannotPlay(u"die SoundFont-Datei %1 nicht geladen werden kann"_s.arg(quoted(soundFont)));
    engine->player = api.newPlayer(engine->synth);
    if (!engine->player || api.addToPlayer(engine->player, midi.constData(), midi.size()) != FLUID_OK)
        throw unknownError();
    startSoundOutput(engine, deadline);
    engine_ = std::move(engine);
}

void MediaPlayer::play() {
    if (engine_)
        engine_->api.startPlayer(engine_->player);
}

void MediaPlayer::close() {
    engine_.reset();
}

} // namespace toolkit
