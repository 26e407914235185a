// What the dynamics, delay, reverb and wah modules must show alike: the same output whatever the block sizes,
// real-time behaviour over long runs of ramping blocks with a changing host tempo, and parameters that wait for
// a sample rate.

#include "Audio/DSP/Filters/DelayDynamicsTestSupport.h"
#include "Audio/DSP/Filters/LFOModuleTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/Filters/CEcho.h"
#include "Pellam/Audio/DSP/Filters/CMultiTapDelay.h"
#include "Pellam/Audio/DSP/Filters/CQuorraWah.h"
#include "Pellam/Audio/DSP/Filters/CSimpleCompressor.h"
#include "Pellam/Audio/DSP/Filters/CSimpleDucker.h"
#include "Pellam/Audio/DSP/Filters/CSimpleFDNReverb.h"
#include "Pellam/Audio/DSP/Filters/CSimpleGate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace DelayDynamicsModulesTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Filters = Pellam::Audio::DSP::Filters;

    using LFOModuleTestSupport::CSetting;

    // One row of the table that the three tests below loop over: a module added to Modules() gets
    // the block-size, real-time and start-up checks at once.
    struct CModuleCase
    {
        const char* name;
        std::function<std::unique_ptr<DSP::IFilter>(int channels)> make;
        // The first test applies value, the second ramps between swing and value, and the third
        // hands in swing before Init. Equal numbers, as for kAutoMode, keep a parameter still
        // during the ramps.
        std::vector<CSetting> settings;
        // The "Sync" switch, or -1.
        int sync = -1;
    };

    // Builds a new table on each call. A row holds a factory instead of a module, so a test can
    // ask for a fresh instance with its own channel count, and no state passes from one run to the
    // next.
    std::vector<CModuleCase> Modules()
    {
        using Filters::CDynamicsModule;
        using Filters::CEcho;
        using Filters::CMultiTapDelay;
        using Filters::CQuorraWah;
        using Filters::CSimpleFDNReverb;
        // Ratio is missing here because its scale differs between the three modules: percent for
        // the ducker, 4 to 20 for the gate, a fraction between 0 and 1 for the compressor. The
        // helper below adds it.
        const std::vector<CSetting> dynamics = {{CDynamicsModule::kThreshold, -30.0, -10.0},
                                                {CDynamicsModule::kAttack, 5.0, 50.0},
                                                {CDynamicsModule::kRelease, 100.0, 20.0}};
        // settings comes in by value, so the push_back grows a private copy: dynamics keeps its
        // three entries and each of the three calls returns four.
        auto with = [](std::vector<CSetting> settings, CSetting ratio) {
            settings.push_back(ratio);
            return settings;
        };
        // Rows that stop after their settings keep sync at -1, which the real-time test reads as
        // no switch to toggle; the delay and the echo give an index.
        return {
            {"ducker",
             [](int channels) {
                 return std::make_unique<Filters::CSimpleDucker>(Filters::CSimpleDucker::Create{channels});
             },
             with(dynamics, {CDynamicsModule::kRatio, 100.0, 180.0})},
            {"gate",
             [](int channels) {
                 return std::make_unique<Filters::CSimpleGate>(Filters::CSimpleGate::Create{channels});
             },
             with(dynamics, {CDynamicsModule::kRatio, 4.0, 20.0})},
            {"compressor", [](int channels) { return std::make_unique<Filters::CSimpleCompressor>(channels); },
             with(dynamics, {CDynamicsModule::kRatio, 0.3, 0.8})},
            {"multi-tap delay",
             [](int channels) {
                 return std::make_unique<CMultiTapDelay>(CMultiTapDelay::Create{channels, 8, 5000.0});
             },
             {{CMultiTapDelay::kRepeats, 4.0, 7.0},
              {CMultiTapDelay::kDelay, 30.0, 90.0},
              {CMultiTapDelay::kSyncDelay, 5.0, 9.0},
              {CMultiTapDelay::kDecay, 40.0, -60.0},
              {CMultiTapDelay::kSpread, 50.0, 100.0},
              {CMultiTapDelay::kMix, 60.0, 30.0},
              {CMultiTapDelay::kGain, -3.0, 3.0}},
             CMultiTapDelay::kSync},
            {"echo",
             [](int channels) {
                 return std::make_unique<CEcho>(CEcho::Settings{channels, 8000.0});
             },
             {{CEcho::kDelay, 40.0, 120.0},
              {CEcho::kSyncDelay, 6.0, 10.0},
              {CEcho::kFeedback, 60.0, 95.0},
              {CEcho::kMix, 40.0, 80.0},
              {CEcho::kGain, -2.0, 4.0}},
             CEcho::kSync},
            {"reverb",
             [](int channels) { return std::make_unique<CSimpleFDNReverb>(channels); },
             {{CSimpleFDNReverb::kDensity, 1.0, 3.0},
              {CSimpleFDNReverb::kPreDelay, 12.0, 40.0},
              {CSimpleFDNReverb::kLength, 2.0, 0.7},
              {CSimpleFDNReverb::kReflectivity, 40.0, 90.0},
              {CSimpleFDNReverb::kLoCut, 80.0, 200.0},
              {CSimpleFDNReverb::kHiCut, 6000.0, 12000.0},
              {CSimpleFDNReverb::kDry, 80.0, 50.0},
              {CSimpleFDNReverb::kWet, 40.0, 70.0}}},
            {"wah",
             [](int channels) { return std::make_unique<CQuorraWah>(channels); },
             {{CQuorraWah::kInGain, 2.0, -4.0},
              {CQuorraWah::kPosition, 30.0, 80.0},
              {CQuorraWah::kAutoMode, 1.0, 1.0},
              {CQuorraWah::kDepth, 60.0, -40.0},
              {CQuorraWah::kLoFreq, 500.0, 300.0},
              {CQuorraWah::kHiFreq, 2500.0, 4000.0},
              {CQuorraWah::kLoPeak, 12.0, 6.0},
              {CQuorraWah::kHiPeak, 9.0, 15.0},
              {CQuorraWah::kHiGain, -3.0, 2.0}}},
        };
    }

    TEST(DelayDynamicsModulesTest, BlockSizeDoesNotChangeTheResult)
    {
        // 9000 is no multiple of 512 or 37: 17 × 512 leaves 296 samples and 243 × 37 leaves 9, so
        // the input does not end on a full block.
        const ModuleTest::CSignals input = {ModuleTest::Noise(9000, 11, 0.8f), ModuleTest::Noise(9000, 12, 0.5f)};
        for (const CModuleCase& c : Modules())
        {
            // blockSize 0: one block in interleaved streams, through the frame processor.
            const auto run = [&](int blockSize) {
                std::unique_ptr<DSP::IFilter> module = c.make(2);
                ModuleTest::CModuleHarness harness(*module);
                harness.Init(48000.0, 512);
                for (const CSetting& setting : c.settings)
                    harness.SetParam(setting.index, setting.value);
                // The settings, then a clean start, then blocks of the size.
                harness.Process({ModuleTest::Silence(1), ModuleTest::Silence(1)});
                // Drops the audio state left by the one silent sample but must keep the parameters
                // it delivered. They have to be in the module by now, since ProcessInterleaved
                // calls module.Process itself and passes no parameters.
                module->Reset();
                if (blockSize == 0)
                    return DelayDynamicsTestSupport::ProcessInterleaved(*module, input);
                harness.SetBlockSizes({blockSize});
                return harness.Process(input);
            };
            const ModuleTest::CSignals reference = run(512);
            // Without a floor on the level, a module that put out silence would match itself at
            // any block size and pass.
            EXPECT_GT(ModuleTest::RmsdB(reference[0]), -40.0) << c.name;
            for (const int blockSize : {1, 37, 0})
            {
                const ModuleTest::CSignals out = run(blockSize);
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_EQ(ModuleTest::MaxDifference(out[ch], reference[ch]), 0.0)
                        << c.name << ", blocks of " << blockSize << ", channel " << ch;
            }
        }
    }

    TEST(DelayDynamicsModulesTest, ThousandsOfRampingBlocksAllocateLockThrowAndWriteNothing)
    {
        // Noise with a silent stretch in the middle, long enough for the tails of the short settings to end.
        const ModuleTest::CSignals input = LFOModuleTestSupport::NoiseWithSilence(30000, 8000, 22000);
        for (const CModuleCase& c : Modules())
        {
            std::unique_ptr<DSP::IFilter> module = c.make(2);
            ModuleTest::CModuleHarness harness(*module);
            LFOModuleTestSupport::CFakeTransport transport;
            LFOModuleTestSupport::SetUpRampingRun(harness, transport);
            for (int round = 0; round < 8; ++round)
            {
                // Tempos run from 90 in round 0 to 209 in round 7, and the denominator is 8 in
                // rounds 0, 3 and 6. Rounds 3 and 7 pass no transport, so the module meets the 8
                // in rounds 0 and 6.
                transport.tempo = 90.0 + 17.0 * round;
                transport.denominator = round % 3 == 0 ? 8 : 4;
                // Sync is on in rounds 0, 1, 4 and 5 and off in the others, so a synced delay sees
                // the tempo go from 90 to 107 and from 158 to 175, and the rounds without a
                // transport run unsynced.
                if (c.sync >= 0)
                    harness.SetParam(c.sync, round % 4 < 2 ? 1.0 : 0.0);
                // Every other round without a host tempo, so that the first one comes again.
                harness.SetTransport(round % 4 == 3 ? nullptr : &transport);
                // Even rounds head for swing, odd ones back to value. The ramp takes 15000 of the
                // 30000 samples, so it ends within the silent stretch and the noise that follows
                // meets targets already reached.
                for (const CSetting& setting : c.settings)
                    harness.RampParam(setting.index, round % 2 == 0 ? setting.swing : setting.value, 15000);
                const ModuleTest::CSignals out = harness.Process(input);
                // A loose bound against feedback that runs away, not a check of loudness. ASSERT
                // leaves the whole test at the first failure, so the modules after it do not run.
                for (const ModuleTest::CSignal& channel : out)
                    ASSERT_LT(ModuleTest::PeakdB(channel), 60.0) << c.name << ", round " << round;
                harness.UpdateOutputs();
                module->UpdateOutputObjects();
            }
            LFOModuleTestSupport::ExpectRealTimeRun(harness, c.name);
        }
    }

    TEST(DelayDynamicsModulesTest, ParametersWaitForASampleRateAndBlocksForTheirStreams)
    {
        for (const CModuleCase& c : Modules())
        {
            // Starts a module and returns its first block. It takes a reference so that the module
            // which got the early parameters can be run through the same steps as an untouched
            // one.
            const auto runDefaults = [](DSP::IFilter& module) {
                ModuleTest::CModuleHarness harness(module);
                // The last argument keeps the harness from sending the defaults, so the module has
                // to supply them by itself.
                harness.Init(44100.0, 256, -1, -1, false);
                return harness.Process({ModuleTest::Noise(256, 1)})[0];
            };
            const ModuleTest::CSignal defaults = runDefaults(*c.make(1));

            // Before Init there is no rate to convert with: the vector is ignored, and Init starts the module at
            // its defaults.
            std::unique_ptr<DSP::IFilter> module = c.make(1);
            DSP::CFilterProperties early;
            early.SetupFromFilter(*module);
            for (const CSetting& setting : c.settings)
                early.GetParamsValues().SetValue(setting.index, setting.swing);
            module->SetInputProperties(early);
            EXPECT_EQ(ModuleTest::MaxDifference(runDefaults(*module), defaults), 0.0) << c.name;

            // A block without its streams is left alone.
            DSP::CProcessContext empty;
            // inputs and outputs stay unset while the count says 256, so Process must check for
            // the streams before it loops over samples. There is no expectation: getting through
            // the call is the test.
            empty.samplesCount = 256;
            module->Process(empty);
        }
    }
} // namespace DelayDynamicsModulesTest
