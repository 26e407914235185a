/*
 * Checks how audio streams address, silence, own and copy their samples. One group of tests covers
 * views and owning buffers described by count, offset and stride, the next covers resizable
 * streams, and the last covers the containers that present streams as numbered channels. Many
 * tests go past the accessors and read or write member fields such as m_ownsBuffer, m_silent and
 * m_samples, because ownership, capacity and the raw flag cannot be seen otherwise. The order of
 * calls inside a test matters, since GetWritableData clears the silent flag and SetSilent may
 * overwrite samples.
 */
#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CAudioStreamToStreams.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CEmptyStreams.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace AudioStreamTest
{
    using Pellam::Audio::DSP::CAudioStream;
    using Pellam::Audio::DSP::CAudioStreams;
    using Pellam::Audio::DSP::CAudioStreamToStreams;
    using Pellam::Audio::DSP::CDynamicAudioStream;
    using Pellam::Audio::DSP::CEmptyStreams;
    using Pellam::Audio::DSP::IAudioStream;

    // Marks floats that a stream must not touch. It is exactly representable as a float, so an
    // untouched element still compares equal with EXPECT_EQ.
    constexpr float kSentinel = 777.0f;

    // Fills a dynamic stream with 1, 2, 3, … so that kept and zeroed samples can be told apart.
    void FillRising(CDynamicAudioStream& stream)
    {
        // Asking for writable data also clears the silent flag, so a filled stream is never silent
        // afterwards. Several tests below depend on that.
        float* data = stream.GetWritableData();
        for (int i = 0; i < stream.GetSamplesCount(); ++i)
            data[i] = static_cast<float>(i + 1);
    }

    // --- CAudioStream ---

    TEST(AudioStream, SampleIReadsAtIndexITimesStrideFromOffset)
    {
        std::vector<float> buffer = {10, 11, 12, 13, 14, 15, 16, 17};
        // The arguments after the buffer are count, offset and stride. Count 3, offset 1 and
        // stride 2 select indices 1, 3 and 5, which hold 11, 13 and 15. GetData already includes
        // the offset, so readers add only i * stride.
        const CAudioStream stream(buffer.data(), 3, 1, 2);
        ASSERT_EQ(stream.GetData(), buffer.data() + 1);
        EXPECT_EQ(stream.GetSamplesCount(), 3);
        EXPECT_EQ(stream.GetStride(), 2);
        EXPECT_FALSE(stream.IsSilent());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stream.GetData()[i * stream.GetStride()], 11.0f + 2 * i);
    }

    TEST(AudioStream, DefaultStreamHasNoBufferAndStrideOne)
    {
        CAudioStream stream;
        EXPECT_EQ(stream.GetData(), nullptr);
        EXPECT_EQ(stream.GetWritableData(), nullptr);
        EXPECT_EQ(stream.GetSamplesCount(), 0);
        EXPECT_EQ(stream.GetStride(), 1);
        // With no buffer and a count of 0 there is nothing to zero, yet the flag must still change
        // and the null pointer must not be dereferenced.
        stream.SetSilent(true);
        EXPECT_TRUE(stream.IsSilent());
    }

    // SetSilent (true) zeroes exactly the stream's samples: neighbours of an interleaved or stride-0 view stay.
    TEST(AudioStream, SetSilentZeroesOnlyTheStreamsSamples)
    {
        // Each row must keep offset + (samplesCount - 1) * stride below the 16 floats of the
        // buffer. The second of two channels, for example, ends at 1 + 3 * 2 = 7.
        struct Case
        {
            const char* name;
            int samplesCount;
            int offset;
            int stride;
        };
        const Case cases[] = {
            {"contiguous", 5, 0, 1},
            {"contiguous with offset", 4, 2, 1},
            {"second of two channels", 4, 1, 2},
            {"first of three channels", 3, 0, 3},
            {"stride 0 of 512", 512, 3, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<float> buffer(16, kSentinel);
            // Built from the addressing formula, independently of the stream. For stride 0 the
            // loop marks index 3 again and again, so a single element is expected to become zero
            // and the other 15 keep the sentinel.
            std::vector<bool> isSample(buffer.size(), false);
            for (int i = 0; i < c.samplesCount; ++i)
                isSample[static_cast<std::size_t>(c.offset + i * c.stride)] = true;
            CAudioStream stream(buffer.data(), c.samplesCount, c.offset, c.stride);
            stream.SetSilent(true);
            EXPECT_TRUE(stream.IsSilent());
            for (std::size_t i = 0; i < buffer.size(); ++i)
                EXPECT_EQ(buffer[i], isSample[i] ? 0.0f : kSentinel) << "index " << i;
        }
    }

    TEST(AudioStream, StrideZeroReadsOneValueForEverySample)
    {
        float value = 0.25f;
        // A count of 512 over one float is valid here because stride 0 makes every index resolve
        // to element 0.
        const CAudioStream stream(&value, 512, 0, 0);
        for (int i = 0; i < stream.GetSamplesCount(); ++i)
            ASSERT_EQ(stream.GetData()[i * stream.GetStride()], 0.25f);
    }

    TEST(AudioStream, ClearingTheFlagOrWritingKeepsTheSamples)
    {
        std::vector<float> buffer = {1, 2, 3};
        CAudioStream stream(buffer.data(), 3);
        stream.SetSilent(true);
        // The new list has the same length, so the vector reuses its storage and the stream's
        // pointer stays valid. The write bypasses the stream, which therefore still counts as
        // silent.
        buffer = {4, 5, 6};
        // Setting the flag again changes nothing, so the samples are not zeroed twice.
        stream.SetSilent(true);
        EXPECT_EQ(buffer, (std::vector<float>{4, 5, 6}));
        // Clearing the flag leaves the samples alone here, unlike in CDynamicAudioStream, where a
        // change in either direction zeroes them.
        stream.SetSilent(false);
        EXPECT_FALSE(stream.IsSilent());
        EXPECT_EQ(buffer, (std::vector<float>{4, 5, 6}));

        // The flag was cleared above, so this is a real change and zeroes the buffer. Fresh values
        // are then written directly, to show that GetWritableData drops the flag without altering
        // them.
        stream.SetSilent(true);
        buffer = {7, 8, 9};
        EXPECT_EQ(stream.GetWritableData(), buffer.data());
        EXPECT_FALSE(stream.IsSilent());
        EXPECT_EQ(buffer, (std::vector<float>{7, 8, 9}));
    }

    TEST(AudioStream, CopyOfAnOwningStreamHasItsOwnBufferWithTheOffsetPrefix)
    {
        // Seven floats are needed: 3 samples * stride 2 + offset 1. The stream takes ownership
        // through its last argument, so the test must not delete the array itself.
        float* buffer = new float[7]{9, 1, 2, 3, 4, 5, 6};
        CAudioStream original(buffer, 3, 1, 2, true);
        // The field is set directly because SetSilent(true) would zero indices 1, 3 and 5, and the
        // copied values could no longer be checked against the original ones.
        original.m_silent = true;
        const CAudioStream copy(original);
        ASSERT_NE(copy.m_buffer, nullptr);
        EXPECT_NE(copy.m_buffer, original.m_buffer);
        EXPECT_TRUE(copy.m_ownsBuffer);
        EXPECT_TRUE(copy.IsSilent());
        EXPECT_EQ(copy.m_offset, 1);
        EXPECT_EQ(copy.GetStride(), 2);
        // samplesCount × stride + offset floats, the prefix included.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(copy.m_buffer[i], buffer[i]) << i;
        // The raw pointer is still valid while original lives. Changing index 1, the first sample,
        // must not reach the copy, which keeps 1.
        buffer[1] = -1.0f;
        EXPECT_EQ(copy.GetData()[0], 1.0f);
    }

    TEST(AudioStream, CopyOfAViewViewsTheSameMemory)
    {
        std::vector<float> buffer = {1, 2, 3, 4};
        // Without the ownership argument the stream is only a view, so the vector must outlive
        // both it and its copy.
        const CAudioStream view(buffer.data(), 2, 1, 2);
        const CAudioStream copy(view);
        EXPECT_EQ(copy.m_buffer, buffer.data());
        EXPECT_FALSE(copy.m_ownsBuffer);
        EXPECT_EQ(copy.GetData(), view.GetData());
    }

    TEST(AudioStream, CopyOfAnOwningStreamWithoutRoomHasNoBuffer)
    {
        // The copy's size comes from the stream's layout, not from the real allocation: 0 * 1 + 0
        // = 0 floats, even though the original holds four.
        const CAudioStream original(new float[4](), 0, 0, 1, true);
        const CAudioStream copy(original);
        EXPECT_EQ(copy.m_buffer, nullptr);
        EXPECT_EQ(copy.GetData(), nullptr);
    }

    TEST(AudioStream, AssignmentFollowsTheCopyRuleAndFreesTheOwnBuffer)
    {
        CAudioStream target(new float[8](), 8, 0, 1, true);
        CAudioStream owning(new float[3]{1, 2, 3}, 3, 0, 1, true);
        // Both sides own memory, so the target has to release its eight floats and make its own
        // copy of three. Sharing the pointer would end in a double delete.
        target = owning;
        ASSERT_NE(target.m_buffer, owning.m_buffer);
        EXPECT_TRUE(target.m_ownsBuffer);
        EXPECT_EQ(target.GetSamplesCount(), 3);
        EXPECT_EQ(target.GetData()[2], 3.0f);

        std::vector<float> external = {5, 6};
        const CAudioStream view(external.data(), 2);
        // The target goes from owner to view, so the ownership flag must be cleared along with the
        // pointer change. Otherwise its destructor would delete the vector's memory.
        target = view;
        EXPECT_EQ(target.m_buffer, external.data());
        EXPECT_FALSE(target.m_ownsBuffer);

        const CAudioStream& self = target;
        target = self;
        EXPECT_EQ(target.m_buffer, external.data());
    }

    TEST(AudioStream, CreateAudioStreamOwnsAZeroedBuffer)
    {
        // The factory returns a raw pointer that the caller has to delete, hence the unique_ptr.
        const std::unique_ptr<CAudioStream> stream(CAudioStream::CreateAudioStream(64));
        ASSERT_NE(stream->GetData(), nullptr);
        EXPECT_TRUE(stream->m_ownsBuffer);
        EXPECT_EQ(stream->GetSamplesCount(), 64);
        EXPECT_EQ(stream->GetStride(), 1);
        EXPECT_EQ(stream->m_offset, 0);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(stream->GetData()[i], 0.0f);

        // A count of zero still yields a stream object, only without a buffer, so callers can use
        // it without a null check on the stream.
        const std::unique_ptr<CAudioStream> empty(CAudioStream::CreateAudioStream(0));
        EXPECT_EQ(empty->GetData(), nullptr);
        EXPECT_EQ(empty->GetSamplesCount(), 0);
    }

    TEST(AudioStream, AccessorsDoNotAllocate)
    {
        std::vector<float> buffer(8, 1.0f);
        CAudioStream stream(buffer.data(), 4, 0, 2);
        CDynamicAudioStream dynamic;
        // Storage for 16 samples is obtained before the counter is created, so this setup does not
        // count as an allocation.
        dynamic.SetSamplesCount(16, false);
        PellamTest::CAllocationCounter counter;
        IAudioStream* streams[] = {&stream, &dynamic};
        for (IAudioStream* s : streams)
        {
            s->SetSilent(true);
            s->SetSilent(false);
            s->GetWritableData();
            static_cast<void>(s->GetData());
            static_cast<void>(s->GetSamplesCount() + s->GetStride());
        }
        // Shrinking without the shrink argument keeps the capacity of 16, which is why growing
        // back to 16 needs no new memory.
        dynamic.SetSamplesCount(8, false);
        dynamic.SetSamplesCount(16, false);
        EXPECT_EQ(counter.GetCount(), 0);
    }

    // --- CDynamicAudioStream ---

    TEST(DynamicAudioStream, AnyChangeOfTheFlagZeroesTheSamples)
    {
        CDynamicAudioStream stream;
        EXPECT_EQ(stream.GetData(), nullptr);
        EXPECT_EQ(stream.GetStride(), 1);
        stream.SetSamplesCount(4, false);
        FillRising(stream);
        stream.SetSilent(true);
        EXPECT_EQ(stream.GetData()[3], 0.0f);

        // Samples written behind the flag's back are zeroed also when the flag is cleared.
        stream.m_samples[2] = 5.0f;
        // The flag goes from true to false here, which is a change, so the 5 written at index 2 is
        // wiped.
        stream.SetSilent(false);
        EXPECT_FALSE(stream.IsSilent());
        EXPECT_EQ(stream.GetData()[2], 0.0f);

        // Filling already clears the flag, so the following SetSilent(false) changes nothing and
        // the 3 at index 2 survives.
        FillRising(stream);
        stream.SetSilent(false);
        EXPECT_EQ(stream.GetData()[2], 3.0f);
    }

    TEST(DynamicAudioStream, WritableDataClearsTheFlagWithoutTouchingTheSamples)
    {
        CDynamicAudioStream stream;
        stream.SetSamplesCount(3, false);
        stream.SetSilent(true);
        // Written through the field because GetWritableData would clear the flag too early. The
        // value then shows that the later call clears the flag without zeroing.
        stream.m_samples[1] = 2.0f;
        EXPECT_EQ(stream.GetWritableData()[1], 2.0f);
        EXPECT_FALSE(stream.IsSilent());
    }

    TEST(DynamicAudioStream, GrowingASilentStreamClearsTheFlagAndKeepsZeros)
    {
        CDynamicAudioStream stream;
        stream.SetSamplesCount(4, false);
        FillRising(stream);
        stream.SetSilent(true);
        // Growing from 4 to 10 ends the silent state. Only the four old samples are compared
        // below, so the test says nothing about the values of the six new ones.
        stream.SetSamplesCount(10, false);
        EXPECT_FALSE(stream.IsSilent());
        EXPECT_EQ(stream.GetSamplesCount(), 10);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(stream.GetData()[i], 0.0f);

        // Shrinking keeps the flag.
        stream.SetSilent(true);
        stream.SetSamplesCount(2, false);
        EXPECT_TRUE(stream.IsSilent());
    }

    TEST(DynamicAudioStream, CapacityGrowsExactlyAndShrinksOnlyWhenAsked)
    {
        struct Step
        {
            int count;
            bool shrink;
            int capacity;
        };
        // From capacity 8: shrinking needs shrink and a count below capacity - 1.
        const Step steps[] = {{8, false, 8},   {3, false, 8}, {7, true, 8}, {6, true, 6},
                              {20, false, 20}, {0, true, 0},  {5, false, 5}};
        // One stream runs through all steps, so each capacity is the starting point of the next.
        // From 8, a count of 7 is not below 7 and keeps 8, while 6 is and gives 6. Then 20 exceeds
        // 6 and grows to exactly 20, 0 drops to 0, and 5 grows again although shrink is false.
        CDynamicAudioStream stream;
        for (const Step& step : steps)
        {
            SCOPED_TRACE(testing::Message() << "count " << step.count << " shrink " << step.shrink);
            stream.SetSamplesCount(step.count, step.shrink);
            EXPECT_EQ(stream.GetSamplesCount(), step.count);
            EXPECT_EQ(stream.m_samples.GetCapacity(), step.capacity);
        }
        stream.SetSamplesCount(0, true);
        EXPECT_EQ(stream.GetData(), nullptr);
    }

    TEST(DynamicAudioStream, ResizingKeepsTheSamplesThatFit)
    {
        CDynamicAudioStream stream;
        stream.SetSamplesCount(5, false);
        FillRising(stream);
        stream.SetSamplesCount(12, false);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stream.GetData()[i], i + 1.0f);
        // A count of 3 is below 12 - 1, so the storage really shrinks and the first three samples
        // must survive the move.
        stream.SetSamplesCount(3, true);
        EXPECT_EQ(stream.m_samples.GetCapacity(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stream.GetData()[i], i + 1.0f);
    }

    TEST(DynamicAudioStream, CopyAndAssignmentCopySamplesAndFlag)
    {
        CDynamicAudioStream source;
        source.SetSamplesCount(2, false);
        FillRising(source);
        const CDynamicAudioStream copy(source);
        EXPECT_EQ(copy.GetSamplesCount(), 2);
        EXPECT_NE(copy.GetData(), source.GetData());
        EXPECT_EQ(copy.GetData()[1], 2.0f);

        // Source has two samples. Capacity 3 stays because 2 is not below 3 - 1, while capacity 4
        // drops to 2 because 2 is below 3.
        struct Case
        {
            int targetCapacity;
            int expectedCapacity;
        };
        // Capacity follows the count when the count exceeds it or falls below capacity - 1.
        const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 2}, {10, 2}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.targetCapacity);
            CDynamicAudioStream target;
            target.SetSamplesCount(c.targetCapacity, false);
            // The target starts silent and the source is not, so the flag check below fails if
            // assignment leaves the target's own flag in place.
            target.SetSilent(true);
            const float* before = target.GetData();
            target = source;
            EXPECT_EQ(target.m_samples.GetCapacity(), c.expectedCapacity);
            EXPECT_EQ(target.GetSamplesCount(), 2);
            EXPECT_FALSE(target.IsSilent());
            EXPECT_EQ(target.GetData()[0], 1.0f);
            EXPECT_EQ(target.GetData()[1], 2.0f);
            // When the capacity does not change, for targets of 2 and 3, the samples must be
            // copied into the existing storage, so the pointer stays the same.
            if (c.expectedCapacity == c.targetCapacity)
            {
                EXPECT_EQ(target.GetData(), before);
            }
        }
        CDynamicAudioStream& self = source;
        source = self;
        EXPECT_EQ(source.GetData()[1], 2.0f);
    }

    // --- stream vectors ---

    TEST(AudioStreamVectors, ConstructorsBuildTheChannels)
    {
        const CAudioStreams owning(3, 16);
        ASSERT_EQ(owning.GetCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            // The cast gives access to m_ownsBuffer, which the stream interface is not used for
            // here.
            const auto& stream = static_cast<const CAudioStream&>(owning.GetItem(i));
            EXPECT_TRUE(stream.m_ownsBuffer);
            EXPECT_EQ(stream.GetSamplesCount(), 16);
            EXPECT_EQ(stream.GetStride(), 1);
            ASSERT_NE(stream.GetData(), nullptr);
            EXPECT_EQ(stream.GetData()[15], 0.0f);
        }
        EXPECT_NE(owning.GetItem(0).GetData(), owning.GetItem(1).GetData());

        const CAudioStreams bare(2, 0);
        EXPECT_EQ(bare.GetItem(1).GetData(), nullptr);
        const CAudioStreams defaults(4);
        EXPECT_EQ(defaults.GetCount(), 4);
        EXPECT_EQ(defaults.GetItem(3).GetSamplesCount(), 0);
        EXPECT_EQ(defaults.GetItem(3).GetStride(), 1);

        float a[4] = {};
        float b[4] = {};
        float* buffers[] = {a, b};
        // This constructor receives only the buffers and the number of channels. The sample count
        // therefore stays 0 until it is set, for instance by SetBuffers.
        CAudioStreams views(buffers, 2);
        EXPECT_EQ(views.GetItem(1).GetData(), b);
        EXPECT_EQ(views.GetItem(1).GetSamplesCount(), 0);

        CAudioStream array[2];
        // The false argument leaves ownership with the caller, which matters because the array is
        // on the stack. The vector refers to the array's elements themselves, as the address check
        // shows.
        const CAudioStreams wrapped(2, array, false);
        EXPECT_EQ(&wrapped.GetItem(1), &array[1]);
        // A null array overrides the requested count: asking for 5 gives 0 channels, so no index
        // may be used.
        const CAudioStreams none(5, nullptr, false);
        EXPECT_EQ(none.GetCount(), 0);
    }

    TEST(AudioStreamVectors, SetBuffersRepointsEveryChannelAndKeepsOffsets)
    {
        // Channels that owned buffers let them go (the leak checker watches this).
        CAudioStreams streams(2, 8);
        // Offset and stride are set by hand to see which of them SetBuffers resets: the stride
        // returns to 1 and the offset stays.
        streams.m_streams[1].m_offset = 1;
        streams.m_streams[1].m_stride = 2;
        // Nine floats leave room for 8 samples behind the offset of 1, so channel 1 ends at index
        // 8.
        float a[9] = {};
        float b[9] = {};
        float* buffers[] = {a, b};
        streams.SetBuffers(buffers, 8);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_FALSE(streams.m_streams[i].m_ownsBuffer);
            EXPECT_EQ(streams.GetItem(i).GetSamplesCount(), 8);
            EXPECT_EQ(streams.GetItem(i).GetStride(), 1);
        }
        EXPECT_EQ(streams.GetItem(0).GetData(), a);
        EXPECT_EQ(streams.GetItem(1).GetData(), b + 1);
    }

    TEST(AudioStreamVectors, SingleStreamVectorGivesItsStreamForEveryIndex)
    {
        const CAudioStreamToStreams none(nullptr, false);
        EXPECT_EQ(none.GetCount(), 0);

        CAudioStream stream;
        const CAudioStreamToStreams one(&stream, false);
        EXPECT_EQ(one.GetCount(), 1);
        EXPECT_EQ(&one.GetItem(0), &stream);
        // The index is ignored, so even one beyond the count of 1 yields the same stream.
        EXPECT_EQ(&one.GetItem(5), &stream);

        // An owned stream is deleted with the vector.
        const CAudioStreamToStreams owning(CAudioStream::CreateAudioStream(4), true);
        EXPECT_EQ(owning.GetItem(0).GetSamplesCount(), 4);
    }

    TEST(AudioStreamVectors, EmptyStreamsShareOneSilentStrideZeroStream)
    {
        // The counter starts before the construction, so creating four channels must not allocate
        // at all.
        PellamTest::CAllocationCounter counter;
        CEmptyStreams streams(4, 256);
        EXPECT_EQ(counter.GetCount(), 0);
        ASSERT_EQ(streams.GetCount(), 4);
        for (int i = 0; i < 4; ++i)
        {
            // The cast to const selects the const access, and the next line compares its result
            // with the non-const one. Both must give the same shared stream.
            const IAudioStream& stream = static_cast<const CEmptyStreams&>(streams).GetItem(i);
            EXPECT_EQ(&stream, &streams.GetItem(0));
            EXPECT_TRUE(stream.IsSilent());
            EXPECT_EQ(stream.GetSamplesCount(), 256);
            EXPECT_EQ(stream.GetStride(), 0);
            EXPECT_EQ(stream.GetData()[0], 0.0f);
        }
        // As all channels share one stream, a single call changes the length seen through each
        // index.
        streams.SetSamplesCount(64);
        EXPECT_EQ(streams.GetItem(2).GetSamplesCount(), 64);
        // A negative channel count is treated as zero.
        EXPECT_EQ(CEmptyStreams(-1, 8).GetCount(), 0);
    }

    TEST(AudioStreamVectors, EmptyStreamIsSilentWhileItsValueIsNotOrderedDifferentFromZero)
    {
        CEmptyStreams streams(1, 16);
        IAudioStream& stream = streams.GetItem(0);
        struct Case
        {
            float value;
            bool silent;
        };
        // NaN is neither below nor above zero and negative zero equals zero, so both count as
        // silent. 1e-45f becomes the smallest positive denormal, so its row needs a comparison
        // that does not treat denormals as zero.
        const Case cases[] = {{0.0f, true}, {-0.0f, true}, {std::nanf(""), true}, {1e-45f, false}, {-2.0f, false}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.value);
            // Writes of any length land on the one value.
            stream.GetWritableData()[0] = c.value;
            EXPECT_EQ(stream.IsSilent(), c.silent);
            // Silence follows from the stored value here, so clearing the flag has no effect: a
            // zero stays silent and -2 stays audible.
            stream.SetSilent(false);
            EXPECT_EQ(stream.IsSilent(), c.silent);
            // Setting silence has to write a zero over the value, which also removes a NaN and
            // restores the shared zero for all readers.
            stream.SetSilent(true);
            EXPECT_TRUE(stream.IsSilent());
            EXPECT_EQ(stream.GetData()[0], 0.0f);
        }
    }
} // namespace AudioStreamTest
