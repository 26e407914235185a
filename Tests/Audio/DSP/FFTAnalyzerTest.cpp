#include "Pellam/Audio/DSP/Algorithm/TFFTAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace FFTAnalyzerTest
{
    using Pellam::Audio::DSP::Algorithm::CSpectrumEngine;
    using Pellam::Audio::DSP::Algorithm::TFFT;

    constexpr double kRate = 44100.0;

    // An engine as the analyser module sets it up: floor -200 dB, no smoothing unless asked.
    CSpectrumEngine MakeEngine(int size, int frames = 1, double rate = kRate, double attack = 0.0, double release = 0.0)
    {
        CSpectrumEngine engine;
        engine.SetFloor(-200.0);
        engine.Setup(rate, size, attack, release, frames, 22000.0);
        engine.UpdateCurves();
        return engine;
    }

    void Feed(CSpectrumEngine& engine, int count, double frequency = 0.0, double amplitude = 0.0, double rate = kRate)
    {
        for (int n = 0; n < count; ++n)
            engine.ProcessSample(
                static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * n / rate)));
    }

    TEST(FFTAnalyzerTest, TransformMatchesTheDefinitionInItsPackedLayout)
    {
        TFFT<double> fft;
        fft.SetSize(8);
        EXPECT_EQ(fft.GetSize(), 8);
        std::vector<double> a = {1.0, 2.0, -1.0, 0.5, 0.0, 3.0, -2.0, 1.0};
        const std::vector<double> x = a;
        fft.Forward(a.data());
        for (int k = 0; k <= 4; ++k)
        {
            double re = 0.0;
            double im = 0.0;
            for (int j = 0; j < 8; ++j)
            {
                re += x[j] * std::cos(2.0 * std::numbers::pi * j * k / 8.0);
                im += x[j] * std::sin(2.0 * std::numbers::pi * j * k / 8.0);
            }
            if (k == 0)
                EXPECT_NEAR(a[0], re, 1e-12);
            else if (k == 4)
                EXPECT_NEAR(a[1], re, 1e-12);
            else
                EXPECT_NEAR(std::hypot(a[2 * k], a[2 * k + 1]), std::hypot(re, im), 1e-12) << k;
        }
    }

    TEST(FFTAnalyzerTest, TablePointsLieOnTheBinFrequencies)
    {
        struct Case
        {
            double rate;
            int size;
            int points;
        };
        // At 32000 Hz the table reaches beyond the last bin (1408 > 1024).
        const Case cases[] = {{44100.0, 2048, 1023}, {44100.0, 32, 17}, {48000.0, 2048, 940}, {32000.0, 2048, 1409}};
        for (const Case& c : cases)
        {
            const CSpectrumEngine engine = MakeEngine(c.size, 1, c.rate);
            const auto& table = engine.GetInstantTable();
            ASSERT_EQ(table.GetCount(), c.points) << c.rate << " " << c.size;
            EXPECT_EQ(engine.GetMaxTable().GetCount(), c.points);
            EXPECT_EQ(static_cast<int>(engine.GetPowers().size()), c.points);
            EXPECT_DOUBLE_EQ(table.GetMax(), (c.points - 1) * c.rate / c.size);
            // Point k sits at k · fs / N.
            EXPECT_NEAR(table.GetScale() * (7 * c.rate / c.size), 7.0, 1e-9);
        }
    }

    TEST(FFTAnalyzerTest, FullScaleSineCentredOnABinReadsAboutMinusSixDecibelsAtThatBin)
    {
        // The window is the symmetric Hann window (period N - 1): exact at large N, a little low at small N.
        struct Case
        {
            int size;
            double tolerance;
        };
        for (const auto [size, tolerance] : {Case{32, 0.3}, Case{256, 0.04}, Case{2048, 0.005}})
        {
            CSpectrumEngine engine = MakeEngine(size);
            const int bin = size / 8;
            const double frequency = bin * kRate / size;
            Feed(engine, size, frequency, 1.0);
            ASSERT_TRUE(engine.UpdateCurves());
            const auto& table = engine.GetInstantTable();
            EXPECT_NEAR(table.GetSample(bin), -6.02, tolerance) << size;
            EXPECT_EQ(table.GetValue(frequency), table.GetSample(bin)) << size;
            // The neighbours lie 6 dB below the peak (the Hann window's main lobe), the rest far below.
            EXPECT_NEAR(table.GetSample(bin + 1), -12.04, 2.0 * tolerance) << size;
            EXPECT_LT(table.GetSample(bin + 3), -40.0) << size;
        }
    }

    TEST(FFTAnalyzerTest, FramesStartAFrameLengthOverTheirCountApartAndCompleteInTurn)
    {
        CSpectrumEngine engine = MakeEngine(2048, 3);
        ASSERT_EQ(engine.GetFramesCount(), 3);
        EXPECT_EQ(engine.GetFrame(0).m_position, 0);
        EXPECT_EQ(engine.GetFrame(1).m_position, -682);
        EXPECT_EQ(engine.GetFrame(2).m_position, -1365);

        // Completions after 2048, 2730 and 3413 samples, then every 2048 samples.
        int fed = 0;
        for (const int completion : {2048, 2730, 3413, 4096, 4778})
        {
            Feed(engine, completion - 1 - fed);
            EXPECT_FALSE(engine.IsChanged()) << completion;
            engine.ProcessSample(0.0f);
            EXPECT_TRUE(engine.IsChanged()) << completion;
            engine.UpdateCurves();
            fed = completion;
        }
    }

    TEST(FFTAnalyzerTest, PhaseShiftsEveryFrameWhenTheSizeChanges)
    {
        CSpectrumEngine engine;
        engine.SetPhase(0.25);
        engine.Setup(kRate, 1024, 0.0, 0.0, 2, 22000.0);
        EXPECT_EQ(engine.GetFrame(0).m_position, -256);
        EXPECT_EQ(engine.GetFrame(1).m_position, -512 - 256);
    }

    TEST(FFTAnalyzerTest, WithoutSmoothingTheInstantTableFollowsEachFrame)
    {
        CSpectrumEngine engine = MakeEngine(256);
        const double frequency = 16 * kRate / 256;
        Feed(engine, 256, frequency, 1.0);
        engine.UpdateCurves();
        EXPECT_NEAR(engine.GetInstantTable().GetSample(16), -6.02, 0.04);
        // A silent frame drops every bin to the floor at once; the max table keeps the peak.
        Feed(engine, 256);
        engine.UpdateCurves();
        for (int k = 0; k < engine.GetInstantTable().GetCount(); ++k)
            ASSERT_EQ(engine.GetInstantTable().GetSample(k), -200.0) << k;
        EXPECT_NEAR(engine.GetMaxTable().GetSample(16), -6.02, 0.04);
    }

    TEST(FFTAnalyzerTest, ReleaseFallsTwentyDecibelsOfPowerInTheReleaseTime)
    {
        // Release 4 frames of 256 samples, one frame: the level falls 20 dB in 1024 samples.
        CSpectrumEngine engine = MakeEngine(256, 1, kRate, 0.0, 1024.0);
        EXPECT_FLOAT_EQ(engine.GetReleaseCoefficient(), static_cast<float>(std::pow(10.0, -2.0 * 256 / 1024)));
        EXPECT_EQ(engine.GetAttackCoefficient(), 0.0f);
        EXPECT_EQ(engine.GetReleaseTime(), 1024.0);
        const double frequency = 16 * kRate / 256;
        Feed(engine, 256, frequency, 1.0);
        engine.UpdateCurves();
        const double peak = engine.GetInstantTable().GetSample(16);
        Feed(engine, 1024);
        engine.UpdateCurves();
        EXPECT_NEAR(engine.GetInstantTable().GetSample(16), peak - 20.0, 1e-4);
    }

    TEST(FFTAnalyzerTest, PeakResetSinksTheMaxTableByItsRatePerSample)
    {
        CSpectrumEngine engine = MakeEngine(256);
        engine.SetPeakReset(60.0 / kRate);
        Feed(engine, 256, 16 * kRate / 256, 1.0);
        engine.UpdateCurves();
        const double peak = engine.GetMaxTable().GetSample(16);
        Feed(engine, 1000);
        engine.UpdateCurves();
        EXPECT_NEAR(engine.GetMaxTable().GetSample(16), peak - 1000 * 60.0 / kRate, 1e-9);

        // Without a reset rate the peak stays.
        engine.SetPeakReset(0.0);
        const double held = engine.GetMaxTable().GetSample(16);
        Feed(engine, 512);
        engine.UpdateCurves();
        EXPECT_EQ(engine.GetMaxTable().GetSample(16), held);
    }

    TEST(FFTAnalyzerTest, ThresholdsShowQuietBinsAtTheFloor)
    {
        // Two sines a bin apart from each other's lobes: bin 16 at full scale, bin 40 at -40 dB.
        const auto feedTwoSines = [](CSpectrumEngine& engine) {
            for (int n = 0; n < 256; ++n)
                engine.ProcessSample(static_cast<float>(std::sin(2.0 * std::numbers::pi * 16 * n / 256) +
                                                        0.01 * std::sin(2.0 * std::numbers::pi * 40 * n / 256)));
            engine.UpdateCurves();
        };

        CSpectrumEngine absolute = MakeEngine(256);
        absolute.SetUseAbsThreshold(true);
        absolute.SetAbsThreshold(std::pow(10.0, 2.0 * -30.0 / 20.0));
        feedTwoSines(absolute);
        EXPECT_NEAR(absolute.GetInstantTable().GetSample(16), -6.02, 0.04);
        EXPECT_EQ(absolute.GetInstantTable().GetSample(40), -200.0);

        CSpectrumEngine relative = MakeEngine(256);
        relative.SetUseRelThreshold(true);
        relative.SetRelThreshold(1.0);
        feedTwoSines(relative);
        int shown = 0;
        for (int k = 0; k < relative.GetInstantTable().GetCount(); ++k)
            shown += relative.GetInstantTable().GetSample(k) > -200.0 ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_GT(relative.GetInstantTable().GetSample(16), -200.0);

        // At 0 the relative threshold is the floor: the quieter sine shows.
        relative.SetRelThreshold(0.0);
        feedTwoSines(relative);
        EXPECT_NEAR(relative.GetInstantTable().GetSample(40), -46.02, 0.1);
    }

    TEST(FFTAnalyzerTest, RestartKeepsThePeaksAndStartsTheFramesAgain)
    {
        CSpectrumEngine engine = MakeEngine(256, 2);
        Feed(engine, 300, 16 * kRate / 256, 1.0);
        engine.UpdateCurves();
        engine.Restart();
        EXPECT_EQ(engine.GetFrame(0).m_position, 0);
        EXPECT_EQ(engine.GetFrame(1).m_position, -128);
        EXPECT_EQ(engine.GetSamplesSinceUpdate(), 0);
        ASSERT_TRUE(engine.UpdateCurves());
        EXPECT_EQ(engine.GetInstantTable().GetSample(16), -200.0);
        EXPECT_NEAR(engine.GetMaxTable().GetSample(16), -6.02, 0.04);
    }

    TEST(FFTAnalyzerTest, SilenceAdvancesTheFramesWithoutATransform)
    {
        CSpectrumEngine engine = MakeEngine(256, 2);
        engine.SkipSilence(100);
        EXPECT_EQ(engine.GetFrame(0).m_position, 100);
        EXPECT_EQ(engine.GetFrame(1).m_position, -28);
        EXPECT_FALSE(engine.IsChanged());
        engine.SkipSilence(1000);
        EXPECT_EQ(engine.GetFrame(0).m_position, (100 + 1000) % 256);
        EXPECT_EQ(engine.GetFrame(1).m_position, 972 % 256);
        EXPECT_FALSE(engine.IsChanged());
        EXPECT_EQ(engine.GetSamplesSinceUpdate(), 1100);
    }

    TEST(FFTAnalyzerTest, SizesItCannotUseLeaveTheEngineAsItWas)
    {
        CSpectrumEngine engine = MakeEngine(64);
        for (const int size : {0, 1, 3, 48, -64})
        {
            engine.Setup(kRate, size, 0.0, 0.0, 1, 22000.0);
            EXPECT_EQ(engine.GetFFTSize(), 64) << size;
        }
        engine.Setup(0.0, 128, 0.0, 0.0, 1, 22000.0);
        EXPECT_EQ(engine.GetFFTSize(), 64);
        // Still usable.
        Feed(engine, 64, 8 * kRate / 64, 1.0);
        EXPECT_TRUE(engine.UpdateCurves());
    }

    TEST(FFTAnalyzerTest, UnchangedSetupKeepsTheAnalysisAndANewRateMovesThePoints)
    {
        CSpectrumEngine engine = MakeEngine(256);
        Feed(engine, 100, 1000.0, 1.0);
        engine.Setup(kRate, 256, 0.0, 0.0, 1, 22000.0);
        EXPECT_EQ(engine.GetFrame(0).m_position, 100);
        // 44110 Hz gives as many points at another spacing: the tables must say so.
        engine.UpdateCurves();
        engine.Setup(44110.0, 256, 0.0, 0.0, 1, 22000.0);
        EXPECT_EQ(engine.GetInstantTable().GetCount(), 129);
        EXPECT_DOUBLE_EQ(engine.GetInstantTable().GetMax(), 128 * 44110.0 / 256);
        EXPECT_TRUE(engine.IsChanged());
    }
} // namespace FFTAnalyzerTest
