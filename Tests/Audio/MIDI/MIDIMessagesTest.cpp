#include "Pellam/Audio/MIDI/MIDIMessages.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstddef>

namespace MIDIMessagesTest
{
    namespace MIDI = Pellam::Audio::MIDI;
    using MIDI::CMIDIEvent;
    using MIDI::IConstMIDIEvent;
    using MIDI::IMIDIEvent;

    using Bytes = std::array<unsigned char, 4>;

    CMIDIEvent MakeEvent(const Bytes& bytes, int byteCount)
    {
        CMIDIEvent event;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            event.GetData()[i] = bytes[i];
        event.SetByteCount(byteCount);
        return event;
    }

    Bytes BytesOf(const IConstMIDIEvent& event)
    {
        const unsigned char* data = event.GetData();
        return {data[0], data[1], data[2], data[3]};
    }

    // An event without data, claiming more bytes than any reader looks at.
    class CEventWithoutData : public IMIDIEvent
    {
    public:
        int GetByteCount() const override { return 4; }
        const unsigned char* GetData() const override { return nullptr; }
        double GetTimeStamp() const override { return 0.0; }
        void SetByteCount(int) override {}
        unsigned char* GetData() override { return nullptr; }
        void SetTimeStamp(double) override {}
    };

    struct SReadCase
    {
        const char* name;
        Bytes bytes;
        int byteCount;
        int type;
        int channel;
        int byte1;
        int byte2;
        int pitchBend;
    };

    const SReadCase kReadCases[] = {
        {"fresh event", {0x00, 0x00, 0x00, 0x00}, 3, 7, 1, 0, 0, -8192},
        {"note off", {0x80, 0x3C, 0x40, 0}, 3, 0, 1, 60, 64, 64 * 128 + 60 - 8192},
        {"note on channel 4", {0x93, 0x3C, 0x64, 0}, 3, 1, 4, 60, 100, 100 * 128 + 60 - 8192},
        {"poly pressure", {0xA5, 0x10, 0x20, 0}, 3, 5, 6, 16, 32, 32 * 128 + 16 - 8192},
        {"control change channel 16", {0xBF, 0x07, 0x63, 0}, 3, 2, 16, 7, 99, 99 * 128 + 7 - 8192},
        {"program change", {0xC2, 0x05, 0x00, 0}, 2, 3, 3, 5, -1, 0},
        {"channel pressure", {0xD1, 0x55, 0x00, 0}, 2, 6, 2, 85, -1, 0},
        {"pitch bend centre", {0xE0, 0x00, 0x40, 0}, 3, 4, 1, 0, 64, 0},
        {"pitch bend top", {0xE0, 0x7F, 0x7F, 0}, 3, 4, 1, 127, 127, 8191},
        {"pitch bend bottom", {0xE0, 0x00, 0x00, 0}, 3, 4, 1, 0, 0, -8192},
        {"system message", {0xF8, 0x00, 0x00, 0}, 1, 7, 9, -1, -1, 0},
        {"running-status data byte", {0x7F, 0x01, 0x02, 0}, 3, 7, 16, 1, 2, 2 * 128 + 1 - 8192},
        {"data bytes read as 7 bits", {0x90, 0xFF, 0xC0, 0}, 3, 1, 1, 127, 64, 64 * 128 + 127 - 8192},
        {"byte count never clamped", {0xB0, 0x01, 0x02, 0x03}, 9, 2, 1, 1, 2, 2 * 128 + 1 - 8192},
        {"one byte", {0x90, 0x3C, 0x64, 0}, 1, 1, 1, -1, -1, 0},
        {"no valid bytes", {0x90, 0x3C, 0x64, 0}, 0, 1, 1, -1, -1, 0},
        {"negative byte count", {0x90, 0x3C, 0x64, 0}, -5, 1, 1, -1, -1, 0},
    };

    TEST(MIDIMessagesTest, ReadsTheMeaningOfTheBytes)
    {
        for (const SReadCase& c : kReadCases)
        {
            SCOPED_TRACE(c.name);
            const CMIDIEvent event = MakeEvent(c.bytes, c.byteCount);
            EXPECT_EQ(MIDI::GetMessageType(event), c.type);
            EXPECT_EQ(MIDI::GetChannel(event), c.channel);
            EXPECT_EQ(MIDI::GetNoteNumber(event), c.byte1);
            EXPECT_EQ(MIDI::GetControllerNumber(event), c.byte1);
            EXPECT_EQ(MIDI::GetProgramNumber(event), c.byte1);
            EXPECT_EQ(MIDI::GetChannelPressure(event), c.byte1);
            EXPECT_EQ(MIDI::GetNoteVelocity(event), c.byte2);
            EXPECT_EQ(MIDI::GetControllerValue(event), c.byte2);
            EXPECT_EQ(MIDI::GetPitchBend(event), c.pitchBend);
        }
    }

    using Setter = void (*)(IMIDIEvent&, int);

    struct SWriteCase
    {
        const char* name;
        Setter set;
        int value;
        Bytes before;
        int byteCount;
        Bytes after;
    };

