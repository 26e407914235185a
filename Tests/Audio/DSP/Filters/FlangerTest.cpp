/*
 * Drives CSimpleFlanger through a module harness and infers its inner state mostly from the
 * samples that come out. The output carries the delayed signal only through the feedback loop, so
 * tests that measure a delay turn feedback on, send an impulse and time its first echo.
 * CFlangerRun pairs the flanger with its harness: settings go in, a silent block and a reset make
 * the delay current, and only then is the impulse sent. A whole delay of d samples echoes at d +
 * 1, so 2 ms at 48000 Hz, 96 samples, is heard at sample 97.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CSimpleFlanger.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace FlangerTest
{
    using Pellam::Audio::DSP::Filters::CSimpleFlanger;

    // A flanger on the harness with settings (index, value) applied before the first block.
    struct CFlangerRun
    {
        CFlangerRun(int channels, double sampleRate, std::vector<std::pair<int, double>> settings)
            : flanger(CSimpleFlanger::Config{channels}), harness(flanger)
        {
            // The block size of 512 is also the divisor in the silent-block count of the tail
            // test; change both together.
            harness.Init(sampleRate, 512);
            Set(settings);
        }

        // Applies the settings and makes the delay jump to its new value.
        void Settle()
        {
            // The block has to come before the reset: the settings take effect with it, and the
            // reset then drops the glide that a changed delay would otherwise go through.
            harness.Process({ModuleTest::Silence(64)});
            flanger.Reset();
        }

        void Set(std::vector<std::pair<int, double>> settings)
        {
            for (const auto& setting : settings)
                harness.SetParam(setting.first, setting.second);
        }

        // Must stay declared before the harness, which is constructed from it: members are
        // initialised in declaration order.
        CSimpleFlanger flanger;
        ModuleTest::CModuleHarness harness;
    };

    // The first sample after `after` that is not (about) 0.
    int FirstEcho(const ModuleTest::CSignal& signal, int after)
    {
        // Starts one past `after`, so the direct sound of an impulse sent there is not taken for
        // its echo. The threshold also skips traces left by rounding.
        for (int n = after + 1; n < static_cast<int>(signal.size()); ++n)
            if (std::fabs(signal[n]) > 1e-6f)
                return n;
        // No echo found; -1 can't equal a real position, so the comparisons in the tests fail on
        // it.
        return -1;
    }

    TEST(FlangerTest, TableAndRecords)
    {
        const CSimpleFlanger flanger(CSimpleFlanger::Config{2});
        const auto& params = flanger.GetParamsInfo();
        // Fatal on a mismatch, because the loop below indexes the table with the same count. The
        // two arrays are in parameter index order.
        ASSERT_EQ(params.GetCount(), CSimpleFlanger::kParamsCount);
        const char* names[] = {"Delay", "Depth", "Rate", "Sync Rate", "Spread", "Feedback", "Sync", "Dephase", "Gain"};
        // 0.4000000059604645 is the float nearest to 0.4 widened to double; the exact comparison
        // below would reject a plain 0.4.
        const double defaults[] = {5.0, 50.0, 0.4000000059604645, 13.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < CSimpleFlanger::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMetadata() != nullptr, i == CSimpleFlanger::kGain) << names[i];
        }
        EXPECT_STREQ(params.GetItem(CSimpleFlanger::kDelay).GetUnit(), "ms");
        EXPECT_STREQ(params.GetItem(CSimpleFlanger::kDelay).GetDescription(),
                     "Average delay applied to the input signal.");
        EXPECT_STREQ(params.GetItem(CSimpleFlanger::kSpread).GetDescription(), "Stereo spread of the flanger effect");
        EXPECT_STREQ(flanger.GetProductInfo().GetName(), "Flanger");
        EXPECT_STREQ(flanger.GetProductInfo().GetVersion(), "1.1");
    }

    TEST(FlangerTest, LinesHoldAtLeast60ms)
    {
        // A delay far beyond the range stops at the line's end: the first echo shows the line's length.
        const struct
        {
            double sampleRate;
            int lineSize;
        } cases[] = {{44100.0, 4096}, {48000.0, 4096}, {96000.0, 8192}};
        for (const auto& c : cases)
        {
            CFlangerRun run(
                1, c.sampleRate,
                {{CSimpleFlanger::kDelay, 1000.0}, {CSimpleFlanger::kDepth, 0.0}, {CSimpleFlanger::kFeedback, 50.0}});
            run.Settle();
            // The impulse signal is longer than the largest line, 8192 samples, so the echo falls
            // inside it.
            const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(20000, 0)})[0];
            EXPECT_EQ(FirstEcho(out, 0), c.lineSize - 1) << c.sampleRate;
        }
    }

    TEST(FlangerTest, WithoutFeedbackTheOutputIsHalfTheInput)
    {
        const ModuleTest::CSignal noise = ModuleTest::Noise(6000, 8);
        const struct
        {
            const char* name;
            std::vector<std::pair<int, double>> settings;
            double gaindB;
        } cases[] = {{"defaults", {}, 0.0},
                     {"deep and fast",
                      {{CSimpleFlanger::kDepth, 100.0}, {CSimpleFlanger::kRate, 20.0}, {CSimpleFlanger::kDelay, 10.0}},
                      0.0},
                     {"spread, synchronised",
                      {{CSimpleFlanger::kSpread, 100.0},
                       {CSimpleFlanger::kSync, 1.0},
                       {CSimpleFlanger::kDephase, 30.0},
                       {CSimpleFlanger::kSyncRate, 2.0}},
                      -4.0},
                     {"gain", {{CSimpleFlanger::kGain, 6.0}}, 6.0}};
        for (const auto& c : cases)
        {
            CFlangerRun run(2, 44100.0, c.settings);
            // Comes after the row's own settings, so the gain in force is the one the factor below
            // is computed from.
            run.Set({{CSimpleFlanger::kGain, c.gaindB}});
            const ModuleTest::CSignals out = run.harness.Process({noise, noise});
            // Half the input times the gain: -4 dB gives 0.5 · 0.631 = 0.315. The comparison
            // starts at sample 0, so the gain may not fade in.
            const double factor = 0.5 * std::pow(10.0, c.gaindB / 20.0);
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 6000; ++n)
                    ASSERT_NEAR(out[ch][n], noise[n] * factor, 1e-6) << c.name << ", " << ch << ", " << n;
        }
    }

    TEST(FlangerTest, FullFeedbackRecirculatesThroughTheLine)
    {
        // Depth 0, 2 ms at 48000 Hz: w[n] = x[n] + 0.99 w[n - 97], the output half of it. At 100 % the loop runs
        // at 0.99, so that a steady input settles instead of growing.
        CFlangerRun run(
            1, 48000.0,
            {{CSimpleFlanger::kDelay, 2.0}, {CSimpleFlanger::kDepth, 0.0}, {CSimpleFlanger::kFeedback, 100.0}});
        run.Settle();
        const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(1000, 0)})[0];
        for (int n = 0; n < 1000; ++n)
        {
            // Integer division counts the rounds: 0.5 at n = 0, 0.495 at 97, 0.49005 at 194, and 0
            // between them.
            const double expected = n % 97 == 0 ? 0.5 * std::pow(0.99, n / 97) : 0.0;
            ASSERT_NEAR(out[n], expected, 1e-6) << n;
        }
        const ModuleTest::CSignal steady = run.harness.Process({ModuleTest::Constant(96000, 1.0f)})[0];
        // The loop sums to 0.5 / (1 - 0.99) = 50. 96000 samples are about 989 rounds, after which
        // 0.99^989 leaves only some 0.002 missing.
        EXPECT_NEAR(steady.back(), 50.0f, 0.05f);
    }

    TEST(FlangerTest, DelayGlidesAndResetSnapsIt)
    {
        const double fs = 48000.0;
        CFlangerRun run(
            1, fs, {{CSimpleFlanger::kDelay, 1.0}, {CSimpleFlanger::kDepth, 0.0}, {CSimpleFlanger::kFeedback, 50.0}});
        run.Settle();
        run.Set({{CSimpleFlanger::kDelay, 10.0}});
        // An impulse sent so that its echo comes out about 50 ms after the step. It enters the read as the newer
        // of the two interpolated samples, with weight 1 - fraction: its first echo gives the delay there.
        const int sent = 2400 - 437;
        const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(4800, sent)})[0];
        const int echo = FirstEcho(out, sent);
        ASSERT_GT(echo, sent);
        // The echo's full height is 0.25, feedback 0.5 times output level 0.5. A delay of 436.8
        // echoes 437 samples after the impulse with weight 0.2, a height of 0.05, and 437 - 0.2
        // gives 436.8 back.
        const double delay = echo - sent - out[echo] / 0.25;
        // The glide covers 90 % of the step from 48 to 480 samples in 50 ms, 2400 samples: 48 +
        // 432 · 0.9 = 436.8, which is where the 437 in `sent` comes from.
        const double expected = 48.0 + 432.0 * (1.0 - std::pow(0.1, (echo + 1) / (0.05 * fs)));
        EXPECT_NEAR(delay, expected, 0.1);
        EXPECT_NEAR(echo, 2400, 2);

        // After a reset the new delay is there at once.
        run.harness.Process({ModuleTest::Silence(100)});
        run.Set({{CSimpleFlanger::kDelay, 1.0}});
        // Ten samples move the glide by only about 4 of its 430 or so samples, so an echo at 49
        // can come only from the reset.
        run.harness.Process({ModuleTest::Silence(10)});
        run.flanger.Reset();
        const ModuleTest::CSignal snapped = run.harness.Process({ModuleTest::Impulse(200, 0)})[0];
        // Also demands that nothing left from the earlier impulse sounds in samples 1 to 48.
        EXPECT_EQ(FirstEcho(snapped, 0), 1 + 48);
        EXPECT_EQ(snapped[49], 0.25f);
    }

    TEST(FlangerTest, ChannelPhasesFollowSpreadSyncAndDephase)
    {
        // Rate 0 (or sync without a transport) holds each LFO at its offset: the delay is
        // (1 + depth × sin(2π offset)) times the average, 96 samples here.
        const struct
        {
            const char* name;
            int channels;
            double spread;
            double sync;
            double dephase;
            int delays[2];
        } cases[] = {{"free, spread 100", 2, 100.0, 0.0, 50.0, {48, 144}},
                     {"sync", 1, 0.0, 1.0, 0.0, {48, 0}},
                     {"sync, dephase 25", 1, 0.0, 1.0, 25.0, {96, 0}},
                     {"sync, dephase 25, spread 50", 1, 50.0, 1.0, 25.0, {144, 0}}};
        for (const auto& c : cases)
        {
            CFlangerRun run(c.channels, 48000.0,
                            {{CSimpleFlanger::kRate, 0.0},
                             {CSimpleFlanger::kDelay, 2.0},
                             {CSimpleFlanger::kDepth, 50.0},
                             {CSimpleFlanger::kFeedback, 50.0},
                             {CSimpleFlanger::kSpread, c.spread},
                             {CSimpleFlanger::kSync, c.sync},
                             {CSimpleFlanger::kDephase, c.dephase}});
            run.Settle();
            const ModuleTest::CSignals out =
                run.harness.Process(ModuleTest::CSignals(c.channels, ModuleTest::Impulse(400, 0)));
            // With depth 50 %, a sine of -1, 0 or 1 gives 96 · 0.5 = 48, 96 or 144 samples. In the
            // sync rows, 25 % dephase and 50 % spread each move the offset by a quarter turn, even
            // with one channel. The loop stops at the row's channel count, so the 0 entries are
            // not read.
            for (int ch = 0; ch < c.channels; ++ch)
                EXPECT_EQ(FirstEcho(out[ch], 0), c.delays[ch] + 1) << c.name << ", channel " << ch;
        }
    }

    TEST(FlangerTest, TailLastsUntilTheRecirculationHasFallen60dB)
    {
        const struct
        {
            double sampleRate;
            double feedback;
            // Without feedback the tail is 20 ms. With it, the tail is one round of twice the 5 ms
            // average delay plus a sample, times the rounds needed to reach 0.001: at 44100 Hz 441
            // + 1 = 442, and 0.9^66 is the first power below it; at 50 % it is 0.5^10.
            int tail;
        } cases[] = {{48000.0, 0.0, 960}, {44100.0, 0.0, 882}, {44100.0, 90.0, 442 * 66}, {48000.0, 50.0, 481 * 10}};
        for (const auto& c : cases)
        {
            CFlangerRun run(1, c.sampleRate, {{CSimpleFlanger::kFeedback, c.feedback}});
            run.harness.Process({ModuleTest::Silence(64)});
            EXPECT_EQ(run.flanger.GetTailSize(), c.tail) << c.sampleRate << ", " << c.feedback;
        }

        // The ring of 90 % at 5 ms goes on through silence until it is 60 dB down; only then are the lines
        // cleared.
        const auto ring = [](bool silentBlocks) {
            CFlangerRun run(1, 44100.0, {{CSimpleFlanger::kFeedback, 90.0}});
            run.harness.SetSilentBlocks(silentBlocks);
            run.harness.Process({ModuleTest::Impulse(64, 0)});
            const ModuleTest::CSignal out = run.harness.ProcessSilence(44100)[0];
            if (silentBlocks)
            {
                // 29172 is the 442 · 66 from the table above. 29172 / 512 is 56 in integers, so at
                // least 56 silent blocks must have been processed.
                EXPECT_GT(run.harness.GetProcessedSilentBlocksCount(), 29172 / 512 - 1);
                // One second of silence outlasts the tail, so some blocks must have been skipped.
                EXPECT_LT(run.harness.GetProcessedSilentBlocksCount(), run.harness.GetSilentBlocksCount());
            }
            return out;
        };
        // The run with silent blocks turned off is the reference. The impulse leaves at 0.5, so
        // what is cut off 60 dB down is about 0.0005, within the limit.
        EXPECT_LT(ModuleTest::MaxDifference(ring(true), ring(false)), 1e-3);
    }
} // namespace FlangerTest
