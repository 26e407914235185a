#pragma once

#include <algorithm>

namespace Pellam::Audio::DSP::Filters
{
    // The highest angular frequency, in radians per sample, that the biquad and Butterworth designs are run with:
    // just below half the sample rate. At and above it the sine of the frequency turns negative or vanishes, which
    // flips the sign of the damping term, puts the poles outside the unit circle and sends some divisors to 0.
    // The modules' 22 kHz maximum stays below it from 44.1 kHz up.
    inline constexpr double kMaxDesignAngularFrequency = 6.283185307179586 * 0.499;

    // The angular frequency a design uses for w: w itself below the limit, the limit above. Only the design sees
    // the limited value; a module's stored frequency and its ramp steps stay as they are.
    inline double LimitDesignFrequency(double w)
    {
        return std::min(w, kMaxDesignAngularFrequency);
    }
} // namespace Pellam::Audio::DSP::Filters
