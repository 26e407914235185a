#include "Pellam/System/CEvent.h"
#include "Pellam/System/CLockFreeEvent.h"
#include "Pellam/System/CPreciseCPUWatch.h"
#include "Pellam/System/CWaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

namespace EventTest
{
    using Pellam::System::CEvent;
    using Pellam::System::CWaitableEvent;

    // Reads the state under the event's own mutex.
    template <class Event> class TProbe : public Event
    {
    public:
        using Event::Event;

        bool IsSignalled()
        {
            pthread_mutex_lock(&this->m_Mutex);
            const bool signalled = this->m_Signalled;
            pthread_mutex_unlock(&this->m_Mutex);
            return signalled;
        }
    };

    using CEventProbe = TProbe<CEvent>;
    using CWaitableEventProbe = TProbe<CWaitableEvent>;

    constexpr int kShortTimeoutMs = 20;

    TEST(Event, TimedWaitOnAnUnsetEventTimesOutWithTrue)
    {
        CEventProbe event;
        EXPECT_TRUE(event.Wait(0));
        EXPECT_TRUE(event.Wait(kShortTimeoutMs));
        EXPECT_FALSE(event.IsSignalled());
    }

    TEST(Event, StaysSetForEveryWaiterUntilReset)
    {
        CEventProbe event;
        EXPECT_TRUE(event.Set());
        for (int timeout : {0, kShortTimeoutMs, -1, -1})
            EXPECT_TRUE(event.Wait(timeout));
        EXPECT_TRUE(event.IsSignalled());
        EXPECT_TRUE(event.Reset());
        EXPECT_FALSE(event.IsSignalled());

        CEventProbe initiallySet(true);
        EXPECT_TRUE(initiallySet.IsSignalled());
        EXPECT_TRUE(initiallySet.Wait(-1));
    }

    TEST(Event, SetWakesEveryWaiter)
    {
        constexpr int kWaiters = 4;
        CEventProbe event;
        std::latch started(kWaiters + 1);
        std::atomic<int> woken{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < kWaiters; ++i)
        {
            waiters.emplace_back([&] {
                started.arrive_and_wait();
                if (event.Wait(-1))
                    ++woken;
            });
        }
        started.arrive_and_wait();
        event.Set();
        for (std::thread& waiter : waiters)
            waiter.join();
        EXPECT_EQ(woken.load(), kWaiters);
        EXPECT_TRUE(event.IsSignalled());
    }

    TEST(Event, TimedWaitEndedBySetReturnsTrue)
    {
        CEventProbe event;
        std::latch started(2);
        bool result = false;
        std::thread waiter([&] {
            started.arrive_and_wait();
            result = event.Wait(60000);
        });
        started.arrive_and_wait();
        event.Set();
        waiter.join();
        EXPECT_TRUE(result);
        EXPECT_TRUE(event.IsSignalled());
    }

    TEST(Event, StackEventMayGoAsSoonAsTheUntimedWaitReturns)
    {
        for (int round = 0; round < 50; ++round)
        {
            auto* event = new CEvent();
            std::thread setter([event] { event->Set(); });
            EXPECT_TRUE(event->Wait(-1));
            delete event;
            setter.join();
        }
    }

    TEST(WaitableEvent, TimedWaitTimesOutWithTrueAndLeavesItUnset)
    {
        CWaitableEventProbe event;
        EXPECT_TRUE(event.Wait(0));
        EXPECT_TRUE(event.Wait(kShortTimeoutMs));
        EXPECT_FALSE(event.IsSignalled());

        event.Set();
        EXPECT_TRUE(event.Wait(kShortTimeoutMs)) << "a set event is consumed at once";
        EXPECT_FALSE(event.IsSignalled());
    }

    // A deadline on the monotonic clock: one passed returns at once, one reached returns no earlier, and a Set
    // ends the wait before it, as with a time-out.
    TEST(WaitableEvent, WaitUntilADeadlineOfTheMonotonicClock)
    {
        using Pellam::System::CPreciseCPUWatch;
        CWaitableEventProbe event;
        EXPECT_TRUE(event.WaitUntil(0));
        const std::uint64_t deadline = CPreciseCPUWatch::GetClockTicks() + kShortTimeoutMs * 1000000ull;
        EXPECT_TRUE(event.WaitUntil(deadline));
        EXPECT_GE(CPreciseCPUWatch::GetClockTicks(), deadline);
        EXPECT_FALSE(event.IsSignalled());

        event.Set();
        EXPECT_TRUE(event.WaitUntil(UINT64_MAX / 2)) << "a set event is consumed at once";
        EXPECT_FALSE(event.IsSignalled());
    }

