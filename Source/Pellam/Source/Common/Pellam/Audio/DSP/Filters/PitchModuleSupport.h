#pragma once

// What the pitch shifter and the pitch bender share around their pitch-shift engines: the "Mode" list, the
// conversions of their values and the length of their voices' lines.

#include "Pellam/Audio/DSP/Algorithm/CPitchShiftEngine.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"

#include <climits>

namespace Pellam::Audio::DSP::Filters::PitchModule
{
    inline constexpr const char* kModeTexts = "Fast;Regular;Smooth";

    // A "Mode" value as the engine takes it: rounded, anything outside the list (NaN too) as "Regular".
    inline int ToMode(double value)
    {
        const int mode = ToIntegerParam(value, -1, 3);
        return mode < Algorithm::CPitchShiftEngine::kModeFast || mode > Algorithm::CPitchShiftEngine::kModeSmooth
                   ? Algorithm::CPitchShiftEngine::kModeRegular
                   : mode;
    }

    // Whole samples of a delay, truncated; a delay that is not positive (or NaN) gives 0, one beyond any line the
    // longest line.
    inline int ToSamples(double samples)
    {
        if (!(samples > 0.0))
            return 0;
        constexpr double kLongest = Algorithm::CPitchShiftEngine::kMaxSpan;
        return samples < kLongest ? static_cast<int>(samples) : static_cast<int>(kLongest);
    }

    // The samples a voice's line holds before rounding up to a power of two: three heads of `seconds` at the
    // sample rate, plus one. A length beyond any line fails when the line is sized, like an allocation.
    inline int GetHeadsLineLength(double sampleRate, double seconds)
    {
        const int heads = GetLineLength(sampleRate, seconds) - 1;
        return heads < (INT_MAX - 1) / 3 ? 3 * heads + 1 : INT_MAX;
    }
} // namespace Pellam::Audio::DSP::Filters::PitchModule
