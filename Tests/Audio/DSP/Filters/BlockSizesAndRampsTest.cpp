// The wave shaper, the bit crusher, the peak, multimode and Butterworth high-pass filters, the equalizer and the
// three chains of the catalogue (micro EQ, compressor with make-up, wave shaper with filter) through the offline
// harness: the same output whatever the block sizes at constant settings, and real-time blocks while every parameter
// ramps.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CCompressorWithMakeUp.h"
#include "Pellam/Audio/DSP/Filters/CMicroEQ.h"
#include "Pellam/Audio/DSP/Filters/CSimpleBitCrusher.h"
#include "Pellam/Audio/DSP/Filters/CSimpleEQ.h"
#include "Pellam/Audio/DSP/Filters/CSimpleWaveShaper.h"
#include "Pellam/Audio/DSP/Filters/CWaveShaperWithFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace BlockSizesAndRampsTest
{
    using namespace FilterModuleTestSupport;

    struct CModuleCase
    {
        const char* name;
        std::function<std::unique_ptr<DSP::IFilter>()> make;
        // Settings away from the defaults, by parameter index.
        std::vector<std::pair<int, double>> settings;
        // Parameters left out of the ramps: the equalizer's analyser switch, which hands audio to a worker
        // thread under a lock.
        std::vector<int> fixed;
        // The equalizer's convolver and analyser hand each block's values over under their worker contexts'
        // locks (the convolver its start and end values and one look for a publication, the analyser, switched
        // off, the values it receives); the others take none.
        int locksPerBlock = 0;
    };

    void PrintTo(const CModuleCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    std::unique_ptr<DSP::IFilter> MakeEQ()
    {
        Filters::CSimpleEQ::Create create;
        create.channelsCount = 2;
        create.bandsCount = 3;
        return std::make_unique<Filters::CSimpleEQ>(create);
    }

    std::vector<CModuleCase> Cases()
    {
        return {
            {"WaveShaper",
             [] { return std::unique_ptr<DSP::IFilter>(std::make_unique<Filters::CSimpleWaveShaper>(2)); },
             {{0, 2.0}, {1, 40.0}, {2, 30.0}, {3, 4.0}, {4, 70.0}},
             {}},
            {"BitCrusher",
             [] { return std::unique_ptr<DSP::IFilter>(std::make_unique<Filters::CSimpleBitCrusher>(2)); },
             {{0, 6.0}, {1, 3.0}, {2, 4.0}},
             {}},
            {"Peak", [] { return FindKind("peak").make(2); }, {{0, 900.0}, {1, 0.7}, {2, 9.0}}, {}},
            {"MultiMode", [] { return FindKind("multimode").make(2); }, {{0, 2.0}, {1, 1500.0}, {2, 80.0}}, {}},
            {"ButterworthHighPass",
             [] { return FindKind("Butterworth high-pass").make(2); },
             {{0, 300.0}, {1, 5.0}},
             {}},
            {"EQ", MakeEQ, {{0, 60.0}, {1, 3.0}, {3, 5.0}, {9, -4.0}, {14, 6.0}, {15, 12000.0}, {16, 2.0}}, {18}, 6},
            {"MicroEQ",
             [] { return std::unique_ptr<DSP::IFilter>(std::make_unique<CMicroEQ>(2)); },
             {{0, 60.0}, {1, -30.0}, {2, 80.0}},
             {}},
            {"CompressorWithMakeUp",
             [] { return std::unique_ptr<DSP::IFilter>(std::make_unique<CCompressorWithMakeUp>(2)); },
             {{0, -24.0}, {1, 0.4}, {2, 3.0}, {3, 80.0}, {4, 9.0}},
             {}},
            {"WaveShaperWithFilter",
             [] { return std::unique_ptr<DSP::IFilter>(std::make_unique<CWaveShaperWithFilter>(2)); },
             {{0, 2.0}, {1, 40.0}, {2, 30.0}, {3, 4.0}, {4, 70.0}, {5, 3.0}, {6, 2500.0}, {7, 80.0}},
             {}},
        };
    }

    class BlockSizesAndRamps : public ::testing::TestWithParam<CModuleCase>
    {};

    TEST_P(BlockSizesAndRamps, BlockSizesGiveTheSameOutputAtConstantSettings)
    {
        const CSignals input = {ModuleTest::Noise(6000, 1, 0.8f), ModuleTest::Noise(6000, 2, 0.8f)};
        CSignals outputs[3];
        const int sizes[3] = {1, 37, 512};
        for (int i = 0; i < 3; ++i)
        {
            std::unique_ptr<DSP::IFilter> module = GetParam().make();
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(44100.0, 512);
            for (const auto& [index, value] : GetParam().settings)
                harness.SetParam(index, value);
            harness.SetBlockSizes({sizes[i]});
            outputs[i] = harness.Process(input);
        }
        EXPECT_GT(ModuleTest::PeakdB(outputs[0][1]), -30.0);
        EXPECT_EQ(outputs[1], outputs[0]);
        EXPECT_EQ(outputs[2], outputs[0]);
    }

    // Over a thousand blocks of varied sizes, with ramps of every parameter to its ends and back, silent blocks
    // and output refreshes: no allocation, lock, throw or I/O.
    TEST_P(BlockSizesAndRamps, RampsOfEveryParameterAreRealTimeSafe)
    {
        std::unique_ptr<DSP::IFilter> module = GetParam().make();
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(48000.0, 512);
        harness.SetBlockSizes({64, 1, 13, 256, 37, 512});
        harness.SetSilentBlocks(true);
        const auto& params = module->GetParamsInfo();
        const CSignals noise = {ModuleTest::Noise(12000, 3), ModuleTest::Noise(12000, 4)};
        for (int round = 0; harness.GetBlocksCount() < 1000; ++round)
        {
            for (int i = 0; i < params.GetCount(); ++i)
            {
                bool fixed = false;
                for (const int index : GetParam().fixed)
                    fixed = fixed || index == i;
                if (fixed)
                    continue;
                const auto& info = params.GetItem(i);
                const bool up = (round + i) % 2 == 0;
                harness.RampParam(i, up ? info.GetMax() : info.GetMin(), 3000 + 700 * (i % 5));
            }
            const CSignals out = harness.Process(noise);
            for (const CSignal& channel : out)
                for (const float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample)) << "round " << round;
            harness.ProcessSilence(2000);
            harness.UpdateOutputs();
            module->UpdateOutputObjects();
        }
        const ModuleTest::CRealTimeCounts& counts = harness.GetRealTimeCounts();
        EXPECT_EQ(counts.allocations, 0);
        EXPECT_EQ(counts.frees, 0);
        EXPECT_EQ(counts.throws, 0);
        EXPECT_EQ(counts.io, 0);
        EXPECT_LE(counts.locks, GetParam().locksPerBlock * harness.GetBlocksCount());
    }

    INSTANTIATE_TEST_SUITE_P(NewModules, BlockSizesAndRamps, ::testing::ValuesIn(Cases()),
                             [](const ::testing::TestParamInfo<CModuleCase>& info) { return info.param.name; });
} // namespace BlockSizesAndRampsTest
