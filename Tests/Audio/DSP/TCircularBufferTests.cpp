/*
 * Checks the ring buffer TCircularBuffer: how SetCount picks a size, what survives a resize, and
 * how positions wrap. The size is a power of two and m_mask is one less, so a bitwise AND with the
 * mask brings an index back into the ring. The tests work on m_data, m_position and m_mask
 * directly, as code that writes into the ring does.
 */
#include "Pellam/Audio/DSP/TCircularBuffer.h"

#include <gtest/gtest.h>

#include <new>

namespace TCircularBufferTests
{
    using Pellam::Core::TCircularBuffer;

    TEST(CircularBufferTest, SizesArePowersOfTwoOfAtLeastTheRequest)
    {
        // A count of 1 gives 2 slots, while 0 and negative counts leave 1. Exact powers from 2 up
        // stay as they are, and 1025 goes up to 2048.
        const struct
        {
            int count;
            int size;
        } cases[] = {{0, 1},       {1, 2},       {2, 2},       {3, 4},       {4, 4}, {5, 8},
                     {1000, 1024}, {1024, 1024}, {1025, 2048}, {2400, 4096}, {-5, 1}};
        for (const auto& c : cases)
        {
            TCircularBuffer<double> buffer;
            buffer.SetCount(c.count);
            EXPECT_EQ(buffer.GetCount(), c.size) << c.count;
            EXPECT_EQ(buffer.m_mask, c.size - 1) << c.count;
            // Every slot can be written.
            for (int i = 0; i < buffer.m_size; ++i)
                buffer.m_data[i] = i;
        }
        // 2^30 is the largest power of two an int can hold, so one more would need 2^31.
        // ComputeSize only calculates, so the test allocates none of this.
        EXPECT_EQ(TCircularBuffer<float>::ComputeSize(1u << 30), 1 << 30);
        // Sizes an int cannot hold fail like allocations.
        EXPECT_THROW(TCircularBuffer<float>::ComputeSize((1u << 30) + 1), std::bad_alloc);
        EXPECT_THROW(TCircularBuffer<float>::ComputeSize(1u << 31), std::bad_alloc);
    }

    TEST(CircularBufferTest, ADefaultBufferHoldsOneSlot)
    {
        TCircularBuffer<float> buffer;
        EXPECT_EQ(buffer.GetCount(), 1);
        // With a mask of 0 every index becomes 0, so even an unsized buffer has a valid slot to
        // write to.
        EXPECT_EQ(buffer.m_mask, 0);
        EXPECT_EQ(buffer.m_position, 0);
        buffer.m_data[0] = 2.0f;
        // The ring rule treats a count of 1 as 2.
        buffer.SetCount(1);
        EXPECT_EQ(buffer.GetCount(), 2);
    }

    TEST(CircularBufferTest, TheSameSizeKeepsSamplesAndPosition)
    {
        TCircularBuffer<float> buffer;
        buffer.SetCount(1024);
        for (int i = 0; i < 1024; ++i)
            buffer.m_data[i] = static_cast<float>(i);
        buffer.m_position = 700;
        float* data = buffer.m_data;
        buffer.SetCount(1024);
        // 1000 also rounds up to 1024, so the size does not change and the same array must stay,
        // with its samples.
        buffer.SetCount(1000);
        EXPECT_EQ(buffer.m_data, data);
        EXPECT_EQ(buffer.m_position, 700);
        EXPECT_EQ(buffer.m_data[1023], 1023.0f);

        // A new size keeps the position, inside the ring.
        buffer.SetCount(4096);
        EXPECT_EQ(buffer.m_position, 700);
        buffer.SetCount(512);
        // The old position would lie outside 512 slots; the mask turns 700 into 188.
        EXPECT_EQ(buffer.m_position, 700 & 511);
    }

    TEST(CircularBufferTest, WritesWrapThroughTheMask)
    {
        TCircularBuffer<int> buffer;
        buffer.SetCount(8);
        buffer.m_position = 0;
        // The position moves before each write, so value v lands in slot v & 7 and 20 ends in slot
        // 4. The ring then holds 13 to 20.
        for (int value = 1; value <= 20; ++value)
        {
            buffer.m_position = (buffer.m_position + 1) & buffer.m_mask;
            buffer.m_data[buffer.m_position] = value;
        }
        // The sample written k writes ago lies at (p - k) & mask.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(buffer.m_data[(buffer.m_position - k) & buffer.m_mask], 20 - k) << k;
    }

    TEST(CircularBufferTest, CopiesAreIndependentAndComplete)
    {
        TCircularBuffer<double> source;
        source.SetCount(16);
        for (int i = 0; i < 16; ++i)
            source.m_data[i] = i * 0.5;
        source.m_position = 9;

        TCircularBuffer<double> copy(source);
        TCircularBuffer<double> assigned;
        // The target starts with one slot, so assignment has to take over the size and mask along
        // with the samples and position.
        assigned = source;
        for (const TCircularBuffer<double>* buffer : {&copy, &assigned})
        {
            EXPECT_EQ(buffer->GetCount(), 16);
            EXPECT_EQ(buffer->m_mask, 15);
            EXPECT_EQ(buffer->m_position, 9);
            EXPECT_NE(buffer->m_data, source.m_data);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(buffer->m_data[i], i * 0.5) << i;
        }
        copy.m_data[0] = -1.0;
        EXPECT_EQ(source.m_data[0], 0.0);
        // Through a reference: the compilers would warn of a plain self-assignment.
        auto& self = assigned;
        // Assigning a buffer to itself must not release its samples before copying them: slot 3
        // still holds 1.5.
        assigned = self;
        EXPECT_EQ(assigned.m_data[3], 1.5);
    }
} // namespace TCircularBufferTests
