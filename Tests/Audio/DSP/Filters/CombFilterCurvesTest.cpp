/*
 * Checks what the comb filter reports about itself and that its two response curves, one linear
 * and one in dB, describe what it does to a signal. The curves follow the parameters at
 * UpdateOutputObjects, which also raises their dirty flags, so the tests set parameters, refresh
 * and then evaluate. Clearing the flags is left to the reader of the curves, here the fixture. The
 * last test feeds an impulse through the module and compares the discrete Fourier transform of the
 * output with both curves, bin by bin up to half the sample rate.
 */
#include "CombFilterTestSupport.h"

#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/Core/IDirty.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/Math/IFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace CombFilterCurvesTest
{
    using namespace CombFilterTestSupport;
    using Pellam::DataModel::Objects::IConstCurveInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;
    using Pellam::Math::IFunction;

    std::string ToText(const IConstParamInfo& info, double value)
    {
        // The converter passes ownership of a new[] array, released below once copied. The marker
        // text keeps a null result distinguishable from an empty one in a failure message.
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        const std::string result = text != nullptr ? text : "<null>";
        delete[] text;
        return result;
    }

    std::string Unit(const IConstParamInfo& info)
    {
        // A null unit reads as empty, so a quantity without a unit, such as the linear gain, may
        // report either.
        return info.GetUnit() != nullptr ? info.GetUnit() : "";
    }

    // ---- Descriptions ----

    TEST(CombFilterDescriptions, ProductRecordAndChannels)
    {
        const CCombFilter module(Channels(2));
        const DSP::IConstFilterProductInfo& product = module.GetProductInfo();
        EXPECT_STREQ(product.GetManufacturer(), "Quenmar");
        EXPECT_STREQ(product.GetName(), "Comb Filter");
        EXPECT_STREQ(product.GetVersion(), "1.0");
        EXPECT_STREQ(product.GetDescription(), "");
        EXPECT_EQ(product.GetNumber(), 13);
        // Compares addresses, not contents: a module with another channel count must return the
        // very same record, so the record cannot belong to one instance.
        EXPECT_EQ(&product, &CCombFilter(Channels(1)).GetProductInfo());

        const DSP::IProcessInfo& info = module.GetProcessInfo();
        EXPECT_EQ(info.GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(info.GetOutputsInfo().GetCount(), 2);
        EXPECT_EQ(info.GetIOConfigurations().GetCount(), 2);
    }

    TEST(CombFilterDescriptions, Parameters)
    {
        const CCombFilter module(Channels(1));
        const auto& params = module.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), 2);

        const IConstParamInfo& freq = params.GetItem(CCombFilter::kFreq);
        EXPECT_STREQ(freq.GetName(), "Freq");
        EXPECT_EQ(freq.GetType(), 2);
        EXPECT_EQ(freq.GetMin(), 20.0);
        EXPECT_EQ(freq.GetMax(), 22000.0);
        EXPECT_EQ(freq.GetDefault(), 20.0);
        EXPECT_EQ(Unit(freq), "Hz");
        // Three significant digits, trailing zeros dropped, a multiplier letter after a space.
        EXPECT_EQ(ToText(freq, 1234.5), "1.23 k");
        // The frequency scale is logarithmic: the geometric mean of the limits, about 663 Hz, sits
        // in the middle.
        EXPECT_NEAR(freq.GetPositionMapper()->ValueToPosition(std::sqrt(20.0 * 22000.0)), 0.5, 1e-12);
        EXPECT_NEAR(freq.GetPositionMapper()->PositionToValue(1.0), 22000.0, 1e-9);

        const IConstParamInfo& mix = params.GetItem(CCombFilter::kMix);
        EXPECT_STREQ(mix.GetName(), "Mix");
        EXPECT_EQ(mix.GetType(), 2);
        EXPECT_EQ(mix.GetMin(), -100.0);
        EXPECT_EQ(mix.GetMax(), 100.0);
        EXPECT_EQ(mix.GetDefault(), 0.0);
        EXPECT_EQ(Unit(mix), "%");
        // Mix is shown in whole percent with an explicit plus sign, so -7.4 reads -7.
        EXPECT_EQ(ToText(mix, 25.0), "+25");
        EXPECT_EQ(ToText(mix, -7.4), "-7");
        // The mix scale is linear: (50 + 100) / 200 = 0.75.
        EXPECT_NEAR(mix.GetPositionMapper()->ValueToPosition(50.0), 0.75, 1e-12);
    }

    TEST(CombFilterDescriptions, OutputCurves)
    {
        const CCombFilter module(Channels(1));
        const auto& curves = module.GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 2);
        struct SCase
        {
            const char* name;
            const char* yUnit;
            double yMin;
            double yMax;
            double yDefault;
        };
        // The two rows describe one quantity on two scales, so the defaults agree: gain 1 is 0 dB.
        // The linear limit of 2 is the peak reached when dry and wet are equally strong.
        const SCase cases[] = {{"Frequency Response (Gain)", "", 0.0, 2.0, 1.0},
                               {"Frequency Response (Gain dB)", "dB", -40.0, 40.0, 0.0}};
        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE(i);
            const IConstCurveInfo& curve = curves.GetItem(i);
            EXPECT_STREQ(curve.GetName(), cases[i].name);
            EXPECT_STREQ(curve.GetXInfo().GetName(), "Frequency");
            EXPECT_EQ(Unit(curve.GetXInfo()), "Hz");
            EXPECT_EQ(curve.GetXInfo().GetMin(), 20.0);
            EXPECT_EQ(curve.GetXInfo().GetMax(), 22000.0);
            EXPECT_EQ(curve.GetXInfo().GetDefault(), 20.0);
            EXPECT_STREQ(curve.GetYInfo().GetName(), "Gain");
            EXPECT_EQ(Unit(curve.GetYInfo()), cases[i].yUnit);
            EXPECT_EQ(curve.GetYInfo().GetMin(), cases[i].yMin);
            EXPECT_EQ(curve.GetYInfo().GetMax(), cases[i].yMax);
            EXPECT_EQ(curve.GetYInfo().GetDefault(), cases[i].yDefault);
        }
        EXPECT_EQ(module.GetOutputCurves().GetCount(), 2);
        EXPECT_EQ(const_cast<CCombFilter&>(module).GetOutputCurvesDirtyFlags().GetCount(), 2);
    }

    // ---- Curves ----

    class CombFilterCurves : public ::testing::Test
    {
    protected:
        static constexpr double kRate = 48000.0;

        // The module is initialised but not refreshed, so each test starts with the initial curves
        // and clean flags; GoogleTest builds a new fixture for each test.
        CombFilterCurves() : m_module(Channels(1)) { m_module.Init(kRate, Settings()); }

        const IFunction& Curve(int index) { return m_module.GetOutputCurves().GetValue(index); }
        Pellam::Core::IDirty& Flag(int index) { return m_module.GetOutputCurvesDirtyFlags().GetItem(index); }

        void Clean()
        {
            Flag(0).SetClean();
            Flag(1).SetClean();
        }

        CCombFilter m_module;
    };

    TEST_F(CombFilterCurves, FollowTheParametersAndFlagEachChange)
    {
        // The response starts flat (no delay, no wet) and takes the defaults' 2400-sample delay at the first refresh.
        EXPECT_EQ(Curve(0).Evaluate(1000.0), 1.0);
        EXPECT_FALSE(Flag(0).IsDirty());
        // The default Freq of 20 Hz at 48 kHz gives 48000 / 20 = 2400 samples, which differs from
        // the initial state, so both flags must rise.
        m_module.UpdateOutputObjects();
        EXPECT_TRUE(Flag(0).IsDirty());
        EXPECT_TRUE(Flag(1).IsDirty());

        // With the flags cleared, a second refresh on unchanged parameters must leave them clean;
        // otherwise a reader would redraw for nothing.
        Clean();
        m_module.UpdateOutputObjects();
        EXPECT_FALSE(Flag(0).IsDirty());
        EXPECT_FALSE(Flag(1).IsDirty());

        // Mix -100 notches the multiples of Freq and doubles halfway between.
        SetParams(m_module, 1000.0, -100.0);
        // Setting parameters alone does not touch the curves; the change becomes visible at the
        // refresh.
        EXPECT_FALSE(Flag(0).IsDirty());
        m_module.UpdateOutputObjects();
        EXPECT_TRUE(Flag(0).IsDirty());
        EXPECT_TRUE(Flag(1).IsDirty());
        for (const double f : {0.0, 1000.0, 2000.0, 7000.0})
        {
            EXPECT_NEAR(Curve(0).Evaluate(f), 0.0, 1e-6) << f;
            EXPECT_LT(Curve(1).Evaluate(f), -100.0) << f;
        }
        // Only at 0 Hz is the cancellation required to be exact, and the logarithm of 0 is minus
        // infinity. At the other notches rounding may leave a tiny remainder, hence the looser
        // bound of -100 dB above.
        EXPECT_EQ(Curve(1).Evaluate(0.0), -std::numeric_limits<double>::infinity());
        for (const double f : {500.0, 1500.0, 6500.0})
        {
            EXPECT_NEAR(Curve(0).Evaluate(f), 2.0, 1e-9) << f;
            EXPECT_NEAR(Curve(1).Evaluate(f), 20.0 * std::log10(2.0), 1e-9) << f;
        }

        // A new Mix alone changes the curves too.
        Clean();
        SetParams(m_module, 1000.0, 50.0);
        m_module.UpdateOutputObjects();
        EXPECT_TRUE(Flag(0).IsDirty());
        // The dry path stays at 1 and the wet path is 0.5: they add to 1.5 at 1000 Hz and subtract
        // to 0.5 halfway between the peaks.
        EXPECT_NEAR(Curve(0).Evaluate(1000.0), 1.5, 1e-9);
        EXPECT_NEAR(Curve(0).Evaluate(500.0), 0.5, 1e-9);
    }

    TEST_F(CombFilterCurves, AreTheCloneOwnOnes)
    {
        SetParams(m_module, 1000.0, -100.0);
        m_module.UpdateOutputObjects();
        std::unique_ptr<DSP::IFilter> clone(m_module.Clone());
        // The source's flag is still raised here, yet the clone starts clean. Its curve already
        // has the source's shape without a refresh of its own.
        EXPECT_FALSE(clone->GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
        EXPECT_NE(&clone->GetOutputCurves().GetValue(0), &Curve(0));
        EXPECT_NEAR(clone->GetOutputCurves().GetValue(0).Evaluate(500.0), 2.0, 1e-9);

        SetParams(*clone, 1000.0, 100.0);
        clone->UpdateOutputObjects();
        EXPECT_NEAR(clone->GetOutputCurves().GetValue(0).Evaluate(1000.0), 2.0, 1e-9);
        EXPECT_NEAR(clone->GetOutputCurves().GetValue(1).Evaluate(1000.0), 20.0 * std::log10(2.0), 1e-9);
        // Retuning the clone must leave the source's notch in place, which would fail if both
        // evaluated one shared function.
        EXPECT_NEAR(Curve(0).Evaluate(1000.0), 0.0, 1e-6);
        EXPECT_LT(Curve(1).Evaluate(1000.0), -100.0);
    }

    // Bin k of the discrete Fourier transform of the samples, summed directly.
    std::complex<double> Dft(const std::vector<float>& samples, int k)
    {
        // Reducing k × n modulo the size keeps the angle within one turn. The factor repeats every
        // size steps, so the value is the same but large angles do not cost precision.
        const long size = static_cast<long>(samples.size());
        std::complex<double> sum = 0.0;
        for (long n = 0; n < size; ++n)
        {
            // A comb's impulse response is almost all zeros; skipping them keeps a direct sum over
            // 4096 samples for 2049 bins affordable.
            if (samples[static_cast<std::size_t>(n)] != 0.0f)
                sum += static_cast<double>(samples[static_cast<std::size_t>(n)]) *
                       std::polar(1.0, -2.0 * 3.141592653589793 * static_cast<double>((k * n) % size) / size);
        }
        return sum;
    }

    // The curves against the spectrum of the module's own impulse response. The delays are whole samples, where
    // the interpolated line is the exact comb.
    struct SMeasureCase
    {
        double sampleRate;
        double freq;
        double mix;
    };

    // GoogleTest finds this by argument-dependent lookup and uses it to show the parameter;
    // without it a failure would print raw bytes.
    void PrintTo(const SMeasureCase& c, std::ostream* os)
    {
        *os << c.freq << " Hz, " << c.mix << " % at " << c.sampleRate << " Hz";
    }

    class CombFilterMeasuredResponse : public ::testing::TestWithParam<SMeasureCase>
    {};

    TEST_P(CombFilterMeasuredResponse, MatchesTheCurves)
    {
        // The block must hold the whole impulse response, or the transform would miss the wet
        // path. The longest delay among the cases is 44100 / 20 = 2205 samples.
        constexpr int kSize = 4096;
        const SMeasureCase& c = GetParam();
        CCombFilter module(Channels(1));
        module.Init(c.sampleRate, Settings());
        // The parameters go in before both Reset and the refresh, so that the audio path and the
        // curves describe the same settings.
        SetParams(module, c.freq, c.mix);
        module.Reset();
        module.UpdateOutputObjects();

        CTestChannels in(1, kSize);
        CTestChannels out(1, kSize);
        in[0][0] = 1.0f;
        RunBlock(module, in, out, 0, kSize);

        const IFunction& gain = module.GetOutputCurves().GetValue(0);
        const IFunction& gaindB = module.GetOutputCurves().GetValue(1);
        for (int k = 0; k <= kSize / 2; ++k)
        {
            const double magnitude = std::abs(Dft(out[0], k));
            // Bin k lies at k × rate / 4096, which is steps of about 11.7 Hz at 48 kHz.
            const double frequency = k * c.sampleRate / kSize;
            ASSERT_NEAR(gain.Evaluate(frequency), magnitude, 1e-6) << "bin " << k;
            // Near a notch the logarithm magnifies tiny errors and at a full one it is infinite,
            // so below 1e-3 just the linear curve is compared.
            if (magnitude > 1e-3)
            {
                ASSERT_NEAR(gaindB.Evaluate(frequency), 20.0 * std::log10(magnitude), 1e-4) << "bin " << k;
            }
        }
    }

    // Rate divided by Freq gives 48, 100, 100, 32 and 2205 samples. A new case needs a whole
    // quotient too, or interpolation would make the measured response depart from the curve.
    INSTANTIATE_TEST_SUITE_P(WholeSampleDelays, CombFilterMeasuredResponse,
                             ::testing::Values(SMeasureCase{48000.0, 1000.0, 100.0},
                                               SMeasureCase{48000.0, 480.0, -100.0}, SMeasureCase{44100.0, 441.0, 37.0},
                                               SMeasureCase{96000.0, 3000.0, -62.0},
                                               SMeasureCase{44100.0, 20.0, 80.0}));
} // namespace CombFilterCurvesTest
