// What every audio module of the output stage and its neighbours must show alike: the same result whatever
// the block sizes at constant settings, and real-time behaviour over long runs of ramping blocks.

#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CLevel.h"
#include "Pellam/Audio/DSP/Filters/CMSEncoder.h"
#include "Pellam/Audio/DSP/Filters/CMuteFilter.h"
#include "Pellam/Audio/DSP/Filters/CPeakMeter.h"
#include "Pellam/Audio/DSP/Filters/CSimplePan.h"
#include "Pellam/Audio/DSP/Filters/CSimpleStereoStrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace OutputStageModulesTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Filters = Pellam::Audio::DSP::Filters;

    struct CSetting
    {
        int index;
        // The constant value, and the far end of the ramps that swing around it.
        double value;
        double swing;
    };

    struct CModuleCase
    {
        const char* name;
        std::function<std::unique_ptr<DSP::IFilter>()> make;
        std::vector<CSetting> settings;
    };

    std::vector<CModuleCase> Modules()
    {
        Filters::CGain::Create gain;
        gain.channelsCount = 2;
        Filters::CPeakMeter::Create meter;
        meter.channelsCount = 2;
        return {
            {"gain", [gain] { return std::make_unique<Filters::CGain>(gain); }, {{Filters::CGain::kGain, -7.5, 12.0}}},
            {"level", [] { return std::make_unique<Filters::CLevel>(2); }, {{Filters::CLevel::kLevel, 70.0, 20.0}}},
            {"pan", [] { return std::make_unique<Filters::CSimplePan>(); }, {{Filters::CSimplePan::kPan, 35.0, -80.0}}},
            {"stereo strip",
             [] { return std::make_unique<Filters::CSimpleStereoStrip>(); },
             {{Filters::CSimpleStereoStrip::kXtalk, 20.0, 60.0},
              {Filters::CSimpleStereoStrip::kSpread, 150.0, 10.0},
              {Filters::CSimpleStereoStrip::kLevel, 80.0, 40.0},
              {Filters::CSimpleStereoStrip::kPan, -25.0, 90.0}}},
            {"mid/side encoder", [] { return std::make_unique<Filters::CMSEncoder>(); }, {}},
            {"mid/side decoder", [] { return std::make_unique<Filters::CMSDecoder>(); }, {}},
            {"mute", [] { return std::make_unique<Filters::CMuteFilter>(2); }, {}},
            {"peak meter",
             [meter] { return std::make_unique<Filters::CPeakMeter>(meter); },
             {{Filters::CPeakMeter::kAttack, 5.0, 50.0},
              {Filters::CPeakMeter::kHold, 10.0, 100.0},
              {Filters::CPeakMeter::kRelease, 200.0, 900.0}}},
        };
    }

    // Two channels of noise with a silent stretch in the middle.
    ModuleTest::CSignals Input(int length)
    {
        ModuleTest::CSignals input = {ModuleTest::Noise(length, 11, 1.2f), ModuleTest::Noise(length, 12, 0.7f)};
        for (ModuleTest::CSignal& channel : input)
            std::fill(channel.begin() + length / 3, channel.begin() + length / 2, 0.0f);
        return input;
    }

    // The audio outputs followed by the output values (the meter's), as one list to compare.
    std::vector<double> RunAtConstantSettings(const CModuleCase& c, int blockSize, const ModuleTest::CSignals& input)
    {
        std::unique_ptr<DSP::IFilter> module = c.make();
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(48000.0, 512);
        harness.SetBlockSizes({blockSize});
        for (const CSetting& setting : c.settings)
            harness.SetParam(setting.index, setting.value);
        std::vector<double> result;
        for (const ModuleTest::CSignal& channel : harness.Process(input))
            result.insert(result.end(), channel.begin(), channel.end());
        harness.UpdateOutputs();
        const auto& values = module->GetOutputParamsValues();
        for (int i = 0; i < values.GetCount(); ++i)
            result.push_back(values.GetValue(i));
        return result;
    }

    TEST(OutputStageModulesTest, BlockSizeDoesNotChangeTheResult)
    {
        const ModuleTest::CSignals input = Input(3000);
        for (const CModuleCase& c : Modules())
        {
            const std::vector<double> reference = RunAtConstantSettings(c, 512, input);
            ASSERT_FALSE(reference.empty()) << c.name;
            for (const int blockSize : {1, 37})
                EXPECT_EQ(RunAtConstantSettings(c, blockSize, input), reference) << c.name << ", blocks of " << blockSize;
        }
    }

    TEST(OutputStageModulesTest, ThousandsOfRampingBlocksAllocateLockThrowAndWriteNothing)
    {
        const ModuleTest::CSignals input = Input(20000);
        for (const CModuleCase& c : Modules())
        {
            std::unique_ptr<DSP::IFilter> module = c.make();
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(48000.0, 512);
            harness.SetBlockSizes({512, 1, 37, 100, 64, 255, 3});
            harness.SetSilentBlocks(true);
            for (int round = 0; round < 8; ++round)
            {
                for (const CSetting& setting : c.settings)
                    harness.RampParam(setting.index, round % 2 == 0 ? setting.swing : setting.value, 15000);
                harness.Process(input);
                harness.UpdateOutputs();
            }
            EXPECT_GE(harness.GetBlocksCount(), 1000) << c.name;
            EXPECT_GT(harness.GetSilentBlocksCount(), 0) << c.name;
            const ModuleTest::CRealTimeCounts& counts = harness.GetRealTimeCounts();
            EXPECT_EQ(counts.allocations, 0) << c.name;
            EXPECT_EQ(counts.locks, 0) << c.name;
            EXPECT_EQ(counts.throws, 0) << c.name;
            EXPECT_EQ(counts.io, 0) << c.name;
        }
    }
} // namespace OutputStageModulesTest
