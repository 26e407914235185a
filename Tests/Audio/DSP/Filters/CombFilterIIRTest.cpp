// The IIR comb module: its recursion, delay smoothing and ramps against a reference, worked examples at 48 kHz,
// the shortest and longest delays, its curves and its descriptions.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace CombFilterIIRTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CCombFilterIIR;

    // ---- The reference ----

    // The comb's recursion written out plainly on the whole history of what the line took in (zeros before the
    // last reset): per sample, d = d + (D - d)·k (0 when below 2^-1021), i = trunc(d), r = d - i,
    // fed = g·(w[n - i] + (w[n - i - 1] - w[n - i])·r), w[n] = x + fed, y = x + fed; D = 1 / p, at least 1 and at
    // most the longest delay the lines hold.
    class CReferenceComb
    {
    public:
        // The factor is 1 - 10^(-1 / (0.05·rate)), so what is left of a jump shrinks tenfold in 50
        // ms at any rate. At 48 kHz that is 2400 samples and a factor of about 0.00096 per sample.
        CReferenceComb(double sampleRate, double maxDelay)
            : m_sampleRate(sampleRate), m_maxDelay(maxDelay),
              m_k(1.0 - std::exp(2.3025851249694824 / (sampleRate * -0.05)))
        {}

        void SetValues(const std::vector<double>& values)
        {
            // The period is kept as its reciprocal in samples: 1000 Hz at 48 kHz is 1/48. Steps
            // added to it ramp the frequency in a straight line, and the delay follows as the
            // reciprocal.
            m_p[0] = values[0] / m_sampleRate;
            m_g[0] = values[1] * 0.01;
            Apply();
        }

        void Reset()
        {
            // The delay lands on the target without gliding, so values have to be set before the
            // reset to count. The emptied line reads as zeros through At.
            m_delay = m_target;
            m_line.clear();
        }

        // One block as CTestVariations hands it over: start values, steps of one or two orders, end values.
        void Block(const std::vector<double>& start, const std::vector<std::vector<double>>& steps,
                   const std::vector<double>& end, const CSignal& input, CSignal& output, int first, int count)
        {
            SetValues(start);
            for (std::size_t l = 0; l < steps.size() && l < 2; ++l)
            {
                // Level 1 holds the change per sample and level 2 the change of that change. With
                // a single order the third slot may keep an old value, but the loop below then
                // starts at level 0 and does not read it.
                m_p[l + 1] = steps[l][0] / m_sampleRate;
                m_g[l + 1] = steps[l][1] * 0.01;
            }
            for (int n = first; n < first + count; ++n)
            {
                output[n] = ToStream(Frame(input[n]));
                if (!steps.empty())
                {
                    // The higher order goes first, so after n samples a value has moved by n·s1 +
                    // s2·n(n + 1)/2. The other direction would give n(n - 1)/2 and drift away from
                    // the module. Stepping comes after the frame, so the first sample runs at the
                    // start values.
                    for (int l = std::min<int>(static_cast<int>(steps.size()), 2) - 1; l >= 0; --l)
                    {
                        m_p[l] += m_p[l + 1];
                        m_g[l] += m_g[l + 1];
                    }
                    Apply();
                }
            }
            // The end values replace what the steps added up to. Rounding in the ramp therefore
            // does not carry into the next block, while the smoothed delay keeps its place.
            SetValues(end);
        }

        int GetTail() const { return static_cast<int>(m_delay); }
        double GetDelay() const { return m_delay; }
        double GetSmoothing() const { return m_k; }

    private:
        void Apply()
        {
            // A frequency of zero has no period and leaves the previous target standing.
            if (m_p[0] != 0.0)
            {
                const double period = 1.0 / m_p[0];
                // Written as a test for at least 1, so a NaN period would also become 1. At 8 kHz,
                // 22000 Hz gives 0.36 samples and becomes 1; at 48 kHz, 5 Hz gives 9600 and is cut
                // to 4095.
                m_target = std::min(period >= 1.0 ? period : 1.0, m_maxDelay);
            }
            m_feedback = m_g[0];
        }

        double Frame(double x)
        {
            // The delay moves before the line is read, so the first sample after a jump already
            // uses a slightly changed delay.
            m_delay = Flush(m_delay + (m_target - m_delay) * m_k);
            const long whole = static_cast<long>(m_delay);
            const double fraction = m_delay - static_cast<double>(whole);
            // This is the index the current sample will get once it is pushed. Reading comes
            // before the push, which works because a delay of at least one sample reaches back to
            // n - 1 at the latest.
            const long n = static_cast<long>(m_line.size());
            const double s1 = At(n - whole);
            const double s2 = At(n - whole - 1);
            const double fed = Flush((s1 + (s2 - s1) * fraction) * m_feedback);
            // The line takes in the sum with the feedback in it, which is what makes the echoes
            // repeat. Storing x alone would leave a single echo.
            m_line.push_back(x + fed);
            return Flush(x + fed);
        }

        // Indices before the reset read as zero. The upper bound matters for a delay below one
        // sample, which would ask for the sample not yet pushed.
        double At(long index) const
        {
            return index < 0 || index >= static_cast<long>(m_line.size()) ? 0.0
                                                                          : m_line[static_cast<std::size_t>(index)];
        }

        double m_sampleRate;
        double m_maxDelay;
        double m_k;
        double m_p[3] = {};
        double m_g[3] = {};
        double m_target = 0.0;
        double m_delay = 0.0;
        double m_feedback = 0.0;
        std::vector<double> m_line;
    };

    std::unique_ptr<CCombFilterIIR> MakeComb(int channels = 1)
    {
        CCombFilterIIR::Config config;
        config.channelsCount = channels;
        return std::make_unique<CCombFilterIIR>(config);
    }

    // Random blocks: before each one Freq and Feedback ramp over it with one or two orders of steps, or jump at
    // its start; sample by sample and tail by tail the module is the reference.
    TEST(CombFilterIIRReference, FollowsTheRecursionThroughJumpsAndRamps)
    {
        for (const double rate : {44100.0, 48000.0, 96000.0})
        {
            SCOPED_TRACE(rate);
            constexpr int kSamples = 24000;
            std::unique_ptr<CCombFilterIIR> module = MakeComb();
            Start(*module, rate, {1000.0, 50.0});
            // The interpolation reads one sample beyond the whole part of the delay: at 4095 it
            // reaches w[n - 4096]. The limit is therefore one less than the 4096 or 8192 samples
            // of a line.
            const double maxDelay = rate > 50000.0 ? 8191.0 : 4095.0;
            CReferenceComb reference(rate, maxDelay);
            reference.SetValues({1000.0, 50.0});
            reference.Reset();

            const CSignal input = ModuleTest::Noise(kSamples, 31);
            CSignal expected(kSamples);
            PellamTest::CTestChannels in(1, kSamples);
            PellamTest::CTestChannels out(1, kSamples);
            in[0] = input;
            CTestVariations variations(*module);
            std::mt19937 random(3);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            std::vector<double> values = {1000.0, 50.0};
            for (int first = 0, block = 0; first < kSamples; ++block)
            {
                // Block lengths run from 1 to 700, and the last one is cut to what remains.
                const int count = std::min(1 + static_cast<int>(unit(random) * 700.0), kSamples - first);
                // Freq is drawn evenly on a logarithmic scale, from 20 up to 20·1100 = 22000 Hz,
                // so long delays come up as often as short ones. Braces fix the order of the two
                // draws.
                std::vector<double> end = {20.0 * std::pow(1100.0, unit(random)), -100.0 + 200.0 * unit(random)};
                std::vector<std::vector<double>> steps;
                // Blocks cycle through one order, two orders and none. A block without steps runs
                // at its start values, and the end values take hold after its last sample.
                if (block % 3 != 2)
                {
                    steps.push_back({(end[0] - values[0]) / count, (end[1] - values[1]) / count});
                    // The second order bends the ramp: over 700 samples, 0.0005 Hz adds up to
                    // 0.0005·700·701/2, about 123 Hz. The end values then take the ramp back to
                    // the point that was drawn.
                    if (block % 3 == 1)
                        steps.push_back({(unit(random) - 0.5) * 1e-3, (unit(random) - 0.5) * 1e-4});
                }
                CTestVariations::Set(variations.m_start, values);
                CTestVariations::Set(variations.m_end, end);
                variations.SetEntries(steps);
                RunBlock(*module, in, out, first, count, &variations);
                reference.Block(values, steps, end, input, expected, first, count);
                // The tail is the truncated delay, so a smoothing error shows up at the block
                // where it starts and not first in the samples at the end.
                ASSERT_EQ(module->GetTailSize(), reference.GetTail()) << "after sample " << first + count;
                values = end;
                first += count;
            }
            // The comparison has no tolerance. The reference therefore has to keep the module's
            // order of operations, since regrouping a sum could change the last bit.
            for (int n = 0; n < kSamples; ++n)
                ASSERT_EQ(out[0][n], expected[n]) << "sample " << n;
        }
    }

    // ---- At 48 kHz ----

    class CombFilterIIRAt48k : public ::testing::Test
    {
    protected:
        static constexpr double kRate = 48000.0;

        // State carries over from one call to the next: two calls in a row continue the same glide
        // and the same lines. Without variations the parameters stay as they were set.
        CSignal Run(const CSignal& input)
        {
            PellamTest::CTestChannels in(1, static_cast<int>(input.size()));
            PellamTest::CTestChannels out(1, static_cast<int>(input.size()));
            in[0] = input;
            RunBlock(*m_module, in, out, 0, static_cast<int>(input.size()), nullptr);
            return out[0];
        }

        // GoogleTest builds a new fixture for each test, so no test inherits another one's delay
        // or lines.
        std::unique_ptr<CCombFilterIIR> m_module = MakeComb();
    };

    TEST_F(CombFilterIIRAt48k, EchoesAnImpulseEveryPeriodAtHalfItsLevel)
    {
        Start(*m_module, kRate, {1000.0, 50.0});
        EXPECT_EQ(m_module->GetTailSize(), 48);
        const CSignal out = Run(ModuleTest::Impulse(400, 0));
        for (int n = 0; n < 400; ++n)
        {
            // Integer division counts the echoes: sample 96 is the second one and expects 0.25.
            // Powers of two are exact in a float, so no tolerance is needed.
            const float expected = n % 48 == 0 ? std::ldexp(1.0f, -(n / 48)) : 0.0f;
            ASSERT_EQ(out[n], expected) << "sample " << n;
        }
        EXPECT_EQ(m_module->GetTailSize(), 48);
    }

    TEST_F(CombFilterIIRAt48k, WithoutFeedbackPassesUnchanged)
    {
        Start(*m_module, kRate, {1000.0, 0.0});
        const CSignal input = ModuleTest::Noise(3000, 8);
        EXPECT_EQ(Run(input), input);
    }

    // From 1000 to 500 Hz the delay glides from 48 towards 96 samples, 90 % of the way after 50 ms.
    TEST_F(CombFilterIIRAt48k, GlidesNinetyPercentOfAStepIn50Milliseconds)
    {
        Start(*m_module, kRate, {1000.0, 0.0});
        SetParams(*m_module, {500.0, 0.0});
        // Setting a parameter moves the target alone. The delay, and the tail with it, waits for
        // samples to be processed.
        EXPECT_EQ(m_module->GetTailSize(), 48);
        CReferenceComb reference(kRate, 4095.0);
        reference.SetValues({1000.0, 0.0});
        reference.Reset();
        CSignal unused(2400);
        reference.Block({500.0, 0.0}, {}, {500.0, 0.0}, ModuleTest::Silence(2400), unused, 0, 2400);
        // What remains of the jump after n samples is (1 - k)^n, a tenth at n = 2400. Of the 48
        // samples between the two delays 4.8 are left, which puts the delay at 91.2.
        EXPECT_NEAR(std::pow(1.0 - reference.GetSmoothing(), 2400.0), 0.1, 1e-7);
        EXPECT_NEAR(reference.GetDelay(), 96.0 - 0.1 * 48.0, 1e-5);

        Run(ModuleTest::Silence(2399));
        EXPECT_EQ(m_module->GetTailSize(), 91);
        Run(ModuleTest::Silence(4800));
        // After 7199 samples about 0.05 of a sample is still missing. The tail truncates 95.95 to
        // 95, so a glide from below stays one short of its target for a while.
        EXPECT_EQ(m_module->GetTailSize(), 95);
    }

    // The lines hold 4096 samples at 48 kHz: a frequency below the range cannot ask for more than 4095.
    TEST_F(CombFilterIIRAt48k, LongestDelayIsWhatTheLinesHold)
    {
        const struct
        {
            double rate;
            int longest;
        } cases[] = {{48000.0, 4095}, {44100.0, 4095}, {96000.0, 8191}, {8000.0, 511}};
        for (const auto& c : cases)
        {
            // At 20 Hz, the lowest Freq in range, the period still fits: 2400 samples at 48 kHz
            // and 400 at 8 kHz. The 5 Hz below would need 9600 and 1600, more than the lines hold.
            Start(*m_module, c.rate, {20.0, 50.0});
            EXPECT_EQ(m_module->GetTailSize(), static_cast<int>(c.rate / 20.0)) << c.rate;
            Start(*m_module, c.rate, {5.0, 50.0});
            EXPECT_EQ(m_module->GetTailSize(), c.longest) << c.rate;
            // The ten extra samples show silence after the first echo. The second echo would come
            // at twice the delay, beyond the end. The loop starts at 1 to leave out the impulse
            // itself.
            const CSignal out = Run(ModuleTest::Impulse(c.longest + 10, 0));
            for (int n = 1; n < c.longest + 10; ++n)
                ASSERT_EQ(out[n], n == c.longest ? 0.5f : 0.0f) << c.rate << ", sample " << n;
        }
    }

    // Below 22 kHz the highest frequencies ask for less than a sample: the delay stays at one sample, the echo
    // follows the impulse on the next sample.
    TEST(CombFilterIIRDelay, IsAtLeastOneSample)
    {
        // At 8000 Hz the period is 0.36 samples and is raised to 1; at 22050 Hz it is 1.002, just
        // above the limit.
        for (const double rate : {8000.0, 22050.0})
        {
            std::unique_ptr<CCombFilterIIR> module = MakeComb();
            Start(*module, rate, {22000.0, 50.0});
            EXPECT_EQ(module->GetTailSize(), 1) << rate;
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(rate, 64);
            harness.SetParam(CCombFilterIIR::kFreq, 22000.0);
            harness.SetParam(CCombFilterIIR::kFeedback, 50.0);
            harness.Process({ModuleTest::Silence(64)});
            // The silent block comes first so that the harness has handed over its parameters. The
            // reset then puts the delay on their target and empties the lines before the impulse.
            module->Reset();
            const CSignal out = harness.Process({ModuleTest::Impulse(20, 0)})[0];
            for (int n = 0; n < 20; ++n)
            {
                // A delay of exactly one sample halves the output from sample to sample, 0.125 at
                // n = 3. At 22050 Hz the fraction spreads the echoes over neighbouring samples, so
                // the check is for finite values no louder than the impulse.
                if (rate == 8000.0)
                    ASSERT_EQ(out[n], std::ldexp(1.0f, -n)) << "sample " << n;
                else
                    ASSERT_TRUE(std::isfinite(out[n]) && std::fabs(out[n]) <= 1.0f) << "sample " << n;
            }
        }
    }

    // The lines keep what they hold through silence: only a reset empties them.
    TEST_F(CombFilterIIRAt48k, KeepsItsLinesThroughSilence)
    {
        Start(*m_module, kRate, {1000.0, 90.0});
        ModuleTest::CModuleHarness harness(*m_module);
        harness.Init(kRate, 16);
        harness.SetParam(CCombFilterIIR::kFreq, 1000.0);
        harness.SetParam(CCombFilterIIR::kFeedback, 90.0);
        harness.SetSilentBlocks(true);
        harness.Process({ModuleTest::Silence(48)});
        m_module->Reset();
        // The impulse fills one block of 16. The 160 silent samples that follow are ten blocks,
        // while the tail of 48 covers three, which leaves blocks to skip.
        harness.Process({ModuleTest::Impulse(16, 0)});
        // Past the tail the silent blocks skip the module.
        harness.ProcessSilence(160);
        EXPECT_GT(harness.GetSilentBlocksCount(), harness.GetProcessedSilentBlocksCount());
        // What is left in the lines comes back with the next sound.
        const CSignal out = harness.Process({ModuleTest::Constant(48, 1e-9f)})[0];
        // The new input is at -180 dB, so a loud peak can come from the lines alone. At 90 % an
        // echo loses about 0.9 dB per round, and even the third, at 0.729, stays above -3 dB. The
        // 48 samples span a whole period and catch the echo wherever the line had stopped.
        EXPECT_GT(ModuleTest::PeakdB(out), -3.0);
    }

    // ---- Curves ----

    // The curves show the dry path and the delayed one, without the feedback: |1 + e^(-iωD)|.
    TEST_F(CombFilterIIRAt48k, CurvesShowTheDelayedPathAndIgnoreTheFeedback)
    {
        Start(*m_module, kRate, {1000.0, 50.0});
        Pellam::Core::IDirty& gainFlag = m_module->GetOutputCurvesDirtyFlags().GetItem(0);
        Pellam::Core::IDirty& gaindBFlag = m_module->GetOutputCurvesDirtyFlags().GetItem(1);
        m_module->UpdateOutputObjects();
        EXPECT_TRUE(gainFlag.IsDirty());
        EXPECT_TRUE(gaindBFlag.IsDirty());
        // Both references are used again after later updates, so the module has to refresh these
        // same objects and not put new ones in their place.
        const Pellam::Math::IFunction& gain = m_module->GetOutputCurves().GetValue(0);
        const Pellam::Math::IFunction& gaindB = m_module->GetOutputCurves().GetValue(1);
        EXPECT_NEAR(gain.Evaluate(1000.0), 2.0, 1e-12);
        // With D = 48 samples the delayed path turns by half a cycle at 500 Hz and cancels the dry
        // one. What remains is rounding, hence the wider tolerance. At 250 Hz it is a quarter turn
        // and |1 - i| = √2.
        EXPECT_NEAR(gain.Evaluate(500.0), 0.0, 1e-6);
        EXPECT_NEAR(gain.Evaluate(250.0), std::sqrt(2.0), 1e-12);
        EXPECT_NEAR(gaindB.Evaluate(2000.0), TodB(2.0), 1e-9);

        gainFlag.SetClean();
        gaindBFlag.SetClean();
        m_module->UpdateOutputObjects();
        // The flags were cleaned before this, so a flag found set afterwards would come from the
        // feedback change.
        SetParams(*m_module, {1000.0, -80.0});
        m_module->UpdateOutputObjects();
        EXPECT_FALSE(gainFlag.IsDirty());
        EXPECT_FALSE(gaindBFlag.IsDirty());

        SetParams(*m_module, {480.0, -80.0});
        m_module->UpdateOutputObjects();
        EXPECT_TRUE(gainFlag.IsDirty());
        EXPECT_TRUE(gaindBFlag.IsDirty());
        // 480 Hz makes the delay 100 samples and moves the first peak above zero there, which
        // shows that the values changed along with the flags.
        EXPECT_NEAR(gain.Evaluate(480.0), 2.0, 1e-12);
    }

    // ---- Descriptions ----

    TEST(CombFilterIIRDescriptions, AreAsPublished)
    {
        const std::unique_ptr<CCombFilterIIR> module = MakeComb(2);
        const DSP::IConstFilterProductInfo& product = module->GetProductInfo();
        EXPECT_STREQ(product.GetManufacturer(), "Quenmar Audio");
        EXPECT_STREQ(product.GetName(), "Comb Filter IIR");
        EXPECT_STREQ(product.GetVersion(), "1.0");
        EXPECT_STREQ(product.GetDescription(), "");
        EXPECT_EQ(product.GetNumber(), 13);
        EXPECT_EQ(module->GetProcessInfo().GetIOConfigurations().GetCount(), 2);

        const auto& params = module->GetParamsInfo();
        ASSERT_EQ(params.GetCount(), 2);
        const auto& freq = params.GetItem(CCombFilterIIR::kFreq);
        EXPECT_STREQ(freq.GetName(), "Freq");
        EXPECT_EQ(Unit(freq), "Hz");
        EXPECT_EQ(freq.GetType(), 2);
        EXPECT_EQ(freq.GetMin(), 20.0);
        EXPECT_EQ(freq.GetMax(), 22000.0);
        EXPECT_EQ(freq.GetDefault(), 20.0);
        EXPECT_EQ(ToText(freq, 1234.5), "1.23 k");
        // The position scale is logarithmic: the geometric mean of the limits, about 663 Hz, sits
        // in the middle.
        EXPECT_NEAR(freq.GetPositionMapper()->ValueToPosition(std::sqrt(20.0 * 22000.0)), 0.5, 1e-12);
        const auto& feedback = params.GetItem(CCombFilterIIR::kFeedback);
        EXPECT_STREQ(feedback.GetName(), "Feedback");
        EXPECT_EQ(Unit(feedback), "%");
        EXPECT_EQ(feedback.GetMin(), -100.0);
        EXPECT_EQ(feedback.GetMax(), 100.0);
        EXPECT_EQ(feedback.GetDefault(), 0.0);
        EXPECT_EQ(ToText(feedback, 25.0), "+25");
        // Feedback is linear over its range: (50 + 100) / 200 = 0.75.
        EXPECT_NEAR(feedback.GetPositionMapper()->ValueToPosition(50.0), 0.75, 1e-12);

        const auto& curves = module->GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 2);
        EXPECT_STREQ(curves.GetItem(0).GetName(), "Frequency Response (Gain)");
        EXPECT_STREQ(curves.GetItem(0).GetYInfo().GetName(), "Gain");
        EXPECT_EQ(Unit(curves.GetItem(0).GetYInfo()), "");
        EXPECT_EQ(curves.GetItem(0).GetYInfo().GetMin(), 0.0);
        // The dry and the delayed path both have a level of 1, so the gain cannot exceed 2.
        EXPECT_EQ(curves.GetItem(0).GetYInfo().GetMax(), 2.0);
        EXPECT_EQ(curves.GetItem(0).GetYInfo().GetDefault(), 1.0);
        EXPECT_STREQ(curves.GetItem(1).GetName(), "Frequency Response (Gain dB)");
        EXPECT_EQ(Unit(curves.GetItem(1).GetYInfo()), "dB");
        EXPECT_EQ(curves.GetItem(1).GetYInfo().GetMin(), -40.0);
        EXPECT_EQ(curves.GetItem(1).GetYInfo().GetMax(), 40.0);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_STREQ(curves.GetItem(i).GetXInfo().GetName(), "Frequency");
            EXPECT_EQ(curves.GetItem(i).GetXInfo().GetMin(), 20.0);
            EXPECT_EQ(curves.GetItem(i).GetXInfo().GetMax(), 22000.0);
        }
    }
} // namespace CombFilterIIRTest
