#pragma once

#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Pellam::Audio::DSP::Filters
{
    // What every built-in module's product record shares.
    inline constexpr const char* kBuiltInMaker = "Quenmar Audio";
    inline constexpr const char* kBuiltInCopyright = "Copyright (c) Quenmar Audio. All rights reserved.";
    inline constexpr int kBuiltInNumber = 13;

    // Parameter type codes of the descriptions.
    inline constexpr int kBooleanParam = 0;
    inline constexpr int kIntegerParam = 1;
    inline constexpr int kRealParam = 2;
    inline constexpr int kTwoStateParam = 3;

    // 0.01 rounded to single precision, as the modules' percent conversions use it (in double arithmetic).
    inline constexpr double kPercent = 0.009999999776482582;

    // Fixed description tables the modules build once and install with SetInputParamsInfo and kin.
    using CModuleParamsTable =
        CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                   Containers::IConstVector<DataModel::Objects::IConstParamInfo>>;
    using CModuleCurvesTable =
        CoreUtilities::TCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo,
                                   Containers::IConstVector<DataModel::Objects::IConstCurveInfo>>;

    // A float whose exponent bits are all zero (a zero or a denormal) as +0.0.
    inline float FlushFloat(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return (bits & 0x7F800000u) == 0 ? 0.0f : value;
    }

    // A double whose exponent field is 0 or 1 (magnitude below 2^-1021) as +0.0.
    inline double FlushDouble(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return ((bits >> 52) & 0x7FF) < 2 ? 0.0 : value;
    }

    // The name of channel index's copy of a description: "Peak" gives "Peak(1)" for channel 0; without channels
    // (a single one) the name as it is.
    struct CChannelName
    {
        CChannelName(const char* name, int index, bool numbered)
        {
            if (numbered)
                std::snprintf(text, sizeof text, "%s(%d)", name, index + 1);
            else
                std::snprintf(text, sizeof text, "%s", name);
        }

        char text[96];
    };

    // False for 0 and NaN: a module converts parameters only once it knows its sample rate.
    inline bool HasSampleRate(double sampleRate)
    {
        return sampleRate < 0.0 || sampleRate > 0.0;
    }

    // An integer or list parameter's value as its modules take it, value + 0.5 truncated towards zero, kept within
    // min and max so that no value (a ramp past the range, infinity, NaN: min) makes the conversion undefined.
    inline int ToIntegerParam(double value, int min, int max)
    {
        const double rounded = value + 0.5;
        if (!(rounded >= min))
            return min;
        if (rounded >= max + 1.0)
            return max;
        return static_cast<int>(rounded);
    }

    // The samples a delay line holds before rounding up to a power of two: seconds at the sample rate, plus one.
    // A rate that is not positive gets the smallest line; one too high for any line fails like an allocation.
    inline int GetLineLength(double sampleRate, double seconds)
    {
        if (!(sampleRate > 0.0))
            return 1;
        const double samples = sampleRate * seconds + 0.5;
        if (!(samples < static_cast<double>(INT_MAX)))
            return INT_MAX;
        return static_cast<int>(samples) + 1;
    }
} // namespace Pellam::Audio::DSP::Filters
