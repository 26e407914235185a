// The parametric equalizer: its parameter and curve lists per band count, the band switches, the overall curve
// and how it is marked, and the measured response of the chain against that curve.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CSimpleEQ.h"
#include "Pellam/Core/IDirty.h"
#include "Pellam/DataModel/IConstCurveInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace SimpleEQTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CSimpleEQ;

    constexpr double kRate = 48000.0;

    std::unique_ptr<CSimpleEQ> MakeEQ(int bands, int channels = 1)
    {
        CSimpleEQ::Create create;
        create.channelsCount = channels;
        create.bandsCount = bands;
        return std::make_unique<CSimpleEQ>(create);
    }

    int FindParam(const DSP::IFilter& module, const std::string& name)
    {
        const auto& params = module.GetParamsInfo();
        for (int i = 0; i < params.GetCount(); ++i)
            if (name == params.GetItem(i).GetName())
                return i;
        return -1;
    }

    double OverallCurve(DSP::IFilter& module, double frequency)
    {
        return module.GetOutputCurves().GetValue(0).Evaluate(frequency);
    }

    void CleanCurves(DSP::IFilter& module)
    {
        auto& flags = module.GetOutputCurvesDirtyFlags();
        for (int i = 0; i < flags.GetCount(); ++i)
            flags.GetItem(i).SetClean();
    }

    // The chain's response to an impulse, once every switch has finished its cross-fade.
    CSignal ImpulseResponseOf(CSimpleEQ& module, const std::vector<std::pair<std::string, double>>& values, int length)
    {
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        for (const auto& [name, value] : values)
        {
            const int index = FindParam(module, name);
            EXPECT_GE(index, 0) << name;
            harness.SetParam(index, value);
        }
        harness.Process({ModuleTest::Silence(24000)});
        module.Reset();
        return harness.Process({ModuleTest::Impulse(length, 0)})[0];
    }

    struct CListCase
    {
        int bands;
        int params;
        int curves;
        std::vector<double> frequencies;
    };

    TEST(SimpleEQLists, ParametersCurvesAndBandFrequenciesPerBandCount)
    {
        const CListCase cases[] = {{0, 12, 6, {}},
                                   {1, 15, 7, {450.0}},
                                   {2, 18, 8, {270.0, 740.0}},
                                   {3, 21, 9, {210.0, 450.0, 950.0}},
                                   {5, 27, 11, {160.0, 270.0, 450.0, 740.0, 1200.0}}};
        for (const CListCase& c : cases)
        {
            SCOPED_TRACE(c.bands);
            const std::unique_ptr<CSimpleEQ> module = MakeEQ(c.bands);
            const auto& params = module->GetParamsInfo();
            ASSERT_EQ(params.GetCount(), c.params);
            EXPECT_EQ(module->GetOutputCurvesInfo().GetCount(), c.curves);
            for (int i = 1; i <= c.bands; ++i)
            {
                const std::string prefix = "P" + std::to_string(i) + " ";
                const int k = 3 * (i - 1);
                EXPECT_EQ(params.GetItem(4 + k).GetName(), prefix + "Frequency");
                EXPECT_EQ(params.GetItem(4 + k).GetDefault(), c.frequencies[static_cast<std::size_t>(i - 1)]);
                EXPECT_EQ(params.GetItem(5 + k).GetName(), prefix + "Bandwidth");
                EXPECT_EQ(params.GetItem(5 + k).GetMax(), 10.0);
                EXPECT_EQ(params.GetItem(6 + k).GetName(), prefix + "Gain");
            }
            const int n3 = 3 * c.bands;
            const std::vector<std::string> fixed = {"LC Frequency", "LC Slope", "LS Frequency", "LS Gain"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(params.GetItem(i).GetName(), fixed[static_cast<std::size_t>(i)]);
            const std::vector<std::string> tail = {"HS Frequency", "HS Gain",  "HC Frequency", "HC Slope",
                                                   "Gain",         "Analysis", "IR Mix",       "IR Shift"};
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(params.GetItem(4 + n3 + i).GetName(), tail[static_cast<std::size_t>(i)]);
            EXPECT_EQ(params.GetItem(2).GetDefault(), 100.0);
            EXPECT_EQ(params.GetItem(4 + n3).GetDefault(), 2000.0);
            EXPECT_EQ(params.GetItem(1).GetMax(), 20.0);
            EXPECT_EQ(ToText(params.GetItem(1), 20.0), "120");
            EXPECT_STREQ(module->GetOutputCurvesInfo().GetItem(0).GetName(), "Input SimpleEQ");
            EXPECT_STREQ(module->GetOutputCurvesInfo().GetItem(1).GetName(), "Frequency Response (Gain dB)");
            EXPECT_EQ(module->GetCustomPropertiesInfo().GetCount(), 1);
        }
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3, 2);
        EXPECT_STREQ(module->GetProductInfo().GetName(), "EQ");
        EXPECT_STREQ(module->GetProductInfo().GetDescription(), "Parametric Equalizer");
        EXPECT_EQ(module->GetProcessInfo().GetInputsInfo().GetCount(), 2);
    }

    // At the defaults every band is switched out: the chain passes its input, and the overall curve reads 0 dB.
    TEST(SimpleEQResponse, DefaultsPassTheInputAndReadZeroDecibels)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3, 2);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(kRate, 256);
        const CSignals input = {ModuleTest::Noise(4000, 1), ModuleTest::Noise(4000, 2)};
        const CSignals output = harness.Process(input);
        EXPECT_EQ(module->GetLatency(), 0);
        for (int c = 0; c < 2; ++c)
            EXPECT_LT(ModuleTest::MaxDifference(output[c], input[c]), 1e-6) << c;
        harness.UpdateOutputs();
        module->UpdateOutputObjects();
        for (const double frequency : {20.0, 100.0, 1000.0, 10000.0, 22000.0})
            EXPECT_NEAR(OverallCurve(*module, frequency), 0.0, 1e-9) << frequency;
    }

    // "P2 Gain" +6 dB brings band 2 alone into the chain: its own curve and the overall curve are marked, the
    // others are not.
    TEST(SimpleEQResponse, OneBandGainSwitchesThatBandAlone)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(kRate, 256);
        harness.Process({ModuleTest::Silence(256)});
        module->UpdateOutputObjects();
        CleanCurves(*module);

        harness.SetParam(FindParam(*module, "P2 Gain"), 6.0);
        const CSignal tone = ModuleTest::Sine(48000, 450.0, kRate, 0.25);
        const CSignal out = harness.Process({tone})[0];
        EXPECT_NEAR(ModuleTest::PeakdB(out, 24000) - ModuleTest::PeakdB(tone, 24000), 6.0, 0.05);
        module->UpdateOutputObjects();
        auto& flags = module->GetOutputCurvesDirtyFlags();
        EXPECT_TRUE(flags.GetItem(0).IsDirty());
        // Curves: 0 own, 1 low cut, 2 low shelf, 3..5 bands, 6 high shelf, 7 high cut (8, the analyser's, is its
        // own business).
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(flags.GetItem(i).IsDirty(), i == 4) << "curve " << i;
        EXPECT_NEAR(OverallCurve(*module, 450.0), 6.0, 1e-9);
        EXPECT_NEAR(OverallCurve(*module, 20.0), 0.0, 0.1);

        // Nothing new: nothing marked.
        CleanCurves(*module);
        harness.Process({ModuleTest::Silence(256)});
        module->UpdateOutputObjects();
        for (int i = 0; i < 8; ++i)
            EXPECT_FALSE(flags.GetItem(i).IsDirty()) << "curve " << i;
    }

    // Low-cut slope 2 at 100 Hz: a 12 dB per octave high-pass, measured well below the cut-off.
    TEST(SimpleEQResponse, LowCutOfSlopeTwoFallsTwelveDecibelsPerOctave)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3);
        const CSignal response = ImpulseResponseOf(*module, {{"LC Frequency", 100.0}, {"LC Slope", 2.0}}, 96000);
        const double octave =
            TodB(std::abs(TransformAt(response, 25.0, kRate))) - TodB(std::abs(TransformAt(response, 12.5, kRate)));
        EXPECT_NEAR(octave, 12.0, 0.1);
        EXPECT_NEAR(TodB(std::abs(TransformAt(response, 100.0, kRate))), -3.01, 0.05);
        module->UpdateOutputObjects();
        EXPECT_NEAR(OverallCurve(*module, 100.0), -3.0103, 0.001);
    }

    // With every kind of band active the measured response of the chain is the overall curve.
    TEST(SimpleEQResponse, MeasuredResponseIsTheOverallCurve)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3);
        const CSignal response = ImpulseResponseOf(*module,
                                                   {{"LC Frequency", 30.0},
                                                    {"LC Slope", 2.0},
                                                    {"LS Gain", 4.0},
                                                    {"P1 Gain", -6.0},
                                                    {"P2 Gain", 5.0},
                                                    {"P2 Bandwidth", 0.5},
                                                    {"P3 Frequency", 3000.0},
                                                    {"P3 Gain", 8.0},
                                                    {"P3 Bandwidth", 7.0},
                                                    {"HS Gain", -3.0},
                                                    {"HC Frequency", 16000.0},
                                                    {"HC Slope", 3.0},
                                                    {"Gain", 2.0}},
                                                   65536);
        module->UpdateOutputObjects();
        for (double frequency = 20.0; frequency <= 20000.0 * 1.01; frequency *= std::pow(2.0, 1.0 / 3.0))
        {
            const double measured = TodB(std::abs(TransformAt(response, frequency, kRate)));
            EXPECT_NEAR(measured, OverallCurve(*module, frequency), 0.1) << frequency << " Hz";
        }
    }

    TEST(SimpleEQCopy, CloneHasTheListsAndItsOwnOverallCurve)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(2, 2);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(kRate, 128);
        harness.SetParam(FindParam(*module, "P1 Gain"), -4.0);
        harness.Process({ModuleTest::Noise(512, 1), ModuleTest::Noise(512, 2)});
        module->UpdateOutputObjects();

        const std::unique_ptr<DSP::IFilter> clone(module->Clone());
        ASSERT_EQ(clone->GetParamsInfo().GetCount(), module->GetParamsInfo().GetCount());
        for (int i = 0; i < module->GetParamsInfo().GetCount(); ++i)
            EXPECT_STREQ(clone->GetParamsInfo().GetItem(i).GetName(), module->GetParamsInfo().GetItem(i).GetName());
        ASSERT_EQ(clone->GetOutputCurvesInfo().GetCount(), module->GetOutputCurvesInfo().GetCount());
        EXPECT_NE(&clone->GetOutputCurves().GetValue(0), &module->GetOutputCurves().GetValue(0));
        EXPECT_EQ(clone->GetProcessInfo().GetInputsInfo().GetCount(), 2);

        // The clone's curve follows its own bands.
        ModuleTest::CModuleHarness cloneHarness(*clone);
        cloneHarness.Init(kRate, 128);
        cloneHarness.SetParam(FindParam(*clone, "P1 Gain"), 9.0);
        cloneHarness.Process({ModuleTest::Silence(128), ModuleTest::Silence(128)});
        clone->UpdateOutputObjects();
        EXPECT_NEAR(clone->GetOutputCurves().GetValue(0).Evaluate(270.0), 9.0, 1e-9);
        EXPECT_NEAR(OverallCurve(*module, 270.0), -4.0, 1e-9);
    }
} // namespace SimpleEQTest
