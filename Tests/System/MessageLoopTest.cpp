/*
 * Runs commands on a message loop's own thread and checks from the test thread what ran, in which
 * order, on which thread and who deleted it. In the invoke calls a second argument of 1 hands the
 * command to the loop, while 0 leaves it with the test; the static count of live commands,
 * compared with an earlier reading, shows the difference. Barrier makes the test thread wait for
 * the queue, which also lets plain variables written on the loop be read without a lock, and
 * WaitForTicks lets time pass there. Borrowed commands and timers refer to locals, so they have to
 * be drained or stopped before those locals go. The last tests apply the same checks to a loop run
 * on the caller's thread, to the shared loop and to a timer that delivers through a loop.
 */
#include "Pellam/Core/ICommand.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CEvent.h"
#include "Pellam/System/CMessageLoop.h"
#include "Pellam/System/CMessageLoopThread.h"
#include "Pellam/System/CPreciseCPUWatch.h"
#include "Pellam/System/CThreadedTimer.h"
#include "Pellam/System/CTimerSerializer.h"
#include "Pellam/System/TSingletonInstance.h"

#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace MessageLoopTest
{
    using Pellam::Core::ICommand;
    using Pellam::Core::TSingletonInstance;
    using Pellam::System::CCriticalSection;
    using Pellam::System::CEvent;
    using Pellam::System::CMessageLoop;
    using Pellam::System::CMessageLoopThread;
    using Pellam::System::CThreadedTimer;
    using Pellam::System::CTimerSerializer;

    using CFunctionCommand = PellamTest::CCountingCommand;

    // Returns once everything queued on the loop before it has run.
    void Barrier(CMessageLoop& loop)
    {
        // Only this command's place in the queue matters. It can live on the stack because the 0
        // keeps ownership here and SyncInvoke returns after it has run. Call Barrier from outside
        // the loop thread: there SyncInvoke runs inline and would wait for nothing.
        CFunctionCommand nothing;
        // A failed ASSERT_TRUE leaves this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(loop.SyncInvoke(&nothing, 0));
    }

    // A timer that runs until it has ticked n times: time passes on the loop without a sleep.
    void WaitForTicks(CMessageLoop& loop, int n)
    {
        // The probe refers to these locals, so StopTimer has to come before they leave scope.
        CEvent done;
        std::atomic<int> ticks{0};
        CFunctionCommand probe([&] {
            // Equality sets the event once, on tick n; ticks that arrive before StopTimer merely
            // raise the count. n has to be at least 1, since the first increment already gives 1
            // and a target of 0 would be passed over.
            if (++ticks == n)
                done.Set();
        });
        loop.StartTimer(1, &probe);
        done.Wait(-1);
        loop.StopTimer(&probe, false);
    }

    // Gives a test a running loop and a baseline for the live count. TearDown runs after the test
    // body's locals are gone, so a test has to stop borrowed timers and drain calls that use its
    // locals before it returns.
    class MessageLoop : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The count is static and shared by the whole process, so tests compare with this
            // reading and not with zero.
            m_LiveBefore = CFunctionCommand::s_Live;
            ASSERT_TRUE(m_Loop.Start());
            ASSERT_TRUE(m_Loop.IsRunning());
        }

        void TearDown() override
        {
            m_Loop.Stop();
            EXPECT_FALSE(m_Loop.IsRunning());
        }

        int m_LiveBefore = 0;
        CMessageLoop m_Loop;
    };

    TEST_F(MessageLoop, CallsRunOnTheLoopThreadInTheOrderPosted)
    {
        // Neither vector needs a lock: the loop thread alone writes them, and the test thread
        // reads them after Barrier.
        std::vector<int> order;
        std::vector<std::thread::id> threads;
        std::atomic<bool> alwaysOnInvokerThread{true};
        for (int i = 0; i < 3; ++i)
        {
            // i is captured by value, because the loop variable has moved on or is gone by the
            // time the command runs.
            EXPECT_TRUE(m_Loop.AsyncInvoke(new CFunctionCommand([&, i] {
                                               order.push_back(i);
                                               threads.push_back(std::this_thread::get_id());
                                               if (!m_Loop.IsInvokerThread())
                                                   alwaysOnInvokerThread = false;
                                           }),
                                           1));
        }
        Barrier(m_Loop);
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
        ASSERT_EQ(threads.size(), 3u);
        // One thread ran all three calls, and it was not this one.
        EXPECT_NE(threads[0], std::this_thread::get_id());
        EXPECT_EQ(threads[1], threads[0]);
        EXPECT_EQ(threads[2], threads[0]);
        EXPECT_TRUE(alwaysOnInvokerThread);
        EXPECT_FALSE(m_Loop.IsInvokerThread());
        // Barrier's own command has left the stack, so the count is exactly the baseline. This
        // also requires that the third command was deleted before the barrier was released, not
        // merely run.
        EXPECT_EQ(CFunctionCommand::s_Live, m_LiveBefore) << "owned commands are deleted after they ran";
        // A null command is refused with false by both calls; there is nothing to queue or delete.
        EXPECT_FALSE(m_Loop.AsyncInvoke(nullptr, 1));
        EXPECT_FALSE(m_Loop.SyncInvoke(nullptr, 1));
    }

    TEST_F(MessageLoop, SyncInvokeOnTheLoopThreadRunsInlineWithoutQueueing)
    {
        std::vector<std::string> order;
        // Lent with 0 and still alive at the final count, as are inner and outer.
        CFunctionCommand queued([&] { order.push_back("queued"); });
        CFunctionCommand inner([&] { order.push_back("inline"); });
        bool innerResult = false;
        bool ownedResult = false;
        CFunctionCommand outer([&] {
            order.push_back("outer start");
            // Posted first but runs last: the loop thread is busy with outer until it returns,
            // while the SyncInvoke calls below run at once. If they were queued instead, the loop
            // thread would wait for itself.
            m_Loop.AsyncInvoke(&queued, 0);
            innerResult = m_Loop.SyncInvoke(&inner, 0);
            ownedResult = m_Loop.SyncInvoke(new CFunctionCommand, 1);
            order.push_back("outer end");
        });
        EXPECT_TRUE(m_Loop.SyncInvoke(&outer, 0));
        // The return of outer does not mean that queued has run. Barrier makes sure of it before
        // order is read and the locals go.
        Barrier(m_Loop);
        EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inline", "outer end", "queued"}));
        EXPECT_TRUE(innerResult);
        EXPECT_TRUE(ownedResult);
        // Three borrowed commands are still on this stack. The owned one that ran inline has been
        // deleted, so the difference is 3 and not 4.
        EXPECT_EQ(CFunctionCommand::s_Live, m_LiveBefore + 3);
    }

    TEST_F(MessageLoop, StopAndStartKeepAsynchronousCallsButRefuseSynchronousOnes)
    {
        // The loop object outlives its stop: its queue still accepts calls, which a later Start
        // runs.
        m_Loop.Stop();
        EXPECT_FALSE(m_Loop.IsRunning());

        int asyncRuns = 0;
        int syncRuns = 0;
        // Accepted although nothing runs the loop; the command stays in the queue, alive, until
        // Start below.
        EXPECT_TRUE(m_Loop.AsyncInvoke(new CFunctionCommand([&] { ++asyncRuns; }), 1));
        // Would wait for ever: nothing runs the loop.
        EXPECT_FALSE(m_Loop.SyncInvoke(new CFunctionCommand([&] { ++syncRuns; }), 1));
        // Ownership passes with the call even when the call is refused, so a caller must not
        // delete the command after a false result. The one still alive is the queued asynchronous
        // command.
        EXPECT_EQ(CFunctionCommand::s_Live, m_LiveBefore + 1) << "the refused owned command is deleted";
        CFunctionCommand borrowed([&] { ++syncRuns; });
        EXPECT_FALSE(m_Loop.SyncInvoke(&borrowed, 0));

        ASSERT_TRUE(m_Loop.Start());
        Barrier(m_Loop);
        EXPECT_EQ(asyncRuns, 1);
        EXPECT_EQ(syncRuns, 0);
        // The same difference as before but for another command: the queued one has run and been
        // deleted, and borrowed, still on the stack, now makes up the 1.
        EXPECT_EQ(CFunctionCommand::s_Live, m_LiveBefore + 1);
    }

    TEST_F(MessageLoop, StopOnTheLoopThreadEndsTheLoopAfterThePass)
    {
        // A plain bool is enough, because SyncInvoke returns after the command has finished.
        bool returned = false;
        // Stop cannot wait for the thread it is called on, so it has to return to the command,
        // which then sets the flag. The synchronous call that carried it still counts as a
        // success.
        EXPECT_TRUE(m_Loop.SyncInvoke(new CFunctionCommand([&] {
                                          m_Loop.Stop();
                                          returned = true;
                                      }),
                                      1));
        EXPECT_TRUE(returned);
        // From the test thread Stop does wait, so the loop has ended when IsRunning is read. It
        // also shows that a second Stop after one made on the loop is accepted.
        m_Loop.Stop();
        EXPECT_FALSE(m_Loop.IsRunning());
        ASSERT_TRUE(m_Loop.Start());
        Barrier(m_Loop);

        // RequestStop from another thread does not wait; the next Start collects the old thread first.
        m_Loop.RequestStop();
        ASSERT_TRUE(m_Loop.Start());
        Barrier(m_Loop);
        EXPECT_TRUE(m_Loop.IsRunning());
    }

    TEST(MessageLoopLifetime, DestroyingALoopDeletesItsQueuedOwnedCommandsWithoutRunningThem)
    {
        const int liveBefore = CFunctionCommand::s_Live;
        std::atomic<int> runs{0};
        {
            // No thread ran here, so the destructor alone has to empty the queue: three live
            // commands inside the scope, none after it.
            CMessageLoop neverStarted;
            for (int i = 0; i < 3; ++i)
                neverStarted.AsyncInvoke(new CFunctionCommand([&] { ++runs; }), 1);
            EXPECT_EQ(CFunctionCommand::s_Live, liveBefore + 3);
        }
        EXPECT_EQ(CFunctionCommand::s_Live, liveBefore);

        {
            // Declared before the loop: its thread may still be leaving the wait when the scope ends.
            CEvent entered;
            CEvent release;
            CMessageLoop loop;
            ASSERT_TRUE(loop.Start());
            // The first command holds the loop thread until three more are queued behind it, then
            // asks for the stop itself. The loop therefore has to leave with work still waiting
            // and drop it unrun.
            loop.AsyncInvoke(new CFunctionCommand([&] {
                                 entered.Set();
                                 release.Wait(-1);
                                 loop.RequestStop();
                             }),
                             1);
            // Once entered is set the holding command is running, so the three posted next are
            // certain to lie behind it.
            entered.Wait(-1);
            for (int i = 0; i < 3; ++i)
                loop.AsyncInvoke(new CFunctionCommand([&] { ++runs; }), 1);
            // Has to come before the scope ends: without it the loop thread would stay in the
            // holding command's wait.
            release.Set();
        }
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(CFunctionCommand::s_Live, liveBefore);
    }

    TEST(MessageLoopLifetime, SynchronousCallsWaitingWhenTheLoopStopsReturnFalse)
    {
        const int liveBefore = CFunctionCommand::s_Live;
        constexpr int kCallers = 4;
        // Each round lets the callers queue behind a held loop; whichever of them arrive after the stop are
        // refused at once, and those queued before must be released too.
        for (int round = 0; round < 20; ++round)
        {
            // Declared before the loop: its thread may still be leaving the wait when the scope ends.
            CEvent entered;
            CEvent release;
            CMessageLoop loop;
            ASSERT_TRUE(loop.Start());
            loop.AsyncInvoke(new CFunctionCommand([&] {
                                 entered.Set();
                                 release.Wait(-1);
                                 loop.RequestStop();
                             }),
                             1);
            entered.Wait(-1);

            std::atomic<int> ran{0};
            std::atomic<int> succeeded{0};
            // The count drops just before SyncInvoke is called, so an open latch means that all
            // four callers are about to call, not that they are queued. That leaves the race with
            // the stop open on purpose.
            std::latch calling(kCallers);
            std::vector<std::thread> callers;
            for (int i = 0; i < kCallers; ++i)
            {
                // Capturing locals by reference works because the threads are joined within the
                // same round.
                callers.emplace_back([&] {
                    calling.count_down();
                    if (loop.SyncInvoke(new CFunctionCommand([&] { ++ran; }), 1))
                        ++succeeded;
                });
            }
            calling.wait();
            release.Set();
            // The joins are the real check for released callers: one left waiting would hang the
            // test here. They also keep the loop alive until no caller uses it.
            for (std::thread& caller : callers)
                caller.join();
            EXPECT_EQ(ran, 0);
            EXPECT_EQ(succeeded, 0);
        }
        // Twenty rounds made 80 owned commands for the callers and 20 holding ones. Refused,
        // dropped or run, they all have to be gone.
        EXPECT_EQ(CFunctionCommand::s_Live, liveBefore);
    }

    TEST_F(MessageLoop, AFailingCommandIsReportedAndTheLoopGoesOn)
    {
        CFunctionCommand failing([] { throw std::runtime_error("the command broke"); });
        // Capturing starts before the first failure and ends after Barrier, so the reports of both
        // commands, written while the loop handles them, fall inside it.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m_Loop.SyncInvoke(&failing, 0));
        // An int is not a std::exception, so a handler for that type alone would let it escape
        // from the loop thread and end the process. No caller waits here, so posting still
        // succeeds.
        EXPECT_TRUE(m_Loop.AsyncInvoke(new CFunctionCommand([] { throw 42; }), 1));
        Barrier(m_Loop);
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("the command broke"), std::string::npos) << reported;
        EXPECT_TRUE(m_Loop.IsRunning());
        // The borrowed failing command is the 1; the owned command that threw has been deleted
        // like one that succeeded.
        EXPECT_EQ(CFunctionCommand::s_Live, m_LiveBefore + 1);

        CFunctionCommand fine;
        EXPECT_TRUE(m_Loop.SyncInvoke(&fine, 0));
        EXPECT_EQ(fine.m_Runs, 1);
    }

    TEST_F(MessageLoop, TimersTickOnTheLoopThreadUntilStopped)
    {
        std::atomic<int> ticks{0};
        std::atomic<bool> stopped{false};
        std::atomic<bool> tickAfterStop{false};
        std::atomic<bool> alwaysOnLoopThread{true};
        CEvent ticked;
        CFunctionCommand tick([&] {
            // The flag is set after StopTimer has returned, so a tick that sees it began too late.
            if (stopped)
                tickAfterStop = true;
            if (!m_Loop.IsInvokerThread())
                alwaysOnLoopThread = false;
            if (++ticks == 3)
                ticked.Set();
        });
        m_Loop.StartTimer(1, &tick);
        // Starting it again only changes its period.
        m_Loop.StartTimer(2, &tick);
        // Three ticks are the minimum, not the exact number: more may come before StopTimer takes
        // effect, hence the EXPECT_GE below.
        ticked.Wait(-1);
        m_Loop.StopTimer(&tick, false);
        stopped = true;

        // Five ticks of a 1 ms timer cover about two periods of the stopped 2 ms one, enough for
        // it to show itself if it were still running.
        WaitForTicks(m_Loop, 5);
        EXPECT_FALSE(tickAfterStop);
        EXPECT_TRUE(alwaysOnLoopThread);
        EXPECT_GE(ticks, 3);
    }

    // An idle loop sleeps until its next timer is due: one wake-up per due time, never a poll of the last
    // millisecond, and no tick before its period has passed.
    TEST_F(MessageLoop, AnIdleLoopWakesOnlyWhenATimerIsDue)
    {
        struct CCase
        {
            const char* name;
            std::vector<int> periodsMs;
            // Timers started together with one period keep ticking on one wake-up.
            bool shared;
        };
        const CCase cases[] = {{"one timer", {5}, false},
                               {"two rates", {3, 7}, false},
                               {"sub-millisecond remainders", {1, 2}, false},
                               {"one period", {5, 5, 5}, true}};
        // Ticks of the first timer between the two readings of the wake-up count.
        constexpr int kWindowTicks = 10;

        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Lets calls left from the previous case finish before new counters are set up.
            Barrier(m_Loop);
            const std::size_t count = c.periodsMs.size();
            // Sized once at construction: atomics can be neither copied nor moved, so this vector
            // could not grow later.
            std::vector<std::atomic<int>> ticks(count);
            std::atomic<bool> early{false};
            std::atomic<std::uint64_t> wakesAtStart{0};
            std::atomic<int> ticksAtStart{0};
            std::atomic<std::uint64_t> wakesAtEnd{0};
            std::atomic<int> ticksAtEnd{0};
            CEvent done;
            // Called from ticks of timer 0, on the thread that counts the ticks, so no tick can
            // slip in between the sum and the wake count read beside it.
            auto totalTicks = [&ticks] {
                int total = 0;
                for (const std::atomic<int>& n : ticks)
                    total += n;
                return total;
            };

            // Read before the timers start: each first tick must come a whole period after it.
            const std::uint64_t started = Pellam::System::CPreciseCPUWatch::GetClockTicks();
            std::vector<std::unique_ptr<CFunctionCommand>> timers;
            for (std::size_t t = 0; t < count; ++t)
            {
                // Turns milliseconds into the nanoseconds the clock is compared in, so 5 becomes
                // 5000000. The cast comes first so that the product is formed in 64 bits.
                const std::uint64_t periodNs = static_cast<std::uint64_t>(c.periodsMs[t]) * 1000000u;
                // t and periodNs are copied because they end with this iteration; the rest is
                // captured by reference and outlives the timers, which are stopped below.
                timers.push_back(std::make_unique<CFunctionCommand>([&, t, periodNs] {
                    const int n = ++ticks[t];
                    if (n == 1 && Pellam::System::CPreciseCPUWatch::GetClockTicks() < started + periodNs)
                        early = true;
                    // The other timers add to the totals, but the first one alone opens and closes
                    // the window.
                    if (t != 0)
                        return;
                    // The window opens on the first timer's tick 2 and closes on tick 12, ten
                    // ticks later. The first tick is left out because other timers may still be
                    // being started before it.
                    if (n == 2)
                    {
                        wakesAtStart = m_Loop.GetWakeCount();
                        ticksAtStart = totalTicks();
                    }
                    else if (n == 2 + kWindowTicks)
                    {
                        wakesAtEnd = m_Loop.GetWakeCount();
                        ticksAtEnd = totalTicks();
                        done.Set();
                    }
                }));
            }
            for (std::size_t t = 0; t < count; ++t)
                m_Loop.StartTimer(c.periodsMs[t], timers[t].get());
            done.Wait(-1);
            // Timers have to be stopped before the vector that owns their commands goes at the end
            // of this case.
            for (const auto& timer : timers)
                m_Loop.StopTimer(timer.get(), false);

            // Every wake-up in the window ran a tick (timers due together share one; a loop running late may
            // find the next one due without waiting).
            const std::uint64_t wakes = wakesAtEnd - wakesAtStart;
            const int ticked = ticksAtEnd - ticksAtStart;
            // For periods 3 and 7, ten ticks of the first take about 30 ms, in which the second
            // ticks about four times: some 14 ticks allow 15 wake-ups. A loop that polled before
            // each due time would go well past that.
            EXPECT_LE(wakes, static_cast<std::uint64_t>(ticked) + 1) << ticked << " ticks";
            if (c.shared)
            {
                // Three timers of 5 ms tick about 30 times in the window, so the bound above would
                // pass even with three wake-ups per period. This one allows 11.
                EXPECT_LE(wakes, static_cast<std::uint64_t>(kWindowTicks) + 1);
            }
            EXPECT_FALSE(early) << "a first tick came before its period had passed";
        }
    }

    // A wake request, as the audio thread makes one, runs the wake command on the loop thread; a loop without
    // timers wakes for it and otherwise sleeps.
    TEST_F(MessageLoop, AWakeRequestRunsTheWakeCommandOnTheLoopThread)
    {
        std::atomic<int> runs{0};
        std::atomic<bool> onLoopThread{true};
        CEvent ran;
        CFunctionCommand command([&] {
            // Combining with the old value keeps a single run on the wrong thread from being
            // hidden by later ones.
            onLoopThread = onLoopThread && m_Loop.IsInvokerThread();
            ++runs;
            ran.Set();
        });
        m_Loop.SetWakeCommand(&command);
        Barrier(m_Loop);
        // The barrier's signal may outlive its call by one pass, which a loaded machine may run at any time.
        const std::uint64_t wakes = m_Loop.GetWakeCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_LE(m_Loop.GetWakeCount(), wakes + 1) << "a loop without timers or calls sleeps";
        EXPECT_EQ(runs.load(), 0);

        for (int request = 1; request <= 3; ++request)
        {
            // Without the reset, an event still set by the previous round would end the wait
            // before this request had run.
            ran.Reset();
            m_Loop.RequestWakeCommand();
            // The wait has a limit, so a lost request fails the test and does not hang it.
            ASSERT_TRUE(ran.Wait(10000));
            EXPECT_EQ(runs.load(), request);
        }
        EXPECT_TRUE(onLoopThread.load());
        // The command is on this stack, so the loop has to let go of it before the test returns.
        // The request that follows finds no command, and the count stays at 3.
        m_Loop.SetWakeCommand(nullptr);
        Barrier(m_Loop);
        m_Loop.RequestWakeCommand();
        Barrier(m_Loop);
        EXPECT_EQ(runs.load(), 3);
    }

    TEST_F(MessageLoop, StopTimerDeletesTheCommandWhenAskedEvenWithoutATimer)
    {
        // Stays started while the others are removed, to show that deleting one timer's command
        // leaves its neighbour alone.
        auto* kept = new CFunctionCommand;
        m_Loop.StartTimer(50, kept);
        auto* started = new CFunctionCommand;
        m_Loop.StartTimer(50, started);
        m_Loop.StopTimer(started, true);
        // This command was not given to StartTimer, yet the 1 in the count below requires that it
        // is deleted too. The null on the next line has to be ignored.
        m_Loop.StopTimer(new CFunctionCommand, true);
        m_Loop.StopTimer(nullptr, true);
        EXPECT_EQ(CFunctionCommand::s_Live, m_LiveBefore + 1);
        m_Loop.StopTimer(kept, false);
        EXPECT_EQ(CFunctionCommand::s_Live, m_LiveBefore + 1) << "a timer's command is not owned by the loop";
        // Deleted only after its timer was stopped, as a tick would otherwise use freed memory.
        delete kept;
    }

    // Deletes itself through StopTimer from inside its own tick, after posting one more call.
    class CSelfStoppingTick : public ICommand
    {
    public:
        CSelfStoppingTick(CMessageLoop& loop, CEvent& posted, std::atomic<int>& destroyed)
            : m_Loop(loop), m_Posted(posted), m_Destroyed(destroyed)
        {}
        // The counter belongs to the test, so it can still be read when the object is gone; a
        // second deletion would show as 2.
        ~CSelfStoppingTick() override { ++m_Destroyed; }

        void Execute() override
        {
            // The posted command captures the event itself and not this object, which may be gone
            // by the time the command runs.
            CEvent& posted = m_Posted;
            m_Loop.AsyncInvoke(new CFunctionCommand([&posted] { posted.Set(); }), 1);
            // Has to be the last statement: it gives this object up for deletion, so no member may
            // be used after it. That is also why the call is posted first.
            m_Loop.StopTimer(this, true);
        }

    private:
        // The three references are to locals of the test, which have to outlive this object.
        CMessageLoop& m_Loop;
        CEvent& m_Posted;
        std::atomic<int>& m_Destroyed;
    };

    TEST_F(MessageLoop, ATickMayStopAndDeleteItsOwnTimerAndPostCalls)
    {
        CEvent posted;
        std::atomic<int> destroyed{0};
        // No pointer is kept, because the tick deletes its own command.
        m_Loop.StartTimer(1, new CSelfStoppingTick(m_Loop, posted, destroyed));
        posted.Wait(-1);
        // The posted call shows that posting from a tick works; Barrier adds that the loop came
        // through the deletion and still takes calls.
        Barrier(m_Loop);
        EXPECT_EQ(destroyed, 1);
        // Two more ticks give a timer that had survived its own stop the chance to run again on
        // the deleted command.
        WaitForTicks(m_Loop, 2);
        EXPECT_EQ(destroyed, 1);
    }

    TEST_F(MessageLoop, TheTimerSerializerTicksOnTheLoopThread)
    {
        CTimerSerializer& serializer = m_Loop.GetTimerSerializer();
        EXPECT_TRUE(serializer.IsEnabled());
        std::atomic<int> ticks{0};
        std::atomic<bool> alwaysOnLoopThread{true};
        CEvent ticked;
        CFunctionCommand command([&] {
            if (!m_Loop.IsInvokerThread())
                alwaysOnLoopThread = false;
            if (++ticks == 2)
                ticked.Set();
        });
        // The serializer is started and stopped from commands on the loop thread, so neither call
        // can overlap a tick, which runs there too.
        CFunctionCommand start([&] { serializer.StartTimer(10, &command); });
        ASSERT_TRUE(m_Loop.SyncInvoke(&start, 0));
        ticked.Wait(-1);
        CFunctionCommand stop([&] { serializer.StopTimer(&command, false); });
        // Has to finish before command leaves the stack, hence the synchronous call.
        ASSERT_TRUE(m_Loop.SyncInvoke(&stop, 0));
        EXPECT_TRUE(alwaysOnLoopThread);
    }

    TEST(MessageLoopRun, RunsOnTheCallingThreadUntilStopped)
    {
        CMessageLoop loop;
        std::vector<int> order;
        bool onInvokerThread = false;
        // Queued before Run so that Run finds it at once. It adds 1, the nested call runs inline
        // on the same thread and adds 2, and Stop then lets Run return; without that Stop this
        // thread would stay in the loop.
        loop.AsyncInvoke(new CFunctionCommand([&] {
                             onInvokerThread = loop.IsInvokerThread();
                             order.push_back(1);
                             loop.SyncInvoke(new CFunctionCommand([&] { order.push_back(2); }), 1);
                             loop.Stop();
                         }),
                         1);
        loop.Run();
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
        EXPECT_TRUE(onInvokerThread);
        EXPECT_FALSE(loop.IsRunning());
        EXPECT_FALSE(loop.IsInvokerThread());

        // Stopped from another thread, Stop waits until Run has left the loop.
        CEvent running;
        std::atomic<bool> runReturned{false};
        loop.AsyncInvoke(new CFunctionCommand([&] { running.Set(); }), 1);
        std::thread runner([&] {
            loop.Run();
            runReturned = true;
        });
        // Makes sure that Run is inside the loop, so that the Stop below does not come before it
        // has begun.
        running.Wait(-1);
        loop.Stop();
        EXPECT_FALSE(loop.IsRunning());
        // Run may have left the loop while the flag is still unset, so the flag is checked after
        // the join.
        runner.join();
        EXPECT_TRUE(runReturned);
    }

    TEST(MessageLoopThread, TheSharedLoopLivesFromTheFirstReferenceToTheLast)
    {
        using CSharedLoop = TSingletonInstance<CMessageLoopThread, CCriticalSection>;
        // The count is shared by all holders of this type, so the test relies on no other holder
        // having a reference when it starts.
        ASSERT_EQ(CSharedLoop::GetReferenceCount(), 0);
        {
            CSharedLoop first;
            CSharedLoop unused;
            EXPECT_EQ(CSharedLoop::GetReferenceCount(), 0) << "a holder takes its reference on first use";
            CMessageLoopThread* loop = first.GetInstance();
            ASSERT_NE(loop, nullptr);
            EXPECT_TRUE(loop->IsRunning()) << "the shared loop runs from its creation";
            EXPECT_EQ(first.GetInstance(), loop);
            EXPECT_EQ(CSharedLoop::GetReferenceCount(), 1);
            {
                // Takes its own reference on first use and gives it back at the end of the block,
                // so the count goes from 1 to 2 and back.
                CSharedLoop second;
                EXPECT_EQ(second->IsRunning(), true);
                EXPECT_EQ(second.GetInstance(), loop);
                EXPECT_EQ(CSharedLoop::GetReferenceCount(), 2);
            }
            EXPECT_EQ(CSharedLoop::GetReferenceCount(), 1);
            CFunctionCommand command;
            EXPECT_TRUE(first->SyncInvoke(&command, 0));
            EXPECT_EQ(command.m_Runs, 1);
            // A holder that was not used has no reference to give back. At the end of the scope
            // first alone lowers the count, from 1 to 0.
            EXPECT_FALSE(unused.HasReference());
        }
        EXPECT_EQ(CSharedLoop::GetReferenceCount(), 0);

        CSharedLoop again;
        CFunctionCommand command;
        EXPECT_TRUE(again->SyncInvoke(&command, 0)) << "a new first reference creates a new running loop";
    }

    TEST(ThreadedTimer, TicksOnlyWhileEnabledAndDeliversOnTheInvokersThread)
    {
        CMessageLoop target;
        ASSERT_TRUE(target.Start());

        std::atomic<int> ticks{0};
        std::atomic<bool> alwaysOnTarget{true};
        CEvent ticked;
        CFunctionCommand command([&] {
            if (!target.IsInvokerThread())
                alwaysOnTarget = false;
            ++ticks;
            ticked.Set();
        });
        // A plain int read right after SetEnabled: the listener is expected to run within that
        // call, on this thread.
        int notified = 0;
        CFunctionCommand listener([&] { ++notified; });
        {
            CThreadedTimer timer(&target, false);
            timer.GetEnabledChangedEvent().AddListener(listener);
            EXPECT_FALSE(timer.IsEnabled());
            // A timer may be started while disabled; it does not tick yet, and SetEnabled(true)
            // below brings it to life without another StartTimer.
            timer.StartTimer(1, &command);
            Barrier(target);
            EXPECT_EQ(ticks, 0);

            timer.SetEnabled(true);
            EXPECT_TRUE(timer.IsEnabled());
            EXPECT_EQ(notified, 1);
            ticked.Wait(-1);

            timer.SetEnabled(false);
            timer.SetEnabled(false);
            EXPECT_EQ(notified, 2) << "only a change is notified";
            // Deliveries already queued have to run before the event is reset and the count read.
            // A late one could otherwise set the event again, and the next wait would pass without
            // a new tick.
            Barrier(target);
            ticked.Reset();
            const int ticksWhileDisabled = ticks;

            // The timer survived the disable.
            timer.SetEnabled(true);
            ticked.Wait(-1);
            EXPECT_GT(ticks, ticksWhileDisabled);
            // Destroyed enabled, with its timer started and deliveries perhaps still queued on the target.
        }
        // Runs whatever the destroyed timer had left in the queue, so the count read next can rise
        // only if something still ticks.
        Barrier(target);
        const int ticksAfterDestruction = ticks;
        WaitForTicks(target, 3);
        EXPECT_EQ(ticks, ticksAfterDestruction);
        EXPECT_TRUE(alwaysOnTarget);
        // Ends the loop thread while command and the counters it refers to still exist.
        target.Stop();
    }
} // namespace MessageLoopTest
