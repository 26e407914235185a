#pragma once

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The rate reduction of one channel: a cascade of up to ten octave stages. On the way down each stage keeps
    // one sample of every pair (the newer one, or with anti-aliasing the first of the pair after a half-band
    // low-pass); the deepest value then goes back up, each stage doubling it (held, or zero-stuffed and low-passed)
    // into the queue of the stage above, and queue 0 hands out one sample per input sample.
    class CBitCrusherChannel
    {
    public:
        static constexpr int kMaxStages = 10;

        // No stage in use, no anti-aliasing, reset.
        CBitCrusherChannel();

        // One sample in place. Without stages it passes unchanged.
        void Process(double* sample);
        // Anti-aliasing on for a level above 0, with half-band filters of order min(level, 6) in every stage.
        void SetAntiAlias(int level);
        // The stages in use, 0 to 10; the counters of the stages given up start over.
        void SetStagesCount(int count);
        int GetStagesCount() const { return m_stagesCount; }
        // Filters, buffers and counters of every stage cleared.
        void Reset();

    private:
        // The value v of stage j's output as two samples of its queue: held (v, v), or (v, 0) through its up
        // filter with anti-aliasing.
        void PushUp(int j, double v);
        // The oldest sample waiting in queue j.
        double PopQueue(int j);

        int m_stagesCount = 0;
        bool m_antiAlias = false;
        std::vector<Algorithm::COversamplingStage> m_stages;
        Core::TCircularBuffer<double> m_pairs[kMaxStages];
        Core::TCircularBuffer<double> m_queues[kMaxStages];
        int m_pairCounters[kMaxStages] = {};
        int m_queueCounts[kMaxStages] = {};
    };

    // The built-in "Bit Crusher": every sample rounded to a grid of 2^(n-1) steps per unit for a bit depth n, then
    // the rate lowered by octaves ("Decimation", labelled for a 44.1 kHz host and offset by the octaves between the
    // host rate and 44.1 kHz), by sample-and-hold or with half-band anti-aliasing.
    class CSimpleBitCrusher : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kBitDepth = 0,
            kDecimation = 1,
            kAntiAlias = 2,
            kParamsCount = 3
        };

        explicit CSimpleBitCrusher(int channelsCount);
        CSimpleBitCrusher(const CSimpleBitCrusher& source);
        CSimpleBitCrusher& operator=(const CSimpleBitCrusher&) = delete;
        ~CSimpleBitCrusher() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

        // Frame processor hooks: the three values ramp by increments; the quantiser follows every sample, the
        // stages and the anti-aliasing the block's end.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation() { UpdateQuantiser(); }
        void ProcessFrame(double* frame)
        {
            const int count = static_cast<int>(m_channels.size());
            for (int c = 0; c < count; ++c)
                frame[c] = ProcessSample(m_channels[static_cast<std::size_t>(c)], frame[c], m_quantiser, m_step);
        }
        // A block without ramps on plain arrays (see RunPlainBlock), channel after channel.
        void ProcessPlain(const CPlainChannels& channels);

        int GetRateOffset() const { return m_rateOffset; }
        int GetStagesCount(int channel) const { return m_channels[static_cast<std::size_t>(channel)].GetStagesCount(); }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        static constexpr int kLevels = 3;

        // One sample of one channel: rounded to the quantiser q (none for 0), decimated, flushed. The step is 1 / q,
        // exact for the powers of two q takes, so multiplying by it gives the quotient bit for bit.
        static double ProcessSample(CBitCrusherChannel& channel, double x, double q, double step)
        {
            if (q > 0.0)
            {
                // Halves away from zero, in double: no integer to overflow for large samples.
                x = std::trunc(q * x + (x >= 0.0 ? 0.5 : -0.5)) * step;
            }
            channel.Process(&x);
            return FlushDouble(x);
        }

        // The quantiser's factor from the bit depth of level 0: 2^(n - 1), or 0 for "Off".
        void UpdateQuantiser();

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        // Per level: bit depth, decimation, anti-alias; the values themselves at level 0, the steps above.
        double m_values[kLevels][kParamsCount] = {{32.0, 0.0, 0.0}};
        // 0: the quantiser is off.
        double m_quantiser = 1.0;
        double m_step = 1.0;
        std::vector<CBitCrusherChannel> m_channels;
        int m_rateOffset = 0;
    };

    inline void CBitCrusherChannel::PushUp(int j, double v)
    {
        double first = v;
        double second = v;
        if (m_antiAlias)
        {
            Algorithm::CHalfBandFilter& up = m_stages[static_cast<std::size_t>(j)].m_up;
            second = 0.0;
            up.Process(up.m_states[0], &first);
            up.Process(up.m_states[0], &second);
        }
        Core::TCircularBuffer<double>& queue = m_queues[j];
        queue.m_position = (queue.m_position + 1) & queue.m_mask;
        queue.m_data[queue.m_position] = first;
        queue.m_position = (queue.m_position + 1) & queue.m_mask;
        queue.m_data[queue.m_position] = second;
        // A queue never reports more than it holds: after a change of the stage count the oldest samples give way.
        m_queueCounts[j] = std::min(m_queueCounts[j] + 2, queue.m_size);
    }

    inline double CBitCrusherChannel::PopQueue(int j)
    {
        const Core::TCircularBuffer<double>& queue = m_queues[j];
        const double v = queue.m_data[(queue.m_position - (m_queueCounts[j] - 1)) & queue.m_mask];
        --m_queueCounts[j];
        return v;
    }

    inline void CBitCrusherChannel::Process(double* sample)
    {
        const int a = m_stagesCount;
        if (a == 0)
            return;
        double x = *sample;
        bool reachedBottom = true;
        for (int i = 0; i < a; ++i)
        {
            Core::TCircularBuffer<double>& pair = m_pairs[i];
            pair.m_position = (pair.m_position + 1) & pair.m_mask;
            pair.m_data[pair.m_position] = x;
            if (++m_pairCounters[i] != 2)
            {
                reachedBottom = false;
                break;
            }
            m_pairCounters[i] = 0;
            if (m_antiAlias)
            {
                Algorithm::CHalfBandFilter& down = m_stages[static_cast<std::size_t>(i)].m_down;
                double first = pair.m_data[(pair.m_position - 1) & pair.m_mask];
                double second = x;
                down.Process(down.m_states[0], &first);
                down.Process(down.m_states[0], &second);
                x = first;
            }
        }
        if (reachedBottom)
        {
            PushUp(a - 1, x);
            for (int j = a - 2; j >= 0; --j)
                while (m_queueCounts[j + 1] > 0)
                    PushUp(j, PopQueue(j + 1));
        }
        if (m_queueCounts[0] > 0)
            *sample = PopQueue(0);
    }

} // namespace Pellam::Audio::DSP::Filters
