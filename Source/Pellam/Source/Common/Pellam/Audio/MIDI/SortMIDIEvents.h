#pragma once

namespace Pellam::Audio::MIDI
{
    class CMIDIEvent;

    // Sorts count records in place into ascending order of time stamp. Stable: events with equal time stamps
    // keep their order, and nothing but the time stamp is compared. Safe on the audio thread: no allocation, no
    // lock, and a bounded stack (a cache of at most 512 records and a small block table). A null array or a count below
    // 2 is left alone; time stamps that do not compare (NaN) leave the order unspecified but the records intact.
    void SortMIDIEvents(CMIDIEvent* events, int count);
} // namespace Pellam::Audio::MIDI
