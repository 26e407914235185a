#pragma once

#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The values a dynamics module converts its four parameters into: a linear threshold, the ratio term (the
    // gain law's exponent + 1), and the attack and release times in samples. A step record of a ramp holds the
    // per-sample factor of the threshold and the per-sample increments of the others.
    struct CDynamicsSettings
    {
        double threshold = 1.0;
        double ratio = 1.0;
        double attack = 0.0;
        double release = 0.0;
    };

    // The per-frame envelope follower and gain computer of the ducker, the compressor and the gate: a peak
    // follower per channel, the loudest envelope driving one gain for every channel (linked detection).
    class CDynamicsKernel
    {
    public:
        // Where the gain law acts: above the threshold (ducker, compressor) or below it (gate).
        enum EGainLaw
        {
            kCutAbove,
            kCutBelow
        };

        struct CChannelState
        {
            int holdCount = 0;
            double envelope = 0.0;
            // A sample beyond full scale went through the channel; nothing reads it yet.
            bool over = false;
        };

        // ln 10: a follower with exp(-ln 10 / N) covers nine tenths of a step in N samples.
        static constexpr double kLn10 = 2.302585092994046;

        // Exactly count channel states: kept ones stay, new ones start clear. Allocates: set-up only.
        void SetChannelsCount(int count);

        // Coefficients, hold and tail lengths, exponent and threshold from the settings. A time that is not
        // positive gives a coefficient of 0, so the envelope follows the signal at once in that direction.
        void Configure(const CDynamicsSettings& settings);

        // Envelopes and hold counts to 0 and the last gain to 1; the over flags stay.
        void Reset();

        // "GR": the last frame's gain in dB within -60..0; 0 while the exponent is 0 (the law does nothing).
        double GetGainReductiondB() const;

        // One sample of every channel, in place. N > 0: the channel count known in advance (it must be the
        // states' count).
        template <EGainLaw L, int N = 0> void ProcessFrame(double* frame)
        {
            const int count = N > 0 ? N : static_cast<int>(m_channels.size());
            CChannelState* states = m_channels.data();
            double loudest = 0.0;
            for (int i = 0; i < count; ++i)
            {
                CChannelState& state = states[i];
                const double x = std::fabs(frame[i]);
                double e = state.envelope;
                if (x > e)
                {
                    state.holdCount = 0;
                    e = (e - x) * m_attackCoefficient + x;
                }
                else if (state.holdCount < m_holdLength)
                    ++state.holdCount;
                else
                    e = (e - x) * m_releaseCoefficient + x;
                if (x > 1.0)
                    state.over = true;
                e = FlushDouble(e);
                state.envelope = e;
                loudest = std::max(loudest, e);
            }

            const bool acts = L == kCutAbove ? loudest > m_threshold : loudest < m_threshold;
            const double gain = acts ? std::pow(loudest / m_threshold, m_exponent) : 1.0;
            m_lastGain = gain;
            for (int i = 0; i < count; ++i)
                frame[i] = FlushDouble(frame[i] * gain);
        }

        double m_releaseCoefficient = 0.0;
        double m_attackCoefficient = 0.0;
        // Samples an envelope holds its peak before it releases (0 in every module so far).
        int m_holdLength = 0;
        // The release time in whole samples, which the modules' tails derive from.
        int m_releaseLength = 0;
        std::vector<CChannelState> m_channels;
        // The gain law (m / threshold)^exponent; the exponent is the ratio term - 1.
        double m_exponent = 1.0;
        double m_threshold = 1.0;
        double m_lastGain = 1.0;
    };
} // namespace Pellam::Audio::DSP::Filters
