#pragma once

#include "Pellam/Audio/DSP/CEnvelopeFollower.h"

namespace PluginsFilters
{
    // An envelope that jumps up to its input at once, holds for a number of samples, then falls exponentially:
    // the "Peak" and "Peak Hold" meters of every channel strip.
    struct CPeakFollower : Pellam::Audio::DSP::CEnvelopeFollower
    {
        // Samples the envelope needs to fall by 70 dB after its hold: the meters' share of the tail.
        int GetFallLength() const;

        // The strips' ballistics at a sample rate: "Peak" falls 20 dB in 0.6 s without hold; "Peak Hold" holds
        // 1.5 s, then falls 20 dB in 0.8 s. Both rise at once. A rate that is not a positive number gives no
        // hold and no release.
        void SetPeakBallistics(double sampleRate);
        void SetPeakHoldBallistics(double sampleRate);
    };
} // namespace PluginsFilters
