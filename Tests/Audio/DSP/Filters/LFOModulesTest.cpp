// What every LFO module (tremolo, phaser, sweep filter, flanger, chorus) must show alike: the private "LFO"
// output, LFOs that keep time through silence, the same result whatever the block sizes, and real-time
// behaviour over long runs of ramping blocks with a changing host tempo.

#include "Audio/DSP/Filters/LFOModuleTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/Filters/CSimpleAutoFilter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleChorus.h"
#include "Pellam/Audio/DSP/Filters/CSimpleFlanger.h"
#include "Pellam/Audio/DSP/Filters/CSimplePhaser.h"
#include "Pellam/Audio/DSP/Filters/CSimpleTremolo.h"
#include "Pellam/DataModel/IParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace LFOModulesTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Filters = Pellam::Audio::DSP::Filters;

    using LFOModuleTestSupport::CSetting;

    // One row of the table that every test here loops over. Each module numbers its own
    // parameters, so rate, sync and syncRate hold the index to pass to SetParam or RampParam for
    // that module.
    struct CModuleCase
    {
        const char* name;
        // A factory rather than an instance: each run builds a fresh module, so no phase, delay
        // line or filter state carries over from an earlier run.
        std::function<std::unique_ptr<DSP::IFilter>(int channels)> make;
        int rate;
        int sync;
        int syncRate;
        // The display shows 100 at the sine's minimum instead of its maximum.
        bool inverted;
        // The block size test sets each entry's value once. The ramping test moves between value
        // and swing, so the two must differ for a ramp to move at all.
        std::vector<CSetting> settings;
    };

    // Each module has its own Config type, so the template names it through M and hides it behind
    // one common signature. Only the channel count is set here.
    template <class M> std::function<std::unique_ptr<DSP::IFilter>(int)> Maker()
    {
        return [](int channels) {
            typename M::Config config;
            config.channelsCount = channels;
            return std::make_unique<M>(config);
        };
    }

    std::vector<CModuleCase> Modules()
    {
        using Filters::CSimpleAutoFilter;
        using Filters::CSimpleChorus;
        using Filters::CSimpleFlanger;
        using Filters::CSimplePhaser;
        using Filters::CSimpleTremolo;
        // Sync and sync rate stay out of the settings lists because the ramping test drives them
        // itself, round by round. A new LFO module joins all the tests in this file by getting a
        // row here.
        return {
            {"tremolo",
             Maker<CSimpleTremolo>(),
             CSimpleTremolo::kRate,
             CSimpleTremolo::kSync,
             CSimpleTremolo::kSyncRate,
             false,
             {{CSimpleTremolo::kDepth, 70.0, 10.0},
              {CSimpleTremolo::kRate, 3.0, 9.0},
              {CSimpleTremolo::kSpread, 60.0, 0.0},
              {CSimpleTremolo::kGain, -3.0, 6.0}}},
            {"phaser",
             Maker<CSimplePhaser>(),
             CSimplePhaser::kRate,
             CSimplePhaser::kSync,
             CSimplePhaser::kSyncRate,
             true,
             {{CSimplePhaser::kIntensity, 40.0, 90.0},
              {CSimplePhaser::kDepth, 60.0, 100.0},
              {CSimplePhaser::kRate, 2.0, 7.0},
              {CSimplePhaser::kFeedback, 60.0, 95.0},
              {CSimplePhaser::kSpread, 60.0, 20.0},
              {CSimplePhaser::kDryWet, 70.0, 30.0}}},
            {"sweep filter",
             Maker<CSimpleAutoFilter>(),
             CSimpleAutoFilter::kRate,
             CSimpleAutoFilter::kSync,
             CSimpleAutoFilter::kSyncRate,
             false,
             {{CSimpleAutoFilter::kType, 2.0, 0.0},
              {CSimpleAutoFilter::kFreq, 800.0, 4000.0},
              {CSimpleAutoFilter::kResonance, 70.0, 20.0},
              {CSimpleAutoFilter::kDepth, 80.0, 30.0},
              {CSimpleAutoFilter::kRate, 2.0, 11.0},
              {CSimpleAutoFilter::kSpread, 50.0, 90.0}}},
            {"flanger",
             Maker<CSimpleFlanger>(),
             CSimpleFlanger::kRate,
             CSimpleFlanger::kSync,
             CSimpleFlanger::kSyncRate,
             true,
             {{CSimpleFlanger::kDelay, 3.0, 9.0},
              {CSimpleFlanger::kDepth, 60.0, 90.0},
              {CSimpleFlanger::kRate, 1.5, 6.0},
              {CSimpleFlanger::kFeedback, 70.0, 10.0},
              {CSimpleFlanger::kSpread, 80.0, 0.0}}},
            {"chorus",
             Maker<CSimpleChorus>(),
             CSimpleChorus::kRate,
             CSimpleChorus::kSync,
             CSimpleChorus::kSyncRate,
             false,
             {{CSimpleChorus::kDelay, 15.0, 28.0},
              {CSimpleChorus::kDepth, 40.0, 90.0},
              {CSimpleChorus::kRate, 1.0, 4.0},
              {CSimpleChorus::kSpread, 70.0, 10.0},
              {CSimpleChorus::kDryWet, 60.0, 90.0}}},
        };
    }

    // The outputs are refreshed first, since the stored value would otherwise be that of an
    // earlier call. 50 is the middle of the sine, 0 and 100 are its ends.
    double DisplayedLFO(DSP::IFilter& module)
    {
        module.UpdateOutputs();
        return module.GetPrivateOutputParamsValues().GetValue(0);
    }

    TEST(LFOModulesTest, PrivateOutputShowsTheFirstLFO)
    {
        for (const CModuleCase& c : Modules())
        {
            std::unique_ptr<DSP::IFilter> module = c.make(2);
            const auto& info = module->GetPrivateOutputParamsInfo();
            ASSERT_EQ(info.GetCount(), 1) << c.name;
            EXPECT_STREQ(info.GetItem(0).GetName(), "LFO") << c.name;
            EXPECT_STREQ(info.GetItem(0).GetUnit(), "%") << c.name;
            EXPECT_EQ(info.GetItem(0).GetMax(), 100.0) << c.name;
            // No LFO before Init.
            EXPECT_EQ(DisplayedLFO(*module), 50.0) << c.name;

            // 2 Hz for 0.0625 s at 48000 Hz: an eighth of a cycle, sin = √2 / 2. The spread is not shown.
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(48000.0, 512);
            harness.SetParam(c.rate, 2.0);
            harness.Process({ModuleTest::Noise(3000, 1), ModuleTest::Noise(3000, 2)});
            // 3000 / 48000 s at 2 Hz is 0.125 of a cycle, and sin(π / 4) is about 0.7071. The
            // display then reads 1.7071 * 50 = 85.36, or 0.2929 * 50 = 14.64 for an inverted
            // module.
            const double v = std::sqrt(0.5);
            EXPECT_NEAR(DisplayedLFO(*module), c.inverted ? (1.0 - v) * 50.0 : (v + 1.0) * 50.0, 1e-4) << c.name;

            // Synchronised without a transport the LFO has no rate: it stands, and shows the table's start.
            harness.SetParam(c.sync, 1.0);
            // Ten samples are enough to show that the display goes to the middle at once instead
            // of gliding there. The 2000 samples that follow show that it stays.
            harness.Process({ModuleTest::Noise(10, 3)});
            EXPECT_EQ(DisplayedLFO(*module), 50.0) << c.name;
            harness.Process({ModuleTest::Noise(2000, 4)});
            EXPECT_EQ(DisplayedLFO(*module), 50.0) << c.name;
        }
    }

    TEST(LFOModulesTest, LFOsKeepTimeThroughSilence)
    {
        // The silent blocks that skip the module still advance its LFOs: after them the LFO stands where a
        // module that processed the silence has it.
        for (const CModuleCase& c : Modules())
        {
            // The two runs differ in nothing but whether silent blocks may be skipped, so any gap
            // between the results comes from how a skipped block advances the LFO.
            const auto run = [&](bool silentBlocks) {
                std::unique_ptr<DSP::IFilter> module = c.make(2);
                ModuleTest::CModuleHarness harness(*module);
                harness.Init(44100.0, 256);
                // The run is 31100 samples, or about 2.609 cycles at 3.7 Hz, where a module that
                // is not inverted shows about 18. Had the LFO stood still for the whole silence,
                // it would be at 0.092 of a cycle and show about 77, so the test can tell the two
                // apart.
                harness.SetParam(c.rate, 3.7);
                harness.SetSilentBlocks(silentBlocks);
                harness.Process({ModuleTest::Noise(1000, 5), ModuleTest::Noise(1000, 6)});
                harness.ProcessSilence(30000);
                // Proves that blocks really were skipped. If the module had processed them all,
                // both runs would be the same and their agreement would say nothing. Modules with
                // a tail may still process the first silent blocks, hence a lower bound instead of
                // an exact count.
                if (silentBlocks)
                {
                    EXPECT_GT(harness.GetSilentBlocksCount() - harness.GetProcessedSilentBlocksCount(), 50) << c.name;
                }
                harness.Process({ModuleTest::Noise(100, 7), ModuleTest::Noise(100, 8)});
                return DisplayedLFO(*module);
            };
            EXPECT_NEAR(run(true), run(false), 1e-6) << c.name;
        }

        // The tremolo has no other state: its audio goes on as if the silence had been processed.
        const auto tremolo = [](bool silentBlocks) {
            Filters::CSimpleTremolo module(Filters::CSimpleTremolo::Config{1});
            ModuleTest::CModuleHarness harness(module);
            harness.Init(44100.0, 256);
            harness.SetSilentBlocks(silentBlocks);
            harness.ProcessSilence(30000);
            return harness.Process({ModuleTest::Noise(5000, 9)})[0];
        };
        // A tolerance and not equality: a phase moved on in other steps may round differently in
        // its last bits.
        EXPECT_LT(ModuleTest::MaxDifference(tremolo(true), tremolo(false)), 1e-6);
    }

    TEST(LFOModulesTest, BlockSizeDoesNotChangeTheResult)
    {
        // The channels get different noise at different levels, so that mixed-up channels would
        // show in the comparison.
        const ModuleTest::CSignals input = {ModuleTest::Noise(6000, 11, 0.8f), ModuleTest::Noise(6000, 12, 0.5f)};
        for (const CModuleCase& c : Modules())
        {
            const auto run = [&](int blockSize) {
                std::unique_ptr<DSP::IFilter> module = c.make(2);
                ModuleTest::CModuleHarness harness(*module);
                harness.Init(48000.0, 512);
                // 37 does not divide 512 or 6000: its block edges fall elsewhere than the
                // reference's, and the last block has only 6 samples (162 * 37 = 5994). Blocks of
                // 1 put an edge at every sample, which exposes any state that is updated once per
                // block.
                harness.SetBlockSizes({blockSize});
                for (const CSetting& setting : c.settings)
                    harness.SetParam(setting.index, setting.value);
                return harness.Process(input);
            };
            const ModuleTest::CSignals reference = run(512);
            for (const int blockSize : {1, 37})
            {
                const ModuleTest::CSignals out = run(blockSize);
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_LT(ModuleTest::MaxDifference(out[ch], reference[ch]), 1e-6)
                        << c.name << ", blocks of " << blockSize << ", channel " << ch;
            }
        }
    }

    TEST(LFOModulesTest, ThousandsOfRampingBlocksAllocateLockThrowAndWriteNothing)
    {
        // Noise with a silent stretch in the middle.
        const ModuleTest::CSignals input = LFOModuleTestSupport::NoiseWithSilence(20000, 8000, 12000);
        for (const CModuleCase& c : Modules())
        {
            std::unique_ptr<DSP::IFilter> module = c.make(2);
            ModuleTest::CModuleHarness harness(*module);
            LFOModuleTestSupport::CFakeTransport transport;
            LFOModuleTestSupport::SetUpRampingRun(harness, transport);
            for (int round = 0; round < 8; ++round)
            {
                // The tempo climbs from 90 to 209 over the eight rounds. The note value, the sync
                // switch and the ramp direction repeat after 3, 4 and 2 rounds, so sync on and
                // sync off each meet both denominators.
                transport.tempo = 90.0 + 17.0 * round;
                transport.denominator = round % 3 == 0 ? 8 : 4;
                // A jump that is no whole number of quarter notes, so a synchronised LFO generally
                // finds itself off the song and has to correct its phase.
                transport.position += 3.3;
                harness.SetParam(c.sync, round % 4 < 2 ? 1.0 : 0.0);
                // On its way between 4 and 19 the sync rate passes through fractional indices,
                // which a fixed setting does not reach.
                harness.RampParam(c.syncRate, round % 2 == 0 ? 4.0 : 19.0, 15000);
                // Even rounds head for swing and odd rounds return to value, so each round after
                // the first starts from the opposite end and really ramps.
                for (const CSetting& setting : c.settings)
                    harness.RampParam(setting.index, round % 2 == 0 ? setting.swing : setting.value, 15000);
                const ModuleTest::CSignals out = harness.Process(input);
                // A bound against runaway feedback, not a level check: 60 dB is a factor of 1000.
                // It is asserted because later rounds would only repeat the failure of an output
                // that has already blown up.
                for (const ModuleTest::CSignal& channel : out)
                    ASSERT_LT(ModuleTest::PeakdB(channel), 60.0) << c.name << ", round " << round;
                // Called inside the run, so that refreshing the outputs is part of what the
                // closing check judges.
                harness.UpdateOutputs();
            }
            // Judged once per module, after all eight rounds, which is why the harness must live
            // through the whole loop.
            LFOModuleTestSupport::ExpectRealTimeRun(harness, c.name);
        }
    }

    TEST(LFOModulesTest, ParametersWaitForASampleRateAndBlocksForTheirStreams)
    {
        for (const CModuleCase& c : Modules())
        {
            // Before Init the module has no rate to convert with: the vector is ignored, and Init starts it at
            // its defaults instead of leaving the values unset, even when not asked to apply them.
            const auto runDefaults = [](DSP::IFilter& module) {
                ModuleTest::CModuleHarness harness(module);
                harness.Init(44100.0, 256, -1, -1, false);
                harness.Process({ModuleTest::Noise(256, 1)});
                return DisplayedLFO(module);
            };
            // The temporary module lives until the end of this full expression, so the reference
            // stays valid for the whole call.
            const double defaults = runDefaults(*c.make(1));
            // Guards the comparisons below: with an LFO that never moved, they would all hold at
            // 50 and prove nothing.
            EXPECT_NE(defaults, 50.0) << c.name << ": the default rate runs the LFO";
            std::unique_ptr<DSP::IFilter> module = c.make(1);
            DSP::CFilterProperties early;
            // The vector is first filled from the module, so the rate is the one value that
            // departs from what the module reports.
            early.SetupFromFilter(*module);
            early.GetParamsValues().SetValue(c.rate, 19.0);
            module->SetInputProperties(early);
            const double running = runDefaults(*module);
            // Exact equality, because both modules must do the same arithmetic. A rate of 19 Hz
            // kept from the early vector would have moved the phase by another amount.
            EXPECT_EQ(running, defaults) << c.name;

            // A block without its streams is left alone and the LFO does not move.
            DSP::CProcessContext empty;
            // The context announces 256 samples but carries no streams. Advancing by the sample
            // count alone would move the LFO and change the display.
            empty.samplesCount = 256;
            module->Process(empty);
            EXPECT_EQ(DisplayedLFO(*module), running) << c.name;

            // Clone hands over ownership of a raw pointer. The copy gets neither Init nor a block
            // of its own, so the value it shows has to come from the state it was cloned with.
            std::unique_ptr<DSP::IFilter> copy(module->Clone());
            EXPECT_EQ(DisplayedLFO(*copy), running) << c.name;
        }
    }
} // namespace LFOModulesTest
