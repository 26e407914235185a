/*
 * Delays each channel through a ring of its own. A line's position is the index of the sample
 * pushed last: a push steps forward, then stores. Process pushes input and emits delayed samples,
 * ProcessNoInput does the same with zeros, and Write and WriteChannel push without emitting, so
 * calls can switch between them and the lines stay continuous. All four share one count of flushed
 * samples, which restarts when input returns. A line must be sized before its channel gets a
 * delay, since the block methods do not compare the two.
 */
#include "Pellam/Audio/DSP/CMultiChannelDelay.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Core/BlockPath.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace Pellam::Audio::DSP
{
    namespace
    {
        using Line = Core::TCircularBuffer<float>;

        // Position 0 suits a zeroed ring as well as any other: the next push stores at index 1,
        // and reads give zeros until they reach a pushed sample.
        void ClearLine(Line& line)
        {
            std::memset(line.m_data, 0, static_cast<std::size_t>(line.m_size) * sizeof(float));
            line.m_position = 0;
        }

        // A channel's samples as the delay reads or writes them: samples at or beyond count are not there (read
        // as zeros, not written).
        struct CChannel
        {
            // These defaults describe an absent channel: count 0 keeps the loops from touching the
            // null pointer. A stride of 0 with a positive count repeats one value.
            float* data = nullptr;
            std::ptrdiff_t stride = 0;
            int count = 0;
        };

        // count samples (zeros without source) into the ring of mask + 1 samples from position first on.
        void WriteRun(float* ring, int mask, int first, const float* source, int count)
        {
            // Either part of a block may be empty, and a negative count would become a huge size
            // in the copies below.
            if (count <= 0)
                return;
            // With mask 7, first 13 and count 4, start is 5 and head is 3: three samples fill
            // indexes 5 to 7 and the fourth lands at 0. The count must not exceed the ring, or the
            // second part would run past its end.
            const int start = first & mask;
            const int head = std::min(count, mask + 1 - start);
            // The run wraps round the end of the ring only now and then: the second part is usually empty.
            if (source != nullptr)
            {
                std::memcpy(ring + start, source, static_cast<std::size_t>(head) * sizeof(float));
                if (count > head)
                    std::memcpy(ring, source + head, static_cast<std::size_t>(count - head) * sizeof(float));
            }
            else
            {
                std::memset(ring + start, 0, static_cast<std::size_t>(head) * sizeof(float));
                if (count > head)
                    std::memset(ring, 0, static_cast<std::size_t>(count - head) * sizeof(float));
            }
        }

        CChannel ReadableChannel(const IAudioStream& stream, int samplesCount)
        {
            CChannel channel;
            const float* data = stream.GetData();
            if (data == nullptr)
                return channel;
            // Only read through this pointer.
            channel.data = const_cast<float*>(data);
            channel.stride = stream.GetStride();
            // With stride 0 one value serves the whole block, so the stream's own sample count
            // sets no limit. Otherwise a short stream gives a smaller count, and the rest of the
            // block reads as zeros.
            channel.count = channel.stride == 0 ? samplesCount : std::min(samplesCount, stream.GetSamplesCount());
            return channel;
        }

        CChannel WritableChannel(IAudioStream& stream, int samplesCount)
        {
            CChannel channel;
            // A stream without data gives the absent channel, so DelayChannel still advances the
            // line and merely drops what it reads.
            if (stream.GetData() == nullptr)
                return channel;
            channel.data = stream.GetWritableData();
            channel.stride = stream.GetStride();
            channel.count = channel.stride == 0 ? samplesCount : std::min(samplesCount, stream.GetSamplesCount());
            return channel;
        }

        // For each sample: read the line delay samples back, push the input, write what was read. The input is
        // read before the output is written, so both may be one stream. Samples move as they are (no arithmetic).
        void DelayChannel(Line& line, int delay, const CChannel& input, const CChannel& output, int samplesCount)
        {
            float* const data = line.m_data;
            const int mask = line.m_mask;
            // The read comes before the push, hence the 1. With mask 7 and position 2, delay 3
            // reads index 0, pushed three samples ago. Delay 8 reads (2 - 7) & 7 = 3, the oldest
            // sample, just before the push overwrites it.
            const int back = 1 - delay;
            int position = line.m_position;
            // Up to here both streams have samples, so the first loop needs no tests per sample.
            const int both = std::max(std::min({input.count, output.count, samplesCount}), 0);
            int i = 0;
            for (; i < both; ++i)
            {
                const float delayed = data[(position + back) & mask];
                position = (position + 1) & mask;
                data[position] = input.data[i * input.stride];
                output.data[i * output.stride] = delayed;
            }
            // The line has to advance by the whole block even when a stream is short, or later
            // samples would come out at the wrong time.
            for (; i < samplesCount; ++i)
            {
                const float delayed = data[(position + back) & mask];
                position = (position + 1) & mask;
                data[position] = i < input.count ? input.data[i * input.stride] : 0.0f;
                if (i < output.count)
                    output.data[i * output.stride] = delayed;
            }
            line.m_position = position;
        }

        // Pushes the channel's samples (zeros for those it lacks) into the line, nothing read.
        void WriteLine(Line& line, const CChannel& in, int samplesCount)
        {
            float* const data = line.m_data;
            const int mask = line.m_mask;
            int position = line.m_position;
            // With mask 7 and position 4, three samples start at 5 and end at the ring's last
            // index, so one copy does. A fourth would have to wrap, and the next case takes the
            // block.
            const int first = (position + 1) & mask;
            if (samplesCount > 0 && in.stride == 1 && in.count == samplesCount && first + samplesCount <= mask + 1)
            {
                // The usual block: whole, and short of the ring's end.
                std::memcpy(data + first, in.data, static_cast<std::size_t>(samplesCount) * sizeof(float));
                line.m_position = (position + samplesCount) & mask;
                return;
            }
            // A block longer than the ring is left to the loop below, which laps the ring and
            // keeps the newest samples.
            if (in.stride == 1 && samplesCount <= mask + 1)
            {
                // Contiguous samples that fit the line: at most two runs of the ring, then zeros for any missing.
                WriteRun(data, mask, position + 1, in.data, in.count);
                WriteRun(data, mask, position + 1 + in.count, nullptr, samplesCount - in.count);
                line.m_position = (position + samplesCount) & mask;
                return;
            }
            // Absent channels come here too: their stride is 0 and their count 0, so zeros are
            // pushed.
            for (int i = 0; i < samplesCount; ++i)
            {
                position = (position + 1) & mask;
                data[position] = i < in.count ? in.data[i * in.stride] : 0.0f;
            }
            line.m_position = position;
        }
    } // namespace

    CMultiChannelDelay::CMultiChannelDelay(int channelsCount) : m_maxDelay(0), m_flushedSamples(0)
    {
        // The lines and delays have equal counts from here on, because the loops bound by one
        // array index the other. New channels have delay 0 and just copy their input until set up.
        const int count = std::max(channelsCount, 0);
        m_lines.SetCount(count, Line());
        m_delays.SetCount(count, 0);
    }

    CMultiChannelDelay::~CMultiChannelDelay() = default;

    void CMultiChannelDelay::SetMaxDelay(int maxDelay, int channelsCount)
    {
        if (channelsCount >= 0)
        {
            m_lines.SetCount(channelsCount, Line());
            m_delays.SetCount(channelsCount, 0);
        }
        // ResizeLines compares against this limit. It is set here alone: a longer delay given to
        // SetDelay leaves it as it was.
        m_maxDelay = maxDelay;
        for (int c = 0; c < m_lines.GetCount(); ++c)
        {
            // Lines do not shrink here, so delays that already fitted the kept channels still fit.
            if (m_lines[c].m_size < maxDelay)
                m_lines[c].SetCount(maxDelay);
            ClearLine(m_lines[c]);
        }
    }

    void CMultiChannelDelay::SetDelay(int delay)
    {
        delay = std::max(delay, 0);
        for (int c = 0; c < m_delays.GetCount(); ++c)
            m_delays[c] = delay;
        ResizeLines(delay);
    }

    void CMultiChannelDelay::SetChannelDelay(int channel, int delay)
    {
        if (channel < 0 || channel >= m_delays.GetCount())
            return;
        // A delay beyond the ring would wrap: in a ring of 8, a delay of 10 reads the same index
        // as a delay of 2. The line is not cleared, so the new delay reads history already held.
        m_delays[channel] = std::max(delay, 0);
    }

    PELLAM_BLOCK_PATH int CMultiChannelDelay::GetChannelsCount() const
    {
        return m_lines.GetCount();
    }

    void CMultiChannelDelay::ResizeLines(int samples)
    {
        // With a max delay of 100, a request for 60 touches just the lines shorter than 60, while
        // 120 sets every line. That second case may also make a longer line smaller, so check
        // individual channel delays before calling this directly.
        const bool all = samples > m_maxDelay;
        for (int c = 0; c < m_lines.GetCount(); ++c)
        {
            Line& line = m_lines[c];
            if (!all && line.m_size >= samples)
                continue;
            // The size is compared after the call because the ring decides its own size; an equal
            // size does not lead to clearing.
            const int size = line.m_size;
            line.SetCount(samples);
            if (line.m_size != size)
                ClearLine(line);
        }
    }

    void CMultiChannelDelay::Clear()
    {
        for (int c = 0; c < m_lines.GetCount(); ++c)
            ClearLine(m_lines[c]);
    }

    void CMultiChannelDelay::Process(const CProcessContext& context)
    {
        if (context.inputs == nullptr)
        {
            ProcessNoInput(context);
            return;
        }
        if (context.outputs == nullptr)
            return;
        // Fresh input is entering the lines, so a later drain has to count from zero again.
        m_flushedSamples = 0;
        Containers::IVector<IAudioStream>& inputs = *context.inputs;
        Containers::IVector<IAudioStream>& outputs = *context.outputs;
        const int samplesCount = std::max(context.samplesCount, 0);
        const int channelsCount = m_lines.GetCount();
        const int count = std::min({inputs.GetCount(), outputs.GetCount(), channelsCount});
        for (int c = 0; c < count; ++c)
        {
            IAudioStream& input = inputs.GetItem(c);
            IAudioStream& output = outputs.GetItem(c);
            const int delay = m_delays[c];
            if (delay <= 0)
            {
                // Nothing is pushed at delay 0, so old samples would otherwise come out once the
                // channel got a delay again.
                ClearLine(m_lines[c]);
                CopyAudioStream(input, output, samplesCount);
                continue;
            }
            const CChannel in = ReadableChannel(input, samplesCount);
            const CChannel out = WritableChannel(output, samplesCount);
            DelayChannel(m_lines[c], delay, in, out, samplesCount);
        }
        // With 2 inputs, 4 outputs and 3 lines, channel 2 is silenced and channel 3 is left alone.
        // The silenced channel's line does not move.
        const int last = std::min(outputs.GetCount(), channelsCount);
        for (int c = std::max(count, 0); c < last; ++c)
            outputs.GetItem(c).SetSilent(true);
    }

    bool CMultiChannelDelay::ProcessNoInput(const CProcessContext& context)
    {
        if (context.outputs == nullptr)
            return false;
        Containers::IVector<IAudioStream>& outputs = *context.outputs;
        const int count = std::min(outputs.GetCount(), m_lines.GetCount());
        if (count <= 0)
            return false;
        const int samplesCount = std::max(context.samplesCount, 0);
        const CChannel none;
        bool pending = false;
        for (int c = 0; c < count; ++c)
        {
            IAudioStream& output = outputs.GetItem(c);
            const int delay = m_delays[c];
            if (delay <= 0)
            {
                ClearAudioStream(output, samplesCount);
                continue;
            }
            // The count from before this block decides, and the longest delay governs the result.
            // With delay 100 and blocks of 64, the calls see 0, 64 and 128 flushed samples: true,
            // true, then false. Outputs are written in the false call as well.
            pending = pending || delay > m_flushedSamples;
            DelayChannel(m_lines[c], delay, none, WritableChannel(output, samplesCount), samplesCount);
        }
        if (!pending)
            return false;
        // The sum is made in a wider type and held at INT_MAX, so a long drain cannot wrap to a
        // negative count and look pending again.
        m_flushedSamples =
            static_cast<int>(std::min<long long>(static_cast<long long>(m_flushedSamples) + samplesCount, INT_MAX));
        return true;
    }

    void CMultiChannelDelay::Write(const CProcessContext& context)
    {
        // The outputs are needed for their channel count alone, which limits the channels written
        // as in Process.
        if (context.inputs == nullptr || context.outputs == nullptr)
            return;
        m_flushedSamples = 0;
        const int samplesCount = std::max(context.samplesCount, 0);
        Containers::IVector<IAudioStream>& inputs = *context.inputs;
        const int count = std::min({inputs.GetCount(), context.outputs->GetCount(), m_lines.GetCount()});
        for (int c = 0; c < count; ++c)
            WriteLine(m_lines[c], ReadableChannel(inputs.GetItem(c), samplesCount), samplesCount);
    }

    PELLAM_BLOCK_PATH void CMultiChannelDelay::WriteChannel(int channel, const float* samples, int count,
                                                            int samplesCount)
    {
        if (channel < 0 || channel >= m_lines.GetCount())
            return;
        // The count belongs to all channels, so input on one restarts the drain for the whole set.
        m_flushedSamples = 0;
        // This must come before the clamp below, whose upper bound may not lie under its lower
        // bound of 0.
        samplesCount = std::max(samplesCount, 0);
        CChannel in;
        if (samples != nullptr)
        {
            // Only read through this pointer.
            in.data = const_cast<float*>(samples);
            in.stride = 1;
            in.count = std::clamp(count, 0, samplesCount);
        }
        WriteLine(m_lines[channel], in, samplesCount);
    }
} // namespace Pellam::Audio::DSP
