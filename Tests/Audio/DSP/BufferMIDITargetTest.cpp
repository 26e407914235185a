/*
 * Covers a MIDI target that gathers the events of a block in a buffer of fixed capacity, in
 * arrival order, until Clear empties it. SendEvent and SendEvents answer whether everything
 * fitted; a list that is too long is taken in part and the rest is dropped. GetEvents shows the
 * buffer as the same list type that SendEvents takes, so one target can feed another. Most checks
 * compare the whole buffer as one text made by Describe.
 */
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BufferMIDITargetTest
{
    using Pellam::Audio::DSP::CBufferMIDITarget;
    using Pellam::Audio::MIDI::CMIDIEvent;
    using Pellam::Audio::MIDI::IConstMIDIEvent;
    using Pellam::Containers::IConstVector;

    // The fourth byte is set although the event has 3 bytes, so a test can see that bytes beyond
    // the byte count are copied too.
    CMIDIEvent Event(unsigned char status, unsigned char data1, double time)
    {
        CMIDIEvent event;
        event.GetData()[0] = status;
        event.GetData()[1] = data1;
        event.GetData()[2] = 0x40;
        event.GetData()[3] = 0x7E;
        event.SetByteCount(3);
        event.SetTimeStamp(time);
        return event;
    }

    // A list of events as a block's context carries it.
    class CEventList : public IConstVector<IConstMIDIEvent>
    {
    public:
        // Takes its own events by value, so the list does not depend on the caller's vector.
        explicit CEventList(std::vector<CMIDIEvent> events) : m_Events(std::move(events)) {}
        int GetCount() const override { return static_cast<int>(m_Events.size()); }
        const IConstMIDIEvent& GetItem(int index) const override { return m_Events[static_cast<std::size_t>(index)]; }

    private:
        std::vector<CMIDIEvent> m_Events;
    };

    // The mask keeps the data byte within the 7 bits MIDI allows, while the time goes on counting:
    // with first = 5000 the byte is 8 and the time 5000. For long lists the time is therefore what
    // identifies an event.
    CEventList Notes(int first, int count)
    {
        std::vector<CMIDIEvent> events;
        for (int i = 0; i < count; ++i)
            events.push_back(Event(0x90, static_cast<unsigned char>((first + i) & 0x7F), first + i));
        return CEventList(std::move(events));
    }

    // "status:data1@time" for every buffered event, in buffer order.
    std::string Describe(const IConstVector<IConstMIDIEvent>& events)
    {
        // The status is written in decimal, so 0x90 reads as 144, and the time is cut to a whole
        // number.
        std::string text;
        for (int i = 0; i < events.GetCount(); ++i)
        {
            const IConstMIDIEvent& event = events.GetItem(i);
            text += (i > 0 ? " " : "") + std::to_string(event.GetData()[0]) + ":" + std::to_string(event.GetData()[1]) +
                    "@" + std::to_string(static_cast<int>(event.GetTimeStamp()));
        }
        return text;
    }

    TEST(BufferMIDITargetTest, KeepsCopiesOfTheEventsInArrivalOrder)
    {
        CBufferMIDITarget target(8);
        CMIDIEvent late = Event(0xB0, 7, 30.0);
        // Differs from the 3 that Event sets, so the count has to be copied with the event.
        late.SetByteCount(2);
        EXPECT_TRUE(target.SendEvent(late));
        EXPECT_TRUE(target.SendEvents(Notes(1, 2)));
        EXPECT_TRUE(target.SendEvent(Event(0x80, 1, 0.0)));
        // Arrival order, not time order.
        EXPECT_EQ(Describe(target.GetEvents()), "176:7@30 144:1@1 144:2@2 128:1@0");

        // Copies: the sender's event may change or go after the call.
        late.GetData()[1] = 99;
        const IConstMIDIEvent& kept = target.GetEvents().GetItem(0);
        EXPECT_EQ(kept.GetData()[1], 7);
        // Bytes 2 and 3 lie beyond the byte count of 2 and are kept all the same.
        EXPECT_EQ(kept.GetData()[2], 0x40);
        EXPECT_EQ(kept.GetData()[3], 0x7E);
        EXPECT_EQ(kept.GetByteCount(), 2);
        EXPECT_EQ(kept.GetTimeStamp(), 30.0);
    }

    TEST(BufferMIDITargetTest, TakesWhatFitsAndDropsTheRest)
    {
        CBufferMIDITarget target(2048);
        // One slot of 2048 stays free, so the next list of three is split: 5000 goes in, 5001 and
        // 5002 are dropped. The answer is false although one event was taken.
        EXPECT_TRUE(target.SendEvents(Notes(0, 2047)));
        EXPECT_FALSE(target.SendEvents(Notes(5000, 3)));
        ASSERT_EQ(target.GetEvents().GetCount(), 2048);
        // The first of the three got the last slot.
        EXPECT_EQ(target.GetEvents().GetItem(2047).GetTimeStamp(), 5000.0);

        const std::string full = Describe(target.GetEvents());
        EXPECT_FALSE(target.SendEvent(Event(0xC0, 3, 9.0)));
        // An empty list has nothing to drop, so it succeeds even on a full buffer.
        EXPECT_TRUE(target.SendEvents(CEventList({})));
        EXPECT_EQ(Describe(target.GetEvents()), full);
    }

    // A negative capacity acts as 0: events are refused, an empty list still succeeds, and Clear
    // is harmless.
    TEST(BufferMIDITargetTest, WithoutCapacityAcceptsNothing)
    {
        for (const int capacity : {0, -5})
        {
            SCOPED_TRACE(capacity);
            CBufferMIDITarget target(capacity);
            EXPECT_FALSE(target.SendEvent(Event(0x90, 1, 0.0)));
            EXPECT_FALSE(target.SendEvents(Notes(0, 1)));
            EXPECT_TRUE(target.SendEvents(CEventList({})));
            EXPECT_EQ(target.GetEvents().GetCount(), 0);
            target.Clear();
            EXPECT_EQ(target.GetEvents().GetCount(), 0);
        }
    }

    TEST(BufferMIDITargetTest, ClearingStartsTheNextBlockAtTheFirstSlot)
    {
        CBufferMIDITarget target(3);
        EXPECT_TRUE(target.SendEvents(Notes(0, 3)));
        target.Clear();
        EXPECT_EQ(target.GetEvents().GetCount(), 0);
        EXPECT_TRUE(target.SendEvent(Event(0xE0, 5, 12.0)));
        EXPECT_EQ(Describe(target.GetEvents()), "224:5@12");
        // The whole capacity is there again.
        EXPECT_TRUE(target.SendEvents(Notes(20, 2)));
        // The single event and the two notes fill the 3 slots, so one more is refused.
        EXPECT_FALSE(target.SendEvent(Event(0x90, 1, 0.0)));
    }

    TEST(BufferMIDITargetTest, HandsItsEventsOnAsAListInOrder)
    {
        CBufferMIDITarget collected(4);
        ASSERT_TRUE(collected.SendEvents(Notes(1, 3)));
        CBufferMIDITarget output(8);
        EXPECT_TRUE(output.SendEvents(collected.GetEvents()));
        EXPECT_EQ(Describe(output.GetEvents()), "144:1@1 144:2@2 144:3@3");

        // Its own view sent to itself repeats what it held when the call began, as far as room allows.
        EXPECT_FALSE(collected.SendEvents(collected.GetEvents()));
        // Room for 4 with 3 held: the first event is repeated, then the buffer is full and the
        // answer is false. The count has to be taken before copying, or the loop would run after
        // its own growing end.
        EXPECT_EQ(Describe(collected.GetEvents()), "144:1@1 144:2@2 144:3@3 144:1@1");
    }

    TEST(BufferMIDITargetTest, BlocksAllocateNothing)
    {
        // The buffer and the events are made before the counter, so their allocations do not
        // count.
        CBufferMIDITarget target(64);
        const CEventList notes = Notes(0, 40);
        const CMIDIEvent single = Event(0xB0, 1, 2.0);
        int dropped = 0;
        PellamTest::CAllocationCounter counter;
        for (int block = 0; block < 10; ++block)
        {
            target.SendEvent(single);
            target.SendEvents(notes);
            // 1 + 40 events leave 23 of 64 slots free, so the second list overflows in each of the
            // 10 blocks. The dropping path is thereby shown to be free of allocations too.
            if (!target.SendEvents(notes))
                ++dropped;
            target.Clear();
        }
        EXPECT_EQ(counter.GetCount(), 0);
        EXPECT_EQ(dropped, 10);
    }
} // namespace BufferMIDITargetTest
