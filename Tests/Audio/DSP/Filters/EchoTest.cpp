#include "Audio/DSP/Filters/DelayDynamicsTestSupport.h"
#include "Audio/DSP/Filters/LFOModuleTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CEcho.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace EchoTest
{
    using Pellam::Audio::DSP::Filters::CEcho;

    // An echo on the harness with settings (index, value) applied before the first block.
    struct CEchoRun
    {
        CEchoRun(int channels, double sampleRate, const std::vector<std::pair<int, double>>& settings)
            : echo(CEcho::Settings{channels, 8000.0}), harness(echo)
        {
            harness.Init(sampleRate, 512);
            Set(settings);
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
            echo.Reset();
        }

        CEcho echo;
        ModuleTest::CModuleHarness harness;
    };

    TEST(EchoTest, TableAndRecord)
    {
        const CEcho echo(CEcho::Settings{2, 8000.0});
        const auto& params = echo.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CEcho::kParamsCount);
        const char* names[] = {"Delay", "Sync Delay", "Feedback", "Mix", "Sync", "Gain"};
        const double defaults[] = {500.0, 13.0, 0.0, 50.0, 0.0, 0.0};
        const double maxima[] = {8000.0, 21.0, 100.0, 100.0, 1.0, 20.0};
        for (int i = 0; i < CEcho::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMax(), maxima[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMetadata() != nullptr, i == CEcho::kGain) << names[i];
        }
        // 500 ms sits at about 20 % of the travel.
        EXPECT_NEAR(params.GetItem(CEcho::kDelay).GetPositionMapper()->ValueToPosition(500.0), 0.2, 0.01);
        EXPECT_STREQ(echo.GetProductInfo().GetName(), "Echo");
        EXPECT_STREQ(echo.GetProductInfo().GetVersion(), "1.1");
    }

    TEST(EchoTest, EchoesFallByTheFeedback)
    {
        // 50 %, mix 100 %, 0 dB, 500 ms at 48000 Hz: 0.5, 0.25, 0.125 … every 24001 samples.
        CEchoRun run(1, 48000.0, {{CEcho::kFeedback, 50.0}, {CEcho::kMix, 100.0}});
        run.Settle();
        const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(4 * 24001 + 10, 0)})[0];
        for (int n = 0; n < static_cast<int>(out.size()); ++n)
        {
            const bool echo = n > 0 && n % 24001 == 0;
            ASSERT_EQ(out[n], echo ? std::pow(0.5f, n / 24001) : 0.0f) << n;
        }

        // Without feedback only the dry path sounds, whatever the delay and mix.
        const ModuleTest::CSignal noise = ModuleTest::Noise(3000, 3);
        for (const double mix : {0.0, 30.0, 100.0})
        {
            CEchoRun dry(1, 44100.0, {{CEcho::kDelay, 3.0}, {CEcho::kMix, mix}, {CEcho::kGain, -6.0}});
            const ModuleTest::CSignal result = dry.harness.Process({noise})[0];
            const double gain = std::pow(10.0, -6.0 / 20.0) * (1.0 - mix / 100.0);
            for (int n = 0; n < 3000; ++n)
                ASSERT_NEAR(result[n], noise[n] * gain, 1e-6) << mix << ", " << n;
        }
    }

    TEST(EchoTest, FullFeedbackLoopsAt99Percent)
    {
        // 1 ms at 48000 Hz, 100 %: the line runs at 0.99, so a steady 1.0 settles where x / (1 - 0.99) lies
        // instead of growing; the echo is 0.99 of it.
        CEchoRun run(1, 48000.0, {{CEcho::kDelay, 1.0}, {CEcho::kFeedback, 100.0}, {CEcho::kMix, 100.0}});
        run.Settle();
        const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Constant(100000, 1.0f)})[0];
        EXPECT_NEAR(out.back(), 99.0f, 0.01f);
        EXPECT_EQ(run.echo.GetTailSize(), -1);
    }

    TEST(EchoTest, ADelayChangeGlides)
    {
        // 100 → 200 ms at 48000 Hz: 0.1 s later a tenth of the jump is left.
        const double fs = 48000.0;
        CEchoRun run(1, fs, {{CEcho::kDelay, 100.0}, {CEcho::kFeedback, 50.0}, {CEcho::kMix, 100.0}});
        run.Settle();
        EXPECT_EQ(run.echo.GetCurrentDelay(), 4800.0);
        run.Set({{CEcho::kDelay, 200.0}});
        const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Sine(4800, 200.0, fs, 0.5)})[0];
        EXPECT_NEAR(run.echo.GetCurrentDelay(), 9600.0 - 480.0, 1e-6);
        const ModuleTest::CSignal later = run.harness.Process({ModuleTest::Sine(20000, 200.0, fs, 0.5)})[0];

        // The echo of a sine bends in pitch but never jumps.
        double largest = 0.0;
        for (std::size_t n = 1; n < later.size(); ++n)
            largest = std::max(largest, static_cast<double>(std::fabs(later[n] - later[n - 1])));
        EXPECT_GT(ModuleTest::PeakdB(later), -13.0);
        EXPECT_LT(largest, 0.02);
        EXPECT_EQ(ModuleTest::PeakdB(out), -std::numeric_limits<double>::infinity());
    }

    TEST(EchoTest, SyncFollowsTheHostTempo)
    {
        // "1/4" at 120 bpm, 48000 Hz: 24000 samples in 4/4, 48000 in 6/8. The first tempo after none clears the
        // lines and puts the delay there at once; later tempos glide.
        const struct
        {
            int denominator;
            double delay;
        } cases[] = {{4, 24000.0}, {8, 48000.0}};
        for (const auto& c : cases)
        {
            CEchoRun run(1, 48000.0, {{CEcho::kSync, 1.0}, {CEcho::kFeedback, 50.0}, {CEcho::kMix, 100.0}});
            // No transport: the stored tempo stays at none and the delay at 0.
            run.Settle();
            run.harness.Process({ModuleTest::Noise(1000, 4)});
            EXPECT_EQ(run.echo.GetTargetDelay(), 0.0);

            LFOModuleTestSupport::CFakeTransport transport;
            transport.denominator = c.denominator;
            run.harness.SetTransport(&transport);
            const int length = static_cast<int>(c.delay) + 10;
            const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(length, 0)})[0];
            EXPECT_EQ(run.echo.GetCurrentDelay(), c.delay);
            EXPECT_EQ(ModuleTest::FindOnset(out, 1e-6f), static_cast<int>(c.delay) + 1) << c.denominator;

            // Without a transport nothing changes; a new tempo glides.
            run.harness.SetTransport(nullptr);
            run.harness.Process({ModuleTest::Silence(100)});
            EXPECT_EQ(run.echo.GetCurrentDelay(), c.delay);
            run.harness.SetTransport(&transport);
            transport.tempo = 240.0;
            run.harness.Process({ModuleTest::Silence(100)});
            EXPECT_EQ(run.echo.GetTargetDelay(), c.delay / 2.0);
            EXPECT_GT(run.echo.GetCurrentDelay(), c.delay / 2.0 + 100.0);
        }

        // At 10 bpm "2x" lasts 48 s: the delay stops at the 8000 ms the lines hold.
        CEchoRun slow(1, 48000.0, {{CEcho::kSync, 1.0}, {CEcho::kSyncDelay, 21.0}});
        slow.Settle();
        LFOModuleTestSupport::CFakeTransport transport;
        transport.tempo = 10.0;
        slow.harness.SetTransport(&transport);
        slow.harness.Process({ModuleTest::Silence(16)});
        EXPECT_EQ(slow.echo.GetCurrentDelay(), 384000.0);
    }

    TEST(EchoTest, TailIsTheDecayOfTheLongestDelay)
    {
        const double longest = 8000.0 * 0.001 * 48000.0;
        const struct
        {
            double feedback;
            int tail;
        } cases[] = {{0.0, 0},
                     {50.0, static_cast<int>(longest * 4.5 / std::log(2.0) + 0.5)},
                     {90.0, static_cast<int>(longest * 4.5 / -std::log(0.9) + 0.5)},
                     {99.5, -1},
                     {100.0, -1}};
        for (const auto& c : cases)
        {
            CEchoRun run(1, 48000.0, {{CEcho::kFeedback, c.feedback}});
            run.harness.Process({ModuleTest::Silence(16)});
            EXPECT_EQ(run.echo.GetTailSize(), c.tail) << c.feedback;
        }
    }

    TEST(EchoTest, ChannelCountsAndClones)
    {
        // One input and two outputs: the second output is silent. Two inputs and one output: the second input
        // is not heard.
        CEcho echo(CEcho::Settings{2, 8000.0});
        ModuleTest::CModuleHarness harness(echo);
        harness.Init(44100.0, 256, 1, 2);
        const ModuleTest::CSignals out = harness.Process({ModuleTest::Noise(500, 1)});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_GT(ModuleTest::PeakdB(out[0]), -20.0);
        EXPECT_EQ(ModuleTest::PeakdB(out[1]), -std::numeric_limits<double>::infinity());
        harness.Init(44100.0, 256, 2, 1);
        const ModuleTest::CSignal noise = ModuleTest::Noise(500, 2);
        const ModuleTest::CSignals single = harness.Process({noise, ModuleTest::Constant(500, 1.0f)});
        ASSERT_EQ(single.size(), 1u);
        for (int n = 0; n < 500; ++n)
            ASSERT_NEAR(single[0][n], 0.5 * noise[n], 1e-7) << n;

        // Blocks before the first parameter vector run at the defaults (dry half, no feedback); a clone goes on
        // with the lines it was given.
        CEchoRun run(1, 48000.0, {{CEcho::kDelay, 2.0}, {CEcho::kFeedback, 70.0}, {CEcho::kMix, 60.0}});
        run.Settle();
        run.harness.Process({ModuleTest::Noise(300, 5)});
        std::unique_ptr<Pellam::Audio::DSP::IFilter> copy(run.echo.Clone());
        const ModuleTest::CSignal next = ModuleTest::Noise(400, 6);
        const ModuleTest::CSignal original = run.harness.Process({next})[0];
        EXPECT_EQ(ModuleTest::MaxDifference(DelayDynamicsTestSupport::ProcessDirect(*copy, {next})[0], original), 0.0);

        CEcho fresh(CEcho::Settings{1, 8000.0});
        ModuleTest::CModuleHarness freshHarness(fresh);
        freshHarness.Init(48000.0, 256, -1, -1, false);
        const ModuleTest::CSignal result = freshHarness.Process({next})[0];
        for (int n = 0; n < 400; ++n)
            ASSERT_NEAR(result[n], 0.5 * next[n], 1e-7) << n;
    }
} // namespace EchoTest
