// Tune files: the chunks and events of the format; at the default tempo and 96 ticks a beat,
// 96 ticks are half a second.
#include "support/TuneFiles.h"

#include <QFile>

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // Truncate empties an existing file; a short write returns false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

namespace midi {

QByteArray bigEndian(quint32 value, int bytes) {
    QByteArray out;
    // Most significant byte first: bigEndian(6, 4) gives 00 00 00 06, and bigEndian(96, 2) gives
    // 00 60.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char(value >> shift & 0xff));
    return out;
}

QByteArray chunk(const char* type, const QByteArray& body) {
    // Takes exactly four bytes of `type`; the length counts the body only.
    return QByteArray(type, 4) + bigEndian(body.size(), 4) + body;
}

QByteArray header(quint32 format, quint32 tracks, quint32 division) {
    return chunk("MThd", bigEndian(format, 2) + bigEndian(tracks, 2) + bigEndian(division, 2));
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    // Each value is cut to its low byte.
    for (const int value : values)
        out.append(char(value));
    return out;
}

const QByteArray endOfTrack = bytes({0x00, 0xff, 0x2f, 0x00});

QByteArray organChord(int ticks) {
    // The release delta is written as two seven-bit bytes, the first with its high bit set: 192
    // ticks give 0x81, 0x40. Only values below 16384 fit.
    return bytes({0x00, 0xc0, 19, 0x00, 0x90, 60, 110, 0x00, 64, 110, 0x00, 67, 110}) +
           bytes({0x80 | (ticks >> 7 & 0x7f), ticks & 0x7f, 0x80, 60, 0, 0x00, 64, 0, 0x00, 67, 0}) +
           endOfTrack;
}

QByteArray organFile(int ticks) {
    // Format 0, one track, and the default division of 96 ticks a beat.
    return header(0, 1) + chunk("MTrk", organChord(ticks));
}

} // namespace midi
