// The harmonizers' pitch analysis and shared settings: the decimating front end, the running autocorrelation and
// its period estimate (down to a peak on the last lag), the interval table, the pan law and the settings rows.

#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/Filters/CAutocorrelationPitchTracker.h"
#include "Pellam/Audio/DSP/Filters/HarmonizerModuleSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace PitchTrackerTest
{
    namespace Filters = Pellam::Audio::DSP::Filters;
    namespace Harmonizer = Pellam::Audio::DSP::Filters::HarmonizerModule;
    namespace Params = Pellam::Audio::DSP::Filters::HarmonizerParams;
    using Filters::CAutocorrelationPitchTracker;
    using Filters::CPitchDecimator;

    constexpr double kPi = 3.141592653589793;

    // A tracker of lagsCount lags whose every lag's memory decays to 10^-0.5 over `memory` samples, fed a sine of
    // the given period (in samples) for length samples.
    struct CTrackedSine
    {
        CTrackedSine(int lagsCount, int endLag, double period, int length, double memory = 1000.0)
            : smoothing(static_cast<std::size_t>(lagsCount), std::exp(-1.151292546497023 / memory))
        {
            tracker.SetSize(lagsCount);
            for (int n = 0; n < length; ++n)
                tracker.Update(std::sin(2.0 * kPi * n / period), smoothing.data(), 1, endLag);
        }

        std::vector<double> smoothing;
        CAutocorrelationPitchTracker tracker;
    };

    TEST(PitchTracker, SizesTheHistoryToAPowerOfTwoAboveTheLags)
    {
        struct SCase
        {
            int lags;
            int history;
        };
        for (const SCase c : {SCase{1102, 2048}, SCase{1023, 1024}, SCase{1024, 2048}, SCase{0, 2}, SCase{1, 2}})
        {
            CAutocorrelationPitchTracker tracker;
            tracker.SetSize(c.lags);
            EXPECT_EQ(tracker.GetHistorySize(), c.history) << c.lags;
            EXPECT_EQ(tracker.GetLagsCount(), c.lags);
            EXPECT_EQ(tracker.GetNormalized().size(), static_cast<std::size_t>(c.lags));
        }
        // Without lags there is nothing to update or estimate.
        CAutocorrelationPitchTracker empty;
        empty.Update(1.0, nullptr, 1, 10);
        EXPECT_EQ(empty.EstimatePeriod(1, 10, 0.9), 0.0);
        EXPECT_EQ(empty.GetClarity(3.0), 0.0);
    }

    // A steady tone under a long memory: the period between lags, refined by the parabola, and a clarity near 1.
    TEST(PitchTracker, FindsThePeriodOfASteadyTone)
    {
        for (const double frequency : {220.0, 261.63, 97.0, 440.0})
        {
            const double period = 11025.0 / frequency;
            CTrackedSine sine(1102, 183, period, 8000);
            const double lag = sine.tracker.EstimatePeriod(1, 183, 0.9);
            EXPECT_NEAR(lag, period, 0.002 * period) << frequency;
            EXPECT_GT(sine.tracker.GetClarity(lag), 0.9) << frequency;
        }
    }

    TEST(PitchTracker, GivesNoPeriodForSilenceOrWithoutANegativeLobe)
    {
        CTrackedSine silence(64, 64, 10.0, 0);
        EXPECT_EQ(silence.tracker.EstimatePeriod(1, 64, 0.9), 0.0);
        // A constant never falls below zero correlation: no lag past the lobe of lag 0.
        CAutocorrelationPitchTracker tracker;
        tracker.SetSize(64);
        const std::vector<double> smoothing(64, 0.9);
        for (int n = 0; n < 500; ++n)
            tracker.Update(1.0, smoothing.data(), 1, 64);
        EXPECT_EQ(tracker.EstimatePeriod(1, 64, 0.9), 0.0);
        // A lag of zero reads no clarity.
        EXPECT_EQ(tracker.GetClarity(0.0), 0.0);
    }

    // Where the peak falls on the last lag (the end lag reaches the vector's size, as at the lowest rates) there is
    // no right neighbour: the lag itself, unrefined.
    TEST(PitchTracker, APeakOnTheLastLagIsReturnedUnrefined)
    {
        CTrackedSine last(8, 8, 7.0, 3000);
        EXPECT_EQ(last.tracker.EstimatePeriod(1, 8, 0.9), 7.0);
        EXPECT_NEAR(last.tracker.GetClarity(7.0), 1.0, 0.05);
        // With room for the neighbour the same peak is refined (a fractional period moves it off the lag).
        CTrackedSine inside(16, 16, 7.3, 3000);
        EXPECT_NEAR(inside.tracker.EstimatePeriod(1, 16, 0.9), 7.3, 0.1);
    }

    TEST(PitchTracker, ClarityInterpolatesTheNormalisedValues)
    {
        CTrackedSine sine(16, 16, 7.3, 3000);
        sine.tracker.EstimatePeriod(1, 16, 0.9);
        const std::vector<double>& v = sine.tracker.GetNormalized();
        EXPECT_DOUBLE_EQ(sine.tracker.GetClarity(7.25), v[7] + (v[8] - v[7]) * 0.25);
        EXPECT_DOUBLE_EQ(sine.tracker.GetClarity(15.5), v[15]);
        for (const double lag : {-1.0, 16.0, 1e300, std::nan("")})
            EXPECT_EQ(sine.tracker.GetClarity(lag), 0.0) << lag;
    }

    // Without filtering every stage keeps the newer sample of each pair; a sample comes out every 2^stages.
    TEST(PitchDecimator, HandsOnEveryPowerOfTwoThSample)
    {
        CPitchDecimator decimator;
        decimator.SetStagesCount(2);
        EXPECT_EQ(decimator.GetStageMask(), 3);
        std::vector<double> out;
        for (int n = 1; n <= 12; ++n)
        {
            double x = n;
            if (decimator.Process(x))
                out.push_back(x);
        }
        EXPECT_EQ(out, (std::vector<double>{4.0, 8.0, 12.0}));

        // Dropping a stage starts its counter over: taken up again it waits for a whole pair.
        decimator.SetStagesCount(1);
        decimator.SetStagesCount(2);
        double x = 1.0;
        EXPECT_FALSE(decimator.Process(x));
        EXPECT_EQ(decimator.GetStagesCount(), 2);
        decimator.SetStagesCount(9);
        EXPECT_EQ(decimator.GetStagesCount(), 5);
        decimator.SetStagesCount(0);
        x = 5.0;
        EXPECT_TRUE(decimator.Process(x));
        EXPECT_EQ(x, 5.0);
    }

    // With filtering a steady level passes at unit gain; a tone above the reduced rate's Nyquist is held back.
    TEST(PitchDecimator, FilteringKeepsLowTonesAndStopsAliases)
    {
        const auto level = [](double frequency) {
            CPitchDecimator decimator;
            decimator.SetStagesCount(2);
            decimator.SetFilterOrder(3);
            double peak = 0.0;
            for (int n = 0; n < 44100; ++n)
            {
                double x = frequency == 0.0 ? 1.0 : std::sin(2.0 * kPi * frequency * n / 44100.0);
                if (decimator.Process(x) && n > 22050)
                    peak = std::max(peak, std::fabs(x));
            }
            return peak;
        };
        EXPECT_NEAR(level(0.0), 1.0, 1e-6);
        EXPECT_NEAR(level(440.0), 1.0, 0.02);
        EXPECT_LT(level(15000.0), 0.05);
    }

    TEST(HarmonizerIntervals, IncrementsFollowTheMajorScaleOfTheKey)
    {
        // 220 Hz in C is an A: a third above is a minor third, a fourth below a perfect one.
        EXPECT_NEAR(Harmonizer::GetHarmonyIncrement(2.0, 9), -0.18921, 5e-6);
        EXPECT_NEAR(Harmonizer::GetHarmonyIncrement(-3.0, 9), 0.25085, 5e-6);
        // On the tonic the third is major.
        EXPECT_NEAR(Harmonizer::GetHarmonyIncrement(2.0, 0), -0.25992, 5e-6);
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        {
            EXPECT_EQ(Harmonizer::GetHarmonyIncrement(0.0, pitchClass), 0.0);
            EXPECT_DOUBLE_EQ(Harmonizer::GetHarmonyIncrement(7.0, pitchClass), -1.0);
            EXPECT_DOUBLE_EQ(Harmonizer::GetHarmonyIncrement(-7.0, pitchClass), 0.5);
            // An interval down and the same interval up an octave apart.
            for (int shift = 1; shift < 7; ++shift)
                EXPECT_EQ(Harmonizer::GetHarmonySemitones(-shift, pitchClass),
                          Harmonizer::GetHarmonySemitones(7 - shift, pitchClass) - 12);
        }
        // A ramp's fractional shift rounds half away from zero; shifts beyond the range stay at its ends.
        EXPECT_EQ(Harmonizer::GetHarmonyIncrement(2.5, 9), Harmonizer::GetHarmonyIncrement(3.0, 9));
        EXPECT_EQ(Harmonizer::GetHarmonyIncrement(-2.5, 9), Harmonizer::GetHarmonyIncrement(-3.0, 9));
        EXPECT_EQ(Harmonizer::GetHarmonyIncrement(9.0, 9), -1.0);
    }

    TEST(HarmonizerIntervals, PitchClassOfAClearPeriodRelativeToTheKey)
    {
        const double lag = 11025.0 / 220.0;
        EXPECT_EQ(Harmonizer::GetPitchClass(lag, 0.9, 11025.0, 0), 9);
        EXPECT_EQ(Harmonizer::GetPitchClass(lag, 0.9, 11025.0, 2), 7);
        EXPECT_EQ(Harmonizer::GetPitchClass(lag, 0.9, 11025.0, 11), 10);
        EXPECT_EQ(Harmonizer::GetPitchClass(11025.0 / 262.0, 0.9, 11025.0, 0), 0);
        // Not clear enough, no lag at all, or none a note can have.
        EXPECT_EQ(Harmonizer::GetPitchClass(lag, 0.2, 11025.0, 0), -1);
        EXPECT_EQ(Harmonizer::GetPitchClass(0.0, 0.9, 11025.0, 0), -1);
        EXPECT_EQ(Harmonizer::GetPitchClass(-3.0, 0.9, 11025.0, 0), -1);
        EXPECT_EQ(Harmonizer::GetPitchClass(4.9e-324, 0.9, 11025.0, 0), -1);
    }

    TEST(HarmonizerAnalysisSizes, RatesAndLagWindowsPerRange)
    {
        const Harmonizer::CAnalysisSize size = Harmonizer::GetInitAnalysisSize(44100.0);
        EXPECT_EQ(size.stagesCount, 1);
        EXPECT_EQ(size.decimatedRate, 22050.0);
        EXPECT_EQ(size.lagsCount, 1102);

        struct SCase
        {
            int range;
            int stages;
            int endLag;
        };
        for (const SCase c : {SCase{0, 3, 183}, SCase{1, 2, 183}, SCase{2, 2, 137}, SCase{3, 2, 551}})
        {
            const Harmonizer::CAnalysisWindow window = Harmonizer::GetRangeAnalysisWindow(44100.0, c.range, 1102);
            EXPECT_EQ(window.stagesCount, c.stages) << c.range;
            EXPECT_EQ(window.decimatedRate, 44100.0 / (1 << c.stages));
            EXPECT_EQ(window.endLag, c.endLag);
            EXPECT_DOUBLE_EQ(window.smoothing, std::exp(-1.151292546497023 / c.endLag));
        }

        // At 8 kHz the widest window reaches the last lag Init made.
        const Harmonizer::CAnalysisSize low = Harmonizer::GetInitAnalysisSize(8000.0);
        EXPECT_EQ(low.stagesCount, 0);
        EXPECT_EQ(Harmonizer::GetRangeAnalysisWindow(8000.0, 3, low.lagsCount).endLag, low.lagsCount);
        // No rate, no analysis.
        EXPECT_EQ(Harmonizer::GetInitAnalysisSize(0.0).lagsCount, 0);
        EXPECT_EQ(Harmonizer::GetVoiceLineLength(44100.0), 21169);
    }

    // Levels and pans: mono keeps the levels, the left half pans by (1 - P), the right by (1 + P), an odd middle
    // channel not at all.
    TEST(HarmonizerSettings, PanLawAcrossTheChannels)
    {
        Filters::CHarmonizerSettings settings;
        Pellam::Audio::DSP::CDynamicParamsValues values;
        values.SetCount(Params::kCount);
        for (int i = 0; i < Params::kCount; ++i)
            values.SetValue(i, 0.0);
        values.SetValue(Params::kDryLevel, 80.0);
        values.SetValue(Params::kDryPan, -100.0);
        values.SetValue(Params::kV1Level, 50.0);
        values.SetValue(Params::kV1Pan, 50.0);
        values.SetValue(Params::kV2Level, 40.0);
        values.SetValue(Params::kLookahead, 25.0);
        settings.Read(values, 0, 44100.0);
        EXPECT_DOUBLE_EQ(settings.GetLookahead(), 1102.5);

        Filters::CHarmonizerGains gains[3];
        settings.ComputeGains(1, 1, gains, 1);
        EXPECT_DOUBLE_EQ(gains[0].dry, 0.8);
        EXPECT_DOUBLE_EQ(gains[0].voice1, 0.5);
        EXPECT_DOUBLE_EQ(gains[0].voice2, 0.4);

        settings.ComputeGains(2, 2, gains, 2);
        EXPECT_DOUBLE_EQ(gains[0].dry, 0.8);
        EXPECT_EQ(gains[1].dry, 0.0);
        EXPECT_DOUBLE_EQ(gains[0].voice1, 0.5 * 0.5 / 1.5);
        EXPECT_DOUBLE_EQ(gains[1].voice1, 0.5 * 1.5 / 1.5);
        EXPECT_DOUBLE_EQ(gains[1].voice2, 0.4);

        settings.ComputeGains(3, 3, gains, 3);
        EXPECT_DOUBLE_EQ(gains[0].dry, 0.8);
        EXPECT_DOUBLE_EQ(gains[1].dry, 0.8);
        EXPECT_DOUBLE_EQ(gains[1].voice1, 0.5);
        EXPECT_EQ(gains[2].dry, 0.0);
    }

    // A step vector of another count must not leave an earlier block's steps running.
    TEST(HarmonizerSettings, StepsOfAVectorOfAnotherCountChangeNothing)
    {
        Filters::CHarmonizerSettings settings;
        Pellam::Audio::DSP::CDynamicParamsValues steps;
        steps.SetCount(Params::kCount);
        for (int i = 0; i < Params::kCount; ++i)
            steps.SetValue(i, 0.0);
        steps.SetValue(Params::kDryLevel, 1.0);
        steps.SetValue(Params::kLookahead, 1.0);
        settings.Read(steps, 1, 1000.0);
        settings.Advance();
        EXPECT_DOUBLE_EQ(settings.m_rows[0][Params::kDryLevel], 0.01);
        EXPECT_DOUBLE_EQ(settings.GetLookahead(), 1.0);

        Pellam::Audio::DSP::CDynamicParamsValues shortSteps;
        shortSteps.SetCount(3);
        settings.Read(shortSteps, 1, 1000.0);
        settings.Read(shortSteps, 0, 1000.0);
        settings.Advance();
        EXPECT_DOUBLE_EQ(settings.m_rows[0][Params::kDryLevel], 0.01);
        EXPECT_DOUBLE_EQ(settings.GetLookahead(), 1.0);
    }
} // namespace PitchTrackerTest
