// The bit crusher: the quantiser's grid (and large samples at deep bit depths), the sample-and-hold pattern of the
// octave stages, the stage counts per host rate down to very low rates, anti-aliasing and a copy's first ramp.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CSimpleBitCrusher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace BitCrusherTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CSimpleBitCrusher;

    // Init at the rate with the defaults, the values (bit depth, decimation, anti-alias), then a reset.
    std::unique_ptr<CSimpleBitCrusher> Started(double sampleRate, const std::vector<double>& values, int channels = 1)
    {
        auto module = std::make_unique<CSimpleBitCrusher>(channels);
        Start(*module, sampleRate, values);
        return module;
    }

    CSignal Ramp(int length)
    {
        CSignal signal(static_cast<std::size_t>(length));
        for (int n = 0; n < length; ++n)
            signal[static_cast<std::size_t>(n)] = 0.001f * static_cast<float>(n + 1);
        return signal;
    }

    TEST(BitCrusherQuantiser, OffAndNonePassTheInput)
    {
        const std::unique_ptr<CSimpleBitCrusher> module = Started(44100.0, {32.0, 0.0, 0.0}, 2);
        const CSignals input = {ModuleTest::Noise(3000, 1), ModuleTest::Noise(3000, 2, 1e-3f)};
        EXPECT_EQ(RunContiguous(*module, input), input);
        // Anti-aliasing without a stage changes nothing either.
        const std::unique_ptr<CSimpleBitCrusher> full = Started(44100.0, {32.0, 0.0, 6.0}, 2);
        EXPECT_EQ(RunContiguous(*full, input), input);
    }

    TEST(BitCrusherQuantiser, RoundsToTheGridHalvesAwayFromZero)
    {
        const std::unique_ptr<CSimpleBitCrusher> one = Started(44100.0, {1.0, 0.0, 0.0});
        const CSignal input = {0.49f, 0.5f, -0.5f, -0.49f, 1.2f, -1.4f, 0.0f, 1.5f};
        const CSignal expected = {0.0f, 1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 2.0f};
        EXPECT_EQ(RunContiguous(*one, {input})[0], expected);

        const std::unique_ptr<CSimpleBitCrusher> sixteen = Started(44100.0, {16.0, 0.0, 0.0});
        const CSignal noise = ModuleTest::Noise(4000, 3);
        const CSignal out = RunContiguous(*sixteen, {noise})[0];
        for (std::size_t n = 0; n < noise.size(); ++n)
        {
            const double steps = static_cast<double>(out[n]) * 32768.0;
            ASSERT_EQ(steps, std::round(steps)) << n;
            ASSERT_LE(std::fabs(static_cast<double>(out[n]) - noise[n]), 0.5 / 32768.0 + 1e-9) << n;
        }
    }

    // At 31 bits a sample of 2 or more scales past the range of a 32-bit integer: it keeps its value.
    TEST(BitCrusherQuantiser, LargeSamplesAtDeepBitDepthsStayOnTheGrid)
    {
        const std::unique_ptr<CSimpleBitCrusher> module = Started(44100.0, {31.0, 0.0, 0.0});
        const CSignal input = {2.0f, -3.0f, 1.0e6f, -7.5f, 0.25f};
        EXPECT_EQ(RunContiguous(*module, {input})[0], input);
        const std::unique_ptr<CSimpleBitCrusher> thirty = Started(44100.0, {30.0, 0.0, 0.0});
        EXPECT_EQ(RunContiguous(*thirty, {input})[0], input);
    }

    // "Decimation" 1 at 44.1 kHz without anti-aliasing, after a reset: x0, x1, x1, x3, x3, x5...; with 3 the
    // first 7 samples pass and every eighth is held for 8.
    TEST(BitCrusherDecimation, HoldsEveryKeptSampleForItsOctaves)
    {
        const CSignal input = Ramp(64);
        for (const int setting : {1, 3})
        {
            SCOPED_TRACE(setting);
            const std::unique_ptr<CSimpleBitCrusher> module =
                Started(44100.0, {32.0, static_cast<double>(setting), 0.0});
            const CSignal out = RunContiguous(*module, {input})[0];
            const int period = 1 << setting;
            for (int n = 0; n < 64; ++n)
            {
                const int kept = n < period - 1 ? n : ((n + 1) / period) * period - 1;
                ASSERT_EQ(out[static_cast<std::size_t>(n)], input[static_cast<std::size_t>(kept)]) << "sample " << n;
            }
        }
    }

    // The same pattern in blocks of one sample and across many blocks.
    TEST(BitCrusherDecimation, PatternHoldsAcrossBlocks)
    {
        const CSignal input = Ramp(300);
        const std::unique_ptr<CSimpleBitCrusher> whole = Started(44100.0, {32.0, 2.0, 0.0});
        const CSignal expected = RunContiguous(*whole, {input})[0];
        const std::unique_ptr<CSimpleBitCrusher> split = Started(44100.0, {32.0, 2.0, 0.0});
        CSignal out;
        for (int n = 0; n < 300; ++n)
            out.push_back(RunContiguous(*split, {{input[static_cast<std::size_t>(n)]}})[0][0]);
        EXPECT_EQ(out, expected);
    }

    TEST(BitCrusherDecimation, StageCountsFollowTheHostRate)
    {
        const struct
        {
            double rate;
            double decimation;
            int offset;
            int stages;
        } cases[] = {
            {44100.0, 7.0, 0, 7},
            {48000.0, 7.0, 0, 7},
            {96000.0, 7.0, 1, 8},
            {192000.0, 7.0, 2, 9},
            {384000.0, 7.0, 3, 10},
            {22050.0, 1.0, 0, 1},
            {11025.0, 1.0, -1, 0},
            {11025.0, 3.0, -1, 2},
            // Below about 7.8 kHz the offset would take a low setting below 0: it stays at 0 stages.
            {5512.5, 1.0, -2, 0},
            {2000.0, 2.0, -3, 0},
            {96000.0, 0.0, 1, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.rate << " Hz, decimation " << c.decimation);
            const std::unique_ptr<CSimpleBitCrusher> module = Started(c.rate, {32.0, c.decimation, 0.0});
            EXPECT_EQ(module->GetRateOffset(), c.offset);
            EXPECT_EQ(module->GetStagesCount(0), c.stages);
            const CSignal out = RunContiguous(*module, {ModuleTest::Noise(5000, 6)})[0];
            for (const float sample : out)
                ASSERT_TRUE(std::isfinite(sample));
        }
    }

    // With anti-aliasing a tone well below the reduced rate comes through at its level; without, the held steps
    // add images that anti-aliasing removes.
    TEST(BitCrusherDecimation, AntiAliasingKeepsALowToneAndRemovesImages)
    {
        const CSignal tone = ModuleTest::Sine(16384, 200.0, 44100.0, 0.5);
        const std::unique_ptr<CSimpleBitCrusher> filtered = Started(44100.0, {32.0, 3.0, 6.0});
        const CSignal smooth = RunContiguous(*filtered, {tone})[0];
        EXPECT_NEAR(ModuleTest::PeakdB(smooth, 8000), ModuleTest::PeakdB(tone), 0.1);

        const std::unique_ptr<CSimpleBitCrusher> held = Started(44100.0, {32.0, 3.0, 0.0});
        const CSignal steps = RunContiguous(*held, {tone})[0];
        // Images around the reduced rate (5512.5 Hz) and its multiples.
        const double heldImage = std::abs(TransformAt(CSignal(steps.begin() + 8000, steps.end()), 5312.5, 44100.0));
        const double smoothImage = std::abs(TransformAt(CSignal(smooth.begin() + 8000, smooth.end()), 5312.5, 44100.0));
        EXPECT_GT(TodB(heldImage) - TodB(smoothImage), 30.0);
    }

    // A copy takes the source's internal values along: its first ramp, whose start values are not new, starts
    // from them as the source's does.
    TEST(BitCrusherCopy, FirstRampStartsFromTheSourceValues)
    {
        const std::unique_ptr<CSimpleBitCrusher> module = Started(44100.0, {6.0, 2.0, 0.0});
        const std::unique_ptr<DSP::IFilter> copy(module->Clone());
        CTestVariations variations(*module);
        variations.SetEntries({{0.02, 0.0, 0.0}});
        const CSignal input = ModuleTest::Noise(256, 8);
        PellamTest::CTestChannels in(1, 256);
        PellamTest::CTestChannels fromSource(1, 256);
        PellamTest::CTestChannels fromCopy(1, 256);
        in[0] = input;
        RunBlock(*module, in, fromSource, 0, 256, &variations);
        RunBlock(*copy, in, fromCopy, 0, 256, &variations);
        EXPECT_EQ(fromCopy[0], fromSource[0]);
        EXPECT_NE(fromSource[0], input);
    }

    TEST(BitCrusherDescriptions, AreAsPublished)
    {
        const CSimpleBitCrusher module(2);
        EXPECT_STREQ(module.GetProductInfo().GetName(), "Bit Crusher");
        const auto& params = module.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), 3);
        EXPECT_STREQ(params.GetItem(0).GetName(), "Bit Depth");
        EXPECT_EQ(params.GetItem(0).GetDefault(), 32.0);
        EXPECT_EQ(ToText(params.GetItem(0), 1.0), "1 bit");
        EXPECT_EQ(ToText(params.GetItem(0), 16.0), "16 bits");
        EXPECT_EQ(ToText(params.GetItem(0), 32.0), "Off");
        EXPECT_STREQ(params.GetItem(1).GetName(), "Decimation");
        EXPECT_EQ(ToText(params.GetItem(1), 7.0), "~300Hz");
        // The travel runs from the lowest rate at 0 to "None" at 1.
        EXPECT_EQ(params.GetItem(1).GetPositionMapper()->ValueToPosition(7.0), 0.0);
        EXPECT_EQ(params.GetItem(1).GetPositionMapper()->ValueToPosition(0.0), 1.0);
        EXPECT_STREQ(params.GetItem(2).GetName(), "Anti Alias");
        EXPECT_EQ(ToText(params.GetItem(2), 6.0), "Full");
    }
} // namespace BitCrusherTest