    TEST(WaitableEvent, SeveralSetsAreConsumedByOneWait)
    {
        CWaitableEventProbe event;
        event.Set();
        event.Set();
        EXPECT_TRUE(event.Wait(-1));
        EXPECT_FALSE(event.IsSignalled());

        std::atomic<bool> returned{false};
        std::thread waiter([&] {
            event.Wait(-1);
            returned = true;
        });
        EXPECT_FALSE(returned.load());
        event.Set();
        waiter.join();
        EXPECT_TRUE(returned.load());
        EXPECT_FALSE(event.IsSignalled()) << "the second wait consumed the third Set";
    }

    TEST(WaitableEvent, EachSetReleasesOneWaiter)
    {
        constexpr int kWaiters = 3;
        CWaitableEventProbe event;
        CWaitableEvent oneReturned;
        std::latch started(kWaiters + 1);
        std::atomic<int> returned{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < kWaiters; ++i)
        {
            waiters.emplace_back([&] {
                started.arrive_and_wait();
                event.Wait(-1);
                ++returned;
                oneReturned.Set();
            });
        }
        started.arrive_and_wait();
        for (int round = 1; round <= kWaiters; ++round)
        {
            event.Set();
            oneReturned.Wait(-1);
            EXPECT_FALSE(event.IsSignalled()) << "round " << round;
            EXPECT_EQ(returned.load(), round) << "round " << round;
        }
        for (std::thread& waiter : waiters)
            waiter.join();
    }

    // A Set may reach the timed wait or come before it; either way the signal is consumed exactly once.
    TEST(WaitableEvent, TimedWaitEndedBySetLeavesTheSignalForTheNextWait)
    {
        for (int round = 0; round < 20; ++round)
        {
            CWaitableEventProbe event;
            std::latch started(2);
            bool result = false;
            std::thread waiter([&] {
                started.arrive_and_wait();
                result = event.Wait(60000);
            });
            started.arrive_and_wait();
            event.Set();
            waiter.join();
            EXPECT_TRUE(result);
            if (event.IsSignalled())
            {
                EXPECT_TRUE(event.Wait(0));
                EXPECT_FALSE(event.IsSignalled());
            }
        }
    }

    // Whichever waiter the Set wakes, an untimed waiter must not sleep on beside a set event.
    TEST(WaitableEvent, TimedWaitEndedBySetDoesNotStrandAnUntimedWaiter)
    {
        for (int round = 0; round < 10; ++round)
        {
            CWaitableEventProbe event;
            std::latch started(3);
            std::thread timed([&] {
                started.arrive_and_wait();
                // Times out when the untimed waiter took the Set.
                event.Wait(100);
            });
            std::thread untimed([&] {
                started.arrive_and_wait();
                event.Wait(-1);
            });
            started.arrive_and_wait();
            event.Set();
            timed.join();
            // Unset now: the untimed waiter consumed the Set, or the timed wait did because it began after
            // it; in that case the untimed waiter needs one more. A set event is left to the untimed waiter.
            if (!event.IsSignalled())
                event.Set();
            untimed.join();
        }
    }
    // The loop's event, set from any thread without a lock: a Set before the wait ends it at once, several Sets
    // are consumed by one wait, a Set from another thread ends a wait without limit, and a deadline on the
    // monotonic clock ends a wait no earlier than it.
    TEST(LockFreeEvent, SetsAndDeadlinesEndWaits)
    {
        using Pellam::System::CPreciseCPUWatch;
        Pellam::System::CLockFreeEvent event;
        event.Set();
        event.Set();
        event.Wait();
        event.WaitUntil(0);
        const std::uint64_t deadline = CPreciseCPUWatch::GetClockTicks() + kShortTimeoutMs * 1000000ull;
        event.WaitUntil(deadline);
        EXPECT_GE(CPreciseCPUWatch::GetClockTicks(), deadline) << "the two Sets were consumed by the first wait";

        for (const bool limited : {false, true})
        {
            SCOPED_TRACE(limited ? "with a far deadline" : "without limit");
            std::atomic<bool> returned{false};
            std::latch waiting(1);
            std::thread waiter([&] {
                waiting.count_down();
                if (limited)
                    event.WaitUntil(UINT64_MAX / 2);
                else
                    event.Wait();
                returned = true;
            });
            waiting.wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(kShortTimeoutMs));
            EXPECT_FALSE(returned.load());
            event.Set();
            waiter.join();
            EXPECT_TRUE(returned.load());
        }
    }
} // namespace EventTest
