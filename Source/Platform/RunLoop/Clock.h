#pragma once

#include "Platform/PlatformAPI.h"

#include <cstdint>

namespace Pellam::Platform::RunLoop
{
    // The time every run loop of the process schedules by, in nanoseconds: the monotonic clock, or the
    // installed virtual clock.
    PELLAM_PLATFORM_API std::int64_t GetCurrentTimeNs();
    // Whether the time comes from a virtual clock, which only moves when told to.
    PELLAM_PLATFORM_API bool IsVirtualTime();

    // While it lives it is the process's time, standing still until Advance: tests run timers exactly and
    // never sleep. One at a time.
    class PELLAM_PLATFORM_API CVirtualClock
    {
    public:
        explicit CVirtualClock(std::int64_t startNs = 0);
        ~CVirtualClock();

        CVirtualClock(const CVirtualClock&) = delete;
        CVirtualClock& operator=(const CVirtualClock&) = delete;

        void Advance(std::int64_t ms);
        std::int64_t GetNowNs() const;
    };

    // The process's main thread, the one that entered main.
    PELLAM_PLATFORM_API bool IsMainThread();
} // namespace Pellam::Platform::RunLoop
