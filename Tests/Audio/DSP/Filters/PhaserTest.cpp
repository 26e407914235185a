/*
 * Checks the phaser by comparing its output with results worked out by hand or by Reference, a
 * plain model of the chain whose coefficient stands still. CPhaserRun builds a phaser, initialises
 * its harness and applies the settings, after which a test processes whole signals and compares
 * samples. Depth 0 or rate 0 takes the movement out of the effect, which makes exact expectations
 * possible; moving settings are tested for bounds and for repeatability after a reset. Filter,
 * feedback and LFO state persists between calls to Process on one run.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CSimplePhaser.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace PhaserTest
{
    using Pellam::Audio::DSP::Filters::CSimplePhaser;

    // A phaser on the harness at 44100 Hz with settings (index, value) applied before the first block.
    struct CPhaserRun
    {
        CPhaserRun(int channels, std::initializer_list<std::pair<int, double>> settings)
            : phaser(CSimplePhaser::Config{channels}), harness(phaser)
        {
            // Init comes before the settings, which are then applied in the order listed.
            // Parameters a test leaves out keep the defaults checked in TableAndRecords.
            harness.Init(44100.0, 512);
            for (const auto& setting : settings)
                harness.SetParam(setting.first, setting.second);
        }

        // Declared ahead of the harness, which is constructed from it.
        CSimplePhaser phaser;
        ModuleTest::CModuleHarness harness;
    };

    // The all-pass chain with a fixed coefficient k, sections whole sections plus a partial one of the given
    // weight, the loop fed back by feedback, mixed by wet: what a phaser with a standing LFO computes.
    ModuleTest::CSignal Reference(const ModuleTest::CSignal& input, double k, int sections, double weight,
                                  double feedback, double wet)
    {
        // Room for 32 whole sections and a partial one at index 32. Zeros stand for a chain at
        // rest.
        std::vector<double> in(33, 0.0);
        std::vector<double> out(33, 0.0);
        double previous = 0.0;
        ModuleTest::CSignal result;
        for (const float sample : input)
        {
            const double x = sample;
            // The loop feeds back the chain's output for the previous sample, so feedback adds one
            // sample of delay to that of the sections.
            double t = previous * feedback + x;
            for (int j = 0; j < sections; ++j)
            {
                // A first-order all-pass: u needs the section's previous input and output, so it
                // is computed before either is overwritten. With k = 0 it gives back the previous
                // input, a plain one-sample delay.
                const double u = (out[j] - t) * k + in[j];
                out[j] = u;
                in[j] = t;
                t = u;
            }
            if (weight != 0.0)
            {
                // The partial section always runs at full strength, and only its result is
                // blended: a weight of 0.6 gives 0.4 of the input to it and 0.6 of its output.
                const double u = (out[sections] - t) * k + in[sections];
                out[sections] = u;
                in[sections] = t;
                t += (u - t) * weight;
            }
            // Taken before the dry signal is mixed in, so the wet setting does not alter what
            // circulates in the loop.
            previous = t;
            result.push_back(static_cast<float>((t - x) * wet + x));
        }
        return result;
    }

    TEST(PhaserTest, TableAndRecords)
    {
        const CSimplePhaser phaser(CSimplePhaser::Config{2});
        const auto& params = phaser.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CSimplePhaser::kParamsCount);
        const char* names[] = {"Intensity", "Depth",   "Rate", "Sync Rate", "Spread",
                               "Feedback",  "Dry-Wet", "Sync", "Dephase",   "Gain"};
        const double defaults[] = {50.0, 50.0, 5.0, 13.0, 0.0, 0.0, 50.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < CSimplePhaser::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
            // Gain is the one parameter that carries metadata.
            EXPECT_EQ(params.GetItem(i).GetMetadata() != nullptr, i == CSimplePhaser::kGain) << names[i];
        }
        EXPECT_STREQ(phaser.GetProductInfo().GetName(), "Phaser");
        EXPECT_STREQ(phaser.GetProductInfo().GetVersion(), "1.1");
        EXPECT_EQ(phaser.GetProcessInfo().GetIOConfigurations().GetCount(), 2);
    }

    TEST(PhaserTest, IntensitySetsWholeSectionsAndAPartialOne)
    {
        // Depth 0: every section is a one-sample delay, the partial one blending in the next sample.
        const struct
        {
            double intensity;
            int delay;
            // Intensity is a share of 32 sections: 99 % gives 31.68, so 31 whole ones and a weight
            // of 0.68, and 10 % gives 3.2, so 3 and 0.2.
            double weight;
        } cases[] = {{99.0, 31, 0.68}, {100.0, 32, 0.0}, {50.0, 16, 0.0}, {10.0, 3, 0.2}, {0.0, 0, 0.0}};
        for (const auto& c : cases)
        {
            // Feedback stays at its default of 0, so there are no echoes, and full wet removes the
            // dry impulse at sample 5.
            CPhaserRun run(1, {{CSimplePhaser::kIntensity, c.intensity},
                               {CSimplePhaser::kDepth, 0.0},
                               {CSimplePhaser::kDryWet, 100.0}});
            const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(64, 5)})[0];
            for (int n = 0; n < 64; ++n)
            {
                double expected = 0.0;
                // At intensity 99 the impulse leaves as 0.32 at sample 36 and 0.68 at sample 37.
                // With a weight of 0 the second value is 0, as at any other sample.
                if (n == 5 + c.delay)
                    expected = 1.0 - c.weight;
                else if (n == 6 + c.delay)
                    expected = c.weight;
                ASSERT_NEAR(out[n], expected, 1e-6) << "intensity " << c.intensity << ", sample " << n;
            }
        }
    }

    TEST(PhaserTest, DryWetZeroGivesTheInputTimesTheGain)
    {
        // Feedback and depth are set high so that any of the wet signal leaking into the output
        // would show; what remains is the input times about 0.501.
        CPhaserRun run(2, {{CSimplePhaser::kDryWet, 0.0},
                           {CSimplePhaser::kGain, -6.0},
                           {CSimplePhaser::kFeedback, 70.0},
                           {CSimplePhaser::kDepth, 100.0}});
        const ModuleTest::CSignals input = {ModuleTest::Noise(5000, 1), ModuleTest::Noise(5000, 2)};
        const ModuleTest::CSignals out = run.harness.Process(input);
        const double gain = std::pow(10.0, -6.0 / 20.0);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 5000; ++n)
                ASSERT_NEAR(out[c][n], input[c][n] * gain, 1e-6) << c << ", " << n;
    }

    TEST(PhaserTest, StandingLFOsSitAtTheirPhaseOffsets)
    {
        // Rate 0 holds each LFO at its offset, so the section coefficient is depth × sin(2π offset).
        const ModuleTest::CSignal noise = ModuleTest::Noise(3000, 7, 0.5f);
        const struct
        {
            const char* name;
            int channels;
            double spread;
            double sync;
            double dephase;
            // One offset per channel, in turns of the LFO; the second is unused in the mono cases.
            // An offset of -0.25 gives a sine of -1, while -0.5 and 0 give a coefficient of
            // practically 0.
            double offsets[2];
        } cases[] = {{"spread 100", 2, 100.0, 0.0, 0.0, {-0.25, 0.25}},
                     {"mono, spread 50", 1, 50.0, 0.0, 0.0, {-0.25, 0.0}},
                     {"sync", 1, 0.0, 1.0, 0.0, {-0.25, 0.0}},
                     {"sync, dephase 25", 1, 0.0, 1.0, 25.0, {-0.5, 0.0}},
                     {"sync, spread 100", 2, 100.0, 1.0, 0.0, {-0.5, 0.0}}};
        for (const auto& c : cases)
        {
            // Without a transport a synchronised LFO stands as well.
            CPhaserRun run(c.channels, {{CSimplePhaser::kRate, 0.0},
                                        {CSimplePhaser::kDepth, 80.0},
                                        {CSimplePhaser::kIntensity, 30.0},
                                        {CSimplePhaser::kFeedback, 40.0},
                                        {CSimplePhaser::kDryWet, 70.0},
                                        {CSimplePhaser::kSpread, c.spread},
                                        {CSimplePhaser::kSync, c.sync},
                                        {CSimplePhaser::kDephase, c.dephase}});
            // The channels get the same noise, so a difference between them can come only from
            // their LFO offsets.
            const ModuleTest::CSignals out = run.harness.Process(ModuleTest::CSignals(c.channels, noise));
            for (int ch = 0; ch < c.channels; ++ch)
            {
                const double k = 0.8 * std::sin(2.0 * std::numbers::pi * c.offsets[ch]);
                // The arguments restate the settings: 30 % of 32 sections is 9.6, so 9 and a
                // weight of 0.6, with feedback 0.4 and wet 0.7. The 0.8 in k is the depth.
                const ModuleTest::CSignal expected = Reference(noise, k, 9, 0.6, 0.4, 0.7);
                EXPECT_LT(ModuleTest::MaxDifference(out[ch], expected), 2e-5) << c.name << ", channel " << ch;
            }
        }
    }

    TEST(PhaserTest, FullFeedbackStaysBounded)
    {
        // At 100 % the loop runs at 0.99: a steady input settles at 100 times itself instead of growing.
        CPhaserRun steady(
            1, {{CSimplePhaser::kIntensity, 0.0}, {CSimplePhaser::kFeedback, 100.0}, {CSimplePhaser::kDryWet, 100.0}});
        const ModuleTest::CSignal out = steady.harness.Process({ModuleTest::Constant(20000, 1.0f)})[0];
        // With no sections the loop is t = 0.99 × previous + x, which tends to 1 / (1 - 0.99) =
        // 100. After 20000 samples the remaining error is negligible; a loop gain of exactly 1
        // would have reached 20000.
        EXPECT_NEAR(out.back(), 100.0f, 1e-3f);
        // The limit applies inside the loop only, so the parameter still reads as it was set.
        EXPECT_EQ(steady.harness.GetParam(CSimplePhaser::kFeedback), 100.0);

        // The hard case for stability: the full chain, full feedback and a coefficient swept at
        // full depth for two seconds. The bound of 60 dB is 1000 times full scale.
        CPhaserRun swept(2, {{CSimplePhaser::kIntensity, 100.0},
                             {CSimplePhaser::kFeedback, 100.0},
                             {CSimplePhaser::kDepth, 100.0},
                             {CSimplePhaser::kDryWet, 100.0}});
        const ModuleTest::CSignals loud =
            swept.harness.Process({ModuleTest::Sine(88200, 440.0, 44100.0), ModuleTest::Noise(88200, 4)});
        for (const ModuleTest::CSignal& channel : loud)
            EXPECT_LT(ModuleTest::PeakdB(channel), 60.0);
    }

    TEST(PhaserTest, SilenceClearsTheSectionsAndResetRestartsTheLFO)
    {
        // Depth 0 turns the sections into pure delays and strong feedback keeps an impulse
        // circulating, so leftover state is easy to detect.
        const std::initializer_list<std::pair<int, double>> settings = {
            {CSimplePhaser::kFeedback, 90.0}, {CSimplePhaser::kDepth, 0.0}, {CSimplePhaser::kDryWet, 100.0}};
        const ModuleTest::CSignal ring = ModuleTest::Impulse(32, 0);
        const ModuleTest::CSignal after = ModuleTest::Noise(2000, 9);

        CPhaserRun fresh(1, settings);
        // The yardstick for the checks below: the same noise through a phaser that has processed
        // nothing before.
        const ModuleTest::CSignal clean = fresh.harness.Process({after})[0];

        // Silent blocks skip the module: its filters start clean.
        CPhaserRun silenced(1, settings);
        silenced.harness.SetSilentBlocks(true);
        silenced.harness.Process({ring});
        silenced.harness.ProcessSilence(64);
        // The first count shows that the harness did mark blocks as silent, the second that none
        // of them reached the module.
        EXPECT_GT(silenced.harness.GetSilentBlocksCount(), 0);
        EXPECT_EQ(silenced.harness.GetProcessedSilentBlocksCount(), 0);
        EXPECT_EQ(silenced.harness.Process({after})[0], clean);

        // Zeros processed as audio leave the ring in the loop.
        CPhaserRun processed(1, settings);
        processed.harness.Process({ring});
        processed.harness.Process({ModuleTest::Silence(64)});
        // The default intensity gives 16 sections, so the impulse returns every 17 samples at 0.9
        // of its level. After 32 + 64 samples the next echo is due 5 samples into the noise, at
        // about 0.59, far over the limit.
        EXPECT_GT(ModuleTest::MaxDifference(processed.harness.Process({after})[0], clean), 1e-3);

        // A reset clears the sections and starts the LFO at phase 0 again.
        CPhaserRun moving(2, {{CSimplePhaser::kFeedback, 50.0}, {CSimplePhaser::kSpread, 30.0}});
        const ModuleTest::CSignals input = {after, ModuleTest::Noise(2000, 10)};
        const ModuleTest::CSignals first = moving.harness.Process(input);
        // This pass moves the LFO on and fills the sections, so without the reset the third pass
        // would start from a different state.
        moving.harness.Process(input);
        moving.phaser.Reset();
        // Exact equality requires the filters, the feedback and the LFO phase to be back where
        // they started.
        EXPECT_EQ(moving.harness.Process(input), first);
    }
} // namespace PhaserTest
