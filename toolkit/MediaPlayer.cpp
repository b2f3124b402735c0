// The media player on FluidSynth, loaded with dlopen by the player's worker when it is first
// needed, so that start-up never maps the synthesiser. Sound goes to the desktop's sound server
// through FluidSynth's pulseaudio driver (PulseAudio, or PipeWire through pipewire-pulse), else
// through ALSA.
#include "toolkit/MediaPlayer.h"

#include "toolkit/Error.h"
#include "toolkit/MidiFile.h"
#include "toolkit/RuntimeLibrary.h"
#include "toolkit/Worker.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <fluidsynth.h>
#include <malloc.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

// Polyphony beyond what a General MIDI tune uses only costs memory: each voice takes ~10 KB.
constexpr int polyphony = 64;
// FluidSynth's own gain of 0.2 leaves room for files that stack dozens of loud voices and plays an
// ordinary General MIDI file 15 dB below other desktop sound: our march (channel volume 100,
// velocities 68 to 112) at -33 dBFS RMS. At 1.0 it plays at about -19 dBFS RMS with its peaks
// 3 dB below full scale.
constexpr double synthGain = 1.0;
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

#define FLUIDSYNTH_FUNCTIONS(F)                                                                              \
    F(new_fluid_settings)                                                                                    \
    F(delete_fluid_settings)                                                                                 \
    F(fluid_settings_setstr)                                                                                 \
    F(fluid_settings_setint)                                                                                 \
    F(fluid_settings_setnum)                                                                                 \
    F(fluid_settings_copystr)                                                                                \
    F(new_fluid_synth)                                                                                       \
    F(delete_fluid_synth)                                                                                    \
    F(fluid_synth_sfload)                                                                                    \
    F(new_fluid_player)                                                                                      \
    F(delete_fluid_player)                                                                                   \
    F(fluid_player_add_mem)                                                                                  \
    F(fluid_player_play)                                                                                     \
    F(fluid_player_stop)                                                                                     \
    F(new_fluid_audio_driver)                                                                                \
    F(delete_fluid_audio_driver)                                                                             \
    F(fluid_set_log_function)
TOOLKIT_RUNTIME_API(FluidSynthApi, FLUIDSYNTH_FUNCTIONS);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The user learns of failures from our error texts; FluidSynth and the ALSA plugins it may use
// would write to stderr.
void silence(const FluidSynthApi& api) {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        api.fluid_set_log_function(level, nullptr, nullptr);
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
            "libfluidsynth.so.3", cannotPlay(u"FluidSynth (libfluidsynth.so.3) nicht installiert ist"_s),
            cannotPlay(u"die installierte FluidSynth-Bibliothek (libfluidsynth.so.3) unvollständig ist"_s));
        silence(loaded);
        return loaded;
    }();
    return api;
}

QByteArray defaultSoundFont(const FluidSynthApi& api, fluid_settings_t* settings) {
    char path[4096] = {};
    if (api.fluid_settings_copystr(settings, "synth.default-soundfont", path, sizeof path) != FLUID_OK ||
        !path[0])
        throw cannotPlay(u"keine SoundFont-Datei eingerichtet ist"_s);
    const QString soundFont = QFile::decodeName(path);
    const QFileInfo info(soundFont);
    if (!info.exists())
        throw cannotPlay(u"die SoundFont-Datei %1 fehlt"_s.arg(quoted(soundFont)));
    if (!info.isFile() || !info.isReadable())
        throw cannotPlay(u"die SoundFont-Datei %1 nicht gelesen werden kann"_s.arg(quoted(soundFont)));
    return path;
}

} // namespace

// Everything one open device holds, released in the order FluidSynth asks for.
struct SynthEngine {
    explicit SynthEngine(const FluidSynthApi& fluidSynthApi) : api(fluidSynthApi) {}
    ~SynthEngine() {
        if (driver)
            api.delete_fluid_audio_driver(driver);
        if (player) {
            api.fluid_player_stop(player);
            api.delete_fluid_player(player);
        }
        if (synth)
            api.delete_fluid_synth(synth);
        if (settings)
            api.delete_fluid_settings(settings);
    }
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    const FluidSynthApi& api;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_audio_driver_t* driver = nullptr;
};

// The player's jobs on its worker. The worker's thread holds every engine it opened until told to
// release it, so that no other thread ever runs an engine's destructor, which waits for the
// sound server. Only `soundServerSince` is read from other threads.
struct SoundJobs {
    std::shared_ptr<SynthEngine> prepared;
    std::vector<std::shared_ptr<SynthEngine>> engines;
    std::atomic<std::chrono::steady_clock::rep> soundServerSince{};

