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

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OutputStageModulesTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Filters = Pellam::Audio::DSP::Filters;

    // One parameter and the two values a test can give it. Runs at constant settings use the first
    // value only. The ramp test heads for the second value in even rounds and returns to the first
    // in odd ones.
    struct CSetting
    {
        int index;
        // The constant value, and the far end of the ramps that swing around it.
        double value;
        // An absolute parameter value, not an offset: the gain case moves between -7.5 and 12.0.
        double swing;
    };

    // A module under test. Each call of the factory builds a new module, so no run inherits filter
    // state from another. An empty settings list makes the parameter loops do nothing, and the
    // module then runs with what Init gave it.
    struct CModuleCase
    {
        const char* name;
        std::function<std::unique_ptr<DSP::IFilter>()> make;
        std::vector<CSetting> settings;
    };

    // The table that the looping tests share, so a module added here is covered by each of them.
    // The stride test picks out the peak meter by its name string, which therefore has to match
    // the one here.
    std::vector<CModuleCase> Modules()
    {
        // The two creation structs are locals, so the factories below capture them by value and
        // stay usable after this function returns.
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
        // Integer division places the silence: samples 1000 to 1499 of 3000, or 6666 to 9999 of
        // 20000, in both channels at once.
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
        // Init gets 512 whatever block size is tested, so the division into blocks is the only
        // thing that differs between two runs.
        harness.Init(48000.0, 512);
        harness.SetBlockSizes({blockSize});
        for (const CSetting& setting : c.settings)
            harness.SetParam(setting.index, setting.value);
        std::vector<double> result;
        for (const ModuleTest::CSignal& channel : harness.Process(input))
            result.insert(result.end(), channel.begin(), channel.end());
        // The output values are refreshed once, after the last block, and appended behind the
        // audio. A difference in a meter reading thus fails the comparison just as a sample does.
        harness.UpdateOutputs();
        const auto& values = module->GetOutputParamsValues();
        for (int i = 0; i < values.GetCount(); ++i)
            result.push_back(values.GetValue(i));
        return result;
    }

    TEST(OutputStageModulesTest, BlockSizeDoesNotChangeTheResult)
    {
        // 3000 is a multiple of neither 512 nor 37 (remainders 440 and 3), so the signal does not
        // divide evenly into those blocks.
        const ModuleTest::CSignals input = Input(3000);
        for (const CModuleCase& c : Modules())
        {
            const std::vector<double> reference = RunAtConstantSettings(c, 512, input);
            // Two empty results would compare equal and prove nothing. A failure here ends the
            // whole test, including the modules still to come.
            ASSERT_FALSE(reference.empty()) << c.name;
            // The comparison is exact, without a tolerance, so state carried across a block
            // boundary must not lose even a rounding step.
            for (const int blockSize : {1, 37})
                EXPECT_EQ(RunAtConstantSettings(c, blockSize, input), reference)
                    << c.name << ", blocks of " << blockSize;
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
            // One pass through these seven sizes takes 972 samples. Taken in turn over 8 rounds of
            // 20000 samples they give 1152 blocks, which clears the limit of 1000 below.
            harness.SetBlockSizes({512, 1, 37, 100, 64, 255, 3});
            harness.SetSilentBlocks(true);
            for (int round = 0; round < 8; ++round)
            {
                // A ramp lasts 15000 of the round's 20000 samples, so each round covers moving and
                // settled parameters. The module is kept between rounds, and each ramp starts
                // where the last one ended.
                for (const CSetting& setting : c.settings)
                    harness.RampParam(setting.index, round % 2 == 0 ? setting.swing : setting.value, 15000);
                harness.Process(input);
                harness.UpdateOutputs();
            }
            // These two checks give the zero counts below their weight: with too few blocks, or no
            // silent ones, zeros would say little.
            EXPECT_GE(harness.GetBlocksCount(), 1000) << c.name;
            EXPECT_GT(harness.GetSilentBlocksCount(), 0) << c.name;
            const ModuleTest::CRealTimeCounts& counts = harness.GetRealTimeCounts();
            EXPECT_EQ(counts.allocations, 0) << c.name;
            EXPECT_EQ(counts.locks, 0) << c.name;
            EXPECT_EQ(counts.throws, 0) << c.name;
            EXPECT_EQ(counts.io, 0) << c.name;
        }
    }
    // One block through the module on two channels laid out with the given stride (interleaved for 2).
    ModuleTest::CSignals RunWithStride(const CModuleCase& c, const ModuleTest::CSignals& input, int stride)
    {
        std::unique_ptr<DSP::IFilter> module = c.make();
        // The whole input goes through in a single Process call, so the maximum block size must be
        // at least its length.
        const int count = static_cast<int>(input[0].size());
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = count;
        module->Init(48000.0, settings);
        DSP::CFilterProperties values;
        values.SetupFromFilter(*module);
        for (const CSetting& setting : c.settings)
            values.GetParamsValues().SetValue(setting.index, setting.value);
        module->SetInputProperties(values);

        // With 300 samples the highest index used is 599 for stride 1 and for stride 2, within the
        // 600 or 1200 elements allocated.
        std::vector<float> in(static_cast<std::size_t>(count) * stride * 2, 0.0f);
        std::vector<float> out(in.size(), 0.0f);
        DSP::CAudioStream inputStreams[2];
        DSP::CAudioStream outputStreams[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            // For 300 samples at stride 1 the second channel starts at index 300. At stride 2 it
            // starts at 1 and takes 1, 3, 5 and so on, between the samples of the first.
            const int offset = stride == 1 ? ch * count : ch;
            for (int n = 0; n < count; ++n)
                in[static_cast<std::size_t>(offset + n * stride)] = input[ch][n];
            inputStreams[ch] = DSP::CAudioStream(in.data(), count, offset, stride);
            outputStreams[ch] = DSP::CAudioStream(out.data(), count, offset, stride);
        }
        DSP::CAudioStreams inputs(2, inputStreams, false);
        DSP::CAudioStreams outputs(2, outputStreams, false);
        DSP::CProcessContext context;
        context.inputs = &inputs;
        context.outputs = &outputs;
        context.samplesCount = count;
        module->Process(context);

        ModuleTest::CSignals result(2, ModuleTest::CSignal(static_cast<std::size_t>(count)));
        // Reading back with the same index rule removes the layout, so results of different
        // strides can be compared directly.
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < count; ++n)
                result[ch][n] = out[static_cast<std::size_t>((stride == 1 ? ch * count : ch) + n * stride)];
        return result;
    }

    TEST(OutputStageModulesTest, PlainArraysAndStridedStreamsGiveTheSameResult)
    {
        // Stride 1 runs the modules' loops over plain arrays, stride 2 their frame processors.
        ModuleTest::CSignals input = {ModuleTest::Noise(300, 3), ModuleTest::Noise(300, 4, 1e-37f)};
        // The smallest normal float is about 1.18e-38, so this sample is subnormal, and the second
        // channel lies close to that limit. If only one of the two paths turned tiny values into
        // zeros, the exact comparison would show it.
        input[0][5] = 1e-39f;
        for (const CModuleCase& c : Modules())
        {
            if (std::string(c.name) == "peak meter")
                continue;
            EXPECT_EQ(RunWithStride(c, input, 1), RunWithStride(c, input, 2)) << c.name;
        }
    }

    TEST(OutputStageModulesTest, ChannelsSharingMemoryRunFrameByFrame)
    {
        // The left output is the right input: frame by frame, the right channel still sees its own input.
        Filters::CGain::Create create;
        create.channelsCount = 2;
        Filters::CGain gain(create);
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = 4;
        gain.Init(48000.0, settings);
        DSP::CFilterProperties values;
        values.SetupFromFilter(gain);
        // 20 dB is a factor of 10, which the expected values below rely on.
        values.GetParamsValues().SetValue(Filters::CGain::kGain, 20.0);
        gain.SetInputProperties(values);

        std::vector<float> left = {0.1f, 0.2f, 0.3f, 0.4f};
        std::vector<float> shared = {0.01f, 0.02f, 0.03f, 0.04f};
        std::vector<float> right(4, 0.0f);
        // The second array is both the right input and the left output. A module that finished the
        // left channel first would overwrite 0.01 with 1.0 and then compute 10 instead of 0.1 for
        // the right one.
        DSP::CAudioStream inputStreams[2] = {DSP::CAudioStream(left.data(), 4), DSP::CAudioStream(shared.data(), 4)};
        DSP::CAudioStream outputStreams[2] = {DSP::CAudioStream(shared.data(), 4), DSP::CAudioStream(right.data(), 4)};
        DSP::CAudioStreams inputs(2, inputStreams, false);
        DSP::CAudioStreams outputs(2, outputStreams, false);
        DSP::CProcessContext context{&inputs, &outputs, 4};
        gain.Process(context);
        for (int n = 0; n < 4; ++n)
        {
            EXPECT_FLOAT_EQ(shared[n], 10.0f * left[n]) << n;
            // The expected value is written out as ten times the original right input, because
            // that array holds the left output by now.
            EXPECT_FLOAT_EQ(right[n], 0.1f * (n + 1)) << n;
        }
    }
} // namespace OutputStageModulesTest
