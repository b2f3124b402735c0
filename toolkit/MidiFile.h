// Tunes as the synthesiser's loader gets them. The loader trusts the lengths written in a file;
// what a damaged or hostile file would make it read otherwise than written is refused here first.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace toolkit {

// Reads the file whole and returns its header and track chunks. Throws toolkit::Error with a
// German text when it cannot be played: missing, not a regular file, too large, damaged, or with
// more events than the player keeps.
QByteArray playableMidi(const QString& fileName);

// Why `file` is not a playable Standard MIDI File, or an empty text when it is one. `tracksOnly`
// gets its header and track chunks, `events` the number of events in them.
QString midiFileDefect(QByteArrayView file, QByteArray& tracksOnly, quint32& events);

} // namespace toolkit
