// SoundFont views: a tune rendered by the real FluidSynth from a view sounds sample for sample as
// from the whole SoundFont, the view holds only the presets the tune can reach, and a file the
// reader does not follow is viewed whole, byte for byte.
#include "toolkit/SoundFontView.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <fluidsynth.h>
#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;
using toolkit::PresetChoice;
using toolkit::Programs;
using toolkit::SoundFontView;

namespace {

// Used only by the rendering comparison, which skips itself when this file is absent.
const QString systemSoundFont = u"/usr/share/sounds/sf2/TimGM6mb.sf2"_s;

// --- little-endian RIFF pieces of a SoundFont -------------------------------------------------

// `bytes` may be more than four: the rest are zeros.
QByteArray le(quint32 value, int bytes) {
    // Low byte first: le(0x12345678, 4) gives 78 56 34 12, and le(0, 12) gives twelve zero bytes,
    // the padding that rounds a preset header out to 38 bytes.
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(i < 4 ? char(value >> (8 * i) & 0xff) : '\0');
    return out;
}

QByteArray riffChunk(const char* id, const QByteArray& body) {
    // The size field counts the body without its pad byte; a body of odd length gets one zero byte
    // after it, so the next chunk starts on an even offset as RIFF requires.
    return QByteArray(id, 4) + le(quint32(body.size()), 4) + body + (body.size() % 2 ? QByteArray(1, 0) : "");
}

// Names in the preset, instrument and sample headers take a fixed 20 bytes: shorter names are
// padded with zeros, longer ones are cut.
QByteArray name20(const char* name) {
    QByteArray out(name);
    out.resize(20, '\0');
    return out;
}

struct TestPreset {
    quint16 bank;
    quint16 program;
};

// A SoundFont with one looped sine sample and, for each preset, an instrument of its own that
// plays it. `damage` may change the preset data's lists before they are written.
QByteArray testSoundFont(const QList<TestPreset>& presets,
                         const std::function<void(QList<QByteArray>& lists)>& damage = {}) {
    const int count = int(presets.size());
    QByteArray samples;
    // A sine with a period of 100 samples and an amplitude of 12000, ten periods over 1000
    // samples.
    for (int i = 0; i < 1000; ++i)
        samples += le(quint16(qint16(12000 * std::sin(2 * M_PI * i / 100.0))), 2);
    // 46 zero samples close the sample data after the sine.
    samples += QByteArray(46 * 2, '\0');

    QByteArray phdr, pbag, pgen, inst, ibag, igen;
    // Preset i gets one zone whose one generator points at instrument i. Instrument i gets one
    // zone of two generators, so its zone starts at generator 2*i. Records take 38 bytes per
    // preset header, 22 per instrument header and 4 per bag or generator.
    for (int i = 0; i < count; ++i) {
        phdr += name20("preset") + le(presets[i].program, 2) + le(presets[i].bank, 2) + le(i, 2) + le(0, 12);
        pbag += le(i, 2) + le(0, 2);
        pgen += le(41, 2) + le(i, 2);
        inst += name20("instrument") + le(i, 2);
        ibag += le(2 * i, 2) + le(0, 2);
        igen += le(54, 2) + le(1, 2) + le(53, 2) + le(0, 2); // looped, sample 0
    }
    // Terminal records close each list, and their index fields mark where the last real zone ends:
    // with three presets, EOP's bag index is 3.
    phdr += name20("EOP") + le(0, 2) + le(0, 2) + le(count, 2) + le(0, 12);
    pbag += le(count, 2) + le(0, 2);
    pgen += le(0, 4);
    inst += name20("EOI") + le(count, 2);
    ibag += le(2 * count, 2) + le(0, 2);
    igen += le(0, 4);
    // One sample header of 46 bytes: start 0, end 1000, a loop from 100 to 900 (eight whole
    // periods, so the loop joins without a step) and a rate of 44100. The EOS terminal of the same
    // size follows.
    const QByteArray shdr = name20("sine") + le(0, 4) + le(1000, 4) + le(100, 4) + le(900, 4) + le(44100, 4) +
                            QByteArray("\x45\x00", 2) + le(0, 2) + le(1, 2) + name20("EOS") +
                            QByteArray(26, 0);
    // Damage callbacks address lists by index: phdr 0, pbag 1, pmod 2, pgen 3, inst 4, ibag 5,
    // imod 6, igen 7, shdr 8.
    QList<QByteArray> lists{riffChunk("phdr", phdr),
                            riffChunk("pbag", pbag),
                            riffChunk("pmod", QByteArray(10, 0)),
                            riffChunk("pgen", pgen),
                            riffChunk("inst", inst),
                            riffChunk("ibag", ibag),
                            riffChunk("imod", QByteArray(10, 0)),
                            riffChunk("igen", igen),
                            riffChunk("shdr", shdr)};
    if (damage)
        damage(lists);
    const QByteArray info = riffChunk("LIST", "INFO" + riffChunk("ifil", le(2, 2) + le(1, 2)) +
                                                  riffChunk("isng", QByteArray("EMU8000", 8)) +
                                                  riffChunk("INAM", QByteArray("Test\0", 6)));
    const QByteArray sdta = riffChunk("LIST", "sdta" + riffChunk("smpl", samples));
    const QByteArray pdta = riffChunk("LIST", "pdta" + lists.join());
    // The file holds three lists, INFO, sdta and pdta, inside one RIFF of form sfbk.
    return riffChunk("RIFF", "sfbk" + info + sdta + pdta);
}

// --- what a view holds --------------------------------------------------------------------------

QByteArray viewBytes(const SoundFontView& view) {
    // Reads the whole view from offset 0 in one call to the view's read, on a fresh descriptor of
    // its path. If the open or the read fails, it returns an empty array, so any comparison with
    // expected bytes fails.
    QByteArray bytes(view.size(), Qt::Uninitialized);
    const int fd = ::open(QFile::encodeName(view.path()).constData(), O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && view.read(fd, 0, bytes.data(), bytes.size());
    if (fd >= 0)
        ::close(fd);
    return read ? bytes : QByteArray();
}

// The (bank, program) of every preset in a SoundFont's bytes, walked without the view's code.
QList<std::pair<int, int>> presetsIn(const QByteArray& soundFont) {
    const qsizetype pdta = soundFont.indexOf("pdta");
    const qsizetype phdr = soundFont.indexOf("phdr", pdta);
    if (pdta < 0 || phdr < 0)
        return {};
    const auto u16 = [&](qsizetype at) { return int(uchar(soundFont[at]) | uchar(soundFont[at + 1]) << 8); };
    // The chunk size is built from two 16-bit halves and divided by 38. Three presets plus EOP
    // give 152 bytes, or 4 records, and the loop skips the last one, the terminal.
    const int records = (u16(phdr + 4) | u16(phdr + 6) << 16) / 38;
    QList<std::pair<int, int>> presets;
    for (int i = 0; i + 1 < records; ++i)
        presets.append({u16(phdr + 8 + 38 * i + 22), u16(phdr + 8 + 38 * i + 20)});
    std::sort(presets.begin(), presets.end());
    return presets;
}

// --- tunes and rendering --------------------------------------------------------------------------

QByteArray be(quint32 value, int bytes) {
    // Most significant byte first, as MIDI files store numbers: be(96, 2) gives 00 60.
    QByteArray out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char(value >> shift & 0xff));
    return out;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int value : values)
        out.append(char(value));
    return out;
}

