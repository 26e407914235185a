/*
 * Checks the MIDI event record, which holds four data bytes, a byte count and a time stamp
 * independently of each other. Events are written through the writable interface, read through the
 * read-only one, and copied both from their own class and from a foreign implementation.
 */
#include "Pellam/Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <array>

namespace MIDIEventTest
{
    using Pellam::Audio::MIDI::CMIDIEvent;
    using Pellam::Audio::MIDI::IConstMIDIEvent;
    using Pellam::Audio::MIDI::IMIDIEvent;

    using Bytes = std::array<unsigned char, 4>;

    // Reads four bytes whatever the byte count says, so GetData must point to at least four. An
    // event with null data must not be passed in.
    Bytes BytesOf(const IConstMIDIEvent& event)
    {
        const unsigned char* data = event.GetData();
        return {data[0], data[1], data[2], data[3]};
    }

    // An event of another implementation, as a host adapter would hand one over.
    class CForeignEvent : public IConstMIDIEvent
    {
    public:
        // Keeps the pointer and not the bytes, so the array must outlive the event.
        CForeignEvent(const unsigned char* data, int byteCount, double timeStamp)
            : m_Data(data), m_ByteCount(byteCount), m_TimeStamp(timeStamp)
        {}

        int GetByteCount() const override { return m_ByteCount; }
        const unsigned char* GetData() const override { return m_Data; }
        double GetTimeStamp() const override { return m_TimeStamp; }

    private:
        const unsigned char* m_Data;
        int m_ByteCount;
        double m_TimeStamp;
    };

    TEST(MIDIEventTest, AFreshEventIsThreeZeroBytesAtTheBlockStart)
    {
        const CMIDIEvent event;
        EXPECT_EQ(event.GetByteCount(), 3);
        EXPECT_EQ(BytesOf(event), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(event.GetTimeStamp(), 0.0);
    }

    TEST(MIDIEventTest, WritesThroughTheWritableInterfaceAreSeenByTheReadOnlyOne)
    {
        CMIDIEvent event;
        IMIDIEvent& writable = event;
        writable.GetData()[0] = 0x93;
        // Byte 3 lies beyond the initial count of 3 and can be written all the same.
        writable.GetData()[3] = 0x11;
        writable.SetByteCount(7);
        writable.SetTimeStamp(12.5);

        const IConstMIDIEvent& readable = event;
        EXPECT_EQ(BytesOf(readable), (Bytes{0x93, 0, 0, 0x11}));
        // The record never clamps its count to the bytes it holds.
        EXPECT_EQ(readable.GetByteCount(), 7);
        EXPECT_EQ(readable.GetTimeStamp(), 12.5);
    }

    TEST(MIDIEventTest, CopiesCarryAllFourBytesWhateverTheByteCount)
    {
        CMIDIEvent source;
        const Bytes bytes{0xC2, 0x05, 0x66, 0x77};
        for (int i = 0; i < 4; ++i)
            source.GetData()[i] = bytes[static_cast<std::size_t>(i)];
        // With a count of 2, the bytes 0x66 and 0x77 lie beyond it. A copy limited to the counted
        // bytes would fail below.
        source.SetByteCount(2);
        source.SetTimeStamp(3.25);

        const CMIDIEvent copy(source);
        CMIDIEvent assigned;
        assigned = source;
        const CMIDIEvent fromInterface(static_cast<const IConstMIDIEvent&>(source));
        // The cast adds const to the one pointer that lacks it, so that the list has a single
        // type.
        for (const CMIDIEvent* event : {&copy, static_cast<const CMIDIEvent*>(&assigned), &fromInterface})
        {
            EXPECT_EQ(BytesOf(*event), bytes);
            EXPECT_EQ(event->GetByteCount(), 2);
            EXPECT_EQ(event->GetTimeStamp(), 3.25);
        }

        // A value: changing the copy leaves the source alone.
        assigned.GetData()[1] = 0x7F;
        EXPECT_EQ(source.GetData()[1], 0x05);
    }

    TEST(MIDIEventTest, BuildsFromAnyEventAndFromOneWithoutData)
    {
        // The array has four bytes although the count is 3, because building from an event takes
        // all four.
        const unsigned char bytes[4] = {0x80, 0x3C, 0x40, 0x00};
        const CMIDIEvent copy(CForeignEvent(bytes, 3, 511.0));
        EXPECT_EQ(BytesOf(copy), (Bytes{0x80, 0x3C, 0x40, 0x00}));
        EXPECT_EQ(copy.GetByteCount(), 3);
        EXPECT_EQ(copy.GetTimeStamp(), 511.0);

        // Null data must not be read; the bytes become zero. The count is taken over as 0 and does
        // not fall back to the initial 3.
        const CMIDIEvent empty(CForeignEvent(nullptr, 0, 4.0));
        EXPECT_EQ(BytesOf(empty), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(empty.GetByteCount(), 0);
        EXPECT_EQ(empty.GetTimeStamp(), 4.0);
    }
} // namespace MIDIEventTest
