/*
 * Adds writing to the read-only MIDI event; the using-declaration keeps the const GetData visible
 * beside the mutable overload that would hide it.
 */
#pragma once

#include "Pellam/Audio/MIDI/IConstMIDIEvent.h"

namespace Pellam::Audio::MIDI
{
    class IMIDIEvent : public virtual IConstMIDIEvent
    {
    public:
        ~IMIDIEvent() override = default;
        virtual void SetByteCount(int count) = 0;
        using IConstMIDIEvent::GetData;
        virtual unsigned char* GetData() = 0;
        virtual void SetTimeStamp(double time) = 0;
    };
} // namespace Pellam::Audio::MIDI
