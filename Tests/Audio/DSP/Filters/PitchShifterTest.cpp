// The pitch shifter: the delays of its heads at shift 0 in each mode, the compensated dry path and its latency, the
// transposition it measures with and without oversampling, the spread across channels (one channel included), which
// changes clear the voices, the tail while the voices sound, and the harness's block sizes and ramps.

#include "FilterModuleTestSupport.h"
#include "PitchModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CSimplePitchShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace PitchShifterTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CSimplePitchShifter;

    constexpr double kRate = 44100.0;
    // trunc (25 ms · 44.1 kHz).
    constexpr int kLookahead = 1102;

    using PitchModuleTestSupport::CSettings;

    // The outputs of a new module of `channels` channels over the inputs, the settings applied before the first
    // block (after Init and its reset).
    CSignals RunShifter(const CSettings& settings, const CSignals& inputs, int channels, int blockSize = 512)
    {
        return PitchModuleTestSupport::Run<CSimplePitchShifter>(kRate, settings, inputs, channels, blockSize);
    }

    bool IsVoiceClear(const CSimplePitchShifter& module, int voice)
    {
        const Pellam::Core::TCircularBuffer<double>& line = module.GetVoice(voice).m_channel.m_line;
        for (int i = 0; i < line.m_size; ++i)
            if (line.m_data[i] != 0.0)
                return false;
        return module.GetVoice(voice).m_channel.m_phase == 0.0;
    }

    struct CHeadsCase
    {
        int mode;
        // Weights of the input delayed by L and by 2L.
        double first;
        double second;
        double tolerance;
    };

    class PitchShifterHeads : public ::testing::TestWithParam<CHeadsCase>
    {};

    // With the shift at 0 the heads stand still where a reset put them: one extra head at L, or two at L and 2L
    // weighted by the raised cosine at a third and two thirds of the span.
    TEST_P(PitchShifterHeads, ShiftZeroReadsTheInputAtTheHeadsDelays)
    {
        const CHeadsCase& c = GetParam();
        const CSignal input = ModuleTest::Noise(6000, 5, 0.9f);
        const CSignal out =
            RunShifter({{CSimplePitchShifter::kAntialias, 0.0}, {CSimplePitchShifter::kMode, c.mode}}, {input}, 1)[0];
        for (int n = 0; n < static_cast<int>(input.size()); ++n)
        {
            const double first = n >= kLookahead ? input[n - kLookahead] : 0.0;
            const double second = n >= 2 * kLookahead ? input[n - 2 * kLookahead] : 0.0;
            ASSERT_NEAR(out[n], c.first * first + c.second * second, c.tolerance) << n;
        }
    }

    INSTANTIATE_TEST_SUITE_P(Modes, PitchShifterHeads,
                             ::testing::Values(CHeadsCase{0, 1.0, 0.0, 1e-7}, CHeadsCase{1, 1.0, 0.0, 1e-7},
                                               CHeadsCase{2, 0.75, 0.75, 5e-4}));

    TEST(PitchShifter, CompensatedDryPathIsDelayedByTheLookaheadAndReportedAsLatency)
    {
        const CSignal input = ModuleTest::Noise(4000, 6, 0.9f);
        const double gain = std::pow(10.0, -6.0 / 20.0);
        {
            CSimplePitchShifter module(1);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            harness.SetParam(CSimplePitchShifter::kMix, 0.0);
            harness.SetParam(CSimplePitchShifter::kCompensate, 1.0);
            harness.SetParam(CSimplePitchShifter::kGain, -6.0);
            harness.SetParam(CSimplePitchShifter::kShift, 5.0);
            const CSignal out = harness.Process({input})[0];
            EXPECT_EQ(module.GetLatency(), kLookahead);
            for (int n = 0; n < static_cast<int>(input.size()); ++n)
                ASSERT_NEAR(out[n], n >= kLookahead ? gain * input[n - kLookahead] : 0.0, 1e-7) << n;
        }
        {
            CSimplePitchShifter module(1);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            harness.SetParam(CSimplePitchShifter::kMix, 0.0);
            harness.SetParam(CSimplePitchShifter::kGain, -6.0);
            harness.SetParam(CSimplePitchShifter::kShift, 5.0);
            const CSignal out = harness.Process({input})[0];
            EXPECT_EQ(module.GetLatency(), 0);
            for (int n = 0; n < static_cast<int>(input.size()); ++n)
                ASSERT_NEAR(out[n], gain * input[n], 1e-7) << n;
        }
    }

    // A gain ramp moves in equal steps of decibels: with the dry signal alone, a constant input comes out on a
    // straight line in dB.
    TEST(PitchShifter, GainRampsInEqualDecibelSteps)
    {
        CSimplePitchShifter module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 256);
        harness.SetParam(CSimplePitchShifter::kMix, 0.0);
        harness.Process({ModuleTest::Constant(1, 1.0f)});
        harness.RampParam(CSimplePitchShifter::kGain, -20.0, 1000);
        const CSignal out = harness.Process({ModuleTest::Constant(1000, 1.0f)})[0];
        for (int n = 0; n < 1000; n += 111)
            EXPECT_NEAR(20.0 * std::log10(out[n]), -20.0 * n / 1000.0, 1e-3) << n;
        EXPECT_NEAR(20.0 * std::log10(out[999]), -20.0 * 999 / 1000.0, 1e-3);
    }

    struct CShiftCase
    {
        double semitones;
        bool antialias;
    };

    class PitchShifterTransposition : public ::testing::TestWithParam<CShiftCase>
    {};

    TEST_P(PitchShifterTransposition, SineMeasuresTheShiftedFrequency)
    {
        const CShiftCase& c = GetParam();
        const CSignal input = ModuleTest::Sine(48000, 440.0, kRate, 0.5);
        const CSignal out = RunShifter(
            {{CSimplePitchShifter::kShift, c.semitones}, {CSimplePitchShifter::kAntialias, c.antialias ? 1.0 : 0.0}},
            {input}, 1)[0];
        const double expected = 440.0 * std::exp2(c.semitones / 12.0);
        EXPECT_NEAR(ModuleTest::FFTPeakFrequency(out, kRate, 8000), expected, expected * 0.002);
    }

    INSTANTIATE_TEST_SUITE_P(Shifts, PitchShifterTransposition,
                             ::testing::Values(CShiftCase{-12.0, false}, CShiftCase{-7.0, false},
                                               CShiftCase{7.0, false}, CShiftCase{12.0, false}, CShiftCase{-12.0, true},
                                               CShiftCase{-7.0, true}, CShiftCase{7.0, true}, CShiftCase{12.0, true}));

    // Full spread turns the last channel's shift around; with one channel there is no last channel to spread to.
    TEST(PitchShifter, SpreadShiftsTheLastChannelTheOtherWay)
    {
        const CSignal input = ModuleTest::Sine(48000, 440.0, kRate, 0.5);
        const CSignals two =
            RunShifter({{CSimplePitchShifter::kShift, 7.0}, {CSimplePitchShifter::kSpread, 100.0}}, {input, input}, 2);
        EXPECT_NEAR(ModuleTest::FFTPeakFrequency(two[0], kRate, 8000), 440.0 * std::exp2(7.0 / 12.0), 1.3);
        EXPECT_NEAR(ModuleTest::FFTPeakFrequency(two[1], kRate, 8000), 440.0 * std::exp2(-7.0 / 12.0), 0.6);

        const CSignal one =
            RunShifter({{CSimplePitchShifter::kShift, 7.0}, {CSimplePitchShifter::kSpread, 100.0}}, {input}, 1)[0];
        for (const float sample : one)
            ASSERT_TRUE(std::isfinite(sample));
        EXPECT_EQ(one, two[0]);
    }

    struct CClearCase
    {
        int parameter;
        double from;
        double to;
        bool clears;
    };

    // A change of the heads count or of the rate would leave the lines holding audio the heads read out of order.
    TEST(PitchShifter, ModeChangesThatChangeTheHeadsAndAntialiasClearTheVoices)
    {
        const CClearCase cases[] = {
            {CSimplePitchShifter::kMode, 0.0, 2.0, true},      {CSimplePitchShifter::kMode, 2.0, 0.0, true},
            {CSimplePitchShifter::kMode, 0.0, 1.0, false},     {CSimplePitchShifter::kMode, 1.0, 0.0, false},
            {CSimplePitchShifter::kAntialias, 1.0, 0.0, true}, {CSimplePitchShifter::kAntialias, 0.0, 1.0, true},
            {CSimplePitchShifter::kShift, 0.0, 3.0, false},
        };
        for (const CClearCase& c : cases)
        {
            CSimplePitchShifter module(2);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            harness.SetParam(CSimplePitchShifter::kShift, 4.0);
            // Without the rate change the lines see nothing of the stage's ringing.
            if (c.parameter != CSimplePitchShifter::kAntialias)
                harness.SetParam(CSimplePitchShifter::kAntialias, 0.0);
            harness.SetParam(c.parameter, c.from);
            harness.Process({ModuleTest::Noise(3000, 7), ModuleTest::Noise(3000, 8)});
            ASSERT_FALSE(IsVoiceClear(module, 1));
            harness.SetParam(c.parameter, c.to);
            harness.Process({ModuleTest::Silence(1), ModuleTest::Silence(1)});
            // The one silent sample went into the line after the change.
            const Pellam::Core::TCircularBuffer<double>& line = module.GetVoice(1).m_channel.m_line;
            bool clear = true;
            for (int i = 0; i < line.m_size; ++i)
                clear = clear && line.m_data[i] == 0.0;
            EXPECT_EQ(clear, c.clears) << c.parameter << ": " << c.from << " to " << c.to;
        }
    }

    // The voices sound on for their span after the input stops, the compensated dry path for its delay.
    TEST(PitchShifter, TailCoversTheVoicesLagWhileTheyAreMixedIn)
    {
        struct CTailCase
        {
            CSettings settings;
            int tail;
        };
        const CTailCase cases[] = {
            {{}, 2 * kLookahead},
            {{{CSimplePitchShifter::kMode, 2.0}}, 3 * kLookahead},
            {{{CSimplePitchShifter::kAntialias, 0.0}, {CSimplePitchShifter::kMode, 1.0}}, 2 * kLookahead},
            {{{CSimplePitchShifter::kMix, 0.0}}, 0},
            {{{CSimplePitchShifter::kMix, 0.0}, {CSimplePitchShifter::kCompensate, 1.0}}, kLookahead},
            {{{CSimplePitchShifter::kLookahead, 80.0}}, 2 * 3528},
        };
        for (const CTailCase& c : cases)
            EXPECT_EQ(PitchModuleTestSupport::TailWith<CSimplePitchShifter>(kRate, c.settings), c.tail);
    }

    // Silence after a burst: the silent blocks keep coming until the voices have played the burst out.
    TEST(PitchShifter, SilenceAfterTheInputPlaysTheVoicesOut)
    {
        CSimplePitchShifter module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 256);
        harness.SetSilentBlocks(true);
        harness.SetParam(CSimplePitchShifter::kShift, -5.0);
        harness.Process({ModuleTest::Noise(2048, 9)});
        const CSignal after = harness.ProcessSilence(4 * kLookahead)[0];
        EXPECT_GT(ModuleTest::PeakdB(after, kLookahead, kLookahead / 2), -40.0);
        EXPECT_EQ(ModuleTest::PeakdB(after, 3 * kLookahead), -INFINITY);
    }

    TEST(PitchShifter, CloneCarriesOnWhereTheSourceIs)
    {
        CSimplePitchShifter module(2);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        harness.SetParam(CSimplePitchShifter::kShift, -3.0);
        harness.SetParam(CSimplePitchShifter::kSpread, 40.0);
        harness.Process({ModuleTest::Noise(2500, 10), ModuleTest::Noise(2500, 11)});
        std::unique_ptr<DSP::IFilter> copy(module.Clone());
        const CSignals input = {ModuleTest::Noise(3000, 12), ModuleTest::Noise(3000, 13)};
        EXPECT_EQ(RunContiguous(*copy, input), RunContiguous(module, input));
    }

    TEST(PitchShifter, DescriptionsAndProductRecord)
    {
        CSimplePitchShifter module(2);
        const auto& params = module.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CSimplePitchShifter::kParamsCount);
        const char* names[] = {"Shift", "Lookahead", "Spread", "Mix", "Compensate", "Antialias", "Mode", "Gain"};
        const double defaults[] = {0.0, 25.0, 0.0, 100.0, 0.0, 1.0, 0.0, 0.0};
        for (int i = 0; i < CSimplePitchShifter::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
        }
        EXPECT_EQ(ToText(params.GetItem(CSimplePitchShifter::kShift), 7.0), "+7.00");
        EXPECT_EQ(ToText(params.GetItem(CSimplePitchShifter::kMode), 2.0), "Smooth");
        EXPECT_EQ(ToText(params.GetItem(CSimplePitchShifter::kAntialias), 1.0), "On");
        EXPECT_EQ(ToText(params.GetItem(CSimplePitchShifter::kGain), -3.0), "-3.0");
        EXPECT_EQ(Unit(params.GetItem(CSimplePitchShifter::kShift)), "st");
        EXPECT_STREQ(module.GetProductInfo().GetName(), "Pitch Shifter");
        EXPECT_STREQ(module.GetProductInfo().GetVersion(), "1.1");
    }

    // --- The harness ---

    CSettings HarnessSettings()
    {
        return {{CSimplePitchShifter::kShift, 5.5},   {CSimplePitchShifter::kLookahead, 12.0},
                {CSimplePitchShifter::kSpread, 60.0}, {CSimplePitchShifter::kMix, 70.0},
                {CSimplePitchShifter::kMode, 2.0},    {CSimplePitchShifter::kGain, -2.0}};
    }

    TEST(PitchShifterHarness, BlockSizesGiveTheSameOutputAtConstantSettings)
    {
        const CSignals input = {ModuleTest::Noise(6000, 1, 0.8f), ModuleTest::Noise(6000, 2, 0.8f)};
        for (const double antialias : {0.0, 1.0})
        {
            CSettings settings = HarnessSettings();
            settings.emplace_back(CSimplePitchShifter::kAntialias, antialias);
            const CSignals reference = RunShifter(settings, input, 2, 1);
            EXPECT_GT(ModuleTest::PeakdB(reference[1]), -30.0);
            for (const int size : {37, 512})
            {
                const CSignals out = RunShifter(settings, input, 2, size);
                for (int c = 0; c < 2; ++c)
                    EXPECT_LE(ModuleTest::MaxDifference(out[c], reference[c]), 1e-6) << size;
            }
        }
    }

    // Over a thousand blocks of varied sizes, every parameter ramping to its ends and back (the mode and the
    // oversampling switching between blocks), silent blocks among them: no allocation, lock, throw or I/O.
    TEST(PitchShifterHarness, RampsOfEveryParameterAreRealTimeSafe)
    {
        CSimplePitchShifter module(2);
        const CSignals noise = {ModuleTest::Noise(12000, 3), ModuleTest::Noise(12000, 4)};
        EXPECT_TRUE(PitchModuleTestSupport::RampEveryParameter(module, [&](ModuleTest::CModuleHarness& harness, int) {
                        return harness.Process(noise);
                    }).IsClean());
    }
} // namespace PitchShifterTest
