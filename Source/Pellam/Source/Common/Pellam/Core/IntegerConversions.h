#pragma once

#include <climits>

namespace Pellam::Core
{
    // Doubles to ints where a plain conversion of an out-of-range value would be undefined: beyond the int range
    // saturates, NaN gives 0.
    inline int TruncateToInt(double value)
    {
        if (!(value == value))
            return 0;
        if (value >= 2147483647.0)
            return INT_MAX;
        if (value <= -2147483648.0)
            return INT_MIN;
        return static_cast<int>(value);
    }

    // Halves away from zero.
    inline int RoundToInt(double value)
    {
        return TruncateToInt(value >= 0 ? value + 0.5 : value - 0.5);
    }

    // Sums of sizes are taken in 64 bits and brought back here, so that huge sizes saturate instead of wrapping.
    inline int SaturateToInt(long long value)
    {
        return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    }
} // namespace Pellam::Core
