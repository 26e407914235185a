/*
 * Checks the mid/side converters and the mute filter, both through the harness and on streams laid
 * out by hand. Convert runs a signal through a fresh module in uneven blocks and serves the tests
 * of the arithmetic. RunBlock hands one block straight to Process, which lets a test share buffers
 * between input and output, use stride 0, or leave out streams and memory. Outputs are often
 * filled with a marker value first, so that an untouched sample can be told from a written one.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/Filters/CMSEncoder.h"
#include "Pellam/Audio/DSP/Filters/CMuteFilter.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace MidSideAndMuteTest
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::DSP::Filters::CMSDecoder;
    using Pellam::Audio::DSP::Filters::CMSEncoder;
    using Pellam::Audio::DSP::Filters::CMuteFilter;

    // Runs one block over streams the test lays out itself (any strides, shared buffers, missing memory).
    void RunBlock(DSP::IFilter& module, DSP::CAudioStreams* inputs, DSP::CAudioStreams* outputs, int samplesCount)
    {
        // Only the streams and the length are set; the other context fields keep their defaults,
        // so no parameter changes reach the module.
        DSP::CProcessContext context;
        context.inputs = inputs;
        context.outputs = outputs;
        context.samplesCount = samplesCount;
        module.Process(context);
    }

    // Runs the signal through a new Module in blocks of 7, 64 and 1 samples, repeated. 300 samples
    // take four rounds of 72, then blocks of 7 and 5, so a result that depended on the block
    // borders would show up.
    template <class Module> ModuleTest::CSignals Convert(const ModuleTest::CSignals& in)
    {
        Module module;
        ModuleTest::CModuleHarness harness(module);
        harness.Init(48000.0, 64);
        harness.SetBlockSizes({7, 64, 1});
        return harness.Process(in);
    }

    TEST(MidSideTest, DescribeThemselvesAsFixedStereoModules)
    {
        const CMSEncoder encoder;
        const CMSDecoder decoder;
        EXPECT_STREQ(encoder.GetProductInfo().GetName(), "M/S Encoder");
        EXPECT_STREQ(decoder.GetProductInfo().GetName(), "M/S Decoder");
        EXPECT_STREQ(encoder.GetProductInfo().GetVersion(), "1");
        // The casts give both list elements the same pointer type; without them the type of the
        // braced list could not be deduced.
        for (const DSP::IFilter* module :
             {static_cast<const DSP::IFilter*>(&encoder), static_cast<const DSP::IFilter*>(&decoder)})
        {
            EXPECT_EQ(module->GetProcessInfo().GetInputsInfo().GetCount(), 2);
            EXPECT_EQ(module->GetProcessInfo().GetOutputsInfo().GetCount(), 2);
            // No selectable configurations, unlike the mute filter below, which lists two for two
            // channels.
            EXPECT_EQ(module->GetProcessInfo().GetIOConfigurations().GetCount(), 0);
            EXPECT_EQ(module->GetParamsInfo().GetCount(), 0);
        }
    }

    // Mid is (left + right) / 2 and side is (right - left) / 2. A left sample of 1.0 with a silent
    // right gives 0.5 and -0.5, so the sign of side tells which channel is louder.
    TEST(MidSideTest, EncoderGivesHalfSumAndHalfRightMinusLeft)
    {
        const ModuleTest::CSignals leftOnly = Convert<CMSEncoder>({{1.0f, -0.5f}, {0.0f, 0.0f}});
        EXPECT_EQ(leftOnly[0], (ModuleTest::CSignal{0.5f, -0.25f}));
        EXPECT_EQ(leftOnly[1], (ModuleTest::CSignal{-0.5f, 0.25f}));
        const ModuleTest::CSignals same = Convert<CMSEncoder>({{0.3f, -0.7f}, {0.3f, -0.7f}});
        // Exact comparison works here because doubling a float and halving it again loses nothing.
        EXPECT_EQ(same[0], (ModuleTest::CSignal{0.3f, -0.7f}));
        EXPECT_EQ(same[1], (ModuleTest::CSignal{0.0f, 0.0f}));
    }

    // With the encoder's formulas, undoing them means left = mid - side and right = mid + side.
    // Both orders are run, since the rounding happens at different places. The limit of 1.2e-7 is
    // about one float step at 1.0.
    TEST(MidSideTest, EachUndoesTheOtherWithinFloatError)
    {
        const ModuleTest::CSignals pair = {ModuleTest::Noise(300, 1), ModuleTest::Noise(300, 2)};
        const ModuleTest::CSignals back = Convert<CMSDecoder>(Convert<CMSEncoder>(pair));
        const ModuleTest::CSignals forth = Convert<CMSEncoder>(Convert<CMSDecoder>(pair));
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_LE(ModuleTest::MaxDifference(back[c], pair[c]), 1.2e-7) << c;
            EXPECT_LE(ModuleTest::MaxDifference(forth[c], pair[c]), 1.2e-7) << c;
        }
    }

    TEST(MidSideTest, WorksInPlaceAndOnStrideZeroStreams)
    {
        // In place: the outputs are the input streams themselves.
        PellamTest::CTestChannels channels(2, 4);
        channels[0] = {0.5f, 0.25f, -1.0f, 0.0f};
        channels[1] = {0.1f, 0.75f, 1.0f, 0.5f};
        channels.View(0, 4);
        // Copies are taken now because the in-place run overwrites the channels.
        const ModuleTest::CSignal left = channels[0];
        const ModuleTest::CSignal right = channels[1];
        CMSEncoder encoder;
        CMSDecoder decoder;
        RunBlock(encoder, &channels.GetStreams(), &channels.GetStreams(), 4);
        // Left 0.25 and right 0.75 give mid 0.5 and side 0.25. Both inputs must be read before
        // either output is written: with mid stored first, side would come out as (0.75 - 0.5) / 2
        // = 0.125.
        EXPECT_FLOAT_EQ(channels[0][1], 0.5f);
        EXPECT_FLOAT_EQ(channels[1][1], 0.25f);
        RunBlock(decoder, &channels.GetStreams(), &channels.GetStreams(), 4);
        EXPECT_LE(ModuleTest::MaxDifference(channels[0], left), 1e-7);
        EXPECT_LE(ModuleTest::MaxDifference(channels[1], right), 1e-7);

        // Stride 0: one shared sample read on every frame and written at the same place.
        float constantLeft = 0.4f;
        float constantRight = 0.2f;
        // Neither result can be 9, so a sample that was not written would show.
        float mid = 9.0f;
        float side = 9.0f;
        DSP::CAudioStream inputStreams[2] = {DSP::CAudioStream(&constantLeft, 5, 0, 0),
                                             DSP::CAudioStream(&constantRight, 5, 0, 0)};
        DSP::CAudioStream outputStreams[2] = {DSP::CAudioStream(&mid, 5, 0, 0), DSP::CAudioStream(&side, 5, 0, 0)};
        DSP::CAudioStreams in(2, inputStreams, false);
        DSP::CAudioStreams out(2, outputStreams, false);
        RunBlock(encoder, &in, &out, 5);
        // (0.4 + 0.2) / 2 = 0.3 and (0.2 - 0.4) / 2 = -0.1; all five frames compute the same pair,
        // so the repeated writes do not change it.
        EXPECT_FLOAT_EQ(mid, 0.3f);
        EXPECT_FLOAT_EQ(side, -0.1f);
    }

    // Separates two cases: with fewer than two input streams, or no stream list at all, the
    // encoder writes nothing, while a stream that exists but has a null buffer still takes part.
    TEST(MidSideTest, MissingStreamsLeaveTheOutputsAndMissingMemoryReadsAsSilence)
    {
        CMSEncoder encoder;
        PellamTest::CTestChannels one(1, 4);
        PellamTest::CTestChannels out(2, 4);
        // 5 is the marker for untouched samples; the input of 1.0 could not produce it.
        std::fill(out[0].begin(), out[0].end(), 5.0f);
        std::fill(out[1].begin(), out[1].end(), 5.0f);
        std::fill(one[0].begin(), one[0].end(), 1.0f);
        RunBlock(encoder, &one.GetStreams(), &out.GetStreams(), 4);
        EXPECT_EQ(out[0], ModuleTest::Constant(4, 5.0f));
        EXPECT_EQ(out[1], ModuleTest::Constant(4, 5.0f));
        RunBlock(encoder, nullptr, &out.GetStreams(), 4);
        EXPECT_EQ(out[0], ModuleTest::Constant(4, 5.0f));

        // A right channel without memory is silence; an output without memory takes nothing.
        DSP::CAudioStream inputStreams[2] = {DSP::CAudioStream(one[0].data(), 4), DSP::CAudioStream(nullptr, 4)};
        DSP::CAudioStream outputStreams[2] = {DSP::CAudioStream(out[0].data(), 4), DSP::CAudioStream(nullptr, 4)};
        DSP::CAudioStreams in(2, inputStreams, false);
        DSP::CAudioStreams outputs(2, outputStreams, false);
        RunBlock(encoder, &in, &outputs, 4);
        // Left 1.0 and a right channel read as 0 give mid 0.5, which also replaces the marker of
        // 5.
        EXPECT_EQ(out[0], ModuleTest::Constant(4, 0.5f));

        // A copy converts alike.
        std::unique_ptr<DSP::IFilter> copy(encoder.Clone());
        RunBlock(*copy, &in, &outputs, 4);
        EXPECT_EQ(out[0], ModuleTest::Constant(4, 0.5f));
    }

    // The first half goes through the harness, which returns samples only. The second half uses
    // its own streams, because the silent flag has to be read from the output stream after the
    // block.
    TEST(MuteTest, SilencesEveryOutputAndFlagsFullLengthOnes)
    {
        CMuteFilter mute(2);
        EXPECT_STREQ(mute.GetProductInfo().GetName(), "Mute");
        EXPECT_EQ(mute.GetProcessInfo().GetIOConfigurations().GetCount(), 2);
        ModuleTest::CModuleHarness harness(mute);
        harness.Init(48000.0, 64);
        const ModuleTest::CSignals out = harness.Process({ModuleTest::Noise(100, 1), ModuleTest::Noise(100, 2)});
        EXPECT_EQ(out[0], ModuleTest::Silence(100));
        EXPECT_EQ(out[1], ModuleTest::Silence(100));

        PellamTest::CTestChannels in(2, 8);
        PellamTest::CTestChannels outputs(2, 8);
        // The outputs start at 3, so zeros afterwards must come from the filter.
        std::fill(outputs[0].begin(), outputs[0].end(), 3.0f);
        std::fill(outputs[1].begin(), outputs[1].end(), 3.0f);
        RunBlock(mute, &in.GetStreams(), &outputs.GetStreams(), 8);
        EXPECT_TRUE(outputs.GetStreams().GetItem(0).IsSilent());
        EXPECT_EQ(outputs[0], ModuleTest::Silence(8));
    }

    // An empty block must neither write nor raise the silent flag, since the samples in the buffer
    // are still audible.
    TEST(MuteTest, WritesNothingForNoSamplesOrNoOutputs)
    {
        CMuteFilter mute(1);
        PellamTest::CTestChannels outputs(1, 4);
        std::fill(outputs[0].begin(), outputs[0].end(), 3.0f);
        RunBlock(mute, nullptr, &outputs.GetStreams(), 0);
        EXPECT_EQ(outputs[0], ModuleTest::Constant(4, 3.0f));
        EXPECT_FALSE(outputs.GetStreams().GetItem(0).IsSilent());
        // There is nothing to compare here: the call only has to return with both stream lists
        // null.
        RunBlock(mute, nullptr, nullptr, 4);

        // A stream longer than the block gets the block's zeros only; a stride-0 one its single sample.
        RunBlock(mute, nullptr, &outputs.GetStreams(), 2);
        // The block has 2 frames and the stream 4, so the last two samples keep their 3.
        EXPECT_EQ(outputs[0], (ModuleTest::CSignal{0.0f, 0.0f, 3.0f, 3.0f}));
        float shared = 3.0f;
        DSP::CAudioStream stream(&shared, 6, 0, 0);
        DSP::CAudioStreams one(1, &stream, false);
        RunBlock(mute, nullptr, &one, 4);
        // Four frames at stride 0 all land on this one float, so writing must not step past it.
        EXPECT_EQ(shared, 0.0f);
    }
} // namespace MidSideAndMuteTest
