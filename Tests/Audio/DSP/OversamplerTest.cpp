// The half-band filters and the oversampler around a kernel: the tables, the filter's gain at 0 Hz and at a
// quarter of its rate, the orders SetDesign falls back to, clean zeros after a reset and decays that end in 0.

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace OversamplerTest
{
    using Pellam::Audio::DSP::Algorithm::CHalfBandFilter;
    using Pellam::Audio::DSP::Algorithm::CHalfBandFilterState;
    using Pellam::Audio::DSP::Algorithm::COversampler;
    using Pellam::Audio::DSP::Algorithm::COversamplingStage;

    constexpr double kPi = 3.141592653589793;

    // The filter is built for one channel, so m_states[0] is the state to run. The gain stays at
    // its default of 0.5, which the gain checks below rely on.
    CHalfBandFilter MakeFilter(int order, bool design)
    {
        CHalfBandFilter filter(1, CHalfBandFilter::kMaxOrder);
        filter.SetDesign(order, design);
        return filter;
    }

    std::vector<double> ImpulseResponse(const CHalfBandFilter& filter, int length)
    {
        // Works on a copy of the state: Process takes the state as an argument, so the const
        // filter keeps its memories untouched and can be measured again.
        CHalfBandFilterState state = filter.m_states[0];
        std::vector<double> response(static_cast<std::size_t>(length));
        for (int n = 0; n < length; ++n)
        {
            double x = n == 0 ? 1.0 : 0.0;
            filter.Process(state, &x);
            response[static_cast<std::size_t>(n)] = x;
        }
        return response;
    }

    // Evaluates the Fourier sum of the response at one frequency, given as a fraction of the
    // sample rate. 0.25 is a quarter of the rate; 0.5 is the top of the band, where the factor
    // alternates between 1 and -1.
    double MagnitudeAt(const std::vector<double>& response, double normalisedFrequency)
    {
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < response.size(); ++n)
            sum += response[n] * std::polar(1.0, -2.0 * kPi * normalisedFrequency * static_cast<double>(n));
        return std::abs(sum);
    }

    // The first and last coefficient of each path, for every order of both designs.
    struct CTableCase
    {
        bool design;
        int order;
        double firstA;
        double lastA;
        double firstB;
        double lastB;
    };

    // Compares with exact equality, so a change in the last digit of a tested coefficient fails.
    // Order 1 has one coefficient per path, which is why first and last agree there.
    TEST(OversamplerHalfBand, TablesHoldTheirCoefficients)
    {
        const CTableCase cases[] = {
            {false, 1, 0.23647102099689224, 0.23647102099689224, 0.7145421497126001, 0.7145421497126001},
            {false, 2, 0.07986642623635751, 0.5453536510711322, 0.28382934487410993, 0.8344118914807379},
            {false, 3, 0.06029739095712437, 0.7727156537429234, 0.21597144456092948, 0.9238861386532906},
            {false, 4, 0.03583278843106211, 0.827124761997324, 0.1340901419430669, 0.9415030941737551},
            {false, 5, 0.02366831419883467, 0.860015542499582, 0.09056555904993387, 0.9524772837866754},
            {false, 6, 0.01677466677723562, 0.8821858402078155, 0.06501319274445962, 0.9599687404800694},
            {true, 1, 0.23647102099689224, 0.23647102099689224, 0.7145421497126001, 0.7145421497126001},
            {true, 2, 0.12073211751675449, 0.6632020224193995, 0.3903621872345006, 0.890786832653497},
            {true, 3, 0.1271414136264853, 0.9176942834328115, 0.40056789819445626, 0.9763114515836773},
            {true, 4, 0.07711507983241622, 0.9412514277740471, 0.2659685265210946, 0.9820054141886075},
            {true, 5, 0.051457617441190984, 0.9540209867860787, 0.18621906251989334, 0.985475023014907},
            {true, 6, 0.036681502163648017, 0.962094548378084, 0.13654762463195771, 0.9878163707328971},
        };
        for (const CTableCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << "design " << c.design << ", order " << c.order);
            const CHalfBandFilter filter = MakeFilter(c.order, c.design);
            ASSERT_EQ(filter.GetOrder(), c.order);
            ASSERT_EQ(filter.m_B.size(), static_cast<std::size_t>(c.order));
            EXPECT_EQ(filter.m_A.front(), c.firstA);
            EXPECT_EQ(filter.m_A.back(), c.lastA);
            EXPECT_EQ(filter.m_B.front(), c.firstB);
            EXPECT_EQ(filter.m_B.back(), c.lastB);
            // All-pass coefficients of a stable half-band pair: inside (0, 1), rising along each path.
            for (std::size_t i = 1; i < filter.m_A.size(); ++i)
                EXPECT_LT(filter.m_A[i - 1], filter.m_A[i]);
        }
        // Spot checks inside the rows.
        EXPECT_EQ(MakeFilter(4, false).m_A[2], 0.5720571972357003);
        EXPECT_EQ(MakeFilter(5, true).m_B[2], 0.7810257527489514);
        EXPECT_EQ(MakeFilter(6, false).m_B[3], 0.6329609551399348);
    }

    // Unity gain at 0 Hz with gain 0.5, and half the power at a quarter of the rate, for every table.
    TEST(OversamplerHalfBand, PassesZeroHertzAndIsThreeDecibelsDownAtAQuarterOfTheRate)
    {
        for (const bool design : {false, true})
            for (int order = 1; order <= CHalfBandFilter::kMaxOrder; ++order)
            {
                SCOPED_TRACE(::testing::Message() << "design " << design << ", order " << order);
                // The steepest filters ring longest, so the response is taken over 20000 samples.
                // A much shorter one would cut off the tail and spoil the sum and the stop-band
                // check.
                const std::vector<double> response = ImpulseResponse(MakeFilter(order, design), 20000);
                double sum = 0.0;
                for (const double value : response)
                    sum += value;
                // The sum of an impulse response is the gain at 0 Hz.
                EXPECT_NEAR(sum, 1.0, 1e-9);
                // Half the power is 10 · log10(0.5) = -3.0103 dB.
                EXPECT_NEAR(20.0 * std::log10(MagnitudeAt(response, 0.25)), -3.0103, 0.1);
                // A half-band low-pass: the top of the band is stopped.
                EXPECT_LT(MagnitudeAt(response, 0.5), 1e-6);
            }
    }

    // With design false, orders 7, 0 and -1 end at the order 4 table. With design true, 7 does so
    // too, but 0 is a valid order without coefficients. The fallback changes the order and keeps
    // the design flag.
    TEST(OversamplerHalfBand, OrdersOutsideTheTablesFallBack)
    {
        const CHalfBandFilter four = MakeFilter(4, false);
        for (const int order : {7, 0, -1})
        {
            const CHalfBandFilter filter = MakeFilter(order, false);
            EXPECT_EQ(filter.m_A, four.m_A) << order;
            EXPECT_EQ(filter.m_B, four.m_B) << order;
            EXPECT_FALSE(filter.GetDesign());
        }
        const CHalfBandFilter steep = MakeFilter(7, true);
        EXPECT_EQ(steep.m_A, MakeFilter(4, true).m_A);
        EXPECT_TRUE(steep.GetDesign());

        // Order 0 of the second design: gain · (x[n] + x[n - 1]).
        CHalfBandFilter plain = MakeFilter(0, true);
        ASSERT_EQ(plain.GetOrder(), 0);
        plain.m_gain = 0.75;
        CHalfBandFilterState state = plain.m_states[0];
        const double input[] = {1.0, -2.0, 0.5, 4.0, 0.0};
        double previous = 0.0;
        for (const double x : input)
        {
            double y = x;
            plain.Process(state, &y);
            // The values are exact in binary, so equality holds without a tolerance. For instance,
            // the third sample gives 0.75 * (0.5 - 2.0) = -1.125.
            EXPECT_EQ(y, 0.75 * (x + previous));
            previous = x;
        }

        // SetOrder keeps the design.
        CHalfBandFilter reordered = MakeFilter(2, true);
        // Were the design lost here, m_A would hold the order 5 row of the other design, which
        // starts at 0.0237 instead of 0.0515.
        reordered.SetOrder(5);
        EXPECT_EQ(reordered.m_A, MakeFilter(5, true).m_A);
    }

    TEST(OversamplerHalfBand, ResetStageGivesExactZerosAndDecaysEndInZero)
    {
        COversamplingStage stage;
        stage.Setup(6, 2);
        for (int n = 0; n < 100; ++n)
        {
            double x = std::sin(n * 0.3);
            // Runs the second state rather than the first, so that a Reset that cleared just the
            // first channel would be caught.
            stage.m_up.Process(stage.m_up.m_states[1], &x);
            stage.m_down.Process(stage.m_down.m_states[1], &x);
        }
        stage.Reset();
        for (int n = 0; n < 100; ++n)
        {
            double x = 0.0;
            stage.m_up.Process(stage.m_up.m_states[1], &x);
            // Any memory that survived Reset would leak into the output as a small non-zero value,
            // hence the exact comparison. It also ensures that the down filter is fed a true zero.
            ASSERT_EQ(x, 0.0);
            stage.m_down.Process(stage.m_down.m_states[1], &x);
            ASSERT_EQ(x, 0.0);
        }

        // An impulse dies away to exact zeros in every memory instead of running on as subnormals.
        CHalfBandFilter filter = MakeFilter(6, true);
        // A reference this time, because the loop below inspects the memories while the filter
        // runs.
        CHalfBandFilterState& state = filter.m_states[0];
        double x = 1.0;
        filter.Process(state, &x);
        int n = 0;
        // 2^-1021 is twice the smallest normal double, 2^-1022. A memory must be 0 or at least
        // that large, so values have to be flushed before they turn subnormal.
        const auto keepable = [](double v) { return v == 0.0 || std::fabs(v) >= std::ldexp(1.0, -1021); };
        for (; n < 200000; ++n)
        {
            // Process works in place and has overwritten x with its output, so the silence must be
            // written again before each call.
            x = 0.0;
            filter.Process(state, &x);
            // The output alone is not enough: it can be 0 while a section still holds a value.
            // Once every memory is 0 too, zero input cannot bring the signal back and the loop may
            // stop.
            bool allZero = x == 0.0 && state.m_lastB == 0.0;
            for (const auto* path : {&state.m_A, &state.m_B})
                for (const CHalfBandFilterState::CSection& s : *path)
                {
                    ASSERT_TRUE(keepable(s.y1) && keepable(s.y2)) << "sample " << n;
                    allZero = allZero && s.y1 == 0.0 && s.y2 == 0.0 && s.x1 == 0.0 && s.x2 == 0.0;
                }
            if (allZero)
                break;
        }
        // Reaching the limit would mean that some memory never settled at 0.
        EXPECT_LT(n, 200000);
    }

    TEST(OversamplerChain, WithoutStagesTheKernelRunsAlone)
    {
        COversampler oversampler(2, 0);
        int calls = 0;
        auto kernel = [&calls](int c, double& sample) {
            ++calls;
            sample = sample * 3.0 + c;
        };
        double x = 2.0;
        // With a stage count of 0 the sample goes straight to the kernel, which receives the
        // channel index: 2.0 * 3.0 + 1 = 7.0.
        oversampler.ProcessSample(kernel, 1, &x, 0);
        EXPECT_EQ(x, 7.0);
        EXPECT_EQ(calls, 1);
    }

    // Around the identity, n stages run the kernel 2^n times per sample and pass a low tone with its level.
    TEST(OversamplerChain, IdentityKernelPassesALowToneAtEveryFactor)
    {
        for (int stages = 1; stages <= 3; ++stages)
        {
            SCOPED_TRACE(stages);
            COversampler oversampler(2, stages);
            int calls = 0;
            auto identity = [&calls](int, double&) { ++calls; };
            // The frame kernel gets all channels at once, so it counts one call per oversampled
            // frame, not one per channel.
            auto frameIdentity = [&calls](double*) { ++calls; };
            double peak = 0.0;
            double framePeak = 0.0;
            // A second oversampler, since the filter states carry over from sample to sample and
            // two runs through one object would disturb each other.
            COversampler frames(2, stages);
            for (int n = 0; n < 4000; ++n)
            {
                const double input = std::sin(2.0 * kPi * 0.01 * n);
                double x = input;
                oversampler.ProcessSample(identity, 1, &x, stages);
                double frame[2] = {0.0, input};
                frames.ProcessFrame(frameIdentity, frame, stages);
                // Both forms run the same filters on channel 1.
                ASSERT_EQ(frame[1], x) << "sample " << n;
                // The first 2000 samples let the filters settle. The rest span 20 periods of the
                // tone, 100 samples each.
                if (n >= 2000)
                {
                    peak = std::max(peak, std::fabs(x));
                    framePeak = std::max(framePeak, std::fabs(frame[0]));
                }
            }
            // Both forms add to the same counter. Three stages, for example, give 2 * 4000 * 8 =
            // 64000 calls.
            EXPECT_EQ(calls, 2 * 4000 * (1 << stages));
            // The filters delay the tone, so its level is compared instead of single samples. The
            // sampling grid can miss a crest by half a sample, which costs 1 - cos(0.01 · pi),
            // about 0.0005, and stays within the tolerance.
            EXPECT_NEAR(peak, 1.0, 1e-3);
            // Channel 0 was fed silence, so anything but exact zero would be leakage from channel
            // 1.
            EXPECT_EQ(framePeak, 0.0);
        }
    }

    // A stage count that grows brings stages of one channel; set up again they run the module's channels.
    TEST(OversamplerChain, SetupResizesStagesAndChannels)
    {
        COversampler oversampler(1, 1);
        oversampler.SetStagesCount(3);
        ASSERT_EQ(oversampler.GetStagesCount(), 3);
        EXPECT_EQ(oversampler.GetStage(2).m_channelsCount, 1);
        // Gain 0.5 gives unity at 0 Hz, so 1.0 doubles the level. That makes up for the half lost
        // when zeros are inserted between samples on the way up.
        EXPECT_EQ(oversampler.GetStage(2).m_up.m_gain, 1.0);
        EXPECT_EQ(oversampler.GetStage(2).m_down.m_gain, 0.5);
        // Four channels and two stages: the stage count shrinks while the channel count grows, and
        // the kept stages must follow the new channel count.
        oversampler.Setup(4, 2);
        ASSERT_EQ(oversampler.GetStagesCount(), 2);
        for (int s = 0; s < 2; ++s)
        {
            EXPECT_EQ(oversampler.GetStage(s).m_channelsCount, 4);
            EXPECT_EQ(oversampler.GetStage(s).m_down.m_states.size(), 4u);
            EXPECT_EQ(oversampler.GetStage(s).m_down.GetOrder(), 6);
            EXPECT_FALSE(oversampler.GetStage(s).m_down.GetDesign());
        }
        // A negative count is treated as 0, which leaves the kernel running alone.
        oversampler.SetStagesCount(-1);
        EXPECT_EQ(oversampler.GetStagesCount(), 0);
    }
} // namespace OversamplerTest
