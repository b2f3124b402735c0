// Reading a SoundFont 2 file's preset data and writing a smaller one in its place.
#include "toolkit/SoundFontView.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace toolkit {

namespace {

// Preset data this large is no SoundFont a player has: the largest General MIDI ones have 3 MB.
constexpr quint32 maxPresetData = 64 * 1024 * 1024;

// The record lists of the preset data in the order the format fixes, with their record sizes.
enum List { Phdr, Pbag, Pmod, Pgen, Inst, Ibag, Imod, Igen, Shdr, ListCount };
constexpr std::array<const char*, ListCount> listIds{"phdr", "pbag", "pmod", "pgen", "inst",
                                                     "ibag", "imod", "igen", "shdr"};
constexpr std::array<int, ListCount> recordSizes{38, 4, 10, 4, 22, 4, 10, 4, 46};
// Where a preset header and an instrument header keep the index of their first zone ("bag").
constexpr int presetBagField = 24;
constexpr int presetProgramField = 20;
constexpr int presetBankField = 22;
constexpr int instrumentBagField = 20;
// The generator of a preset zone that names its instrument.
constexpr quint16 instrumentGenerator = 41;

quint16 littleEndian16(const char* bytes) {
    return quint16(uchar(bytes[0]) | uchar(bytes[1]) << 8);
}

quint32 littleEndian32(const char* bytes) {
    return quint32(littleEndian16(bytes)) | quint32(littleEndian16(bytes + 2)) << 16;
}

void appendLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char(value >> (8 * i) & 0xff));
}

