// Reading a tune for the synthesiser: a Standard MIDI File, read whole and checked against what
// FluidSynth's loader would read otherwise than written, within limits that keep memory bounded.
#include "toolkit/MidiFile.h"

#include "toolkit/Error.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace toolkit {

namespace {

// The loader keeps every event of the file in memory (about 50 bytes each, twice that under the
// sanitizers). A tune needs far less than these limits: a dense piano piece of five minutes has
// some 40 000 events in 200 KB.
constexpr qint64 maxMidiFileSize = 1024 * 1024;
constexpr quint32 maxMidiEvents = 200000;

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

// Walks every event of a track chunk by the rules of FluidSynth's loader, which trusts lengths
// that a damaged file may get wrong: a file it would read otherwise than written is refused.
bool isWellFormedTrack(const uchar* track, quint32 length, quint32& events) {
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
            pos += dataBytes;
        }
    }
    return true;
}

} // namespace

// Why the data is not a playable Standard MIDI File, or an empty text when it is one. `tracksOnly`
// gets the header and the track chunks alone: the format tells readers to skip chunks of other
// types, but FluidSynth then plays nothing at all, and says nothing. Counts the events into
// `events`.
QString midiFileDefect(QByteArrayView file, QByteArray& tracksOnly, quint32& events) {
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
            if (!isWellFormedTrack(bytes + pos, length, events))
                return u"Spur %1 ist beschädigt"_s.arg(tracksFound);
            tracksOnly.append(file.sliced(pos - 8, length + 8));
        }
        pos += length;
    }
    return {};
}

QByteArray playableMidi(const QString& fileName) {
    QByteArray tracks;
    quint32 events = 0;
    if (const QString defect = midiFileDefect(readMidiFile(fileName), tracks, events); !defect.isEmpty())
        throw Error(u"Die Datei %1 ist keine gültige MIDI-Datei: %2"_s.arg(quoted(fileName), defect));
    if (events > maxMidiEvents)
        throw Error(u"Die Datei %1 ist zu lang für ein Musikstück: sie enthält %2 MIDI-Ereignisse, erlaubt "
                    "sind höchstens %3"_s.arg(quoted(fileName))
                        .arg(events)
                        .arg(maxMidiEvents));
    return tracks;
}

} // namespace toolkit
