#include "Audio/DSP/Filters/DelayDynamicsTestSupport.h"
#include "Audio/DSP/Filters/LFOModuleTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CMultiTapDelay.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MultiTapDelayTest
{
    using Pellam::Audio::DSP::Filters::CMultiTapDelay;

    // A delay on the harness with settings (index, value) applied before the first block.
    struct CMultiTapRun
    {
        CMultiTapRun(int channels, double sampleRate, std::vector<std::pair<int, double>> settings,
                     CMultiTapDelay::Create create = {})
            : delay(WithChannels(create, channels)), harness(delay)
        {
            harness.Init(sampleRate, 512);
            Set(settings);
        }

        static CMultiTapDelay::Create WithChannels(CMultiTapDelay::Create create, int channels)
        {
            create.channelsCount = channels;
            return create;
        }

        void Set(const std::vector<std::pair<int, double>>& settings)
        {
            for (const auto& setting : settings)
                harness.SetParam(setting.first, setting.second);
        }

        // Applies the settings and makes the delay jump to its new value.
        void Settle()
        {
            harness.Process({ModuleTest::Silence(16)});
            delay.Reset();
        }

        CMultiTapDelay delay;
        ModuleTest::CModuleHarness harness;
    };

    std::string Text(const CMultiTapDelay& delay, int index, double value)
    {
        char* text = nullptr;
        delay.GetParamsInfo().GetItem(index).GetValueToText()->ToText(value, text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    TEST(MultiTapDelayTest, TableRecordAndLines)
    {
        const CMultiTapDelay delay(CMultiTapDelay::Create{2, 8, 5000.0});
        const auto& params = delay.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CMultiTapDelay::kParamsCount);
        const char* names[] = {"Repeats", "Delay", "Sync Delay", "Decay", "Spread", "Mix", "Sync", "Gain"};
        const double defaults[] = {1.0, 500.0, 13.0, 0.0, 0.0, 50.0, 0.0, 0.0};
        const double maxima[] = {8.0, 5000.0, 21.0, 100.0, 100.0, 100.0, 1.0, 20.0};
        for (int i = 0; i < CMultiTapDelay::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMax(), maxima[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMetadata() != nullptr, i == CMultiTapDelay::kGain) << names[i];
        }
        EXPECT_EQ(Text(delay, CMultiTapDelay::kSyncDelay, 13.0), "1/4");
        EXPECT_EQ(Text(delay, CMultiTapDelay::kSyncDelay, 21.0), "2x");
        EXPECT_EQ(Text(delay, CMultiTapDelay::kSync, 1.0), "On");
        EXPECT_EQ(Text(delay, CMultiTapDelay::kDecay, 50.0), "+50");
        EXPECT_EQ(Text(delay, CMultiTapDelay::kDelay, 12.345), "12.3");
        // 500 ms of 5000 sits at ln 2 / ln 11 of the travel.
        EXPECT_NEAR(params.GetItem(CMultiTapDelay::kDelay).GetPositionMapper()->ValueToPosition(500.0),
                    std::log(2.0) / std::log(11.0), 1e-12);
        EXPECT_STREQ(delay.GetProductInfo().GetName(), "MultiTap Delay");
        EXPECT_STREQ(delay.GetProductInfo().GetVersion(), "1.1");

        // The catalogue's record at 44100 Hz: 8 × 5 s + 1 samples, raised to a power of two.
        CMultiTapRun run(1, 44100.0, {});
        EXPECT_EQ(run.delay.GetLineSize(), 1 << 21);
        CMultiTapRun small(1, 48000.0, {}, CMultiTapDelay::Create{1, 2, 100.0});
        EXPECT_EQ(small.delay.GetLineSize(), 16384);
    }

    TEST(MultiTapDelayTest, OneRepeatMixesTheDryAndTheDelayedInput)
    {
        // Repeats 1, 500 ms, decay 0, mix 50 %, 0 dB at 44100 Hz: 0.5 x + 0.5 x delayed by 22050.
        CMultiTapRun run(1, 44100.0, {});
        const ModuleTest::CSignal noise = ModuleTest::Noise(30000, 4);
        const ModuleTest::CSignal out = run.harness.Process({noise})[0];
        for (int n = 0; n < 30000; ++n)
        {
            const double delayed = n >= 22050 ? noise[n - 22050] : 0.0;
            ASSERT_NEAR(out[n], 0.5 * noise[n] + 0.5 * delayed, 1e-7) << n;
        }

        // Mix 0 % passes the input times the gain; mix 100 % gives only the echo.
        const struct
        {
            double mix;
            double gaindB;
            double dry;
            double wet;
        } cases[] = {{0.0, 6.0, 1.0, 0.0}, {100.0, -6.0, 0.0, 1.0}, {25.0, 0.0, 0.75, 0.25}};
        for (const auto& c : cases)
        {
            CMultiTapRun mixed(
                1, 48000.0,
                {{CMultiTapDelay::kDelay, 1.0}, {CMultiTapDelay::kMix, c.mix}, {CMultiTapDelay::kGain, c.gaindB}});
            mixed.Settle();
            const ModuleTest::CSignal result = mixed.harness.Process({noise})[0];
            const double gain = std::pow(10.0, c.gaindB / 20.0);
            for (int n = 48; n < 30000; n += 13)
                ASSERT_NEAR(result[n], (c.dry * noise[n] + c.wet * noise[n - 48]) * gain, 1e-6) << c.mix << ", " << n;
        }
    }

    TEST(MultiTapDelayTest, TapsFollowTheDecayCurve)
    {
        // Repeats 4, 10 ms at 48000 Hz, only the echoes: the impulse comes back at 480, 960, 1440 and 1920 with
        // the taps' gains.
        const struct
        {
            double decay;
            double gains[4];
        } cases[] = {{50.0, {1.0, 0.7076, 0.5007, 0.3543}},
                     {-50.0, {0.2508, 0.3543, 0.5007, 0.7076}},
                     {0.0, {1.0, 1.0, 1.0, 1.0}},
                     {100.0, {1.0, 0.1778, 0.0316, 0.0056}},
                     {-100.0, {0.001, 0.0056, 0.0316, 0.1778}}};
        for (const auto& c : cases)
        {
            CMultiTapRun run(1, 48000.0,
                             {{CMultiTapDelay::kRepeats, 4.0},
                              {CMultiTapDelay::kDelay, 10.0},
                              {CMultiTapDelay::kDecay, c.decay},
                              {CMultiTapDelay::kMix, 100.0}});
            run.Settle();
            const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(2000, 0)})[0];
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_NEAR(out[480 * (k + 1)], c.gains[k], 1e-4) << c.decay << ", tap " << k;
                EXPECT_NEAR(run.delay.GetTapGain(0, k), c.gains[k], 1e-4) << c.decay << ", tap " << k;
            }
            double others = 0.0;
            for (int n = 0; n < 2000; ++n)
                if (n % 480 != 0)
                    others += std::fabs(out[n]);
            EXPECT_EQ(others, 0.0) << c.decay;
        }
    }

    TEST(MultiTapDelayTest, SpreadPutsEachTapOnItsChannel)
    {
        // Stereo, 3 taps of 5 ms: even taps full on channel 0, odd ones on channel 1; the spread lowers each
        // on the other channel.
        const struct
        {
            double spread;
            double others;
        } cases[] = {{100.0, 0.0}, {0.0, 1.0}, {30.0, 0.7}};
        for (const auto& c : cases)
        {
            CMultiTapRun run(2, 48000.0,
                             {{CMultiTapDelay::kRepeats, 3.0},
                              {CMultiTapDelay::kDelay, 5.0},
                              {CMultiTapDelay::kSpread, c.spread},
                              {CMultiTapDelay::kMix, 100.0}});
            run.Settle();
            const ModuleTest::CSignal impulse = ModuleTest::Impulse(1000, 0);
            const ModuleTest::CSignals out = run.harness.Process({impulse, impulse});
            for (int k = 0; k < 3; ++k)
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_NEAR(out[ch][240 * (k + 1)], k % 2 == ch ? 1.0 : c.others, 1e-6)
                        << c.spread << ", tap " << k << ", channel " << ch;
        }
    }

    TEST(MultiTapDelayTest, SyncFollowsTheHostTempo)
    {
        // "1/4" at 120 bpm, 48000 Hz: 24000 samples in 4/4, 48000 with a denominator of 8. At 10 bpm "2x" would
        // ask for 2304000 samples: the delay stops at the 5000 ms a tap can hold.
        const struct
        {
            double tempo;
            int denominator;
            double syncDelay;
            int delay;
        } cases[] = {{120.0, 4, 13.0, 24000}, {120.0, 8, 13.0, 48000}, {90.0, 4, 10.0, 16000}, {10.0, 4, 21.0, 240000}};
        for (const auto& c : cases)
        {
            CMultiTapRun run(1, 48000.0,
                             {{CMultiTapDelay::kSync, 1.0},
                              {CMultiTapDelay::kSyncDelay, c.syncDelay},
                              {CMultiTapDelay::kMix, 100.0}});
            // Synchronised before the tempo comes: the first tempo puts the delay in place at once.
            run.harness.Process({ModuleTest::Silence(16)});
            LFOModuleTestSupport::CFakeTransport transport;
            transport.tempo = c.tempo;
            transport.denominator = c.denominator;
            run.harness.SetTransport(&transport);
            const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(c.delay + 100, 10)})[0];
            EXPECT_EQ(ModuleTest::FindOnset(out, 1e-3f) - 10, c.delay) << c.tempo << ", " << c.denominator;
            EXPECT_NEAR(run.delay.GetCurrentDelay(), c.delay, 1e-6);
        }
    }

    TEST(MultiTapDelayTest, TheFirstTempoClearsTheLinesAndLaterOnesGlide)
    {
        // Synchronised without a tempo the delay is 0: the echo is the input itself.
        CMultiTapRun run(1, 48000.0, {{CMultiTapDelay::kSync, 1.0}, {CMultiTapDelay::kMix, 100.0}});
        run.Settle();
        const ModuleTest::CSignal noise = ModuleTest::Noise(1000, 6);
        EXPECT_LT(ModuleTest::MaxDifference(run.harness.Process({noise})[0], noise), 1e-7);

        // The first tempo: what the lines held is gone and the delay is at 24000 at once.
        LFOModuleTestSupport::CFakeTransport transport;
        run.harness.SetTransport(&transport);
        const ModuleTest::CSignal first = run.harness.Process({ModuleTest::Impulse(24100, 0)})[0];
        EXPECT_EQ(run.delay.GetCurrentDelay(), 24000.0);
        EXPECT_EQ(ModuleTest::FindOnset(first, 1e-6f), 24000);

        // A new tempo glides there.
        transport.tempo = 60.0;
        run.harness.Process({ModuleTest::Silence(480)});
        const double glided = run.delay.GetCurrentDelay();
        EXPECT_GT(glided, 24000.0 + 1000.0);
        EXPECT_LT(glided, 48000.0 - 1000.0);
    }

    TEST(MultiTapDelayTest, ADelayStepGlidesAndSnaps)
    {
        // 2 → 4 ms at 48000 Hz: one pole toward the target, 10 % of the step left after 0.1 s, exactly there
        // once within 0.01 sample.
        const double fs = 48000.0;
        CMultiTapRun run(1, fs, {{CMultiTapDelay::kDelay, 2.0}});
        run.Settle();
        ASSERT_EQ(run.delay.GetCurrentDelay(), 2.0 * 0.001 * fs);
        run.harness.SetParam(CMultiTapDelay::kDelay, 4.0);
        run.harness.SetBlockSizes({1});
        const double target = 4.0 * 0.001 * fs;
        const double s = 1.0 - std::exp(-23.025850929940457 / fs);
        double expected = 2.0 * 0.001 * fs;
        bool snapped = false;
        for (int n = 0; n < 25000 && !snapped; ++n)
        {
            run.harness.Process({ModuleTest::Silence(1)});
            const double d = target - expected;
            if (d * d < 0.0001)
            {
                expected = target;
                snapped = true;
            }
            else
                expected += s * d;
            ASSERT_NEAR(run.delay.GetCurrentDelay(), expected, 1e-9) << n;
            if (n == static_cast<int>(0.1 * fs) - 1)
            {
                EXPECT_NEAR(target - expected, 0.1 * (target - 2.0 * 0.001 * fs), 1e-6);
            }
        }
        EXPECT_TRUE(snapped);
        EXPECT_EQ(run.delay.GetCurrentDelay(), target);

        // The echo of a ramp shows the glided delay between two samples: n - delay.
        CMultiTapRun ramp(1, fs, {{CMultiTapDelay::kDelay, 2.0}, {CMultiTapDelay::kMix, 100.0}});
        ramp.Settle();
        ramp.harness.SetParam(CMultiTapDelay::kDelay, 4.0);
        ModuleTest::CSignal in(2000);
        for (int n = 0; n < 2000; ++n)
            in[n] = static_cast<float>(n - 1000);
        const ModuleTest::CSignal out = ramp.harness.Process({in})[0];
        const double delay = target - (target - 2.0 * 0.001 * fs) * std::pow(1.0 - s, 1001.0);
        EXPECT_NEAR(-out[1000], delay, 1e-3);

        // A reset makes it jump.
        ramp.harness.SetParam(CMultiTapDelay::kDelay, 1.0);
        ramp.harness.Process({ModuleTest::Silence(1)});
        ramp.delay.Reset();
        EXPECT_EQ(ramp.delay.GetCurrentDelay(), 1.0 * 0.001 * fs);
    }

    TEST(MultiTapDelayTest, TailAndSilence)
    {
        // Twice the span of the longest possible tap: 2 × 500 ms × 8 at 44100 Hz.
        CMultiTapRun run(1, 44100.0, {});
        EXPECT_EQ(run.delay.GetTailSize(), 2 * 22050 * 8);

        // Silent blocks skipped after the tail write zeros into the lines: the taps then read what a module
        // that processed the silence reads.
        const auto ring = [](bool silentBlocks) {
            CMultiTapRun short_(1, 44100.0, {{CMultiTapDelay::kRepeats, 3.0}, {CMultiTapDelay::kDelay, 1.0}},
                                CMultiTapDelay::Create{1, 3, 100.0});
            short_.Settle();
            short_.harness.SetSilentBlocks(silentBlocks);
            short_.harness.Process({ModuleTest::Noise(600, 2)});
            short_.harness.ProcessSilence(5000);
            const ModuleTest::CSignal out = short_.harness.Process({ModuleTest::Noise(600, 3)})[0];
            if (silentBlocks)
            {
                EXPECT_GT(short_.harness.GetSilentBlocksCount(), short_.harness.GetProcessedSilentBlocksCount());
            }
            return out;
        };
        EXPECT_EQ(ModuleTest::MaxDifference(ring(true), ring(false)), 0.0);
    }
} // namespace MultiTapDelayTest
