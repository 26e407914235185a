/*
 * Checks how MIDI events and transport state are translated between the framework and VST3. Two
 * tests call the static converters directly, one for each direction. The others load a test
 * plug-in, initialise the processor, run blocks through Process and compare the parameter points,
 * events and contexts the plug-in recorded, or the events that came back. Event times are sample
 * positions in the host's block; when a block is split they have to be rebased to the part they
 * fall in, and the transport has to advance by the same number of frames.
 */
#include "Audio/VST3Host/VST3ProcessorTestSupport.h"

#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/DSP/ITransportInfo.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/MIDI/MIDIMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace VST3EventConversionTest
{
    namespace Support = VST3ProcessorTestSupport;
    namespace VST3 = Pellam::Platform::VST3;
    namespace DSP = Pellam::Audio::DSP;
    namespace MIDI = Pellam::Audio::MIDI;
    namespace Protocol = ProcessorTestPluginProtocol;
    using Pellam::Audio::VST3Host::CVST3AudioProcessor;

    // A transport whose state a test can set field by field. The positions are not derived from
    // one another: at 120 beats per minute 44100 samples at 44.1 kHz would be 2 quarters, not
    // 3.98. The cycle bounds are fixed and are reported even when the cycle is off.
    class CTransport : public DSP::ITransportInfo
    {
    public:
        double GetTempo() const override { return m_tempo; }
        int GetTimeSigNumerator() const override { return m_numerator; }
        int GetTimeSigDenominator() const override { return m_denominator; }
        bool IsPlaying() const override { return m_playing; }
        bool IsCycleActive() const override { return m_cycle; }
        bool IsRecording() const override { return m_recording; }
        std::int64_t GetSamplePosition() const override { return m_samples; }
        double GetQuarterNotePosition() const override { return m_quarters; }
        double GetBarStartPosition() const override { return m_bar; }
        double GetCycleStart() const override { return 8.0; }
        double GetCycleEnd() const override { return 16.0; }
        double m_tempo = 120.0;
        int m_numerator = 4;
        int m_denominator = 4;
        bool m_playing = true;
        bool m_cycle = false;
        bool m_recording = false;
        std::int64_t m_samples = 44100;
        // Just 0.02 quarters before the second bar of 4/4, so a short advance at 120 beats per
        // minute crosses the bar line.
        double m_quarters = 3.98;
        double m_bar = 0.0;
    };

    // Writes all three data bytes whatever the byte count says, so a message can be declared
    // shorter than its status needs. The time is in samples and may have a fraction.
    MIDI::CMIDIEvent Message(unsigned char status, unsigned char data1, unsigned char data2, double time, int bytes = 3)
    {
        MIDI::CMIDIEvent event;
        event.m_Data[0] = status;
        event.m_Data[1] = data1;
        event.m_Data[2] = data2;
        event.SetByteCount(bytes);
        event.SetTimeStamp(time);
        return event;
    }

    TEST(VST3EventConversionTest, FrameworkEventsBecomeVST3Events)
    {
        VST3::Event out{};
        // The low half of 0x93 is the channel, counted from 0, hence 3. The time 12.7 is cut to
        // offset 12, not rounded to 13.
        ASSERT_TRUE(CVST3AudioProcessor::ToVST3Event(Message(0x93, 60, 64, 12.7), out));
        EXPECT_EQ(out.type, VST3::Event::kNoteOnEvent);
        EXPECT_EQ(out.sampleOffset, 12);
        EXPECT_EQ(out.noteOn.channel, 3);
        EXPECT_EQ(out.noteOn.pitch, 60);
        EXPECT_FLOAT_EQ(out.noteOn.velocity, 64.0f / 127.0f);
        // A note-on with velocity 0, which MIDI treats as a note-off, keeps its note-on type in
        // this direction.
        ASSERT_TRUE(CVST3AudioProcessor::ToVST3Event(Message(0x90, 61, 0, 0.0), out));
        EXPECT_EQ(out.type, VST3::Event::kNoteOnEvent);
        ASSERT_TRUE(CVST3AudioProcessor::ToVST3Event(Message(0x80, 62, 127, 0.0), out));
        EXPECT_EQ(out.type, VST3::Event::kNoteOffEvent);
        EXPECT_FLOAT_EQ(out.noteOff.velocity, 1.0f);
        ASSERT_TRUE(CVST3AudioProcessor::ToVST3Event(Message(0xA0, 62, 127, 0.0), out));
        EXPECT_EQ(out.type, VST3::Event::kPolyPressureEvent);
        EXPECT_FLOAT_EQ(out.polyPressure.pressure, 1.0f);

        struct CCase
        {
            MIDI::CMIDIEvent event;
            int controlNumber;
            int value;
            int value2;
        };
        // All four use status channel 1. Pitch bend keeps its two 7-bit halves apart, the low 0x12
        // in value and the high 0x40 in value2; the other messages leave value2 at 0.
        const CCase legacy[] = {
            {Message(0xB1, 7, 100, 0.0), 7, 100, 0},
            {Message(0xC1, 5, 0, 0.0, 2), VST3::kCtrlProgramChange, 5, 0},
            {Message(0xE1, 0x12, 0x40, 0.0), VST3::kPitchBend, 0x12, 0x40},
            {Message(0xD1, 33, 0, 0.0, 2), VST3::kAfterTouch, 33, 0},
        };
        for (const CCase& c : legacy)
        {
            ASSERT_TRUE(CVST3AudioProcessor::ToVST3Event(c.event, out));
            EXPECT_EQ(out.type, VST3::Event::kLegacyMIDICCOutEvent);
            EXPECT_EQ(out.midiCCOut.controlNumber, c.controlNumber);
            EXPECT_EQ(out.midiCCOut.channel, 1);
            EXPECT_EQ(out.midiCCOut.value, c.value);
            EXPECT_EQ(out.midiCCOut.value2, c.value2);
        }
        // A pitch bend needs three bytes, so one declared with two is refused even though the
        // third was written.
        EXPECT_FALSE(CVST3AudioProcessor::ToVST3Event(Message(0xE1, 0x12, 0x40, 0.0, 2), out));
        // The timing clock is a system message without a channel and is not converted.
        EXPECT_FALSE(CVST3AudioProcessor::ToVST3Event(Message(0xF8, 0, 0, 0.0, 1), out));
    }

    TEST(VST3EventConversionTest, VST3EventsBecomeFrameworkEvents)
    {
        struct CCase
        {
            const char* name;
            VST3::Event event;
            bool converted;
            unsigned char bytes[3];
        };
        // Starts from a zeroed event, so the fields a case does not name are 0. Pitch and channel
        // are 16 bits wide here, which lets the cases below go out of the MIDI range.
        const auto noteOn = [](std::int16_t channel, std::int16_t pitch, float velocity) {
            VST3::Event e{};
            e.type = VST3::Event::kNoteOnEvent;
            e.noteOn.channel = channel;
            e.noteOn.pitch = pitch;
            e.noteOn.velocity = velocity;
            return e;
        };
        const auto legacy = [](int number, int channel, int value, int value2) {
            VST3::Event e{};
            e.type = VST3::Event::kLegacyMIDICCOutEvent;
            // Unsigned, because control numbers above 127, such as 132 in the table, do not fit a
            // signed 8-bit value.
            e.midiCCOut.controlNumber = static_cast<VST3::uint8>(number);
            e.midiCCOut.channel = static_cast<VST3::int8>(channel);
            e.midiCCOut.value = static_cast<VST3::int8>(value);
            e.midiCCOut.value2 = static_cast<VST3::int8>(value2);
            return e;
        };
        // Velocity is scaled by 127 and rounded, so 0.5 gives 63.5 and then 64; NaN and negative
        // values give 0. A pitch of 300 is held at 127, and channel 16, one past the last, comes
        // out as channel 0.
        const CCase cases[] = {
            {"velocity 1.0 on channel 15", noteOn(15, 60, 1.0f), true, {0x9F, 60, 127}},
            {"halves round up", noteOn(0, 60, 0.5f), true, {0x90, 60, 64}},
            {"NaN velocity", noteOn(0, 60, std::numeric_limits<float>::quiet_NaN()), true, {0x90, 60, 0}},
            {"negative velocity, pitch beyond", noteOn(0, 300, -1.0f), true, {0x90, 127, 0}},
            {"channel beyond 16", noteOn(16, 1, 0.0f), true, {0x90, 1, 0}},
            {"channel pressure", legacy(VST3::kAfterTouch, 2, 50, 0), true, {0xD2, 50, 0}},
            {"pitch bend", legacy(VST3::kPitchBend, 2, 0x00, 0x40), true, {0xE2, 0x00, 0x40}},
            {"program change", legacy(VST3::kCtrlProgramChange, 0, 9, 0), true, {0xC0, 9, 0}},
            {"poly pressure", legacy(VST3::kCtrlPolyPressure, 0, 60, 70), true, {0xA0, 60, 70}},
            {"controller", legacy(74, 0, 20, 0), true, {0xB0, 74, 20}},
            {"control 132", legacy(132, 0, 20, 0), false, {}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            MIDI::CMIDIEvent out;
            ASSERT_EQ(CVST3AudioProcessor::FromVST3Event(c.event, out), c.converted);
            // A refused event has no bytes to compare; the table leaves them empty.
            if (!c.converted)
                continue;
            // Three bytes even for program change and channel pressure, which carry a single data
            // byte in MIDI; the last one is then 0.
            EXPECT_EQ(out.GetByteCount(), 3);
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(out.m_Data[b], c.bytes[b]) << "byte " << b;
        }
    }

    // In the test below the four parameters receive, in this order, controller 7, pitch bend,
    // channel pressure and program change of channel 0. The 7 steps of the last one make eight
    // programs, 0 to 7.
    Protocol::CSettings MappedPlugin()
    {
        Protocol::CSettings settings;
        settings.midiMapping = true;
        settings.paramCount = 4;
        settings.params[0] = {12, VST3::ParameterInfo::kCanAutomate, 0, 0.0, 0.0, 1.0, 0};
        settings.params[1] = {13, VST3::ParameterInfo::kCanAutomate, 0, 0.5, 0.0, 1.0, 0};
        settings.params[2] = {14, VST3::ParameterInfo::kCanAutomate, 0, 0.0, 0.0, 1.0, 0};
        settings.params[3] = {20, VST3::ParameterInfo::kIsProgramChange, 7, 0.0, 0.0, 7.0, 1};
        return settings;
    }

    TEST(VST3EventConversionTest, MappedMIDIMessagesBecomeParameterChanges)
    {
        Support::CHosted hosted(MappedPlugin());
        ASSERT_NE(hosted.processor, nullptr);
        hosted.processor->Init(44100.0, Support::Settings(256));
        DSP::CBufferMIDITarget midi(32);
        // Of these eleven events five become points and one a note. The rest vanish: controller 7
        // on channel 1 and controller 8 have no parameter, program 8 is past the last one, and the
        // times -1 and 256 lie outside the 256 frames.
        const MIDI::CMIDIEvent events[] = {
            Message(0xB0, 7, 127, 5.0),     Message(0xB1, 7, 127, 6.0),     Message(0xB0, 8, 127, 7.0),
            Message(0xE0, 0x00, 0x40, 8.0), Message(0xE0, 0x7F, 0x7F, 9.0), Message(0xD0, 64, 0, 10.0, 2),
            Message(0xC0, 3, 0, 11.0, 2),   Message(0xC0, 8, 0, 12.0, 2),   Message(0xB0, 7, 0, -1.0),
            Message(0x90, 60, 100, 20.0),   Message(0x90, 61, 100, 256.0),
        };
        for (const auto& event : events)
            midi.SendEvent(event);
        Support::CBlock in(2, 256);
        Support::CBlock out(2, 256);
        DSP::CProcessContext context = Support::Context(&in, &out, 256);
        context.midiInput = &midi.GetEvents();
        hosted.processor->Process(context);

        Protocol::CRecord& record = hosted.instance.Record();
        struct CPoint
        {
            VST3::ParamID id;
            int offset;
            double value;
        };
        // Controllers and pressure are divided by 127. Pitch bend is high times 128 plus low,
        // divided by 16384, so 0x40 and 0x00 give 8192 / 16384 = 0.5 and the top value stays just
        // below 1. Program 3 of 0 to 7 gives 3 / 7.
        const CPoint expected[] = {
            {12, 5, 1.0}, {13, 8, 0.5}, {13, 9, 16383.0 / 16384.0}, {14, 10, 64.0 / 127.0}, {20, 11, 3.0 / 7.0},
        };
        // Compared first, because the search below would not notice a point that is missing.
        ASSERT_EQ(record.pointsCount.load(), static_cast<int>(std::size(expected)));
        for (int i = 0; i < record.pointsCount.load(); ++i)
        {
            // Points come grouped by parameter.
            const auto& point = record.points[i];
            const auto* match = std::find_if(std::begin(expected), std::end(expected), [&](const CPoint& p) {
                return p.id == point.id && p.offset == point.offset;
            });
            // Has to stop the test on failure, since the next check reads through match.
            ASSERT_NE(match, std::end(expected)) << point.id << " at " << point.offset;
            EXPECT_DOUBLE_EQ(point.value, match->value);
        }
        // Only the note at 20 arrives as an event; mapped controllers are not sent a second time
        // in that form, and unmapped ones are not sent at all.
        ASSERT_EQ(record.eventsCount.load(), 1);
        EXPECT_EQ(record.events[0].event.type, VST3::Event::kNoteOnEvent);
        EXPECT_EQ(record.events[0].event.sampleOffset, 20);
    }

    TEST(VST3EventConversionTest, NotesOfASplitBlockGoWithTheirSubBlock)
    {
        Support::CHosted hosted(MappedPlugin());
        ASSERT_NE(hosted.processor, nullptr);
        // With -1 as the block setting, the 2048 frames reach the plug-in in two calls of 1024.
        hosted.processor->Init(44100.0, Support::Settings(-1));
        DSP::CBufferMIDITarget midi(8);
        midi.SendEvent(Message(0x90, 60, 100, 100.0));
        midi.SendEvent(Message(0x90, 61, 100, 1500.0));
        midi.SendEvent(Message(0x90, 62, 100, 2047.0));
        // One past the last frame of the block, so this note is dropped and three remain.
        midi.SendEvent(Message(0x90, 63, 100, 2048.0));
        Support::CBlock in(2, 2048);
        Support::CBlock out(2, 2048);
        DSP::CProcessContext context = Support::Context(&in, &out, 2048);
        context.midiInput = &midi.GetEvents();
        hosted.processor->Process(context);
        Protocol::CRecord& record = hosted.instance.Record();
        ASSERT_EQ(record.processCalls.load(), 2);
        ASSERT_EQ(record.eventsCount.load(), 3);
        // Offsets count from the start of the sub-block: 1500 - 1024 = 476 and 2047 - 1024 = 1023,
        // the last frame of the second call.
        const int calls[] = {0, 1, 1};
        const int offsets[] = {100, 476, 1023};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(record.events[i].call, calls[i]);
            EXPECT_EQ(record.events[i].event.sampleOffset, offsets[i]);
        }
    }

    TEST(VST3EventConversionTest, PluginOutputEventsReachTheBlocksMIDIOutput)
    {
        Protocol::CSettings settings;
        settings.paramCount = 0;
        settings.outputEvents = true;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        hosted.processor->Init(44100.0, Support::Settings(128));
        DSP::CBufferMIDITarget midiOut(16);
        Support::CBlock in(2, 128);
        Support::CBlock out(2, 128);
        DSP::CProcessContext context = Support::Context(&in, &out, 128);
        context.midiOutput = &midiOut;
        hosted.processor->Process(context);
        const auto& sent = midiOut.GetEvents();
        ASSERT_EQ(sent.GetCount(), 2);
        EXPECT_EQ(MIDI::GetMessageType(sent.GetItem(0)), MIDI::eNoteOn);
        // GetChannel counts from 1, so 16 is the channel VST3 numbers 15.
        EXPECT_EQ(MIDI::GetChannel(sent.GetItem(0)), 16);
        EXPECT_EQ(MIDI::GetNoteVelocity(sent.GetItem(0)), 127);
        EXPECT_DOUBLE_EQ(sent.GetItem(0).GetTimeStamp(), 3.0);
        EXPECT_EQ(MIDI::GetMessageType(sent.GetItem(1)), MIDI::ePitchBend);
        EXPECT_EQ(MIDI::GetPitchBend(sent.GetItem(1)), 0);
        // Without an output the events are dropped, and the list is empty for the next block.
        hosted.processor->Process(Support::Context(&in, &out, 128));
        // Takes away the first block's two events. The count of 2 after the third block then shows
        // that nothing from the second, which had no output, was carried over.
        midiOut.Clear();
        hosted.processor->Process(context);
        EXPECT_EQ(midiOut.GetEvents().GetCount(), 2);
    }

    TEST(VST3EventConversionTest, TheTransportBecomesTheContextAndAdvancesBetweenSubBlocks)
    {
        Support::CHosted hosted(MappedPlugin());
        ASSERT_NE(hosted.processor, nullptr);
        hosted.processor->Init(44100.0, Support::Settings(-1));
        CTransport transport;
        transport.m_cycle = true;
        transport.m_recording = true;
        VST3::ProcessContext context{};
        // Called directly, outside Process, so the filled context can be read before any frames
        // advance it.
        hosted.processor->FillProcessContext(&transport, context);
        using P = VST3::ProcessContext;
        EXPECT_EQ(context.state,
                  0x2E00u | P::kPlaying | P::kRecording | P::kCycleActive | P::kCycleValid | P::kSystemTimeValid);
        EXPECT_EQ(context.projectTimeSamples, 44100);
        EXPECT_DOUBLE_EQ(context.cycleStartMusic, 8.0);
        EXPECT_DOUBLE_EQ(context.cycleEndMusic, 16.0);
        EXPECT_GT(context.systemTime, 0);

        transport.m_cycle = false;
        transport.m_recording = false;
        Support::CBlock in(2, 2048);
        Support::CBlock out(2, 2048);
        DSP::CProcessContext block = Support::Context(&in, &out, 2048);
        block.transport = &transport;
        hosted.processor->Process(block);
        Protocol::CRecord& record = hosted.instance.Record();
        ASSERT_EQ(record.processCalls.load(), 2);
        // Seconds in 1024 frames times 2 quarters a second at 120 beats per minute, about 0.0464
        // quarters.
        const double elapsed = 1024.0 / 44100.0 * 2.0;
        EXPECT_DOUBLE_EQ(record.contexts[0].projectTimeMusic, 3.98);
        EXPECT_DOUBLE_EQ(record.contexts[0].barPositionMusic, 0.0);
        EXPECT_DOUBLE_EQ(record.contexts[1].projectTimeMusic, 3.98 + elapsed);
        // 3.98 + 0.0464 is about 4.0264, past the end of the first 4/4 bar, so the bar start moves
        // from 0 to 4.
        EXPECT_DOUBLE_EQ(record.contexts[1].barPositionMusic, 4.0);
        EXPECT_EQ(record.contexts[1].projectTimeSamples, 44100 + 1024);
        // In nanoseconds, cut to a whole number: 23219954. The exact match means that the second
        // call's time is the first one's moved on by the frames, not a new reading of the clock.
        EXPECT_EQ(record.contexts[1].systemTime - record.contexts[0].systemTime,
                  static_cast<std::int64_t>(1024.0 / 44100.0 * 1e9));

        // Stopped: only the system time moves; without a transport only the system time is valid.
        P stopped{};
        // The state stays 0, so the playing flag is not set; systemTime starts at 0 and therefore
        // ends as the elapsed time itself.
        stopped.sampleRate = 44100.0;
        stopped.projectTimeMusic = 1.0;
        CVST3AudioProcessor::AdvanceProcessContext(stopped, 1024);
        EXPECT_DOUBLE_EQ(stopped.projectTimeMusic, 1.0);
        EXPECT_EQ(stopped.systemTime, static_cast<std::int64_t>(1024.0 / 44100.0 * 1e9));
        // Reuses the context filled earlier with the playing and cycle flags, so the check below
        // also shows that old flags do not survive. The sample rate comes from Init and needs no
        // transport.
        hosted.processor->FillProcessContext(nullptr, context);
        EXPECT_EQ(context.state, static_cast<VST3::uint32>(P::kSystemTimeValid));
        EXPECT_DOUBLE_EQ(context.sampleRate, 44100.0);

        // Without a denominator a bar is the numerator in quarter notes.
        P odd{};
        // The denominator stays 0 from the initialiser and must not be divided by. At 60 beats per
        // minute 44100 frames are one quarter, so 2.5 becomes 3.5 and crosses the bar line at 3.
        odd.state = P::kPlaying;
        odd.sampleRate = 44100.0;
        odd.tempo = 60.0;
        odd.timeSigNumerator = 3;
        odd.projectTimeMusic = 2.5;
        CVST3AudioProcessor::AdvanceProcessContext(odd, 44100);
        EXPECT_DOUBLE_EQ(odd.projectTimeMusic, 3.5);
        EXPECT_DOUBLE_EQ(odd.barPositionMusic, 3.0);
    }
} // namespace VST3EventConversionTest
