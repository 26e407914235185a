#pragma once

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The rate reduction of one channel: a cascade of up to ten octave stages. On the way down each stage keeps
    // one sample of every pair (the newer one, or with anti-aliasing the first of the pair after a half-band
    // low-pass); the deepest value then goes back up, each stage doubling it (held, or zero-stuffed and low-passed)
    // into the queue of the stage above, and queue 0 hands out one sample per input sample. Every buffer lives in
    // the record itself, sized for ten stages: nothing is allocated after construction.
    class CBitCrusherChannel
    {
    public:
        static constexpr int kMaxStages = 10;

        // No stage in use, no anti-aliasing, reset.
        CBitCrusherChannel();

        // One sample. Without stages, and until the first value comes back up, the input itself.
        double Process(double x) { return m_antiAlias ? Run<true>(x) : Run<false>(x); }
        // Process for a block that knows whether anti-aliasing is on (IsAntiAliased).
        template <bool kAntiAlias> double Run(double x);
        // Anti-aliasing on for a level above 0, with half-band filters of order min(level, 6) in every stage.
        void SetAntiAlias(int level);
        bool IsAntiAliased() const { return m_antiAlias; }
        // The stages in use, 0 to 10; the counters of the stages given up start over.
        void SetStagesCount(int count);
        int GetStagesCount() const { return m_stagesCount; }
        // Filters, buffers and counters of every stage cleared.
        void Reset();

    private:
        // Queue j holds 1024 >> j samples, as many as reach it at once with ten stages; the queues lie one after
        // another in m_queues.
        static constexpr int kQueuesSize = 2 * 1024 - 2;
        static constexpr int QueueMask(int j) { return (1024 >> j) - 1; }
        static constexpr int QueueOffset(int j) { return 2048 - (2048 >> j); }

        // The value v of stage j's output as two samples of its queue: held (v, v), or (v, 0) through its up
        // filter with anti-aliasing.
        template <bool kAntiAlias> void PushUp(int j, double v);
        // The oldest sample waiting in queue j.
        double PopQueue(int j);

        int m_stagesCount = 0;
        bool m_antiAlias = false;
        std::vector<Algorithm::COversamplingStage> m_stages;
        // The first sample of the pair a stage is filling, kept once its counter reaches 1.
        double m_firstOfPair[kMaxStages] = {};
        int m_pairCounters[kMaxStages] = {};
        // The most recently written sample of every queue, and how many wait in it.
        int m_queuePositions[kMaxStages] = {};
        int m_queueCounts[kMaxStages] = {};
        double m_queues[kQueuesSize] = {};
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

        // A sample rounded to the quantiser q (none for 0). The step is 1 / q, exact for the powers of two q takes,
        // so multiplying by it gives the quotient bit for bit.
        static double Quantise(double x, double q, double step)
        {
            // Halves away from zero, in double: no integer to overflow for large samples.
            return q > 0.0 ? std::trunc(q * x + (x >= 0.0 ? 0.5 : -0.5)) * step : x;
        }
        // One sample of one channel: rounded, decimated, flushed.
        static double ProcessSample(CBitCrusherChannel& channel, double x, double q, double step)
        {
            return FlushDouble(channel.Process(Quantise(x, q, step)));
        }

        // One channel's block without ramps, with the anti-aliasing known for the whole of it.
        template <bool kAntiAlias>
        static void RunChannel(CBitCrusherChannel& channel, const float* input, float* output, int samplesCount,
                               double q, double step);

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

    template <bool kAntiAlias> inline void CBitCrusherChannel::PushUp(int j, double v)
    {
        double first = v;
        double second = v;
        if constexpr (kAntiAlias)
        {
            Algorithm::CHalfBandFilter& up = m_stages[static_cast<std::size_t>(j)].m_up;
            second = 0.0;
            up.Process(up.m_states[0], &first);
            up.Process(up.m_states[0], &second);
        }
        const int mask = QueueMask(j);
        double* queue = m_queues + QueueOffset(j);
        int position = (m_queuePositions[j] + 1) & mask;
        queue[position] = first;
        position = (position + 1) & mask;
        queue[position] = second;
        m_queuePositions[j] = position;
        // A queue never reports more than it holds: after a change of the stage count the oldest samples give way.
        m_queueCounts[j] = std::min(m_queueCounts[j] + 2, mask + 1);
    }

    inline double CBitCrusherChannel::PopQueue(int j)
    {
        const int count = m_queueCounts[j];
        m_queueCounts[j] = count - 1;
        return m_queues[QueueOffset(j) + ((m_queuePositions[j] - (count - 1)) & QueueMask(j))];
    }

    template <bool kAntiAlias> inline double CBitCrusherChannel::Run(double x)
    {
        const int a = m_stagesCount;
        if (a == 0)
            return x;
        double kept = x;
        for (int i = 0; i < a; ++i)
        {
            if (++m_pairCounters[i] != 2)
            {
                m_firstOfPair[i] = kept;
                return m_queueCounts[0] > 0 ? PopQueue(0) : x;
            }
            m_pairCounters[i] = 0;
            if constexpr (kAntiAlias)
            {
                Algorithm::CHalfBandFilter& down = m_stages[static_cast<std::size_t>(i)].m_down;
                double first = m_firstOfPair[i];
                double second = kept;
                down.Process(down.m_states[0], &first);
                down.Process(down.m_states[0], &second);
                kept = first;
            }
        }
        PushUp<kAntiAlias>(a - 1, kept);
        for (int j = a - 2; j >= 0; --j)
            while (m_queueCounts[j + 1] > 0)
                PushUp<kAntiAlias>(j, PopQueue(j + 1));
        return m_queueCounts[0] > 0 ? PopQueue(0) : x;
    }

} // namespace Pellam::Audio::DSP::Filters
