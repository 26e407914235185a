#pragma once

namespace Pellam::Audio::DSP
{
    // The host's transport during one block, as a module reads it from its process context. Values a host does
    // not supply read 0 (false for the flag).
    class ITransportInfo
    {
    public:
        // Beats per minute.
        virtual double GetTempo() const = 0;
        // The note value of one beat (4 for quarter notes, 8 for eighths).
        virtual int GetTimeSigDenominator() const = 0;
        virtual bool IsPlaying() const = 0;
        // The song position at the block's first sample, in quarter notes.
        virtual double GetQuarterNotePosition() const = 0;
        virtual ~ITransportInfo() = default;
    };
} // namespace Pellam::Audio::DSP
