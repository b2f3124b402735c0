// Fuzz target for the tune file check, the one reader of outside binary input we wrote ourselves.
// Besides running clean under the sanitizers, what the check accepts must stay accepted: the
// header and track chunks it hands to the synthesiser pass the check again, unchanged, with the
// same number of events.
#include "toolkit/MidiFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView file(data, qsizetype(size));
    QByteArray tracks;
    quint32 events = 0;
    if (!toolkit::midiFileDefect(file, tracks, events).isEmpty())
        return 0;
    QByteArray again;
    quint32 eventsAgain = 0;
    if (tracks.size() > file.size() || !toolkit::midiFileDefect(tracks, again, eventsAgain).isEmpty() ||
        again != tracks || eventsAgain != events)
        std::abort();
    return 0;
}
