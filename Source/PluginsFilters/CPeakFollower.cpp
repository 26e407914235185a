#include "PluginsFilters/CPeakFollower.h"

#include "PluginsFilters/MixerChannelSupport.h"

#include <climits>
#include <cmath>

namespace PluginsFilters
{
    namespace PeakFollowerDetail
    {
        // ln(10) / 0.6 and ln(10) / 0.8: the followers fall by 20 dB in 0.6 s and 0.8 s.
        constexpr double kPeakRelease = 3.837641821656743;
        constexpr double kPeakHoldRelease = 2.878231366242557;

        // A sample count for a time; a rate that is not a positive number gives 0.
        int ToSamples(double samples)
        {
            if (!(samples > 0.0))
                return 0;
            return samples < static_cast<double>(INT_MAX) ? static_cast<int>(samples) : INT_MAX;
        }

        double ReleaseCoefficient(double constant, double releaseSamples, double sampleRate)
        {
            if (!(releaseSamples > 0.0) || !std::isfinite(sampleRate))
                return 0.0;
            return std::exp(-constant / sampleRate);
        }
    } // namespace PeakFollowerDetail

    int CPeakFollower::GetFallLength() const
    {
        // 3.5 falls of 20 dB: 70 dB, from full scale to below the meters' floor.
        const long long fall = releaseTime != 0 ? static_cast<long long>(releaseTime * 3.5) : 0;
        return MixerChannelSupport::SaturatingSum(fall + holdLength);
    }

    void CPeakFollower::SetPeakBallistics(double sampleRate)
    {
        holdLength = 0;
        releaseTime = PeakFollowerDetail::ToSamples(0.6 * sampleRate);
        releaseCoefficient =
            PeakFollowerDetail::ReleaseCoefficient(PeakFollowerDetail::kPeakRelease, 0.6 * sampleRate, sampleRate);
        attackCoefficient = 0.0;
    }

    void CPeakFollower::SetPeakHoldBallistics(double sampleRate)
    {
        holdLength = PeakFollowerDetail::ToSamples(1.5 * sampleRate + 0.5);
        releaseTime = PeakFollowerDetail::ToSamples(0.8 * sampleRate);
        releaseCoefficient = PeakFollowerDetail::ReleaseCoefficient(PeakFollowerDetail::kPeakHoldRelease,
                                                                    0.8 * sampleRate, sampleRate);
        attackCoefficient = 0.0;
    }
} // namespace PluginsFilters
