#pragma once

#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Core/Array.h"

namespace Pellam::Audio::DSP
{
    struct CProcessContext;

    // One delay line and one delay per channel: the multiband core aligns the latencies of its bands with it, the
    // hosted processors delay their dry paths. Lines are sized at set-up (SetMaxDelay, SetDelay, ResizeLines);
    // Process, ProcessNoInput and Write allocate nothing. A delay d from 1 to the line's size delays by exactly d
    // samples, and the streams may be the same for input and output (a line is read before it is written).
    class CMultiChannelDelay
    {
    public:
        explicit CMultiChannelDelay(int channelsCount);
        CMultiChannelDelay(const CMultiChannelDelay&) = delete;
        CMultiChannelDelay& operator=(const CMultiChannelDelay&) = delete;
        ~CMultiChannelDelay();

        // With channelsCount >= 0 the channels are resized first (existing lines kept). Lines shorter than
        // maxDelay grow to hold it; every line ends zeroed.
        void SetMaxDelay(int maxDelay, int channelsCount);
        // The same delay for every channel (negative counts as 0); resizes lines as ResizeLines does.
        void SetDelay(int delay);
        // Does not resize: the delay must fit the channel's line. Channels out of range are ignored.
        void SetChannelDelay(int channel, int delay);
        int GetChannelsCount() const;
        // Lines shorter than samples, or every line when samples exceeds the max delay, take the ring size for
        // samples; a line whose size changed is zeroed.
        void ResizeLines(int samples);
        void Clear();

        // Without an input vector this is ProcessNoInput. Output channels beyond the inputs (within the channel
        // count) are made silent.
        void Process(const CProcessContext& context);
        // Emits what the lines still hold, pushing zeros. False once every delayed sample has come out: the
        // lines are drained.
        bool ProcessNoInput(const CProcessContext& context);
        // Keeps the lines primed with the input while the delayed signal is not wanted: nothing is read or
        // written to the outputs.
        void Write(const CProcessContext& context);
        // Write for one channel without asking a stream: samplesCount samples, the first count of them contiguous
        // from samples, zeros for the others.
        void WriteChannel(int channel, const float* samples, int count, int samplesCount);

        Core::Array<Core::TCircularBuffer<float>> m_lines;
        // In samples, never negative.
        Core::Array<int> m_delays;
        int m_maxDelay;
        // Samples emitted by ProcessNoInput since input was last present.
        int m_flushedSamples;
    };
} // namespace Pellam::Audio::DSP
