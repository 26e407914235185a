// The adapters over the interface thread's run-loop timers and invoker, as the skin widget stacks them, on the
// virtual clock.

#include "Pellam/Core/ICommand.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"
#include "Pellam/System/CThreadInvokerSerializer.h"
#include "Pellam/System/CTimerSerializer.h"
#include "Pellam/System/CTimerWithThreadSynchronization.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AdaptersOnRunLoopTest
{
    using Pellam::Core::ICommand;
    using Pellam::GUI::COSXThreadInvoker;
    using Pellam::GUI::COSXTimerProvider;
    using Pellam::Platform::RunLoop::CRunLoop;
    using Pellam::Platform::RunLoop::CVirtualClock;
    using Pellam::System::CThreadInvokerSerializer;
    using Pellam::System::CTimerSerializer;
    using Pellam::System::CTimerWithThreadSynchronization;
    using Pellam::System::IThreadInvoker;
    using PellamTest::CCountingCommand;

    // One loop carries both the timers and the invoker, and time moves by hand, so the tests can
    // expect exact milliseconds. Members are destroyed in reverse order, so the invoker and the
    // provider go while the loop they point at still exists, and the clock goes last.
    class AdaptersOnRunLoop : public ::testing::Test
    {
    protected:
        // Advances the clock by 10 ms and runs what became due; returns the time reached.
        int Step()
        {
            m_Clock.Advance(10);
            m_Loop.RunUntilIdle();
            // The counter rises after the loop has run, so a command running inside this step
            // still reads the previous time and must add 10 itself.
            return m_NowMs += 10;
        }

        CVirtualClock m_Clock;
        CRunLoop m_Loop;
        COSXTimerProvider m_Timers{&m_Loop};
        COSXThreadInvoker m_Invoker{&m_Loop};
        int m_NowMs = 0;
    };

    TEST_F(AdaptersOnRunLoop, TheTimerSerializerRunsThirtyAndFortyMillisecondTimersOnATenMillisecondTick)
    {
        CTimerSerializer serializer(&m_Timers, true);
        std::vector<int> thirty;
        std::vector<int> forty;
        CCountingCommand a([&] { thirty.push_back(m_NowMs + 10); });
        CCountingCommand b([&] { forty.push_back(m_NowMs + 10); });
        // 25 ms is no multiple of the tick, so the command runs at the first tick past it, 30. The
        // next wait counts from that run: 30 + 25 = 55, which becomes 60. Counted from the start,
        // the second run would come at 50.
        serializer.StartTimer(25, &a);
        serializer.StartTimer(40, &b);
        while (m_NowMs < 120)
            Step();
        EXPECT_EQ(thirty, (std::vector<int>{30, 60, 90, 120}));
        EXPECT_EQ(forty, (std::vector<int>{40, 80, 120}));

        serializer.SetEnabled(false);
        Step();
        Step();
        Step();
        EXPECT_EQ(thirty.size(), 4u) << "disabled: the run-loop timer is gone";
        serializer.SetEnabled(true);
        // Three enabled steps add a single run to the four before, so the ticks missed while
        // disabled do not come back as a burst.
        for (int i = 0; i < 3; ++i)
            Step();
        EXPECT_EQ(thirty.size(), 5u);
        // The commands are declared after the serializer and so are destroyed before it; stopping
        // them here keeps it from holding pointers to dead commands.
        serializer.StopTimer(&a, false);
        serializer.StopTimer(&b, false);
    }

    // Counts the deliveries posted to the interface thread, which the test does not run.
    class CCountingInvoker : public IThreadInvoker
    {
    public:
        explicit CCountingInvoker(IThreadInvoker& target) : m_Target(target) {}
        bool SyncInvoke(ICommand* command, int ownership) override { return m_Target.SyncInvoke(command, ownership); }
        bool AsyncInvoke(ICommand* command, int ownership) override
        {
            // Counted before forwarding, so a post that the target refuses counts as well.
            ++m_Posts;
            return m_Target.AsyncInvoke(command, ownership);
        }
        bool IsInvokerThread() override { return m_Target.IsInvokerThread(); }

        int m_Posts = 0;

    private:
        IThreadInvoker& m_Target;
    };

    TEST_F(AdaptersOnRunLoop, TheSynchronisingTimerDropsTicksWhileItsDeliveryWaitsAndPostsAgainAfterSixteen)
    {
        // Step() runs m_Loop alone, so deliveries pile up in this second loop until the test
        // drains it.
        CRunLoop interfaceLoop;
        COSXThreadInvoker interfaceInvoker(&interfaceLoop);
        CCountingInvoker counting(interfaceInvoker);
        CTimerWithThreadSynchronization timers(&m_Timers, &counting);
        CCountingCommand command;
        timers.StartTimer(10, &command);

        std::vector<int> postedAt;
        // The tick at 10 posts. The sixteen ticks from 20 to 170 are dropped because that delivery
        // is still waiting, and the seventeenth, at 180, posts again. The same distance leads to
        // 350; the next post would come at 520, past the end of the loop.
        while (m_NowMs < 400)
        {
            const int before = counting.m_Posts;
            Step();
            if (counting.m_Posts != before)
                postedAt.push_back(m_NowMs);
        }
        EXPECT_EQ(postedAt, (std::vector<int>{10, 180, 350}));
        EXPECT_EQ(command.m_Runs, 0);

        EXPECT_EQ(interfaceLoop.RunUntilIdle(), 3);
        EXPECT_EQ(command.m_Runs, 3);
        Step();
        EXPECT_EQ(counting.m_Posts, 4) << "delivered: the next tick posts at once";
        // The fourth delivery is already queued at this point, so it still arrives after the stop
        // but must leave the run count at 3.
        timers.StopTimer(&command, false);
        EXPECT_EQ(interfaceLoop.RunUntilIdle(), 1);
        EXPECT_EQ(command.m_Runs, 3) << "a delivery after StopTimer does nothing";
    }

    TEST_F(AdaptersOnRunLoop, TheInvokerSerializerBatchesCallsOnItsRefreshTimer)
    {
        CThreadInvokerSerializer serializer(&m_Invoker, &m_Timers, 50);
        std::string log;
        serializer.AsyncInvoke(new CCountingCommand([&] { log += 'a'; }), 1);
        for (int i = 0; i < 5; ++i)
            Step();
        EXPECT_EQ(log, "") << "detached";
        // The command accepted while detached is kept, not dropped. The 50 ms count from here:
        // four steps reach 40 ms and run nothing, the fifth runs both commands in posting order.
        serializer.Attach();
        serializer.AsyncInvoke(new CCountingCommand([&] { log += 'b'; }), 1);
        for (int i = 0; i < 4; ++i)
            Step();
        EXPECT_EQ(log, "");
        Step();
        EXPECT_EQ(log, "ab");
        serializer.Detach();
    }

    TEST_F(AdaptersOnRunLoop, TheInvokerSerializerWithoutTimerPostsOneFlush)
    {
        CThreadInvokerSerializer serializer(&m_Invoker, nullptr, 0);
        serializer.Attach();
        std::string log;
        serializer.AsyncInvoke(new CCountingCommand([&] { log += 'a'; }), 1);
        serializer.AsyncInvoke(new CCountingCommand([&] { log += 'b'; }), 1);
        // The result counts deliveries of the loop, not commands, so two commands in one flush
        // give 1.
        EXPECT_EQ(m_Loop.RunUntilIdle(), 1) << "one flush runs both";
        EXPECT_EQ(log, "ab");
    }
} // namespace AdaptersOnRunLoopTest
