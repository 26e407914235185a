/*
 * Feeds CPreciseCPUWatch a clock set by hand, so elapsed times can be checked exactly, then goes
 * back to the real one.
 */
#include "Pellam/System/CPreciseCPUWatch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace PreciseCPUWatchTest
{
    using Pellam::System::CPreciseCPUWatch;

    std::uint64_t g_Now = 0;

    std::uint64_t TestTicks()
    {
        return g_Now;
    }

    TEST(PreciseCPUWatchTest, AnInstalledClockTimesTheWatchAndNullPutsTheSystemsBack)
    {
        CPreciseCPUWatch watch;
        watch.SetTickSource(&TestTicks);
        g_Now = 5000000;
        watch.Start();
        g_Now = 55000000;
        // 55000000 - 5000000 = 50000000 ticks; at a million ticks a millisecond, that is 50.
        EXPECT_DOUBLE_EQ(watch.GetElapsedMs(), 50.0);
        watch.Stop();
        g_Now = 95000000;
        EXPECT_DOUBLE_EQ(watch.GetElapsedMs(), 50.0) << "stopped: the stop time counts";

        watch.SetTickSource(nullptr);
        // Started anew, because the old start came from the test clock.
        watch.Start();
        EXPECT_LT(watch.GetElapsedMs(), 60000.0) << "the monotonic clock again";
        CPreciseCPUWatch system;
        system.Start();
        EXPECT_LE(system.GetStartTicks(), CPreciseCPUWatch::GetClockTicks());
    }
} // namespace PreciseCPUWatchTest