    // Loads the synthesiser with the SoundFont, unless it is loaded already.
    void prepare() {
        if (prepared)
            return;
        const FluidSynthApi& api = fluidSynth();
        auto engine = std::make_shared<SynthEngine>(api);
        engine->settings = api.new_fluid_settings();
        if (!engine->settings)
            throw unknownError();
        // Samples are loaded when a preset is chosen, and only for the presets chosen: FluidR3_GM
        // (148 MB) takes 700 ms to load whole and 160 ms this way, TimGM6mb (6 MB) 70 ms and 40 ms.
        api.fluid_settings_setint(engine->settings, "synth.dynamic-sample-loading", 1);
        api.fluid_settings_setint(engine->settings, "synth.polyphony", polyphony);
        api.fluid_settings_setnum(engine->settings, "synth.gain", synthGain);
        engine->synth = api.new_fluid_synth(engine->settings);
        if (!engine->synth)
            throw unknownError();
        const QByteArray soundFont = defaultSoundFont(api, engine->settings);
        if (api.fluid_synth_sfload(engine->synth, soundFont.constData(), 1) == FLUID_FAILED)
            throw cannotPlay(u"die SoundFont-Datei %1 nicht geladen werden kann"_s.arg(
                quoted(QFile::decodeName(soundFont))));
        // The loader's temporary lists leave about 2 MB of freed heap behind, on this thread's
        // own arena, where nothing the dialogs allocate later can reuse it: hand it back.
        malloc_trim(0);
        prepared = std::move(engine);
    }

    std::shared_ptr<SynthEngine> open(const QByteArray& tracks) {
        prepare();
        std::shared_ptr<SynthEngine> engine = std::exchange(prepared, nullptr);
        const FluidSynthApi& api = engine->api;
        engine->player = api.new_fluid_player(engine->synth);
        if (!engine->player ||
            api.fluid_player_add_mem(engine->player, tracks.constData(), tracks.size()) != FLUID_OK)
            throw unknownError();
        {
            const SoundServerCall call(soundServerSince);
            for (const char* name : {"pulseaudio", "alsa"}) {
                api.fluid_settings_setstr(engine->settings, "audio.driver", name);
                engine->driver = api.new_fluid_audio_driver(engine->settings, engine->synth);
                if (engine->driver)
                    break;
            }
        }
        if (!engine->driver)
            throw cannotPlay(u"weder ein Soundserver (PulseAudio oder PipeWire) noch ALSA erreichbar ist"_s);
        engines.push_back(engine);
        return engine;
    }

    // An open that waits behind this is not blamed on the sound server: on an idle null sink a
    // working server takes up to two seconds to let a stream go.
    void release(std::shared_ptr<SynthEngine>& engine) {
        std::erase(engines, engine);
        engine.reset();
    }

    // How long the current call into the sound server has been waiting, zero when none runs.
    std::chrono::milliseconds soundServerWait() const {
        const auto since = soundServerSince.load();
        if (since == std::chrono::steady_clock::rep())
            return {};
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::duration(now - since));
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
};

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent), jobs_(std::make_shared<SoundJobs>()) {
    soundServerWatch_.setInterval(soundServerWatchInterval);
    connect(&soundServerWatch_, &QTimer::timeout, this, &MediaPlayer::checkSoundServer);
}

MediaPlayer::~MediaPlayer() {
    if (!worker_)
        return;
    // The worker's thread holds every engine as well and is the last to let them go.
    engine_.reset();
    adoptable_.reset();
    worker_->end([jobs = jobs_] {
        jobs->engines.clear();
        jobs->prepared.reset();
    });
}

Worker& MediaPlayer::worker() {
    if (!worker_)
        worker_ = std::make_unique<Worker>(closePatience);
    return *worker_;
}

void MediaPlayer::prepare() {
    try {
        worker().post([jobs = jobs_] {
            try {
                jobs->prepare();
            } catch (const std::exception&) {
                // The open tries again and reports why.
            }
        });
    } catch (const Error&) {
        // The open reports that no worker can be started.
    }
}

void MediaPlayer::open(Opened opened) {
    close();
    if (!deviceType_.isEmpty() && deviceType_.compare(u"Sequencer"_s, Qt::CaseInsensitive) != 0)
        throw Error(u"Der Gerätetyp %1 wird nicht unterstützt"_s.arg(quoted(deviceType_)));
    const QByteArray tracks = playableMidi(fileName_);
    worker(); // without a worker, the open fails here, before any state changes
    opened_ = std::move(opened);
    if (adoptable_) {
        engine_ = std::move(adoptable_);
        answerLater({});
    } else if (!attemptRunning_) {
        startAttempt(tracks);
    } else if (!hangingCause_.isEmpty()) {
        answerLater(hangingCause_);
    }
}

void MediaPlayer::startAttempt(const QByteArray& tracks) {
    attemptRunning_ = true;
    hangingCause_.clear();
    auto engine = std::make_shared<std::shared_ptr<SynthEngine>>();
    auto failure = std::make_shared<QString>();
    worker().post(
        [jobs = jobs_, tracks, engine, failure] {
            try {
                *engine = jobs->open(tracks);
            } catch (const Error& error) {
                *failure = error.text();
            } catch (const std::exception&) {
                *failure = unknownError().text();
            }
        },
        [this, engine, failure] { attemptFinished(std::move(*engine), *failure); });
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
    if (!attemptRunning_ || !hangingCause_.isEmpty() || jobs_->soundServerWait() < soundServerPatience)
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
        engine_->api.fluid_player_play(engine_->player);
}

void MediaPlayer::close() {
    if (engine_)
        worker_->post(
            [jobs = jobs_, engine = std::exchange(engine_, nullptr)]() mutable { jobs->release(engine); });
}

} // namespace toolkit
