#pragma once

#include <atomic>
#include <cstdint>

namespace Pellam::System
{
    // Auto-reset event whose Set takes no lock, allocates nothing and never waits, so that any thread may set it,
    // the audio thread included: one system call when the event was not set already. One thread waits on it at a
    // time. A wait ends when the event is set (and consumes the signal) or when its time has run out; several
    // Sets before a wait are consumed by that one wait.
    class CLockFreeEvent
    {
    public:
        CLockFreeEvent() = default;
        CLockFreeEvent(const CLockFreeEvent&) = delete;
        CLockFreeEvent& operator=(const CLockFreeEvent&) = delete;

        void Set();
        // Without limit.
        void Wait();
        // Until the absolute deadline in nanoseconds of the monotonic clock (CPreciseCPUWatch's ticks).
        void WaitUntil(std::uint64_t deadlineNs);

    private:
        // 1 while set. Waited on by its address.
        std::atomic<int> m_State{0};
    };
} // namespace Pellam::System
