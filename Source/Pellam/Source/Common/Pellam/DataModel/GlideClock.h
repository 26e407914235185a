#pragma once

#include <cstdint>

namespace Pellam::DataModel
{
    // The clock that times glides, in the ticks of the system's precise stopwatch (CPreciseCPUWatch). A process
    // may install another one, so that glides follow the same time as its timers when that time is not the
    // system's (an offline render, a virtual clock).
    using GlideClockFunction = std::uint64_t (*)();

    std::uint64_t GetGlideClockTicks();

    // Null puts the system's clock back. Returns the clock that was installed. Meant to be called while no
    // glide runs.
    GlideClockFunction SetGlideClock(GlideClockFunction clock);
} // namespace Pellam::DataModel