bool readAt(int fd, qint64 offset, char* into, qint64 count) {
    while (count > 0) {
        const ssize_t got = ::pread(fd, into, size_t(count), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        offset += got;
        count -= got;
    }
    return true;
}

// One record list of the preset data, its terminal record included.
struct Records {
    const char* data = nullptr;
    int count = 0;
    int size = 0;

    const char* at(int index) const { return data + qsizetype(index) * size; }
    quint16 field16(int index, int offset) const { return littleEndian16(at(index) + offset); }
};

// Builds the preset data that keeps the presets of some programs and the instruments they use,
// checking every index it follows; nothing when one points outside its list or runs backwards.
class PresetSelection {
public:
    explicit PresetSelection(const std::array<Records, ListCount>& lists)
        : in_(lists), instrumentIndex_(size_t(lists[Inst].count), -1) {}

    std::optional<QByteArray> select(const PresetChoice& wanted) {
        const Records& presets = in_[Phdr];
        const PresetChoice choice = withFallbacks(wanted);
        for (int preset = 0; preset + 1 < presets.count; ++preset) {
            if (!isChosen(choice, preset))
                continue;
            out_[Phdr].append(presets.at(preset), presetBagField);
            appendLittleEndian(out_[Phdr], zoneCount(Pbag), 2);
            out_[Phdr].append(presets.at(preset) + presetBagField + 2, presets.size - presetBagField - 2);
            if (!copyZones(Pbag, presets.field16(preset, presetBagField),
                           presets.field16(preset + 1, presetBagField)))
                return std::nullopt;
        }
        terminate(Phdr, presetBagField, Pbag);
        terminate(Inst, instrumentBagField, Ibag);

        QByteArray body("pdta");
        for (int list = 0; list < ListCount; ++list) {
            // The samples are kept as they are, so the instruments' sample numbers stay valid.
            const QByteArray records =
                list == Shdr ? QByteArray(in_[Shdr].data, qsizetype(in_[Shdr].count) * in_[Shdr].size)
                             : out_[list];
            body.append(listIds[size_t(list)], 4);
            appendLittleEndian(body, quint32(records.size()), 4);
            body.append(records);
        }
        QByteArray chunk("LIST");
        appendLittleEndian(chunk, quint32(body.size()), 4);
        return chunk + body;
    }

private:
    bool isChosen(const PresetChoice& choice, int preset) const {
        const quint16 program = in_[Phdr].field16(preset, presetProgramField);
        const bool drums = in_[Phdr].field16(preset, presetBankField) == PresetChoice::drumBank;
        return program < choice.melodic.size() && (drums ? choice.drums : choice.melodic).test(program);
    }

    // FluidSynth sets a melodic channel whose preset is missing to the same program of bank 0,
    // else to program 0 there, and a drum channel to drum kit 0.
    PresetChoice withFallbacks(PresetChoice choice) const {
        Programs inBankZero;
        Programs drumKits;
        for (int preset = 0; preset + 1 < in_[Phdr].count; ++preset) {
            const quint16 program = in_[Phdr].field16(preset, presetProgramField);
            const quint16 bank = in_[Phdr].field16(preset, presetBankField);
            if (program >= inBankZero.size())
                continue;
            if (bank == 0)
                inBankZero.set(program);
            else if (bank == PresetChoice::drumBank)
                drumKits.set(program);
        }
        if ((choice.melodic & ~inBankZero).any())
            choice.melodic.set(0);
        if ((choice.drums & ~drumKits).any())
            choice.drums.set(0);
        return choice;
    }

    int zoneCount(List bags) const { return int(out_[bags].size() / recordSizes[bags]); }

    // Copies the zones [first, end) of a preset (bags = Pbag) or an instrument (Ibag) with their
    // generators and modulators.
    bool copyZones(List bags, int first, int end) {
        const List generators = List(bags + 2);
        const List modulators = List(bags + 1);
        const Records& zones = in_[bags];
        if (first > end || end >= zones.count)
            return false;
        for (int zone = first; zone < end; ++zone) {
            const int firstGenerator = zones.field16(zone, 0);
            const int endGenerator = zones.field16(zone + 1, 0);
            const int firstModulator = zones.field16(zone, 2);
            const int endModulator = zones.field16(zone + 1, 2);
            if (firstGenerator > endGenerator || endGenerator >= in_[generators].count ||
                firstModulator > endModulator || endModulator >= in_[modulators].count)
                return false;
            appendLittleEndian(out_[bags], quint32(out_[generators].size() / 4), 2);
            appendLittleEndian(out_[bags], quint32(out_[modulators].size() / recordSizes[modulators]), 2);
            for (int generator = firstGenerator; generator < endGenerator; ++generator) {
                const char* record = in_[generators].at(generator);
                if (bags == Pbag && littleEndian16(record) == instrumentGenerator) {
                    const std::optional<int> instrument = keepInstrument(littleEndian16(record + 2));
                    if (!instrument)
                        return false;
                    appendLittleEndian(out_[generators], instrumentGenerator, 2);
                    appendLittleEndian(out_[generators], quint32(*instrument), 2);
                } else {
                    out_[generators].append(record, 4);
                }
            }
            out_[modulators].append(in_[modulators].at(firstModulator),
                                    qsizetype(endModulator - firstModulator) * recordSizes[modulators]);
        }
        return true;
    }

    // The instrument's index in the selection, copying it there at its first use.
    std::optional<int> keepInstrument(int instrument) {
        const Records& instruments = in_[Inst];
        if (instrument + 1 >= instruments.count)
            return std::nullopt;
        int& index = instrumentIndex_[size_t(instrument)];
        if (index >= 0)
            return index;
        index = int(out_[Inst].size() / instruments.size);
        out_[Inst].append(instruments.at(instrument), instrumentBagField);
        appendLittleEndian(out_[Inst], zoneCount(Ibag), 2);
        if (!copyZones(Ibag, instruments.field16(instrument, instrumentBagField),
                       instruments.field16(instrument + 1, instrumentBagField)))
            return std::nullopt;
        return index;
    }

    // The terminal records: a header that closes the last one's zones, a zone that closes the
    // last zone's generators and modulators, and empty ones of those.
    void terminate(List headers, int bagField, List bags) {
        const Records& original = in_[headers];
        out_[headers].append(original.at(original.count - 1), bagField);
        appendLittleEndian(out_[headers], zoneCount(bags), 2);
        out_[headers].append(original.at(original.count - 1) + bagField + 2, original.size - bagField - 2);
        const List modulators = List(bags + 1);
        const List generators = List(bags + 2);
        appendLittleEndian(out_[bags], quint32(out_[generators].size() / 4), 2);
        appendLittleEndian(out_[bags], quint32(out_[modulators].size() / recordSizes[modulators]), 2);
        out_[modulators].append(in_[modulators].at(in_[modulators].count - 1), recordSizes[modulators]);
        out_[generators].append(in_[generators].at(in_[generators].count - 1), 4);
    }

    const std::array<Records, ListCount>& in_;
    std::array<QByteArray, ListCount> out_;
    std::vector<int> instrumentIndex_;
};

// The record lists of a preset data chunk's body (after "pdta"); nothing when they are not the
// nine lists in their order, each of whole records and with its terminal record.
std::optional<std::array<Records, ListCount>> recordLists(const QByteArray& body) {
    std::array<Records, ListCount> lists;
    qsizetype pos = 0;
    for (int list = 0; list < ListCount; ++list) {
        if (body.size() - pos < 8 || std::memcmp(body.constData() + pos, listIds[size_t(list)], 4) != 0)
            return std::nullopt;
        const quint32 size = littleEndian32(body.constData() + pos + 4);
        pos += 8;
        const int recordSize = recordSizes[size_t(list)];
        if (size > quint32(body.size() - pos) || size % recordSize != 0 || size == 0 ||
            size / recordSize > 0xffff)
            return std::nullopt;
        lists[size_t(list)] = Records{body.constData() + pos, int(size / recordSize), recordSize};
        pos += size;
    }
    return lists;
}

} // namespace

