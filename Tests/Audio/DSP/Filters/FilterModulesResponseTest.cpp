// The filter modules measured: the spectrum of each module's impulse response against the gain curve it
// publishes, over rates and parameter sets; the Butterworth cascades' level and phase at their cut-off.

#include "FilterModuleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

namespace FilterModulesResponseTest
{
    using namespace FilterModuleTestSupport;

    constexpr int kLength = 65536;
    constexpr double kRates[] = {44100.0, 48000.0, 96000.0};

    struct CResponseCase
    {
        const char* kind;
        double sampleRate;
        std::vector<double> values;
    };

    void PrintTo(const CResponseCase& c, std::ostream* os)
    {
        *os << c.kind << " at " << c.sampleRate << " Hz (";
        for (std::size_t i = 0; i < c.values.size(); ++i)
            *os << (i > 0 ? ", " : "") << c.values[i];
        *os << ")";
    }

    // Every parameter set at every rate.
    std::vector<CResponseCase> AtEveryRate(const char* kind, const std::vector<std::vector<double>>& sets)
    {
        std::vector<CResponseCase> cases;
        for (const double rate : kRates)
            for (const std::vector<double>& values : sets)
                cases.push_back({kind, rate, values});
        return cases;
    }

    std::vector<CResponseCase> CurveCases()
    {
        std::vector<CResponseCase> cases;
        const auto add = [&cases](const std::vector<CResponseCase>& more) {
            cases.insert(cases.end(), more.begin(), more.end());
        };
        add(AtEveryRate("band-pass", {{650.0, 1.0}, {5000.0, 0.3}, {100.0, 2.0}, {15000.0, 4.5}}));
        add(AtEveryRate("resonant low-pass", {{2000.0, 6.0}, {200.0, -3.0}, {12000.0, 20.0}}));
        add(AtEveryRate("resonant high-pass", {{500.0, 6.0}, {3000.0, -3.0}, {80.0, 12.0}}));
        add(AtEveryRate("high shelf", {{500.0, 12.0}, {5000.0, -20.0}, {40.0, 40.0}}));
        add(AtEveryRate("low shelf", {{500.0, 12.0}, {200.0, -24.0}, {8000.0, 30.0}}));
        std::vector<std::vector<double>> orders;
        for (int order = 1; order <= kButterworthMaxOrder; ++order)
            orders.push_back({1000.0, static_cast<double>(order)});
        orders.push_back({100.0, 3.0});
        orders.push_back({10000.0, 8.0});
        add(AtEveryRate("Butterworth low-pass", orders));
        add(AtEveryRate("Butterworth all-pass", {{1000.0, 1.0}, {1000.0, 4.0}, {15000.0, 5.0}, {300.0, 8.0}}));
        add(AtEveryRate("phase shifter", {{2000.0, 20.0}, {700.0, 37.0}}));
        return cases;
    }

    class FilterModulesMeasuredResponse : public ::testing::TestWithParam<CResponseCase>
    {
    protected:
        // The response of the module and its spectrum; fails when the response has not died away within the
        // measured length, which would make the comparison meaningless.
        void Measure(DSP::IFilter& module, const CResponseCase& c)
        {
            m_response = ImpulseResponse(module, c.sampleRate, c.values, kLength);
            double tail = 0.0;
            for (int n = kLength - kLength / 8; n < kLength; ++n)
                tail = std::max(tail, static_cast<double>(std::fabs(m_response[n])));
            ASSERT_LT(tail, 1e-7) << "the response rings beyond the measured length";
            m_bins = Spectrum(m_response, kLength);
        }

        // Every bin where the expected gain is above -60 dB matches it within 0.01 dB.
        template <class Expected> void ExpectMagnitudes(double sampleRate, Expected expected)
        {
            int compared = 0;
            for (int k = 0; k <= kLength / 2; ++k)
            {
                const double frequency = k * sampleRate / kLength;
                const double gain = expected(frequency);
                if (!(gain > 1e-3))
                    continue;
                ++compared;
                const double measured = std::abs(m_bins[static_cast<std::size_t>(k)]);
                ASSERT_NEAR(TodB(measured), TodB(gain), 0.01) << "at " << frequency << " Hz";
            }
            EXPECT_GT(compared, 256);
        }

        CSignal m_response;
        std::vector<std::complex<double>> m_bins;
    };

    // The curve the module publishes (after UpdateOutputObjects) is the magnitude of what it does.
    TEST_P(FilterModulesMeasuredResponse, MatchesTheGainCurve)
    {
        const CResponseCase& c = GetParam();
        std::unique_ptr<DSP::IFilter> module = FindKind(c.kind).make(1);
        Measure(*module, c);
        if (HasFatalFailure())
            return;
        module->UpdateOutputObjects();
        const Pellam::Math::IFunction& gain = module->GetOutputCurves().GetValue(0);
        const Pellam::Math::IFunction& gaindB = module->GetOutputCurves().GetValue(1);
        ExpectMagnitudes(c.sampleRate, [&gain](double frequency) { return gain.Evaluate(frequency); });
        for (const double frequency : {20.0, 1000.0, 12345.0})
            EXPECT_NEAR(gaindB.Evaluate(frequency), TodB(gain.Evaluate(frequency)), 1e-9);
    }

