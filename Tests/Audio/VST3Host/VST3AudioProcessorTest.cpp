/*
 * Runs CVST3AudioProcessor against a scripted test plug-in and checks both what reaches the
 * plug-in and what comes back to the host. A test fills a CSettings with the plug-in's answers,
 * CHosted builds the plug-in instance and the processor from it, and Init has to come before
 * Process for the plug-in to be called. The plug-in logs its calls in a CRecord, which the test
 * reads afterwards, while CBlock and Context supply the host's channel buffers. Many checks
 * compare output with input, which works because the test plug-in passes its audio through
 * unchanged unless told otherwise.
 */
#include "Audio/VST3Host/VST3ProcessorTestSupport.h"

#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace VST3AudioProcessorTest
{
    namespace Support = VST3ProcessorTestSupport;
    namespace VST3 = Pellam::Platform::VST3;
    namespace DSP = Pellam::Audio::DSP;
    namespace Protocol = ProcessorTestPluginProtocol;
    using Pellam::Audio::VST3Host::CVST3AudioProcessor;
    using Pellam::Audio::VST3Host::CVST3HostParamsAdapter;
    using Support::CCounter;
    using Support::CEditForwarder;

    // Settings for a plug-in without parameters whose first input and first output bus have the
    // given channel counts. Having no parameters keeps parameter points out of the record; a test
    // that needs some sets paramCount again on the result.
    Protocol::CSettings Buses(int inputChannels, int outputChannels)
    {
        Protocol::CSettings settings;
        settings.paramCount = 0;
        settings.inputs[0].channels = inputChannels;
        settings.outputs[0].channels = outputChannels;
        return settings;
    }

    // With a maximum of -1 the processor announces 1024 samples to the plug-in and cuts longer
    // host blocks to that length. A declared maximum is announced as it is, and a block within it
    // goes through in one call.
    TEST(VST3AudioProcessorTest, LongBlocksAreSplitOnlyWithoutAMaximum)
    {
        struct CCase
        {
            const char* name;
            int maxBlockSize;
            std::vector<int> calls;
        };
        // 3000 samples without a maximum give 1024 + 1024 + 952, the last call taking the rest.
        // With 4096 declared the same 3000 samples fit into one call.
        const CCase cases[] = {{"automatic", -1, {1024, 1024, 952}}, {"declared", 4096, {3000}}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            Support::CHosted hosted(Buses(2, 2));
            ASSERT_NE(hosted.processor, nullptr);
            hosted.processor->Init(48000.0, Support::Settings(c.maxBlockSize));
            Protocol::CRecord& record = hosted.instance.Record();
            EXPECT_EQ(record.setup.maxSamplesPerBlock, c.maxBlockSize > 0 ? c.maxBlockSize : 1024);
            EXPECT_DOUBLE_EQ(record.setup.sampleRate, 48000.0);
            Support::CBlock in(2, 3000);
            Support::CBlock out(2, 3000);
            hosted.processor->Process(Support::Context(&in, &out, 3000));
            // Ends the test on a mismatch, because the loop below reads one record entry per
            // expected call.
            ASSERT_EQ(record.processCalls.load(), static_cast<int>(c.calls.size()));
            int offset = 0;
            for (std::size_t i = 0; i < c.calls.size(); ++i)
            {
                EXPECT_EQ(record.callSamples[i], c.calls[i]);
                // The plug-in sees the host's own memory, moved on by the samples already done: 0,
                // 1024 and 2048 in the first case. Contiguous input is therefore not copied, and
                // an offset that fails to advance shows up here.
                EXPECT_EQ(record.callInput0[i], in.Data(0) + offset);
                offset += c.calls[i];
            }
            // Compares all 3000 samples, so the output side has to advance by the same offsets as
            // the input side.
            EXPECT_EQ(out[1], in[1]);
        }
    }

    // Host and plug-in may disagree on the number of channels. A single channel is duplicated to
    // fill a pair, while other channels without a source carry silence, on the way in as well as
    // on the way out.
    TEST(VST3AudioProcessorTest, ChannelsMissingOnEitherSideAreFilled)
    {
        struct CCase
        {
            const char* name;
            int pluginIn, pluginOut, hostIn, hostOut;
            // Per host output: the host input it carries, or -1 for silence.
            std::vector<int> expected;
        };
        // In the second row the host has inputs 0 and 1 for a three-channel plug-in: input 2 is
        // fed silence, so output 2 is silent and the list reads 0, 1, -1. In the third row the
        // only plug-in output appears in both host outputs, hence 0, 0.
        const CCase cases[] = {
            {"one input feeds both plug-in inputs", 2, 2, 1, 2, {0, 0}},
            {"two into three leave the third silent", 3, 3, 2, 3, {0, 1, -1}},
            {"one output channel is copied to the second stream", 1, 1, 1, 2, {0, 0}},
            {"surplus host outputs are silent", 2, 2, 2, 3, {0, 1, -1}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            Support::CHosted hosted(Buses(c.pluginIn, c.pluginOut));
            ASSERT_NE(hosted.processor, nullptr);
            hosted.processor->Init(44100.0, Support::Settings(256));
            EXPECT_EQ(hosted.processor->GetInputChannelCount(), c.pluginIn);
            EXPECT_EQ(hosted.processor->GetOutputChannelCount(), c.pluginOut);
            Support::CBlock in(c.hostIn, 256);
            Support::CBlock out(c.hostOut, 256);
            // The buffers start at 7, so an output that the processor forgets to write is told
            // apart from one that it silences.
            for (int k = 0; k < c.hostOut; ++k)
                out[k].assign(256, 7.0f);
            hosted.processor->Process(Support::Context(&in, &out, 256));
            for (int k = 0; k < c.hostOut; ++k)
            {
                const std::vector<float> silence(256, 0.0f);
                EXPECT_EQ(out[k], c.expected[static_cast<std::size_t>(k)] < 0 ? silence : in[c.expected[k]])
                    << "output " << k;
            }
        }
    }

    // The plug-in needs contiguous channels, so interleaved host data has to be gathered before
    // each call and scattered back after it. The test checks this together with block splitting,
    // where the position in the host data advances by samples times stride.
    TEST(VST3AudioProcessorTest, StridedStreamsGoThroughScratchBuffers)
    {
        Support::CHosted hosted(Buses(2, 2));
        ASSERT_NE(hosted.processor, nullptr);
        hosted.processor->Init(44100.0, Support::Settings(-1));
        // Interleaved host channels: stride 2, split into sub-blocks.
        const int samples = 1500;
        std::vector<float> input(2 * samples);
        std::vector<float> output(2 * samples, 9.0f);
        // Every float gets its own value, so swapped channels or a wrong stride cannot produce a
        // matching output.
        for (int i = 0; i < 2 * samples; ++i)
            input[static_cast<std::size_t>(i)] = static_cast<float>(i);
        // Sample i of channel c lies at index 2 * i + c: channel 0 reads 0, 2, 4 and channel 1,
        // starting one float later, reads 1, 3, 5.
        DSP::CAudioStream inStreams[2] = {DSP::CAudioStream(input.data(), samples, 0, 2),
                                          DSP::CAudioStream(input.data() + 1, samples, 0, 2)};
        DSP::CAudioStream outStreams[2] = {DSP::CAudioStream(output.data(), samples, 0, 2),
                                           DSP::CAudioStream(output.data() + 1, samples, 0, 2)};
        DSP::CAudioStreams in(2, inStreams, false);
        DSP::CAudioStreams out(2, outStreams, false);
        DSP::CProcessContext context;
        context.inputs = &in;
        context.outputs = &out;
        context.samplesCount = samples;
        hosted.processor->Process(context);
        EXPECT_EQ(output, input);
        // 1500 samples without a declared maximum are split into 1024 and 476.
        EXPECT_EQ(hosted.instance.Record().processCalls.load(), 2);
    }

    // When the plug-in has a bypass parameter of its own, SetBypassed sets that parameter and
    // leaves the bypassing to the plug-in, which is still called for each block. The state also
    // follows in the other direction, from an edit made in the plug-in.
    TEST(VST3AudioProcessorTest, ABypassParameterIsSetAndThePluginKeepsProcessing)
    {
        Protocol::CSettings settings = Buses(2, 2);
        settings.paramCount = 2;
        settings.params[0] = {7, VST3::ParameterInfo::kCanAutomate, 0, 0.0, 0.0, 1.0, 0};
        // Index and ID differ here: the bypass parameter has index 1 and ID 9. GetBypassParamIndex
        // answers the index, while the controller and the recorded points use the ID, so mixing up
        // the two would show.
        settings.params[1] = {9, VST3::ParameterInfo::kCanAutomate | VST3::ParameterInfo::kIsBypass, 1, 0.0, 0.0, 1.0,
                              0};
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        CVST3AudioProcessor& processor = *hosted.processor;
        EXPECT_EQ(processor.GetBypassParamIndex(), 1);
        // Carries edits made on the plug-in's side into the parameters adapter, the route by which
        // the Edit call further down reaches the processor.
        CEditForwarder forwarder(processor.GetParamsAdapter());
        hosted.instance.Controller()->setComponentHandler(&forwarder);
        CCounter bypassChanged;
        processor.GetBypassChangedEvent().AddListener(bypassChanged);
        processor.Init(44100.0, Support::Settings(128));

        processor.SetBypassed(true);
        EXPECT_TRUE(processor.IsBypassed());
        EXPECT_EQ(bypassChanged.m_count.load(), 1);
        // The controller has the new value at once, before any block; the processing side gets it
        // as a point with the next Process call.
        EXPECT_DOUBLE_EQ(hosted.instance.Controller()->getParamNormalized(9), 1.0);
        Support::CBlock in(2, 128);
        Support::CBlock out(2, 128);
        processor.Process(Support::Context(&in, &out, 128));
        Protocol::CRecord& record = hosted.instance.Record();
        // The call is made in spite of the bypass, with the full 128 samples.
        ASSERT_EQ(record.processCalls.load(), 1);
        EXPECT_EQ(record.callSamples[0], 128);
        ASSERT_EQ(record.pointsCount.load(), 1);
        EXPECT_EQ(record.points[0].id, 9u);
        EXPECT_DOUBLE_EQ(record.points[0].value, 1.0);

        // The plug-in's own editor switches it back.
        hosted.instance.Edit(9, 0.0);
        EXPECT_FALSE(processor.IsBypassed());
        EXPECT_EQ(bypassChanged.m_count.load(), 2);
        // Both the listener and the forwarder are declared after hosted and so are destroyed
        // before it. They are detached here so that neither the processor nor the controller is
        // left with a pointer to a dead object.
        processor.GetBypassChangedEvent().RemoveListener(bypassChanged);
        hosted.instance.Controller()->setComponentHandler(nullptr);
    }

    // Without a bypass parameter the processor bypasses by itself and does not call the plug-in.
    // The dry signal is delayed by the reported latency, so that its timing stays the same when
    // the bypass is switched.
    TEST(VST3AudioProcessorTest, WithoutABypassParameterTheHostBypassesBehindTheLatency)
    {
        Protocol::CSettings settings = Buses(2, 2);
        settings.latency = 100;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        CVST3AudioProcessor& processor = *hosted.processor;
        EXPECT_EQ(processor.GetBypassParamIndex(), -1);
        processor.Init(44100.0, Support::Settings(256));
        EXPECT_EQ(processor.GetLatency(), 100);
        Support::CBlock in(2, 256);
        Support::CBlock out(2, 256);
        // A block processed primes the delay, so that the bypassed one continues it without a gap.
        processor.Process(Support::Context(&in, &out, 256));
        processor.SetBypassed(true);
        Support::CBlock in2(2, 256);
        // Channel 0 runs from -1000 to -1255 and channel 1 from -2000 to -2255, so a mismatch
        // shows whether a sample comes from the wrong channel or the wrong position.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                in2[c][static_cast<std::size_t>(i)] = static_cast<float>(-(c + 1) * 1000 - i);
        processor.Process(Support::Context(&in2, &out, 256));
        // Still 1: the bypassed block did not reach the plug-in.
        EXPECT_EQ(hosted.instance.Record().processCalls.load(), 1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
            {
                // With a latency of 100 the bypassed block opens with the last 100 samples of the
                // block before it: i = 0 takes in[156] and i = 99 takes in[255]. From i = 100 on
                // the new block follows, starting at in2[0].
                const float expected =
                    i < 100 ? in[c][static_cast<std::size_t>(156 + i)] : in2[c][static_cast<std::size_t>(i - 100)];
                ASSERT_EQ(out[c][static_cast<std::size_t>(i)], expected) << c << ", " << i;
            }
        processor.SetBypassed(false);
        processor.Process(Support::Context(&in, &out, 256));
        EXPECT_EQ(hosted.instance.Record().processCalls.load(), 2);
        // No delay shows here, since the test plug-in only reports its latency and does not apply
        // it.
        EXPECT_EQ(out[0], in[0]);
    }

    // The plug-in may change its latency while it runs. The processor has to pick up the new
    // figure between blocks and delay a later bypass by it, although the latency was 0 at Init.
    TEST(VST3AudioProcessorTest, ALatencyAppearingLaterIsBridgedFromSilence)
    {
        Protocol::CSettings settings = Buses(2, 2);
        // Counts calls of the plug-in. The bypassed block below makes none, so the second call
        // comes with the first block after the bypass is switched off.
        settings.raiseLatencyCall = 2;
        settings.raisedLatency = 32;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        CVST3AudioProcessor& processor = *hosted.processor;
        processor.Init(44100.0, Support::Settings(64));
        Support::CBlock in(2, 64);
        Support::CBlock out(2, 64);
        // Without latency a bypassed block is its input.
        processor.Process(Support::Context(&in, &out, 64));
        processor.SetBypassed(true);
        processor.Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(out[0], in[0]);
        processor.SetBypassed(false);
        // The latency of 32 appears with the second call; the block after it is bypassed behind it.
        processor.Process(Support::Context(&in, &out, 64));
        processor.Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(processor.GetLatency(), 32);
        processor.SetBypassed(true);
        processor.Process(Support::Context(&in, &out, 64));
        // Both blocks carry the same input, so the index wraps: i = 0 expects in[32] from the end
        // of the previous block, and i = 32 expects in[0] of the current one.
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(out[0][static_cast<std::size_t>(i)], in[0][static_cast<std::size_t>((i + 32) % 64)]) << i;
    }

    // Parameter changes normally travel with the audio blocks. When the host stops sending blocks,
    // a timer takes over and hands pending changes to the plug-in in a call of zero samples. The
    // test follows this switch in both directions.
    TEST(VST3AudioProcessorTest, IdleTicksDeliverChangesOnlyWhileNoBlocksCome)
    {
        Protocol::CSettings settings = Support::FourParams();
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        CVST3AudioProcessor& processor = *hosted.processor;
        Protocol::CRecord& record = hosted.instance.Record();
        EXPECT_EQ(hosted.timers.OnlyPeriod(), 150);
        auto& param = processor.GetParamsAdapter().GetParam(0);

        // Nothing before the first Init.
        param.SetValue(0.1);
        // More ticks than the eleven that suffice after a block further down, so it is the missing
        // Init that holds the delivery back, not too short a wait.
        for (int i = 0; i < 20; ++i)
            hosted.Tick();
        EXPECT_EQ(record.processCalls.load(), 0);

        processor.Init(44100.0, Support::Settings(64));
        Support::CBlock in(2, 64);
        Support::CBlock out(2, 64);
        processor.Process(Support::Context(&in, &out, 64));
        ASSERT_EQ(record.processCalls.load(), 1);
        // The value 0.1 set before Init was kept and goes out with the first block.
        EXPECT_EQ(record.pointsCount.load(), 1);

        param.SetValue(0.2);
        // Ten ticks after a block count as a pause that may still end; the eleventh makes the
        // call. Delivering earlier could put a timer call between two blocks of a host that is
        // still running.
        for (int tick = 1; tick <= 10; ++tick)
        {
            hosted.Tick();
            ASSERT_EQ(record.processCalls.load(), 1) << "tick " << tick;
        }
        hosted.Tick();
        ASSERT_EQ(record.processCalls.load(), 2);
        // A call of zero samples carries the point without moving any audio.
        EXPECT_EQ(record.callSamples[1], 0);
        EXPECT_EQ(record.zeroLengthCalls.load(), 1);
        ASSERT_EQ(record.pointsCount.load(), 2);
        EXPECT_DOUBLE_EQ(record.points[1].value, 0.2);
        // The idle call still gets a filled process context, with a valid system time and the
        // sample rate given to Init.
        EXPECT_NE(record.contexts[1].state & VST3::ProcessContext::kSystemTimeValid, 0u);
        EXPECT_DOUBLE_EQ(record.contexts[1].sampleRate, 44100.0);

        // From now on each change goes with the next tick; a tick without a change calls nothing.
        hosted.Tick();
        EXPECT_EQ(record.processCalls.load(), 2);
        param.SetValue(0.3);
        hosted.Tick();
        EXPECT_EQ(record.processCalls.load(), 3);
        EXPECT_DOUBLE_EQ(record.points[2].value, 0.3);

        // A block makes the host the one that delivers again.
        processor.Process(Support::Context(&in, &out, 64));
        param.SetValue(0.4);
        hosted.Tick();
        hosted.Tick();
        // Two flushes and two blocks so far. The pending 0.4 has to wait, because the last block
        // started the count of idle ticks anew.
        EXPECT_EQ(record.processCalls.load(), 4);
        processor.Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(record.pointsCount.load(), 4);
        EXPECT_DOUBLE_EQ(record.points[3].value, 0.4);
        // Calls are numbered from 0, so number 4 is the fifth one: the block just processed, not a
        // tick.
        EXPECT_EQ(record.points[3].call, 4);
    }

    // The plug-in has to be told once when processing starts and once when it stops. Repeated Init
    // or Uninit calls must not repeat the switch, and a block that comes outside of that span is
    // dropped.
    TEST(VST3AudioProcessorTest, SetUpAndProcessingSwitchesFollowTheCalls)
    {
        Support::CHosted hosted(Buses(2, 2));
        ASSERT_NE(hosted.processor, nullptr);
        CVST3AudioProcessor& processor = *hosted.processor;
        Protocol::CRecord& record = hosted.instance.Record();
        Support::CBlock in(2, 64);
        Support::CBlock out(2, 64);
        // Before Init the plug-in is not processing: no call.
        processor.Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(record.processCalls.load(), 0);
        processor.Init(44100.0, Support::Settings(64));
        EXPECT_TRUE(record.active);
        EXPECT_TRUE(record.processing);
        EXPECT_EQ(record.setProcessingCalls, 1);
        processor.ReInit();
        // ReInit on a processor that is already running switches nothing.
        EXPECT_EQ(record.setProcessingCalls, 1);
        processor.Uninit();
        processor.Uninit();
        EXPECT_FALSE(record.processing);
        // Two Uninit calls add a single switch, from 1 to 2.
        EXPECT_EQ(record.setProcessingCalls, 2);
        processor.Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(record.processCalls.load(), 0);
        processor.ReInit();
        processor.Reset();
        processor.Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(record.processCalls.load(), 1);
        // ReInit after Uninit makes the third switch; Reset on the running processor adds none.
        EXPECT_EQ(record.setProcessingCalls, 3);
    }

    // The plug-in answers latency and tail as unsigned 32-bit numbers, while the host reads int.
    // Figures beyond the range have to be bounded instead of turning negative, and a tail of -1
    // stands for an endless one.
    TEST(VST3AudioProcessorTest, LatencyAndTailFiguresAreKeptInRange)
    {
        struct CCase
        {
            VST3::uint32 latency;
            VST3::uint32 tail;
            int expectedLatency;
            int expectedTail;
        };
        // 0x80000000 is the first value that no longer fits a 32-bit int. As a latency it is cut
        // to kMaxLatency, and as a tail it is treated like kInfiniteTail.
        const CCase cases[] = {
            {0, 0, 0, 0},
            {4096, 12, 4096, 12},
            {0xFFFFFFFFu, VST3::IAudioProcessor::kInfiniteTail, CVST3AudioProcessor::kMaxLatency, -1},
            {0x80000000u, 0x80000000u, CVST3AudioProcessor::kMaxLatency, -1},
        };
        for (const CCase& c : cases)
        {
            Protocol::CSettings settings = Buses(2, 2);
            settings.latency = c.latency;
            settings.tail = c.tail;
            Support::CHosted hosted(settings);
            ASSERT_NE(hosted.processor, nullptr);
            // Both figures are available right after construction, without an Init.
            EXPECT_EQ(hosted.processor->GetLatency(), c.expectedLatency) << c.latency;
            EXPECT_EQ(hosted.processor->GetTailSize(), c.expectedTail) << c.tail;
        }
    }

    // The delay line for the bypass gets its memory in Init. If the latency grows afterwards, the
    // line cannot follow without allocating during Process, so the delay is cut to what the line
    // holds and WasLatencyCut reports it until the next Init.
    TEST(VST3AudioProcessorTest, ALatencyRaisedAfterInitIsCutToTheLineUntilTheNextInit)
    {
        Protocol::CSettings settings = Buses(2, 2);
        settings.raiseLatencyCall = 1;
        settings.raisedLatency = 0xFFFFFFFFu;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        CVST3AudioProcessor& processor = *hosted.processor;
        processor.Init(44100.0, Support::Settings(256));
        Support::CBlock in(2, 256);
        Support::CBlock out(2, 256);
        processor.Process(Support::Context(&in, &out, 256));
        // The reported figure is bounded by kMaxLatency but not by the line, so it may exceed the
        // delay that is applied.
        EXPECT_EQ(processor.GetLatency(), CVST3AudioProcessor::kMaxLatency);
        processor.SetBypassed(true);
        {
            // Lives in a scope of its own, so that the count covers the bypassed Process call and
            // not the vectors built for the comparison below.
            PellamTest::CAllocationCounter allocations;
            processor.Process(Support::Context(&in, &out, 256));
            EXPECT_EQ(allocations.GetCount(), 0);
        }
        EXPECT_TRUE(processor.WasLatencyCut());
        // The line holds the least capacity: the first block comes out of it as zeros.
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(out[c], std::vector<float>(256, 0.0f));
        // Init sees the raised latency from the start and makes the line long enough, so the next
        // block is not cut.
        processor.Init(44100.0, Support::Settings(256));
        EXPECT_FALSE(processor.WasLatencyCut());
        processor.Process(Support::Context(&in, &out, 256));
        EXPECT_FALSE(processor.WasLatencyCut());
    }

    // The processor does not clean the plug-in's output. NaN compares unequal even to itself, so
    // the samples are tested with isnan instead of being compared.
    TEST(VST3AudioProcessorTest, NotANumberOutputIsPassedOn)
    {
        Protocol::CSettings settings = Buses(2, 2);
        settings.processing = Protocol::eNaNOutput;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        hosted.processor->Init(44100.0, Support::Settings(64));
        Support::CBlock in(2, 64);
        Support::CBlock out(2, 64);
        hosted.processor->Process(Support::Context(&in, &out, 64));
        for (int c = 0; c < 2; ++c)
            for (float sample : out[c])
                ASSERT_TRUE(std::isnan(sample));
    }

    // The plug-in's answers for bus, channel and parameter counts are bounded before they size
    // anything. The values -1 and 0x7FFFFFFF would otherwise lead to negative sizes or enormous
    // allocations.
    TEST(VST3AudioProcessorTest, NonsenseCountsAreBounded)
    {
        struct CCase
        {
            const char* name;
            std::int32_t buses, channels, params;
            int expectedParams;
        };
        const std::int32_t huge = 0x7FFFFFFF;
        // A 0 leaves the plug-in's ordinary count in place, which is why the rows about buses and
        // channels still expect the four parameters of FourParams.
        const CCase cases[] = {
            {"negative buses", -1, 0, 0, 4},      {"huge buses", huge, 0, 0, 4},
            {"negative channels", 0, -1, 0, 4},   {"huge channels", 0, huge, 0, 4},
            {"negative parameters", 0, 0, -1, 0}, {"huge parameters", 0, 0, huge, CVST3HostParamsAdapter::kMaxParams},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            Protocol::CSettings settings = Support::FourParams();
            settings.busCountAnswer = c.buses;
            settings.channelCountAnswer = c.channels;
            settings.paramCountAnswer = c.params;
            // Without a reported arrangement the channel count is what the processor has to go by,
            // so the absurd count is really used.
            settings.inputs[0].reportsArrangement = false;
            Support::CHosted hosted(settings);
            ASSERT_NE(hosted.processor, nullptr);
            CVST3AudioProcessor& processor = *hosted.processor;
            EXPECT_EQ(processor.GetParamsAdapter().GetPluginParamCount(), c.expectedParams);
            const auto& configurations = processor.GetProcessInfo().GetIOConfigurations();
            for (int i = 0; i < configurations.GetCount(); ++i)
            {
                const auto& configuration = configurations.GetItem(i);
                EXPECT_LE(configuration.GetInputBuses().GetCount(), CVST3AudioProcessor::kMaxBuses);
                for (int b = 0; b < configuration.GetInputBuses().GetCount(); ++b)
                    EXPECT_LE(configuration.GetInputBuses().GetItem(b).GetChannelsCount(),
                              CVST3AudioProcessor::kMaxBusChannels);
                EXPECT_LE(configuration.GetInputsInfo().GetCount(),
                          CVST3AudioProcessor::kMaxBuses * CVST3AudioProcessor::kMaxBusChannels);
            }
            processor.Init(44100.0, Support::Settings(128));
            // 64 is the most channels a speaker arrangement can describe, having one bit for each
            // speaker.
            EXPECT_LE(processor.GetInputChannelCount(), CVST3AudioProcessor::kMaxBuses * 64);
            Support::CBlock in(2, 128);
            Support::CBlock out(2, 128);
            // In the row with negative parameters the adapter is empty, so this edit has no
            // parameter to land on.
            processor.GetParamsAdapter().OnPluginEdit(3, 0.5);
            processor.Process(Support::Context(&in, &out, 128));
            // An empty block and a context without inputs or outputs have to pass without a crash;
            // nothing else is checked for them.
            processor.Process(Support::Context(&in, &out, 0));
            processor.Process(Support::Context(nullptr, &out, 128));
            processor.Process(Support::Context(&in, nullptr, 128));
        }
    }

    // Here the processor is built without a timer provider, unlike in CHosted. Two processors
    // follow each other on the same plug-in instance, so the first one has to let go of it
    // completely before the second starts.
    TEST(VST3AudioProcessorTest, TheSharedMessageLoopCarriesTheIdleTimer)
    {
        Support::CInstance instance(Support::FourParams());
        ASSERT_TRUE(instance.IsValid());
        for (int round = 0; round < 2; ++round)
        {
            CVST3AudioProcessor processor(instance.Processor(), instance.Component(), instance.Controller());
            processor.Init(44100.0, Support::Settings(64));
            Support::CBlock in(2, 64);
            Support::CBlock out(2, 64);
            // The rounds set 0.5 and 0.75. Each hands over one point with its block, which gives
            // the two calls and two points expected at the end.
            processor.GetParamsAdapter().GetParam(0).SetValue(0.5 + round * 0.25);
            processor.Process(Support::Context(&in, &out, 64));
            processor.ReleasePlugin();
        }
        EXPECT_EQ(instance.Record().processCalls.load(), 2);
        EXPECT_EQ(instance.Record().pointsCount.load(), 2);
    }

    // Any part of the plug-in may be absent. Without a controller there are no parameters but
    // audio still flows; without all three parts every call has to be harmless and the figures are
    // 0.
    TEST(VST3AudioProcessorTest, WithoutControllerOrProcessorNothingIsCalled)
    {
        Support::CHosted noController(Support::FourParams(), false);
        ASSERT_NE(noController.processor, nullptr);
        EXPECT_EQ(noController.processor->GetParams().GetCount(), 0);
        noController.processor->Init(44100.0, Support::Settings(64));
        Support::CBlock in(2, 64);
        Support::CBlock out(2, 64);
        noController.processor->Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(noController.instance.Record().processCalls.load(), 1);
        EXPECT_EQ(out[0], in[0]);

        PellamTest::CManualTimerProvider timers;
        CVST3AudioProcessor empty(nullptr, nullptr, nullptr, &timers);
        empty.Init(44100.0, Support::Settings(64));
        empty.Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(empty.GetLatency(), 0);
        EXPECT_EQ(empty.GetTailSize(), 0);
        EXPECT_EQ(empty.GetProcessInfo().GetIOConfigurations().GetCount(), 0);
        // Enough ticks to get past the idle wait, so the timer path is also run with no plug-in
        // behind it.
        for (int i = 0; i < 20; ++i)
            timers.TickAll();
        empty.ReleasePlugin();
        // No period is left once ReleasePlugin has run, so the timer cannot fire into a released
        // processor.
        EXPECT_EQ(timers.OnlyPeriod(), -1);
    }
} // namespace VST3AudioProcessorTest
