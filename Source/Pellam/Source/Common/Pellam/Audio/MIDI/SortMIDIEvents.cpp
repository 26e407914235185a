#include "Pellam/Audio/MIDI/SortMIDIEvents.h"

#include "Pellam/Audio/MIDI/SortMIDIEventsDetail.h"

namespace Pellam::Audio::MIDI
{
    namespace
    {
        // Enough block numbers for square-root blocks up to runs of 2^18 records; longer runs get larger blocks.
        constexpr int kMaxBlocks = 512;
    } // namespace

    void SortMIDIEvents(CMIDIEvent* events, int count)
    {
        // Small buffers, the usual case, set up a small cache.
        if (count <= 63)
            Detail::TMIDIEventSorter<64, kMaxBlocks>::Sort(events, count);
        else if (count <= 255)
            Detail::TMIDIEventSorter<256, kMaxBlocks>::Sort(events, count);
        else
            Detail::TMIDIEventSorter<512, kMaxBlocks>::Sort(events, count);
    }
} // namespace Pellam::Audio::MIDI
