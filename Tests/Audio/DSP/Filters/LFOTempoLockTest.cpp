// Locking the LFO modules to the host transport: the lock routine itself, then its effect on a module's LFO,
// measured on the tremolo's envelope.

#include "Audio/DSP/Filters/LFOModuleTestSupport.h"

#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"
#include "Pellam/Audio/DSP/Filters/CSimpleTremolo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace LFOTempoLockTest
{
    namespace Algorithm = Pellam::Audio::DSP::Algorithm;
    namespace LFOModule = Pellam::Audio::DSP::Filters::LFOModule;
    using LFOModuleTestSupport::CFakeTransport;
    using Pellam::Audio::DSP::Filters::CSimpleTremolo;

    TEST(LFOTempoLockTest, WithoutTransportNothingChanges)
    {
        Algorithm::CTempoSyncState state;
        state.m_targetOffset = 12.0;
        state.m_smoothedOffset = 5.0;
        state.m_quarterNotesPerSecond = 3.0;
        EXPECT_FALSE(Algorithm::LockLFOToTransport(state, 44100.0, 100.0, nullptr, 1.0));
        EXPECT_EQ(state.m_targetOffset, 12.0);
        EXPECT_EQ(state.m_smoothedOffset, 5.0);
        EXPECT_EQ(state.m_quarterNotesPerSecond, 3.0);
    }

    TEST(LFOTempoLockTest, TempoBecomesQuarterNotesPerSecond)
    {
        const struct
        {
            double tempo;
            int denominator;
            double quarterNotesPerSecond;
        } cases[] = {{120.0, 4, 2.0},
                     {120.0, 8, 1.0},
                     {90.0, 2, 3.0},
                     {120.0, 0, 2.0},
                     {-60.0, 4, 0.0},
                     {std::numeric_limits<double>::quiet_NaN(), 4, 0.0},
                     {std::numeric_limits<double>::infinity(), 4, 0.0}};
        for (const auto& c : cases)
        {
            CFakeTransport transport;
            transport.tempo = c.tempo;
            transport.denominator = c.denominator;
            transport.playing = false;
            Algorithm::CTempoSyncState state;
            state.m_quarterNotesPerSecond = 7.0;
            EXPECT_TRUE(Algorithm::LockLFOToTransport(state, 48000.0, 0.0, &transport, 1.0)) << c.tempo;
            EXPECT_EQ(state.m_quarterNotesPerSecond, c.quarterNotesPerSecond) << c.tempo;
            // The same tempo again is no change; a stopped host leaves the target alone.
            EXPECT_FALSE(Algorithm::LockLFOToTransport(state, 48000.0, 0.0, &transport, 1.0)) << c.tempo;
            EXPECT_EQ(state.m_targetOffset, 0.0) << c.tempo;
        }
    }

    TEST(LFOTempoLockTest, TargetIsTheDistanceToTheSongPositionWithinHalfACycle)
    {
        // 120 bpm in 4/4, one cycle per quarter note: a cycle of 24000 samples at 48000 Hz.
        CFakeTransport transport;
        transport.position = 10.25;
        Algorithm::CTempoSyncState state;
        Algorithm::LockLFOToTransport(state, 48000.0, 1000.0, &transport, 1.0);
        EXPECT_DOUBLE_EQ(state.m_targetOffset, 6000.0 - 1000.0);

        // 0.9 of a cycle ahead is 0.1 of a cycle behind, when the previous target is 0.
        state.m_targetOffset = 0.0;
        transport.position = 0.9;
        Algorithm::LockLFOToTransport(state, 48000.0, 0.0, &transport, 1.0);
        EXPECT_NEAR(state.m_targetOffset, -2400.0, 1e-9);
        // The target lands within half a cycle of the previous one: 0.55 of a cycle ahead is 0.45 behind when
        // the previous target was 0.4 behind, and stays ahead when it was 0.4 ahead.
        state.m_targetOffset = -9600.0;
        transport.position = 0.55;
        Algorithm::LockLFOToTransport(state, 48000.0, 0.0, &transport, 1.0);
        EXPECT_NEAR(state.m_targetOffset, -10800.0, 1e-9);
        state.m_targetOffset = 9600.0;
        transport.position = 0.45;
        Algorithm::LockLFOToTransport(state, 48000.0, 0.0, &transport, 1.0);
        EXPECT_NEAR(state.m_targetOffset, 10800.0, 1e-9);

        // No rate, or a position that gives no distance: the target stays.
        state.m_targetOffset = 77.0;
        Algorithm::LockLFOToTransport(state, 48000.0, 0.0, &transport, 0.0);
        EXPECT_EQ(state.m_targetOffset, 77.0);
        transport.position = std::numeric_limits<double>::quiet_NaN();
        Algorithm::LockLFOToTransport(state, 48000.0, 0.0, &transport, 1.0);
        EXPECT_EQ(state.m_targetOffset, 77.0);
        EXPECT_EQ(state.m_smoothedOffset, 0.0);
    }

    TEST(LFOTempoLockTest, SmoothedCorrectionCoversNinetyPercentIn10ms)
    {
        for (const double fs : {44100.0, 48000.0, 96000.0})
        {
            Algorithm::CTempoSyncState state;
            state.m_smoothingCoefficient = LFOModule::GetSyncSmoothingCoefficient(fs);
            state.m_targetOffset = 1000.0;
            const int steps = static_cast<int>(std::lround(0.01 * fs));
            for (int i = 0; i < steps; ++i)
                LFOModule::SmoothSyncOffset(state);
            EXPECT_NEAR(state.m_smoothedOffset, 900.0, 1e-6) << fs;
        }
        // Tiny remainders become 0 instead of denormals.
        Algorithm::CTempoSyncState state;
        state.m_smoothingCoefficient = 0.5;
        state.m_smoothedOffset = 1e-300;
        for (int i = 0; i < 100; ++i)
            LFOModule::SmoothSyncOffset(state);
        EXPECT_EQ(state.m_smoothedOffset, 0.0);
    }

    // A one-channel tremolo at full depth, synchronised, on a constant input: its output is the LFO's envelope.
    struct CSyncedTremolo
    {
        explicit CSyncedTremolo(double fs, double syncRate = 13.0, bool sync = true) : tremolo({1}), harness(tremolo)
        {
            harness.Init(fs, 512);
            harness.SetParam(CSimpleTremolo::kDepth, 100.0);
            harness.SetParam(CSimpleTremolo::kSync, sync ? 1.0 : 0.0);
            harness.SetParam(CSimpleTremolo::kSyncRate, syncRate);
        }

        CSimpleTremolo tremolo;
        ModuleTest::CModuleHarness harness;
    };

    TEST(LFOTempoLockTest, SynchronisedRatesFollowTheNoteValueAndTheTempo)
    {
        const struct
        {
            double syncRate;
            int denominator;
            double hertz;
            // A fractional index (met only inside ramps) is interpolated for the rate, but the lock reads the
            // nearest entry: locking it to the song is not meaningful.
            bool lockable;
        } cases[] = {{13.0, 4, 2.0, true},
                     {8.0, 4, 6.0, true},
                     {13.0, 8, 1.0, true},
                     {16.0, 4, 1.0, true},
                     {12.5, 4, 2.0 * 7.0 / 6.0, false}};
        for (const auto& c : cases)
        {
            for (const bool playing : {true, false})
            {
                if (playing && !c.lockable)
                    continue;
                CSyncedTremolo synced(44100.0, c.syncRate);
                CFakeTransport transport;
                transport.denominator = c.denominator;
                transport.playing = playing;
                const ModuleTest::CSignal out = LFOModuleTestSupport::ProcessFollowing(
                    synced.harness, transport, {ModuleTest::Constant(44100 * 3, 1.0f)}, 441)[0];
                const double measured =
                    ModuleTest::ZeroCrossingFrequency(LFOModuleTestSupport::WithoutMean(out, 4410), 44100.0);
                EXPECT_NEAR(measured, c.hertz, c.hertz * 1e-3)
                    << "sync rate " << c.syncRate << ", 1/" << c.denominator << (playing ? ", playing" : "");
            }
        }
    }

    TEST(LFOTempoLockTest, PhaseFollowsTheSongPositionAndAJumpWithin10ms)
    {
        // 2 Hz at 120 bpm: one LFO cycle per quarter note, its phase 2π times the song position.
        const double fs = 44100.0;
        const double start = 0.9;
        const int jumpAt = 44100;
        const double jump = 0.125;
        CSyncedTremolo synced(fs);
        CFakeTransport transport;
        transport.position = start;
        const ModuleTest::CSignal out = LFOModuleTestSupport::ProcessFollowing(
            synced.harness, transport, {ModuleTest::Constant(jumpAt + 4410, 1.0f)}, 441, jumpAt, jump)[0];

        const auto phase = [&](int n, double shift) { return 2.0 * std::numbers::pi * (start + shift + n / fs * 2.0); };
        const auto envelope = [](double theta) {
            const double g = (std::sin(theta) + 1.0) * 0.5;
            return g * g;
        };
        // Locked well before the jump, whatever the LFO's own start.
        for (int n = jumpAt - 4410; n < jumpAt; ++n)
            ASSERT_NEAR(out[n], envelope(phase(n, 0.0)), 1e-5) << n;

        // 10 ms after the jump the phase has covered 90 % of it. Here both phases lie on the sine's rising
        // half, where the envelope gives the phase back.
        const int n = jumpAt + static_cast<int>(0.01 * fs);
        const double before = std::remainder(phase(n, 0.0), 2.0 * std::numbers::pi);
        const double measured = std::asin(2.0 * std::sqrt(static_cast<double>(out[n])) - 1.0);
        ASSERT_GT(before, -std::numbers::pi / 2.0);
        ASSERT_LT(before + 2.0 * std::numbers::pi * jump, std::numbers::pi / 2.0);
        EXPECT_NEAR((measured - before) / (2.0 * std::numbers::pi * jump), 0.9, 0.005);
        // And then it is where the song says.
        for (int m = jumpAt + 2205; m < jumpAt + 4410; ++m)
            ASSERT_NEAR(out[m], envelope(phase(m, jump)), 1e-4) << m;
    }

    TEST(LFOTempoLockTest, WithoutTransportASynchronisedLFOStands)
    {
        CSyncedTremolo synced(48000.0);
        const ModuleTest::CSignal out = synced.harness.Process({ModuleTest::Constant(9600, 1.0f)})[0];
        for (const float sample : out)
            ASSERT_EQ(sample, 0.25f);
    }

    TEST(LFOTempoLockTest, WithSyncOffTheTransportAndDephaseChangeNothing)
    {
        const auto run = [](bool transported, double dephase) {
            CSyncedTremolo free(48000.0, 13.0, false);
            free.harness.SetParam(CSimpleTremolo::kRate, 3.0);
            free.harness.SetParam(CSimpleTremolo::kDephase, dephase);
            CFakeTransport transport;
            transport.position = 0.37;
            const ModuleTest::CSignals input = {ModuleTest::Constant(48000, 1.0f)};
            free.harness.SetBlockSizes({480});
            return transported ? LFOModuleTestSupport::ProcessFollowing(free.harness, transport, input, 480)[0]
                               : free.harness.Process(input)[0];
        };
        const ModuleTest::CSignal reference = run(false, 0.0);
        EXPECT_EQ(run(true, 0.0), reference);
        EXPECT_EQ(run(true, 60.0), reference);
        EXPECT_EQ(run(false, 60.0), reference);
    }

    TEST(LFOTempoLockTest, DephaseShiftsTheSynchronisedLFOAgainstTheBeat)
    {
        // With sync on, -dephase/100 of a cycle.
        CSyncedTremolo synced(48000.0);
        synced.harness.SetParam(CSimpleTremolo::kDephase, 25.0);
        CFakeTransport transport;
        const ModuleTest::CSignal out = LFOModuleTestSupport::ProcessFollowing(
            synced.harness, transport, {ModuleTest::Constant(48000, 1.0f)}, 480)[0];
        for (int n = 24000; n < 48000; n += 11)
        {
            const double g = (std::sin(2.0 * std::numbers::pi * (n / 48000.0 * 2.0 - 0.25)) + 1.0) * 0.5;
            ASSERT_NEAR(out[n], g * g, 1e-5) << n;
        }
    }
} // namespace LFOTempoLockTest
