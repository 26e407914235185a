#include "Pellam/Audio/MIDI/CMIDIEvent.h"

namespace Pellam::Audio::MIDI
{
    CMIDIEvent::CMIDIEvent(const IConstMIDIEvent& other)
        : m_ByteCount(other.GetByteCount()), m_TimeStamp(other.GetTimeStamp())
    {
        // An event without data reads as four zero bytes rather than through a null pointer.
        if (const unsigned char* data = other.GetData())
            for (int i = 0; i < 4; ++i)
                m_Data[i] = data[i];
    }

    CMIDIEvent::~CMIDIEvent() = default;
} // namespace Pellam::Audio::MIDI
