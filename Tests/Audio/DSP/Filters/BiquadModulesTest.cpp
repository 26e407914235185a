// The biquad modules (band-pass, resonant low- and high-pass, shelves): their designs at worked examples, their
// ramps against a reference recursion, the design limit below half the sample rate, and their descriptions.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/Math/CBiquadGain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace BiquadModulesTest
{
    using namespace FilterModuleTestSupport;
    using CCoefficients = std::array<double, 5>;

    // The section a module runs, as its gain curve holds it after UpdateOutputObjects.
    const Pellam::Audio::DSP::Functions::CBiquadGain& Section(DSP::IFilter& module)
    {
        // The curves are brought up to date by UpdateOutputObjects, so without this call the
        // section could still show an earlier design. The cast to a reference throws if curve 0
        // holds another type. The section belongs to the module and must not be used after it.
        module.UpdateOutputObjects();
        return dynamic_cast<const Pellam::Audio::DSP::Functions::CBiquadGain&>(module.GetOutputCurves().GetValue(0));
    }

    // The order b0, b1, b2, a1, a2 is shared with the design functions below and with the indices
    // in Reference; all three have to change together.
    CCoefficients CoefficientsOf(const Pellam::Audio::DSP::Functions::CBiquadGain& section)
    {
        return {section.m_b0, section.m_b1, section.m_b2, section.m_a1, section.m_a2};
    }

    // A mono module of the given kind, started at the rate with its values in parameter order. The
    // caller owns it and has to keep it alive while it uses its section.
    std::unique_ptr<DSP::IFilter> Started(const char* kind, double sampleRate, const std::vector<double>& values)
    {
        std::unique_ptr<DSP::IFilter> module = FindKind(kind).make(1);
        Start(*module, sampleRate, values);
        return module;
    }

    // ---- Worked examples at 48 kHz ----

    TEST(BiquadModulesDesign, BandPassPeaksAtOneWithoutFirstDelayTerm)
    {
        std::unique_ptr<DSP::IFilter> module = Started("band-pass", 48000.0, {650.0, 1.0});
        const auto& section = Section(*module);
        // b1 = 0 together with b2 = -b0 puts the zeros of the response at 0 Hz and at half the
        // sample rate, so the filter passes nothing at either end.
        EXPECT_EQ(section.m_b1, 0.0);
        EXPECT_EQ(section.m_b2, -section.m_b0);
        EXPECT_NEAR(section.Evaluate(650.0), 1.0, 1e-12);
        // The bandwidth is 1 / Q: alpha = sin(w0) / 2.
        const double w = 2.0 * kPi * 650.0 / 48000.0;
        // With these numbers w is about 0.0851 and alpha about 0.0425, which makes b0 about
        // 0.0408.
        const double alpha = std::sin(w) * 0.5;
        EXPECT_NEAR(section.m_b0, alpha / (1.0 + alpha), 1e-15);
    }

    // Gains at 0 Hz, at the corner and at half the sample rate.
    struct CGainsCase
    {
        const char* kind;
        std::vector<double> values;
        double corner;
        // In the order in which the test evaluates them: at 0 Hz, at the corner, at 24000 Hz.
        double gains[3];
    };

    // GoogleTest finds this overload by the argument's type and names the failing case with it
    // instead of dumping its bytes. It reads two values, so a case must have at least two.
    void PrintTo(const CGainsCase& c, std::ostream* os)
    {
        *os << c.kind << " (" << c.values[0] << ", " << c.values[1] << ")";
    }

    class BiquadModulesWorkedExample : public ::testing::TestWithParam<CGainsCase>
    {};

    TEST_P(BiquadModulesWorkedExample, HasItsGainsAtZeroCornerAndHalfTheRate)
    {
        const CGainsCase& c = GetParam();
        std::unique_ptr<DSP::IFilter> module = Started(c.kind, 48000.0, c.values);
        const auto& section = Section(*module);
        const double frequencies[3] = {0.0, c.corner, 24000.0};
        // The tolerance grows with the gain: 1e-9 where nothing should pass, about 1e-7 for the
        // shelf with a gain of 100.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(section.Evaluate(frequencies[i]), c.gains[i], 1e-9 * (1.0 + c.gains[i]))
                << frequencies[i] << " Hz";
    }

    // About 1.995; its square is kTwelvedB, about 3.981. That is why a 12 dB shelf is expected to
    // show kSixdB at its corner.
    const double kSixdB = std::pow(10.0, 6.0 / 20.0);
    const double kTwelvedB = std::pow(10.0, 12.0 / 20.0);

    // The resonant filters have their boost as the gain at the corner, so -3 dB gives about 0.708
    // there. A shelf reaches half of its decibels at the corner: the 40 dB case goes from 100 over
    // 10 to 1.
    INSTANTIATE_TEST_SUITE_P(
        At48k, BiquadModulesWorkedExample,
        ::testing::Values(CGainsCase{"resonant low-pass", {2000.0, 6.0}, 2000.0, {1.0, kSixdB, 0.0}},
                          CGainsCase{"resonant high-pass", {2000.0, 6.0}, 2000.0, {0.0, kSixdB, 1.0}},
                          CGainsCase{"resonant low-pass", {2000.0, -3.0}, 2000.0, {1.0, std::pow(10.0, -0.15), 0.0}},
                          CGainsCase{"high shelf", {500.0, 12.0}, 500.0, {1.0, kSixdB, kTwelvedB}},
                          CGainsCase{"low shelf", {500.0, 12.0}, 500.0, {kTwelvedB, kSixdB, 1.0}},
                          CGainsCase{"high shelf", {500.0, -12.0}, 500.0, {1.0, 1.0 / kSixdB, 1.0 / kTwelvedB}},
                          CGainsCase{"low shelf", {10.0, 40.0}, 10.0, {100.0, 10.0, 1.0}}));

    // The low-pass lags a quarter turn at its cut-off, as its phase curve shows it.
    TEST(BiquadModulesDesign, LowPassLagsAQuarterTurnAtItsCutoff)
    {
        std::unique_ptr<DSP::IFilter> module = Started("resonant low-pass", 48000.0, {2000.0, 6.0});
        module->UpdateOutputObjects();
        // The phase is counted in turns and a lag is positive, so a quarter turn is 0.25. The
        // curve shows the same angle one whole turn lower, as -0.75, at 2000 Hz and as 0.25 at
        // 15000 Hz; nothing is wrapped before the comparison.
        EXPECT_NEAR(module->GetOutputCurves().GetValue(2).Evaluate(2000.0), -0.75, 1e-12);
        std::unique_ptr<DSP::IFilter> high = Started("resonant low-pass", 48000.0, {15000.0, 6.0});
        high->UpdateOutputObjects();
        EXPECT_NEAR(high->GetOutputCurves().GetValue(2).Evaluate(15000.0), 0.25, 1e-12);
    }

    // At 0 dB both shelves pass the signal unchanged.
    TEST(BiquadModulesDesign, ShelvesAtZeroDecibelsPassUnchanged)
    {
        // With a = 1 the shelf designs give b1 = -a1 and b2 = -a2 beside b0 = 1, so poles and
        // zeros cancel whatever the corner frequency. The recursion still runs and rounds, hence a
        // tolerance instead of equality.
        for (const char* kind : {"high shelf", "low shelf"})
        {
            std::unique_ptr<DSP::IFilter> module = FindKind(kind).make(2);
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(48000.0, 256);
            harness.SetParam(0, 1234.0);
            harness.SetParam(1, 0.0);
            const CSignals input = {ModuleTest::Noise(4000, 3), ModuleTest::Noise(4000, 4)};
            const CSignals output = harness.Process(input);
            for (int c = 0; c < 2; ++c)
                EXPECT_LT(ModuleTest::MaxDifference(output[c], input[c]), 1e-6) << kind << ", channel " << c;
        }
    }

    // ---- Ramps ----

    // What a biquad module does with its parameter values, written out: the internal values (p, q) of the
    // values and of their per-sample steps, how q moves, and the design.
    struct CBiquadKind
    {
        const char* name;
        // Turns the second parameter into the design's second argument. Reference applies it to
        // the per-sample steps as well as to the start value.
        double (*toQ)(double value);
        // True where toQ is exponential: adding decibels then means multiplying the converted
        // values. The bandwidth is converted linearly, so its steps are added.
        bool multiplyQ;
        CCoefficients (*design)(double w, double q);
    };

    // w is in radians per sample, and pi is half the sample rate. At pi the sine, and with it
    // alpha, would be zero, and beyond it negative, which moves the poles onto or out of the unit
    // circle. At 8000 Hz a frequency of 22000 is held at 3992.
    double LimitW(double w)
    {
        return std::min(w, 2.0 * kPi * 0.499);
    }

    // h is half the bandwidth, the place 1 / (2 Q) has in the other designs. These formulas are
    // compared with the module bit for bit, so even an algebraically equal rearrangement can
    // change the last digit and fail the tests.
    CCoefficients BandPass(double w, double h)
    {
        w = LimitW(w);
        const double alpha = std::sin(w) * h;
        const double g = 1.0 / (1.0 + alpha);
        // The last two coefficients carry the sign with which the recursion adds them: the
        // feedback is + a1 * y1 + a2 * y2. Formulas written for subtracted feedback terms need
        // both signs turned.
        return {g * alpha, 0.0, -(g * alpha), 2.0 * std::cos(w) * g, (alpha - 1.0) * g};
    }

    // q is the gain at the cut-off itself: 6 dB gives q of about 1.995. At 0 Hz the sum of the b
    // terms equals 1 - a1 - a2, so the gain there is 1 for any q.
    CCoefficients LowPass(double w, double q)
    {
        w = LimitW(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double g = 1.0 / (1.0 + alpha);
        const double c = std::cos(w);
        return {g * (1.0 - c) / 2.0, g * (1.0 - c), g * (1.0 - c) / 2.0, 2.0 * c * g, (alpha - 1.0) * g};
    }

    // The low-pass with 1 + c in place of 1 - c and a negative middle term. The three b terms add
    // up to zero, which blocks 0 Hz; the feedback part is the same.
    CCoefficients HighPass(double w, double q)
    {
        w = LimitW(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double g = 1.0 / (1.0 + alpha);
        const double c = std::cos(w);
        return {g * (1.0 + c) / 2.0, -g * (1.0 + c), g * (1.0 + c) / 2.0, 2.0 * c * g, (alpha - 1.0) * g};
    }

    // a is the fourth root of the shelf's gain, S the square root, and S * S the full gain. For 12
    // dB that is a = 1.413, S = 1.995 and 3.981 at half the sample rate, with a gain of 1 at 0 Hz.
    CCoefficients HighShelf(double w, double a)
    {
        w = LimitW(w);
        const double S = a * a;
        const double k = std::sqrt(2.0) * a;
        const double c = std::cos(w);
        const double s = std::sin(w);
        const double a0 = (S + 1.0) - (S - 1.0) * c + k * s;
        return {S * ((S + 1.0) + (S - 1.0) * c + k * s) / a0, -2.0 * S * ((S - 1.0) + (S + 1.0) * c) / a0,
                S * ((S + 1.0) + (S - 1.0) * c - k * s) / a0, -2.0 * ((S - 1.0) - (S + 1.0) * c) / a0,
                (k * s - ((S + 1.0) - (S - 1.0) * c)) / a0};
    }

    // The mirror image of HighShelf: the terms with the cosine change their sign, which moves the
    // full gain S * S to 0 Hz and leaves 1 at half the sample rate.
    CCoefficients LowShelf(double w, double a)
    {
        w = LimitW(w);
        const double S = a * a;
        const double k = std::sqrt(2.0) * a;
        const double c = std::cos(w);
        const double s = std::sin(w);
        const double a0 = (S + 1.0) + (S - 1.0) * c + k * s;
        return {S * ((S + 1.0) - (S - 1.0) * c + k * s) / a0, 2.0 * S * ((S - 1.0) - (S + 1.0) * c) / a0,
                S * ((S + 1.0) - (S - 1.0) * c - k * s) / a0, 2.0 * ((S + 1.0) * c + (S - 1.0)) / a0,
                (k * s - ((S + 1.0) + (S - 1.0) * c)) / a0};
    }

    // The names have to match those FindKind knows, since the tests use one name for both
    // look-ups. Resonance is dB / 20 as an exponent of ten; the shelves use dB / 80, because their
    // designs take the fourth root of the gain.
    const CBiquadKind kBiquadKinds[] = {
        {"band-pass", [](double bandwidth) { return bandwidth * 0.5; }, false, BandPass},
        {"resonant low-pass", [](double dB) { return std::pow(10.0, dB * 0.05); }, true, LowPass},
        {"resonant high-pass", [](double dB) { return std::pow(10.0, dB * 0.05); }, true, HighPass},
        {"high shelf", [](double dB) { return std::pow(10.0, dB * 0.25 * 0.05); }, true, HighShelf},
        {"low shelf", [](double dB) { return std::pow(10.0, dB * 0.25 * 0.05); }, true, LowShelf}};

    // The module's recursion with its coefficients designed before every sample from the start values advanced
    // by the steps: levels[0] the start values, levels[1] and, when given, levels[2] the per-sample steps of
    // the block, in the parameters' units.
    CSignal Reference(const CBiquadKind& kind, double sampleRate, const std::vector<std::vector<double>>& levels,
                      const CSignal& input)
    {
        // Three slots hold the start values and up to two orders of steps; a fourth level would
        // write past the end.
        double p[3] = {};
        double q[3] = {};
        for (std::size_t l = 0; l < levels.size(); ++l)
        {
            // The product with the reciprocal is not the same in the last bit as a division by the
            // rate. The samples are compared for equality, so the order of these factors matters.
            p[l] = levels[l][0] * 2.0 * kPi * (1.0 / sampleRate);
            // For the multiplying kinds a step becomes a factor: 20 / 384 dB gives about 1.00601,
            // and 384 such factors make the 10 that stands for 20 dB.
            q[l] = kind.toQ(levels[l][1]);
        }
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        CSignal output;
        for (const float sample : input)
        {
            const CCoefficients c = kind.design(p[0], q[0]);
            const double x = sample;
            // The flushed value goes into the history as well as to the output. ToStream is
            // applied to the output alone, so the feedback keeps double precision.
            const double y = Flush(c[0] * x + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            output.push_back(ToStream(y));
            // Runs after the sample, so sample 0 uses the plain start values. The highest order
            // goes first and the value then takes the step already advanced: 8000 with steps -15
            // and 0.02 moves to 7985.02, not 7985. The cast to int lets a single level end the
            // loop at -1.
            for (int l = static_cast<int>(levels.size()) - 2; l >= 0; --l)
            {
                p[l] += p[l + 1];
                q[l] = kind.multiplyQ ? q[l] * q[l + 1] : q[l] + q[l + 1];
            }
        }
        return output;
    }

    struct CRampCase
    {
        // Must be a name from kBiquadKinds, because the test needs the design that goes with it.
        const char* kind;
        // Start values, then the per-sample steps of one or two orders.
        std::vector<std::vector<double>> levels;
    };

    void PrintTo(const CRampCase& c, std::ostream* os)
    {
        *os << c.kind << ", " << c.levels.size() - 1 << " order(s)";
    }

    class BiquadModulesRamp : public ::testing::TestWithParam<CRampCase>
    {};

    // Sample i runs with the start values advanced by i steps, frequency and bandwidth by addition, Q and A by
    // multiplication; after the block the end values hold exactly.
    TEST_P(BiquadModulesRamp, FollowsTheReferenceAndEndsOnTheEndValues)
    {
        constexpr double kRate = 44100.0;
        constexpr int kBlock = 384;
        const CRampCase& c = GetParam();
        // Stays null when the table has no kind of that name; the assertion below then stops the
        // test before the pointer is used.
        const CBiquadKind* kind = nullptr;
        for (const CBiquadKind& k : kBiquadKinds)
            if (std::string(k.name) == c.kind)
                kind = &k;
        ASSERT_NE(kind, nullptr);

        std::unique_ptr<DSP::IFilter> module = FindKind(c.kind).make(1);
        // The module starts on the same values as the ramp and with no earlier block, matching the
        // zero history in Reference.
        Start(*module, kRate, {c.levels[0][0], c.levels[0][1]});
        CTestVariations variations(*module);
        std::vector<double> end = c.levels[0];
        for (int i = 0; i < 2; ++i)
        {
            // The exact end of a linear ramp; a second order bends the ramp away from it, which the end values
            // correct after the block.
            end[i] += kBlock * c.levels[1][i];
        }
        CTestVariations::Set(variations.m_start, c.levels[0]);
        CTestVariations::Set(variations.m_end, end);
        // Entry 0 of levels is the start, already given as m_start, so the entries begin with the
        // first-order steps.
        variations.SetEntries({c.levels.begin() + 1, c.levels.end()});

        const CSignal input = ModuleTest::Noise(kBlock, 17);
        PellamTest::CTestChannels in(1, kBlock);
        PellamTest::CTestChannels out(1, kBlock);
        in[0] = input;
        RunBlock(*module, in, out, 0, kBlock, &variations);

        // Compared for equality, stopping at the first difference: the recursion carries an error
        // on, so the sample where it begins is the useful one.
        const CSignal expected = Reference(*kind, kRate, c.levels, input);
        for (int n = 0; n < kBlock; ++n)
            ASSERT_EQ(out[0][n], expected[n]) << "sample " << n;

        // A fresh module started on the end values must hold identical coefficients, so the
        // rounding of 384 steps may not remain in the section. The first band-pass case ends at
        // 300 + 384 * 20 = 7980 Hz and a bandwidth of 4.34.
        std::unique_ptr<DSP::IFilter> atEnd = Started(c.kind, kRate, end);
        EXPECT_EQ(CoefficientsOf(Section(*module)), CoefficientsOf(Section(*atEnd)));
    }

    // Rising and falling ramps with one and two orders. A second order is small because it builds
    // up: 0.02 changes the step of -15 by 7.68 over the 384 samples.
    INSTANTIATE_TEST_SUITE_P(
        OneAndTwoOrders, BiquadModulesRamp,
        ::testing::Values(CRampCase{"band-pass", {{300.0, 0.5}, {20.0, 0.01}}},
                          CRampCase{"band-pass", {{8000.0, 3.0}, {-15.0, -0.005}, {0.02, 1e-5}}},
                          CRampCase{"resonant low-pass", {{300.0, -3.0}, {25.0, 0.06}}},
                          // Reso Boost from 0 to 20 dB: Q grows by the same factor at every sample.
                          CRampCase{"resonant low-pass", {{1500.0, 0.0}, {0.0, 20.0 / 384.0}}},
                          CRampCase{"resonant high-pass", {{5000.0, 12.0}, {-10.0, -0.03}, {0.01, 1e-4}}},
                          CRampCase{"high shelf", {{200.0, -20.0}, {30.0, 0.1}}},
                          CRampCase{"low shelf", {{4000.0, 30.0}, {-8.0, -0.2}, {0.005, 2e-4}}}));

    // A ramp on contiguous channels runs without the frame processor, with the section's own loop or, for the
    // multimode filter, its own kernel; interleaved channels take the frame processor. Same samples either way.
    TEST(BiquadModulesRampPaths, PlainArraysAgreeWithTheFramePath)
    {
        // The two ways are compared with each other and not with Reference, so kinds without an
        // entry in kBiquadKinds can take part, the peak and the multimode filter with three
        // parameters each.
        const CRampCase cases[] = {{"band-pass", {{300.0, 0.5}, {20.0, 0.01}}},
                                   {"band-pass", {{8000.0, 3.0}, {-15.0, -0.005}, {0.02, 1e-5}}},
                                   {"resonant low-pass", {{1500.0, 0.0}, {2.0, 20.0 / 300.0}}},
                                   {"low shelf", {{4000.0, 30.0}, {-8.0, -0.2}, {0.005, 2e-4}}},
                                   {"peak", {{1000.0, 1.0, -6.0}, {3.0, 0.001, 0.04}}},
                                   {"multimode", {{2.0, 1500.0, 70.0}, {0.0, -2.0, -0.05}}}};
        for (const CRampCase& c : cases)
        {
            SCOPED_TRACE(::testing::PrintToString(c));
            const auto [plain, frames] = RunRampBothWays(c.kind, c.levels[0], {c.levels.begin() + 1, c.levels.end()});
            // Checked first because the loops below index both results with the sizes of the
            // first.
            ASSERT_EQ(plain.size(), frames.size());
            // The results hold two channels for each block one after the other, so entry 5 is
            // channel 1 of block 2.
            for (std::size_t k = 0; k < plain.size(); ++k)
                for (std::size_t n = 0; n < plain[k].size(); ++n)
                    ASSERT_EQ(plain[k][n], frames[k][n])
                        << "block " << k / 2 << ", channel " << k % 2 << ", sample " << n;
        }
    }

    // ---- The design limit ----

    // At and above half the sample rate a design runs just below it: the poles stay inside the unit circle. From
    // 44.1 kHz up the 22 kHz maximum is below the limit and the design is the plain formula.
    TEST(BiquadModulesDesign, RunsJustBelowHalfTheSampleRate)
    {
        for (const CBiquadKind& kind : kBiquadKinds)
        {
            // Strong settings for the limit: 5 is the widest bandwidth, and 20 is the highest
            // boost of the resonant filters and a large shelf gain.
            const double second = std::string(kind.name) == "band-pass" ? 5.0 : 20.0;
            // Half of each of these rates lies below 22000 Hz, at 4000, 11025 and 16000, so the
            // limit applies in all three.
            for (const double rate : {8000.0, 22050.0, 32000.0})
            {
                std::unique_ptr<DSP::IFilter> beyond = Started(kind.name, rate, {22000.0, second});
                // The same design reached from the parameter's side. The frequency goes through
                // the conversion to radians while the limit is a constant, so the two can differ
                // in the last digits and are compared with a tolerance.
                std::unique_ptr<DSP::IFilter> limit = Started(kind.name, rate, {0.499 * rate, second});
                const CCoefficients coefficients = CoefficientsOf(Section(*beyond));
                const CCoefficients expected = CoefficientsOf(Section(*limit));
                for (int i = 0; i < 5; ++i)
                    EXPECT_NEAR(coefficients[i], expected[i], 1e-9 * (1.0 + std::fabs(expected[i])))
                        << kind.name << " at " << rate << " Hz, coefficient " << i;
                // Poles inside the unit circle: |a2| < 1 and |a1| < 1 - a2 for the added signs.
                EXPECT_LT(std::fabs(coefficients[4]), 1.0) << kind.name << " at " << rate;
                EXPECT_LT(std::fabs(coefficients[3]), 1.0 - coefficients[4]) << kind.name << " at " << rate;

                // The module is driven again from a new Init, after its coefficients were read
                // above. Poles outside the unit circle would make the output grow without end over
                // 20000 samples; 60 dB leaves room for resonance and shelf gain but not for that.
                ModuleTest::CModuleHarness harness(*beyond);
                harness.Init(rate, 512);
                harness.SetParam(0, 22000.0);
                harness.SetParam(1, second);
                const CSignal out = harness.Process({ModuleTest::Noise(20000, 5)})[0];
                EXPECT_LT(ModuleTest::PeakdB(out), 60.0) << kind.name << " at " << rate;
            }
            // At 44100 Hz the limit lies at about 22005.9 Hz, just above the parameter's maximum,
            // so it must not take effect. The frequency is multiplied in the same order as in
            // Reference, which the equality relies on.
            std::unique_ptr<DSP::IFilter> module = Started(kind.name, 44100.0, {22000.0, second});
            EXPECT_EQ(CoefficientsOf(Section(*module)),
                      kind.design(22000.0 * 2.0 * kPi * (1.0 / 44100.0), kind.toQ(second)))
                << kind.name;
        }
    }

    // ---- Descriptions ----

    struct CParamCase
    {
        const char* name;
        const char* unit;
        double min;
        double max;
        double defaultValue;
        const char* description;
        // A value and its text.
        double value;
        const char* text;
        // Selects which middle the position mapper must place at 0.5: the geometric mean of the
        // range or the arithmetic one.
        bool logarithmic;
    };

    struct CDescriptionCase
    {
        const char* kind;
        const char* productName;
        // Fixed at two, as is the count the test asserts; a kind with three parameters does not
        // fit here.
        CParamCase params[2];
    };

    void PrintTo(const CDescriptionCase& c, std::ostream* os)
    {
        *os << c.kind;
    }

    class BiquadModulesDescriptions : public ::testing::TestWithParam<CDescriptionCase>
    {};

    TEST_P(BiquadModulesDescriptions, AreAsPublished)
    {
        const CDescriptionCase& c = GetParam();
        const std::unique_ptr<DSP::IFilter> module = FindKind(c.kind).make(2);

        const DSP::IConstFilterProductInfo& product = module->GetProductInfo();
        EXPECT_STREQ(product.GetManufacturer(), "Quenmar Audio");
        EXPECT_STREQ(product.GetName(), c.productName);
        EXPECT_STREQ(product.GetVersion(), "1.0");
        EXPECT_STREQ(product.GetDescription(), "");
        // No short name of its own: the name stands in.
        EXPECT_STREQ(product.GetShortName(), c.productName);
        EXPECT_EQ(product.GetNumber(), 13);
        // Compares addresses: modules of one kind share a single product description. The second
        // module lives until the end of this statement, so both exist during the comparison and
        // equal addresses cannot come from reused memory.
        EXPECT_EQ(&product, &FindKind(c.kind).make(1)->GetProductInfo());
        EXPECT_EQ(module->GetProcessInfo().GetIOConfigurations().GetCount(), 2);

        const auto& params = module->GetParamsInfo();
        ASSERT_EQ(params.GetCount(), 2);
        for (int i = 0; i < 2; ++i)
        {
            const CParamCase& expected = c.params[i];
            const Pellam::DataModel::Objects::IConstParamInfo& info = params.GetItem(i);
            SCOPED_TRACE(expected.name);
            EXPECT_STREQ(info.GetName(), expected.name);
            EXPECT_EQ(Unit(info), expected.unit);
            EXPECT_EQ(info.GetType(), 2);
            EXPECT_EQ(info.GetMin(), expected.min);
            EXPECT_EQ(info.GetMax(), expected.max);
            EXPECT_EQ(info.GetDefault(), expected.defaultValue);
            EXPECT_STREQ(info.GetDescription(), expected.description);
            EXPECT_EQ(ToText(info, expected.value), expected.text);
            // For 20 to 22000 Hz the logarithmic middle is about 663 Hz; for -3 to 20 dB the
            // linear one is 8.5.
            const double middle =
                expected.logarithmic ? std::sqrt(expected.min * expected.max) : 0.5 * (expected.min + expected.max);
            EXPECT_NEAR(info.GetPositionMapper()->ValueToPosition(middle), 0.5, 1e-12);
        }

        const auto& curves = module->GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 3);
        const char* names[3] = {"Frequency Response (Gain)", "Frequency Response (Gain dB)",
                                "Frequency Response (Phase)"};
        const char* yNames[3] = {"Gain", "Gain", "Phase"};
        const char* yUnits[3] = {"dB", "dB", ""};
        // Minimum, maximum and default of the y axis. The first two rows describe the same range,
        // once as a factor and once in decibels: 0.01 is -40 dB, 100 is 40 dB, and a factor of 1
        // is 0 dB.
        const double yRanges[3][3] = {{0.01, 100.0, 1.0}, {-40.0, 40.0, 0.0}, {0.0, 1.0, 0.0}};
        for (int i = 0; i < 3; ++i)
        {
            const Pellam::DataModel::Objects::IConstCurveInfo& curve = curves.GetItem(i);
            SCOPED_TRACE(names[i]);
            EXPECT_STREQ(curve.GetName(), names[i]);
            EXPECT_STREQ(curve.GetXInfo().GetName(), "Frequency");
            EXPECT_EQ(Unit(curve.GetXInfo()), "Hz");
            EXPECT_EQ(curve.GetXInfo().GetMin(), 20.0);
            EXPECT_EQ(curve.GetXInfo().GetMax(), 22000.0);
            EXPECT_EQ(curve.GetXInfo().GetDefault(), 20.0);
            EXPECT_STREQ(curve.GetYInfo().GetName(), yNames[i]);
            EXPECT_EQ(Unit(curve.GetYInfo()), yUnits[i]);
            EXPECT_NEAR(curve.GetYInfo().GetMin(), yRanges[i][0], 1e-15);
            EXPECT_NEAR(curve.GetYInfo().GetMax(), yRanges[i][1], 1e-12);
            EXPECT_EQ(curve.GetYInfo().GetDefault(), yRanges[i][2]);
        }
        // Values and dirty flags are indexed like the descriptions, so the three counts have to
        // agree.
        EXPECT_EQ(module->GetOutputCurves().GetCount(), 3);
        EXPECT_EQ(module->GetOutputCurvesDirtyFlags().GetCount(), 3);
    }

    // 1234.5 is shown with three significant digits and a prefix. The text ends in "k", or in a
    // space when there is no prefix as in "20.0 ", so that the unit can follow directly.
    const CParamCase kCutoff2000 = {"Frequency",        "Hz",   20.0,     22000.0, 2000.0,
                                    "Cutoff Frequency", 1234.5, "1.23 k", true};
    const CParamCase kCutoff500 = {"Frequency", "Hz", 20.0, 22000.0, 500.0, "Cutoff Frequency", 20.0, "20.0 ", true};
    // Positive values are shown with their sign: 6 becomes "+6.0".
    const CParamCase kResoBoost = {"Reso Boost", "dB",   -3.0, 20.0, -3.0, "Gain at Cutoff Frequency",
                                   6.0,          "+6.0", false};
    const CParamCase kCorner = {"Frequency", "Hz", 10.0, 22000.0, 500.0, "", 15000.0, "15.0 k", true};
    // One decimal is kept, so -7.04 is shown as "-7.0". The range is symmetric, which puts the
    // default of 0 dB in the middle of the control.
    const CParamCase kShelfGain = {"Gain", "dB", -40.0, 40.0, 0.0, "", -7.04, "-7.0", false};

    INSTANTIATE_TEST_SUITE_P(
        EveryBiquadModule, BiquadModulesDescriptions,
        ::testing::Values(CDescriptionCase{"band-pass",
                                           "BP Filter",
                                           {{"Frequency", "Hz", 20.0, 22000.0, 650.0, "", 650.0, "650 ", true},
                                            {"Bandwidth", "Oct", 0.01, 5.0, 1.0, "", 0.25, "0.25 ", true}}},
                          CDescriptionCase{"resonant low-pass", "LP Filter", {kCutoff2000, kResoBoost}},
                          CDescriptionCase{"resonant high-pass", "HP Filter", {kCutoff500, kResoBoost}},
                          CDescriptionCase{"high shelf", "High Shelf Filter", {kCorner, kShelfGain}},
                          CDescriptionCase{"low shelf", "Low Shelf Filter", {kCorner, kShelfGain}}));
} // namespace BiquadModulesTest
