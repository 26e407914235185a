// The peak filter and the multimode filter: their designs at worked examples, a gain ramp against a written-out
// reference, the mode switch of a fractional "Type", the multimode output gain, and their descriptions.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Math/CBiquadGain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace PeakAndMultiModeFiltersTest
{
    using namespace FilterModuleTestSupport;
    using Pellam::Audio::DSP::Functions::CBiquadGain;
    using CCoefficients = std::array<double, 5>;

    std::unique_ptr<DSP::IFilter> Started(const char* kind, double sampleRate, const std::vector<double>& values)
    {
        std::unique_ptr<DSP::IFilter> module = FindKind(kind).make(1);
        Start(*module, sampleRate, values);
        return module;
    }

    // The section as the gain curve shows it after an output refresh.
    const CBiquadGain& Section(DSP::IFilter& module)
    {
        module.UpdateOutputObjects();
        return dynamic_cast<const CBiquadGain&>(module.GetOutputCurves().GetValue(0));
    }

    CCoefficients CoefficientsOf(const CBiquadGain& section)
    {
        return {section.m_b0, section.m_b1, section.m_b2, section.m_a1, section.m_a2};
    }

    // The quality factor of a low- or high-pass section from its feedback: a2 = -(1 - alpha) / (1 + alpha).
    double QualityOf(const CBiquadGain& section, double w)
    {
        const double alpha = (1.0 + section.m_a2) / (1.0 - section.m_a2);
        return std::sin(w) / (2.0 * alpha);
    }

    double OutputGainOf(DSP::IFilter& module)
    {
        return dynamic_cast<Filters::CSimpleMultiModeFilter&>(module).GetOutputGain();
    }

    // ---- Peak ----

    TEST(PeakFilterDesign, ZeroDecibelsIsTheIdentity)
    {
        for (const std::vector<double>& values :
             {std::vector<double>{20.0, 0.01, 0.0}, {650.0, 1.0, 0.0}, {21000.0, 5.0, 0.0}})
        {
            std::unique_ptr<DSP::IFilter> module = FindKind("peak").make(2);
            Start(*module, 44100.0, values);
            const CSignals input = {ModuleTest::Noise(3000, 1), ModuleTest::Noise(3000, 2)};
            const CSignals output = RunContiguous(*module, input);
            for (int c = 0; c < 2; ++c)
                EXPECT_LT(ModuleTest::MaxDifference(output[c], input[c]), 1e-6) << values[0];
        }
    }

    // +12 dB at 1000 Hz, one octave, 48 kHz: A² = 10^(12/20) at the centre, with alpha = sin w · 0.5.
    TEST(PeakFilterDesign, BoostsByItsGainAtTheCentre)
    {
        std::unique_ptr<DSP::IFilter> module = Started("peak", 48000.0, {1000.0, 1.0, 12.0});
        const double w = 2.0 * kPi * 1000.0 / 48000.0;
        const double A = std::pow(10.0, 12.0 / 40.0);
        const double alpha = std::sin(w) * 0.5;
        const double a0 = 1.0 + alpha / A;
        const CCoefficients expected = {(1.0 + alpha * A) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * A) / a0,
                                        2.0 * std::cos(w) / a0, -(1.0 - alpha / A) / a0};
        const CCoefficients actual = CoefficientsOf(Section(*module));
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-15) << i;
        EXPECT_NEAR(Section(*module).Evaluate(1000.0), std::pow(10.0, 12.0 / 20.0), 1e-9);

        const CSignal response = ImpulseResponse(*module, 48000.0, {1000.0, 1.0, 12.0}, 8192);
        EXPECT_NEAR(TodB(std::abs(TransformAt(response, 1000.0, 48000.0))), 12.0, 0.01);
        EXPECT_NEAR(TodB(std::abs(TransformAt(response, 50.0, 48000.0))), 0.0, 0.3);
    }

    // The peak's recursion with its design before every sample: frequency and bandwidth by addition, A by
    // multiplication.
    struct CPeakReference
    {
        void Design()
        {
            const double k = std::cos(w);
            const double alpha = std::sin(w) * h;
            const double a0 = 1.0 + alpha / A;
            c = {(1.0 + alpha * A) / a0, -2.0 * k / a0, (1.0 - alpha * A) / a0, 2.0 * k / a0, -(1.0 - alpha / A) / a0};
        }

        double Process(double x)
        {
            const double y = Flush(c[0] * x + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }

        double w = 0.0;
        double h = 0.0;
        double A = 1.0;
        CCoefficients c = {};
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    // A gain ramp from 0 to +12 dB inside one block moves A by the same factor every sample: halfway through
    // the block the section boosts by +6 dB.
    TEST(PeakFilterDesign, GainRampIsLinearInDecibels)
    {
        constexpr double kRate = 48000.0;
        constexpr int kBlock = 512;
        std::unique_ptr<DSP::IFilter> module = Started("peak", kRate, {1000.0, 1.0, 0.0});
        CTestVariations variations(*module);
        CTestVariations::Set(variations.m_start, {1000.0, 1.0, 0.0});
        CTestVariations::Set(variations.m_end, {1000.0, 1.0, 12.0});
        variations.SetEntries({{0.0, 0.0, 12.0 / kBlock}});

        const CSignal input = ModuleTest::Noise(kBlock, 3);
        PellamTest::CTestChannels in(1, kBlock);
        PellamTest::CTestChannels out(1, kBlock);
        in[0] = input;
        RunBlock(*module, in, out, 0, kBlock, &variations);

        CPeakReference reference;
        reference.w = 2.0 * kPi * 1000.0 * (1.0 / kRate);
        reference.h = 0.5;
        const double step = std::pow(10.0, 0.5 * (12.0 / kBlock) * 0.05);
        reference.Design();
        double halfwaydB = 0.0;
        for (int n = 0; n < kBlock; ++n)
        {
            ASSERT_EQ(out[0][n], ToStream(reference.Process(input[n]))) << "sample " << n;
            reference.A *= step;
            reference.Design();
            if (n + 1 == kBlock / 2)
                halfwaydB = 40.0 * std::log10(reference.A);
        }
        EXPECT_NEAR(halfwaydB, 6.0, 1e-9);
        // After the block the end value holds exactly.
        std::unique_ptr<DSP::IFilter> atEnd = Started("peak", kRate, {1000.0, 1.0, 12.0});
        EXPECT_EQ(CoefficientsOf(Section(*module)), CoefficientsOf(Section(*atEnd)));
    }

    // ---- Multimode ----

    // "Type" rounds at the half: 1.49 designs the high-pass, 1.5 the band-pass; out of range it stays at the ends.
    TEST(MultiModeFilterDesign, TypeSwitchesAtTheHalf)
    {
        const auto coefficients = [](double type) {
            std::unique_ptr<DSP::IFilter> module = Started("multimode", 48000.0, {type, 2000.0, 30.0});
            return CoefficientsOf(Section(*module));
        };
        EXPECT_EQ(coefficients(1.49), coefficients(1.0));
        EXPECT_EQ(coefficients(1.5), coefficients(2.0));
        EXPECT_NE(coefficients(1.0), coefficients(2.0));
        EXPECT_EQ(coefficients(-4.0), coefficients(0.0));
        EXPECT_EQ(coefficients(9.0), coefficients(3.0));

        // The high-pass stops 0 Hz and passes half the rate; the band-pass stops both.
        std::unique_ptr<DSP::IFilter> high = Started("multimode", 48000.0, {1.49, 2000.0, 30.0});
        EXPECT_NEAR(Section(*high).Evaluate(0.0), 0.0, 1e-12);
        EXPECT_NEAR(Section(*high).Evaluate(24000.0), 1.0, 1e-9);
        std::unique_ptr<DSP::IFilter> band = Started("multimode", 48000.0, {1.5, 2000.0, 30.0});
        EXPECT_NEAR(Section(*band).Evaluate(0.0), 0.0, 1e-12);
        EXPECT_NEAR(Section(*band).Evaluate(24000.0), 0.0, 1e-9);
        EXPECT_NEAR(Section(*band).Evaluate(2000.0), 1.0, 1e-9);
    }

    const double kOpenQ = std::pow(10.0, -0.15);

    struct CModeCase
    {
        const char* what;
        std::vector<double> values;
        double measuredFrequency;
        double gaindB;
    };

    // The measured gain, output gain included, at a frequency that shows the mode.
    TEST(MultiModeFilterDesign, MeasuredGainsOfTheModes)
    {
        const CModeCase cases[] = {
            // Q = 12.5 and the output times 10^0.5: +10 dB at the centre.
            {"band-pass at 100 %", {2.0, 1000.0, 100.0}, 1000.0, 10.0},
            {"band-pass at 0 %", {2.0, 1000.0, 0.0}, 1000.0, 0.0},
            // Q ≈ 0.708 and G ≈ 0.9994: Q · G at the cut-off.
            {"low-pass at 0 %",
             {0.0, 1000.0, 0.0},
             1000.0,
             20.0 * std::log10(kOpenQ / std::sqrt(std::sqrt(2.0) * kOpenQ))},
            {"low-pass passband",
             {0.0, 5000.0, 50.0},
             50.0,
             20.0 * std::log10(1.0 / std::sqrt(std::sqrt(2.0) * std::pow(10.0, 0.425)))},
        };
        for (const CModeCase& c : cases)
        {
            std::unique_ptr<DSP::IFilter> module = FindKind("multimode").make(1);
            const CSignal response = ImpulseResponse(*module, 48000.0, c.values, 16384);
            EXPECT_NEAR(TodB(std::abs(TransformAt(response, c.measuredFrequency, 48000.0))), c.gaindB, 0.05) << c.what;
        }

        // The notch at 0 %: alpha = 4 · sin w, nothing at the centre, a steady tone there dies away.
        std::unique_ptr<DSP::IFilter> notch = Started("multimode", 48000.0, {3.0, 1000.0, 0.0});
        EXPECT_NEAR(Section(*notch).Evaluate(1000.0), 0.0, 1e-9);
        const CSignal tone = RunContiguous(*notch, {ModuleTest::Sine(9600, 1000.0, 48000.0)})[0];
        EXPECT_LT(ModuleTest::PeakdB(tone, 4800), -80.0);
        EXPECT_EQ(OutputGainOf(*notch), 1.0);
    }

    TEST(MultiModeFilterDesign, QualityAndOutputGainOfTheLowPass)
    {
        const double w = 2.0 * kPi * 1000.0 / 48000.0;
        std::unique_ptr<DSP::IFilter> open = Started("multimode", 48000.0, {0.0, 1000.0, 0.0});
        EXPECT_NEAR(QualityOf(Section(*open), w), 0.708, 5e-4);
        EXPECT_NEAR(OutputGainOf(*open), 0.9994, 5e-5);

        std::unique_ptr<DSP::IFilter> sharp = Started("multimode", 48000.0, {0.0, 1000.0, 100.0});
        EXPECT_NEAR(QualityOf(Section(*sharp), w), 10.0, 1e-9);
        EXPECT_NEAR(OutputGainOf(*sharp), 0.2659, 5e-5);

        // The defaults, applied by Init: a 1000 Hz low-pass at 50 %.
        std::unique_ptr<DSP::IFilter> defaults = FindKind("multimode").make(1);
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        defaults->Init(48000.0, settings);
        const CBiquadGain& section = Section(*defaults);
        EXPECT_NEAR(QualityOf(section, w), 2.661, 5e-4);
        EXPECT_NEAR(OutputGainOf(*defaults), 0.5155, 5e-5);
        EXPECT_NEAR(section.Evaluate(0.0), 1.0, 1e-12);
        EXPECT_NEAR(section.Evaluate(24000.0), 0.0, 1e-12);
    }

    // Until its first design the module puts out silence; the output gain multiplies only what comes out, not
    // what the section keeps.
    TEST(MultiModeFilterDesign, OutputGainScalesTheOutputOnly)
    {
        std::unique_ptr<DSP::IFilter> module = Started("multimode", 48000.0, {2.0, 1000.0, 100.0});
        const CSignal input = ModuleTest::Noise(2000, 4);
        const CSignal output = RunContiguous(*module, {input})[0];

        const CCoefficients c = CoefficientsOf(Section(*module));
        const double gain = OutputGainOf(*module);
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            const double x = input[n];
            const double y = Flush(c[0] * x + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            ASSERT_EQ(output[n], ToStream(y * gain)) << "sample " << n;
        }
    }

    // The multimode design written out: mode from the type value, quality and output gain from the resonance.
    CCoefficients MultiModeDesign(double type, double w, double r, double& gain)
    {
        const int mode = type < 0.5 ? 0 : type < 1.5 ? 1 : type < 2.5 ? 2 : 3;
        const double s = std::sin(w);
        const double k = std::cos(w);
        if (mode < 2)
        {
            const double Q = std::pow(10.0, 1.15 * r - 0.15);
            gain = 1.0 / std::sqrt(std::sqrt(2.0) * Q);
            const double alpha = s / (2.0 * Q);
            const double d = 1.0 / (1.0 + alpha);
            const double b = mode == 0 ? 1.0 - k : 1.0 + k;
            return {b / 2.0 * d, (mode == 0 ? b : -b) * d, b / 2.0 * d, 2.0 * k * d, -(1.0 - alpha) * d};
        }
        const double alpha = (mode == 2 ? 2.0 - 1.96 * std::sqrt(r) : 4.0 - 3.92 * std::sqrt(r)) * s;
        const double d = 1.0 / (1.0 + alpha);
        gain = mode == 2 ? std::pow(10.0, 0.5 * r) : 1.0;
        if (mode == 2)
            return {alpha * d, 0.0, -alpha * d, 2.0 * k * d, -(1.0 - alpha) * d};
        return {d, -2.0 * k * d, d, 2.0 * k * d, -(1.0 - alpha) * d};
    }

    // A ramp of all three values inside one block: frequency and resonance move linearly and the type crosses
    // from the low-pass to the band-pass, with a design (and output gain) before every sample.
    TEST(MultiModeFilterDesign, RampRedesignsEverySample)
    {
        constexpr double kRate = 44100.0;
        constexpr int kBlock = 400;
        const std::vector<double> start = {0.0, 500.0, 20.0};
        const std::vector<double> step = {2.0 / kBlock, 2500.0 / kBlock, 60.0 / kBlock};
        std::unique_ptr<DSP::IFilter> module = Started("multimode", kRate, start);
        CTestVariations variations(*module);
        CTestVariations::Set(variations.m_start, start);
        CTestVariations::Set(variations.m_end, {2.0, 3000.0, 80.0});
        variations.SetEntries({step});
        const CSignal input = ModuleTest::Noise(kBlock, 5);
        PellamTest::CTestChannels in(1, kBlock);
        PellamTest::CTestChannels out(1, kBlock);
        in[0] = input;
        RunBlock(*module, in, out, 0, kBlock, &variations);

        double type = start[0];
        double w = start[1] * 2.0 * kPi * (1.0 / kRate);
        double r = start[2] * 0.01;
        const double dw = step[1] * 2.0 * kPi * (1.0 / kRate);
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (int n = 0; n < kBlock; ++n)
        {
            double gain = 1.0;
            const CCoefficients c = MultiModeDesign(type, w, r, gain);
            const double x = input[static_cast<std::size_t>(n)];
            const double y = Flush(c[0] * x + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            ASSERT_NEAR(out[0][n], ToStream(y * gain), 1e-6) << "sample " << n;
            type += step[0];
            w += dw;
            r += step[2] * 0.01;
        }
    }

    // ---- Descriptions ----

    struct CDescriptionCase
    {
        const char* kind;
        const char* product;
        std::vector<std::string> names;
        std::vector<double> defaults;
        std::vector<std::string> units;
    };

    TEST(PeakAndMultiModeDescriptions, AreAsPublished)
    {
        const CDescriptionCase cases[] = {
            {"peak", "Peak Filter", {"Frequency", "Bandwidth", "Gain"}, {650.0, 1.0, 0.0}, {"Hz", "Oct", "dB"}},
            {"multimode", "Filter", {"Type", "Freq", "Resonance"}, {0.0, 1000.0, 50.0}, {"", "Hz", "%"}},
        };
        for (const CDescriptionCase& c : cases)
        {
            SCOPED_TRACE(c.kind);
            std::unique_ptr<DSP::IFilter> module = FindKind(c.kind).make(2);
            EXPECT_STREQ(module->GetProductInfo().GetName(), c.product);
            EXPECT_STREQ(module->GetProductInfo().GetVersion(), "1.0");
            const auto& params = module->GetParamsInfo();
            ASSERT_EQ(params.GetCount(), 3);
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(params.GetItem(i).GetName(), c.names[static_cast<std::size_t>(i)]);
                EXPECT_EQ(params.GetItem(i).GetDefault(), c.defaults[static_cast<std::size_t>(i)]);
                EXPECT_EQ(Unit(params.GetItem(i)), c.units[static_cast<std::size_t>(i)]);
            }
            EXPECT_EQ(module->GetOutputCurvesInfo().GetCount(), 3);
        }
        std::unique_ptr<DSP::IFilter> multimode = FindKind("multimode").make(1);
        EXPECT_EQ(ToText(multimode->GetParamsInfo().GetItem(0), 2.0), "BP");
        std::unique_ptr<DSP::IFilter> peak = FindKind("peak").make(1);
        EXPECT_EQ(ToText(peak->GetParamsInfo().GetItem(2), 6.0), "+6.0");
    }
} // namespace PeakAndMultiModeFiltersTest
