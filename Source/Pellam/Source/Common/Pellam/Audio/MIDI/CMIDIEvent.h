#pragma once

#include "Pellam/Audio/MIDI/IMIDIEvent.h"

namespace Pellam::Audio::MIDI
{
    // One MIDI message as a value: four raw bytes, how many of them are valid, and the time stamp that event
    // buffers order by. The byte count is stored as given, never clamped to the four bytes held.
    class CMIDIEvent : public IMIDIEvent
    {
    public:
        CMIDIEvent() = default;
        CMIDIEvent(const CMIDIEvent& other) = default;
        // Copies all four bytes at the other event's data pointer whatever its byte count says.
        explicit CMIDIEvent(const IConstMIDIEvent& other);
        CMIDIEvent& operator=(const CMIDIEvent& other) = default;
        ~CMIDIEvent() override;

        int GetByteCount() const override { return m_ByteCount; }
        const unsigned char* GetData() const override { return m_Data; }
        double GetTimeStamp() const override { return m_TimeStamp; }

        void SetByteCount(int count) override { m_ByteCount = count; }
        unsigned char* GetData() override { return m_Data; }
        void SetTimeStamp(double time) override { m_TimeStamp = time; }

        unsigned char m_Data[4] = {0, 0, 0, 0};
        int m_ByteCount = 3;
        double m_TimeStamp = 0.0;
    };
} // namespace Pellam::Audio::MIDI
