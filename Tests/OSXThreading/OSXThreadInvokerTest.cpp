/*
 * Checks when an invoker runs a command, on which thread, and who deletes it when it cannot run.
 * Most tests post letter commands to a hand-driven loop, drain it, and compare the log and the
 * number of live commands with a baseline. Others bring in a second thread, since a synchronous
 * call waits only when its caller is not on the invoker's thread. The last test uses a loop
 * running on a thread of its own.
 */
#include "OSXThreading/RunLoopTestSupport.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "Platform/RunLoop/Clock.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace OSXThreadInvokerTest
{
    using Pellam::GUI::COSXThreadInvoker;
    using Pellam::GUI::COSXTimerProvider;
    using Pellam::Platform::RunLoop::CRunLoop;
    using Pellam::Platform::RunLoop::CRunLoopThread;
    using Pellam::Platform::RunLoop::CVirtualClock;
    using Pellam::Platform::RunLoop::IsMainThread;
    using Pellam::Platform::RunLoop::kDefaultMode;
    using Pellam::Platform::RunLoop::kEventTrackingMode;
    using Pellam::Platform::RunLoop::kModalPanelMode;
    using PellamTest::CCountingCommand;
    using PellamTest::CReportCapture;

    // A loop of the test's thread, run by hand on a virtual clock, and the invoker of that thread.
    class OSXThreadInvoker : public ::testing::Test
    {
    protected:
        // Passed with ownership 1, the command is deleted by the invoker whether or not it ran;
        // with 0 the caller keeps it. The test must not touch an owned command after handing it
        // over.
        CCountingCommand* NewCommand(char letter)
        {
            return new CCountingCommand([this, letter] { m_Log += letter; });
        }

        CVirtualClock m_Clock;
        // Held by pointer so that a test can destroy the loop while the invoker lives on.
        std::unique_ptr<CRunLoop> m_Loop = std::make_unique<CRunLoop>();
        COSXThreadInvoker m_Invoker{m_Loop.get()};
        std::string m_Log;
        // The number of live commands before the test makes its own. A return to it means that the
        // owned ones were deleted; a command on the test's stack adds one.
        const int m_Live = CCountingCommand::s_Live;
    };

    TEST_F(OSXThreadInvoker, SyncInvokeOnTheInvokerThreadRunsInline)
    {
        EXPECT_TRUE(m_Invoker.IsInvokerThread());
        EXPECT_TRUE(m_Invoker.SyncInvoke(NewCommand('s'), 1));
        EXPECT_EQ(m_Log, "s");
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
        EXPECT_EQ(m_Loop->RunUntilIdle(), 0) << "nothing was queued";

        CCountingCommand borrowed;
        EXPECT_TRUE(m_Invoker.SyncInvoke(&borrowed, 0));
        EXPECT_EQ(borrowed.m_Runs, 1);
    }

    TEST_F(OSXThreadInvoker, AsyncInvokeRunsLaterInOrderAndDeletesOwnedCommands)
    {
        EXPECT_TRUE(m_Invoker.AsyncInvoke(NewCommand('a'), 1));
        EXPECT_TRUE(m_Invoker.AsyncInvoke(NewCommand('b'), 1));
        EXPECT_EQ(m_Log, "");
        EXPECT_EQ(m_Loop->RunUntilIdle(), 2);
        EXPECT_EQ(m_Log, "ab");
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
    }

    TEST_F(OSXThreadInvoker, AsyncInvokeFromInsideATickRunsInTheSameDrain)
    {
        COSXTimerProvider timers(m_Loop.get());
        CCountingCommand tick([&] { m_Invoker.AsyncInvoke(NewCommand('p'), 1); });
        timers.StartTimer(10, &tick);
        m_Clock.Advance(10);
        // The timer's tick is one call and the command it posts is the other; the drain goes on
        // until the queue is empty, so work added midway is included.
        EXPECT_EQ(m_Loop->RunUntilIdle(), 2);
        EXPECT_EQ(m_Log, "p");
        timers.StopTimer(&tick, false);
    }

    TEST_F(OSXThreadInvoker, WithoutAThreadCallsFailAndOwnedCommandsAreDeleted)
    {
        COSXThreadInvoker unattached;
        EXPECT_EQ(unattached.GetThread(), nullptr);
        EXPECT_FALSE(unattached.IsInvokerThread());
        // A refused call still consumes an owned command, so a caller that deleted it after
        // getting false would delete it twice.
        EXPECT_FALSE(unattached.AsyncInvoke(NewCommand('a'), 1));
        EXPECT_FALSE(unattached.SyncInvoke(NewCommand('s'), 1));
        EXPECT_FALSE(unattached.AsyncInvoke(nullptr, 1));
        EXPECT_EQ(m_Log, "");
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
    }

    TEST_F(OSXThreadInvoker, DestroyingTheLoopDeletesQueuedOwnedCommandsWithoutRunningThem)
    {
        CCountingCommand borrowed;
        m_Invoker.AsyncInvoke(NewCommand('a'), 1);
        m_Invoker.AsyncInvoke(&borrowed, 0);
        m_Invoker.AsyncInvoke(NewCommand('b'), 1);
        // The invoker must let go of the loop before the loop is destroyed, or it would keep a
        // pointer to a dead object.
        m_Invoker.SetThread(nullptr);
        m_Loop.reset();
        // The one extra is the borrowed command, which stays with the test.
        EXPECT_EQ(CCountingCommand::s_Live, m_Live + 1);
        EXPECT_EQ(m_Log, "");
        EXPECT_EQ(borrowed.m_Runs, 0);
        m_Invoker.CancelAll();
        EXPECT_EQ(CCountingCommand::s_Live, m_Live + 1) << "nothing is left pending to delete twice";
    }

    TEST_F(OSXThreadInvoker, SyncInvokeIntoAStoppedLoopReturnsFalseAtOnce)
    {
        m_Loop->Stop();
        bool result = true;
        // The call has to come from another thread; on the invoker's own thread it would run
        // inline and not reach the stopped loop.
        std::thread caller([&] { result = m_Invoker.SyncInvoke(NewCommand('s'), 1); });
        caller.join();
        EXPECT_FALSE(result);
        EXPECT_EQ(m_Log, "");
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
    }

    // What may happen to a synchronous call while its caller waits on another thread.
    enum class EDrop
    {
        StopTheLoop,
        DestroyTheLoop,
        CancelAll,
    };

    class OSXThreadInvokerDrop : public OSXThreadInvoker, public ::testing::WithParamInterface<EDrop>
    {};

    TEST_P(OSXThreadInvokerDrop, ReleasesTheWaitingCallerWithFalse)
    {
        std::promise<bool> result;
        std::future<bool> answer = result.get_future();
        std::thread caller([&] { result.set_value(m_Invoker.SyncInvoke(NewCommand('s'), 1)); });
        // Waits until the call is in the queue. Without this the loop could be stopped first, and
        // the test would cover a refused call instead of a waiting one.
        m_Loop->WaitForQueuedCalls(1);
        switch (GetParam())
        {
        case EDrop::StopTheLoop:
            m_Loop->Stop();
            break;
        case EDrop::DestroyTheLoop:
            m_Invoker.SetThread(nullptr);
            m_Loop.reset();
            break;
        case EDrop::CancelAll:
            m_Invoker.CancelAll();
            break;
        }
        // Blocks until the caller has its answer, so a drop that failed to release the caller
        // would hang here.
        EXPECT_FALSE(answer.get());
        caller.join();
        // Where the loop still exists it is run once more, to show that a late delivery does not
        // run the dropped command.
        if (m_Loop != nullptr)
            m_Loop->RunUntilIdle();
        EXPECT_EQ(m_Log, "");
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
    }

    INSTANTIATE_TEST_SUITE_P(Ways, OSXThreadInvokerDrop,
                             ::testing::Values(EDrop::StopTheLoop, EDrop::DestroyTheLoop, EDrop::CancelAll));

    TEST_F(OSXThreadInvoker, AThrowingCommandIsReportedOnTheLoopThreadAndTheCallFails)
    {
        CReportCapture capture;
        m_Invoker.AsyncInvoke(new CCountingCommand([] { throw std::runtime_error("async failed"); }), 1);
        m_Invoker.AsyncInvoke(NewCommand('b'), 1);
        // The throwing command counts as a delivered call and does not keep the next one from
        // running.
        EXPECT_EQ(m_Loop->RunUntilIdle(), 2);
        EXPECT_EQ(m_Log, "b");
        // This runs inline on the test's thread, yet the exception does not reach the caller: it
        // becomes a report and a false result.
        EXPECT_FALSE(m_Invoker.SyncInvoke(new CCountingCommand([] { throw std::runtime_error("sync failed"); }), 1));
        const auto messages = CReportCapture::Take();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_NE(messages[0].find("async failed"), std::string::npos);
        EXPECT_NE(messages[1].find("sync failed"), std::string::npos);
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
    }

    TEST_F(OSXThreadInvoker, TheMainThreadPostingToItselfWaitsWhileTheMouseIsTracked)
    {
        // The waiting applies to the main thread posting to its own loop, so the test means
        // nothing on another thread.
        ASSERT_TRUE(IsMainThread());
        m_Invoker.AsyncInvoke(NewCommand('m'), 1);
        EXPECT_EQ(m_Loop->RunUntilIdle(kEventTrackingMode), 0);
        std::thread other([&] { m_Invoker.AsyncInvoke(NewCommand('o'), 1); });
        other.join();
        EXPECT_EQ(m_Loop->RunUntilIdle(kEventTrackingMode), 1);
        EXPECT_EQ(m_Log, "o");
        // The held-back command is deferred, not lost: the modal panel mode delivers it, after the
        // later post from the other thread, hence "om".
        EXPECT_EQ(m_Loop->RunUntilIdle(kModalPanelMode), 1);
        EXPECT_EQ(m_Log, "om");
    }

    TEST_F(OSXThreadInvoker, FlushRunsWhatIsPendingOnceAndLaterPostsFail)
    {
        CCountingCommand borrowed;
        m_Invoker.AsyncInvoke(&borrowed, 0);
        m_Invoker.AsyncInvoke(NewCommand('a'), 1);
        // Runs the pending commands on the calling thread, without the loop, and detaches the
        // invoker, which is why GetThread() is null afterwards and the next post fails.
        m_Invoker.Flush();
        EXPECT_EQ(borrowed.m_Runs, 1);
        EXPECT_EQ(m_Log, "a");
        EXPECT_EQ(m_Invoker.GetThread(), nullptr);
        EXPECT_FALSE(m_Invoker.AsyncInvoke(NewCommand('x'), 1));
        // The two posts still have deliveries in the loop; running them must not run the commands
        // a second time.
        m_Loop->RunUntilIdle();
        EXPECT_EQ(borrowed.m_Runs, 1) << "the deliveries find nothing left";
        EXPECT_EQ(CCountingCommand::s_Live, m_Live + 1);
    }

    TEST_F(OSXThreadInvoker, FlushRunsThePendingCommandsInTheOrderTheyWerePosted)
    {
        // Records made in freshly freed blocks come back newest block first: later postings lie at lower
        // addresses, so an order by address would run them backwards.
        std::vector<void*> blocks;
        // One block for each letter posted below, of the size of the invoker's own record. Sorting
        // and then freeing upwards makes the highest address the last one freed.
        for (int index = 0; index < 8; ++index)
            blocks.push_back(::operator new(sizeof(COSXThreadInvoker::CallbackStruct)));
        std::sort(blocks.begin(), blocks.end());
        for (void* block : blocks)
            ::operator delete(block);
        for (const char letter : std::string("abcdefgh"))
            m_Invoker.AsyncInvoke(NewCommand(letter), 1);
        m_Invoker.Flush();
        EXPECT_EQ(m_Log, "abcdefgh");
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
        m_Loop->RunUntilIdle();
        EXPECT_EQ(m_Log, "abcdefgh");
    }

    // A thread holding a lock of its own posts while a flushed command waits for that lock: the flush runs its
    // commands without the invoker's locks, so both go on (with the lock held across the commands they deadlocked).
    TEST_F(OSXThreadInvoker, AFlushedCommandWaitingForAPostersLockDoesNotBlockThePost)
    {
        std::mutex lock;
        // The two promises fix the order: the poster takes the lock, then the flush starts, then
        // the flushed command reports that it has begun, and then the poster posts with the lock
        // still held.
        std::promise<void> holding;
        std::promise<void> started;
        std::shared_future<void> startedFuture = started.get_future().share();
        std::atomic<bool> flushed{false};
        // A hang fails the program instead of blocking the suite.
        std::thread watchdog([&flushed] {
            // 300 waits of 100 ms give the flush about 30 seconds; the flag is checked between
            // waits, so a normal run ends the watchdog within about a tenth of a second.
            for (int tenth = 0; tenth < 300 && !flushed; ++tenth)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!flushed)
            {
                std::fputs("the flush and the post wait for each other\n", stderr);
                // Ends the process at once without destructors, since the blocked threads could
                // not be joined.
                std::_Exit(1);
            }
        });
        m_Invoker.AsyncInvoke(new CCountingCommand([&] {
                                  // Signals before taking the lock. In the other order the command
                                  // would wait for a poster that is itself waiting for this
                                  // signal.
                                  started.set_value();
                                  const std::lock_guard<std::mutex> wait(lock);
                                  m_Log += 'a';
                              }),
                              1);
        bool posted = true;
        std::thread poster([&] {
            const std::lock_guard<std::mutex> held(lock);
            holding.set_value();
            startedFuture.wait();
            posted = m_Invoker.AsyncInvoke(NewCommand('p'), 1);
        });
        // Without this wait the flushed command could take the lock first, and the two threads
        // would not meet.
        holding.get_future().wait();
        m_Invoker.Flush();
        flushed = true;
        poster.join();
        watchdog.join();
        EXPECT_EQ(m_Log, "a");
        // The post happens while the flush is still running its command, so the invoker has given
        // up its thread before running commands, not after. The refused command is deleted, as the
        // live count shows.
        EXPECT_FALSE(posted) << "a flushed invoker has no thread";
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
    }

    TEST_F(OSXThreadInvoker, CancelAllDropsPendingCommandsWithoutRunningThem)
    {
        m_Invoker.AsyncInvoke(NewCommand('a'), 1);
        m_Invoker.AsyncInvoke(NewCommand('b'), 1);
        m_Invoker.CancelAll();
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
        // Cancelling empties the invoker's list but not the loop's queue, so both calls are
        // delivered and find nothing to run.
        EXPECT_EQ(m_Loop->RunUntilIdle(), 2) << "the deliveries still arrive";
        EXPECT_EQ(m_Log, "");
        // Unlike Flush(), cancelling leaves the invoker attached, and it can be used again.
        EXPECT_TRUE(m_Invoker.AsyncInvoke(NewCommand('c'), 1)) << "the thread is kept";
        m_Loop->RunUntilIdle();
        EXPECT_EQ(m_Log, "c");
    }

    TEST_F(OSXThreadInvoker, DestroyingTheInvokerLeavesItsDeliveriesHarmless)
    {
        {
            COSXThreadInvoker invoker(m_Loop.get());
            invoker.AsyncInvoke(NewCommand('a'), 1);
        }
        // Destroying the invoker deletes the pending owned command at once, before the loop gets
        // to its delivery.
        EXPECT_EQ(CCountingCommand::s_Live, m_Live);
        // The delivery arrives when its invoker is gone, so it must not depend on that object
        // still being there.
        EXPECT_EQ(m_Loop->RunUntilIdle(), 1);
        EXPECT_EQ(m_Log, "");
    }

    TEST(OSXThreadInvokerOnAThread, SyncInvokeReturnsAfterTheCommandRanOnTheInvokerThread)
    {
        CRunLoopThread thread;
        COSXThreadInvoker invoker(&thread.GetRunLoop());
        EXPECT_FALSE(invoker.IsInvokerThread());
        bool onThread = false;
        bool nested = false;
        CCountingCommand command([&] {
            onThread = invoker.IsInvokerThread();
            // A command may call its own invoker synchronously: it runs inline.
            CCountingCommand inner([&] { nested = true; });
            // Queued and waited for, this call would block the very thread that has to run it, so
            // the invoker must recognise its own thread and run the command inline.
            invoker.SyncInvoke(&inner, 0);
        });
        // The call returns after the command has finished, so the flags written on the other
        // thread can be read below without a lock.
        EXPECT_TRUE(invoker.SyncInvoke(&command, 0));
        EXPECT_EQ(command.m_Runs, 1);
        EXPECT_TRUE(onThread);
        EXPECT_TRUE(nested);
        invoker.SetThread(nullptr);
    }
} // namespace OSXThreadInvokerTest
