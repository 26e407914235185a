/*
 * Drives CVSTAudioProcessor with the test plug-in behind it and checks what crosses between host
 * and plug-in: audio, MIDI, time, bypass, parameters and latency. A test that needs special
 * plug-in behaviour writes it to NextSettings() before Load(), since the settings count for the
 * next instance made. Init then resumes the plug-in, Run pushes blocks through, and the test
 * compares the output buffers and the instance's record with its expectations. Some tests also
 * play the plug-in's part by calling the host callback directly. The record belongs to the
 * instance, so it is read while the adapter is alive.
 */
#include "Audio/VSTHost/VSTHostTestSupport.h"

#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/DSP/ITransportInfo.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TCommand.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace VSTAudioProcessorTest
{
    using namespace VSTHostTestSupport;
    namespace Protocol = TestPluginProtocol;
    using Pellam::Audio::VSTHost::CVSTAudioProcessor;

    // A transport whose answers are plain fields, so that a test can change them between two
    // blocks. Left at their zeros they stand for a stopped transport without a tempo or time
    // signature. The position stays at 0.0 even while playing.
    class CTransport : public DSP::ITransportInfo
    {
    public:
        double GetTempo() const override { return m_tempo; }
        int GetTimeSigNumerator() const override { return m_numerator; }
        int GetTimeSigDenominator() const override { return m_denominator; }
        bool IsPlaying() const override { return m_playing; }
        double GetQuarterNotePosition() const override { return 0.0; }
        double m_tempo = 0.0;
        int m_numerator = 0;
        int m_denominator = 0;
        bool m_playing = false;
    };

    class VSTAudioProcessorTest : public CTestPluginFixture
    {
    protected:
        // One block of ramp input through the processor; returns output channel 0.
        static void Run(CVSTAudioProcessor& processor, CBlock& inputs, CBlock& outputs, int samples,
                        const DSP::ITransportInfo* transport = nullptr,
                        const Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>* midi = nullptr,
                        Pellam::Audio::MIDI::IMIDITarget* midiOut = nullptr)
        {
            // The context just points at the caller's blocks, so results are read from outputs
            // once Process has returned. samples is handed over apart from the blocks; the callers
            // here pass the length the blocks were made with. Transport and MIDI stay null unless
            // a test gives them.
            DSP::CProcessContext context;
            context.inputs = &inputs.Streams();
            context.outputs = &outputs.Streams();
            context.samplesCount = samples;
            context.transport = transport;
            context.midiInput = midi;
            context.midiOutput = midiOut;
            processor.Process(context);
        }
    };

    TEST_F(VSTAudioProcessorTest, ABlockBeyondTheDefaultSizeIsHandedOverInPartsOfAtMost1024)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        // A block size of 0 leaves the choice to the processor, which is expected to announce 1024
        // to the plug-in.
        processor.Init(48000.0, Settings(0));
        EXPECT_EQ(RecordOf(*adapter).blockSize, 1024);
        EXPECT_DOUBLE_EQ(RecordOf(*adapter).sampleRate, 48000.0);
        EXPECT_TRUE(RecordOf(*adapter).resumed);
        CBlock in(2, 3000), out(2, 3000);
        // Each sample holds its own index, and channel 1 the negative of it, so a part that is
        // lost, repeated, shifted or put in the wrong channel shows up. Whole numbers up to 2999
        // are exact in a float, which allows the comparison for equality below.
        for (int i = 0; i < 3000; ++i)
        {
            in[0][static_cast<std::size_t>(i)] = static_cast<float>(i);
            in[1][static_cast<std::size_t>(i)] = -static_cast<float>(i);
        }
        Run(processor, in, out, 3000);
        // 3000 samples make 1024 + 1024 + 952: three calls, the last one short.
        EXPECT_EQ(RecordOf(*adapter).processCalls, 3);
        EXPECT_EQ(RecordOf(*adapter).maxProcessSamples, 1024);
        EXPECT_EQ(RecordOf(*adapter).lastProcessSamples, 952);
        for (int i = 0; i < 3000; ++i)
        {
            ASSERT_EQ(out[0][static_cast<std::size_t>(i)], static_cast<float>(i)) << i;
            ASSERT_EQ(out[1][static_cast<std::size_t>(i)], -static_cast<float>(i)) << i;
        }
        processor.Uninit();
        EXPECT_FALSE(RecordOf(*adapter).resumed);
    }

    TEST_F(VSTAudioProcessorTest, BlocksBeforeInitAndAfterUninitReachNothing)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        CBlock in(2, 64), out(2, 64);
        // Without Init the plug-in has no sample rate or block size yet, so the block must not get
        // to it. The record's call count shows this: 0 here, 1 after the block between Init and
        // Uninit, and still 1 at the end.
        Run(processor, in, out, 64);
        EXPECT_EQ(RecordOf(*adapter).processCalls, 0);
        processor.Init(48000.0, Settings(64));
        Run(processor, in, out, 64);
        EXPECT_EQ(RecordOf(*adapter).processCalls, 1);
        processor.Uninit();
        Run(processor, in, out, 64);
        EXPECT_EQ(RecordOf(*adapter).processCalls, 1);
    }

    TEST_F(VSTAudioProcessorTest, AMonoContextFeedsBothInputsAndRefusedArrangementsKeepEveryChannel)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        processor.Init(48000.0, Settings(256, 1, 1));
        EXPECT_EQ(RecordOf(*adapter).arrangementInputs, 1);
        EXPECT_EQ(RecordOf(*adapter).arrangementOutputs, 1);
        EXPECT_EQ(processor.GetCurrentIOConfiguration().GetInputsInfo().GetCount(), 1);
        // One input stream but two output streams, although one output was arranged: the mono
        // input has to reach both plug-in inputs, and so come back in both outputs.
        CBlock in(1, 256), out(2, 256);
        for (int i = 0; i < 256; ++i)
            in[0][static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(i);
        Run(processor, in, out, 256);
        EXPECT_EQ(out[0], in[0]);
        EXPECT_EQ(out[1], in[0]);

        // The setting reaches the instance loaded next. Its refusal of one in and one out must
        // leave the configuration at the two inputs and two outputs the plug-in declares.
        NextSettings().refuseArrangement = true;
        auto refusing = Load();
        ASSERT_NE(refusing, nullptr);
        refusing->GetProcessor().Init(48000.0, Settings(256, 1, 1));
        EXPECT_EQ(refusing->GetProcessor().GetCurrentIOConfiguration().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(refusing->GetProcessor().GetCurrentIOConfiguration().GetOutputsInfo().GetCount(), 2);
    }

    // A plug-in that cannot bypass itself is bypassed by its latency: switching leaves the output the input
    // delayed throughout.
    TEST_F(VSTAudioProcessorTest, BypassByTheHostKeepsTheLatencyWithoutAGap)
    {
        NextSettings().initialDelay = 64;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        EXPECT_EQ(processor.GetLatency(), 64);
        processor.Init(48000.0, Settings(100));
        CCounter counter;
        processor.GetBypassChangedEvent().AddListener(counter);
        std::vector<float> all;
        std::vector<float> expected;
        int n = 0;
        for (int block = 0; block < 12; ++block)
        {
            // Bypass is on in blocks 1, 4, 7 and 10, and off in the others.
            processor.SetBypassed(block % 3 == 1);
            CBlock in(2, 100), out(2, 100);
            for (int i = 0; i < 100; ++i, ++n)
            {
                in[0][static_cast<std::size_t>(i)] = std::sin(0.01f * static_cast<float>(n));
                in[1][static_cast<std::size_t>(i)] = in[0][static_cast<std::size_t>(i)];
                // n runs on across the blocks, so the input is one unbroken sine. The first 64
                // outputs are the silence of an empty delay; sample 100, the first of block 1,
                // must be the input of sample 36.
                expected.push_back(n >= 64 ? std::sin(0.01f * static_cast<float>(n - 64)) : 0.0f);
            }
            Run(processor, in, out, 100);
            all.insert(all.end(), out[0].begin(), out[0].end());
        }
        ASSERT_EQ(all.size(), expected.size());
        // Before the first bypass, and in every bypassed block: the plug-in resumes from its own state, which is
        // its affair.
        for (std::size_t i = 0; i < all.size(); ++i)
        {
            const std::size_t block = i / 100;
            // Compares blocks 0, 1, 4, 7 and 10. The first 64 samples of a bypassed block stem
            // from the input of the block before, so they come out right only if the host's delay
            // was also fed while the plug-in was active.
            if (block < 2 || block % 3 == 1)
            {
                ASSERT_FLOAT_EQ(all[i], expected[i]) << i;
            }
        }
        // The record still has its initial -1: a plug-in that does not declare canBypass is not
        // told about the bypass.
        EXPECT_EQ(RecordOf(*adapter).bypass, -1);
        // Four times on and four times off. The calls that repeat the current state, such as the
        // one in block 0, must not raise the event.
        EXPECT_EQ(counter.m_count.load(), 8);
        // The counter is destroyed before the adapter, so it has to leave the event first.
        processor.GetBypassChangedEvent().RemoveListener(counter);
    }

    TEST_F(VSTAudioProcessorTest, APlugInThatBypassesItselfIsToldAndKeepsProcessing)
    {
        NextSettings().canBypass = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        EXPECT_TRUE(processor.CanBypassItself());
        processor.Init(48000.0, Settings(64));
        // The record goes from -1 (never told) to 1 for on and later 0 for off. The block run in
        // between must still arrive at the plug-in, because the bypassing is its own job here.
        processor.SetBypassed(true);
        EXPECT_EQ(RecordOf(*adapter).bypass, 1);
        CBlock in(2, 64), out(2, 64);
        Run(processor, in, out, 64);
        EXPECT_EQ(RecordOf(*adapter).processCalls, 1);
        processor.SetBypassed(false);
        EXPECT_EQ(RecordOf(*adapter).bypass, 0);
    }

    // One row of the latency table: the delay the plug-in starts with, the one it reports during
    // its first block, the latency the processor must then give, and whether that counts as cut.
    struct CLatencyCase
    {
        const char* name;
        int initial;
        int raised;
        int expected;
        // True when a raise after Init had to be limited. A plug-in that starts with the too large
        // value is limited as well, but not marked as cut.
        bool cut;
    };

    class VSTAudioProcessorLatencyTest : public VSTAudioProcessorTest,
                                         public ::testing::WithParamInterface<CLatencyCase>
    {};

    // The latency a plug-in reports, raised on the audio thread, is followed within what Init sized, never by
    // allocating there.
    TEST_P(VSTAudioProcessorLatencyTest, LatencyIsFollowedWithinWhatInitSized)
    {
        const CLatencyCase& c = GetParam();
        NextSettings().initialDelay = c.initial;
        // Block 1 is the first Run below, so the report comes from within Process, while
        // allocations are being counted.
        NextSettings().latencyBlock = 1;
        NextSettings().latencyValue = c.raised;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        processor.Init(48000.0, Settings(512));
        CBlock in(2, 512), out(2, 512);
        int allocations = 0;
        {
            Pellam::Core::ICommand* none = nullptr;
            (void)none;
            // The blocks are made before the counter, and the count is read before the
            // expectations, so neither the buffers nor the test framework adds to it.
            PellamTest::CAllocationCounter counter;
            Run(processor, in, out, 512);
            // The second block runs bypassed, so the host's own delay has to work with the new
            // latency at once, without getting memory for it.
            processor.SetBypassed(true);
            Run(processor, in, out, 512);
            allocations = counter.GetCount();
        }
        EXPECT_EQ(allocations, 0) << c.name;
        EXPECT_EQ(processor.GetLatency(), c.expected) << c.name;
        EXPECT_EQ(processor.WasLatencyCut(), c.cut) << c.name;
        processor.SetBypassed(false);
        // A new Init starts over from what the plug-in reports now, so the mark of an earlier cut
        // must be gone, even in the row where the plug-in asked for the largest int.
        processor.Init(48000.0, Settings(512));
        EXPECT_FALSE(processor.WasLatencyCut()) << c.name;
    }

    // The rows cover a raise that fits, a negative delay (-5 counts as 0) and a delay beyond
    // kMaxLatency, reported late and from the start. The row names hold spaces, which test names
    // may not, so the tests are called Case0 to Case3 and the names appear in the failure
    // messages.
    INSTANTIATE_TEST_SUITE_P(
        Table, VSTAudioProcessorLatencyTest,
        ::testing::Values(CLatencyCase{"limiter-like 240 in the first block", 0, 240, 240, false},
                          CLatencyCase{"negative", 0, -5, 0, false},
                          CLatencyCase{"largest int", 0, 2147483647, CVSTAudioProcessor::kMaxLatency, true},
                          CLatencyCase{"largest int from the start", 2147483647, 2147483647,
                                       CVSTAudioProcessor::kMaxLatency, false}),
        [](const ::testing::TestParamInfo<CLatencyCase>& info) { return "Case" + std::to_string(info.index); });

    TEST_F(VSTAudioProcessorTest, MIDIGoesInWithItsFramesAndComesOutDuringOrAfterTheBlock)
    {
        NextSettings().midiEcho = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        processor.Init(48000.0, Settings(64));
        DSP::CBufferMIDITarget input(8), output(8);
        Pellam::Audio::MIDI::CMIDIEvent noteOn;
        noteOn.m_Data[0] = 0x90;
        noteOn.m_Data[1] = 60;
        noteOn.m_Data[2] = 100;
        // The time stamp counts samples within the block: 10.0 must arrive as frame 10.
        noteOn.SetTimeStamp(10.0);
        input.SendEvent(noteOn);
        CBlock in(2, 64), out(2, 64);
        // The plug-in echoes from inside processReplacing, so the note has to be in the output of
        // this same block.
        Run(processor, in, out, 64, nullptr, &input.GetEvents(), &output);
        ASSERT_EQ(RecordOf(*adapter).eventsReceived, 1);
        EXPECT_EQ(RecordOf(*adapter).events[0][0], 0x90);
        EXPECT_EQ(RecordOf(*adapter).events[0][1], 60);
        EXPECT_EQ(RecordOf(*adapter).eventFrames[0], 10);
        ASSERT_EQ(output.GetEvents().GetCount(), 1);
        EXPECT_EQ(output.GetEvents().GetItem(0).GetData()[0], 0x90);

        // Sent outside a block: held, and delivered at the start of the next.
        VST2::CMidiEvent event{};
        event.type = VST2::kMidiEventType;
        event.midiData[0] = static_cast<char>(0xB0);
        // Laid out like the VST 2 event list: the count, a reserved field, then the pointers to
        // the events. The type at the front of an event tells the receiver that it is MIDI.
        struct
        {
            std::int32_t numEvents;
            std::intptr_t reserved;
            VST2::CEvent* events[1];
        } list{1, 0, {reinterpret_cast<VST2::CEvent*>(&event)}};
        // Called as the plug-in would call it, between two blocks. The answer is 1 for a list
        // taken and 0 for a null list.
        EXPECT_EQ(CVSTPluginAdapter::HostCallback(adapter->GetEffect(), VST2::kHostProcessEvents, 0, 0, &list, 0.0f),
                  1);
        EXPECT_EQ(CVSTPluginAdapter::HostCallback(adapter->GetEffect(), VST2::kHostProcessEvents, 0, 0, nullptr, 0.0f),
                  0);
        DSP::CBufferMIDITarget later(8);
        // No MIDI goes in with this block, so there is nothing to echo and the held event must
        // come first.
        Run(processor, in, out, 64, nullptr, nullptr, &later);
        ASSERT_GE(later.GetEvents().GetCount(), 1);
        EXPECT_EQ(later.GetEvents().GetItem(0).GetData()[0], 0xB0);
    }

    TEST_F(VSTAudioProcessorTest, TheTimeRecordFillsInDefaultsAndMarksAStartOnce)
    {
        NextSettings().receiveTimeInfo = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        processor.Init(48000.0, Settings(64));
        CTransport transport;
        CBlock in(2, 64), out(2, 64);
        // The transport answers 0 for tempo and signature. The plug-in must still find usable
        // numbers, 100 and 4/4, but the flags may not call them valid, hence the exact comparison
        // of the flags.
        Run(processor, in, out, 64, &transport);
        // A reference to the live record, so the later checks see what the later blocks wrote.
        const Protocol::CRecord& record = RecordOf(*adapter);
        EXPECT_EQ(record.lastTempo, 100.0);
        EXPECT_EQ(record.lastTimeSigNumerator, 4);
        EXPECT_EQ(record.lastTimeSigDenominator, 4);
        EXPECT_EQ(record.lastTimeFlags, VST2::kTimeNanosValid | VST2::kTimePpqPosValid | VST2::kTimeBarsValid);
        transport.m_playing = true;
        transport.m_tempo = 120.0;
        transport.m_numerator = 3;
        transport.m_denominator = 8;
        Run(processor, in, out, 64, &transport);
        EXPECT_NE(record.lastTimeFlags & VST2::kTimeTransportChanged, 0);
        EXPECT_NE(record.lastTimeFlags & VST2::kTimeTransportPlaying, 0);
        EXPECT_NE(record.lastTimeFlags & VST2::kTimeTempoValid, 0);
        EXPECT_NE(record.lastTimeFlags & VST2::kTimeSigValid, 0);
        EXPECT_EQ(record.lastTempo, 120.0);
        // The same transport again: still playing, but no longer a change, so the flag has to be
        // gone after one block.
        Run(processor, in, out, 64, &transport);
        EXPECT_EQ(record.lastTimeFlags & VST2::kTimeTransportChanged, 0);
    }

    TEST_F(VSTAudioProcessorTest, LongEventListsAndWideArrangementsAreHandedOverWhole)
    {
        // More channels than the kMaxChannels the plug-in really holds, so the test checks the
        // arranged counts and leaves the audio alone.
        NextSettings().numInputs = 10;
        NextSettings().numOutputs = 10;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        processor.Init(48000.0, Settings(64));
        EXPECT_EQ(RecordOf(*adapter).arrangementInputs, 10);
        EXPECT_EQ(RecordOf(*adapter).arrangementOutputs, 10);

        // More than the list holds: the first 2048 go in.
        DSP::CBufferMIDITarget input(3000);
        Pellam::Audio::MIDI::CMIDIEvent event;
        event.m_Data[0] = 0x90;
        for (int i = 0; i < 3000; ++i)
            input.SendEvent(event);
        CBlock in(10, 64), out(10, 64);
        Run(processor, in, out, 64, nullptr, &input.GetEvents());
        // The record keeps the bytes of at most kMaxRecordedEvents events, but its count goes on
        // beyond that.
        EXPECT_EQ(RecordOf(*adapter).eventsReceived, CVSTAudioProcessor::kMaxEvents);

        // A list of five from the plug-in, held until the next block.
        VST2::CMidiEvent events[5] = {};
        struct
        {
            std::int32_t numEvents;
            std::intptr_t reserved;
            VST2::CEvent* events[5];
        } list{5, 0, {}};
        // The status bytes run from 0x80 to 0x84. Five events in the output with 0x84 as the last
        // show that none was dropped and the end of the list kept its place.
        for (int i = 0; i < 5; ++i)
        {
            events[i].type = VST2::kMidiEventType;
            events[i].midiData[0] = static_cast<char>(0x80 + i);
            list.events[i] = reinterpret_cast<VST2::CEvent*>(&events[i]);
        }
        EXPECT_EQ(CVSTPluginAdapter::HostCallback(adapter->GetEffect(), VST2::kHostProcessEvents, 0, 0, &list, 0.0f),
                  1);
        DSP::CBufferMIDITarget output(8);
        Run(processor, in, out, 64, nullptr, nullptr, &output);
        ASSERT_EQ(output.GetEvents().GetCount(), 5);
        EXPECT_EQ(output.GetEvents().GetItem(4).GetData()[0], 0x84);
    }

    TEST_F(VSTAudioProcessorTest, NaNOutputIsPassedOn)
    {
        NextSettings().nanOutput = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        adapter->GetProcessor().Init(48000.0, Settings(32));
        CBlock in(2, 32), out(2, 32);
        Run(adapter->GetProcessor(), in, out, 32);
        // The processor hands NaN on as it is and does not turn it into silence. One sample from
        // the middle of the block stands for the rest.
        EXPECT_TRUE(std::isnan(out[0][5]));
    }

    TEST_F(VSTAudioProcessorTest, TailSizesMapNoneAndUnbounded)
    {
        // The tail size is asked for straight after Load, without Init or a block.
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        // The test plug-in answers 0: unbounded.
        EXPECT_EQ(adapter->GetProcessor().GetTailSize(), -1);
    }

    // Ten thousand blocks with MIDI, transport, bypass, parameter changes and a latency change: nothing allocated.
    TEST_F(VSTAudioProcessorTest, BlocksAllocateNothing)
    {
        NextSettings().receiveTimeInfo = true;
        NextSettings().midiEcho = true;
        // The plug-in counts its own blocks, so the loop below must be long enough for it to reach
        // this number. The new latency of 300 is longer than four blocks of 64, so the delay has
        // to reach back over several blocks.
        NextSettings().latencyBlock = 5000;
        NextSettings().latencyValue = 300;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        processor.Init(48000.0, Settings(64));
        DSP::CBufferMIDITarget input(4), output(4096);
        Pellam::Audio::MIDI::CMIDIEvent event;
        event.m_Data[0] = 0x90;
        input.SendEvent(event);
        CTransport transport;
        transport.m_tempo = 90.0;
        CBlock in(2, 64), out(2, 64);
        int allocations = 0;
        {
            PellamTest::CAllocationCounter counter;
            for (int block = 0; block < 10000; ++block)
            {
                // Switches at block 0 and then every hundred blocks, so bypassed and active
                // stretches take turns.
                if (block % 100 == 0)
                    processor.SetBypassed(!processor.IsBypassed());
                // Parameter 1 steps through 0.0 to 0.9, so it has a new value in each block.
                processor.SetParamValue(1, (block % 10) / 10.0);
                // Starts and stops every 50 blocks, so the handling of a transport change runs
                // many times within the count.
                transport.m_playing = (block / 50) % 2 == 0;
                // The echoed notes are added to the output; emptied each time, it does not fill up
                // over the ten thousand blocks.
                output.Clear();
                Run(processor, in, out, 64, &transport, &input.GetEvents(), &output);
            }
            allocations = counter.GetCount();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(processor.GetLatency(), 300);
    }

    // The plug-in sends MIDI and automates from a thread of its own while blocks run.
    TEST_F(VSTAudioProcessorTest, MIDIAndAutomationFromThePlugInsThreadMeetTheBlocks)
    {
        NextSettings().ownThread = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetProcessor();
        CCounter changes;
        // Added before Init, because the plug-in's thread runs while the plug-in is resumed and
        // may automate at once.
        processor.GetParams().GetItem(0).GetValueChangedEvent().AddListener(changes);
        processor.Init(48000.0, Settings(64));
        CBlock in(2, 64), out(2, 64);
        int received = 0;
        // Runs at least 200 blocks, and further until the thread has sent 20 times: when the
        // thread gets its turn is up to the system, so a fixed number of blocks might end too
        // early.
        for (int block = 0; block < 200 || RecordOf(*adapter).threadSends.load() < 20; ++block)
        {
            // A new target for each block, so that no event is counted twice in the sum.
            DSP::CBufferMIDITarget output(4096);
            Run(processor, in, out, 64, nullptr, nullptr, &output);
            received += output.GetEvents().GetCount();
        }
        // Events the thread sent after the last block started wait for the next one.
        {
            DSP::CBufferMIDITarget output(4096);
            Run(processor, in, out, 64, nullptr, nullptr, &output);
            received += output.GetEvents().GetCount();
        }
        // Suspends the plug-in, and with it the sending of its thread, before the counts are
        // checked and the listener is taken off. The listener must go before the local counter
        // does.
        processor.Uninit();
        EXPECT_GT(received, 0);
        EXPECT_GT(changes.m_count.load(), 0);
        processor.GetParams().GetItem(0).GetValueChangedEvent().RemoveListener(changes);
    }
} // namespace VSTAudioProcessorTest