std::shared_ptr<const SoundFontView> SoundFontView::select(const QString& path, const PresetChoice& choice) {
    std::shared_ptr<SoundFontView> view(new SoundFontView(path));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return view; // the synthesiser finds out and says so
    const qint64 fileSize = ::lseek(fd, 0, SEEK_END);
    view->presetDataOffset_ = std::max<qint64>(fileSize, 0);
    char head[12] = {};
    const bool headRead = fileSize >= 12 && readAt(fd, 0, head, 12);

    // The top-level chunks up to the preset data: the file's information and its samples.
    qint64 presetData = -1;
    quint32 presetDataSize = 0;
    if (headRead && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0) {
        for (qint64 pos = 12; pos <= fileSize - 12;) {
            char chunk[12];
            if (!readAt(fd, pos, chunk, 12))
                break;
            const quint32 size = littleEndian32(chunk + 4);
            if (size < 4 || size > fileSize - pos - 8)
                break;
            if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "pdta", 4) == 0) {
                presetData = pos;
                presetDataSize = size;
                break;
            }
            pos += 8 + qint64(size) + (size & 1);
        }
    }
    QByteArray body;
    if (presetData > 0 && presetDataSize <= maxPresetData) {
        body.resize(presetDataSize - 4);
        if (!readAt(fd, presetData + 12, body.data(), body.size()))
            body.clear();
    }
    ::close(fd);

    const std::optional<std::array<Records, ListCount>> lists = recordLists(body);
    if (!lists)
        return view;
    std::optional<QByteArray> selection = PresetSelection(*lists).select(choice);
    if (!selection)
        return view;
    view->presetDataOffset_ = presetData;
    view->presetData_ = std::move(*selection);
    QByteArray header("RIFF");
    appendLittleEndian(header, quint32(view->size() - 8), 4);
    std::memcpy(view->header_.data(), header.constData(), view->header_.size());
    return view;
}

bool SoundFontView::read(int fd, qint64 offset, char* into, qint64 count) const {
    if (offset < 0 || count < 0 || count > size() - offset)
        return false;
    const qint64 headerEnd = isSelection() ? qint64(header_.size()) : 0;
    if (offset < headerEnd) {
        const qint64 part = std::min(count, headerEnd - offset);
        std::memcpy(into, header_.data() + offset, size_t(part));
        into += part;
        offset += part;
        count -= part;
    }
    if (offset < presetDataOffset_) {
        const qint64 part = std::min(count, presetDataOffset_ - offset);
        if (!readAt(fd, offset, into, part))
            return false;
        into += part;
        offset += part;
        count -= part;
    }
    std::memcpy(into, presetData_.constData() + (offset - presetDataOffset_), size_t(count));
    return true;
}

} // namespace toolkit
