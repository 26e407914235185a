#include "Pellam/Audio/PluginHost/CHostedBypassDelay.h"

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IAudioStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Pellam::Audio::PluginHost
{
    namespace HostedBypassDelayDetail
    {
        using Line = Core::TCircularBuffer<float>;

        // A channel's input as the lines read it: samples at or beyond count are not there and read as zeros.
        struct CInput
        {
            const float* data = nullptr;
            std::ptrdiff_t stride = 0;
            int count = 0;
        };

        CInput ReadableInput(const DSP::IAudioStream& stream, int samplesCount)
        {
            CInput input;
            input.data = stream.GetData();
            if (input.data == nullptr)
                return input;
            input.stride = stream.GetStride();
            input.count = input.stride == 0 ? samplesCount : std::min(samplesCount, stream.GetSamplesCount());
            return input;
        }

        // Input samples from .. from + count - 1 into the line from index start on, wrapping.
        void WriteLine(Line& line, int start, const CInput& input, int from, int count)
        {
            int position = start;
            while (count > 0)
            {
                const int run = std::min(count, line.m_size - position);
                float* out = line.m_data + position;
                const int present = std::clamp(input.count - from, 0, run);
                if (present > 0 && input.stride == 1)
                {
                    std::memcpy(out, input.data + from, static_cast<std::size_t>(present) * sizeof(float));
                }
                else
                {
                    for (int i = 0; i < present; ++i)
                        out[i] = input.data[static_cast<std::ptrdiff_t>(from + i) * input.stride];
                }
                std::fill(out + present, out + run, 0.0f);
                from += run;
                count -= run;
                position = 0;
            }
        }

        // count zeros into the line from index start on, wrapping.
        void ClearLine(Line& line, int start, int count)
        {
            const CInput none;
            WriteLine(line, start, none, 0, count);
        }
    } // namespace HostedBypassDelayDetail

    CHostedBypassDelay::CHostedBypassDelay() : m_lines(1), m_capacity(0), m_delay(0), m_kept(0), m_cut(false) {}

    void CHostedBypassDelay::SetUp(int latency, int channelsCount)
    {
        latency = std::max(latency, 0);
        m_capacity = std::max(kMinCapacity, latency);
        m_lines.SetMaxDelay(m_capacity, channelsCount);
        m_delay = latency;
        for (int c = 0; c < m_lines.GetChannelsCount(); ++c)
            m_lines.SetChannelDelay(c, latency);
        // The lines are silent throughout, which is what a bypass reads before any input.
        m_kept = m_capacity;
        m_cut = false;
    }

    int CHostedBypassDelay::SetLatency(int latency)
    {
        latency = std::max(latency, 0);
        if (latency > m_capacity)
        {
            latency = m_capacity;
            m_cut = true;
        }
        if (latency == m_delay)
            return latency;
        if (latency > m_kept)
        {
            // The samples between what was kept and the new delay were not kept: they read as silence.
            for (int c = 0; c < m_lines.GetChannelsCount(); ++c)
            {
                HostedBypassDelayDetail::Line& line = m_lines.m_lines[c];
                if (line.m_data != nullptr)
                    HostedBypassDelayDetail::ClearLine(line, (line.m_position - latency + 1) & line.m_mask,
                                                       latency - m_kept);
            }
            m_kept = latency;
        }
        m_delay = latency;
        for (int c = 0; c < m_lines.GetChannelsCount(); ++c)
            m_lines.SetChannelDelay(c, latency);
        return latency;
    }

    void CHostedBypassDelay::Process(const DSP::CProcessContext& context)
    {
        if (context.outputs == nullptr)
            return;
        m_lines.Process(context);
        // Without latency the lines were cleared (or, without inputs, left alone); with one every sample went in.
        if (m_delay <= 0)
        {
            if (context.inputs != nullptr)
                m_kept = m_capacity;
            return;
        }
        m_kept = std::min(m_kept + std::max(context.samplesCount, 0), m_capacity);
    }

    void CHostedBypassDelay::Keep(const DSP::CProcessContext& context)
    {
        if (context.inputs == nullptr || context.outputs == nullptr)
            return;
        m_lines.m_flushedSamples = 0;
        if (m_delay == 0)
        {
            // Nothing to keep: a bypass now copies its input, and a latency appearing later starts from silence
            // wherever the lines stand.
            m_kept = 0;
            return;
        }
        const int samplesCount = std::max(context.samplesCount, 0);
        // The newest `kept` samples of the block are written where pushing the whole block would leave them.
        const int kept = std::min(samplesCount, m_delay);
        const int count =
            std::min({context.inputs->GetCount(), context.outputs->GetCount(), m_lines.GetChannelsCount()});
        for (int c = 0; c < count; ++c)
        {
            HostedBypassDelayDetail::Line& line = m_lines.m_lines[c];
            if (line.m_data == nullptr)
                continue;
            const int end = (line.m_position + (samplesCount & line.m_mask)) & line.m_mask;
            if (kept > 0)
            {
                const HostedBypassDelayDetail::CInput input =
                    HostedBypassDelayDetail::ReadableInput(context.inputs->GetItem(c), samplesCount);
                HostedBypassDelayDetail::WriteLine(line, (end - kept + 1) & line.m_mask, input, samplesCount - kept,
                                                   kept);
            }
            line.m_position = end;
        }
        m_kept = samplesCount < m_delay ? std::min(m_kept + samplesCount, m_capacity) : m_delay;
    }
} // namespace Pellam::Audio::PluginHost
