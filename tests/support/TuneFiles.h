// Small Standard MIDI Files written byte by byte, the tunes the tests play or refuse.
#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>

// Writes `content` into a new or emptied file.
bool writeFile(const QString& path, const QByteArray& content);

namespace midi {

QByteArray bigEndian(quint32 value, int bytes);
// A chunk: its four-letter type, its length and its body.
QByteArray chunk(const char* type, const QByteArray& body);
QByteArray header(quint32 format, quint32 tracks, quint32 division = 96);
QByteArray bytes(std::initializer_list<int> values);
extern const QByteArray endOfTrack;

// An organ chord (it sounds until released) held for the given ticks, then the end of the track;
// 96 ticks are half a second.
QByteArray organChord(int ticks);
// A file of one track holding the organ chord.
QByteArray organFile(int ticks);

} // namespace midi
