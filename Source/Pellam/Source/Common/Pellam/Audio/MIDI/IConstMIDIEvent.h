#pragma once

namespace Pellam::Audio::MIDI
{
    // A MIDI message seen read-only: the raw bytes, status byte first, and where it falls in the block.
    class IConstMIDIEvent
    {
    public:
        // How many of the bytes at GetData () are valid.
        virtual int GetByteCount() const = 0;
        virtual const unsigned char* GetData() const = 0;
        // In sample frames from the start of the current block.
        virtual double GetTimeStamp() const = 0;
        virtual ~IConstMIDIEvent() = default;
    };
} // namespace Pellam::Audio::MIDI
