#pragma once

#include <cstdint>
#include <pthread.h>

namespace Pellam::System
{
    // Auto-reset event: a Set releases one waiter, and the wait that takes it consumes the signal. The state
    // is one flag, so several Sets before a Wait are consumed by that one Wait.
    // A timed Wait returns true both when it was set and when the time ran out (false only on a system
    // error), and does not consume a Set that ended it: the next Wait returns at once and consumes it.
    class CWaitableEvent
    {
    public:
        explicit CWaitableEvent(bool signalled = false);
        virtual ~CWaitableEvent();

        CWaitableEvent(const CWaitableEvent&) = delete;
        CWaitableEvent& operator=(const CWaitableEvent&) = delete;

        bool Set();
        // timeoutMs < 0 waits without limit.
        bool Wait(int timeoutMs);
        // The same with an absolute deadline in nanoseconds of the monotonic clock (CPreciseCPUWatch's ticks): a
        // deadline to the nanosecond, where whole milliseconds would wake too early and leave the rest to polling.
        bool WaitUntil(std::uint64_t deadlineNs);

    protected:
        // The timed wait, with m_Mutex held and the event found unsignalled.
        bool WaitLocked(const timespec& deadline);

        pthread_cond_t m_Condition;
        pthread_mutex_t m_Mutex;
        bool m_Signalled;
    };
} // namespace Pellam::System
