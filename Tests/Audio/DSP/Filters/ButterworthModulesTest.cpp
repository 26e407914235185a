// The Butterworth modules (low-pass, all-pass, phase shifter): their sections at worked examples, fractional
// orders and ramps against a reference cascade, and their descriptions.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Math/CFilterCascadeGainResponse.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/IDynamicObject.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ButterworthModulesTest
{
    using namespace FilterModuleTestSupport;
    using Pellam::Audio::DSP::Functions::CFilterCascadeGainResponse;
    using CCoefficients = std::array<double, 5>;

    // The cascade a module runs (of its order rounded up), as its gain curve holds it after UpdateOutputObjects.
    const CFilterCascadeGainResponse& Cascade(DSP::IFilter& module)
    {
        // The update has to come first, or the curve could still show an earlier design. Curve 0
        // is the linear gain, and the cast to a reference throws std::bad_cast if it has another
        // type. Callers keep the module alive while they read the result.
        module.UpdateOutputObjects();
        return dynamic_cast<const CFilterCascadeGainResponse&>(module.GetOutputCurves().GetValue(0));
    }

    // Makes a module of one channel; the values are the cut-off in Hz, then the order or amount.
    std::unique_ptr<DSP::IFilter> Started(const char* kind, double sampleRate, const std::vector<double>& values)
    {
        std::unique_ptr<DSP::IFilter> module = FindKind(kind).make(1);
        Start(*module, sampleRate, values);
        return module;
    }

    // The quality factor of a low-pass section: alpha = (1 + a2) / (1 - a2) and Q = sin(w) / (2·alpha).
    double QualityOf(const Pellam::Audio::DSP::Functions::CBiquadGain& section, double w)
    {
        // Inverts the design: with a2 = (alpha - 1) / (alpha + 1), the quotient (1 + a2) / (1 -
        // a2) is alpha again. This holds for feedback coefficients that are added, as the modules
        // store them.
        const double alpha = (1.0 + section.m_a2) / (1.0 - section.m_a2);
        return std::sin(w) / (2.0 * alpha);
    }

    // ---- Designs ----

    TEST(ButterworthModulesDesign, OrderFourAndThreeHaveTheirQualityFactors)
    {
        const double w = 2.0 * kPi * 1000.0 / 48000.0;
        std::unique_ptr<DSP::IFilter> four = Started("Butterworth low-pass", 48000.0, {1000.0, 4.0});
        const CFilterCascadeGainResponse& cascade4 = Cascade(*four);
        ASSERT_EQ(cascade4.m_Biquads.GetCount(), 2);
        EXPECT_FALSE(cascade4.m_UseOddStage);
        // Section i has Q = 1 / (2·sin((i + 0.5)·π / N)). For N = 4 the angles are 22.5° and
        // 67.5°, which gives 1.3066 and 0.5412, the sharper section first. Their product is
        // 0.7071, the gain expected at the cut-off.
        EXPECT_NEAR(QualityOf(cascade4.m_Biquads[0], w), 1.3066, 1e-4);
        EXPECT_NEAR(QualityOf(cascade4.m_Biquads[1], w), 0.5412, 1e-4);
        EXPECT_NEAR(cascade4.Evaluate(1000.0), std::sqrt(0.5), 1e-12);

        std::unique_ptr<DSP::IFilter> three = Started("Butterworth low-pass", 48000.0, {1000.0, 3.0});
        const CFilterCascadeGainResponse& cascade3 = Cascade(*three);
        ASSERT_EQ(cascade3.m_Biquads.GetCount(), 1);
        // Order 3 leaves one section at 30°, where the sine is 0.5 and Q is therefore 1; the
        // remaining order goes to the first-order stage.
        EXPECT_NEAR(QualityOf(cascade3.m_Biquads[0], w), 1.0, 1e-12);
        ASSERT_TRUE(cascade3.m_UseOddStage);
        // The first-order stage at tan(w / 2): b0 = b1 = K / (1 + K), a1 = (1 - K) / (1 + K).
        const double K = std::tan(w / 2.0);
        EXPECT_NEAR(cascade3.m_OddFilter.m_b0, K / (1.0 + K), 1e-15);
        EXPECT_NEAR(cascade3.m_OddFilter.m_b1, K / (1.0 + K), 1e-15);
        EXPECT_NEAR(cascade3.m_OddFilter.m_a1, (1.0 - K) / (1.0 + K), 1e-15);
    }

    TEST(ButterworthModulesDesign, OrderZeroPassesUnchanged)
    {
        for (const char* kind :
             {"Butterworth low-pass", "Butterworth high-pass", "Butterworth all-pass", "phase shifter"})
        {
            std::unique_ptr<DSP::IFilter> module = FindKind(kind).make(2);
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(44100.0, 128);
            harness.SetParam(0, 300.0);
            harness.SetParam(1, 0.0);
            const CSignals input = {ModuleTest::Noise(3000, 1), ModuleTest::Noise(3000, 2)};
            // Exact equality is possible because order 0 has neither a section nor a first-order
            // stage, so no arithmetic rounds the samples.
            EXPECT_EQ(harness.Process(input), input) << kind;
        }
    }

    // Order 1 is the first-order high-pass: nothing at 0 Hz, everything at half the rate, 1/√2 at the cut-off;
    // order 4 is 3 dB down at its cut-off too.
    TEST(ButterworthModulesDesign, HighPassGainsAtZeroCutoffAndHalfTheRate)
    {
        std::unique_ptr<DSP::IFilter> first = Started("Butterworth high-pass", 48000.0, {1000.0, 1.0});
        const CFilterCascadeGainResponse& cascade1 = Cascade(*first);
        EXPECT_EQ(cascade1.m_Biquads.GetCount(), 0);
        ASSERT_TRUE(cascade1.m_UseOddStage);
        EXPECT_NEAR(cascade1.Evaluate(0.0), 0.0, 1e-15);
        EXPECT_NEAR(cascade1.Evaluate(24000.0), 1.0, 1e-12);
        EXPECT_NEAR(cascade1.Evaluate(1000.0), std::sqrt(0.5), 1e-12);

        std::unique_ptr<DSP::IFilter> four = Started("Butterworth high-pass", 48000.0, {1000.0, 4.0});
        const CFilterCascadeGainResponse& cascade4 = Cascade(*four);
        ASSERT_EQ(cascade4.m_Biquads.GetCount(), 2);
        EXPECT_NEAR(cascade4.Evaluate(1000.0), std::sqrt(0.5), 1e-12);
        // Measures the samples the module really produces, while the checks above read only its
        // curve. The level is 20·log10(√0.5) = -3.0103 dB.
        const CSignal response = ImpulseResponse(*four, 48000.0, {1000.0, 4.0}, 8192);
        EXPECT_NEAR(TodB(std::abs(TransformAt(response, 1000.0, 48000.0))), -3.0103, 0.01);
    }

    // Well below the cut-off every order adds 6 dB per octave to the slope, measured on the impulse response
    // (up to the depth that float samples resolve).
    TEST(ButterworthModulesDesign, HighPassStopbandFallsSixDecibelsPerOctavePerOrder)
    {
        for (int order = 1; order <= 4; ++order)
        {
            SCOPED_TRACE(order);
            std::unique_ptr<DSP::IFilter> module = FindKind("Butterworth high-pass").make(1);
            const CSignal response = ImpulseResponse(*module, 48000.0, {4000.0, static_cast<double>(order)}, 16384);
            // 500 and 1000 Hz lie three and two octaves below the cut-off of 4000 Hz, where the
            // slope has nearly settled. Order 1 should give about 6 dB between them and order 4
            // about 24 dB.
            const double octave = TodB(std::abs(TransformAt(response, 1000.0, 48000.0))) -
                                  TodB(std::abs(TransformAt(response, 500.0, 48000.0)));
            EXPECT_NEAR(octave, 6.0206 * order, 0.25);
        }
    }

    TEST(ButterworthModulesDesign, PhaseShifterRunsFiftySectionsAtFullAmount)
    {
        std::unique_ptr<DSP::IFilter> module = Started("phase shifter", 48000.0, {1000.0, 100.0});
        const CFilterCascadeGainResponse& cascade = Cascade(*module);
        // Each section takes two orders, so an amount of 100 makes 50 sections and leaves nothing
        // for a first-order stage.
        EXPECT_EQ(cascade.m_Biquads.GetCount(), 50);
        EXPECT_FALSE(cascade.m_UseOddStage);
        // An all-pass changes phase but not level; the tolerance leaves room for the rounding of
        // 50 multiplied gains.
        for (const double frequency : {20.0, 1000.0, 21000.0})
            EXPECT_NEAR(cascade.Evaluate(frequency), 1.0, 1e-9) << frequency;
    }

    // ---- The reference cascade ----

    // The design and the blending kernel of one channel written out plainly, with the channel's memories kept the
    // way the module keeps them: sections that join start cleared, the first-order memories are cleared when
    // the order becomes odd and greater than before.
    class CReferenceButterworth
    {
    public:
        // With both flags false the design is a low-pass. The callers set at most one of them, and
        // the phase shifter runs as an all-pass.
        CReferenceButterworth(bool allPass, double sampleRate, bool highPass = false)
            : factor(2.0 * kPi / sampleRate), m_allPass(allPass), m_highPass(highPass)
        {}

        // A design for the angular cut-off (factor · Frequency) and order N.
        void Design(double angularFrequency, double order)
        {
            // Holds the cut-off just below half the rate, 23952 Hz at 48000 Hz. At half the rate
            // sin(w) reaches zero and beyond it turns negative, which would make alpha negative
            // and the sections unstable.
            const double w = std::min(angularFrequency, 2.0 * kPi * 0.499);
            // The structure follows the order rounded up, and the weights make up the difference.
            // Order 3.5 gives ceiling 4, two sections and fraction 0.5, so a = 0.5 and b = 0.5.
            // Order 2.5 gives ceiling 3, one full section and the first-order stage at b = 0.5.
            const int ceiling = static_cast<int>(std::ceil(order));
            const int count = ceiling / 2;
            const bool odd = (ceiling & 1) != 0;
            const double fraction = ceiling - order;
            // At an odd ceiling a is 0, which Process reads as "no section is blended" and not as
            // a weight of nothing. At a whole even order a is 1 and b is 0, so the last section
            // counts in full and the first-order stage is skipped.
            a = odd ? 0.0 : 1.0 - fraction;
            b = odd ? 1.0 - fraction : fraction;

            const int channelOrder = 2 * count + (odd ? 1 : 0);
            // Resizing keeps the memories of sections that stay and appends cleared ones. A
            // section that was dropped and comes back therefore starts from silence.
            m_memories.resize(static_cast<std::size_t>(count), {0.0, 0.0, 0.0, 0.0});
            // Going from 2 to 2.1 raises the rounded order from 2 to 3, and the stage, idle until
            // now, must not start from stale samples. Going from 3.5 down to 3 keeps the memories,
            // because the stage was already running at half weight.
            if (odd && channelOrder > m_order)
                m_firstOrderMemories = {0.0, 0.0};
            m_order = channelOrder;

            // The angles use the fractional order itself, not its ceiling, so the sections move
            // smoothly during a ramp. At order 0 the quotient is infinite but stays unused, as
            // there are no sections.
            const double step = kPi / order;
            const double s = std::sin(w);
            const double k = std::cos(w);
            sections.assign(static_cast<std::size_t>(count), {});
            for (int i = 0; i < count; ++i)
            {
                // The angle stays between 0 and π for the sections in use, so alpha is positive
                // and the division by 1 + alpha below cannot fail. Regrouping these products can
                // change the last bit, and the ramp test compares samples for equality.
                const double alpha = std::sin((i + 0.5) * step) * s;
                const double g = 1.0 / (1.0 + alpha);
                // Coefficients are stored as b0, b1, b2, a1, a2, with the feedback signs already
                // turned so that Section only adds. In the all-pass the numerator mirrors the
                // denominator, b0 = -a2, b1 = -a1 and b2 = 1, which keeps the gain at 1 at any
                // frequency.
                if (m_allPass)
                    sections[i] = {(1.0 - alpha) * g, -2.0 * k * g, (1.0 + alpha) * g, 2.0 * k * g, -(1.0 - alpha) * g};
                else if (m_highPass)
                    sections[i] = {(1.0 + k) * g / 2.0, -(1.0 + k) * g, (1.0 + k) * g / 2.0, 2.0 * k * g,
                                   (alpha - 1.0) * g};
                else
                    sections[i] = {(1.0 - k) * g * 0.5, (1.0 - k) * g, (1.0 - k) * g * 0.5, 2.0 * k * g,
                                   (alpha - 1.0) * g};
            }
            // With K = tan(w / 2) = s / (1 + k), the factor s·d equals K / (1 + K), the form the
            // order-three test checks. The tangent itself is not needed.
            const double d = 1.0 / (s + 1.0 + k);
            // The high-pass designs its first-order stage at odd orders only; an even one blends the last.
            if (m_highPass)
            {
                // In a ramp from 3 to 4 the stage thus keeps the coefficients of order 3 while b
                // fades it out.
                if (odd)
                    firstOrder = {(1.0 + k) * d, -(1.0 + k) * d, (1.0 - s + k) * d};
            }
            else if (m_allPass)
                firstOrder = {(s - 1.0 - k) * d, 1.0, -((s - 1.0 - k) * d)};
            else
                firstOrder = {s * d, s * d, (1.0 - s + k) * d};
        }

        // Runs one sample through the full sections, then the blended last section, then the
        // first-order stage. The memories depend on earlier samples, so the calls must follow the
        // signal's order without gaps.
        double Process(double x)
        {
            const int count = static_cast<int>(sections.size());
            // When a is not 0 the last section is left out of the loop and blended on its own. At
            // order 0 this yields -1, and the loop does not run.
            const int full = a != 0.0 ? count - 1 : count;
            for (int i = 0; i < full; ++i)
                x = Section(i, x);
            if (count > 0 && a != 0.0)
                x = (1.0 - a) * x + Section(count - 1, Flush(a * x));
            if (b != 0.0)
            {
                // The weight is applied to the input of the stage and not to its output, so the
                // memories hold weighted samples. Scaling the output instead would give the same
                // result at a constant b but not while b is ramped.
                const double u = Flush(b * x);
                const double y = Flush(firstOrder[0] * u + firstOrder[1] * m_firstOrderMemories[0] +
                                       firstOrder[2] * m_firstOrderMemories[1]);
                // Stored after y is computed, because the line above still needs the previous
                // input and output.
                m_firstOrderMemories = {u, y};
                x = (1.0 - b) * x + y;
            }
            return x;
        }

        // 2π / sample rate.
        double factor;
        // Open to the tests, one of which replaces the sections with those read from a module.
        std::vector<CCoefficients> sections;
        // b0, b1 and the added feedback a1. It keeps its values between designs, which the
        // high-pass relies on at even ceilings.
        std::array<double, 3> firstOrder = {};
        // Weight of the last section, or 0 when all sections run in full.
        double a = 0.0;
        // Weight of the first-order stage; 0 skips the stage and leaves its memories untouched.
        double b = 0.0;

    private:
        double Section(int i, double x)
        {
            const CCoefficients& c = sections[static_cast<std::size_t>(i)];
            std::array<double, 4>& m = m_memories[static_cast<std::size_t>(i)];
            // The direct form: two past inputs and two past outputs, each with its own
            // coefficient. The memories stay meaningful when the coefficients change at every
            // sample, since they hold plain signal values.
            const double y = Flush(c[0] * x + c[1] * m[0] + c[2] * m[1] + c[3] * m[2] + c[4] * m[3]);
            // The braces build a complete new array before the assignment, so m[0] and m[2] are
            // still the old values when they move one place back.
            m = {x, m[0], y, m[2]};
            return y;
        }

        bool m_allPass;
        bool m_highPass;
        // Per section the last two inputs, then the last two outputs, newest first in each pair.
        std::vector<std::array<double, 4>> m_memories;
        std::array<double, 2> m_firstOrderMemories = {};
        // The rounded-up order of the previous design, compared in Design to see whether the
        // first-order stage has just joined.
        int m_order = 0;
    };

    // ---- Fractional orders and ramps ----

    struct CRampCase
    {
        // Both the key for FindKind and the text from which the test chooses the reference's type,
        // so the spelling must match.
        const char* kind;
        // Start values (Frequency, order), then the per-sample steps of one or two orders.
        std::vector<std::vector<double>> levels;
    };

    // GoogleTest finds this overload through the namespace of the type and uses it to name a
    // failing case, instead of printing the bytes of the structure.
    void PrintTo(const CRampCase& c, std::ostream* os)
    {
        *os << c.kind << " from (" << c.levels[0][0] << ", " << c.levels[0][1] << "), " << c.levels.size() - 1
            << " order(s)";
    }

    class ButterworthModulesRamp : public ::testing::TestWithParam<CRampCase>
    {
    protected:
        static constexpr double kRate = 48000.0;
        // The case list writes steps as n / 256 to match this length: an order of 4 with a step of
        // -1/256 arrives at 3. Such steps are exact in binary, so the order reaches whole numbers
        // without rounding.
        static constexpr int kBlock = 256;
    };

    // Sample i runs with the start values advanced by i steps, both by addition; the end values hold exactly
    // after the block.
    TEST_P(ButterworthModulesRamp, FollowsTheReferenceAndEndsOnTheEndValues)
    {
        const CRampCase& c = GetParam();
        const bool highPass = std::string(c.kind) == "Butterworth high-pass";
        // Whatever is neither low-pass nor high-pass counts as an all-pass, which takes in the
        // phase shifter.
        const bool allPass = std::string(c.kind) != "Butterworth low-pass" && !highPass;
        std::unique_ptr<DSP::IFilter> module = FindKind(c.kind).make(1);
        Start(*module, kRate, c.levels[0]);
        CTestVariations variations(*module);
        std::vector<double> end = c.levels[0];
        // The end is reckoned from the first-order step alone. In the case from 9000 Hz with steps
        // -20 and 0.05 it is 3880 Hz, while stepping with both orders arrives near 5525 Hz. The
        // checks after the block therefore show that the module takes the given end values and not
        // its running sums.
        for (int i = 0; i < 2; ++i)
            end[i] += kBlock * c.levels[1][i];
        CTestVariations::Set(variations.m_start, c.levels[0]);
        CTestVariations::Set(variations.m_end, end);
        // Level 0 is left out, since the start values already went into m_start; the entries are
        // the steps alone.
        variations.SetEntries({c.levels.begin() + 1, c.levels.end()});

        const CSignal input = ModuleTest::Noise(kBlock, 23);
        PellamTest::CTestChannels in(1, kBlock);
        PellamTest::CTestChannels out(1, kBlock);
        in[0] = input;
        RunBlock(*module, in, out, 0, kBlock, &variations);

        // The module's own units: angular frequency and order, each level converted on its own.
        CReferenceButterworth reference(allPass, kRate, highPass);
        std::vector<std::vector<double>> values = c.levels;
        // The conversion is linear, so it applies to the steps as well as to the start. Converting
        // after the additions would round differently and break the exact comparison below.
        for (std::vector<double>& level : values)
            level[0] *= reference.factor;
        // Designed before the loop because sample 0 runs with the unchanged start values.
        reference.Design(values[0][0], values[0][1]);
        for (int n = 0; n < kBlock; ++n)
        {
            ASSERT_EQ(out[0][n], ToStream(reference.Process(input[n]))) << "sample " << n;
            // The highest level goes first, so a second-order step already counts in the same
            // sample. With 9000, -20 and 0.05 in Hz, the step becomes -19.95 and the frequency
            // then 8980.05.
            for (int l = static_cast<int>(values.size()) - 2; l >= 0; --l)
                for (int i = 0; i < 2; ++i)
                    values[l][i] += values[l + 1][i];
            reference.Design(values[0][0], values[0][1]);
        }

        // A fresh module set directly to the end values shows what the ramped one must have
        // settled on, down to the last bit.
        std::unique_ptr<DSP::IFilter> atEnd = Started(c.kind, kRate, end);
        const CFilterCascadeGainResponse& ramped = Cascade(*module);
        const CFilterCascadeGainResponse& direct = Cascade(*atEnd);
        ASSERT_EQ(ramped.m_Biquads.GetCount(), direct.m_Biquads.GetCount());
        for (int i = 0; i < direct.m_Biquads.GetCount(); ++i)
        {
            EXPECT_EQ(ramped.m_Biquads[i].m_b0, direct.m_Biquads[i].m_b0);
            EXPECT_EQ(ramped.m_Biquads[i].m_a2, direct.m_Biquads[i].m_a2);
        }
        EXPECT_EQ(ramped.m_UseOddStage, direct.m_UseOddStage);
        EXPECT_EQ(ramped.m_OddFilter.m_b0, direct.m_OddFilter.m_b0);
    }

    // The rising ramps from order 0 make sections join one by one, and the falling ones make them
    // leave, so the handling of the memories is exercised in both directions.
    INSTANTIATE_TEST_SUITE_P(
        OneAndTwoOrders, ButterworthModulesRamp,
        ::testing::Values(CRampCase{"Butterworth low-pass", {{1000.0, 4.0}, {4.0, -1.0 / 256.0}}},
                          CRampCase{"Butterworth low-pass", {{300.0, 0.0}, {30.0, 8.0 / 256.0}}},
                          CRampCase{"Butterworth low-pass", {{9000.0, 7.0}, {-20.0, -0.02}, {0.05, 1e-4}}},
                          CRampCase{"Butterworth all-pass", {{2000.0, 1.0}, {-3.0, 5.0 / 256.0}}},
                          // Slope 3 to 4: order 3.5 halfway, the second section and the first-order stage of
                          // order 3 each at weight 0.5.
                          CRampCase{"Butterworth high-pass", {{1000.0, 3.0}, {0.0, 1.0 / 256.0}}},
                          CRampCase{"Butterworth high-pass", {{200.0, 8.0}, {40.0, -8.0 / 256.0}}},
                          CRampCase{"phase shifter", {{500.0, 0.0}, {2.0, 100.0 / 256.0}}},
                          CRampCase{"phase shifter", {{4000.0, 60.0}, {-5.0, -0.1}, {0.01, -0.001}}}));

    // Between 4 and 3 the cascade keeps the structure of order 4: its second section blended in by N - 3 and
    // the first-order stage, designed for the current frequency, by B = 4 - N.
    TEST(ButterworthModulesDesign, RampFromFourToThreeBlendsTheFirstOrderStage)
    {
        // Exercises the reference alone, without a module, to show that the blending used to judge
        // the modules has the intended weights.
        CReferenceButterworth reference(false, 48000.0);
        for (int i = 0; i <= 256; ++i)
        {
            // At i = 64 the order is 3.75, so a is 0.75 and b is 0.25; the two add up to 1
            // throughout this range.
            const double order = 4.0 - i / 256.0;
            reference.Design(reference.factor * (1000.0 + 4.0 * i), order);
            if (i < 256)
            {
                EXPECT_EQ(reference.sections.size(), 2u);
                EXPECT_DOUBLE_EQ(reference.b, 4.0 - order);
                EXPECT_DOUBLE_EQ(reference.a, order - 3.0);
            }
        }
        // At exactly 3 the second section is gone and the first-order stage counts in full. One
        // step earlier the section's weight was only 1/256, so its removal hardly shows.
        EXPECT_EQ(reference.sections.size(), 1u);
        EXPECT_EQ(reference.a, 0.0);
        EXPECT_EQ(reference.b, 1.0);
    }

    // N = 3.5 runs two sections, the second at half weight, then the first-order stage at half weight, with
    // the coefficients of order 4 the curve shows.
    TEST(ButterworthModulesDesign, OrderThreeAndAHalfBlendsHalfAndHalf)
    {
        std::unique_ptr<DSP::IFilter> module = FindKind("Butterworth low-pass").make(1);
        // The impulse response comes first, as it sets the cut-off and order that the curve is
        // then read for.
        const CSignal response = ImpulseResponse(*module, 48000.0, {1000.0, 3.5}, 2048);
        const CFilterCascadeGainResponse& cascade = Cascade(*module);
        ASSERT_EQ(cascade.m_Biquads.GetCount(), 2);

        CReferenceButterworth reference(false, 48000.0);
        reference.Design(reference.factor * 1000.0, 3.5);
        ASSERT_EQ(reference.a, 0.5);
        ASSERT_EQ(reference.b, 0.5);
        for (int i = 0; i < 2; ++i)
        {
            // Taking the sections from the module narrows the comparison to the blending: the
            // weights a and b and the first-order stage still come from the reference.
            reference.sections[i] = {cascade.m_Biquads[i].m_b0, cascade.m_Biquads[i].m_b1, cascade.m_Biquads[i].m_b2,
                                     cascade.m_Biquads[i].m_a1, cascade.m_Biquads[i].m_a2};
        }
        // The curve of an even ceiling shows no first-order stage: its coefficients are the order-3 design's.
        const double w = 2.0 * kPi * 1000.0 / 48000.0;
        const double d = 1.0 / (std::sin(w) + 1.0 + std::cos(w));
        EXPECT_NEAR(reference.firstOrder[0], std::sin(w) * d, 1e-15);
        // Feeds a single 1 followed by zeros, to match the module's impulse response. The
        // tolerance allows for samples stored with less precision than the reference's doubles.
        for (int n = 0; n < 2048; ++n)
            ASSERT_NEAR(response[n], reference.Process(n == 0 ? 1.0 : 0.0), 1e-7) << "sample " << n;
    }

    // ---- Blocks without ramps ----

    // Contiguous channels take a loop per channel, with the memories of short cascades held in registers; frame
    // ordered ones the frame processor. Both give the same samples for every structure: whole orders with and
    // without the first-order stage, blended ones, and cascades longer than the loops unrolled.
    TEST(ButterworthModulesPlainBlocks, AgreeWithTheFramePathAtEveryStructure)
    {
        // The orders select different structures. 0.5 has only a first-order stage at half weight,
        // 3.5 blends a section and the stage, 6.25 has three sections and the stage at 0.25, 37
        // has 18 sections and the stage, and 100 has 50 sections.
        const struct
        {
            const char* kind;
            double order;
        } cases[] = {{"Butterworth low-pass", 0.0},  {"Butterworth low-pass", 0.5}, {"Butterworth low-pass", 1.0},
                     {"Butterworth low-pass", 2.0},  {"Butterworth low-pass", 3.0}, {"Butterworth low-pass", 3.5},
                     {"Butterworth low-pass", 4.0},  {"Butterworth low-pass", 5.0}, {"Butterworth low-pass", 6.0},
                     {"Butterworth low-pass", 6.25}, {"Butterworth low-pass", 7.0}, {"Butterworth low-pass", 8.0},
                     {"Butterworth all-pass", 2.5},  {"phase shifter", 37.0},       {"phase shifter", 100.0}};
        const CSignals input = {ModuleTest::Noise(2000, 41), ModuleTest::Noise(2000, 42)};
        for (const auto& c : cases)
        {
            std::unique_ptr<DSP::IFilter> plain = FindKind(c.kind).make(2);
            Start(*plain, 44100.0, {1500.0, c.order});
            // Cloned after Start and before any block, so both paths are meant to begin with the
            // same parameters and fresh memories.
            std::unique_ptr<DSP::IFilter> interleaved(plain->Clone());
            // The second block starts from the memories the first one left, so it fails if a loop
            // does not write back what it held in registers.
            for (int block = 0; block < 2; ++block)
                ASSERT_EQ(RunContiguous(*plain, input), RunInterleaved(*interleaved, input))
                    << c.kind << ", order " << c.order << ", block " << block;
        }
    }

    // Ramps of frequency and slope, across whole and blended structures, give the same samples on contiguous
    // channels as through the frame processor.
    TEST(ButterworthModulesPlainBlocks, RampsAgreeWithTheFramePath)
    {
        // The first case moves only the frequency and keeps the structure; the others change the
        // order as well, so sections join or leave inside a block.
        const struct
        {
            const char* kind;
            std::vector<std::vector<double>> levels;
        } cases[] = {{"Butterworth low-pass", {{1000.0, 8.0}, {4.0, 0.0}}},
                     {"Butterworth low-pass", {{300.0, 1.0}, {3.0, 6.0 / 300.0}}},
                     {"Butterworth high-pass", {{5000.0, 7.0}, {-10.0, -0.01}, {0.02, -1e-5}}},
                     {"Butterworth all-pass", {{2000.0, 2.5}, {-3.0, 0.004}}},
                     {"phase shifter", {{500.0, 30.0}, {2.0, 0.1}}}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.kind);
            const auto [plain, frames] = RunRampBothWays(c.kind, c.levels[0], {c.levels.begin() + 1, c.levels.end()});
            // The sizes must agree before the loops, which index the second result by the size of
            // the first.
            ASSERT_EQ(plain.size(), frames.size());
            // The entries alternate between the two channels of each block, so k = 5 is channel 1
            // of block 2.
            for (std::size_t k = 0; k < plain.size(); ++k)
                for (std::size_t n = 0; n < plain[k].size(); ++n)
                    ASSERT_EQ(plain[k][n], frames[k][n])
                        << "block " << k / 2 << ", channel " << k % 2 << ", sample " << n;
        }
    }

    // ---- Descriptions ----

    double MaxSlope(const Pellam::DataModel::Objects::IConstParamInfo& info)
    {
        // Answers -1 when there is no metadata or no such entry, which cannot be mistaken for one
        // of the positive limits the tests expect.
        const Pellam::Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
        if (metadata == nullptr)
            return -1.0;
        // The created object belongs to the caller, hence the unique_ptr. The factory returns an
        // untyped pointer, and the cast is valid because the type asked for by its identifier is
        // the one cast to.
        const std::unique_ptr<Pellam::DataModel::IConstCaptureParam> slope(
            static_cast<Pellam::DataModel::IConstCaptureParam*>(metadata->CreateObject(
                "max_slope", Pellam::Runtime::TTypeInfo<Pellam::DataModel::IConstCaptureParam>::s_TypeID, nullptr)));
        return slope != nullptr ? slope->GetValue() : -1.0;
    }

    // Sets just the channel count and the largest order; other members keep what the default
    // constructor gives them.
    Pellam::Audio::DSP::Filters::CButterworthFilter::Create Record(int channels, int maxOrder)
    {
        Pellam::Audio::DSP::Filters::CButterworthFilter::Create create;
        create.channelsCount = channels;
        create.maxOrder = maxOrder;
        return create;
    }

    TEST(ButterworthModulesDescriptions, LowPassOffersItsSlopes)
    {
        const Filters::CButterworthLowPassFilter module(Record(2, 4));
        const auto& params = module.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), 2);

        const auto& frequency = params.GetItem(Filters::CButterworthFilter::kFrequency);
        EXPECT_STREQ(frequency.GetName(), "Frequency");
        EXPECT_EQ(Unit(frequency), "Hz");
        EXPECT_EQ(frequency.GetType(), 2);
        EXPECT_EQ(frequency.GetMin(), 20.0);
        EXPECT_EQ(frequency.GetMax(), 22000.0);
        // The default is the top of the range, and the slope's default is order 0, so a new
        // low-pass passes the signal unchanged.
        EXPECT_EQ(frequency.GetDefault(), 22000.0);
        EXPECT_EQ(ToText(frequency, 1234.5), "1.23 k");
        EXPECT_EQ(frequency.GetMetadata(), nullptr);

        const auto& slope = params.GetItem(Filters::CButterworthFilter::kSlope);
        EXPECT_STREQ(slope.GetName(), "Slope");
        EXPECT_EQ(Unit(slope), "dB/oct");
        EXPECT_EQ(slope.GetType(), 1);
        EXPECT_EQ(slope.GetMin(), 0.0);
        EXPECT_EQ(slope.GetMax(), 4.0);
        EXPECT_EQ(slope.GetDefault(), 0.0);
        const char* texts[] = {"0", "6", "12", "18", "24"};
        // The value is an order but is shown as a slope of 6 dB per octave each, so order 3 reads
        // "18".
        for (int order = 0; order <= 4; ++order)
            EXPECT_EQ(ToText(slope, order), texts[order]);
        EXPECT_EQ(MaxSlope(slope), 66.66666666666667);

        const DSP::IConstFilterProductInfo& product = module.GetProductInfo();
        EXPECT_STREQ(product.GetManufacturer(), "Quenmar Audio");
        EXPECT_STREQ(product.GetName(), "Butterworth LP Filter");
        EXPECT_STREQ(product.GetVersion(), "1.1");
        EXPECT_STREQ(product.GetDescription(), "");
        EXPECT_EQ(product.GetNumber(), 13);
        EXPECT_EQ(module.GetProcessInfo().GetIOConfigurations().GetCount(), 2);
    }

    // The limit on the order's change grows with the maximum order above a floor of 66.67 orders per second.
    TEST(ButterworthModulesDescriptions, SlopeLimitGrowsWithTheMaximumOrder)
    {
        // The figures fit (maxOrder + 1)·10/3 with the floor applied: 19 gives 66.67, exactly the
        // floor, 20 gives 70 and 100 gives 336.67. The pair 19 and 20 marks where the limit starts
        // to grow.
        const struct
        {
            int maxOrder;
            double maxSlope;
        } cases[] = {
            {1, 66.66666666666667}, {19, 66.66666666666667}, {20, 70.0}, {29, 100.0}, {100, 336.6666666666667}};
        for (const auto& c : cases)
        {
            const Filters::CButterworthLowPassFilter module(Record(1, c.maxOrder));
            const auto& slope = module.GetParamsInfo().GetItem(Filters::CButterworthFilter::kSlope);
            EXPECT_NEAR(MaxSlope(slope), c.maxSlope, 1e-12) << c.maxOrder;
            EXPECT_EQ(slope.GetMax(), c.maxOrder);
            EXPECT_EQ(ToText(slope, c.maxOrder), std::to_string(6 * c.maxOrder));
        }
    }

    TEST(ButterworthModulesDescriptions, AllPassAndPhaseShifterOfferAnAmount)
    {
        const Filters::CButterworthAllPassFilter allPass(Record(2, 8));
        const CPhaseShifter shifter(2);
        // The structure refers to the modules instead of copying them, so both are declared before
        // it and outlive the loop.
        const struct
        {
            const DSP::IFilter& module;
            const char* name;
            const char* version;
            double max;
        } cases[] = {{allPass, "Butterworth AP Filter", "1.1", 8.0}, {shifter, "Phase Shifter", "1.0", 100.0}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            const auto& amount = c.module.GetParamsInfo().GetItem(Filters::CButterworthAllPassFilter::kAmount);
            EXPECT_STREQ(amount.GetName(), "Amount");
            EXPECT_EQ(Unit(amount), "");
            EXPECT_EQ(amount.GetType(), 1);
            EXPECT_EQ(amount.GetMin(), 0.0);
            EXPECT_EQ(amount.GetMax(), c.max);
            EXPECT_EQ(amount.GetDefault(), 0.0);
            // Unlike the slope of the low-pass, the amount is shown as the plain number, with no
            // factor of 6 and no unit.
            EXPECT_EQ(ToText(amount, 37.0), "37");
            EXPECT_EQ(amount.GetMetadata(), nullptr);
            // The frequency starts at the bottom of its range here, while the low-pass starts at
            // the top.
            EXPECT_EQ(c.module.GetParamsInfo().GetItem(Filters::CButterworthFilter::kFrequency).GetDefault(), 20.0);
            EXPECT_STREQ(c.module.GetProductInfo().GetName(), c.name);
            EXPECT_STREQ(c.module.GetProductInfo().GetVersion(), c.version);
            EXPECT_EQ(c.module.GetProductInfo().GetNumber(), 13);
        }
        // Cloning through the base interface must keep the derived type; a clone cut down to the
        // plain all-pass would lose the name and the range up to 100.
        std::unique_ptr<DSP::IFilter> clone(shifter.Clone());
        EXPECT_NE(dynamic_cast<CPhaseShifter*>(clone.get()), nullptr);
        EXPECT_STREQ(clone->GetProductInfo().GetName(), "Phase Shifter");
    }

    TEST(ButterworthModulesDescriptions, TwoCurvesDirtyFromTheStart)
    {
        Filters::CButterworthLowPassFilter module(Record(1, 4));
        const auto& curves = module.GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 2);
        EXPECT_STREQ(curves.GetItem(0).GetName(), "Frequency Response (Gain)");
        EXPECT_STREQ(curves.GetItem(1).GetName(), "Frequency Response (Gain dB)");
        // The same range on two scales: a gain of 0.01 is -40 dB and 100 is 40 dB, matching the
        // limits of the second curve.
        EXPECT_NEAR(curves.GetItem(0).GetYInfo().GetMin(), 0.01, 1e-15);
        EXPECT_NEAR(curves.GetItem(0).GetYInfo().GetMax(), 100.0, 1e-12);
        EXPECT_EQ(Unit(curves.GetItem(0).GetYInfo()), "dB");
        EXPECT_EQ(curves.GetItem(1).GetYInfo().GetMin(), -40.0);
        EXPECT_EQ(curves.GetItem(1).GetYInfo().GetMax(), 40.0);
        EXPECT_EQ(curves.GetItem(1).GetXInfo().GetMax(), 22000.0);

        EXPECT_TRUE(module.GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
        EXPECT_TRUE(module.GetOutputCurvesDirtyFlags().GetItem(1).IsDirty());
        // The flags are cleared before cloning, so dirty flags on the clone cannot be copies of
        // the original's state. A clone has to announce its own curves as not yet computed.
        module.GetOutputCurvesDirtyFlags().GetItem(0).SetClean();
        module.GetOutputCurvesDirtyFlags().GetItem(1).SetClean();
        std::unique_ptr<DSP::IFilter> clone(module.Clone());
        EXPECT_TRUE(clone->GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
        EXPECT_TRUE(clone->GetOutputCurvesDirtyFlags().GetItem(1).IsDirty());
    }
} // namespace ButterworthModulesTest
