#include "Pellam/DataModel/RoundToSignificantDigits.h"

#include <cmath>

namespace Pellam::Math
{
    double RoundToSignificantDigits(double x, int digits)
    {
        if (x == -x || std::isnan(x))
            return x;
        if (x < 0.0)
            return -RoundToSignificantDigits(-x, digits);
        // std::round rather than floor(x + 0.5): the sum itself rounds up just below one half and for odd
        // integers from 2^52 on.
        if (digits <= 0)
            return std::round(x);
        if (std::isinf(x))
            return x;
        const double exponent = std::trunc(std::log10(x) + 1.0);
        const double scale = std::pow(10.0, static_cast<double>(digits) - exponent);
        // Tiny values or more digits than a double holds: the scale overflows and x is already as exact as it gets.
        if (!std::isfinite(scale))
            return x;
        const double rounded = std::round(x * scale) / scale;
        // Just below the largest double the rounded value may not exist; x is then the closest there is.
        return std::isfinite(rounded) ? rounded : x;
    }
} // namespace Pellam::Math