QByteArray midiFile(const QList<QByteArray>& tracks) {
    // A format 1 header with 96 ticks per quarter note.
    QByteArray file = "MThd" + be(6, 4) + be(1, 2) + be(quint32(tracks.size()), 2) + be(96, 2);
    for (const QByteArray& track : tracks) {
        // Each track is closed by an end-of-track meta event at delta 0.
        const QByteArray body = track + bytes({0x00, 0xff, 0x2f, 0x00});
        file += "MTrk" + be(quint32(body.size()), 4) + body;
    }
    return file;
}

// Channel 1 to 4 and the drum channel, each with a program change (or none) and a note.
QByteArray band(std::initializer_list<std::pair<int, int>> channelPrograms) {
    QByteArray track;
    // All notes start at tick 0: an optional program change, then note 60 at velocity 100 on that
    // channel.
    for (const auto& [channel, program] : channelPrograms) {
        if (program >= 0)
            track += bytes({0x00, 0xc0 | channel, program});
        track += bytes({0x00, 0x90 | channel, 60, 100});
    }
    // 0x60 is 96 ticks, one quarter note. Only the first note off waits; the others follow it at
    // delta 0.
    int delta = 0x60; // half a second
    for (const auto& [channel, program] : channelPrograms) {
        track += bytes({delta, 0x80 | channel, 60, 0});
        delta = 0;
    }
    return track;
}