    const SWriteCase kWriteCases[] = {
        {"type keeps the channel", MIDI::SetMessageType, 2, {0x93, 1, 2, 3}, 3, {0xB3, 1, 2, 3}},
        {"type 0 over a system status", MIDI::SetMessageType, 0, {0xF5, 1, 2, 3}, 3, {0x85, 1, 2, 3}},
        {"type 6", MIDI::SetMessageType, 6, {0x00, 0, 0, 0}, 0, {0xD0, 0, 0, 0}},
        {"type 7 ignored", MIDI::SetMessageType, 7, {0x93, 1, 2, 3}, 3, {0x93, 1, 2, 3}},
        {"negative type ignored", MIDI::SetMessageType, -1, {0x93, 1, 2, 3}, 3, {0x93, 1, 2, 3}},
        {"channel 16", MIDI::SetChannel, 16, {0x93, 1, 2, 3}, 3, {0x9F, 1, 2, 3}},
        {"channel 1", MIDI::SetChannel, 1, {0xB5, 1, 2, 3}, 3, {0xB0, 1, 2, 3}},
        {"channel 17 wraps to 1", MIDI::SetChannel, 17, {0x93, 1, 2, 3}, 3, {0x90, 1, 2, 3}},
        {"channel 0 ignored", MIDI::SetChannel, 0, {0x93, 1, 2, 3}, 3, {0x93, 1, 2, 3}},
        {"negative channel ignored", MIDI::SetChannel, -3, {0x93, 1, 2, 3}, 3, {0x93, 1, 2, 3}},
        {"note masked to 7 bits", MIDI::SetNoteNumber, 200, {0x90, 1, 2, 3}, 3, {0x90, 72, 2, 3}},
        {"note beyond the count", MIDI::SetNoteNumber, 60, {0x90, 1, 2, 3}, 1, {0x90, 1, 2, 3}},
        {"velocity", MIDI::SetNoteVelocity, 100, {0x90, 1, 2, 3}, 3, {0x90, 1, 100, 3}},
        {"velocity beyond the count", MIDI::SetNoteVelocity, 100, {0x90, 1, 2, 3}, 2, {0x90, 1, 2, 3}},
        {"controller number", MIDI::SetControllerNumber, 74, {0xB0, 1, 2, 3}, 2, {0xB0, 74, 2, 3}},
        {"controller value", MIDI::SetControllerValue, 127, {0xB0, 1, 2, 3}, 3, {0xB0, 1, 127, 3}},
        {"controller value beyond the count", MIDI::SetControllerValue, 5, {0xB0, 1, 2, 3}, 2, {0xB0, 1, 2, 3}},
        {"negative controller value masked", MIDI::SetControllerValue, -1, {0xB0, 1, 2, 3}, 3, {0xB0, 1, 127, 3}},
        {"program masked to 7 bits", MIDI::SetProgramNumber, 130, {0xC0, 1, 2, 3}, 2, {0xC0, 2, 2, 3}},
        {"channel pressure", MIDI::SetChannelPressure, 33, {0xD0, 1, 2, 3}, 2, {0xD0, 33, 2, 3}},
        {"pitch bend centre", MIDI::SetPitchBend, 0, {0xE0, 1, 2, 3}, 3, {0xE0, 0x00, 0x40, 3}},
        {"pitch bend top", MIDI::SetPitchBend, 8191, {0xE0, 1, 2, 3}, 3, {0xE0, 0x7F, 0x7F, 3}},
        {"pitch bend bottom", MIDI::SetPitchBend, -8192, {0xE0, 1, 2, 3}, 3, {0xE0, 0x00, 0x00, 3}},
        {"pitch bend of the largest int", MIDI::SetPitchBend, INT_MAX, {0xE0, 1, 2, 3}, 3, {0xE0, 0x7F, 0x3F, 3}},
        {"pitch bend of the smallest int", MIDI::SetPitchBend, INT_MIN, {0xE0, 1, 2, 3}, 3, {0xE0, 0x00, 0x40, 3}},
        {"pitch bend beyond the count", MIDI::SetPitchBend, 0, {0xE0, 1, 2, 3}, 2, {0xE0, 1, 2, 3}},
    };

    TEST(MIDIMessagesTest, WritesOnlyTheValidBytes)
    {
        for (const SWriteCase& c : kWriteCases)
        {
            SCOPED_TRACE(c.name);
            CMIDIEvent event = MakeEvent(c.before, c.byteCount);
            c.set(event, c.value);
            EXPECT_EQ(BytesOf(event), c.after);
            EXPECT_EQ(event.GetByteCount(), c.byteCount);
        }
    }

    TEST(MIDIMessagesTest, PitchBendRoundTripsOverItsWholeRange)
    {
        CMIDIEvent event = MakeEvent({0xE0, 0, 0, 0}, 3);
        for (int value = -8192; value <= 8191; ++value)
        {
            MIDI::SetPitchBend(event, value);
            ASSERT_EQ(MIDI::GetPitchBend(event), value);
        }
    }

    TEST(MIDIMessagesTest, AnEventWithoutDataReadsAsNothingAndIgnoresWrites)
    {
        CEventWithoutData event;
        EXPECT_EQ(MIDI::GetMessageType(event), 7);
        EXPECT_EQ(MIDI::GetChannel(event), 0);
        EXPECT_EQ(MIDI::GetNoteNumber(event), -1);
        EXPECT_EQ(MIDI::GetNoteVelocity(event), -1);
        EXPECT_EQ(MIDI::GetControllerNumber(event), -1);
        EXPECT_EQ(MIDI::GetControllerValue(event), -1);
        EXPECT_EQ(MIDI::GetProgramNumber(event), -1);
        EXPECT_EQ(MIDI::GetChannelPressure(event), -1);
        EXPECT_EQ(MIDI::GetPitchBend(event), 0);
        for (Setter set : {MIDI::SetMessageType, MIDI::SetChannel, MIDI::SetNoteNumber, MIDI::SetNoteVelocity,
                           MIDI::SetControllerNumber, MIDI::SetControllerValue, MIDI::SetProgramNumber,
                           MIDI::SetChannelPressure, MIDI::SetPitchBend})
            set(event, 1);
    }
} // namespace MIDIMessagesTest
