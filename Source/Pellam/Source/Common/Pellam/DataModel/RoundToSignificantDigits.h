#pragma once

namespace Pellam::Math
{
    // x rounded to digits significant decimal digits, halves away from zero; digits <= 0 rounds to an integer.
    // The decimal exponent is truncated, not floored, so below 0.1 one digit fewer is kept (0.0123 with 2 digits
    // gives 0.01): stored values and band defaults depend on it. Zero, NaN and infinities come back unchanged.
    double RoundToSignificantDigits(double x, int digits);
} // namespace Pellam::Math
