#pragma once

#include "Pellam/Audio/DSP/AudioStreamOperations.h"

#include <atomic>
#include <cstdint>

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::Audio::DSP
{
    // Writes +0.0 in place of every sample of the stream's first samplesCount that is not a finite number (a NaN
    // or an infinity) and answers how many there were. The common case, a block without any, costs one vectorised
    // pass that only reads. A stream flagged silent or without data has none.
    int ReplaceNonFiniteSamples(IAudioStream& stream, int samplesCount);

    // A module that replaces non-finite input samples by silence and counts them: the plug-in core asks it from
    // its message loop to tell a message log.
    class INonFiniteInputSource
    {
    public:
        // Writes one warning to the log the first time input samples were replaced; answers whether it wrote.
        // Not on the audio thread.
        virtual bool ReportNonFiniteInput(Core::IMessageLog& log) = 0;

    protected:
        ~INonFiniteInputSource() = default;
    };

    // The input stage of a module with recursive memories: one NaN or infinity let into a filter stays in its
    // memory for good and silences every later block. The guard copies the inputs as CopyAudioStreams does, with
    // such samples replaced by silence, and counts them; a message log hears of them once. A contiguous channel
    // is copied and checked in one vectorised pass.
    //
    // Copy runs on the audio thread and allocates nothing; the count may be read from any thread; Report belongs
    // to a thread that may allocate.
    class CNonFiniteInputGuard
    {
    public:
        CNonFiniteInputGuard() = default;
        // A copy starts with no count and nothing reported.
        CNonFiniteInputGuard(const CNonFiniteInputGuard&) {}
        CNonFiniteInputGuard& operator=(const CNonFiniteInputGuard&) = delete;

        // Answers the samples replaced in this call.
        int Copy(const ConstAudioStreams& sources, AudioStreams& destinations, int samplesCount);
        // Whether samplesCount samples side by side (stride 1), or one value for all (stride 0), can be read as they
        // are in place of a copy: none is a NaN or an infinity. It may answer false for finite samples (a sum beyond
        // the float range): Copy settles such blocks.
        static bool IsReadableAsItIs(const float* data, int stride, int samplesCount);

        // Samples replaced since construction.
        std::int64_t GetReplacedCount() const { return m_Replaced.load(std::memory_order_relaxed); }
        // Once samples were replaced, the first call writes one warning with their count to the log and answers
        // true; every other call writes nothing.
        bool Report(Core::IMessageLog& log);

    private:
        std::atomic<std::int64_t> m_Replaced{0};
        std::atomic<bool> m_Reported{false};
    };
} // namespace Pellam::Audio::DSP
