#pragma once

#include <cstdint>

namespace Pellam::Audio::DSP
{
    // The host's transport during one block, as a module reads it from its process context. Values a host does
    // not supply read 0 (false for the flags); a host adapter answers what its host tells.
    class ITransportInfo
    {
    public:
        // Beats per minute.
        virtual double GetTempo() const = 0;
        virtual int GetTimeSigNumerator() const { return 0; }
        // The note value of one beat (4 for quarter notes, 8 for eighths).
        virtual int GetTimeSigDenominator() const = 0;
        virtual bool IsPlaying() const = 0;
        // The host's loop (cycle) is on.
        virtual bool IsCycleActive() const { return false; }
        virtual bool IsRecording() const { return false; }
        // In samples, at the block's first sample.
        virtual std::int64_t GetSamplePosition() const { return 0; }
        // In seconds, at the block's first sample.
        virtual double GetTimePosition() const { return 0.0; }
        // The song position at the block's first sample, in quarter notes.
        virtual double GetQuarterNotePosition() const = 0;
        // Where the bar that holds the block's first sample starts, in quarter notes.
        virtual double GetBarStartPosition() const { return 0.0; }
        // The loop's bounds, in quarter notes.
        virtual double GetCycleStart() const { return 0.0; }
        virtual double GetCycleEnd() const { return 0.0; }
        // The SMPTE frame-rate code (0: none) and the SMPTE offset in frames.
        virtual int GetSMPTEFrameRate() const { return 0; }
        virtual double GetSMPTEOffset() const { return 0.0; }
        virtual ~ITransportInfo() = default;
    };
} // namespace Pellam::Audio::DSP
