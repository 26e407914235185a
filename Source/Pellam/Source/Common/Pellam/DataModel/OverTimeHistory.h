#pragma once

// Arithmetic shared by the model values that record another value's history on a timer.

#include "Pellam/DataModel/GlideClock.h"
#include "Pellam/System/CPreciseCPUWatch.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Pellam::DataModel::Objects::OverTimeHistory
{
    // Truncates towards zero, saturating at the int range (NaN gives 0): durations and periods come from skins.
    inline int TruncateToInt(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= static_cast<double>(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (value <= static_cast<double>(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return static_cast<int>(value);
    }

    // Starts the watch on the data model's clock, the one that the interface thread's timers follow.
    inline void StartWatch(System::CPreciseCPUWatch& watch)
    {
        watch.StopAt(GetGlideClockTicks());
    }

    // Seconds since StartWatch, in single precision as the history stores them.
    inline double ElapsedSeconds(const System::CPreciseCPUWatch& watch)
    {
        const std::uint64_t now = GetGlideClockTicks();
        const std::uint64_t start = watch.GetStartTicks();
        const double ms = now > start ? watch.TicksToMs(now - start) : 0.0;
        return static_cast<double>(static_cast<float>(ms * 0.001));
    }

    // ms as seconds, worked in single precision as the stored histories expect.
    inline double DurationSeconds(int ms)
    {
        return static_cast<double>(static_cast<float>(ms) * 0.001f);
    }
} // namespace Pellam::DataModel::Objects::OverTimeHistory
