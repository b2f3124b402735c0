// The media player on FluidSynth, loaded with dlopen by the player's worker thread when it is
// first needed, so that start-up never maps the synthesiser. Sound goes to the desktop's sound server through
// FluidSynth's pulseaudio driver (PulseAudio, or PipeWire through pipewire-pulse), else through ALSA.
#include "toolkit/MediaPlayer.h"

#include "toolkit/Error.h"
#include "toolkit/RuntimeLibrary.h"
#include "toolkit/SoundFontView.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <fcntl.h>
#include <fluidsynth.h>
#include <limits>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

// The loader keeps every event of the file in memory (about 50 bytes each, twice that under the
// sanitizers). A tune needs far less than these limits: a dense piano piece of five minutes has
// some 40 000 events in 200 KB.
constexpr qint64 maxMidiFileSize = 1024 * 1024;
constexpr quint32 maxMidiEvents = 200000;
// Polyphony beyond what a General MIDI tune uses only costs memory: each voice takes ~10 KB.
constexpr int polyphony = 64;
// A sound server that accepts the connection and never answers blocks the driver for ~30 s; the
// open is reported as failed after this time, which a working server never needs.
constexpr std::chrono::milliseconds soundServerPatience(1500);
constexpr std::chrono::milliseconds soundServerWatchInterval(50);
// How long the end of the program waits for the device to close before it goes without: a
// working server takes milliseconds, up to two seconds on an idle null sink.
constexpr std::chrono::milliseconds closePatience(800);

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
    decltype(&new_fluid_defsfloader) newSoundFontLoader;
    decltype(&fluid_sfloader_set_callbacks) setSoundFontFileCallbacks;
    decltype(&fluid_synth_add_sfloader) addSoundFontLoader;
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

void resolveFluidSynth(RuntimeLibrary& symbols, FluidSynthApi& api) {
    symbols.resolve(api.newSettings, "new_fluid_settings");
    symbols.resolve(api.deleteSettings, "delete_fluid_settings");
    symbols.resolve(api.setString, "fluid_settings_setstr");
    symbols.resolve(api.setInt, "fluid_settings_setint");
    symbols.resolve(api.copyString, "fluid_settings_copystr");
    symbols.resolve(api.newSynth, "new_fluid_synth");
    symbols.resolve(api.deleteSynth, "delete_fluid_synth");
    symbols.resolve(api.loadSoundFont, "fluid_synth_sfload");
    symbols.resolve(api.newSoundFontLoader, "new_fluid_defsfloader");
    symbols.resolve(api.setSoundFontFileCallbacks, "fluid_sfloader_set_callbacks");
    symbols.resolve(api.addSoundFontLoader, "fluid_synth_add_sfloader");
    symbols.resolve(api.newPlayer, "new_fluid_player");
    symbols.resolve(api.deletePlayer, "delete_fluid_player");
    symbols.resolve(api.addToPlayer, "fluid_player_add_mem");
    symbols.resolve(api.startPlayer, "fluid_player_play");
    symbols.resolve(api.stopPlayer, "fluid_player_stop");
    symbols.resolve(api.newAudioDriver, "new_fluid_audio_driver");
    symbols.resolve(api.deleteAudioDriver, "delete_fluid_audio_driver");
    symbols.resolve(api.setLogFunction, "fluid_set_log_function");
}

// The user learns of failures from our error texts; FluidSynth and the ALSA plugins it may use
// would write to stderr.
void silence(const FluidSynthApi& api) {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        api.setLogFunction(level, nullptr, nullptr);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD)) {
        using SetErrorHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
        if (const auto setErrorHandler =
                reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            setErrorHandler(&ignoreAlsaError);
        dlclose(alsa); // drops only the reference that RTLD_NOLOAD added
    }
}