// The tune rendered offline from the SoundFont file `soundFont`, every sample of both channels.
std::vector<float> render(const QString& soundFont, const QByteArray& midi) {
    fluid_settings_t* settings = new_fluid_settings();
    // The player's clock follows the samples written rather than wall time, so two renders of one
    // tune line up sample for sample and can be compared with ==.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> out;
    // A file that fails to load leaves out empty.
    if (fluid_synth_sfload(synth, QFile::encodeName(soundFont).constData(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add_mem(player, midi.constData(), size_t(midi.size()));
        fluid_player_play(player);
        float left[64];
        float right[64];
        // At most 4000 blocks of 64 frames, 256000 per channel; it stops earlier once the player
        // leaves the playing state.
        for (int block = 0; block < 4000 && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
             ++block) {
            fluid_synth_write_float(synth, 64, left, 0, 1, right, 0, 1);
            // Each block appends 64 left samples, then 64 right ones, so the channels alternate by
            // block, not by frame.
            out.insert(out.end(), left, left + 64);
            out.insert(out.end(), right, right + 64);
        }
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

using Kept = QList<std::pair<int, int>>;

// Sets one bit per program in the melodic or the drum set; naming a program twice changes nothing.
PresetChoice choice(std::initializer_list<int> melodic, std::initializer_list<int> drums) {
    PresetChoice result;
    for (const int program : melodic)
        result.melodic.set(size_t(program));
    for (const int program : drums)
        result.drums.set(size_t(program));
    return result;
}

} // namespace

// Registering these types lets QTest columns and QFETCH carry them.
Q_DECLARE_METATYPE(PresetChoice)
Q_DECLARE_METATYPE(QList<TestPreset>)

class SoundFontViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A null function for each level from panic to debug keeps FluidSynth's messages out of
        // the test log.
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    }

    // The tunes sound exactly as from the whole General MIDI SoundFont, and the view holds only
    // what they reach.
    void soundsAsTheWholeSoundFont_data() {
        QTest::addColumn<QByteArray>("tune");
        QTest::addColumn<PresetChoice>("presets");
        // Channel 9 is the drum channel. With -1 it gets no program change, so it plays kit 0.
        QTest::newRow("brass and drums")
            << midiFile({band({{0, 56}, {1, 60}, {2, 58}, {9, -1}})}) << choice({56, 58, 60}, {0});
        QTest::newRow("organ only") << midiFile({band({{0, 19}})}) << choice({19}, {});
        // A channel never given a program plays program 0, hence choice {0}.
        QTest::newRow("a note before any program change") << midiFile({band({{3, -1}})}) << choice({0}, {});
        // Kit 99 is not in the SoundFont. The check below accepts the standard kit, which the view
        // may hold though it was not chosen.
        QTest::newRow("a drum kit the SoundFont lacks falls back to the standard kit")
            << midiFile({band({{9, 99}})}) << choice({}, {99});
    }
    void soundsAsTheWholeSoundFont() {
        QFETCH(QByteArray, tune);
        QFETCH(PresetChoice, presets);
        if (!QFile::exists(systemSoundFont))
            QSKIP("the General MIDI SoundFont is not installed");
        const auto view = SoundFontView::select(systemSoundFont, presets);
        QVERIFY(view->isSelection());
        const QString viewFile = dir_.filePath(u"view.sf2"_s);
        QFile out(viewFile);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // FluidSynth loads from a path, so the view's bytes are written out to a file first.
        const QByteArray bytes = viewBytes(*view);
        QCOMPARE(out.write(bytes), view->size());
        out.close();

        const std::vector<float> whole = render(systemSoundFont, tune);
        const std::vector<float> selected = render(viewFile, tune);
        // Guards against both renders being silent or empty, which would also compare equal.
        QVERIFY(
            std::any_of(whole.begin(), whole.end(), [](float sample) { return std::abs(sample) > 0.01f; }));
        QVERIFY(whole == selected);

        const QList<std::pair<int, int>> kept = presetsIn(bytes);
        QVERIFY(!kept.isEmpty());
        // Each kept preset must have been chosen, except the standard kit (bank 128, program 0),
        // which the view may add as a fallback.
        for (const auto& [bank, program] : kept)
            QVERIFY2((bank == 128 ? presets.drums : presets.melodic).test(size_t(program)) ||
                         (bank == 128 && program == 0),
                     qPrintable(u"bank %1 program %2"_s.arg(bank).arg(program)));
        // Strictly smaller: the view must have left something out.
        QVERIFY(bytes.size() < QFileInfo(systemSoundFont).size());
    }

    // Which presets a choice keeps, and what it adds where FluidSynth would fall back.
    void keepsTheChosenPresets_data() {
        QTest::addColumn<QList<TestPreset>>("presets");
        QTest::addColumn<PresetChoice>("chosen");
        QTest::addColumn<Kept>("kept");
        // Six presets: program 19 in two melodic banks, and kits 0 and 25 in drum bank 128.
        const QList<TestPreset> font{{0, 0}, {0, 19}, {8, 19}, {0, 56}, {128, 0}, {128, 25}};
        QTest::newRow("one program in every melodic bank")
            << font << choice({19}, {}) << Kept{{0, 19}, {8, 19}};
        QTest::newRow("drum kit, no piano") << font << choice({56}, {25}) << Kept{{0, 56}, {128, 25}};
        // Program 42 is absent, so bank 0 program 0 is kept in its place.
        QTest::newRow("missing melodic program: program 0 of bank 0")
            << font << choice({42}, {}) << Kept{{0, 0}};
        QTest::newRow("missing drum kit: the standard kit") << font << choice({}, {7}) << Kept{{128, 0}};
        // An empty choice keeps no preset, yet the view is still a selection.
        QTest::newRow("nothing") << font << PresetChoice() << Kept{};
    }
    void keepsTheChosenPresets() {
        QFETCH(QList<TestPreset>, presets);
        QFETCH(PresetChoice, chosen);
        QFETCH(Kept, kept);
        const QString path = write(u"test.sf2"_s, testSoundFont(presets));
        const auto view = SoundFontView::select(path, chosen);
        QVERIFY(view->isSelection());
        const QByteArray bytes = viewBytes(*view);
        QCOMPARE(presetsIn(bytes), kept);
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        // The RIFF size field in bytes 4 to 7, little-endian, must count everything after the
        // 8-byte header.
        QCOMPARE(
            quint32(uchar(bytes[4]) | uchar(bytes[5]) << 8 | uchar(bytes[6]) << 16 | uchar(bytes[7]) << 24),
            quint32(bytes.size() - 8));
        // FluidSynth loads it, and a kept preset sounds.
        if (!kept.isEmpty()) {
            QFile viewFile(dir_.filePath(u"test-view.sf2"_s));
            QVERIFY(viewFile.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    viewFile.write(bytes) == bytes.size());
            viewFile.close();
            const auto [bank, program] = kept.first();
            // Plays the first kept preset: a drum kit on channel 9, a melodic preset on channel 0.
            const QByteArray tune = midiFile({bank == 128 ? band({{9, program}}) : band({{0, program}})});
            const std::vector<float> sound = render(viewFile.fileName(), tune);
            QVERIFY(std::any_of(sound.begin(), sound.end(),
                                [](float sample) { return std::abs(sample) > 0.01f; }));
            // The view must sound exactly as the full test font does.
            QVERIFY(sound == render(path, tune));
        }
    }

    // Whatever the reader does not follow is handed over whole, so FluidSynth's own checks
    // decide; reading never runs past the data.
    void viewsWholeWhatItDoesNotFollow_data() {
        QTest::addColumn<QByteArray>("file");
        const QList<TestPreset> font{{0, 0}, {0, 19}};
        QTest::newRow("not a RIFF file") << QByteArray("just some text, not a SoundFont at all");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("RIFF of another kind") << riffChunk("RIFF", "WAVE" + riffChunk("data", "xx"));
        // Drops the last 60 bytes, which fall inside the 100-byte shdr chunk at the end, so the
        // sizes promise more than is there.
        QTest::newRow("cut inside the preset data") << testSoundFont(font).chopped(60);
        QTest::newRow("lists out of order")
            << testSoundFont(font, [](QList<QByteArray>& lists) { lists.swapItemsAt(1, 3); });
        QTest::newRow("a list of broken records") << testSoundFont(
            font, [](QList<QByteArray>& lists) { lists[0] = riffChunk("phdr", lists[0].mid(8).chopped(2)); });
        QTest::newRow("a preset zone names an instrument past the list")
            << testSoundFont(font, [](QList<QByteArray>& lists) { lists[3][8 + 4 + 2] = char(0x30); });
        QTest::newRow("zones running backwards") << testSoundFont(font, [](QList<QByteArray>& lists) {
            // The bag index lies at offset 24 of each 38-byte record. The first preset's is set to
            // 1 and the second's to 0.
            lists[0][8 + 38 + 24] = char(0); // the second preset's first zone before the first's
            lists[0][8 + 24] = char(1);
        });
        QTest::newRow("generators past the list") << testSoundFont(font, [](QList<QByteArray>& lists) {
            // The ibag record at 8 + 4 is the second instrument's zone. Its generator index 0x7f
            // exceeds igen's five records.
            lists[5][8 + 4] = char(0x7f); // the second instrument zone's first generator
        });
    }
    void viewsWholeWhatItDoesNotFollow() {
        QFETCH(QByteArray, file);
        const QString path = write(u"odd.sf2"_s, file);
        // Against a font the reader follows, this choice would keep presets, so a selection here
        // would mean the reader went on where it should have given up.
        const auto view = SoundFontView::select(path, choice({0, 19}, {0}));
        QVERIFY(!view->isSelection());
        QCOMPARE(view->size(), file.size());
        QCOMPARE(viewBytes(*view), file);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        char byte = 0;
        // A read that starts at the end or before the start fails instead of reaching past the
        // data.
        QVERIFY(!view->read(fd, view->size(), &byte, 1));
        QVERIFY(!view->read(fd, -1, &byte, 1));
        ::close(fd);
    }

    void missingFileIsViewedWhole() {
        const auto view = SoundFontView::select(dir_.filePath(u"nowhere.sf2"_s), choice({0}, {}));
        QVERIFY(!view->isSelection());
        // A missing file gives a whole view of zero bytes.
        QCOMPARE(view->size(), 0);
    }

private:
    QString write(const QString& name, const QByteArray& content) {
        QFile file(dir_.filePath(name));
        // Returns an empty path when the file cannot be written.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

    // Holds each file the tests write, for the life of the test object.
    QTemporaryDir dir_;
};

// The tests need no GUI, so they run under a QCoreApplication.
QTEST_GUILESS_MAIN(SoundFontViewTest)
#include "tst_soundfontview.moc"
