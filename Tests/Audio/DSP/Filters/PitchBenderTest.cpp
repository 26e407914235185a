// The pitch bender: the transposition it measures across "Position" and at the ends of the shift range, the fade to
// the dry signal when the shift is 0, "Mix" 0, outputs beyond the inputs, which mode changes clear the lines, the
// tail while the wet signal sounds, and the harness's block sizes and ramps.

#include "FilterModuleTestSupport.h"
#include "PitchModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CPitchBender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace PitchBenderTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CPitchBender;

    constexpr double kRate = 44100.0;

    using PitchModuleTestSupport::CSettings;

    CSignals RunBender(const CSettings& settings, const CSignals& inputs, int channels, int blockSize = 512,
                       int inputsCount = -1)
    {
        return PitchModuleTestSupport::Run<CPitchBender>(kRate, settings, inputs, channels, blockSize, inputsCount);
    }

    struct CBendCase
    {
        double lo;
        double hi;
        double position;
        double ratio;
    };

    class PitchBenderTransposition : public ::testing::TestWithParam<CBendCase>
    {};

    // The heads sit a lookahead apart: 20 ms holds whole periods of every frequency measured here, so the heads
    // add in phase and the cross-fades slip nothing.
    TEST_P(PitchBenderTransposition, SineMeasuresTheBentFrequency)
    {
        const CBendCase& c = GetParam();
        const CSignal input = ModuleTest::Sine(48000, 400.0, kRate, 0.5);
        const CSignal out = RunBender({{CPitchBender::kLoShift, c.lo},
                                       {CPitchBender::kHiShift, c.hi},
                                       {CPitchBender::kPosition, c.position},
                                       {CPitchBender::kMix, 100.0},
                                       {CPitchBender::kLookahead, 20.0}},
                                      {input}, 1)[0];
        EXPECT_NEAR(ModuleTest::FFTPeakFrequency(out, kRate, 8000), 400.0 * c.ratio, 400.0 * c.ratio * 0.002);
    }

    INSTANTIATE_TEST_SUITE_P(Bends, PitchBenderTransposition,
                             ::testing::Values(CBendCase{-12.0, 12.0, 0.0, 0.5}, CBendCase{-12.0, 12.0, 100.0, 2.0},
                                               CBendCase{-12.0, 12.0, 50.0 + 50.0 * std::log2(1.5), 1.5},
                                               CBendCase{-24.0, -24.0, 60.0, 0.25}, CBendCase{24.0, 24.0, 0.0, 4.0},
                                               CBendCase{-24.0, 24.0, 100.0, 4.0}));

    // At the middle of a symmetric bend the shift is 0: the wet part fades out with a time constant of 1/46 s, and
    // once it has the output is the input itself, without the comb of the heads.
    TEST(PitchBender, UnbentPitchFadesToTheDryInput)
    {
        const CSignal input = ModuleTest::Noise(22050, 14, 0.8f);
        const CSignal out = RunBender({{CPitchBender::kLoShift, -12.0},
                                       {CPitchBender::kHiShift, 12.0},
                                       {CPitchBender::kPosition, 50.0},
                                       {CPitchBender::kMix, 100.0}},
                                      {input}, 1)[0];
        CSignal difference(input.size());
        for (std::size_t n = 0; n < input.size(); ++n)
            difference[n] = out[n] - input[n];
        // From 5 to 15 ms (up to 0.69 time constants) the wet share is above half; after 200 ms (9.2) it is nearly
        // gone, after 400 ms gone.
        EXPECT_GT(ModuleTest::RmsdB(difference, 220, 441), ModuleTest::RmsdB(input, 220, 441) - 12.0);
        EXPECT_LE(ModuleTest::MaxDifference(CSignal(out.begin() + 8820, out.end()),
                                            CSignal(input.begin() + 8820, input.end())),
                  1e-3);
        EXPECT_LE(ModuleTest::MaxDifference(CSignal(out.begin() + 17640, out.end()),
                                            CSignal(input.begin() + 17640, input.end())),
                  1e-7);
    }

    TEST(PitchBender, DryFadeHasATimeConstantOfAFortySixthOfASecond)
    {
        CPitchBender module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        harness.SetParam(CPitchBender::kLoShift, -12.0);
        harness.SetParam(CPitchBender::kHiShift, 12.0);
        harness.SetParam(CPitchBender::kPosition, 50.0);
        const int timeConstant = static_cast<int>(kRate / 46.051701859880914 + 0.5);
        harness.Process({ModuleTest::Silence(timeConstant)});
        EXPECT_NEAR(module.GetDryFade(), 1.0 - std::exp(-1.0), 1e-3);
        // Away from 0 it fades back to the wet signal just as fast.
        harness.SetParam(CPitchBender::kPosition, 60.0);
        harness.Process({ModuleTest::Silence(timeConstant)});
        EXPECT_NEAR(module.GetDryFade(), (1.0 - std::exp(-1.0)) * std::exp(-1.0), 1e-3);
    }

    TEST(PitchBender, MixZeroGivesTheInput)
    {
        const CSignals input = {ModuleTest::Noise(5000, 15), ModuleTest::Noise(5000, 16)};
        const CSignals out = RunBender({{CPitchBender::kLoShift, 7.0}, {CPitchBender::kMix, 0.0}}, input, 2);
        EXPECT_EQ(out, input);
    }

    TEST(PitchBender, OutputsBeyondTheInputsAreSilent)
    {
        const CSignal input = ModuleTest::Noise(3000, 17);
        const CSignals out = RunBender({{CPitchBender::kLoShift, 5.0}}, {input, input}, 2, 512, 1);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_GT(ModuleTest::PeakdB(out[0]), -20.0);
        EXPECT_EQ(ModuleTest::PeakdB(out[1]), -INFINITY);
    }

    struct CModeCase
    {
        double from;
        double to;
        bool clears;
    };

    TEST(PitchBender, ModeChangesToOrFromSmoothClearTheLines)
    {
        const CModeCase cases[] = {
            {0.0, 1.0, false}, {1.0, 0.0, false}, {1.0, 2.0, true}, {2.0, 0.0, true}, {2.0, 2.0, false}};
        for (const CModeCase& c : cases)
        {
            CPitchBender module(1);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            harness.SetParam(CPitchBender::kLoShift, -3.0);
            harness.SetParam(CPitchBender::kMode, c.from);
            harness.Process({ModuleTest::Noise(3000, 18)});
            // No block runs: the change reaches the module directly, as the host's values between blocks.
            SetParams(module, {0.0, -3.0, 0.0, 50.0, 30.0, c.to});
            const Pellam::Core::TCircularBuffer<double>& line = module.GetEngine().GetChannel(0).m_line;
            bool clear = true;
            for (int i = 0; i < line.m_size; ++i)
                clear = clear && line.m_data[i] == 0.0;
            EXPECT_EQ(clear, c.clears) << c.from << " to " << c.to;
        }
    }

    TEST(PitchBender, TailCoversTheHeadsLagWhileTheWetSignalIsMixedIn)
    {
        struct CTailCase
        {
            CSettings settings;
            int tail;
        };
        // Heads of a lookahead each, in host samples rounded up: 30 ms is 1323 samples, 5.5 ms 242.55.
        const auto lag = [](int heads, double ms) { return static_cast<int>(std::ceil(heads * (ms * 0.001 * kRate))); };
        const CTailCase cases[] = {
            {{}, lag(2, 30.0)},
            {{{CPitchBender::kMode, 2.0}}, lag(3, 30.0)},
            {{{CPitchBender::kMix, 0.0}}, 0},
            {{{CPitchBender::kLookahead, 5.5}}, 486},
        };
        for (const CTailCase& c : cases)
            EXPECT_EQ(PitchModuleTestSupport::TailWith<CPitchBender>(kRate, c.settings), c.tail);
    }

    // Silence after a burst: the heads play the burst out before the module is left idle, so a later block does
    // not start with stale audio.
    TEST(PitchBender, SilenceAfterTheInputPlaysTheHeadsOut)
    {
        CPitchBender module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 256);
        harness.SetSilentBlocks(true);
        harness.SetParam(CPitchBender::kLoShift, -7.0);
        harness.SetParam(CPitchBender::kMix, 100.0);
        harness.Process({ModuleTest::Noise(2048, 19)});
        const CSignal after = harness.ProcessSilence(3 * 2646)[0];
        EXPECT_GT(ModuleTest::PeakdB(after, 1000, 1000), -40.0);
        // Past the tail the lines hold silence: a new block plays nothing of the burst.
        const CSignal next = harness.Process({ModuleTest::Silence(4000)})[0];
        EXPECT_LT(ModuleTest::PeakdB(next), -120.0);
    }

    TEST(PitchBender, CloneCarriesOnWhereTheSourceIs)
    {
        CPitchBender module(2);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        harness.SetParam(CPitchBender::kLoShift, -5.0);
        harness.SetParam(CPitchBender::kHiShift, 9.0);
        harness.SetParam(CPitchBender::kPosition, 30.0);
        harness.Process({ModuleTest::Noise(2500, 20), ModuleTest::Noise(2500, 21)});
        std::unique_ptr<DSP::IFilter> copy(module.Clone());
        const CSignals input = {ModuleTest::Noise(3000, 22), ModuleTest::Noise(3000, 23)};
        EXPECT_EQ(RunContiguous(*copy, input), RunContiguous(module, input));
    }

    TEST(PitchBender, DescriptionsAndProductRecord)
    {
        CPitchBender module(2);
        const auto& params = module.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CPitchBender::kParamsCount);
        const char* names[] = {"Position", "Lo Shift", "Hi Shift", "Mix", "Lookahead", "Mode"};
        const double defaults[] = {0.0, 0.0, 0.0, 50.0, 30.0, 1.0};
        for (int i = 0; i < CPitchBender::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
        }
        EXPECT_EQ(ToText(params.GetItem(CPitchBender::kLoShift), -12.0), "-12.0");
        EXPECT_EQ(ToText(params.GetItem(CPitchBender::kMode), 1.0), "Regular");
        EXPECT_EQ(Unit(params.GetItem(CPitchBender::kLookahead)), "ms");
        EXPECT_STREQ(module.GetProductInfo().GetName(), "Pitch Bender");
        EXPECT_STREQ(module.GetProductInfo().GetVersion(), "1.0");
        EXPECT_EQ(module.GetLatency(), 0);
    }

    // --- The harness ---

    TEST(PitchBenderHarness, BlockSizesGiveTheSameOutputAtConstantSettings)
    {
        const CSignals input = {ModuleTest::Noise(6000, 1, 0.8f), ModuleTest::Noise(6000, 2, 0.8f)};
        const CSettings settings = {{CPitchBender::kPosition, 35.0},  {CPitchBender::kLoShift, -9.0},
                                    {CPitchBender::kHiShift, 14.0},   {CPitchBender::kMix, 80.0},
                                    {CPitchBender::kLookahead, 11.0}, {CPitchBender::kMode, 2.0}};
        const CSignals reference = RunBender(settings, input, 2, 1);
        EXPECT_GT(ModuleTest::PeakdB(reference[1]), -30.0);
        for (const int size : {37, 512})
        {
            const CSignals out = RunBender(settings, input, 2, size);
            for (int c = 0; c < 2; ++c)
                EXPECT_LE(ModuleTest::MaxDifference(out[c], reference[c]), 1e-6) << size;
        }
    }

    // Over a thousand blocks of varied sizes, every parameter ramping to its ends and back (the mode switching
    // between blocks), silent blocks among them: no allocation, lock, throw or I/O.
    TEST(PitchBenderHarness, RampsOfEveryParameterAreRealTimeSafe)
    {
        CPitchBender module(2);
        const CSignals noise = {ModuleTest::Noise(12000, 3), ModuleTest::Noise(12000, 4)};
        EXPECT_TRUE(PitchModuleTestSupport::RampEveryParameter(module, [&](ModuleTest::CModuleHarness& harness, int) {
                        return harness.Process(noise);
                    }).IsClean());
    }
} // namespace PitchBenderTest
