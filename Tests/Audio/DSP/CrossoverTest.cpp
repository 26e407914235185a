/*
 * Checks the crossover filters at three levels: the sample-by-sample cascade kernel, the low-pass
 * and all-pass design, and the bank that holds crossovers with their channel states. Design checks
 * copy coefficients into a gain response and compare its magnitude with closed formulas, while
 * kernel and limit checks push samples through states sized for the same order. The bank tests
 * write directly into filter memories, then see what order changes, resets and copies do to them.
 * The last group builds band curves from a bank and compares them with products of low-pass
 * squares. Several tests also count allocations, because changes within a bank's constructed room
 * must not allocate.
 */
#include "Audio/DSP/MultibandTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"
#include "Pellam/Audio/DSP/CCrossoverBank.h"
#include "Pellam/Audio/DSP/CMultibandResponseCurves.h"
#include "Pellam/Audio/DSP/LinkwitzRileyCrossoverProc.h"
#include "Pellam/Math/CFilterCascadeGainResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace CrossoverTest
{
    namespace DSP = Pellam::Audio::DSP;
    using DSP::Algorithm::BiquadFiltersCascadeProc;
    using DSP::Algorithm::BiquadFiltersCascadeState;
    using DSP::Algorithm::LinkwitzRileyCrossoverProc;
    using Pellam::Audio::DSP::Functions::CFilterCascadeGainResponse;

    // Turns a fraction of the sample rate into radians per sample, the unit SetFrequency takes:
    // half the rate gives pi.
    constexpr double kTwoPi = 6.283185307179586;

    // The magnitude of a cascade as a curve, from its coefficients.
    CFilterCascadeGainResponse Response(const BiquadFiltersCascadeProc<double>& cascade, double sampleRate)
    {
        // Evaluate is then called with hertz, so each section, the odd one included, needs the
        // inverse sample rate beside its coefficients.
        CFilterCascadeGainResponse response;
        response.m_Biquads.SetCount(cascade.m_Sections.GetCount(), true);
        for (int i = 0; i < cascade.m_Sections.GetCount(); ++i)
        {
            response.m_Biquads[i].m_b0 = cascade.m_Sections[i].b0;
            response.m_Biquads[i].m_b1 = cascade.m_Sections[i].b1;
            response.m_Biquads[i].m_b2 = cascade.m_Sections[i].b2;
            response.m_Biquads[i].m_a1 = cascade.m_Sections[i].a1;
            response.m_Biquads[i].m_a2 = cascade.m_Sections[i].a2;
            response.m_Biquads[i].m_InvSampleRate = 1.0 / sampleRate;
        }
        // The first-order coefficients are copied below for even orders too; this flag decides
        // whether they count.
        response.m_UseOddStage = cascade.m_Odd != 0;
        response.m_OddFilter.m_b0 = cascade.m_FirstOrder.b0;
        response.m_OddFilter.m_b1 = cascade.m_FirstOrder.b1;
        response.m_OddFilter.m_a1 = cascade.m_FirstOrder.a1;
        response.m_OddFilter.m_InvSampleRate = 1.0 / sampleRate;
        return response;
    }

    // A state must be set up for the same order as the cascade that runs on it. An order gives
    // half as many second-order sections, rounded down, plus a first-order one when odd: order 7
    // has three and one.
    BiquadFiltersCascadeState<double> StateFor(int order)
    {
        BiquadFiltersCascadeState<double> state;
        state.Setup(order);
        return state;
    }

    TEST(CascadeKernelTest, RunsEverySectionThenTheFirstOrderOneWithTheDocumentedGrouping)
    {
        // Order 1 has no second-order section, 2 and 4 have no first-order one, and 3 and 5 use
        // both kinds.
        for (int order : {1, 2, 3, 4, 5})
        {
            SCOPED_TRACE(order);
            BiquadFiltersCascadeProc<double> cascade(order);
            for (int m = 0; m < cascade.m_Sections.GetCount(); ++m)
                cascade.m_Sections[m] = {0.3 + 0.01 * m, -0.2, 0.1, 0.5 - 0.02 * m, -0.25};
            cascade.m_FirstOrder = {0.4, 0.3, 0.2};
            BiquadFiltersCascadeState<double> state = StateFor(order);

            // The same recursion written out with plain arrays.
            double x1[8] = {}, x2[8] = {}, y1[8] = {}, y2[8] = {}, fx1 = 0.0, fy1 = 0.0;
            for (int n = 0; n < 64; ++n)
            {
                // The sine is zero at n = 0, so the added impulse makes the very first sample
                // exercise the b0 path.
                const double input = std::sin(0.37 * n) + (n == 0 ? 1.0 : 0.0);
                double expected = input;
                for (int m = 0; m < cascade.m_Sections.GetCount(); ++m)
                {
                    const auto& c = cascade.m_Sections[m];
                    // The parentheses are part of what is tested. Floating-point addition is not
                    // associative, so another grouping can change the last bit and fail the exact
                    // comparison below. The feedback terms are added, so a1 and a2 carry the
                    // opposite sign to the textbook denominator.
                    const double y = c.a2 * y2[m] + ((c.b2 * x2[m] + c.a1 * y1[m]) + (c.b1 * x1[m] + c.b0 * expected));
                    // The older value must move before the newer one is overwritten, or both would
                    // hold the current sample. The section's output then becomes the next
                    // section's input.
                    x2[m] = x1[m];
                    x1[m] = expected;
                    y2[m] = y1[m];
                    y1[m] = y;
                    expected = y;
                }
                if (order % 2 == 1)
                {
                    // The first-order stage takes the output of the last section, not the raw
                    // input; for order 1 the two are the same.
                    const double y = 0.2 * fy1 + (0.4 * expected + 0.3 * fx1);
                    fx1 = expected;
                    fy1 = y;
                    expected = y;
                }
                double x = input;
                cascade.ProcessSample(state, x);
                // Equality is exact on purpose, and the assertion stops at the first difference
                // because later samples would only repeat it through the feedback.
                ASSERT_EQ(x, expected) << "sample " << n;
            }
        }
    }

    // With b0 = 1 and all else zero, each stage passes its input through, so only the flushing can
    // change the value. Magnitudes up to 1.5 * 2^-1022 must give zero, including normal numbers
    // and not just denormals, while 2^-1021 must survive unchanged.
    TEST(CascadeKernelTest, SectionOutputsTooSmallToMatterBecomeZero)
    {
        BiquadFiltersCascadeProc<double> cascade(3);
        cascade.m_Sections[0] = {1.0, 0.0, 0.0, 0.0, 0.0};
        cascade.m_FirstOrder = {1.0, 0.0, 0.0};
        BiquadFiltersCascadeState<double> state = StateFor(3);
        for (double tiny : {std::numeric_limits<double>::denorm_min(), std::ldexp(1.0, -1022), -std::ldexp(1.5, -1022)})
        {
            double x = tiny;
            cascade.ProcessSample(state, x);
            EXPECT_EQ(x, 0.0);
            // A negative tiny input must give positive zero; the comparison above cannot tell,
            // since -0.0 equals 0.0.
            EXPECT_FALSE(std::signbit(x));
        }
        double x = std::ldexp(1.0, -1021);
        cascade.ProcessSample(state, x);
        EXPECT_EQ(x, std::ldexp(1.0, -1021));
    }

    struct CDesignCase
    {
        int order;
        double frequency;
        double sampleRate;
    };

    class LinkwitzRileyDesignTest : public ::testing::TestWithParam<CDesignCase>
    {};

    // The low-pass is the bilinear Butterworth of its order, the all-pass keeps every magnitude, and together they
    // split power: |LP|² + |AP - LP²| = 1.
    TEST_P(LinkwitzRileyDesignTest, LowPassIsButterworthAndAllPassIsFlat)
    {
        const CDesignCase c = GetParam();
        // The constructor argument is the largest order the crossover has room for; SetOrder then
        // picks the one in use.
        LinkwitzRileyCrossoverProc<double> crossover(16);
        crossover.SetOrder(c.order);
        crossover.SetFrequency(kTwoPi * c.frequency / c.sampleRate);
        EXPECT_EQ(crossover.GetOrder(), c.order);
        const CFilterCascadeGainResponse lowPass = Response(crossover.m_LowPass, c.sampleRate);
        const CFilterCascadeGainResponse allPass = Response(crossover.m_AllPass, c.sampleRate);
        // The bilinear transform maps a frequency f to tan(pi * f / rate), so the analog
        // Butterworth formula holds only for the ratio of two such tangents. At the cutoff the
        // ratio is 1 and the magnitude is sqrt(1/2) for every order; for order 2, a ratio of 2
        // gives 1 / sqrt(17), about 0.243.
        const double warpedCutoff = std::tan(3.141592653589793 * c.frequency / c.sampleRate);
        for (double f : PellamTest::ProbeFrequencies(c.sampleRate, 40, {c.frequency}))
        {
            SCOPED_TRACE(f);
            const double ratio = std::tan(3.141592653589793 * f / c.sampleRate) / warpedCutoff;
            EXPECT_NEAR(lowPass.Evaluate(f), 1.0 / std::sqrt(1.0 + std::pow(ratio, 2.0 * c.order)), 1e-9);
            EXPECT_NEAR(allPass.Evaluate(f), 1.0, 1e-9);
        }
        EXPECT_NEAR(lowPass.Evaluate(c.frequency), std::sqrt(0.5), 1e-9);
    }

    // The cases span orders 1 to 16, odd and even. The last has an angle of only about 0.0013
    // radians per sample, where rounding in the coefficients weighs most.
    INSTANTIATE_TEST_SUITE_P(Orders, LinkwitzRileyDesignTest,
                             ::testing::Values(CDesignCase{1, 80.0, 44100.0}, CDesignCase{2, 400.0, 48000.0},
                                               CDesignCase{3, 2000.0, 44100.0}, CDesignCase{8, 7800.0, 48000.0},
                                               CDesignCase{15, 16000.0, 44100.0}, CDesignCase{16, 20.0, 96000.0}));

    // At half the rate the first-order section would divide by zero and above it every section is unstable:
    // the angle is held just below. 16 kHz at 32 kHz is exactly there.
    TEST(LinkwitzRileyLimitTest, AnglesAtOrAboveHalfTheRateGiveStableFilters)
    {
        // The second value is pi again, reached through the usual conversion, and the third is
        // about 4.32. NaN fails every ordinary comparison and -1 lies below the range, so limiting
        // from above alone does not cover them.
        for (double omega : {3.141592653589793, kTwoPi * 16000.0 / 32000.0, kTwoPi * 22000.0 / 32000.0, 10.0,
                             std::numeric_limits<double>::quiet_NaN(), -1.0})
        {
            SCOPED_TRACE(omega);
            for (int order : {1, 2, 7, 16})
            {
                LinkwitzRileyCrossoverProc<double> crossover(16);
                crossover.SetOrder(order);
                crossover.SetFrequency(omega);
                // The low-pass runs twice in series with one set of coefficients, but each pass
                // needs its own memories; sharing one state would mix the histories of two
                // different signals.
                BiquadFiltersCascadeState<double> lp1 = StateFor(order), lp2 = StateFor(order), ap = StateFor(order);
                double last = 0.0;
                for (int n = 0; n < 20000; ++n)
                {
                    double v = n == 0 ? 1.0 : 0.0;
                    double a = v;
                    crossover.m_LowPass.ProcessSample(lp1, v);
                    crossover.m_LowPass.ProcessSample(lp2, v);
                    crossover.m_AllPass.ProcessSample(ap, a);
                    ASSERT_TRUE(std::isfinite(v) && std::isfinite(a)) << "order " << order << " sample " << n;
                    // Overwritten on every sample, so after the loop it holds the size of the
                    // final outputs alone. A stable filter's impulse response has died away by
                    // then, whereas one with a pole on the unit circle would keep ringing.
                    last = std::max(std::fabs(v), std::fabs(a));
                }
                EXPECT_LT(last, 1e-6) << "order " << order;
            }
        }
        // An angle of 4.0 is above pi and must give the very coefficients of kMaxOmega. Order 3
        // has one section of each kind, so both can be compared.
        LinkwitzRileyCrossoverProc<double> limited(16), reference(16);
        limited.SetOrder(3);
        reference.SetOrder(3);
        limited.SetFrequency(4.0);
        reference.SetFrequency(LinkwitzRileyCrossoverProc<double>::kMaxOmega);
        EXPECT_EQ(limited.m_LowPass.m_FirstOrder.a1, reference.m_LowPass.m_FirstOrder.a1);
        EXPECT_EQ(limited.m_AllPass.m_Sections[0].b0, reference.m_AllPass.m_Sections[0].b0);
    }

    // A bank made for 2 channels, order 16 and 4 bands has 3 crossovers, one fewer than its bands.
    // References into a channel are held across SetOrder and Reset here, so both must work on the
    // states in place.
    TEST(CrossoverBankTest, OrderChangesKeepTheRemainingMemoriesAndZeroTheNewOnes)
    {
        DSP::CCrossoverBank bank(2, 16, 4);
        ASSERT_EQ(bank.GetCapacity(), 3);
        ASSERT_EQ(bank.GetChannelsCount(), 2);
        // Order 4 provides two second-order sections, which makes indexes 0 and 1 below valid.
        bank.SetOrder(1, 4);
        DSP::CCrossoverChannelState& channel = bank.GetChannel(1);
        channel.m_Crossovers[1].m_AllPass.m_Sections[0] = {1.0, 2.0, 3.0, 4.0};
        channel.m_Crossovers[1].m_AllPass.m_Sections[1] = {5.0, 6.0, 7.0, 8.0};
        channel.m_Compensation[0].m_Sections[1] = {9.0, 9.0, 9.0, 9.0};

        {
            // The counter lives in its own block so that it covers the order change only.
            PellamTest::CAllocationCounter allocations;
            bank.SetOrder(1, 7);
            EXPECT_EQ(allocations.GetCount(), 0);
        }
        const auto& states = channel.m_Crossovers[1].m_AllPass;
        // Going from order 4 to 7 raises the sections from two to three: the first two keep their
        // memories and the third must start from silence.
        ASSERT_EQ(states.m_Sections.GetCount(), 3);
        EXPECT_EQ(states.m_Sections[0].x1, 1.0);
        EXPECT_EQ(states.m_Sections[1].y2, 8.0);
        EXPECT_EQ(states.m_Sections[2].x1, 0.0);
        EXPECT_EQ(channel.m_Compensation[0].m_Sections[1].x1, 9.0);
        EXPECT_EQ(bank.GetCrossover(1).GetOrder(), 7);
        // Out of range orders are kept within the bank's room.
        bank.SetOrder(0, 99);
        EXPECT_EQ(bank.GetCrossover(0).GetOrder(), 16);
        bank.SetOrder(0, -4);
        EXPECT_EQ(bank.GetCrossover(0).GetOrder(), 1);

        bank.Reset();
        EXPECT_EQ(states.m_Sections[0].x1, 0.0);
        EXPECT_EQ(channel.m_Compensation[0].m_Sections[1].x1, 0.0);
    }

    // The source uses 2 crossovers but has room for 6. The copy must take over that room, not just
    // the part in use, or growing it later would allocate.
    TEST(CrossoverBankTest, ACopyIsDeepAndMovesWithinTheSameRoomWithoutAllocating)
    {
        DSP::CCrossoverBank bank(1, 16, 7);
        bank.SetCount(2);
        bank.SetOrder(0, 2);
        bank.GetCrossover(0).SetFrequency(0.1);
        bank.GetChannel(0).m_Crossovers[0].m_LowPass1.m_Sections[0].y1 = 0.5;

        DSP::CCrossoverBank copy(bank);
        EXPECT_EQ(copy.GetCount(), 2);
        EXPECT_EQ(copy.GetCrossover(0).m_LowPass.m_Sections[0].b0, bank.GetCrossover(0).m_LowPass.m_Sections[0].b0);
        // Writing to the copy and reading the source shows that they share no state storage.
        copy.GetChannel(0).m_Crossovers[0].m_LowPass1.m_Sections[0].y1 = 0.25;
        EXPECT_EQ(bank.GetChannel(0).m_Crossovers[0].m_LowPass1.m_Sections[0].y1, 0.5);

        PellamTest::CAllocationCounter allocations;
        // Six crossovers at order 16 fill the room completely, the most demanding case for the
        // allocation count.
        copy.SetCount(6);
        for (int k = 0; k < 6; ++k)
            copy.SetOrder(k, 16);
        EXPECT_EQ(allocations.GetCount(), 0);
    }

    // Which memory of a two-channel, three-crossover bank gets which value before the reset.
    enum class EMemory
    {
        kLowPass1,
        kLowPass2,
        kAllPass,
        kCompensation,
        kFirstOrder
    };

    // One value to plant in one memory. For kCompensation the crossover must be at least 1, since
    // its index is the crossover minus one.
    struct SPoison
    {
        int channel;
        int crossover;
        EMemory memory;
        double value;
    };

    struct SNonFiniteCase
    {
        const char* name;
        std::vector<SPoison> poisons;
        // How many states the reset zeroes.
        int reset;
    };

    // Returns a reference so that the same lookup serves to plant a value and to read it back
    // after the reset. Section index 1 needs an order of at least 4, and the first-order memory
    // belongs to odd orders; order 5 offers both.
    double& MemoryOf(DSP::CCrossoverBank& bank, const SPoison& poison)
    {
        DSP::CCrossoverChannelState& channel = bank.GetChannel(poison.channel);
        DSP::CCrossoverStates& states = channel.m_Crossovers[poison.crossover];
        switch (poison.memory)
        {
        case EMemory::kLowPass1:
            return states.m_LowPass1.m_Sections[1].y2;
        case EMemory::kLowPass2:
            return states.m_LowPass2.m_Sections[0].x1;
        case EMemory::kAllPass:
            return states.m_AllPass.m_Sections[0].y1;
        case EMemory::kCompensation:
            return channel.m_Compensation[poison.crossover - 1].m_Sections[1].x2;
        case EMemory::kFirstOrder:
            break;
        }
        return states.m_AllPass.m_FirstOrder.y1;
    }

    TEST(CrossoverBankTest, NonFiniteMemoriesAreZeroedOneByOneAndFiniteOnesKept)
    {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        constexpr double kHuge = std::numeric_limits<double>::max();
        // The overflow cases matter to any check that adds memories up: two values of kHuge sum to
        // infinity although both are finite, so a non-finite sum does not prove that a state is
        // bad. Infinities of opposite sign sum to NaN rather than cancelling.
        const SNonFiniteCase cases[] = {
            {"all finite", {{0, 0, EMemory::kLowPass1, 0.5}, {1, 2, EMemory::kCompensation, -3.0}}, 0},
            {"a NaN in a low-pass", {{1, 1, EMemory::kLowPass1, kNaN}}, 1},
            {"an infinity in the second pass", {{0, 2, EMemory::kLowPass2, kInf}}, 1},
            {"a negative infinity in an all-pass", {{1, 0, EMemory::kAllPass, -kInf}}, 1},
            {"a NaN in a compensation state", {{0, 1, EMemory::kCompensation, kNaN}}, 1},
            {"an infinity in a first-order section", {{1, 2, EMemory::kFirstOrder, kInf}}, 1},
            {"infinities of both signs in two channels",
             {{0, 0, EMemory::kAllPass, kInf}, {1, 2, EMemory::kLowPass1, -kInf}},
             2},
            {"finite memories whose sum overflows",
             {{0, 0, EMemory::kLowPass1, kHuge}, {1, 1, EMemory::kAllPass, kHuge}},
             0},
            {"a NaN beside memories whose sum overflows",
             {{0, 0, EMemory::kLowPass1, kHuge},
              {0, 1, EMemory::kLowPass2, kHuge},
              {1, 2, EMemory::kCompensation, kNaN}},
             1},
        };
        for (const SNonFiniteCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            DSP::CCrossoverBank bank(2, 5, 4);
            ASSERT_EQ(bank.GetCount(), 3);
            for (const SPoison& poison : c.poisons)
                MemoryOf(bank, poison) = poison.value;
            EXPECT_EQ(bank.ResetNonFiniteStates(), c.reset);
            // Finite values, even the largest, must come back exactly as planted; NaN and
            // infinities must read zero.
            for (const SPoison& poison : c.poisons)
                EXPECT_EQ(MemoryOf(bank, poison), std::isfinite(poison.value) ? poison.value : 0.0)
                    << "channel " << poison.channel << ", crossover " << poison.crossover;
            // Nothing is left to zero.
            EXPECT_EQ(bank.ResetNonFiniteStates(), 0);
        }
    }

    class ResponseCurvesTest : public ::testing::Test
    {
    protected:
        static constexpr double kRate = 48000.0;

        // Sets one order for all crossovers, and builds last because the curves are made from the
        // coefficients the bank holds at that moment. It can be called repeatedly; an empty list
        // leaves no crossover and thus one band.
        void SetUpBank(const std::vector<double>& frequencies, int order)
        {
            m_bank.SetCount(static_cast<int>(frequencies.size()));
            for (std::size_t k = 0; k < frequencies.size(); ++k)
            {
                m_bank.SetOrder(static_cast<int>(k), order);
                m_bank.GetCrossover(static_cast<int>(k)).SetFrequency(kTwoPi * frequencies[k] / kRate);
            }
            m_curves.Build(m_bank, kRate);
        }

        // Squared because the signal passes the low-pass twice: at the crossover, sqrt(1/2)
        // squared gives 0.5. It reads the bank's coefficients directly, so it is a reference
        // independent of the curves under test.
        double LowSquare(int k, double f) const
        {
            const double l = Response(m_bank.GetCrossover(k).m_LowPass, kRate).Evaluate(f);
            return l * l;
        }

        DSP::CCrossoverBank m_bank{1, 16, 7};
        DSP::CMultibandResponseCurves m_curves;
    };

    TEST_F(ResponseCurvesTest, OneBandIsFlatAndIndexesBeyondTheBandsAnswerNull)
    {
        SetUpBank({}, 2);
        ASSERT_NE(m_curves.GetBandResponse(0), nullptr);
        for (double f : {20.0, 1000.0, 20000.0})
            EXPECT_EQ(m_curves.GetBandResponse(0)->Evaluate(f), 1.0);
        // The count stays at 7 with a single band in use: it reports the room, and the last valid
        // index is 6.
        EXPECT_EQ(m_curves.GetBandsCount(), 7);
        EXPECT_EQ(m_curves.GetBandResponse(7), nullptr);
        EXPECT_EQ(m_curves.GetBandResponse(-1), nullptr);
    }

    TEST_F(ResponseCurvesTest, TwoBandsAreHalfPowerAtTheCrossoverAndAddUpToOne)
    {
        // The gains themselves, not their squares, add up to one: the high band is one minus the
        // low-pass square, so both are 0.5 at the crossover.
        for (int order : {1, 2, 5, 16})
        {
            SCOPED_TRACE(order);
            SetUpBank({1000.0}, order);
            const Pellam::Math::IFunction& low = *m_curves.GetBandResponse(0);
            const Pellam::Math::IFunction& high = *m_curves.GetBandResponse(1);
            EXPECT_NEAR(low.Evaluate(1000.0), 0.5, 1e-12);
            EXPECT_NEAR(high.Evaluate(1000.0), 0.5, 1e-12);
            for (double f : PellamTest::ProbeFrequencies(kRate, 30))
                EXPECT_NEAR(low.Evaluate(f) + high.Evaluate(f), 1.0, 1e-12) << f;
        }
    }

    // A band's curve takes only its own two crossovers: far below its lower crossover it follows that
    // crossover's high side, however much a lower crossover attenuates.
    TEST_F(ResponseCurvesTest, EachBandFollowsItsOwnTwoCrossoversOnly)
    {
        // Inner bands multiply the high side of the crossover below by the low side of the one
        // above. At 100 Hz, band 1 is about (1 - 0.5) * 1 = 0.5, while band 2 has no factor for
        // the 100 Hz crossover at all.
        SetUpBank({100.0, 1000.0, 8000.0}, 3);
        for (double f : PellamTest::ProbeFrequencies(kRate, 25))
        {
            SCOPED_TRACE(f);
            EXPECT_NEAR(m_curves.GetBandResponse(0)->Evaluate(f), LowSquare(0, f), 1e-12);
            EXPECT_NEAR(m_curves.GetBandResponse(1)->Evaluate(f), (1.0 - LowSquare(0, f)) * LowSquare(1, f), 1e-12);
            EXPECT_NEAR(m_curves.GetBandResponse(2)->Evaluate(f), (1.0 - LowSquare(1, f)) * LowSquare(2, f), 1e-12);
            EXPECT_NEAR(m_curves.GetBandResponse(3)->Evaluate(f), 1.0 - LowSquare(2, f), 1e-12);
        }
    }

    TEST_F(ResponseCurvesTest, ACopyIsWiredToItsOwnFunctions)
    {
        SetUpBank({500.0, 5000.0}, 4);
        const double before = m_curves.GetBandResponse(1)->Evaluate(2000.0);
        const DSP::CMultibandResponseCurves copy(m_curves);
        // Changes both the bank and the original curves, so the copy keeps its value only if it
        // refers to neither. The rebuilt band 1 is the high side of 50 Hz; at 2 kHz it is roughly
        // 0.9994 against 0.9995 before, so a loose tolerance would miss the difference.
        SetUpBank({50.0}, 1);
        EXPECT_EQ(copy.GetBandResponse(1)->Evaluate(2000.0), before);
        EXPECT_NE(m_curves.GetBandResponse(1)->Evaluate(2000.0), before);
    }

    TEST_F(ResponseCurvesTest, RebuildingWithinTheRoomAllocatesNothing)
    {
        // The fullest layout comes first, before counting starts. The loop then drops to no
        // crossover and grows back to six, which also requires that shrinking keeps the storage.
        SetUpBank({100.0, 1000.0, 8000.0, 12000.0, 15000.0, 18000.0}, 16);
        PellamTest::CAllocationCounter allocations;
        for (int bands = 1; bands <= 7; ++bands)
        {
            m_bank.SetCount(bands - 1);
            m_curves.Build(m_bank, kRate);
        }
        EXPECT_EQ(allocations.GetCount(), 0);
    }
} // namespace CrossoverTest
