#pragma once

// What the biquad, Butterworth and comb modules share: the frequency limit of their designs, the record of their
// two ramping parameters, their common descriptions (frequency parameters, the shelves' table, response curve
// axes) and the comb lines' length.

#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"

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

    // The current values of a module's internal parameters, p, q and, for the modules with three, r (level 0),
    // and the per-sample differences of a block's ramps (levels 1 and 2). Levels beyond are not kept.
    struct CFilterParamsRamp
    {
        static constexpr int kLevels = 3;

        void Set(int level, double pValue, double qValue)
        {
            if (level < 0 || level >= kLevels)
                return;
            p[level] = pValue;
            q[level] = qValue;
        }

        void SetR(int level, double rValue)
        {
            if (level >= 0 && level < kLevels)
                r[level] = rValue;
        }

        // Level `level` takes one step of level `level` + 1: p by addition, q by addition or, for the modules
        // whose q is a gain, by multiplication.
        void Advance(int level, bool multiplyQ)
        {
            if (level < 0 || level >= kLevels - 1)
                return;
            p[level] += p[level + 1];
            q[level] = multiplyQ ? q[level] * q[level + 1] : q[level] + q[level + 1];
        }

        // The same step for r.
        void AdvanceR(int level, bool multiplyR)
        {
            if (level < 0 || level >= kLevels - 1)
                return;
            r[level] = multiplyR ? r[level] * r[level + 1] : r[level] + r[level + 1];
        }

        double p[kLevels] = {};
        double q[kLevels] = {};
        double r[kLevels] = {};
    };
} // namespace Pellam::Audio::DSP::Filters

namespace Pellam::Audio::DSP::Filters::FilterModule
{
    // A real parameter from min to max on a logarithmic travel, shown with three significant digits and a
    // multiplier ("1.5 k"): the frequencies, the band-pass bandwidth.
    DataModel::Objects::CParamInfo MakeLogParam(const char* name, const char* unit, double min, double max,
                                                double defaultValue, const char* description);
    // A level in dB shown signed with one decimal ("+6.0").
    DataModel::Objects::IParamValueToText* MakeSignedDecibelText();
    // The parameters both shelves take: "Frequency" (10 Hz to 22 kHz) and "Gain" (-40 to +40 dB).
    const CModuleParamsTable& GetShelfParamsTable();

    // The axes of the response curves: frequency in Hz over 20 Hz to 22 kHz; the linear gain over -40 to +40 dB
    // (0.01 to 100) and the gain in dB over the same range.
    DataModel::Objects::CParamInfo MakeFrequencyAxis();
    DataModel::Objects::CParamInfo MakeGainAxis();
    DataModel::Objects::CParamInfo MakeGaindBAxis();
    // The three frequency-response outputs of a filter: gain, gain in dB and phase over frequency.
    const CModuleCurvesTable& GetFrequencyResponseCurvesTable();

    // A comb's line length (GetLineLength) of 50 ms, one period of the lowest "Freq".
    int GetCombLineLength(double sampleRate);
    // The glide of a comb's delay toward its target, 90 % of a step in 50 ms, at a sample rate that is not 0.
    double GetCombSmoothingCoefficient(double sampleRate);
} // namespace Pellam::Audio::DSP::Filters::FilterModule
