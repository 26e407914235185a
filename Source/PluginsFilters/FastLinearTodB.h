#pragma once

namespace PluginsFilters
{
    // Linear level to dB for the meters, by a table of 2049 values with linear interpolation instead of a
    // logarithm per reading. The level is kept within the table's range first (NaN counts as its minimum), and
    // the range's maximum reads exactly TodB of it. Each table is built on the first call, from any thread.

    // 0.001 to 1: -60 to 0 dB.
    double FastLinearTodBBelowUnity(double gain);
    // 1 to 10^0.5: 0 to +10 dB.
    double FastLinearTodBAboveUnity(double gain);
} // namespace PluginsFilters
