// The harmonizer and the multichannel harmonizer: their sizes at 44.1 kHz, the voices' increments following the
// note in the key, the pan law, the dry path, the tail of the voices, a start before any parameter, a clone that
// carries on, and the harness's block sizes and real-time ramps.

#include "FilterModuleTestSupport.h"
#include "PitchModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CSimpleHarmonizer.h"
#include "Pellam/Audio/DSP/Filters/CSimpleHarmonizerMultiMono.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace HarmonizerTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CSimpleHarmonizer;
    using Filters::CSimpleHarmonizerMultiMono;
    namespace Params = Pellam::Audio::DSP::Filters::HarmonizerParams;

    constexpr double kRate = 44100.0;
    constexpr double kThirdUpFromA = -0.18921;
    constexpr double kThirdUpFromC = -0.25992;
    constexpr double kFourthDownFromA = 0.25085;

    // Parameter settings by index, applied as jumps before the first block.
    using CSettings = std::vector<std::pair<int, double>>;

    // Runs the input through the harness in blocks of 64 and records, after each block of the second half, what
    // probe reads of the module.
    template <class M>
    std::vector<double> Follow(M& module, ModuleTest::CModuleHarness& harness, const CSignals& input,
                               const std::function<double(const M&)>& probe)
    {
        std::vector<double> seen;
        const int length = static_cast<int>(input[0].size());
        for (int first = 0; first < length; first += 64)
        {
            CSignals block;
            for (const CSignal& channel : input)
                block.emplace_back(channel.begin() + first, channel.begin() + std::min(first + 64, length));
            harness.Process(block);
            if (first >= length / 2)
                seen.push_back(probe(module));
        }
        return seen;
    }

    void Apply(ModuleTest::CModuleHarness& harness, const CSettings& settings)
    {
        for (const auto& [index, value] : settings)
            harness.SetParam(index, value);
    }

    TEST(Harmonizer, SizesAtTheDefaultRate)
    {
        CSimpleHarmonizer module(2);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        EXPECT_EQ(module.GetAnalysisStagesCount(), 2);
        EXPECT_EQ(module.GetDecimatedRate(), 11025.0);
        EXPECT_EQ(module.GetEndLag(), 183);
        EXPECT_EQ(module.GetTracker().GetHistorySize(), 2048);
        EXPECT_EQ(module.GetTracker().GetLagsCount(), 1102);
        for (int voice = 0; voice < 2; ++voice)
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_EQ(module.GetDelayLineSize(voice, channel), 32768);
        // "Smooth": three heads over 25 ms.
        EXPECT_DOUBLE_EQ(module.GetSpan(0), 2.0 * 3.0 * 1102.5);
        EXPECT_STREQ(module.GetProductInfo().GetName(), "Harmonizer");
        EXPECT_EQ(module.GetParamsInfo().GetCount(), 15);
        EXPECT_EQ(module.GetLatency(), 0);
    }

    // 220 Hz is an A: in C a third above is minor (3 semitones), a fourth below perfect (5 down). Once the
    // tracker has the note the increments hold still, and the voice sounds at 261.6 Hz.
    TEST(Harmonizer, VoicesFollowTheNoteInTheKey)
    {
        CSimpleHarmonizer module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        Apply(harness, {{Params::kV1Shift, 2.0}, {Params::kVoice2, 1.0}, {Params::kV2Shift, -3.0}});
        const CSignals tone = {ModuleTest::Sine(44100, 220.0, kRate, 0.5)};
        std::vector<double> v2;
        const std::vector<double> v1 =
            Follow<CSimpleHarmonizer>(module, harness, tone, [&v2](const CSimpleHarmonizer& m) {
                v2.push_back(m.GetIncrement(1));
                return m.GetIncrement(0);
            });
        for (std::size_t i = 0; i < v1.size(); ++i)
        {
            ASSERT_NEAR(v1[i], kThirdUpFromA, 1e-5) << i;
            ASSERT_NEAR(v2[i], kFourthDownFromA, 1e-5) << i;
        }

        // A lookahead of a whole number of the tone's periods keeps the heads in phase where they cross-fade.
        CSimpleHarmonizer voiceOnly(1);
        ModuleTest::CModuleHarness only(voiceOnly);
        only.Init(kRate, 512);
        Apply(only, {{Params::kV1Shift, 2.0}, {Params::kDryLevel, 0.0}, {Params::kLookahead, 1000.0 / 44.0}});
        const CSignal out = only.Process({ModuleTest::Sine(3 * 44100, 220.0, kRate, 0.5)})[0];
        EXPECT_NEAR(ModuleTest::FFTPeakFrequency(out, kRate, 44100), 220.0 * std::pow(2.0, 3.0 / 12.0), 0.5);
    }

    // From the lowest host rates, where the widest window reaches the last lag, to the highest, where the analysis
    // runs five halvings down: every range finds the A and the output stays finite.
    TEST(Harmonizer, FindsTheNoteAtEveryRateAndRange)
    {
        for (const double rate : {8000.0, 22050.0, 48000.0, 96000.0, 192000.0})
            for (int range = 0; range < 4; ++range)
            {
                CSimpleHarmonizer module(1);
                ModuleTest::CModuleHarness harness(module);
                harness.Init(rate, 512);
                Apply(harness, {{Params::kV1Shift, 2.0}, {Params::kRange, range}});
                const CSignal out =
                    harness.Process({ModuleTest::Sine(static_cast<int>(rate / 2), 220.0, rate, 0.5)})[0];
                EXPECT_NEAR(module.GetIncrement(0), kThirdUpFromA, 1e-5) << rate << " " << range;
                for (const float sample : out)
                    ASSERT_TRUE(std::isfinite(sample)) << rate << " " << range;
            }
    }

    // "Uni" only delays; the octaves are twelve semitones from any note in any key.
    TEST(Harmonizer, UnisonAndOctavesInEveryKey)
    {
        for (int key = 0; key < 12; ++key)
        {
            CSimpleHarmonizer module(1);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            Apply(harness,
                  {{Params::kKey, key}, {Params::kV1Shift, 7.0}, {Params::kVoice2, 1.0}, {Params::kV2Shift, -7.0}});
            harness.Process({ModuleTest::Sine(22050, 330.0, kRate, 0.5)});
            EXPECT_DOUBLE_EQ(module.GetIncrement(0), -1.0) << key;
            EXPECT_DOUBLE_EQ(module.GetIncrement(1), 0.5) << key;
            harness.SetParam(Params::kV1Shift, 0.0);
            harness.Process({ModuleTest::Sine(4410, 330.0, kRate, 0.5)});
            EXPECT_EQ(module.GetIncrement(0), 0.0) << key;
        }
    }

    // Mono takes the plain levels; two channels pan the halves; a middle channel of three is never panned.
    TEST(Harmonizer, PanLawByChannelCount)
    {
        const CSettings pans = {{Params::kDryLevel, 80.0}, {Params::kDryPan, -100.0}, {Params::kV1Pan, 100.0}};
        struct SCase
        {
            int channels;
            std::vector<double> dry;
            std::vector<double> voice1;
        };
        const SCase cases[] = {{1, {0.8}, {0.5}}, {2, {0.8, 0.0}, {0.0, 0.5}}, {3, {0.8, 0.8, 0.0}, {0.0, 0.5, 0.5}}};
        for (const SCase& c : cases)
        {
            CSimpleHarmonizer module(c.channels);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            Apply(harness, pans);
            harness.Process({ModuleTest::Silence(1)});
            ASSERT_EQ(module.GetGainsCount(), c.channels);
            for (int j = 0; j < c.channels; ++j)
            {
                EXPECT_NEAR(module.GetGains(j).dry, c.dry[static_cast<std::size_t>(j)], 1e-12) << c.channels << j;
                EXPECT_NEAR(module.GetGains(j).voice1, c.voice1[static_cast<std::size_t>(j)], 1e-12) << c.channels << j;
            }
        }
    }

    // Both voices off: the dry signal times its level, not delayed.
    TEST(Harmonizer, WithoutVoicesTheDrySignalPassesUndelayed)
    {
        CSimpleHarmonizer module(2);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        Apply(harness, {{Params::kVoice1, 0.0}, {Params::kDryLevel, 80.0}});
        const CSignals input = {ModuleTest::Noise(3000, 1), ModuleTest::Noise(3000, 2)};
        const CSignals out = harness.Process(input);
        for (int c = 0; c < 2; ++c)
            for (std::size_t n = 0; n < input[0].size(); ++n)
                ASSERT_EQ(out[c][n], static_cast<float>(static_cast<double>(input[c][n]) * 0.8)) << c << " " << n;
        EXPECT_EQ(module.GetTailSize(), 0);
    }

    // The voices lag the input by up to their span: that lag is the tail, and it plays out through silent blocks.
    TEST(Harmonizer, TheVoicesLagIsTheTail)
    {
        CSimpleHarmonizer module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        Apply(harness, {{Params::kDryLevel, 0.0}});
        harness.Process({ModuleTest::Silence(1)});
        // Three heads over 25 ms (1102.5 samples), rounded up.
        EXPECT_EQ(module.GetTailSize(), 3308);
        harness.SetParam(Params::kMode, 1.0);
        harness.SetParam(Params::kLookahead, 10.0);
        harness.Process({ModuleTest::Silence(1)});
        EXPECT_EQ(module.GetTailSize(), 882);
        harness.SetParam(Params::kMode, 2.0);
        harness.SetParam(Params::kLookahead, 25.0);

        harness.SetSilentBlocks(true);
        harness.SetBlockSizes({256});
        CSignal input = ModuleTest::Noise(8192, 7, 0.5f);
        input.resize(8192 + 8192, 0.0f);
        const CSignal out = harness.Process({input})[0];
        EXPECT_GT(ModuleTest::PeakdB(out, 8192, 1024), -40.0);
        EXPECT_EQ(ModuleTest::PeakdB(out, 8192 + 4096), -INFINITY);
        EXPECT_GT(harness.GetProcessedSilentBlocksCount(), 0);
        EXPECT_LT(harness.GetProcessedSilentBlocksCount(), harness.GetSilentBlocksCount());

        harness.SetParam(Params::kVoice1, 0.0);
        harness.Process({ModuleTest::Silence(1)});
        EXPECT_EQ(module.GetTailSize(), 0);
    }

    // A copy carries on exactly where the source stands: delay lines, analysis and increments.
    TEST(Harmonizer, ACloneCarriesOn)
    {
        CSimpleHarmonizer module(2);
        Start(module, kRate, {0.0, 50.0, 0.0, 1.0, 2.0, 50.0, 0.0, 1.0, -3.0, 50.0, 0.0, 25.0, 1.0, 2.0, 1.0});
        RunContiguous(module, {ModuleTest::Sine(20000, 220.0, kRate, 0.5), ModuleTest::Noise(20000, 9, 0.2f)});
        std::unique_ptr<Pellam::Audio::DSP::IFilter> clone(module.Clone());
        const CSignals next = {ModuleTest::Sine(5000, 230.0, kRate, 0.5), ModuleTest::Noise(5000, 10, 0.2f)};
        EXPECT_EQ(RunContiguous(*clone, next), RunContiguous(module, next));
    }

    // --- The multichannel harmonizer ---

    // Each channel follows its own note: A takes a minor third, C a major one.
    TEST(HarmonizerMultiMono, EachChannelFollowsItsOwnNote)
    {
        CSimpleHarmonizerMultiMono module(2);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        Apply(harness, {{Params::kV1Shift, 2.0}});
        const CSignals tones = {ModuleTest::Sine(44100, 220.0, kRate, 0.5), ModuleTest::Sine(44100, 262.0, kRate, 0.5)};
        std::vector<double> second;
        const std::vector<double> first =
            Follow<CSimpleHarmonizerMultiMono>(module, harness, tones, [&second](const CSimpleHarmonizerMultiMono& m) {
                second.push_back(m.GetIncrement(0, 1));
                return m.GetIncrement(0, 0);
            });
        for (std::size_t i = 0; i < first.size(); ++i)
        {
            ASSERT_NEAR(first[i], kThirdUpFromA, 1e-5) << i;
            ASSERT_NEAR(second[i], kThirdUpFromC, 1e-5) << i;
        }
        EXPECT_STREQ(module.GetProductInfo().GetName(), "Harmonizer MC");
        EXPECT_EQ(module.GetParamsInfo().GetCount(), 15);
    }

    // A channel that falls silent keeps its increments while its neighbour moves from A to F (a minor third
    // above becomes a major one); one silent from the start keeps the engine's initial 0.
    TEST(HarmonizerMultiMono, ASilentChannelKeepsItsIncrements)
    {
        CSimpleHarmonizerMultiMono module(3);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        Apply(harness, {{Params::kV1Shift, 2.0}});
        harness.Process({ModuleTest::Sine(22050, 220.0, kRate, 0.5), ModuleTest::Sine(22050, 247.0, kRate, 0.5)});
        EXPECT_NEAR(module.GetIncrement(0, 0), kThirdUpFromA, 1e-5);
        EXPECT_NEAR(module.GetIncrement(0, 1), kThirdUpFromA, 1e-5);
        EXPECT_EQ(module.GetIncrement(0, 2), 0.0);
        const CSignals next = {ModuleTest::Sine(22050, 349.2, kRate, 0.5), ModuleTest::Silence(22050)};
        const std::vector<double> silent = Follow<CSimpleHarmonizerMultiMono>(
            module, harness, next, [](const CSimpleHarmonizerMultiMono& m) { return m.GetIncrement(0, 1); });
        EXPECT_NEAR(module.GetIncrement(0, 0), kThirdUpFromC, 1e-5);
        for (const double increment : silent)
            ASSERT_NEAR(increment, kThirdUpFromA, 1e-5);
        EXPECT_EQ(module.GetIncrement(0, 2), 0.0);
    }

    // With one channel the multichannel harmonizer is the harmonizer.
    TEST(HarmonizerMultiMono, OneChannelMatchesTheHarmonizer)
    {
        const std::vector<double> values = {2.0,  40.0, 0.0, 1.0,  2.0, 60.0, 0.0, 1.0,
                                            -2.0, 50.0, 0.0, 30.0, 1.0, 2.0,  2.0};
        CSimpleHarmonizer single(1);
        CSimpleHarmonizerMultiMono multi(1);
        Start(single, kRate, values);
        Start(multi, kRate, values);
        const CSignals input = {ModuleTest::Sine(30000, 196.0, kRate, 0.5)};
        EXPECT_EQ(RunContiguous(multi, input), RunContiguous(single, input));
        EXPECT_EQ(multi.GetTailSize(), single.GetTailSize());
    }

    // What a change leaves in the voices' lines, heard through silence right after it: a change of the number of
    // heads clears the harmonizer's lines (not the multichannel one's), "Antialias" clears both, a mode with as
    // many heads clears nothing.
    TEST(HarmonizerMultiMono, ChangesThatClearTheVoices)
    {
        struct SCase
        {
            bool multi;
            int param;
            double value;
            bool cleared;
        };
        const SCase cases[] = {{false, Params::kMode, 2.0, true},      {false, Params::kMode, 0.0, false},
                               {true, Params::kMode, 2.0, false},      {true, Params::kMode, 0.0, false},
                               {false, Params::kAntialias, 1.0, true}, {true, Params::kAntialias, 1.0, true}};
        for (const SCase& c : cases)
        {
            std::unique_ptr<Pellam::Audio::DSP::IFilter> module;
            if (c.multi)
                module = std::make_unique<CSimpleHarmonizerMultiMono>(2);
            else
                module = std::make_unique<CSimpleHarmonizer>(2);
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(kRate, 512);
            Apply(harness,
                  {{Params::kDryLevel, 0.0}, {Params::kVoice2, 1.0}, {Params::kMode, 1.0}, {Params::kAntialias, 0.0}});
            harness.Process({ModuleTest::Noise(4096, 1, 0.5f), ModuleTest::Noise(4096, 2, 0.5f)});
            harness.SetParam(c.param, c.value);
            const CSignals out = harness.Process({ModuleTest::Silence(1024), ModuleTest::Silence(1024)});
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_EQ(ModuleTest::PeakdB(out[channel]) == -INFINITY, c.cleared)
                    << c.multi << " " << c.param << " " << c.value << " " << channel;
        }
    }

    // --- Both through the harness ---

    struct CModuleCase
    {
        const char* name;
        std::function<std::unique_ptr<Pellam::Audio::DSP::IFilter>()> make;
    };

    void PrintTo(const CModuleCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class HarmonizerHarness : public ::testing::TestWithParam<CModuleCase>
    {};

    // Two voices, both pans and a tone the tracker locks on: the same output whatever the block sizes.
    TEST_P(HarmonizerHarness, BlockSizesGiveTheSameOutput)
    {
        const CSignals input = {ModuleTest::Sine(12000, 220.0, kRate, 0.5), ModuleTest::Sine(12000, 330.0, kRate, 0.4)};
        CSignals outputs[3];
        const int sizes[3] = {1, 37, 512};
        for (int i = 0; i < 3; ++i)
        {
            std::unique_ptr<Pellam::Audio::DSP::IFilter> module = GetParam().make();
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(kRate, 512);
            Apply(harness, {{Params::kV1Shift, 2.0},
                            {Params::kV1Pan, -40.0},
                            {Params::kVoice2, 1.0},
                            {Params::kV2Shift, -4.0},
                            {Params::kV2Pan, 60.0},
                            {Params::kDryPan, 20.0}});
            harness.SetBlockSizes({sizes[i]});
            outputs[i] = harness.Process(input);
        }
        EXPECT_GT(ModuleTest::PeakdB(outputs[0][1]), -20.0);
        for (int i = 1; i < 3; ++i)
            for (int c = 0; c < 2; ++c)
                EXPECT_LE(ModuleTest::MaxDifference(outputs[i][c], outputs[0][c]), 1e-6) << sizes[i] << " " << c;
    }

    // A thousand blocks of varied sizes with every parameter ramping to its ends and back (voices, "Antialias",
    // "Mode" and "Range" switching at block edges), silent blocks and output refreshes: finite output, no
    // allocation, lock, throw or I/O.
    TEST_P(HarmonizerHarness, RampsOfEveryParameterAreRealTimeSafe)
    {
        std::unique_ptr<Pellam::Audio::DSP::IFilter> module = GetParam().make();
        const CSignals input = {ModuleTest::Sine(12000, 220.0, 48000.0, 0.5), ModuleTest::Noise(12000, 4, 0.3f)};
        EXPECT_TRUE(PitchModuleTestSupport::RampEveryParameter(
                        *module, [&](ModuleTest::CModuleHarness& harness, int) { return harness.Process(input); }, true)
                        .IsClean());
    }

    // Until the first parameter update the voices have no span: a block then gives silence, never NaN.
    TEST_P(HarmonizerHarness, ABlockBeforeAnyParameterGivesNoNaN)
    {
        std::unique_ptr<Pellam::Audio::DSP::IFilter> module = GetParam().make();
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(kRate, 512, -1, -1, false);
        const CSignals out = harness.Process({ModuleTest::Sine(4000, 220.0, kRate), ModuleTest::Noise(4000, 5)});
        for (const CSignal& channel : out)
            for (const float sample : channel)
                ASSERT_TRUE(std::isfinite(sample));
    }

    INSTANTIATE_TEST_SUITE_P(BothHarmonizers, HarmonizerHarness,
                             ::testing::Values(CModuleCase{"Harmonizer",
                                                           [] {
                                                               return std::unique_ptr<Pellam::Audio::DSP::IFilter>(
                                                                   std::make_unique<CSimpleHarmonizer>(2));
                                                           }},
                                               CModuleCase{"MultiMono",
                                                           [] {
                                                               return std::unique_ptr<Pellam::Audio::DSP::IFilter>(
                                                                   std::make_unique<CSimpleHarmonizerMultiMono>(2));
                                                           }}),
                             [](const ::testing::TestParamInfo<CModuleCase>& info) { return info.param.name; });
} // namespace HarmonizerTest
