/*
 * Checks a timer that counts samples and tells when the next refresh is due. The cases set a
 * refresh rate and a sample rate, which give a period in samples, then feed counts through
 * AddSamples and ask IsDue. The timer is already due when new and after SetSampleRate, so a period
 * can only be measured after Restart, as ExpectPeriod does.
 */
#include "Pellam/Audio/DSP/COutputDataSync.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace OutputDataSyncTest
{
    using Pellam::Audio::DSP::COutputDataSync;

    // Due exactly after period samples from a restart: not after period - 1.
    void ExpectPeriod(COutputDataSync& sync, int period)
    {
        sync.Restart();
        // A period of 0 has no sample before it, so just the due state straight after Restart is
        // checked.
        if (period > 0)
        {
            sync.AddSamples(period - 1);
            EXPECT_FALSE(sync.IsDue()) << "after " << period - 1;
            sync.AddSamples(1);
        }
        EXPECT_TRUE(sync.IsDue()) << "after " << period;
    }

    TEST(OutputDataSyncTest, NewTimerIsDue)
    {
        COutputDataSync sync;
        EXPECT_TRUE(sync.IsDue());
        EXPECT_EQ(sync.GetRefreshRate(), 0.0);
    }

    TEST(OutputDataSyncTest, DueRightAfterSetSampleRateThenEveryPeriod)
    {
        COutputDataSync sync;
        sync.SetRefreshRate(50.0);
        sync.SetSampleRate(44100.0);
        EXPECT_TRUE(sync.IsDue());
        sync.Restart();
        // The period is 44100 / 50 = 882 samples: 512 falls short and 1024 passes it, so due means
        // at least a period, not an exact hit.
        sync.AddSamples(512);
        EXPECT_FALSE(sync.IsDue());
        sync.AddSamples(512);
        EXPECT_TRUE(sync.IsDue());
        ExpectPeriod(sync, 882);
        EXPECT_EQ(sync.GetRefreshRate(), 50.0);
    }

    TEST(OutputDataSyncTest, PeriodIsTheQuotientTruncatedOrZeroWithoutARate)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // 44100 / 13 is 3392.3, which shows the truncation to 3392. A zero, NaN or infinite rate
        // gives period 0, which is due at once.
        const struct
        {
            double refreshRate;
            double sampleRate;
            int period;
        } cases[] = {
            {50.0, 44100.0, 882}, {13.0, 44100.0, 3392}, {0.0, 44100.0, 0},     {nan, 44100.0, 0},
            {inf, 44100.0, 0},    {50.0, 0.0, 0},        {30.0, 48000.0, 1600},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.refreshRate << " Hz at " << c.sampleRate);
            COutputDataSync sync;
            sync.SetRefreshRate(c.refreshRate);
            sync.SetSampleRate(c.sampleRate);
            ExpectPeriod(sync, c.period);
        }
    }

    TEST(OutputDataSyncTest, ARefreshRateBelowTheIntRangeHoldsThePeriodAtItsEnd)
    {
        // 48000 / 1e-5 is 4.8e9 samples, beyond what an int holds.
        COutputDataSync sync;
        sync.SetRefreshRate(1e-5);
        sync.SetSampleRate(48000.0);
        EXPECT_TRUE(sync.IsDue());
        ExpectPeriod(sync, INT_MAX);
        // The count saturates instead of wrapping to a negative count.
        sync.AddSamples(4096);
        EXPECT_TRUE(sync.IsDue());

        COutputDataSync negative;
        negative.SetRefreshRate(-1e-5);
        negative.SetSampleRate(48000.0);
        negative.Restart();
        // The quotient is -4.8e9 here, so a count of 0 has already passed it.
        EXPECT_TRUE(negative.IsDue());
    }

    TEST(OutputDataSyncTest, SetRefreshRateKeepsTheElapsedCount)
    {
        COutputDataSync sync;
        sync.SetRefreshRate(10.0);
        sync.SetSampleRate(44100.0);
        sync.Restart();
        sync.AddSamples(1000);
        EXPECT_FALSE(sync.IsDue());
        // The new period, 882, is already passed.
        sync.SetRefreshRate(50.0);
        EXPECT_TRUE(sync.IsDue());
        EXPECT_EQ(sync.GetRefreshRate(), 50.0);

        sync.Restart();
        sync.AddSamples(500);
        sync.SetRefreshRate(10.0);
        EXPECT_FALSE(sync.IsDue());
        // The 500 samples fed under the 882 period still count towards the 4410 of 10 Hz, so 3910
        // more are enough.
        sync.AddSamples(4410 - 500);
        EXPECT_TRUE(sync.IsDue());
    }

    TEST(OutputDataSyncTest, UpdatePeriodKeepsTheCount)
    {
        COutputDataSync sync;
        sync.SetRefreshRate(50.0);
        sync.SetSampleRate(44100.0);
        sync.Restart();
        sync.AddSamples(800);
        sync.UpdatePeriod();
        EXPECT_FALSE(sync.IsDue());
        // 800 + 82 = 882. Had UpdatePeriod cleared the count, these 82 samples would not make the
        // timer due.
        sync.AddSamples(82);
        EXPECT_TRUE(sync.IsDue());
    }

    TEST(OutputDataSyncTest, TheBlockCycleAllocatesNothing)
    {
        COutputDataSync sync;
        sync.SetRefreshRate(50.0);
        sync.SetSampleRate(48000.0);
        int publications = 0;
        {
            PellamTest::CAllocationCounter allocations;
            for (int block = 0; block < 10000; ++block)
            {
                sync.AddSamples(256);
                if (sync.IsDue())
                {
                    // Restart drops the overshoot: four blocks are 1024 samples, and the 64 beyond
                    // 960 are not carried over. Carrying them would give about 2666 publications
                    // instead of 2500.
                    sync.Restart();
                    ++publications;
                }
            }
            EXPECT_EQ(allocations.GetCount(), 0);
        }
        // 2560000 samples at one publication per 960 samples (every fourth block).
        EXPECT_EQ(publications, 2500);
    }
} // namespace OutputDataSyncTest