    INSTANTIATE_TEST_SUITE_P(EveryModule, FilterModulesMeasuredResponse, ::testing::ValuesIn(CurveCases()));

    // The comb runs y[n] = x[n] + g·y[n - D]. Its gain curve shows the dry and delayed paths without the feedback
    // (see the comb's own tests); the measure is held against the recursion's transfer function,
    // 1 / |1 - g·e^(-iωD)|.
    std::vector<CResponseCase> CombCases()
    {
        return {{"comb IIR", 48000.0, {1000.0, 50.0}},  {"comb IIR", 48000.0, {480.0, -90.0}},
                {"comb IIR", 48000.0, {2400.0, 90.0}},  {"comb IIR", 48000.0, {1000.0, 0.0}},
                {"comb IIR", 44100.0, {441.0, 75.0}},   {"comb IIR", 44100.0, {4410.0, -30.0}},
                {"comb IIR", 96000.0, {3000.0, -60.0}}, {"comb IIR", 96000.0, {960.0, 90.0}}};
    }

    class FilterModulesMeasuredCombResponse : public FilterModulesMeasuredResponse
    {};

    TEST_P(FilterModulesMeasuredCombResponse, IsTheFeedbackComb)
    {
        const CResponseCase& c = GetParam();
        std::unique_ptr<DSP::IFilter> module = FindKind(c.kind).make(1);
        Measure(*module, c);
        if (HasFatalFailure())
            return;
        const double delay = c.sampleRate / c.values[0];
        const double g = c.values[1] * 0.01;
        ExpectMagnitudes(c.sampleRate, [&](double frequency) {
            return 1.0 / std::abs(1.0 - g * std::polar(1.0, -2.0 * kPi * frequency / c.sampleRate * delay));
        });
    }

    INSTANTIATE_TEST_SUITE_P(WholeSampleDelays, FilterModulesMeasuredCombResponse, ::testing::ValuesIn(CombCases()));

    // ---- Butterworth cascades at their cut-off ----

    // Every whole order of the low-pass is 3.01 dB down at its cut-off, at every rate.
    TEST(FilterModulesButterworthCutoff, IsThreeDecibelsDownAtEveryOrder)
    {
        for (const double rate : kRates)
            for (const double cutoff : {100.0, 1000.0, 10000.0})
                for (int order = 1; order <= kButterworthMaxOrder; ++order)
                {
                    std::unique_ptr<DSP::IFilter> module = FindKind("Butterworth low-pass").make(1);
                    const CSignal response =
                        ImpulseResponse(*module, rate, {cutoff, static_cast<double>(order)}, kLength / 2);
                    EXPECT_NEAR(TodB(std::abs(TransformAt(response, cutoff, rate))), -3.0103, 0.002)
                        << "order " << order << ", " << cutoff << " Hz at " << rate << " Hz";
                }
    }

    // The all-pass keeps every magnitude at 1 and turns the phase at the cut-off by -90 degrees per order; the
    // phase shifter at "Amount" 100 by 25 whole turns. The cut-off sits on a bin so that the phase can be followed
    // bin by bin from 0 Hz.
    TEST(FilterModulesButterworthCutoff, AllPassTurnsNinetyDegreesPerOrder)
    {
        constexpr int kSize = 262144;
        constexpr double kRate = 48000.0;
        constexpr int kBin = 5461;
        const double cutoff = kBin * kRate / kSize;
        struct
        {
            const char* kind;
            int order;
        } cases[] = {{"Butterworth all-pass", 1}, {"Butterworth all-pass", 2}, {"Butterworth all-pass", 3},
                     {"Butterworth all-pass", 6}, {"Butterworth all-pass", 8}, {"phase shifter", 100}};
        for (const auto& c : cases)
        {
            std::unique_ptr<DSP::IFilter> module = FindKind(c.kind).make(1);
            const CSignal response = ImpulseResponse(*module, kRate, {cutoff, static_cast<double>(c.order)}, kSize);
            double tail = 0.0;
            for (int n = kSize - kSize / 8; n < kSize; ++n)
                tail = std::max(tail, static_cast<double>(std::fabs(response[n])));
            ASSERT_LT(tail, 1e-7) << c.kind << ", order " << c.order;

            const std::vector<std::complex<double>> bins = Spectrum(response, kSize);
            for (int k = 0; k <= kSize / 2; k += 97)
                ASSERT_NEAR(std::abs(bins[static_cast<std::size_t>(k)]), 1.0, 1e-4) << c.kind << ", bin " << k;
            EXPECT_NEAR(UnwrappedPhase(bins, kBin), -90.0 * c.order, 0.05) << c.kind << ", order " << c.order;
        }
    }
} // namespace FilterModulesResponseTest
