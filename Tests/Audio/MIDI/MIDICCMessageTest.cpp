/*
 * Checks a MIDI CC message and the timer proxy that passes its events on at a slower pace.
 * Listeners write labels into one shared log, so the order between changed and received is checked
 * as well as their number. Time comes from a virtual clock, so a proxy tick happens only inside
 * Advance, on the calling thread. In both fixtures the event sources are declared ahead of the
 * listeners: members are destroyed in reverse order, and a listener must leave an event that still
 * exists.
 */
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/MIDI/CConstMIDICCMessageTimerProxy.h"
#include "Pellam/Audio/MIDI/CMIDICCMessage.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/System/ITimerProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace MIDICCMessageTest
{
    using Pellam::Audio::Plugin::CConstMIDICCMessageTimerProxy;
    using Pellam::Audio::Plugin::CMIDICCMessage;
    using Pellam::Audio::Plugin::SMIDICCMessageData;
    using Pellam::Core::ICommand;
    using Pellam::Core::IEventProvider;
    using Log = std::vector<std::string>;

    // Appends a label to a log each time its event fires; leaves the event when it goes.
    class CLogListener : public ICommand
    {
    public:
        CLogListener(IEventProvider& event, Log& log, std::string label)
            : m_Event(event), m_Log(log), m_Label(std::move(label))
        {
            m_Event.AddListener(*this);
        }
        ~CLogListener() override { m_Event.RemoveListener(*this); }
        // The registration belongs to this object's address. A copy would not be registered, yet
        // its destructor would try to remove it.
        CLogListener(const CLogListener&) = delete;
        CLogListener& operator=(const CLogListener&) = delete;

        void Execute() override { m_Log.push_back(m_Label); }

    private:
        IEventProvider& m_Event;
        Log& m_Log;
        std::string m_Label;
    };

    // Timers on a virtual clock: nothing runs until the test moves the clock, and then every timer that became
    // due runs on the test's thread, once per period passed.
    class CVirtualTimers : public Pellam::System::ITimerProvider
    {
    public:
        ~CVirtualTimers() override
        {
            // Timers that were not stopped still own their commands. A command given to StartTimer
            // must therefore come from new, and the caller must not delete it while its timer is
            // listed.
            for (const STimer& timer : m_Timers)
                delete timer.command;
        }

        void StartTimer(int periodMs, ICommand* command) override
        {
            // The first run comes one full period after the current virtual time: started at 50
            // with period 20, it is due at 70.
            m_Timers.push_back({periodMs, m_Now + periodMs, command});
        }

        void StopTimer(ICommand* command, bool deleteCommand) override
        {
            // Timers are found by the address of their command, and only the first match is
            // removed. An unknown command is no error, and deleteCommand still applies to it.
            const auto it = std::find_if(m_Timers.begin(), m_Timers.end(),
                                         [command](const STimer& t) { return t.command == command; });
            if (it != m_Timers.end())
                m_Timers.erase(it);
            if (deleteCommand)
                delete command;
        }

        // Runs timers in order of their due time, including one that is due exactly at the end.
        // With one timer of period 50 started at 0, Advance(49) runs nothing and a following
        // Advance(1) runs it once.
        void Advance(int ms)
        {
            const long end = m_Now + ms;
            while (true)
            {
                // Searched afresh on each pass, since a command may start or stop timers and so
                // change the vector.
                auto next = std::min_element(m_Timers.begin(), m_Timers.end(),
                                             [](const STimer& a, const STimer& b) { return a.due < b.due; });
                if (next == m_Timers.end() || next->due > end)
                    break;
                m_Now = next->due;
                // The next run counts from the due time, not from the end, so a long step runs a
                // timer once for each period in it. The period must be above zero, or the timer
                // would stay due and the loop would not end.
                next->due += next->period;
                // The entry is updated and the command copied out before Execute, because a
                // command that starts or stops timers can make the iterator invalid.
                ICommand* command = next->command;
                command->Execute();
            }
            // The clock reaches the end even if no timer ran, so timers started later count from
            // there.
            m_Now = end;
        }

        int GetPeriod(int index) const { return m_Timers.at(index).period; }
        int GetCount() const { return static_cast<int>(m_Timers.size()); }

    private:
        struct STimer
        {
            int period;
            long due;
            ICommand* command;
        };
        std::vector<STimer> m_Timers;
        long m_Now = 0;
    };

    class MIDICCMessage : public ::testing::Test
    {
    protected:
        CMIDICCMessage m_Message;
        Log m_Log;
        CLogListener m_Changed{m_Message.GetChangedEvent(), m_Log, "changed"};
        CLogListener m_Received{m_Message.GetReceivedEvent(), m_Log, "received"};
    };

    TEST_F(MIDICCMessage, StartsAtZero)
    {
        EXPECT_EQ(m_Message.GetChannel(), 0);
        EXPECT_EQ(m_Message.GetNumber(), 0);
        EXPECT_EQ(m_Message.GetValue(), 0);
    }

    TEST_F(MIDICCMessage, SingleSettersFireChangedOnlyOnChangeAndReceivedAlways)
    {
        const std::function<void(CMIDICCMessage&, int)> setters[] = {
            [](CMIDICCMessage& m, int v) { m.SetChannel(v); },
            [](CMIDICCMessage& m, int v) { m.SetNumber(v); },
            [](CMIDICCMessage& m, int v) { m.SetValue(v); },
        };
        // Each setter has its own field, still 0 when its turn comes. Writing 0 is thus a repeat
        // and writing 9 a change, for all three.
        for (const auto& set : setters)
        {
            set(m_Message, 0);
            // The exchange empties the log as it reads it, so the next check sees only the next
            // write.
            EXPECT_EQ(std::exchange(m_Log, {}), (Log{"received"}));
            set(m_Message, 9);
            EXPECT_EQ(std::exchange(m_Log, {}), (Log{"changed", "received"}));
        }
        EXPECT_EQ(m_Message.GetChannel(), 9);
        EXPECT_EQ(m_Message.GetNumber(), 9);
        EXPECT_EQ(m_Message.GetValue(), 9);
    }

    TEST_F(MIDICCMessage, SetAndSetFromHonourForce)
    {
        struct SCase
        {
            SMIDICCMessageData data;
            bool force;
            Log expected;
        };
        // The cases build on each other and share one message: the first changes the zeros, the
        // second repeats it, the third repeats it with force, and the fourth differs in the value
        // alone.
        const SCase cases[] = {
            {{1, 7, 100}, false, {"changed", "received"}},
            {{1, 7, 100}, false, {"received"}},
            {{1, 7, 100}, true, {"changed", "received"}},
            {{1, 7, 101}, false, {"changed", "received"}},
        };
        for (const SCase& c : cases)
        {
            m_Message.Set(c.data, c.force);
            EXPECT_EQ(std::exchange(m_Log, {}), c.expected);
        }
        EXPECT_EQ(m_Message.GetValue(), 101);

        // No listener hangs on the source, so its own Set leaves nothing in the log.
        CMIDICCMessage source;
        source.Set({16, 127, 0}, false);
        m_Message.SetFrom(source, false);
        EXPECT_EQ(std::exchange(m_Log, {}), (Log{"changed", "received"}));
        m_Message.SetFrom(source, false);
        EXPECT_EQ(std::exchange(m_Log, {}), (Log{"received"}));
        m_Message.SetFrom(source, true);
        EXPECT_EQ(std::exchange(m_Log, {}), (Log{"changed", "received"}));
        EXPECT_EQ(m_Message.GetChannel(), 16);
        EXPECT_EQ(m_Message.GetNumber(), 127);
        EXPECT_EQ(m_Message.GetValue(), 0);
    }

    // The audio thread's write, with a proxy listening, allocates nothing.
    TEST(MIDICCMessageAudioThread, SetAllocatesNothing)
    {
        CVirtualTimers timers;
        CMIDICCMessage message;
        CConstMIDICCMessageTimerProxy proxy(&message, &timers);
        // This write comes before the counter exists, so anything a first write might allocate is
        // not counted.
        message.Set({1, 1, 1}, true);
        PellamTest::CAllocationCounter counter;
        // Every write differs from the one before, so changed is due with and without force. The
        // channel runs from 1 to 16 and wraps: i = 15 gives 16, i = 16 gives 1.
        for (int i = 0; i < 100; ++i)
            message.Set({1 + i % 16, i, 127 - i}, (i % 2) == 0);
        EXPECT_EQ(counter.GetCount(), 0);
    }

    class MIDICCMessageTimerProxy : public ::testing::Test
    {
    protected:
        CVirtualTimers m_Timers;
        CMIDICCMessage m_Message;
        // The proxy works on the message and the timers through pointers and stops its timer when
        // it goes, so both must outlive it.
        std::unique_ptr<CConstMIDICCMessageTimerProxy> m_Proxy =
            std::make_unique<CConstMIDICCMessageTimerProxy>(&m_Message, &m_Timers);
        Log m_Log;
        CLogListener m_Changed{m_Proxy->GetChangedEvent(), m_Log, "changed"};
        CLogListener m_Received{m_Proxy->GetReceivedEvent(), m_Log, "received"};
    };

    TEST_F(MIDICCMessageTimerProxy, CoalescesIntoOneNotificationOfEachKindPerTick)
    {
        EXPECT_EQ(m_Proxy->GetRefreshTime(), 50);
        // Ten changes, with numbers 10 to 19, fall within one period and must end in a single pair
        // of notifications.
        for (int i = 0; i < 10; ++i)
            m_Message.Set({2, 10 + i, 64}, false);
        EXPECT_TRUE(m_Log.empty());
        m_Timers.Advance(49);
        EXPECT_TRUE(m_Log.empty());
        m_Timers.Advance(1);
        // The proxy fires received before changed, the reverse of the message's own order.
        EXPECT_EQ(std::exchange(m_Log, {}), (Log{"received", "changed"}));
        // The proxy reads through to the latest message.
        EXPECT_EQ(m_Proxy->GetNumber(), 19);
        EXPECT_EQ(m_Proxy->GetChannel(), 2);
        EXPECT_EQ(m_Proxy->GetValue(), 64);

        // A quiet tick says nothing; a repeat fires only received.
        m_Timers.Advance(50);
        EXPECT_TRUE(m_Log.empty());
        // Both writes repeat the stored data, so changed stays silent and the two received events
        // merge into one.
        m_Message.Set({2, 19, 64}, false);
        m_Message.Set({2, 19, 64}, false);
        m_Timers.Advance(50);
        EXPECT_EQ(std::exchange(m_Log, {}), (Log{"received"}));
    }

    TEST_F(MIDICCMessageTimerProxy, RefreshTimeChangesThePeriod)
    {
        m_Proxy->SetRefreshTime(100);
        EXPECT_EQ(m_Proxy->GetRefreshTime(), 100);
        // A new refresh time replaces the running timer. A second entry here would mean the old
        // one still ticks.
        ASSERT_EQ(m_Timers.GetCount(), 1);
        EXPECT_EQ(m_Timers.GetPeriod(0), 100);

        m_Message.SetValue(5);
        m_Timers.Advance(99);
        EXPECT_TRUE(m_Log.empty());
        m_Timers.Advance(1);
        EXPECT_EQ(std::exchange(m_Log, {}), (Log{"received", "changed"}));
        m_Message.SetValue(6);
        m_Timers.Advance(100);
        EXPECT_EQ(std::exchange(m_Log, {}), (Log{"received", "changed"}));
    }

    TEST(MIDICCMessageTimerProxyLifetime, DestructionLeavesSourceAndTimers)
    {
        CVirtualTimers timers;
        CMIDICCMessage message;
        {
            CConstMIDICCMessageTimerProxy proxy(&message, &timers);
            // Changing the period first makes the destructor stop the replaced timer, not the one
            // the constructor started.
            proxy.SetRefreshTime(20);
            EXPECT_EQ(timers.GetCount(), 1);
        }
        EXPECT_EQ(timers.GetCount(), 0);
        // Nothing of the proxy is reached any more (the sanitizer would see it).
        message.Set({3, 4, 5}, true);
        timers.Advance(100);
        EXPECT_EQ(message.GetNumber(), 4);
    }

    // The audio thread writes while the proxy's listeners only raise flags; the interface thread's next tick
    // delivers one notification of each kind and reads the last message.
    TEST_F(MIDICCMessageTimerProxy, WritesFromAnotherThreadArriveOnTheNextTick)
    {
        std::thread audio([this] {
            for (int i = 0; i < 1000; ++i)
                m_Message.Set({1 + i % 16, i % 128, 42}, false);
        });
        // The join ends all writes before the clock moves, so the tick sees a finished message:
        // the last i is 999, which gives number 103 and channel 8.
        audio.join();
        m_Timers.Advance(50);
        EXPECT_EQ(std::exchange(m_Log, {}), (Log{"received", "changed"}));
        EXPECT_EQ(m_Proxy->GetNumber(), 999 % 128);
        EXPECT_EQ(m_Proxy->GetChannel(), 1 + 999 % 16);
    }
} // namespace MIDICCMessageTest
