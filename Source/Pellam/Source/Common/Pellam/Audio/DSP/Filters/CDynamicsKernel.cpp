/*
 * Turns a settings record into the coefficients that the per-frame loop in the header reads, and
 * reports the gain that loop last applied. Configure leaves the envelopes alone, so it can be
 * called between frames without a jump in the followers.
 */
#include "Pellam/Audio/DSP/Filters/CDynamicsKernel.h"

#include <climits>

namespace Pellam::Audio::DSP::Filters
{
    namespace DynamicsKernel
    {
        double GetFollowerCoefficient(double samples)
        {
            // For 100 samples this is exp(-0.02303), about 0.977, and 0.977 to the power 100
            // leaves a tenth of the step.
            return samples > 0.0 ? std::exp(-CDynamicsKernel::kLn10 / samples) : 0.0;
        }

        // Truncated toward zero; what no int holds is cut to the int range, and NaN reads 0.
        int GetWholeSamples(double samples)
        {
            if (!(samples > 0.0))
                return 0;
            // The range is tested before the cast because converting a double that int cannot hold
            // is undefined.
            return samples < static_cast<double>(INT_MAX) ? static_cast<int>(samples) : INT_MAX;
        }
    } // namespace DynamicsKernel

    void CDynamicsKernel::SetChannelsCount(int count)
    {
        m_channels.resize(static_cast<std::size_t>(std::max(count, 0)));
        m_channels.shrink_to_fit();
    }

    void CDynamicsKernel::Configure(const CDynamicsSettings& settings)
    {
        m_holdLength = 0;
        m_releaseLength = DynamicsKernel::GetWholeSamples(settings.release);
        m_releaseCoefficient = DynamicsKernel::GetFollowerCoefficient(settings.release);
        m_attackCoefficient = DynamicsKernel::GetFollowerCoefficient(settings.attack);
        // A ratio term of 1 gives exponent 0, hence a gain of 1 at every level.
        m_exponent = settings.ratio - 1.0;
        m_threshold = settings.threshold;
    }

    void CDynamicsKernel::Reset()
    {
        for (CChannelState& state : m_channels)
        {
            state.holdCount = 0;
            state.envelope = 0.0;
        }
        m_lastGain = 1.0;
    }

    double CDynamicsKernel::GetGainReductiondB() const
    {
        if (m_exponent == 0.0)
            return 0.0;
        // Written as a negation so that NaN also lands on the floor, along with 0, whose logarithm
        // is minus infinity. A gain of 0.5 reads about -6.02.
        if (!(m_lastGain > 0.0))
            return -60.0;
        return std::clamp(20.0 * std::log10(m_lastGain), -60.0, 0.0);
    }
} // namespace Pellam::Audio::DSP::Filters
