#include "Platform/RunLoop/Clock.h"
#include "Platform/RunLoop/VirtualTime.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace Pellam::Platform::RunLoop
{
    namespace
    {
        std::atomic<bool> s_Virtual{false};
        std::atomic<std::int64_t> s_VirtualNowNs{0};
    } // namespace

    std::int64_t GetCurrentTimeNs()
    {
        if (s_Virtual.load(std::memory_order_acquire))
            return s_VirtualNowNs.load(std::memory_order_acquire);
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    bool IsVirtualTime()
    {
        return s_Virtual.load(std::memory_order_acquire);
    }

    CVirtualClock::CVirtualClock(std::int64_t startNs)
    {
        s_VirtualNowNs.store(startNs, std::memory_order_release);
        s_Virtual.store(true, std::memory_order_release);
    }

    CVirtualClock::~CVirtualClock()
    {
        s_Virtual.store(false, std::memory_order_release);
    }

    bool AdvanceVirtualTime(std::int64_t ms)
    {
        if (!s_Virtual.load(std::memory_order_acquire))
            return false;
        s_VirtualNowNs.fetch_add(ms * 1000000, std::memory_order_acq_rel);
        return true;
    }

    void CVirtualClock::Advance(std::int64_t ms)
    {
        s_VirtualNowNs.fetch_add(ms * 1000000, std::memory_order_acq_rel);
    }

    std::int64_t CVirtualClock::GetNowNs() const
    {
        return s_VirtualNowNs.load(std::memory_order_acquire);
    }

    bool IsMainThread()
    {
        return ::gettid() == ::getpid();
    }
} // namespace Pellam::Platform::RunLoop