// Never unloaded: an abandoned driver start may still run inside it.
const FluidSynthApi& fluidSynth() {
    static const FluidSynthApi api = [] {
        const auto loaded = RuntimeLibrary::load<FluidSynthApi>(
            "libfluidsynth.so.3", resolveFluidSynth,
            cannotPlay(u"FluidSynth (libfluidsynth.so.3) nicht installiert ist"_s),
            cannotPlay(u"die installierte FluidSynth-Bibliothek (libfluidsynth.so.3) unvollständig ist"_s));
        silence(loaded);
        return loaded;
    }();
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
        throw Error(u"Die Datei %1 ist zu groß für ein Musikstück: erlaubt ist höchstens 1 MB"_s.arg(
            quoted(fileName)));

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

// FluidSynth's loader refuses these meta events with any other length; -1: any length.
int requiredMetaLength(uchar type) {
    switch (type) {
    case 0x2f: // end of track
        return 0;
    case 0x51: // tempo
        return 3;
    case 0x54: // SMPTE offset
        return 5;
    case 0x58: // time signature
        return 4;
    case 0x59: // key signature
        return 2;
    default:
        return -1;
    }
}

quint32 bigEndian(const uchar* bytes, int count) {
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The presets a tune needs, gathered while its tracks are walked: the programs its channels
// change to, and program 0 for a channel that sounds before its first program change. Channel 10
// is the drum channel. A file that selects banks, or sends system-exclusive messages (which may
// make other channels drum channels), gets its programs in every bank.
class InstrumentUse {
public:
    void startTrack(quint32 track) {
        track_ = track;
        order_ = 0;
    }
    void event(quint64 tick, uchar status, uchar data1, uchar data2) {
        ++order_;
        const int channel = status & 0x0f;
        switch (status & 0xf0) {
        case 0xc0:
            programs_[channel].set(data1);
            firstProgram_[channel].keepEarlier({tick, track_, order_});
            break;
        case 0x90:
            if (data2 > 0)
                firstNote_[channel].keepEarlier({tick, track_, order_});
            break;
        case 0xb0:
            if (data1 == 0 || data1 == 32) // bank select
                everyBank_ = true;
            break;
        default:
            break;
        }
    }
    void systemExclusive() { everyBank_ = true; }

    PresetChoice choice() const {
        PresetChoice choice;
        Programs every;
        for (int channel = 0; channel < channels; ++channel) {
            Programs& programs = channel == drumChannel ? choice.drums : choice.melodic;
            programs |= programs_[channel];
            every |= programs_[channel];
            if (firstNote_[channel].seen() && !firstProgram_[channel].before(firstNote_[channel])) {
                programs.set(0);
                every.set(0);
            }
        }
        if (everyBank_) {
            choice.melodic |= every;
            choice.drums |= every;
        }
        return choice;
    }

private:
    static constexpr int channels = 16;
    static constexpr int drumChannel = 9;

    struct Moment {
        quint64 tick = std::numeric_limits<quint64>::max();
        quint32 track = 0;
        quint64 order = 0;

        bool seen() const { return tick != std::numeric_limits<quint64>::max(); }
        void keepEarlier(const Moment& other) {
            if (other.tick < tick)
                *this = other;
        }
        // Surely played before: events of one tick in different tracks may come in either order.
        bool before(const Moment& other) const {
            return seen() &&
                   (tick < other.tick || (tick == other.tick && track == other.track && order < other.order));
        }
    };

    std::array<Programs, channels> programs_;
    std::array<Moment, channels> firstProgram_;
    std::array<Moment, channels> firstNote_;
    bool everyBank_ = false;
    quint32 track_ = 0;
    quint64 order_ = 0;
};

// Walks every event of a track chunk by the rules of FluidSynth's loader, which trusts lengths
// that a damaged file may get wrong: a file it would read otherwise than written is refused.
bool isWellFormedTrack(const uchar* track, quint32 length, quint32& events, InstrumentUse& use) {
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
    // The loader's running status is whatever status came last, meta and system-exclusive events
    // included: a data byte after one of those would be read as another such event.
    uchar runningStatus = 0;
    quint64 tick = 0;
    while (pos < length) {
        quint32 skipped = 0;
        if (!readVariableLength(skipped) || pos >= length)
            return false;
        tick += skipped;
        uchar status = track[pos];
        if (status & 0x80)
            ++pos;
        else if (runningStatus)
            status = runningStatus;
        else
            return false;
        ++events;

        if (status == 0xff) {
            runningStatus = 0;
            if (pos >= length)
                return false;
            const uchar type = track[pos++];
            if (!readVariableLength(skipped) || skipped > length - pos)
                return false;
            if (const int required = requiredMetaLength(type); required >= 0 && skipped != quint32(required))
                return false;
            pos += skipped;
            if (type == 0x2f) // end of track: the player reads no further
                return true;
        } else if (status == 0xf0) {
            runningStatus = 0;
            use.systemExclusive();
            if (!readVariableLength(skipped) || skipped > length - pos)
                return false;
            pos += skipped;
        } else if (status >= 0xf0) {
            return false; // an escaped sequence (0xf7), real-time and common messages: not loaded
        } else {
            runningStatus = status;
            const quint32 dataBytes = (status & 0xe0) == 0xc0 ? 1 : 2; // program change, channel pressure
            if (length - pos < dataBytes)
                return false;
            for (quint32 i = 0; i < dataBytes; ++i)
                if (track[pos + i] & 0x80)
                    return false;
            use.event(tick, status, track[pos], dataBytes == 2 ? track[pos + 1] : 0);
            pos += dataBytes;
        }
    }
    return true;
}

// Why the data is not a playable Standard MIDI File, or an empty text when it is one. `tracksOnly`
// gets the header and the track chunks alone: the format tells readers to skip chunks of other
// types, but FluidSynth then plays nothing at all, and says nothing. Counts the events into
// `events` and the presets it needs into `use`.
QString midiFileDefect(QByteArrayView file, QByteArray& tracksOnly, quint32& events, InstrumentUse& use) {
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
            use.startTrack(tracksFound);
            if (!isWellFormedTrack(bytes + pos, length, events, use))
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

// A tune as the loader gets it, and the presets it needs.
struct PlayableMidi {
    QByteArray tracks;
    PresetChoice presets;
};

// The file read and checked; throws Error when it cannot be played.
PlayableMidi playableMidi(const QString& fileName, const QString& deviceType) {
    if (!deviceType.isEmpty() && deviceType.compare(u"Sequencer"_s, Qt::CaseInsensitive) != 0)
        throw Error(u"Der Gerätetyp %1 wird nicht unterstützt"_s.arg(quoted(deviceType)));
    PlayableMidi midi;
    quint32 events = 0;
    InstrumentUse use;
    if (const QString defect = midiFileDefect(readMidiFile(fileName), midi.tracks, events, use);
        !defect.isEmpty())
        throw Error(u"Die Datei %1 ist keine gültige MIDI-Datei: %2"_s.arg(quoted(fileName), defect));
    if (events > maxMidiEvents)
        throw Error(u"Die Datei %1 ist zu lang für ein Musikstück: sie enthält %2 MIDI-Ereignisse, erlaubt "
                    "sind höchstens %3"_s.arg(quoted(fileName))
                        .arg(events)
                        .arg(maxMidiEvents));
    midi.presets = use.choice();
    return midi;
}

namespace {

// The SoundFont views the synthesisers may open, by the name each was loaded under. FluidSynth
// opens a SoundFont again, from its audio thread, when a preset's samples are first needed.
class SoundFontViews {
public:
    static std::string add(std::shared_ptr<const SoundFontView> view) {
        Registry& registry = instance();
        const std::lock_guard lock(registry.mutex);
        std::string name = "velmorant-soundfont-" + std::to_string(++registry.lastNumber);
        registry.views.emplace(name, std::move(view));
        return name;
    }
    static void remove(const std::string& name) {
        Registry& registry = instance();
        const std::lock_guard lock(registry.mutex);
        registry.views.erase(name);
    }
    static std::shared_ptr<const SoundFontView> find(const char* name) {
        Registry& registry = instance();
        const std::lock_guard lock(registry.mutex);
        const auto found = registry.views.find(name);
        return found == registry.views.end() ? nullptr : found->second;
    }

private:
    struct Registry {
        std::mutex mutex;
        std::map<std::string, std::shared_ptr<const SoundFontView>> views;
        quint64 lastNumber = 0;
    };
    // Never destroyed: a synthesiser left behind in a hung sound server at the end of the program
    // may still open a SoundFont while the program's statics go.
    static Registry& instance() {
        static Registry* registry = new Registry;
        return *registry;
    }
};

// A view opened by FluidSynth's SoundFont loader, through the file functions below.
struct OpenSoundFont {
    std::shared_ptr<const SoundFontView> view;
    int fd;
    qint64 position = 0;
};

void* openSoundFont(const char* name) {
    std::shared_ptr<const SoundFontView> view = SoundFontViews::find(name);
    if (!view)
        return nullptr;
    const int fd = ::open(QFile::encodeName(view->path()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return new OpenSoundFont{std::move(view), fd};
}

int readSoundFont(void* buffer, fluid_long_long_t count, void* handle) {
    auto* file = static_cast<OpenSoundFont*>(handle);
    if (!file->view->read(file->fd, file->position, static_cast<char*>(buffer), count))
        return FLUID_FAILED;
    file->position += count;
    return FLUID_OK;
}

int seekSoundFont(void* handle, fluid_long_long_t offset, int origin) {
    auto* file = static_cast<OpenSoundFont*>(handle);
    qint64 base = 0;
    if (origin == SEEK_CUR)
        base = file->position;
    else if (origin == SEEK_END)
        base = file->view->size();
    else if (origin != SEEK_SET)
        return FLUID_FAILED;
    if (offset < -base || offset > file->view->size() - base)
        return FLUID_FAILED;
    file->position = base + offset;
    return FLUID_OK;
}

fluid_long_long_t tellSoundFont(void* handle) {
    return static_cast<OpenSoundFont*>(handle)->position;
}

int closeSoundFont(void* handle) {
    auto* file = static_cast<OpenSoundFont*>(handle);
    ::close(file->fd);
    delete file;
    return FLUID_OK;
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
        for (const std::string& name : soundFonts)
            SoundFontViews::remove(name);
    }
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    const FluidSynthApi& api;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    // The SoundFont views loaded, and the presets they hold.
    std::vector<std::string> soundFonts;
    PresetChoice presets;
};

// The one thread that loads, opens and closes engines, one job after the other. It holds every
// engine it opened until told to release it, so that no other thread ever runs an engine's
// destructor, which waits for the sound server.
class SoundWorker {
public:
    explicit SoundWorker(QObject* receiver) : receiver_(receiver) {}

    // Throws std::system_error when no thread can be started.
    static std::shared_ptr<SoundWorker> start(QObject* receiver) {
        auto worker = std::make_shared<SoundWorker>(receiver);
        worker->thread_ = std::thread([worker] { worker->run(); });
        return worker;
    }

    void post(std::function<void()> job) {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Runs `call` on the receiver's thread, unless the receiver is gone.
    void reply(std::function<void()> call) {
        const std::lock_guard lock(mutex_);
        if (receiver_)
            QMetaObject::invokeMethod(receiver_, std::move(call), Qt::QueuedConnection);
    }

    void forgetReceiver() {
        const std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

    // Stops after the jobs posted so far and closes every engine. Returns whether that was done
    // within `patience`; if not, the thread is left to itself with all it holds.
    bool finish(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
        const bool done = finished_.wait_for(lock, patience, [this] { return hasFinished_; });
        lock.unlock();
        if (done)
            thread_.join();
        else
            thread_.detach();
        return done;
    }

    // How long the current call into the sound server has been waiting, zero when none runs.
    std::chrono::milliseconds soundServerWait() const {
        const auto since = soundServerSince_.load();
        if (since == std::chrono::steady_clock::rep())
            return {};
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::duration(now - since));
    }

    // --- on the worker thread ---

    // Loads the synthesiser, if it is not loaded yet, and the SoundFont's presets of `presets`.
    void prepare(const PresetChoice& presets) {
        if (!prepared_)
            prepared_ = newEngine();
        loadPresets(*prepared_, presets);
    }

    std::shared_ptr<SynthEngine> open(const PlayableMidi& midi) {
        prepare(midi.presets);
        std::shared_ptr<SynthEngine> engine = std::exchange(prepared_, nullptr);
        const FluidSynthApi& api = engine->api;
        engine->player = api.newPlayer(engine->synth);
        if (!engine->player ||
            api.addToPlayer(engine->player, midi.tracks.constData(), midi.tracks.size()) != FLUID_OK)
            throw unknownError();
        {
            const SoundServerCall call(soundServerSince_);
            for (const char* name : {"pulseaudio", "alsa"}) {
                api.setString(engine->settings, "audio.driver", name);
                engine->driver = api.newAudioDriver(engine->settings, engine->synth);
                if (engine->driver)
                    break;
            }
        }
        if (!engine->driver)
            throw cannotPlay(u"weder ein Soundserver (PulseAudio oder PipeWire) noch ALSA erreichbar ist"_s);
        engines_.push_back(engine);
        return engine;
    }

    // An open that waits behind this is not blamed on the sound server: on an idle null sink a
    // working server takes up to two seconds to let a stream go.
    void release(std::shared_ptr<SynthEngine>& engine) {
        std::erase(engines_, engine);
        engine.reset();
    }

private:
    std::shared_ptr<SynthEngine> newEngine() {
        const FluidSynthApi& api = fluidSynth();
        auto engine = std::make_shared<SynthEngine>(api);
        engine->settings = api.newSettings();
        if (!engine->settings)
            throw unknownError();
        // Samples are loaded when a preset is chosen, and only for the presets chosen: FluidR3_GM
        // (148 MB) takes 700 ms to load whole and 160 ms this way, TimGM6mb (6 MB) 70 ms and 40 ms.
        api.setInt(engine->settings, "synth.dynamic-sample-loading", 1);
        api.setInt(engine->settings, "synth.polyphony", polyphony);
        engine->synth = api.newSynth(engine->settings);
        if (!engine->synth)
            throw unknownError();
        fluid_sfloader_t* loader = api.newSoundFontLoader(engine->settings);
        if (!loader)
            throw unknownError();
        api.setSoundFontFileCallbacks(loader, openSoundFont, readSoundFont, seekSoundFont, tellSoundFont,
                                      closeSoundFont);
        api.addSoundFontLoader(engine->synth, loader);
        return engine;
    }

    // Loads the presets the engine lacks, as a SoundFont of their own: the synthesiser looks for
    // a preset in every SoundFont it has.
    void loadPresets(SynthEngine& engine, const PresetChoice& presets) {
        const PresetChoice missing = presets.without(engine.presets);
        if (missing.none())
            return;
        const QString soundFont = defaultSoundFont(engine.api, engine.settings);
        std::shared_ptr<const SoundFontView> view = SoundFontView::select(soundFont, missing);
        const bool whole = !view->isSelection();
        engine.soundFonts.push_back(SoundFontViews::add(std::move(view)));
        if (engine.api.loadSoundFont(engine.synth, engine.soundFonts.back().c_str(), 1) == FLUID_FAILED)
            throw cannotPlay(u"die SoundFont-Datei %1 nicht geladen werden kann"_s.arg(quoted(soundFont)));
        engine.presets |= whole ? PresetChoice::all() : missing;
    }

    // Marks the time spent in a call that may wait for the sound server.
    class SoundServerCall {
    public:
        explicit SoundServerCall(std::atomic<std::chrono::steady_clock::rep>& since) : since_(since) {
            since_ = std::chrono::steady_clock::now().time_since_epoch().count();
        }
        ~SoundServerCall() { since_ = std::chrono::steady_clock::rep(); }
        SoundServerCall(const SoundServerCall&) = delete;
        SoundServerCall& operator=(const SoundServerCall&) = delete;

    private:
        std::atomic<std::chrono::steady_clock::rep>& since_;
    };

    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty())
                    break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
        engines_.clear();
        prepared_.reset();
        const std::lock_guard lock(mutex_);
        hasFinished_ = true;
        finished_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    bool hasFinished_ = false;
    QObject* receiver_;
    std::thread thread_;
    std::atomic<std::chrono::steady_clock::rep> soundServerSince_{};
    // Used on the worker thread only.
    std::shared_ptr<SynthEngine> prepared_;
    std::vector<std::shared_ptr<SynthEngine>> engines_;
};

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {
    soundServerWatch_.setInterval(soundServerWatchInterval);
    connect(&soundServerWatch_, &QTimer::timeout, this, &MediaPlayer::checkSoundServer);
}

MediaPlayer::~MediaPlayer() {
    if (!worker_)
        return;
    worker_->forgetReceiver();
    // Answers on their way hold engines too: the worker must be the last to let them go.
    QCoreApplication::removePostedEvents(this);
    engine_.reset();
    adoptable_.reset();
    worker_->finish(closePatience);
}

SoundWorker* MediaPlayer::worker() {
    if (!worker_) {
        try {
            worker_ = SoundWorker::start(this);
        } catch (const std::system_error&) {
            return nullptr;
        }
    }
    return worker_.get();
}

void MediaPlayer::prepare() {
    if (SoundWorker* worker = this->worker())
        worker->post([worker, fileName = fileName_, deviceType = deviceType_] {
            PresetChoice presets;
            try {
                presets = playableMidi(fileName, deviceType).presets;
            } catch (const Error&) {
                // The open reads the file again and reports why it cannot be played.
            }
            try {
                worker->prepare(presets);
            } catch (const std::exception&) {
                // The open tries again and reports why.
            }
        });
}

void MediaPlayer::open(Opened opened) {
    close();
    const PlayableMidi midi = playableMidi(fileName_, deviceType_);
    opened_ = std::move(opened);
    if (adoptable_) {
        engine_ = std::move(adoptable_);
        answerLater({});
    } else if (!attemptRunning_) {
        startAttempt(midi);
    } else if (!hangingCause_.isEmpty()) {
        answerLater(hangingCause_);
    }
}

void MediaPlayer::startAttempt(const PlayableMidi& midi) {
    SoundWorker* worker = this->worker();
    if (!worker) {
        answerLater(unknownError().text());
        return;
    }
    attemptRunning_ = true;
    hangingCause_.clear();
    worker->post([worker, this, midi] {
        std::shared_ptr<SynthEngine> engine;
        QString failure;
        try {
            engine = worker->open(midi);
        } catch (const Error& error) {
            failure = error.text();
        } catch (const std::exception&) {
            failure = unknownError().text();
        }
        worker->reply([this, engine, failure] { attemptFinished(engine, failure); });
    });
    soundServerWatch_.start();
}

void MediaPlayer::attemptFinished(std::shared_ptr<SynthEngine> engine, const QString& failure) {
    attemptRunning_ = false;
    hangingCause_.clear();
    soundServerWatch_.stop();
    if (!opened_) { // answered already: a late success waits for the next request
        adoptable_ = std::move(engine);
        return;
    }
    engine_ = std::move(engine);
    answer(failure);
}

void MediaPlayer::checkSoundServer() {
    if (!attemptRunning_ || !hangingCause_.isEmpty() || worker_->soundServerWait() < soundServerPatience)
        return;
    soundServerWatch_.stop();
    hangingCause_ = cannotPlay(u"der Soundserver nicht antwortet"_s).text();
    answer(hangingCause_);
}

void MediaPlayer::answerLater(const QString& failure) {
    QMetaObject::invokeMethod(
        this, [this, failure] { answer(failure); }, Qt::QueuedConnection);
}

void MediaPlayer::answer(const QString& failure) {
    if (const Opened opened = std::exchange(opened_, nullptr))
        opened(failure);
}

void MediaPlayer::play() {
    if (engine_)
        engine_->api.startPlayer(engine_->player);
}

void MediaPlayer::close() {
    if (engine_)
        worker_->post([worker = worker_.get(), engine = std::exchange(engine_, nullptr)]() mutable {
            worker->release(engine);
        });
}

} // namespace toolkit
