#pragma once

namespace Pellam::Graphics
{
    // Doubles to ints where a plain conversion of an out-of-range value would be undefined: beyond the int range
    // saturates, NaN gives 0.
    inline int TruncateToInt(double value)
    {
        if (!(value == value))
            return 0;
        if (value >= 2147483647.0)
            return 2147483647;
        if (value <= -2147483648.0)
            return -2147483647 - 1;
        return static_cast<int>(value);
    }

    // Halves away from zero.
    inline int RoundToInt(double value)
    {
        return TruncateToInt(value >= 0 ? value + 0.5 : value - 0.5);
    }
} // namespace Pellam::Graphics
