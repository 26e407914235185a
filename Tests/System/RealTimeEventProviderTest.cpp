/*
 * Checks that CRealTimeEventProvider calls its listeners just as the single-threaded
 * CEventProvider does, and that it also holds up with several threads. CLetter listeners write one
 * letter per call into a shared log, so the log's text shows who was called and in which order.
 * Deliver runs one scenario over either provider for comparison. The last test notifies from two
 * threads while the main thread adds, removes and destroys listeners.
 */
#include "Support/AllocationCounter.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/System/CRealTimeEventProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace RealTimeEventProviderTest
{
    using Pellam::Core::ICommand;
    using Pellam::System::CRealTimeEventProvider;

    // Logs its letter, then does what the test asks.
    class CLetter : public ICommand
    {
    public:
        CLetter(std::string& log, char letter) : m_Log(log), m_Letter(letter) {}
        void Execute() override
        {
            // Logged before the action, so a listener that removes itself still leaves its letter.
            m_Log += m_Letter;
            if (m_Action)
                m_Action();
        }

        std::string& m_Log;
        char m_Letter;
        // Optional; empty unless a test sets it, after the listener has been made.
        std::function<void()> m_Action;
    };

    // The same scenario over the single-threaded event and the real-time one: the listeners called, in order.
    struct CScenario
    {
        const char* what;
        // Given the event and three listeners already added in the order A, B, C; returns nothing.
        std::function<void(Pellam::Core::IEventProvider&, Pellam::Core::INotify&, CLetter&, CLetter&, CLetter&)> set;
        const char* expected;
    };

    template <class Provider> std::string Deliver(const CScenario& scenario)
    {
        Provider provider;
        std::string log;
        CLetter a(log, 'A');
        CLetter b(log, 'B');
        CLetter c(log, 'C');
        provider.AddListener(a);
        provider.AddListener(b);
        provider.AddListener(c);
        // The same object goes in twice, once through the interface for adding and removing, once
        // through the one for notifying.
        scenario.set(provider, provider, a, b, c);
        provider.Notify();
        // The listeners are destroyed before the provider, being declared after it, so none may
        // stay registered. Some scenarios have removed one already, and removing it again must do
        // no harm.
        provider.RemoveListener(a);
        provider.RemoveListener(b);
        provider.RemoveListener(c);
        return log;
    }

    TEST(RealTimeEventProvider, DeliversWhatTheSingleThreadedEventDelivers)
    {
        using Event = Pellam::Core::IEventProvider;
        using Notify = Pellam::Core::INotify;
        const CScenario scenarios[] = {
            {"insertion order", [](Event&, Notify&, CLetter&, CLetter&, CLetter&) {}, "ABC"},
            {"a nested notification calls the others once and ends the outer one",
             [](Event&, Notify& n, CLetter&, CLetter& b, CLetter&) {
                 // The outer call reaches A and B; B then notifies again, which calls A and C but
                 // not B itself, and the outer one ends without reaching C: "ABAC". The flag stops
                 // endless recursion should a provider call B again.
                 b.m_Action = [&n, nested = false]() mutable {
                     if (nested)
                         return;
                     nested = true;
                     n.Notify();
                 };
             },
             "ABAC"},
            {"a listener removed by an earlier one is not called",
             [](Event& e, Notify&, CLetter& a, CLetter&, CLetter& c) {
                 a.m_Action = [&e, &c] { e.RemoveListener(c); };
             },
             "AB"},
            {"a listener may remove itself",
             [](Event& e, Notify&, CLetter&, CLetter& b, CLetter&) { b.m_Action = [&e, &b] { e.RemoveListener(b); }; },
             "ABC"},
            {"removed before the notification",
             [](Event& e, Notify&, CLetter& a, CLetter&, CLetter&) { e.RemoveListener(a); }, "BC"},
        };
        for (const CScenario& scenario : scenarios)
        {
            SCOPED_TRACE(scenario.what);
            // The literal checks the single-threaded event first, then that event's log is the
            // measure for the real-time one, so a failure shows which of the two departs.
            const std::string expected = Deliver<Pellam::Core::CEventProvider>(scenario);
            EXPECT_EQ(scenario.expected, expected);
            EXPECT_EQ(expected, Deliver<CRealTimeEventProvider>(scenario));
        }
    }

    TEST(RealTimeEventProvider, RemovesOneOrEveryEntryAndDestroysOnRequest)
    {
        CRealTimeEventProvider provider;
        std::string log;
        CLetter a(log, 'A');
        EXPECT_FALSE(provider.HasListeners());
        // A null listener is ignored and doesn't count as an entry.
        provider.AddListener(nullptr);
        EXPECT_FALSE(provider.HasListeners());
        provider.AddListener(a);
        // The same listener may be entered more than once and is called once per entry.
        provider.AddListener(a);
        provider.AddListener(a);
        provider.Notify();
        EXPECT_EQ("AAA", log);

        ICommand* first = &a;
        // By pointer, a single entry goes: two of three remain, so the next notification brings
        // the log from three letters to five. By reference, as below, all the remaining ones go.
        provider.RemoveListener(first, false);
        EXPECT_EQ(&a, first);
        provider.Notify();
        EXPECT_EQ("AAAAA", log);
        provider.RemoveListener(a);
        EXPECT_FALSE(provider.HasListeners());

        ICommand* owned = new CLetter(log, 'O');
        provider.AddListener(owned);
        provider.Notify();
        // With true, the provider deletes the listener and sets the caller's pointer to null; with
        // false, above, the pointer was left alone.
        provider.RemoveListener(owned, true);
        EXPECT_EQ(nullptr, owned);
        provider.Notify();
        EXPECT_EQ("AAAAAO", log);
    }

    TEST(RealTimeEventProvider, AListenerAddedDuringANotificationIsCalledFromTheNextOne)
    {
        CRealTimeEventProvider provider;
        std::string log;
        CLetter a(log, 'A');
        CLetter b(log, 'B');
        CLetter late(log, 'L');
        // The flag lets the listener be added just once, as A runs in both notifications. The
        // first gives "AB", the second "ABL".
        a.m_Action = [&provider, &late, added = false]() mutable {
            if (!added)
                provider.AddListener(late);
            added = true;
        };
        provider.AddListener(a);
        provider.AddListener(b);
        provider.Notify();
        provider.Notify();
        EXPECT_EQ("ABABL", log);
        provider.RemoveListener(a);
        provider.RemoveListener(b);
        provider.RemoveListener(late);
    }

    // Counts its calls; a call once it has been removed is a fault.
    class CCheckedListener : public ICommand
    {
    public:
        void Execute() override
        {
            if (m_Removed.load())
                s_CallsAfterRemoval.fetch_add(1);
            // Relaxed order is enough, since the count is only a measure of progress and guards no
            // other data.
            m_Calls.fetch_add(1, std::memory_order_relaxed);
        }
        std::atomic<bool> m_Removed{false};
        std::atomic<int> m_Calls{0};
        static inline std::atomic<int> s_CallsAfterRemoval{0};
    };

    TEST(RealTimeEventProvider, NotificationsOnTwoThreadsWhileListenersComeAndGo)
    {
        CRealTimeEventProvider provider;
        CCheckedListener resident;
        provider.AddListener(resident);
        std::atomic<bool> done{false};
        std::atomic<int> notifierAllocations{0};
        const auto notify = [&] {
            // Made and read on the notifying thread itself. The count has to stay at zero although
            // the main thread allocates a listener in each round.
            PellamTest::CAllocationCounter counter;
            while (!done.load())
                provider.Notify();
            notifierAllocations.fetch_add(counter.GetCount());
        };
        std::thread audio(notify);
        std::thread host(notify);
        // The counter is static and would carry over if the test ran again in the same process; no
        // listener has been removed yet at this point.
        CCheckedListener::s_CallsAfterRemoval.store(0);
        // The notifiers are running before the listeners start coming and going, and keep running meanwhile.
        while (resident.m_Calls.load() < 2)
            std::this_thread::yield();
        // Both conditions must be met: at least 500 rounds, and more until the resident listener
        // has had 1000 calls, so that slow notifiers still overlap with the changes.
        for (int round = 0; round < 500 || resident.m_Calls.load() < 1000; ++round)
        {
            auto* listener = new CCheckedListener();
            ICommand* command = listener;
            provider.AddListener(command);
            provider.RemoveListener(command, false);
            // Set only after RemoveListener has returned. From then on no thread may call the
            // listener, so the removal has to wait for a call already under way on a notifier.
            listener->m_Removed.store(true);
            std::this_thread::yield();
            // Destroyed as soon as it is removed: a notification that still called it would touch freed memory.
            delete listener;
        }
        // The notifiers loop until they see this, so it must come before the joins; their
        // allocation counts are complete only after them.
        done.store(true);
        audio.join();
        host.join();
        EXPECT_EQ(0, CCheckedListener::s_CallsAfterRemoval.load());
        EXPECT_EQ(0, notifierAllocations.load());
        provider.RemoveListener(resident);
    }
} // namespace RealTimeEventProviderTest
