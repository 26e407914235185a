/*
 * Checks the level module from outside: its description, its squared gain law, its ramps, outputs
 * that have no input, and its state before a parameter arrives. Most tests go through
 * CModuleHarness, where Init has to come first because it resets the parameter values; SetParam
 * and RampParam then take effect in the next Process. The last test calls Init and Process on the
 * module itself, with streams and a context it fills in by hand.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CLevel.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace LevelTest
{
    using Pellam::Audio::DSP::Filters::CLevel;

    // This is 0.01f widened to double. With a plain 0.01 the expected gain at 100 % would be 1,
    // and the exact comparisons would fail.
    constexpr double kPercent = 0.009999999776482582;

    TEST(LevelTest, DescribesItsParameterAndConfigurations)
    {
        const CLevel level(2);
        ASSERT_EQ(level.GetParamsInfo().GetCount(), 1);
        EXPECT_STREQ(level.GetParamsInfo().GetItem(0).GetName(), "Level");
        EXPECT_EQ(level.GetParamsInfo().GetItem(0).GetDefault(), 100.0);
        EXPECT_STREQ(level.GetProductInfo().GetName(), "Level");
        EXPECT_EQ(level.GetProcessInfo().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(level.GetProcessInfo().GetIOConfigurations().GetCount(), 2);
    }

    TEST(LevelTest, OutputIsTheInputTimesTheSquaredFraction)
    {
        struct Case
        {
            double level;
            double gain;
        };
        // 100 % is not exactly 1: the fraction is taken with 0.01 in single precision.
        const Case cases[] = {{100.0, 0.9999999552965169},
                              {50.0, 0.25 * (100 * kPercent) * (100 * kPercent)},
                              {0.0, 0.0},
                              {10.0, (10 * kPercent) * (10 * kPercent)}};
        // Each case gets a fresh module, so no earlier level can leak into it.
        for (const Case& c : cases)
        {
            CLevel level(1);
            ModuleTest::CModuleHarness harness(level);
            harness.Init(48000.0, 64);
            harness.SetParam(CLevel::kLevel, c.level);
            const ModuleTest::CSignal in = ModuleTest::Noise(64, 4);
            const ModuleTest::CSignal out = harness.Process({in})[0];
            const double gain = (c.level * kPercent) * (c.level * kPercent);
            // Ties the formula to the table; the samples below are then compared with the formula
            // exactly.
            EXPECT_NEAR(gain, c.gain, 1e-16) << c.level;
            for (int n = 0; n < 64; ++n)
                ASSERT_EQ(out[n], static_cast<float>(in[n] * gain)) << c.level << " " << n;
        }
    }

    TEST(LevelTest, RampFollowsAParabolaAndEndsOnItsEndValue)
    {
        CLevel level(1);
        ModuleTest::CModuleHarness harness(level);
        harness.Init(48000.0, 100);
        // One block at level 0 comes first, so that the ramp starts from 0 and not from the
        // default of 100.
        harness.SetParam(CLevel::kLevel, 0.0);
        harness.Process({ModuleTest::Constant(100, 1.0f)});
        harness.RampParam(CLevel::kLevel, 100.0, 100);
        const ModuleTest::CSignal out = harness.Process({ModuleTest::Constant(200, 1.0f)})[0];
        for (int n = 0; n < 100; ++n)
        {
            // The level rises by 1 per sample and squaring bends the line: at n = 50 the fraction
            // is about 0.5 and the output about 0.25.
            const double fraction = n * (100.0 / 100) * kPercent;
            EXPECT_NEAR(out[n], fraction * fraction, 1e-7) << n;
        }
        EXPECT_EQ(out[100], static_cast<float>(0.9999999552965169));
    }

    TEST(LevelTest, OutputsWithoutAnInputAreSilentAndDenormalsBecomeZero)
    {
        CLevel level(2);
        ModuleTest::CModuleHarness harness(level);
        harness.Init(48000.0, 8, 1, 2);
        harness.SetParam(CLevel::kLevel, 50.0);
        // The smallest normal float: a gain of about 0.25 takes it into the denormal range.
        const float small = std::numeric_limits<float>::min();
        const ModuleTest::CSignals out = harness.Process({{1.0f, small, -small, 0.5f}});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_FLOAT_EQ(out[0][0], 0.25f);
        EXPECT_EQ(out[0][1], 0.0f);
        // -0.0f compares equal to 0.0f, so the sign needs its own check.
        EXPECT_FALSE(std::signbit(out[0][2]));
        for (const float sample : out[1])
            EXPECT_EQ(sample, 0.0f);
    }

    TEST(LevelTest, PassesAudioAtUnityBeforeAnyParameter)
    {
        // Blocks without a variations record: nothing sets the level.
        CLevel level(1);
        Pellam::Audio::DSP::CProcessingSettings settings;
        settings.applyDefaults = false;
        settings.maxBlockSize = 16;
        level.Init(48000.0, settings);
        PellamTest::CTestChannels in(1, 16);
        PellamTest::CTestChannels out(1, 16);
        const ModuleTest::CSignal noise = ModuleTest::Noise(16, 2);
        std::copy(noise.begin(), noise.end(), in[0].begin());
        Pellam::Audio::DSP::CProcessContext context;
        context.inputs = &in.GetStreams();
        context.outputs = &out.GetStreams();
        context.samplesCount = 16;
        level.Process(context);
        // Exact equality demands a gain of 1, which a level of 100 would not give.
        EXPECT_EQ(out[0], in[0]);
    }
} // namespace LevelTest
