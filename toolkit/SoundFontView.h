// A SoundFont 2 file as the synthesiser reads it when a tune needs only a few of its instruments.
// FluidSynth builds about 2 KB of structures for every zone of every preset it reads, 5 MB for a
// General MIDI SoundFont of 6 MB, however few of them a tune plays, and loads the samples of
// every preset a channel is set to, program 0 on all of them to begin with. The view is the same
// file up to its preset data, then preset data that holds only the presets chosen and the
// instruments those use. The samples stay where they are: the view reads them from the file
// whenever the synthesiser asks.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <bitset>
#include <memory>

namespace toolkit {

// General MIDI program numbers, one bit each.
using Programs = std::bitset<128>;

// Presets by program number, in the melodic banks (every bank but 128) and in the drum bank.
struct PresetChoice {
    static constexpr int drumBank = 128;

    Programs melodic;
    Programs drums;

    static PresetChoice all() { return {Programs().set(), Programs().set()}; }
    bool none() const { return melodic.none() && drums.none(); }
    PresetChoice without(const PresetChoice& other) const {
        return {melodic & ~other.melodic, drums & ~other.drums};
    }
    PresetChoice& operator|=(const PresetChoice& other) {
        melodic |= other.melodic;
        drums |= other.drums;
        return *this;
    }
    bool operator==(const PresetChoice&) const = default;
};

class SoundFontView {
public:
    // The chosen presets of the SoundFont 2 file `path`, and those the synthesiser turns to when
    // one of them is missing: program 0 of bank 0 for a melodic program bank 0 lacks, the
    // standard drum kit for a drum kit the file lacks. A file this reader does not follow to the
    // letter (another format, a damaged or unusual structure) is viewed whole, so the
    // synthesiser reads it by its own rules and reports what it finds.
    static std::shared_ptr<const SoundFontView> select(const QString& path, const PresetChoice& choice);

    const QString& path() const { return path_; }
    // Whether the view holds only some of the file's presets.
    bool isSelection() const { return !presetData_.isEmpty(); }
    qint64 size() const { return presetDataOffset_ + presetData_.size(); }
    // Copies `count` bytes of the view from `offset` on, reading from `fd`, the file opened for
    // reading; false when the view ends before or the file cannot be read.
    bool read(int fd, qint64 offset, char* into, qint64 count) const;

private:
    explicit SoundFontView(const QString& path) : path_(path) {}

    QString path_;
    // A selection's first bytes: "RIFF" and its size, which differ from the file's.
    std::array<char, 8> header_{};
    qint64 presetDataOffset_ = 0;
    QByteArray presetData_; // the "LIST" chunk that stands in for the file's preset data
};

} // namespace toolkit
