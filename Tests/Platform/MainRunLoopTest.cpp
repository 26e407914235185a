#include "OSXThreading/RunLoopTestSupport.h"

#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <thread>

#include <unistd.h>

namespace MainRunLoopTest
{
    namespace RunLoop = Pellam::Platform::RunLoop;
    using PellamTest::Post;

    void CountTick(RunLoop::CRunLoopTimer&, void* info)
    {
        ++*static_cast<int*>(info);
    }

    void IgnoreReport(const char*) {}

    // Runs in a process of its own, where nothing has run the main loop yet; exits with a mask of what went wrong.
    [[noreturn]] void ExitWithBindingFaults()
    {
        RunLoop::CRunLoop& main = RunLoop::GetMainRunLoop();
        int faults = 0;
        // Before any thread ran it, the main thread counts as its thread, and only the main thread.
        if (!main.IsCurrentThread())
            faults |= 1;
        bool elsewhere = true;
        std::thread([&] { elsewhere = main.IsCurrentThread(); }).join();
        if (elsewhere)
            faults |= 2;

        std::atomic<pid_t> ranOn{0};
        std::thread([&] { Post(main, [&] { ranOn = gettid(); }); }).join();
        // The first thread that runs it becomes its thread, main or not, and runs what waited.
        pid_t runner = 0;
        int ran = 0;
        bool runnerIsCurrent = false;
        std::thread([&] {
            runner = gettid();
            ran = main.RunUntilIdle();
            runnerIsCurrent = main.IsCurrentThread();
        }).join();
        if (ran != 1 || ranOn != runner || !runnerIsCurrent)
            faults |= 4;
        // From then on the main thread is not its thread, and cannot run it.
        if (main.IsCurrentThread() || main.RunUntilIdle() != 0)
            faults |= 8;
        std::exit(faults);
    }

    TEST(MainRunLoopDeathTest, BelongsToTheFirstThreadThatRunsIt)
    {
        // A fresh process: this one's main loop has run already.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(ExitWithBindingFaults(), ::testing::ExitedWithCode(0), "");
    }

    TEST(DiscardModuleWork, TakesTheCallsTimersAndReporterOfTheModuleOffEveryLoop)
    {
        RunLoop::CVirtualClock clock;
        RunLoop::CRunLoop& main = RunLoop::GetMainRunLoop();
        main.RunUntilIdle();
        RunLoop::CRunLoop loop;
        int performed = 0;
        int discarded = 0;
        const auto ended = [&](bool wasPerformed) { ++(wasPerformed ? performed : discarded); };
        ASSERT_TRUE(Post(loop, {}, RunLoop::kCommonModes, ended));
        ASSERT_TRUE(Post(main, {}, RunLoop::kCommonModes, ended));
        int ticks = 0;
        auto loopTimer = std::make_shared<RunLoop::CRunLoopTimer>(0, 1000000, &CountTick, &ticks);
        auto mainTimer = std::make_shared<RunLoop::CRunLoopTimer>(0, 1000000, &CountTick, &ticks);
        ASSERT_TRUE(loop.AddTimer(loopTimer, RunLoop::kDefaultMode));
        ASSERT_TRUE(main.AddTimer(mainTimer, RunLoop::kModalPanelMode));
        const RunLoop::ExceptionReporter previous = RunLoop::SetExceptionReporter(&IgnoreReport);

        // The C++ library's work is not this program's: nothing of ours goes.
        RunLoop::DiscardModuleWork(reinterpret_cast<const void*>(&std::terminate));
        EXPECT_EQ(discarded, 0);
        EXPECT_TRUE(loop.ContainsTimer(loopTimer, RunLoop::kDefaultMode));
        EXPECT_TRUE(main.ContainsTimer(mainTimer, RunLoop::kModalPanelMode));

        RunLoop::DiscardModuleWork(reinterpret_cast<const void*>(&CountTick));
        EXPECT_EQ(discarded, 2);
        EXPECT_FALSE(loop.ContainsTimer(loopTimer, RunLoop::kDefaultMode));
        EXPECT_FALSE(main.ContainsTimer(mainTimer, RunLoop::kModalPanelMode));
        EXPECT_EQ(loop.RunUntilIdle(), 0);
        EXPECT_EQ(main.RunUntilIdle(RunLoop::kModalPanelMode), 0);
        EXPECT_EQ(performed, 0);
        EXPECT_EQ(ticks, 0);
        // The module's reporter is gone with it: the default reports again.
        EXPECT_EQ(RunLoop::SetExceptionReporter(previous), nullptr);

        // The loops go on taking work.
        ASSERT_TRUE(Post(loop, {}, RunLoop::kCommonModes, ended));
        EXPECT_EQ(loop.RunUntilIdle(), 1);
        EXPECT_EQ(performed, 1);
    }

    TEST(DiscardModuleWork, WaitsForACallOfTheModuleThatRunsOnAnotherThread)
    {
        RunLoop::CRunLoopThread thread;
        std::promise<void> started;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> ended{false};
        ASSERT_TRUE(Post(
            thread.GetRunLoop(),
            [&] {
                started.set_value();
                released.wait();
            },
            RunLoop::kCommonModes, [&](bool) { ended = true; }));
        started.get_future().wait();

        std::promise<void> entered;
        bool endedFirst = false;
        std::thread unloading([&] {
            entered.set_value();
            RunLoop::DiscardModuleWork(reinterpret_cast<const void*>(&CountTick));
            endedFirst = ended;
        });
        entered.get_future().wait();
        release.set_value();
        unloading.join();
        EXPECT_TRUE(endedFirst);
    }
} // namespace MainRunLoopTest
