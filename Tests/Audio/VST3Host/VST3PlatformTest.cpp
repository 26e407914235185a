/*
 * Exercises the host's own implementations of the VST3 stream, event list and parameter changes,
 * and its text helpers, by calling them directly without a plug-in. The containers get their room
 * at construction and answer with a result code or null when it is used up; only a stream that
 * owns its memory grows. The reference-counted objects are made with new and ended by release.
 * Allocation counters are scoped between those two calls, so only the calls made while processing
 * are measured.
 */
#include "Platform/VST3/EventList.h"
#include "Platform/VST3/MemoryStream.h"
#include "Platform/VST3/ParameterChanges.h"
#include "Platform/VST3/String128.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace VST3PlatformTest
{
    namespace V3 = Pellam::Platform::VST3;

    TEST(VST3PlatformTest, AWrappingMemoryStreamReadsAndWritesTheCallersMemoryWithinItsSize)
    {
        char memory[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
        auto* stream = new V3::MemoryStream(memory, sizeof memory);
        EXPECT_EQ(stream->getData(), memory);
        char out[6] = {};
        V3::int32 count = -1;
        EXPECT_EQ(stream->read(out, 5, &count), V3::kResultOk);
        EXPECT_EQ(count, 5);
        // Only three of the eight bytes are left, so the read delivers those and reports
        // kResultFalse with the count it managed.
        EXPECT_EQ(stream->read(out, 5, &count), V3::kResultFalse);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(std::string(out, 3), "fgh");
        V3::int64 position = -1;
        EXPECT_EQ(stream->seek(-2, V3::kIBSeekEnd, &position), V3::kResultOk);
        EXPECT_EQ(position, 6);
        // The position is 6 and the size 8, so "XY" fits and "Z" is dropped.
        EXPECT_EQ(stream->write("XYZ", 3, &count), V3::kResultFalse);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(std::string(memory, 8), "abcdefXY");
        // The position is now 8, the end. One past the end, 8 - 9 = -1, and a sum that would
        // overflow 64 bits are each refused.
        EXPECT_EQ(stream->seek(1, V3::kIBSeekEnd, nullptr), V3::kInvalidArgument);
        EXPECT_EQ(stream->seek(-9, V3::kIBSeekCur, nullptr), V3::kInvalidArgument);
        EXPECT_EQ(stream->seek(INT64_MAX, V3::kIBSeekCur, nullptr), V3::kInvalidArgument);
        EXPECT_EQ(stream->read(out, -1, &count), V3::kInvalidArgument);
        // The array is on the stack, so the stream's end must leave it alone.
        EXPECT_EQ(stream->release(), 0u);
    }

    TEST(VST3PlatformTest, AnOwningMemoryStreamGrowsAsItIsWritten)
    {
        auto* stream = new V3::MemoryStream();
        V3::int32 count = 0;
        EXPECT_EQ(stream->write("hello", 5, &count), V3::kResultOk);
        // Writing five bytes from position 1 overwrites four and adds one, so the size goes from 5
        // to 6.
        EXPECT_EQ(stream->seek(1, V3::kIBSeekSet, nullptr), V3::kResultOk);
        EXPECT_EQ(stream->write("ELLO!", 5, &count), V3::kResultOk);
        EXPECT_EQ(stream->getSize(), 6);
        EXPECT_EQ(std::string(stream->getData(), 6), "hELLO!");
        EXPECT_EQ(stream->release(), 0u);
    }

    TEST(VST3PlatformTest, AnEventListRefusesBeyondItsRoomWithoutAllocating)
    {
        auto* list = new V3::EventList(3);
        V3::Event event = {};
        {
            PellamTest::CAllocationCounter counter;
            for (int i = 0; i < 5; ++i)
            {
                event.sampleOffset = i;
                // Offsets 0, 1 and 2 fill the room; later events are refused and do not push out
                // earlier ones.
                EXPECT_EQ(list->addEvent(event), i < 3 ? V3::kResultOk : V3::kResultFalse);
            }
            EXPECT_EQ(list->getEventCount(), 3);
            EXPECT_EQ(list->getEvent(2, event), V3::kResultOk);
            EXPECT_EQ(event.sampleOffset, 2);
            EXPECT_EQ(list->getEvent(3, event), V3::kInvalidArgument);
            list->clear();
            EXPECT_EQ(list->getEventCount(), 0);
            EXPECT_EQ(counter.GetCount(), 0);
        }
        EXPECT_EQ(list->release(), 0u);
        // A negative room counts as none.
        auto* none = new V3::EventList(-5);
        EXPECT_EQ(none->addEvent(event), V3::kResultFalse);
        none->release();
    }

    TEST(VST3PlatformTest, ParameterChangesKeepPointsInOrderAndRefuseBeyondTheirRoomWithoutAllocating)
    {
        // Room for two parameters and for four points. The points are shared by all queues: three
        // in the first and one in the second use them up, so the second queue's next point is
        // refused.
        auto* changes = new V3::ParameterChanges(2, 4);
        {
            PellamTest::CAllocationCounter counter;
            // Later rounds succeed only if clearQueue gives back every queue and point.
            for (int round = 0; round < 3; ++round)
            {
                V3::int32 index = -1;
                V3::IParamValueQueue* a = changes->addParameterData(7, index);
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(index, 0);
                EXPECT_EQ(changes->addParameterData(7, index), a);
                V3::IParamValueQueue* b = changes->addParameterData(9, index);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(index, 1);
                // A third id finds no queue; the index is set to -1 so that it names none.
                EXPECT_EQ(changes->addParameterData(11, index), nullptr);
                EXPECT_EQ(index, -1);

                EXPECT_EQ(a->addPoint(30, 0.3, index), V3::kResultOk);
                // Points are sorted by offset as they come in: 10 goes before 30 at index 0, then
                // 20 between them at index 1.
                EXPECT_EQ(a->addPoint(10, 0.1, index), V3::kResultOk);
                EXPECT_EQ(index, 0);
                EXPECT_EQ(a->addPoint(20, 0.2, index), V3::kResultOk);
                EXPECT_EQ(index, 1);
                // A point at an offset already present replaces its value, 0.2 by 0.25, and takes
                // no further room.
                EXPECT_EQ(a->addPoint(20, 0.25, index), V3::kResultOk);
                EXPECT_EQ(a->getPointCount(), 3);
                EXPECT_EQ(b->addPoint(0, 1.0, index), V3::kResultOk);
                EXPECT_EQ(b->addPoint(5, 1.0, index), V3::kResultFalse);
                const struct
                {
                    int offset;
                    double value;
                } expected[] = {{10, 0.1}, {20, 0.25}, {30, 0.3}};
                for (int i = 0; i < 3; ++i)
                {
                    V3::int32 offset = 0;
                    V3::ParamValue value = 0.0;
                    ASSERT_EQ(a->getPoint(i, offset, value), V3::kResultOk);
                    EXPECT_EQ(offset, expected[i].offset);
                    EXPECT_EQ(value, expected[i].value);
                }
                // Going back to the first point after the last must work, as reading is not tied
                // to one direction.
                V3::int32 offset = 0;
                V3::ParamValue value = 0.0;
                EXPECT_EQ(a->getPoint(0, offset, value), V3::kResultOk);
                EXPECT_EQ(offset, 10);
                EXPECT_EQ(a->getPoint(3, offset, value), V3::kInvalidArgument);
                EXPECT_EQ(changes->getParameterCount(), 2);
                EXPECT_EQ(changes->getParameterData(1)->getParameterId(), 9u);
                EXPECT_EQ(changes->getParameterData(2), nullptr);
                changes->clearQueue();
                EXPECT_EQ(changes->getParameterCount(), 0);
            }
            EXPECT_EQ(counter.GetCount(), 0);
        }
        EXPECT_EQ(changes->release(), 0u);
    }

    TEST(VST3PlatformTest, TextsStopAtTheEndOfTheirRoom)
    {
        V3::String128 text;
        // With no terminator anywhere, the conversion has to stop at the array's 128 units.
        std::fill(std::begin(text), std::end(text), u'a');
        EXPECT_EQ(V3::ToUTF8(text), std::string(128, 'a'));
        V3::FromUTF8("h\xC3\xA9llo \xF0\x9F\x8E\xB5", text, 128);
        EXPECT_EQ(V3::ToUTF8(text), "h\xC3\xA9llo \xF0\x9F\x8E\xB5");
        V3::TChar small[4];
        // The room includes the terminator, so four units hold three letters.
        V3::FromUTF8("abcdef", small, 4);
        EXPECT_EQ(V3::ToUTF8(small, 4), "abc");
        // A pair of surrogates is not split.
        V3::FromUTF8("ab\xF0\x9F\x8E\xB5", small, 4);
        // Two letters, a pair and the terminator would need five units, so the pair is left out
        // whole.
        EXPECT_EQ(V3::ToUTF8(small, 4), "ab");
        // Half a surrogate pair has no UTF-8 form and becomes the replacement character U+FFFD;
        // the text after it is kept.
        const V3::TChar lone[] = {0xD800, u'x', 0};
        EXPECT_EQ(V3::ToUTF8(lone, 3), "\xEF\xBF\xBDx");
        char room[8];
        std::memset(room, 'z', sizeof room);
        EXPECT_EQ(V3::FixedText(room), "zzzzzzzz");
        // Seven characters and a terminator fill the eight bytes.
        V3::CopyFixedText(room, "a much longer text");
        EXPECT_EQ(V3::FixedText(room), "a much ");
    }
} // namespace VST3PlatformTest
