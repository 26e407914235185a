#pragma once

// A host transport for the LFO module tests, and running the harness block by block while the song position
// follows the samples. Also what the LFO and the delay-dynamics module tests run every module of their family
// through: settings that swing, and long runs of ramping blocks that must stay real-time safe.

#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/ITransportInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace LFOModuleTestSupport
{
    class CFakeTransport : public Pellam::Audio::DSP::ITransportInfo
    {
    public:
        double GetTempo() const override { return tempo; }
        int GetTimeSigDenominator() const override { return denominator; }
        bool IsPlaying() const override { return playing; }
        double GetQuarterNotePosition() const override { return position; }

        // Quarter notes per second at the tempo and denominator.
        double GetQuarterNotesPerSecond() const { return tempo / 60.0 * (denominator > 0 ? 4.0 / denominator : 1.0); }

        double tempo = 120.0;
        int denominator = 4;
        bool playing = true;
        double position = 0.0;
    };

    // Runs input through the harness in blocks of blockSize, the transport's song position following the samples
    // from where it stands (when playing). After jumpAt samples (when not negative) the position jumps by
    // jumpQuarterNotes.
    inline ModuleTest::CSignals ProcessFollowing(ModuleTest::CModuleHarness& harness, CFakeTransport& transport,
                                                 const ModuleTest::CSignals& input, int blockSize, int jumpAt = -1,
                                                 double jumpQuarterNotes = 0.0)
    {
        harness.SetTransport(&transport);
        harness.SetBlockSizes({blockSize});
        const int length = static_cast<int>(input[0].size());
        ModuleTest::CSignals output(static_cast<std::size_t>(harness.GetOutputsCount()));
        for (int first = 0; first < length; first += blockSize)
        {
            if (first == jumpAt)
                transport.position += jumpQuarterNotes;
            const int count = std::min(blockSize, length - first);
            ModuleTest::CSignals block;
            for (const ModuleTest::CSignal& channel : input)
                block.emplace_back(channel.begin() + first, channel.begin() + first + count);
            const ModuleTest::CSignals out = harness.Process(block);
            for (std::size_t c = 0; c < out.size(); ++c)
                output[c].insert(output[c].end(), out[c].begin(), out[c].end());
            if (transport.playing)
                transport.position += count / harness.GetSampleRate() * transport.GetQuarterNotesPerSecond();
        }
        return output;
    }

    // A signal with its mean removed, so that zero crossings mark a periodic envelope's cycles.
    inline ModuleTest::CSignal WithoutMean(const ModuleTest::CSignal& signal, int first)
    {
        ModuleTest::CSignal result(signal.begin() + first, signal.end());
        double sum = 0.0;
        for (const float sample : result)
            sum += sample;
        const double mean = sum / std::max<std::size_t>(result.size(), 1);
        for (float& sample : result)
            sample = static_cast<float>(sample - mean);
        return result;
    }

    // One parameter of a module case.
    struct CSetting
    {
        int index;
        // The constant value, and the far end of the ramps that swing around it.
        double value;
        double swing;
    };

    // Noise on two channels, silent from silentFrom to silentTo.
    inline ModuleTest::CSignals NoiseWithSilence(int length, int silentFrom, int silentTo)
    {
        ModuleTest::CSignals input = {ModuleTest::Noise(length, 21), ModuleTest::Noise(length, 22)};
        for (ModuleTest::CSignal& channel : input)
            std::fill(channel.begin() + silentFrom, channel.begin() + silentTo, 0.0f);
        return input;
    }

    // The harness of a long run of ramping blocks: blocks of many sizes, silent ones skipped, a host transport.
    inline void SetUpRampingRun(ModuleTest::CModuleHarness& harness, CFakeTransport& transport)
    {
        harness.Init(48000.0, 512);
        harness.SetBlockSizes({512, 1, 37, 100, 64, 255, 3});
        harness.SetSilentBlocks(true);
        harness.SetTransport(&transport);
    }

    // What a long run of ramping blocks must end with: over a thousand blocks, some of them silent, and nothing
    // allocated, locked, thrown or written on the way.
    inline void ExpectRealTimeRun(const ModuleTest::CModuleHarness& harness, const char* name)
    {
        EXPECT_GE(harness.GetBlocksCount(), 1000) << name;
        EXPECT_GT(harness.GetSilentBlocksCount(), 0) << name;
        const ModuleTest::CRealTimeCounts& counts = harness.GetRealTimeCounts();
        EXPECT_EQ(counts.allocations, 0) << name;
        EXPECT_EQ(counts.locks, 0) << name;
        EXPECT_EQ(counts.throws, 0) << name;
        EXPECT_EQ(counts.io, 0) << name;
    }
} // namespace LFOModuleTestSupport
