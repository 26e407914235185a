/*
 * Checks in which run-loop modes timer ticks and posted commands get through when the main
 * thread's loop is driven by Core Foundation calls. The fixture attaches a timer provider and an
 * invoker to the current loop and creates the mode names as strings that it must release. Each
 * test queues work, runs the loop in one mode for a single pass, and reads from a counter or a log
 * what got through.
 */
#include "OSXThreading/RunLoopTestSupport.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"
#include "Platform/CoreFoundation/CFRunLoop.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace CFRunLoopAdaptersTest
{
    namespace CF = Pellam::Platform::CoreFoundation;
    namespace RunLoop = Pellam::Platform::RunLoop;
    using Pellam::GUI::COSXThreadInvoker;
    using Pellam::GUI::COSXTimerProvider;
    using PellamTest::CCountingCommand;

    // The timer provider and the invoker of the main thread, attached as the toolkit attaches them: to the
    // current thread's run loop as the platform's C interface gives it.
    class CFRunLoopAdapters : public ::testing::Test
    {
    protected:
        // The main run loop outlives a single test, so whatever an earlier one left queued is run
        // off before this one begins.
        void SetUp() override { RunLoop::GetMainRunLoop().RunUntilIdle(RunLoop::kDefaultMode); }

        void TearDown() override
        {
            CF::CFRelease(m_ModalPanel);
            CF::CFRelease(m_Tracking);
        }

        RunLoop::CVirtualClock m_Clock{5000000000};
        CF::CFStringRef m_ModalPanel =
            CF::CFStringCreateWithCString("NSModalPanelRunLoopMode", CF::kCFStringEncodingUTF8);
        CF::CFStringRef m_Tracking =
            CF::CFStringCreateWithCString("NSEventTrackingRunLoopMode", CF::kCFStringEncodingUTF8);
        COSXTimerProvider m_Timers{CF::CFRunLoopGetCurrent()};
        COSXThreadInvoker m_Invoker{CF::CFRunLoopGetCurrent()};
        std::string m_Log;
    };

    TEST_F(CFRunLoopAdapters, TimersTickInNestedModalPanelAndTrackingRuns)
    {
        CCountingCommand tick;
        m_Timers.StartTimer(100, &tick);
        // Starting at -1 tells a posted call that did not run from a tick that did not come, which
        // would give 0.
        int seenInTracking = -1;
        ASSERT_TRUE(PellamTest::Post(
            RunLoop::GetMainRunLoop(),
            [&] {
                // The timer falls due inside the modal run, and the count is read before control
                // returns to it, so the one tick seen must come from the nested tracking run.
                m_Clock.Advance(100);
                CF::CFRunLoopRunInMode(m_Tracking, 0, false);
                seenInTracking = tick.m_Runs;
            },
            RunLoop::kModalPanelMode));
        CF::CFRunLoopRunInMode(m_ModalPanel, 0, false);
        EXPECT_EQ(seenInTracking, 1);
        m_Timers.StopTimer(&tick, false);
    }

    TEST_F(CFRunLoopAdapters, TheMainThreadsOwnPostsWaitOutTrackingButNotAModalPanel)
    {
        // The test depends on this: a post from the invoker's own thread is held back during
        // tracking, one from another thread is not.
        ASSERT_TRUE(m_Invoker.IsInvokerThread());
        m_Invoker.AsyncInvoke(new CCountingCommand([this] { m_Log += 'm'; }), 1);
        EXPECT_EQ(CF::CFRunLoopRunInMode(m_Tracking, 0, false), CF::kCFRunLoopRunTimedOut);
        EXPECT_EQ(m_Log, "");
        // The join makes sure the post is queued before the loop runs. This later command
        // overtakes the earlier one, which is why the log ends as "wm".
        std::thread([&] { m_Invoker.AsyncInvoke(new CCountingCommand([this] { m_Log += 'w'; }), 1); }).join();
        CF::CFRunLoopRunInMode(m_Tracking, 0, false);
        EXPECT_EQ(m_Log, "w");
        // With true as last argument the run returns once it has handled a source, and the result
        // reports that.
        EXPECT_EQ(CF::CFRunLoopRunInMode(m_ModalPanel, 0, true), CF::kCFRunLoopRunHandledSource);
        EXPECT_EQ(m_Log, "wm");
    }
} // namespace CFRunLoopAdaptersTest
