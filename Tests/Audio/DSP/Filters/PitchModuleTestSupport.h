#pragma once

// What the tests of the pitch modules (shifter, bender, frequency shifter, harmonizers) share: a thousand blocks of
// varied sizes with every parameter ramping to its ends and back, silent blocks among them.

#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/DataModel/IConstParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace PitchModuleTestSupport
{
    // Parameter values by index, set in order.
    using CSettings = std::vector<std::pair<int, double>>;

    // A fresh module of `channels` channels at `rate` with `settings`, processing `inputs` in blocks of blockSize.
    template <class TModule>
    ModuleTest::CSignals Run(double rate, const CSettings& settings, const ModuleTest::CSignals& inputs, int channels,
                             int blockSize = 512, int inputsCount = -1)
    {
        TModule module(channels);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(rate, 512, inputsCount);
        for (const auto& [index, value] : settings)
            harness.SetParam(index, value);
        harness.SetBlockSizes({blockSize});
        return harness.Process(inputs);
    }

    // The tail a fresh two-channel module reports once it has processed a sample with `settings`.
    template <class TModule> int TailWith(double rate, const CSettings& settings)
    {
        TModule module(2);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(rate, 512);
        for (const auto& [index, value] : settings)
            harness.SetParam(index, value);
        harness.Process({ModuleTest::Silence(1), ModuleTest::Silence(1)});
        return module.GetTailSize();
    }

    // Each round ramps every parameter, then lets processRound(harness, round) process and return what came out,
    // which must be finite, then 2000 samples of silence; with refreshOutputs the outputs are refreshed after
    // each round. Returns what the audio thread did meanwhile.
    template <class TProcessRound>
    ModuleTest::CRealTimeCounts RampEveryParameter(Pellam::Audio::DSP::IFilter& module, TProcessRound processRound,
                                                   bool refreshOutputs = false)
    {
        ModuleTest::CModuleHarness harness(module);
        harness.Init(48000.0, 512);
        harness.SetBlockSizes({64, 1, 13, 256, 37, 512});
        harness.SetSilentBlocks(true);
        const auto& params = module.GetParamsInfo();
        for (int round = 0; harness.GetBlocksCount() < 1000; ++round)
        {
            for (int i = 0; i < params.GetCount(); ++i)
            {
                const auto& info = params.GetItem(i);
                const bool up = (round + i) % 2 == 0;
                harness.RampParam(i, up ? info.GetMax() : info.GetMin(), 3000 + 700 * (i % 5));
            }
            const ModuleTest::CSignals out = processRound(harness, round);
            for (const ModuleTest::CSignal& channel : out)
                for (const float sample : channel)
                    if (!std::isfinite(sample))
                    {
                        ADD_FAILURE() << "round " << round;
                        return harness.GetRealTimeCounts();
                    }
            harness.ProcessSilence(2000);
            if (refreshOutputs)
            {
                harness.UpdateOutputs();
                module.UpdateOutputObjects();
            }
        }
        return harness.GetRealTimeCounts();
    }
} // namespace PitchModuleTestSupport
