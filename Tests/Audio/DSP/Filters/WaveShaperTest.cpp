// The wave shaper: its transfer curve at the defaults and the corners of each shape, drive, rectify and mix, the
// oversampling it chooses per host rate, and a copy's first ramp.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CSimpleWaveShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace WaveShaperTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CSimpleWaveShaper;

    constexpr int kClip = 1;

    // Init at the rate with the defaults, then the values (shape, softness, rectify, drive, mix).
    std::unique_ptr<CSimpleWaveShaper> Started(double sampleRate, const std::vector<double>& values = {})
    {
        auto module = std::make_unique<CSimpleWaveShaper>(1);
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        settings.maxBlockSize = 512;
        module->Init(sampleRate, settings);
        if (!values.empty())
            SetParams(*module, values);
        return module;
    }

    TEST(WaveShaperTransfer, DefaultsClipWithASoftCorner)
    {
        const std::unique_ptr<CSimpleWaveShaper> module = Started(48000.0);
        const CSimpleWaveShaper::CTransferFunction& transfer = module->GetTransfer();
        EXPECT_NEAR(transfer.Evaluate(0.3), 0.4, 1e-15);
        EXPECT_NEAR(transfer.Evaluate(0.5), 2.0 / 3.0, 1e-15);
        EXPECT_NEAR(transfer.Evaluate(1.0), 1.0, 1e-15);
        for (const double x : {1.0001, 1.5, 4.0, 100.0})
            EXPECT_NEAR(transfer.Evaluate(x), 1.0, 1e-15) << x;
        EXPECT_NEAR(transfer.Evaluate(-0.3), -0.4, 1e-15);
        EXPECT_EQ(transfer.Evaluate(0.0), 0.0);

        // A constant input settles on the curve's value at the output, through the oversampling filters.
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(44100.0, 512);
        const CSignal out = harness.Process({ModuleTest::Constant(4000, 0.3f)})[0];
        EXPECT_NEAR(out.back(), 0.4, 1e-5);
    }

    TEST(WaveShaperTransfer, HardClipIsTheStraightLineUpToOne)
    {
        const std::unique_ptr<CSimpleWaveShaper> module = Started(48000.0, {kClip, 0.0, 0.0, 0.0, 100.0});
        for (double z = 0.0; z <= 2.0; z += 0.01)
            EXPECT_DOUBLE_EQ(module->GetTransfer().Evaluate(z), std::min(4.0 * z / 3.0, 1.0)) << z;
    }

    // Shape values below 0.5 take the first row, from 0.5 the second, from 1.5 the third (a ramp passes through
    // fractions). At softness 0 and 0.3: 0.3 · 0.8 / 0.75, 0.3 · 4 / 3 and 1 - 2 · 0.05.
    TEST(WaveShaperTransfer, ShapeRowsOfFractionalValues)
    {
        const struct
        {
            double shape;
            double at03;
        } cases[] = {{0.0, 0.32}, {0.49, 0.32}, {0.5, 0.4},   {1.49, 0.4},
                     {1.5, 0.9},  {2.0, 0.9},   {-3.0, 0.32}, {7.0, 0.9}};
        for (const auto& c : cases)
        {
            const std::unique_ptr<CSimpleWaveShaper> module = Started(48000.0, {c.shape, 0.0, 0.0, 0.0, 100.0});
            EXPECT_NEAR(module->GetTransfer().Evaluate(0.3), c.at03, 1e-15) << c.shape;
        }
    }

    // Drive 11 moves the corners to 10^-3.3 of their places: the clip corner to about 0.000376.
    TEST(WaveShaperTransfer, FullDrivePullsTheCornerTowardsZero)
    {
        const std::unique_ptr<CSimpleWaveShaper> module = Started(48000.0, {kClip, 0.0, 0.0, 11.0, 100.0});
        const double corner = 0.75 * std::pow(10.0, -3.3);
        EXPECT_NEAR(corner, 0.000376, 1e-6);
        const CSimpleWaveShaper::CTransferFunction& transfer = module->GetTransfer();
        EXPECT_NEAR(transfer.Evaluate(corner), 1.0, 1e-12);
        EXPECT_LT(transfer.Evaluate(corner * 0.99), 0.995);
        EXPECT_NEAR(transfer.Evaluate(corner * 0.5), 0.5, 1e-12);
        EXPECT_EQ(transfer.Evaluate(0.01), 1.0);
        EXPECT_EQ(transfer.Evaluate(-0.01), -1.0);
    }

    TEST(WaveShaperTransfer, RectifyAndMix)
    {
        const std::unique_ptr<CSimpleWaveShaper> full = Started(48000.0, {kClip, 100.0, 100.0, 0.0, 100.0});
        const std::unique_ptr<CSimpleWaveShaper> half = Started(48000.0, {kClip, 100.0, 50.0, 0.0, 100.0});
        for (double x = -2.0; x <= 2.0; x += 0.01)
        {
            EXPECT_GE(full->GetTransfer().Evaluate(x), 0.0) << x;
            if (x < 0.0)
            {
                EXPECT_EQ(half->GetTransfer().Evaluate(x), 0.0) << x;
            }
        }
        EXPECT_NEAR(full->GetTransfer().Evaluate(-0.3), 0.4, 1e-15);

        // Half way between a sample and a shaped value of the other sign is 0.
        const std::unique_ptr<CSimpleWaveShaper> blend = Started(48000.0, {kClip, 100.0, 100.0, 0.0, 50.0});
        EXPECT_EQ(blend->GetTransfer().Evaluate(-0.3), 0.0);
        // Of the same sign, the geometric mean of the magnitudes.
        EXPECT_NEAR(blend->GetTransfer().Evaluate(0.3), std::sqrt(0.3 * 0.4), 1e-15);

        // Mix 0 returns the input; at 96 kHz, without oversampling filters, so does the module.
        const std::unique_ptr<CSimpleWaveShaper> dry = Started(96000.0, {2.0, 30.0, 70.0, 8.0, 0.0});
        const CSignal noise = ModuleTest::Noise(3000, 4);
        EXPECT_EQ(RunContiguous(*dry, {noise})[0], noise);
        // Rectify 50 % at 96 kHz: the module's output is never negative.
        const std::unique_ptr<CSimpleWaveShaper> halfWave = Started(96000.0, {kClip, 100.0, 50.0, 0.0, 100.0});
        const CSignal rectified = RunContiguous(*halfWave, {noise})[0];
        for (const float sample : rectified)
            ASSERT_GE(sample, 0.0f);
    }

    TEST(WaveShaperOversampling, StagesBringTheRateTowardsNinetySixKilohertz)
    {
        const struct
        {
            double rate;
            int stages;
        } cases[] = {{22050.0, 2}, {32000.0, 2}, {33000.0, 2}, {35000.0, 1}, {44100.0, 1},
                     {48000.0, 1}, {67000.0, 1}, {69000.0, 0}, {96000.0, 0}, {192000.0, 0}};
        for (const auto& c : cases)
            EXPECT_EQ(Started(c.rate)->GetOversamplingStagesCount(), c.stages) << c.rate;

        // A tone well inside the band comes through the two stages at 32 kHz with its level.
        const std::unique_ptr<CSimpleWaveShaper> module = Started(32000.0, {kClip, 0.0, 0.0, 0.0, 0.0});
        const CSignal out = RunContiguous(*module, {ModuleTest::Sine(8000, 500.0, 32000.0, 0.5)})[0];
        EXPECT_NEAR(ModuleTest::PeakdB(out, 4000), ModuleTest::PeakdB(ModuleTest::Sine(8000, 500.0, 32000.0, 0.5)),
                    0.01);
    }

    // A copy takes the source's internal values along: its first ramp, whose start values are not new, starts
    // from them as the source's does.
    TEST(WaveShaperCopy, FirstRampStartsFromTheSourceValues)
    {
        const std::unique_ptr<CSimpleWaveShaper> module = Started(44100.0, {2.0, 40.0, 30.0, 5.0, 80.0});
        const std::unique_ptr<DSP::IFilter> copy(module->Clone());
        CTestVariations variations(*module);
        variations.SetEntries({{0.0, 0.1, 0.05, 0.01, -0.1}});

        const CSignal input = ModuleTest::Sine(256, 300.0, 44100.0, 0.8);
        PellamTest::CTestChannels in(1, 256);
        PellamTest::CTestChannels fromSource(1, 256);
        PellamTest::CTestChannels fromCopy(1, 256);
        in[0] = input;
        RunBlock(*module, in, fromSource, 0, 256, &variations);
        RunBlock(*copy, in, fromCopy, 0, 256, &variations);
        EXPECT_EQ(fromCopy[0], fromSource[0]);
        EXPECT_GT(ModuleTest::PeakdB(fromSource[0]), -20.0);
    }

    TEST(WaveShaperDescriptions, AreAsPublished)
    {
        const CSimpleWaveShaper module(2);
        EXPECT_STREQ(module.GetProductInfo().GetName(), "Wave Shaper");
        EXPECT_STREQ(module.GetProductInfo().GetVersion(), "1.0");
        const auto& params = module.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), 5);
        const char* names[] = {"Shape", "Softness", "Rectify", "Drive", "Mix"};
        const double defaults[] = {1.0, 100.0, 0.0, 0.0, 100.0};
        const double maxima[] = {2.0, 100.0, 100.0, 11.0, 100.0};
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]);
            EXPECT_EQ(params.GetItem(i).GetMax(), maxima[i]);
        }
        EXPECT_EQ(ToText(params.GetItem(0), 2.0), "Freak Out");
        EXPECT_EQ(ToText(params.GetItem(3), 5.26), "5.3");
        EXPECT_EQ(module.GetProcessInfo().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(module.GetLatency(), 0);
        EXPECT_EQ(module.GetTailSize(), 0);
    }
} // namespace WaveShaperTest
