// The three chains of the catalogue, micro EQ, compressor with make-up and wave shaper with filter: their
// records and public lists, how their knobs reach the sub-modules, their sound against the sub-modules run on
// their own, channels, clones, latency and tail. Block sizes and real-time ramps are in BlockSizesAndRampsTest.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CButterworthLowPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CCompressorWithMakeUp.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CLevel.h"
#include "Pellam/Audio/DSP/Filters/CMicroEQ.h"
#include "Pellam/Audio/DSP/Filters/CSimpleCompressor.h"
#include "Pellam/Audio/DSP/Filters/CSimpleWaveShaper.h"
#include "Pellam/Audio/DSP/Filters/CWaveShaperWithFilter.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace CompositeModulesTest
{
    using namespace FilterModuleTestSupport;
    using Pellam::Math::FunctionsLibrary::FromdB;

    using CSettings = std::vector<std::pair<std::string, double>>;

    struct CCompositeKind
    {
        const char* name;
        std::function<std::unique_ptr<DSP::IFilter>(int channels)> make;
        // Settings away from the defaults that make every sub-module work.
        CSettings settings;
    };

    void PrintTo(const CCompositeKind& kind, std::ostream* os)
    {
        *os << kind.name;
    }

    template <class M> std::unique_ptr<DSP::IFilter> Make(int channels)
    {
        return std::make_unique<M>(channels);
    }

    const std::vector<CCompositeKind>& Kinds()
    {
        static const std::vector<CCompositeKind> kinds = {
            {"MicroEQ", Make<CMicroEQ>, {{"Bass", 60.0}, {"Gain", -30.0}, {"Treble", 80.0}}},
            {"Compressor",
             Make<CCompressorWithMakeUp>,
             {{"Threshold", -24.0}, {"Ratio", 0.4}, {"Attack", 3.0}, {"Release", 80.0}, {"Makeup Gain", 9.0}}},
            {"WaveShaper",
             Make<CWaveShaperWithFilter>,
             {{"Shape", 2.0},
              {"Softness", 40.0},
              {"Rectify", 30.0},
              {"Drive", 4.0},
              {"Mix", 70.0},
              {"Filter Slope", 3.0},
              {"Filter Cutoff", 2500.0},
              {"Out Level", 80.0}}}};
        return kinds;
    }

    int FindParam(const DSP::IFilter& module, const std::string& name)
    {
        const auto& params = module.GetParamsInfo();
        for (int i = 0; i < params.GetCount(); ++i)
            if (name == params.GetItem(i).GetName())
                return i;
        return -1;
    }

    std::vector<std::string> ParamNames(const DSP::IFilter& module)
    {
        std::vector<std::string> names;
        const auto& params = module.GetParamsInfo();
        for (int i = 0; i < params.GetCount(); ++i)
            names.push_back(params.GetItem(i).GetName());
        return names;
    }

    void Apply(ModuleTest::CModuleHarness& harness, const CSettings& settings)
    {
        for (const auto& [name, value] : settings)
        {
            const int index = FindParam(harness.GetModule(), name);
            ASSERT_GE(index, 0) << name;
            harness.SetParam(index, value);
        }
    }

    // The module's outputs over the inputs at the settings, after Init at the rate in blocks of 512.
    CSignals RunWith(DSP::IFilter& module, double sampleRate, const CSettings& settings, const CSignals& inputs)
    {
        ModuleTest::CModuleHarness harness(module);
        harness.Init(sampleRate, 512);
        Apply(harness, settings);
        return harness.Process(inputs);
    }

    // The same for a sub-module run on its own, its values given by index.
    CSignal RunAlone(DSP::IFilter& module, double sampleRate, const std::vector<std::pair<int, double>>& values,
                     const CSignal& input)
    {
        ModuleTest::CModuleHarness harness(module);
        harness.Init(sampleRate, 512);
        for (const auto& [index, value] : values)
            harness.SetParam(index, value);
        return harness.Process({input})[0];
    }

    // --- Records and lists ---

    struct CListCase
    {
        const char* name;
        std::function<std::unique_ptr<DSP::IFilter>(int channels)> make;
        std::vector<std::string> params;
        std::vector<std::string> privateOutputs;
        int outputCurves;
    };

    TEST(CompositeModulesLists, RecordsParametersAndOutputsAsPublished)
    {
        const CListCase cases[] = {
            {"Micro EQ", Make<CMicroEQ>, {"Bass", "Gain", "Treble"}, {}, 0},
            // The compressor's gain reduction, and the make-up gain's two response curves.
            {"Compressor",
             Make<CCompressorWithMakeUp>,
             {"Threshold", "Ratio", "Attack", "Release", "Makeup Gain"},
             {"GR"},
             2},
            {"Wave Shaper",
             Make<CWaveShaperWithFilter>,
             {"Shape", "Softness", "Rectify", "Drive", "Mix", "Filter Slope", "Filter Cutoff", "Out Level"},
             {},
             0},
        };
        for (const CListCase& c : cases)
        {
            for (int channels = 1; channels <= 2; ++channels)
            {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(channels));
                const std::unique_ptr<DSP::IFilter> module = c.make(channels);
                const DSP::IConstFilterProductInfo& product = module->GetProductInfo();
                EXPECT_STREQ(product.GetName(), c.name);
                EXPECT_STREQ(product.GetVersion(), "1.0");
                EXPECT_STREQ(product.GetManufacturer(), "Quenmar Audio");
                EXPECT_STREQ(product.GetDescription(), "");
                EXPECT_EQ(product.GetNumber(), 13);

                EXPECT_EQ(ParamNames(*module), c.params);
                std::vector<std::string> privateOutputs;
                for (int i = 0; i < module->GetPrivateOutputParamsInfo().GetCount(); ++i)
                    privateOutputs.push_back(module->GetPrivateOutputParamsInfo().GetItem(i).GetName());
                EXPECT_EQ(privateOutputs, c.privateOutputs);
                EXPECT_EQ(module->GetOutputCurvesInfo().GetCount(), c.outputCurves);
                EXPECT_EQ(module->GetOutputParamsInfo().GetCount(), 0);
                EXPECT_EQ(module->GetOutputStringsInfo().GetCount(), 0);
                EXPECT_EQ(module->GetOutputSurfacesInfo().GetCount(), 0);
                EXPECT_EQ(module->GetOutputCustomPropertiesInfo().GetCount(), 0);
                EXPECT_EQ(module->GetCustomPropertiesInfo().GetCount(), 0);
                EXPECT_EQ(module->GetOutputDataSync(), nullptr);

                // n in and out, then k in and out for k = 1 .. n.
                const DSP::IProcessInfo& info = module->GetProcessInfo();
                EXPECT_EQ(info.GetInputsInfo().GetCount(), channels);
                EXPECT_EQ(info.GetOutputsInfo().GetCount(), channels);
                const auto& configurations = info.GetIOConfigurations();
                ASSERT_EQ(configurations.GetCount(), channels);
                for (int k = 0; k < channels; ++k)
                {
                    EXPECT_EQ(configurations.GetItem(k).GetInputsInfo().GetCount(), k + 1);
                    EXPECT_EQ(configurations.GetItem(k).GetOutputsInfo().GetCount(), k + 1);
                }
            }
        }
    }

    TEST(CompositeModulesLists, DescriptionsOfThePublishedParameters)
    {
        struct SCase
        {
            const char* module;
            const char* param;
            const char* unit;
            double min;
            double max;
            double defaultValue;
            double textValue;
            const char* text;
        };
        const SCase cases[] = {
            {"Micro EQ", "Bass", "%", -100.0, 100.0, 0.0, 50.0, "+50"},
            {"Micro EQ", "Gain", "%", -100.0, 100.0, 0.0, -12.4, "-12"},
            {"Micro EQ", "Treble", "%", -100.0, 100.0, 0.0, 0.0, "+0"},
            {"Compressor", "Makeup Gain", "dB", 0.0, 40.0, 0.0, 12.0, "+12.0"},
            {"Compressor", "Threshold", "dB", -60.0, 0.0, 0.0, -20.0, "-20.0"},
            {"Wave Shaper", "Filter Slope", "dB/oct", 0.0, 4.0, 0.0, 3.0, "18"},
            {"Wave Shaper", "Filter Cutoff", "Hz", 20.0, 22000.0, 22000.0, 22000.0, nullptr},
            {"Wave Shaper", "Out Level", "%", 0.0, 100.0, 100.0, 100.0, nullptr},
        };
        const std::unique_ptr<DSP::IFilter> modules[] = {Make<CMicroEQ>(2), Make<CCompressorWithMakeUp>(2),
                                                         Make<CWaveShaperWithFilter>(2)};
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.module) + " " + c.param);
            const DSP::IFilter* module = nullptr;
            for (const auto& candidate : modules)
                if (std::string(candidate->GetProductInfo().GetName()) == c.module)
                    module = candidate.get();
            ASSERT_NE(module, nullptr);
            const int index = FindParam(*module, c.param);
            ASSERT_GE(index, 0);
            const auto& info = module->GetParamsInfo().GetItem(index);
            EXPECT_EQ(Unit(info), c.unit);
            EXPECT_EQ(info.GetMin(), c.min);
            EXPECT_EQ(info.GetMax(), c.max);
            EXPECT_EQ(info.GetDefault(), c.defaultValue);
            if (c.text != nullptr)
            {
                EXPECT_EQ(ToText(info, c.textValue), c.text);
            }
        }
        // The slope's list and rate limit come with its copied description.
        const auto& slope = modules[2]->GetParamsInfo().GetItem(FindParam(*modules[2], "Filter Slope"));
        const auto* texts = dynamic_cast<const Pellam::DataModel::Objects::CEnumToText*>(slope.GetValueToText());
        ASSERT_NE(texts, nullptr);
        ASSERT_EQ(texts->GetTextsCount(), 5);
        EXPECT_STREQ(texts->GetText(4), "24");
        EXPECT_NE(slope.GetMetadata(), nullptr);
    }

    // --- Micro EQ ---

    // The sub-modules' own linear responses at a frequency, multiplied, as they stand after the last block.
    double SubModulesResponse(CMicroEQ& module, double frequency)
    {
        double product = 1.0;
        for (int i = 0; i < module.GetItemsCount(); ++i)
        {
            DSP::IFilter* filter = module.GetItem(i).GetFilter();
            filter->UpdateOutputObjects();
            product *= filter->GetOutputCurves().GetValue(0).Evaluate(frequency);
        }
        return product;
    }

    struct CMicroEQCase
    {
        double bass;
        double gain;
        double treble;
    };

    // Each knob sets 0.15 dB per percent on its stage: the peaks at their centres, the gain everywhere.
    TEST(CompositeModulesMicroEQ, KnobsSetTheirStagesAtFifteenDecibelsFullScale)
    {
        const CMicroEQCase cases[] = {{100.0, 0.0, 0.0}, {0.0, -100.0, 0.0}, {0.0, 0.0, -100.0}, {40.0, 60.0, -20.0}};
        for (const CMicroEQCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.bass) + " " + std::to_string(c.gain) + " " + std::to_string(c.treble));
            CMicroEQ module(1);
            RunWith(module, 48000.0, {{"Bass", c.bass}, {"Gain", c.gain}, {"Treble", c.treble}},
                    {ModuleTest::Silence(64)});
            const double expected[3][2] = {{34.0, 0.15 * c.bass}, {1000.0, 0.15 * c.gain}, {9500.0, 0.15 * c.treble}};
            for (int i = 0; i < 3; ++i)
            {
                DSP::IFilter* stage = module.GetItem(i).GetFilter();
                stage->UpdateOutputObjects();
                EXPECT_NEAR(TodB(stage->GetOutputCurves().GetValue(0).Evaluate(expected[i][0])), expected[i][1], 1e-5)
                    << "stage " << i;
            }
        }
    }

    // The chain's measured magnitude (its impulse response through the framework's FFT) is the product of the
    // sub-modules' own response curves.
    TEST(CompositeModulesMicroEQ, MeasuredMagnitudeIsTheProductOfTheStagesCurves)
    {
        constexpr double kRate = 48000.0;
        constexpr int kSize = 65536;
        const CMicroEQCase cases[] = {{100.0, -100.0, -100.0}, {-70.0, 30.0, 55.0}};
        for (const CMicroEQCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.bass) + " " + std::to_string(c.gain) + " " + std::to_string(c.treble));
            CMicroEQ module(1);
            const CSignal response = ImpulseResponse(module, kRate, {c.bass, c.gain, c.treble}, kSize);
            const std::vector<std::complex<double>> bins = Spectrum(response, kSize);
            for (int k = 28; k < kSize / 2; k = k + 1 + k / 12)
            {
                const double frequency = k * kRate / kSize;
                EXPECT_NEAR(TodB(std::abs(bins[static_cast<std::size_t>(k)])),
                            TodB(SubModulesResponse(module, frequency)), 0.01)
                    << frequency << " Hz";
            }
        }
    }

    // --- Compressor ---

    // The compressor at its defaults (0 dB threshold, ratio 1) passes the signal; the make-up then raises it.
    TEST(CompositeModulesCompressor, MakeUpRaisesATransparentCompressorsOutputExactly)
    {
        CCompressorWithMakeUp module(1);
        const CSignal tone = ModuleTest::Sine(8000, 440.0, 44100.0, 0.2);
        const CSignal out = RunWith(module, 44100.0, {{"Makeup Gain", 12.0}}, {tone})[0];
        EXPECT_NEAR(ModuleTest::RmsdB(out) - ModuleTest::RmsdB(tone), 12.0, 1e-5);
        const float factor = static_cast<float>(FromdB(12.0));
        for (std::size_t n = 0; n < tone.size(); ++n)
            ASSERT_NEAR(out[n], tone[n] * factor, 1e-6) << n;
    }

    // With the compressor working, the chain is the compressor followed by the gain, sample for sample.
    TEST(CompositeModulesCompressor, ChainIsTheCompressorThenTheMakeUpGain)
    {
        const CSettings settings = Kinds()[1].settings;
        CCompressorWithMakeUp module(1);
        const CSignal input = ModuleTest::Sine(20000, 220.0, 44100.0, 0.9);
        const CSignal out = RunWith(module, 44100.0, settings, {input})[0];

        Filters::CSimpleCompressor compressor(1);
        const CSignal compressed = RunAlone(compressor, 44100.0, {{0, -24.0}, {1, 0.4}, {2, 3.0}, {3, 80.0}}, input);
        Filters::CGain::Create create;
        create.minGain = 0.0;
        create.maxGain = 40.0;
        Filters::CGain gain(create);
        EXPECT_EQ(out, RunAlone(gain, 44100.0, {{0, 9.0}}, compressed));
        EXPECT_LT(ModuleTest::PeakdB(compressed, 10000), ModuleTest::PeakdB(input) - 10.0);
    }

    // --- Wave shaper ---

    const std::vector<std::pair<int, double>> kShaperValues = {{0, 2.0}, {1, 40.0}, {2, 30.0}, {3, 4.0}, {4, 70.0}};
    const CSettings kShaperSettings = {
        {"Shape", 2.0}, {"Softness", 40.0}, {"Rectify", 30.0}, {"Drive", 4.0}, {"Mix", 70.0}};

    // Slope 0 takes the low-pass out: the output is the shaper's followed by the level's, bit for bit, whatever
    // the cut-off. (The level at 100 % is (100 × 0.01f)², just short of 1, so it is part of the reference.)
    TEST(CompositeModulesWaveShaper, SlopeZeroBypassesTheLowPass)
    {
        const CSignal input = ModuleTest::Sine(6000, 700.0, 44100.0, 0.7);
        Filters::CSimpleWaveShaper shaper(1);
        const CSignal shaped = RunAlone(shaper, 44100.0, kShaperValues, input);
        Filters::CLevel level(1);
        const CSignal expected = RunAlone(level, 44100.0, {}, shaped);
        CWaveShaperWithFilter module(1);
        CSettings settings = kShaperSettings;
        settings.push_back({"Filter Cutoff", 300.0});
        EXPECT_EQ(RunWith(module, 44100.0, settings, {input})[0], expected);
        EXPECT_LT(ModuleTest::MaxDifference(expected, shaped), 1e-6);
    }

    // Any other slope runs the low-pass at the cut-off after the shaper and before the level.
    TEST(CompositeModulesWaveShaper, ChainIsTheShaperTheLowPassAndTheLevel)
    {
        const CSignal input = ModuleTest::Sine(6000, 700.0, 44100.0, 0.7);
        Filters::CSimpleWaveShaper shaper(1);
        const CSignal shaped = RunAlone(shaper, 44100.0, kShaperValues, input);
        Filters::CButterworthLowPassFilter lowPass(Filters::CButterworthFilter::Create{1, 4});
        const CSignal filtered = RunAlone(lowPass, 44100.0, {{0, 2500.0}, {1, 3.0}}, shaped);
        Filters::CLevel level(1);
        const CSignal expected = RunAlone(level, 44100.0, {{0, 80.0}}, filtered);

        CWaveShaperWithFilter module(1);
        EXPECT_EQ(RunWith(module, 44100.0, Kinds()[2].settings, {input})[0], expected);
        EXPECT_NE(filtered, shaped);
    }

    // The slope engages the filter at the default cut-off of 22 kHz, which leaves a 1 kHz tone alone, and at a
    // low cut-off a high tone is gone.
    TEST(CompositeModulesWaveShaper, SlopeEngagesTheLowPassAtTheCutoff)
    {
        struct SCase
        {
            double frequency;
            CSettings settings;
            double min;
            double max;
        };
        const SCase cases[] = {
            {1000.0, {{"Mix", 0.0}, {"Filter Slope", 4.0}}, -0.01, 0.01},
            {10000.0, {{"Mix", 0.0}, {"Filter Slope", 4.0}, {"Filter Cutoff", 1000.0}}, -200.0, -70.0},
            {10000.0, {{"Mix", 0.0}, {"Filter Slope", 1.0}, {"Filter Cutoff", 1000.0}}, -21.0, -19.0},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.frequency);
            CWaveShaperWithFilter module(1);
            const CSignal tone = ModuleTest::Sine(9600, c.frequency, 96000.0, 0.5);
            const CSignal out = RunWith(module, 96000.0, c.settings, {tone})[0];
            const double change = ModuleTest::RmsdB(out, 4800) - ModuleTest::RmsdB(tone, 4800);
            EXPECT_GE(change, c.min);
            EXPECT_LE(change, c.max);
        }
    }

    // Mix 0 passes the input (at 96 kHz, where the shaper does not oversample) with the filter out: what comes
    // out is the input through the level alone.
    TEST(CompositeModulesWaveShaper, MixZeroPassesTheInput)
    {
        CWaveShaperWithFilter module(2);
        const CSignals noise = {ModuleTest::Noise(3000, 5), ModuleTest::Noise(3000, 6)};
        const CSignals out = RunWith(module, 96000.0, {{"Shape", 2.0}, {"Drive", 8.0}, {"Mix", 0.0}}, noise);
        ASSERT_EQ(out.size(), 2u);
        for (int c = 0; c < 2; ++c)
        {
            Filters::CLevel level(1);
            EXPECT_EQ(out[c], RunAlone(level, 96000.0, {}, noise[c]));
            EXPECT_LT(ModuleTest::MaxDifference(out[c], noise[c]), 1e-6);
        }
    }

    // --- What the three share ---

    class CompositeModulesEach : public ::testing::TestWithParam<CCompositeKind>
    {};

    // Every channel of a module for two channels sounds as the single channel of a module for one.
    TEST_P(CompositeModulesEach, ChannelsAreProcessedAlike)
    {
        const CSignal noise = ModuleTest::Noise(8000, 9, 0.9f);
        const std::unique_ptr<DSP::IFilter> mono = GetParam().make(1);
        const std::unique_ptr<DSP::IFilter> stereo = GetParam().make(2);
        const CSignal single = RunWith(*mono, 44100.0, GetParam().settings, {noise})[0];
        const CSignals both = RunWith(*stereo, 44100.0, GetParam().settings, {noise, noise});
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(both[0], single);
        EXPECT_EQ(both[1], single);
        EXPECT_NE(single, noise);
    }

    // A clone, set up and set alike, sounds as its source.
    TEST_P(CompositeModulesEach, CloneProcessesLikeItsSource)
    {
        const CSignals noise = {ModuleTest::Noise(8000, 11, 0.9f), ModuleTest::Noise(8000, 12, 0.9f)};
        const std::unique_ptr<DSP::IFilter> module = GetParam().make(2);
        const std::unique_ptr<DSP::IFilter> clone(module->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(ParamNames(*clone), ParamNames(*module));
        EXPECT_STREQ(clone->GetProductInfo().GetName(), module->GetProductInfo().GetName());
        EXPECT_EQ(clone->GetProcessInfo().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(RunWith(*clone, 44100.0, GetParam().settings, noise),
                  RunWith(*module, 44100.0, GetParam().settings, noise));
    }

    // Latency and tail are the sums over the sub-modules.
    TEST_P(CompositeModulesEach, LatencyAndTailAreTheSubModulesSums)
    {
        const std::unique_ptr<DSP::IFilter> module = GetParam().make(2);
        RunWith(*module, 44100.0, GetParam().settings, {ModuleTest::Silence(600)});
        const auto& chain = dynamic_cast<const DSP::CFilterChain&>(*module);
        int latency = 0;
        int tail = 0;
        for (int i = 0; i < chain.GetItemsCount(); ++i)
        {
            latency += chain.GetItem(i).GetFilter()->GetLatency();
            tail += chain.GetItem(i).GetFilter()->GetTailSize();
        }
        EXPECT_EQ(module->GetLatency(), latency);
        EXPECT_EQ(module->GetTailSize(), tail);
    }

    INSTANTIATE_TEST_SUITE_P(Composites, CompositeModulesEach, ::testing::ValuesIn(Kinds()),
                             [](const ::testing::TestParamInfo<CCompositeKind>& info) { return info.param.name; });

    // A ramp of a published parameter reaches its sub-module as a ramp, scaled where the knob is linked: the
    // gain of a constant signal follows it sample by sample.
    TEST(CompositeModulesRamps, RampsReachTheSubModulesAsRamps)
    {
        struct SCase
        {
            const char* name;
            std::function<std::unique_ptr<DSP::IFilter>()> make;
            CSettings settings;
            const char* param;
            double target;
            // The linear gain when the ramp has gone the fraction t of its way.
            std::function<double(double t)> gain;
        };
        const SCase cases[] = {
            {"Micro EQ",
             [] { return Make<CMicroEQ>(1); },
             {},
             "Gain",
             100.0,
             [](double t) { return FromdB(15.0 * t); }},
            {"Compressor",
             [] { return Make<CCompressorWithMakeUp>(1); },
             {},
             "Makeup Gain",
             12.0,
             [](double t) { return FromdB(12.0 * t); }},
            {"Wave Shaper",
             [] { return Make<CWaveShaperWithFilter>(1); },
             {{"Mix", 0.0}},
             "Out Level",
             50.0,
             [](double t) { return (1.0 - 0.5 * t) * (1.0 - 0.5 * t); }},
        };
        constexpr int kLength = 2000;
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            const std::unique_ptr<DSP::IFilter> module = c.make();
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(96000.0, 512);
            Apply(harness, c.settings);
            harness.Process({ModuleTest::Constant(512, 0.25f)});
            harness.RampParam(FindParam(*module, c.param), c.target, kLength);
            const CSignal out = harness.Process({ModuleTest::Constant(kLength, 0.25f)})[0];
            for (int n = 100; n < kLength; n += 100)
            {
                const double t = static_cast<double>(n) / kLength;
                // Within one sample's step of the ramp.
                const double step = std::fabs(c.gain(t + 1.0 / kLength) - c.gain(t));
                EXPECT_NEAR(out[static_cast<std::size_t>(n)] / 0.25, c.gain(t), 2.0 * step + 1e-5) << n;
            }
            // The exact end value after the ramp's last block.
            const CSignal after = harness.Process({ModuleTest::Constant(64, 0.25f)})[0];
            EXPECT_NEAR(after.back() / 0.25, c.gain(1.0), 1e-5);
        }
    }
} // namespace CompositeModulesTest
