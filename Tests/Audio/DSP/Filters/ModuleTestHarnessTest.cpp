// The harness checks itself: its counters see what they claim to, its measures read known signals right, and
// its driver hands ramps, jumps and silence to a module as the plug-in core would.

#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace ModuleTestHarnessTest
{
    using ModuleTest::CRealTimeScope;

    TEST(ModuleTestHarnessTest, RealTimeScopeCountsAllocationsLocksThrowsAndFileCalls)
    {
        std::mutex mutex;
        CRealTimeScope scope;
        EXPECT_TRUE(scope.GetCounts().IsClean());

        auto block = std::make_unique<int>(1);
        EXPECT_GE(scope.GetCounts().allocations, 1);

        mutex.lock();
        mutex.unlock();
        EXPECT_GE(scope.GetCounts().locks, 1);

        try
        {
            throw std::runtime_error("counted");
        }
        catch (const std::runtime_error&)
        {}
        EXPECT_EQ(scope.GetCounts().throws, 1);

        std::FILE* file = std::fopen("/dev/null", "w");
        ASSERT_NE(file, nullptr);
        std::fwrite("xy", 1, 2, file);
        std::fclose(file);
        EXPECT_GE(scope.GetCounts().io, 2);
        EXPECT_FALSE(scope.GetCounts().IsClean());
    }

    TEST(ModuleTestHarnessTest, NothingIsCountedOutsideAScope)
    {
        std::mutex mutex;
        mutex.lock();
        mutex.unlock();
        CRealTimeScope scope;
        EXPECT_TRUE(scope.GetCounts().IsClean());
    }

    TEST(ModuleTestHarnessTest, MeasuresReadKnownSignals)
    {
        const double rate = 48000.0;
        const ModuleTest::CSignal sine = ModuleTest::Sine(48000, 997.0, rate, 0.5);
        EXPECT_NEAR(ModuleTest::PeakdB(sine), 20.0 * std::log10(0.5), 0.01);
        EXPECT_NEAR(ModuleTest::RmsdB(sine), 20.0 * std::log10(0.5 / std::sqrt(2.0)), 0.01);
        EXPECT_NEAR(ModuleTest::ZeroCrossingFrequency(sine, rate), 997.0, 0.01);
        EXPECT_NEAR(ModuleTest::FFTPeakFrequency(sine, rate), 997.0, 1.0);

        const ModuleTest::CSignal noise = ModuleTest::Noise(4096, 7);
        ModuleTest::CSignal delayed(noise.size(), 0.0f);
        std::copy(noise.begin(), noise.end() - 23, delayed.begin() + 23);
        EXPECT_EQ(ModuleTest::MeasureDelay(noise, delayed, 100), 23);
        EXPECT_EQ(ModuleTest::FindOnset(ModuleTest::Impulse(64, 17), 0.5f), 17);
        EXPECT_EQ(ModuleTest::PeakdB(ModuleTest::Silence(16)), -INFINITY);
    }

    TEST(ModuleTestHarnessTest, DriverHandsJumpsAndRampsToTheModuleBlockByBlock)
    {
        // Gain · input on a constant input: the output shows the gain the module saw at every sample.
        PellamTest::CRampModule module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(48000.0, 64);
        harness.SetBlockSizes({10, 30});
        harness.SetParam(PellamTest::CRampModule::kGain, 2.0);
        harness.RampParam(PellamTest::CRampModule::kGain, 3.0, 40);

        const ModuleTest::CSignals out = harness.Process({ModuleTest::Constant(60, 1.0f)});
        ASSERT_EQ(out.size(), 1u);
        // The jump opens the first block, the ramp follows at 1/40 per sample and ends on its target.
        for (int n = 0; n < 40; ++n)
            EXPECT_NEAR(out[0][n], 2.0 + n / 40.0, 1e-6) << n;
        for (int n = 40; n < 60; ++n)
            EXPECT_FLOAT_EQ(out[0][n], 3.0f) << n;
        EXPECT_EQ(harness.GetBlocksCount(), 4);
        EXPECT_DOUBLE_EQ(harness.GetParam(PellamTest::CRampModule::kGain), 3.0);
        EXPECT_TRUE(harness.GetRealTimeCounts().IsClean());
    }

    TEST(ModuleTestHarnessTest, SilentBlocksGoThroughTheSilentPath)
    {
        PellamTest::CRampModule module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(48000.0, 16);
        harness.SetSilentBlocks(true);
        ModuleTest::CSignal in = ModuleTest::Silence(64);
        in[20] = 1.0f;

        harness.Process({in});
        // Blocks 0, 2 and 3 are silent; only the one after the real block is processed (tail 0: none).
        EXPECT_EQ(harness.GetBlocksCount(), 4);
        EXPECT_EQ(harness.GetSilentBlocksCount(), 3);
        EXPECT_EQ(harness.GetProcessedSilentBlocksCount(), 0);
        EXPECT_EQ(module.m_processSilence.count, 3);
    }
} // namespace ModuleTestHarnessTest
