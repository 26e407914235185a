/*
 * Compares the tremolo with a closed formula for its gain. Factor gives the expected amplitude at
 * a sample from rate, depth and phase offset, and the tests multiply it with noise or read it
 * directly from a constant input of 1. That formula starts at phase zero, so measurements begin on
 * a tremolo that has not run yet or has been set up again by a harness. The last test covers the
 * phase itself: a copy has to continue it and a reset has to restart it.
 */
#include "Audio/DSP/Filters/LFOModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CSimpleTremolo.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace TremoloTest
{
    using Pellam::Audio::DSP::Filters::CSimpleTremolo;

    CSimpleTremolo::Config Channels(int count)
    {
        CSimpleTremolo::Config config;
        config.channelsCount = count;
        return config;
    }

    // The modulation the tremolo should apply at sample n: g² with g = (v - 1) · depth / 200 + 1, v the LFO's
    // sine at the given cycle offset.
    double Factor(int n, double rate, double sampleRate, double depth, double offsetCycles)
    {
        // The offset is in cycles, so 0.25 starts the sine at its top. Since v never exceeds 1, g
        // never exceeds 1 and the tremolo only attenuates. At the bottom, v = -1, a depth of 50
        // gives g = -2 × 0.25 + 1 = 0.5 and a factor of 0.25.
        const double v = std::sin(2.0 * std::numbers::pi * (rate * n / sampleRate + offsetCycles));
        const double g = (v - 1.0) * depth * 0.005 + 1.0;
        return g * g;
    }

    TEST(TremoloTest, DeclaresTheLFOGroupWithItsOwnDefaults)
    {
        const CSimpleTremolo tremolo(Channels(2));
        const auto& params = tremolo.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CSimpleTremolo::kParamsCount);
        const char* names[] = {"Depth", "Rate", "Sync Rate", "Spread", "Sync", "Dephase", "Gain"};
        const double defaults[] = {50.0, 5.0, 13.0, 0.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < CSimpleTremolo::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMetadata(), nullptr) << names[i];
        }
        EXPECT_STREQ(tremolo.GetProductInfo().GetName(), "Tremolo");
        EXPECT_STREQ(tremolo.GetProductInfo().GetVersion(), "1.1");
        EXPECT_EQ(tremolo.GetTailSize(), 0);
        EXPECT_EQ(tremolo.GetLatency(), 0);
    }

    TEST(TremoloTest, ModulationFollowsTheSquaredGainLaw)
    {
        // The column low is the smallest factor, (1 - depth / 100) squared: a depth of 25 gives
        // 0.75² = 0.5625. It leaves out the output gain, which only the noise comparison applies.
        const struct
        {
            double depth;
            double gaindB;
            double low;
        } cases[] = {{100.0, 6.0, 0.0}, {50.0, 0.0, 0.25}, {0.0, -3.0, 1.0}, {25.0, 20.0, 0.5625}};
        const double fs = 44100.0;
        for (const auto& c : cases)
        {
            CSimpleTremolo tremolo(Channels(1));
            ModuleTest::CModuleHarness harness(tremolo);
            harness.Init(fs, 512);
            harness.SetParam(CSimpleTremolo::kDepth, c.depth);
            harness.SetParam(CSimpleTremolo::kRate, 3.0);
            harness.SetParam(CSimpleTremolo::kGain, c.gaindB);
            const ModuleTest::CSignal input = ModuleTest::Noise(30000, 3);
            const ModuleTest::CSignal out = harness.Process({input})[0];
            const double gain = std::pow(10.0, c.gaindB / 20.0);
            // The tolerance grows with the gain, because the error of the output scales with it:
            // at 20 dB it is 2e-4. The assertion stops at the first bad sample instead of
            // reporting thousands.
            for (int n = 0; n < 30000; ++n)
                ASSERT_NEAR(out[n], input[n] * gain * Factor(n, 3.0, fs, c.depth, 0.0), 2e-5 * gain)
                    << "depth " << c.depth << ", sample " << n;

            // The amplitude factor's extremes, on a constant input.
            ModuleTest::CModuleHarness constant(tremolo);
            constant.Init(fs, 512);
            constant.SetParam(CSimpleTremolo::kDepth, c.depth);
            // Only the depth is set on this second harness, and the expected maximum of 1 relies
            // on the gain being back at 0 dB. At the default 5 Hz a cycle takes 8820 samples, so
            // 20000 samples contain both extremes, the first ones at samples 2205 and 6615.
            const ModuleTest::CSignal level = constant.Process({ModuleTest::Constant(20000, 1.0f)})[0];
            EXPECT_NEAR(*std::min_element(level.begin(), level.end()), c.low, 1e-6) << c.depth;
            EXPECT_NEAR(*std::max_element(level.begin(), level.end()), 1.0, 1e-6) << c.depth;
        }
    }

    TEST(TremoloTest, FiveHertzRepeatsEvery8820SamplesAt44100)
    {
        CSimpleTremolo tremolo(Channels(1));
        ModuleTest::CModuleHarness harness(tremolo);
        harness.Init(44100.0, 512);
        harness.SetParam(CSimpleTremolo::kDepth, 100.0);
        const ModuleTest::CSignal out = harness.Process({ModuleTest::Constant(44100 * 2, 1.0f)})[0];
        // The squared gain is never negative and so has no sign changes. Removing the mean first
        // gives the signal crossings to count, over ten cycles in two seconds.
        const double frequency = ModuleTest::ZeroCrossingFrequency(LFOModuleTestSupport::WithoutMean(out, 0), 44100.0);
        EXPECT_NEAR(44100.0 / frequency, 8820.0, 0.05);
    }

    TEST(TremoloTest, SpreadSetsTheChannelsSymmetricallyAroundPhaseZero)
    {
        // Offsets are in cycles. Spread 100 puts two channels half a cycle apart, at -0.25 and
        // 0.25, and spread 50 a quarter apart. A single channel takes the lower side, -0.5, and
        // its second entry is never read.
        const struct
        {
            int channels;
            double spread;
            double offsets[2];
        } cases[] = {{2, 100.0, {-0.25, 0.25}}, {1, 100.0, {-0.5, 0.0}}, {2, 50.0, {-0.125, 0.125}}};
        const double fs = 48000.0;
        for (const auto& c : cases)
        {
            CSimpleTremolo tremolo(Channels(c.channels));
            ModuleTest::CModuleHarness harness(tremolo);
            harness.Init(fs, 256);
            harness.SetParam(CSimpleTremolo::kDepth, 100.0);
            harness.SetParam(CSimpleTremolo::kRate, 2.0);
            harness.SetParam(CSimpleTremolo::kSpread, c.spread);
            // "Dephase" only moves a synchronised LFO.
            harness.SetParam(CSimpleTremolo::kDephase, 40.0);
            // All channels get the same constant, so differences between the outputs come from the
            // LFO alone. At 2 Hz and 48000 Hz the 24000 samples are one full cycle, of which every
            // seventh sample is compared.
            const ModuleTest::CSignals input(c.channels, ModuleTest::Constant(24000, 1.0f));
            const ModuleTest::CSignals out = harness.Process(input);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int n = 0; n < 24000; n += 7)
                    ASSERT_NEAR(out[ch][n], Factor(n, 2.0, fs, 100.0, c.offsets[ch]), 2e-5)
                        << c.channels << " channels, spread " << c.spread << ", channel " << ch << ", sample " << n;
        }
    }

    TEST(TremoloTest, ResetRestartsThePhaseAndACopyKeepsIt)
    {
        CSimpleTremolo tremolo(Channels(1));
        ModuleTest::CModuleHarness harness(tremolo);
        harness.Init(44100.0, 512);
        harness.SetParam(CSimpleTremolo::kDepth, 100.0);
        const ModuleTest::CSignal input = ModuleTest::Constant(3000, 1.0f);
        const ModuleTest::CSignal first = harness.Process({input})[0];
        // This pass only moves the LFO on. After 6000 samples it is about 0.68 of a cycle along,
        // so a reset that did nothing would give a different third pass.
        harness.Process({input});

        // The copy shows the LFO where the original stands.
        std::unique_ptr<Pellam::Audio::DSP::IFilter> copy(tremolo.Clone());
        // Both filters have to refresh their outputs before the values are read. Equal values
        // alone could also come from two outputs that never moved, hence the check against 50.
        tremolo.UpdateOutputs();
        copy->UpdateOutputs();
        EXPECT_EQ(copy->GetPrivateOutputParamsValues().GetValue(0), tremolo.GetPrivateOutputParamsValues().GetValue(0));
        EXPECT_NE(tremolo.GetPrivateOutputParamsValues().GetValue(0), 50.0);

        tremolo.Reset();
        EXPECT_EQ(harness.Process({input})[0], first);
    }
} // namespace TremoloTest
