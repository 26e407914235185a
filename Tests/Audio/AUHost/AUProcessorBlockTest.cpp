/*
 * Runs blocks through a processor that hosts a test unit, and compares the output with what the
 * unit recorded about its render calls, pulls and MIDI. A test that needs special unit behaviour
 * puts it in Next() before Make(), then calls Init with a block size, runs blocks and reads
 * RecordOf(). Some tests also call the callbacks that the processor handed to the unit, as the
 * unit itself would, including between blocks. Inputs are mostly ramps, so a sample that is
 * shifted, repeated or dropped shows up as a wrong value.
 */
#include "Audio/AUHost/AUProcessorTestSupport.h"

#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace AUProcessorBlockTest
{
    using namespace AUProcessorTestSupport;
    using Pellam::Audio::MIDI::CMIDIEvent;

    class AUProcessorBlock : public CProcessorFixture
    {
    protected:
        // The count is passed apart from the bytes so that tests can build events whose count does
        // not match their data. The bytes are written straight into m_Data, so at most four may be
        // given.
        static CMIDIEvent Event(std::initializer_list<unsigned char> bytes, int count, double stamp)
        {
            CMIDIEvent event;
            int i = 0;
            for (unsigned char b : bytes)
                event.m_Data[i++] = b;
            event.SetByteCount(count);
            event.SetTimeStamp(stamp);
            return event;
        }

        // A packet list of one packet as the unit's MIDI output sends it.
        static std::vector<unsigned char> Packets(std::initializer_list<unsigned char> bytes)
        {
            // Room for the list header, the packet header and a short message; the rest stays
            // zero.
            std::vector<unsigned char> list(512, 0);
            const AU::UInt32 count = 1;
            // MIDISentOutsideABlockComesWithTheNextBlock expects this stamp back as 5.0.
            const AU::MIDITimeStamp stamp = 5;
            const auto length = static_cast<AU::UInt16>(bytes.size());
            std::memcpy(list.data(), &count, sizeof count);
            // The fields are copied in at their offsets, first that of the packet in the list,
            // then those within the packet, so no struct has to be built in the byte storage and
            // alignment does not matter.
            unsigned char* packet = list.data() + offsetof(AU::MIDIPacketList, packet);
            std::memcpy(packet + offsetof(AU::MIDIPacket, timeStamp), &stamp, sizeof stamp);
            std::memcpy(packet + offsetof(AU::MIDIPacket, length), &length, sizeof length);
            std::copy(bytes.begin(), bytes.end(), packet + offsetof(AU::MIDIPacket, data));
            return list;
        }
    };

    // Without a block size the unit gets at most 1024 frames a call; the input it pulls is the slice being
    // rendered.
    TEST_F(AUProcessorBlock, LongBlocksAreRenderedInSlicesThatFollowTheInput)
    {
        struct CCase
        {
            int maxBlockSize;
            int samples;
            std::vector<AU::UInt32> slices;
        };
        // Zero and negative sizes both mean the limit of 1024: 3000 frames become 1024 + 1024 +
        // 952, and 1025 leave a slice of one frame. A positive size is the limit itself, below
        // 1024 (600 = 512 + 88) or above it (3000 in one call).
        const CCase cases[] = {{0, 3000, {1024, 1024, 952}},
                               {0, 1024, {1024}},
                               {-1, 1025, {1024, 1}},
                               {512, 600, {512, 88}},
                               {4096, 3000, {3000}}};
        for (const CCase& c : cases)
        {
            // A new processor per case, so the render count and the sample time start from zero.
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            processor->Init(48000.0, Settings(c.maxBlockSize));
            CBlock in(2, c.samples), out(2, c.samples);
            // The channels ramp in opposite directions, so swapped channels, or a second slice
            // that read the block's start again, would fail the comparison at the end.
            in.Fill(0, 1.0f, 1.0f);
            in.Fill(1, -1.0f, -1.0f);
            RunBlock(*processor, &in, &out, c.samples);
            const Protocol::CRecord& record = RecordOf(*processor);
            // Fatal, because the loop below indexes the recorded renders by the expected count.
            ASSERT_EQ(record.renderCalls, static_cast<int>(c.slices.size())) << c.samples;
            // Each slice must start where the one before ended: 0, 1024 and 2048 for the first
            // case, after which the processor's own time stands at 3000.
            double time = 0.0;
            for (std::size_t s = 0; s < c.slices.size(); ++s)
            {
                EXPECT_EQ(record.renders[s].frames, c.slices[s]) << c.samples;
                EXPECT_EQ(record.renders[s].sampleTime, time) << c.samples;
                time += c.slices[s];
            }
            EXPECT_EQ(processor->GetSampleTime(), static_cast<double>(c.samples));
            EXPECT_EQ(out[0], in[0]) << c.samples;
            EXPECT_EQ(out[1], in[1]) << c.samples;
        }
    }

    TEST_F(AUProcessorBlock, MissingInputsAreFedFromTheOnlyInputOrLeftSilent)
    {
        // Has to be set before Make; the same unit is then initialised with two different
        // configurations below.
        Next().channelInfos[0] = {-1, -1};
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        // Configuration 1: two channels in and out; one context input feeds both.
        processor->Init(48000.0, Settings(64, 1));
        CBlock mono(1, 64), out(2, 64);
        mono.Fill(0, 0.5f, 0.25f);
        RunBlock(*processor, &mono, &out, 64);
        EXPECT_EQ(out[0], mono[0]);
        EXPECT_EQ(out[1], mono[0]);

        // Configuration 3: four channels; two context inputs leave the unit's channels 2 and 3 silent.
        processor->Init(48000.0, Settings(64, 3));
        CBlock stereo(2, 64), wide(4, 64);
        stereo.Fill(0, 1.0f, 1.0f);
        stereo.Fill(1, 2.0f, 1.0f);
        // Filled with a value the input does not contain, so the zeros expected in channels 2 and
        // 3 must have been written by the block.
        for (int c = 0; c < 4; ++c)
            wide.Fill(c, 9.0f, 0.0f);
        RunBlock(*processor, &stereo, &wide, 64);
        EXPECT_EQ(wide[0], stereo[0]);
        EXPECT_EQ(wide[1], stereo[1]);
        EXPECT_EQ(wide[2], std::vector<float>(64, 0.0f));
        EXPECT_EQ(wide[3], std::vector<float>(64, 0.0f));

        // No input vector at all: silence in.
        RunBlock(*processor, nullptr, &wide, 64);
        EXPECT_EQ(wide[0], std::vector<float>(64, 0.0f));
    }

    TEST_F(AUProcessorBlock, StridedAndShortStreamsGoThroughScratchStreams)
    {
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        processor->Init(48000.0, Settings(64));
        // The third argument is the stride: sample i lies at index 2 * i of the channel's storage.
        // At() takes the sample number, while out[0] is the raw storage with the gaps.
        CBlock in(2, 64, 2), out(2, 64, 2);
        in.Fill(0, 1.0f, 1.0f);
        in.Fill(1, -1.0f, -1.0f);
        // Marks the gaps as well as the samples. For sample 3, index 6 must change to 4 while
        // index 7 must still be 7.
        for (float& x : out[0])
            x = 7.0f;
        RunBlock(*processor, &in, &out, 64);
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ(out.At(0, i), 1.0f + static_cast<float>(i));
            EXPECT_EQ(out.At(1, i), -1.0f - static_cast<float>(i));
            // Between the stream's samples nothing is written.
            EXPECT_EQ(out[0][static_cast<std::size_t>(2 * i + 1)], 7.0f);
        }
        // Streams shorter than the block: what they hold goes in, the rest is silence; nothing is written past
        // their end.
        CBlock shortIn(2, 16), shortOut(2, 16);
        shortIn.Fill(0, 3.0f, 0.0f);
        shortIn.Fill(1, 3.0f, 0.0f);
        RunBlock(*processor, &shortIn, &shortOut, 64);
        EXPECT_EQ(shortOut[0], std::vector<float>(16, 3.0f));
    }

    TEST_F(AUProcessorBlock, TheRenderCallbackCopiesWithinBothBuffersAndAnswersSilenceBeyondTheBuses)
    {
        // How the unit pulls its input, and how many leading frames of the output must then equal
        // the input; the remaining frames must be zero.
        struct CCase
        {
            const char* name;
            AU::UInt32 extraFrames;
            AU::UInt32 shortBytes;
            bool nullData;
            int expectedFromInput;
        };
        // A buffer of 64 bytes holds 16 floats, so only 16 frames arrive. Extra frames add no
        // input beyond the block's 64. With null data the callback has to supply the memory
        // itself, and the full 64 frames still arrive, even when 3000 more are asked for.
        const CCase cases[] = {{"frames above the block", 100, 0, false, 64},
                               {"a short buffer", 0, 64, false, 16},
                               {"buffers without memory", 0, 0, true, 64},
                               {"both at once", 3000, 0, true, 64}};
        for (const CCase& c : cases)
        {
            Next().pullExtraFrames = c.extraFrames;
            Next().pullShortBytes = c.shortBytes;
            Next().pullNullData = c.nullData;
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            processor->Init(48000.0, Settings(64));
            CBlock in(2, 64), out(2, 64);
            in.Fill(0, 1.0f, 1.0f);
            in.Fill(1, 1.0f, 1.0f);
            RunBlock(*processor, &in, &out, 64);
            for (int i = 0; i < 64; ++i)
                EXPECT_EQ(out[0][static_cast<std::size_t>(i)],
                          i < c.expectedFromInput ? 1.0f + static_cast<float>(i) : 0.0f)
                    << c.name << " " << i;
            // A pull that delivers real input must not be flagged as silent, even if part of it
            // was filled with zeros.
            EXPECT_EQ(RecordOf(*processor).lastPullFlags, 0u) << c.name;
            // Past what the block holds, the unit's own buffer reads zeros.
            if (c.extraFrames > 0 && !c.nullData)
            {
                EXPECT_EQ(RecordOf(*processor).lastPulledBeyond, 0.0f) << c.name;
            }
        }

        // A bus the configuration does not have: silence, flagged.
        Next() = Protocol::CSettings();
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        processor->Init(48000.0, Settings(64));
        CBlock in(2, 64), out(2, 64);
        RunBlock(*processor, &in, &out, 64);
        const Protocol::CRecord& record = RecordOf(*processor);
        // Filled with 5, so the silence has to be written into the caller's buffer rather than
        // merely flagged.
        std::vector<float> left(64, 5.0f), right(64, 5.0f);
        // The struct declares a single buffer at its end, so a list of two needs storage sized for
        // it, and the second buffer is reached through a pointer computed from the offset.
        std::vector<unsigned char> storage(AU::AudioBufferListSize(2));
        auto* list = reinterpret_cast<AU::AudioBufferList*>(storage.data());
        list->mNumberBuffers = 2;
        auto* buffers = reinterpret_cast<AU::AudioBuffer*>(storage.data() + offsetof(AU::AudioBufferList, mBuffers));
        // One channel of 256 bytes, that is 64 floats. The second buffer has no memory, so the
        // callback must point it at some that holds silence.
        buffers[0] = {1, 256, left.data()};
        buffers[1] = {1, 256, nullptr};
        AU::AudioUnitRenderActionFlags flags = 0;
        AU::AudioTimeStamp stamp{};
        // Calls the callback directly for bus 5, with 64 frames. A bus that does not exist still
        // answers noErr, so the unit goes on with silence.
        EXPECT_EQ(
            record.renderCallbacks[0].inputProc(record.renderCallbacks[0].inputProcRefCon, &flags, &stamp, 5, 64, list),
            AU::noErr);
        EXPECT_EQ(left, std::vector<float>(64, 0.0f));
        // Fatal, since the pointer is read just below.
        ASSERT_NE(buffers[1].mData, nullptr);
        EXPECT_EQ(buffers[1].mDataByteSize, 256u);
        EXPECT_EQ(static_cast<const float*>(buffers[1].mData)[63], 0.0f);
        // Masked, so other flags may be set without failing the test.
        EXPECT_EQ(flags & AU::kAudioUnitRenderAction_OutputIsSilence, AU::kAudioUnitRenderAction_OutputIsSilence);
    }

    TEST_F(AUProcessorBlock, BypassWithoutTheUnitsOwnDelaysTheInputByTheLatencyAndKeepsMIDIOut)
    {
        // The two passes differ in who bypasses: the processor, with its own delay line, or the
        // unit through its bypass property.
        for (const bool own : {false, true})
        {
            Next().latencySeconds = 0.01;
            Next().bypassProperty = own;
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            processor->Init(48000.0, Settings(1024));
            // 0.01 s at 48000 Hz is 480 samples, the delay expected below.
            ASSERT_EQ(processor->GetLatency(), 480);
            processor->SetBypassed(true);
            DSP::CBufferMIDITarget midi(4);
            midi.SendEvent(Event({0x90, 60, 100}, 3, 0.0));
            CBlock in(2, 1024), out(2, 1024);
            in.Fill(0, 1.0f, 1.0f);
            in.Fill(1, 1.0f, 1.0f);
            RunBlock(*processor, &in, &out, 1024, nullptr, &midi.GetEvents());
            const Protocol::CRecord& record = RecordOf(*processor);
            // When the unit has its own bypass it is still rendered and still receives MIDI. Its
            // output is compared undelayed, since the processor must not add its delay line on
            // top.
            if (own)
            {
                EXPECT_EQ(record.renderCalls, 1);
                EXPECT_EQ(record.midiEvents, 1);
                EXPECT_EQ(out[0], in[0]);
                continue;
            }
            // Here the unit is left out altogether: no render, no MIDI, and its sample time does
            // not advance.
            EXPECT_EQ(record.renderCalls, 0);
            EXPECT_EQ(record.midiEvents, 0);
            EXPECT_EQ(processor->GetSampleTime(), 0.0);
            // The input holds k + 1 at sample k, so output sample i is i - 480 + 1: sample 479 is
            // still 0, sample 480 is 1, and sample 1023 is 544.
            for (int i = 0; i < 1024; ++i)
                EXPECT_EQ(out[0][static_cast<std::size_t>(i)], i < 480 ? 0.0f : static_cast<float>(i - 479)) << i;
        }
    }

    // The unit's latency may grow beyond what Init sized while blocks run: it is followed up to the line's size
    // and flagged, and the next Init sizes the line for it.
    TEST_F(AUProcessorBlock, ALatencyRaisedBetweenBlocksIsCutToTheLineAndFlagged)
    {
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        processor->Init(48000.0, Settings(64));
        processor->SetBypassed(true);
        // Changes the live unit after Init, to 48000 samples at this rate, more than the delay
        // line was sized for. Next() would not do, as it is for units still to be made.
        RecordOf(*processor).settings.latencySeconds = 1.0;
        CBlock in(2, 64), out(2, 64);
        RunBlock(*processor, &in, &out, 64);
        EXPECT_TRUE(processor->WasLatencyCut());
        // Init clears the flag; the block after it shows that the new line is long enough, so the
        // flag is not raised again.
        processor->Init(48000.0, Settings(64));
        EXPECT_FALSE(processor->WasLatencyCut());
        RunBlock(*processor, &in, &out, 64);
        EXPECT_FALSE(processor->WasLatencyCut());
    }

    TEST_F(AUProcessorBlock, MIDIGoesToTheUnitAsShortMessagesOrSystemExclusive)
    {
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        processor->Init(48000.0, Settings(64));
        DSP::CBufferMIDITarget midi(8);
        // The stamps test the way to a frame offset in a block of 64: 10.7 is cut to 10, -5 is
        // raised to 0, and 1e9 is lowered to the last frame, 63. The unit gets the events in the
        // order they were sent, not sorted by offset.
        midi.SendEvent(Event({0x90, 60, 100}, 3, 10.7));
        midi.SendEvent(Event({0xB0, 7, 1}, 3, -5.0));
        midi.SendEvent(Event({0xC0, 3}, 2, 1e9));
        // A count of zero makes an empty event, which is dropped; hence three short messages out
        // of the four sent.
        midi.SendEvent(Event({0x80, 60, 0}, 0, 0.0));
        midi.SendEvent(Event({0xF0, 0x7E, 0x7F, 0xF7}, 4, 0.0));
        // A count of 100 must not make the processor read past the event's data, and a stamp that
        // is not a number must not keep the event from being sent.
        midi.SendEvent(Event({0xF0, 1, 2, 3}, 100, std::numeric_limits<double>::quiet_NaN()));
        CBlock in(2, 64), out(2, 64);
        RunBlock(*processor, &in, &out, 64, nullptr, &midi.GetEvents());
        const Protocol::CRecord& record = RecordOf(*processor);
        ASSERT_EQ(record.midiEvents, 3);
        EXPECT_EQ(record.midi[0][0], 0x90);
        EXPECT_EQ(record.midiOffsets[0], 10u);
        EXPECT_EQ(record.midiOffsets[1], 0u);
        EXPECT_EQ(record.midi[2][0], 0xC0);
        EXPECT_EQ(record.midiOffsets[2], 63u);
        // An event holds four bytes, whatever its count says.
        EXPECT_EQ(record.sysexCalls, 2);
        EXPECT_EQ(record.sysexLength, 4u);
        EXPECT_EQ(record.sysex[0], 0xF0);
    }

    TEST_F(AUProcessorBlock, MIDIFromTheUnitKeepsFourBytesAndSkipsEmptyPackets)
    {
        struct CCase
        {
            bool six;
            bool empty;
            std::vector<unsigned char> first;
            int count;
        };
        // The first packet has six bytes and must come out as one event with the first four, not
        // be split in two. In the second case an empty packet precedes the note, and must add no
        // event and not hide the packet after it.
        const CCase cases[] = {{true, false, {0xF0, 1, 2, 3}, 4}, {false, true, {0x90, 64, 90}, 3}};
        for (const CCase& c : cases)
        {
            Next().midiEcho = true;
            Next().sixBytePacket = c.six;
            Next().emptyPacketFirst = c.empty;
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            processor->Init(48000.0, Settings(64));
            DSP::CBufferMIDITarget out(16);
            CBlock in(2, 64), block(2, 64);
            RunBlock(*processor, &in, &block, 64, nullptr, nullptr, &out);
            // Fatal, because the item is read next; a count of one also shows that the empty
            // packet left nothing behind.
            ASSERT_EQ(out.GetEvents().GetCount(), 1);
            const auto& event = out.GetEvents().GetItem(0);
            EXPECT_EQ(event.GetByteCount(), c.count);
            EXPECT_EQ(std::vector<unsigned char>(event.GetData(), event.GetData() + c.count), c.first);
            // Sent during the render: stamped relative to the block.
            EXPECT_EQ(event.GetTimeStamp(), 0.0);
        }
    }

    TEST_F(AUProcessorBlock, MIDISentOutsideABlockComesWithTheNextBlock)
    {
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        processor->Init(48000.0, Settings(64));
        const Protocol::CRecord& record = RecordOf(*processor);
        const std::vector<unsigned char> packets = Packets({0x90, 62, 80});
        // Points into packets, which must therefore outlive the calls below.
        const auto* list = reinterpret_cast<const AU::MIDIPacketList*>(packets.data());
        // Called between blocks, as a unit may do from its own code. Zero means the events were
        // taken; a null list is refused with -1 and stores nothing, which the count of one below
        // confirms.
        EXPECT_EQ(record.midiOutput.midiOutputCallback(record.midiOutput.userData, nullptr, 0, list), 0);
        EXPECT_EQ(record.midiOutput.midiOutputCallback(record.midiOutput.userData, nullptr, 0, nullptr), -1);
        CBlock in(2, 64), out(2, 64);
        // A block without a target keeps them.
        RunBlock(*processor, &in, &out, 64);
        DSP::CBufferMIDITarget target(16);
        RunBlock(*processor, &in, &out, 64, nullptr, nullptr, &target);
        ASSERT_EQ(target.GetEvents().GetCount(), 1);
        EXPECT_EQ(target.GetEvents().GetItem(0).GetData()[1], 62);
        // The stamp is the packet's own and is not moved by the block that ran in between.
        EXPECT_EQ(target.GetEvents().GetItem(0).GetTimeStamp(), 5.0);
        // With the target emptied, the next block would show an event that was delivered twice.
        target.Clear();
        RunBlock(*processor, &in, &out, 64, nullptr, nullptr, &target);
        EXPECT_EQ(target.GetEvents().GetCount(), 0);
        // The buffer holds 2048 events; one more is refused.
        for (int i = 0; i < CAUAudioProcessor::kMaxMIDIEvents; ++i)
            ASSERT_EQ(record.midiOutput.midiOutputCallback(record.midiOutput.userData, nullptr, 0, list), 0);
        EXPECT_EQ(record.midiOutput.midiOutputCallback(record.midiOutput.userData, nullptr, 0, list), -1);
    }

    TEST_F(AUProcessorBlock, HostCallbacksAnswerFromTheLastBlocksTransport)
    {
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        processor->Init(48000.0, Settings(64));
        // These are the callbacks the processor gave the unit; hostUserData has to be passed back
        // with each call.
        const AU::HostCallbackInfo& host = RecordOf(*processor).hostCallbacks;
        CTransport transport;
        transport.m_beat = 3.25;
        transport.m_tempo = 120.0;
        transport.m_numerator = 6;
        transport.m_denominator = 8;
        transport.m_barStart = 3.0;
        transport.m_playing = true;
        transport.m_looping = true;
        transport.m_loopStart = 4.0;
        transport.m_loopEnd = 12.0;
        transport.m_samplePosition = 123456;
        CBlock in(2, 64), out(2, 64);
        RunBlock(*processor, &in, &out, 64, &transport);

        AU::Float64 beat = 0.0, tempo = 0.0;
        EXPECT_EQ(host.beatAndTempoProc(host.hostUserData, &beat, &tempo), AU::noErr);
        EXPECT_EQ(beat, 3.25);
        EXPECT_EQ(tempo, 120.0);
        // Both results are optional; a null pointer is skipped and the call still succeeds.
        EXPECT_EQ(host.beatAndTempoProc(host.hostUserData, nullptr, nullptr), AU::noErr);

        AU::UInt32 delta = 0, denominator = 0;
        AU::Float32 numerator = 0.0f;
        AU::Float64 downBeat = 0.0;
        host.musicalTimeLocationProc(host.hostUserData, &delta, &numerator, &denominator, &downBeat);
        // From beat 3.25 to the next whole beat is 0.75 beats. At 120 beats a minute one beat is
        // 24000 samples at 48000 Hz, so the distance is 18000.
        EXPECT_EQ(delta, 18000u);
        EXPECT_EQ(numerator, 6.0f);
        EXPECT_EQ(denominator, 8u);
        EXPECT_EQ(downBeat, 3.0);

        AU::Boolean playing = 0, changed = 0, cycling = 0;
        AU::Float64 sample = 0.0, start = 0.0, end = 0.0;
        host.transportStateProc(host.hostUserData, &playing, &changed, &sample, &cycling, &start, &end);
        EXPECT_TRUE(playing);
        // The block started playback, which counts as a change. Reading the state clears it, as
        // the second call shows.
        EXPECT_TRUE(changed);
        EXPECT_EQ(sample, 123456.0);
        EXPECT_TRUE(cycling);
        EXPECT_EQ(start, 4.0);
        EXPECT_EQ(end, 12.0);
        host.transportStateProc(host.hostUserData, &playing, &changed, nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(changed) << "a change is told once";

        // Tempo 0, and figures no count can hold: 0.
        for (const double tempoValue : {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), 1e-300})
        {
            transport.m_tempo = tempoValue;
            RunBlock(*processor, &in, &out, 64, &transport);
            // Set to a wrong value, so the 0 must have been written by the callback.
            delta = 7;
            host.musicalTimeLocationProc(host.hostUserData, &delta, nullptr, nullptr, nullptr);
            EXPECT_EQ(delta, 0u) << tempoValue;
        }
        // Without a transport the record stays.
        RunBlock(*processor, &in, &out, 64);
        host.beatAndTempoProc(host.hostUserData, &beat, nullptr);
        EXPECT_EQ(beat, 3.25);
    }

    TEST_F(AUProcessorBlock, NaNFromTheUnitIsPassedOnAndNothingRunsBeforeInit)
    {
        Next().render = Protocol::kRenderNaN;
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        CBlock in(2, 64), out(2, 64);
        // Before Init a block must not reach the unit; its output is silence, not the NaN that the
        // unit is set to produce.
        RunBlock(*processor, &in, &out, 64);
        EXPECT_EQ(RecordOf(*processor).renderCalls, 0);
        EXPECT_EQ(out[0], std::vector<float>(64, 0.0f));
        processor->Init(48000.0, Settings(64));
        RunBlock(*processor, &in, &out, 64);
        for (int c = 0; c < 2; ++c)
            for (float x : out[c])
                EXPECT_TRUE(std::isnan(x));
    }
} // namespace AUProcessorBlockTest
