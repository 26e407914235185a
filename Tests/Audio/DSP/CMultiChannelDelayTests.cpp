/*
 * Exercises a multi-channel delay by pushing known samples through it and comparing the output
 * with the same samples shifted in time. Blocks reach the delay through contexts that point at
 * test channels, and the checks also read its ring buffers, positions and flush count directly,
 * because resizing and clearing do not show in the output at once. Sizes are set first with
 * SetMaxDelay, then delays, then blocks are run in time order, since what a block puts out depends
 * on the history left by those before it.
 */
#include "RampModuleTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CEmptyStreams.h"
#include "Pellam/Audio/DSP/CMultiChannelDelay.h"
#include "Pellam/Audio/DSP/CProcessContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace CMultiChannelDelayTests
{
    namespace DSP = Pellam::Audio::DSP;
    using DSP::CMultiChannelDelay;
    using PellamTest::CTestChannels;

    // Gives repeatable noise: the same seed yields the same samples. The seed steps by a multiply
    // and add that wraps modulo 2^32, its upper 24 bits are divided by 2^23 into 0 up to 2, and
    // taking 1 away centres them. The added 1e-3 moves the middle draw, 0x800000, off exact zero,
    // so it can't be mistaken for a cleared slot.
    std::vector<float> Noise(int count, std::uint32_t seed)
    {
        std::vector<float> samples(static_cast<std::size_t>(count));
        for (float& sample : samples)
        {
            seed = seed * 1664525u + 1013904223u;
            sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f + 1e-3f;
        }
        return samples;
    }

    // Compares representations, not values. With == a lost sign on -0.0f would go unnoticed and a
    // NaN would differ from itself.
    bool SameBits(float a, float b)
    {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }

    // Points the given channels at samples first to first + count and hands their streams to the
    // context. A null side leaves that pointer at its default, which is how the tests present a
    // block without inputs or outputs. The context holds pointers into the channels objects, so
    // these must outlive it.
    DSP::CProcessContext Context(CTestChannels* inputs, CTestChannels* outputs, int first, int count)
    {
        DSP::CProcessContext context;
        if (inputs != nullptr)
        {
            inputs->View(first, count);
            context.inputs = &inputs->GetStreams();
        }
        if (outputs != nullptr)
        {
            outputs->View(first, count);
            context.outputs = &outputs->GetStreams();
        }
        context.samplesCount = count;
        return context;
    }

    // A line counts as clear when its position is back at 0 and each slot holds positive zero;
    // -0.0f would fail here.
    bool IsLineClear(const Pellam::Core::TCircularBuffer<float>& line)
    {
        return line.m_position == 0 &&
               std::all_of(line.m_data, line.m_data + line.m_size, [](float x) { return SameBits(x, 0.0f); });
    }

    TEST(MultiChannelDelayTest, ConstructionGivesOneSlotLinesAndNoDelay)
    {
        CMultiChannelDelay delay(3);
        EXPECT_EQ(delay.GetChannelsCount(), 3);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(delay.m_lines[c].m_size, 1);
            EXPECT_EQ(delay.m_delays[c], 0);
        }
        EXPECT_EQ(delay.m_maxDelay, 0);
        EXPECT_EQ(delay.m_flushedSamples, 0);
        // A negative channel count is taken as zero channels.
        EXPECT_EQ(CMultiChannelDelay(-2).GetChannelsCount(), 0);
    }

    TEST(MultiChannelDelayTest, SetMaxDelaySizesAndClearsEveryLine)
    {
        CMultiChannelDelay delay(1);
        // The size is rounded up to a power of two: 1000 samples need a ring of 1024, and the 10
        // asked for further down need 16.
        delay.SetMaxDelay(1000, 2);
        ASSERT_EQ(delay.GetChannelsCount(), 2);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(delay.m_lines[c].m_size, 1024);
            EXPECT_TRUE(IsLineClear(delay.m_lines[c]));
        }
        // A negative channel count keeps the channels; shorter lines grow, longer ones stay.
        delay.m_lines[0].m_data[5] = 1.0f;
        // A moved position together with the stray sample shows that SetMaxDelay clears a line
        // even when it keeps its size.
        delay.m_lines[0].m_position = 9;
        delay.SetMaxDelay(10, -1);
        EXPECT_EQ(delay.GetChannelsCount(), 2);
        EXPECT_EQ(delay.m_lines[0].m_size, 1024);
        EXPECT_TRUE(IsLineClear(delay.m_lines[0]));
        // A delay set before the channel count grows has to survive it: channel 1 keeps its 7 when
        // channels 2 and 3 are added, and the new channels start at 0.
        delay.SetChannelDelay(1, 7);
        delay.SetMaxDelay(10, 4);
        EXPECT_EQ(delay.GetChannelsCount(), 4);
        EXPECT_EQ(delay.m_delays[1], 7);
        EXPECT_EQ(delay.m_delays[3], 0);
        EXPECT_EQ(delay.m_lines[3].m_size, 16);
    }

    // Runs every delay from 0 to 64 on a ring of 64 slots. The last one is the tight case: the
    // sample due out sits in the very slot the new sample goes into, so it has to be read before
    // it is overwritten.
    TEST(MultiChannelDelayTest, EveryDelayUpToTheLineSizeIsExact)
    {
        const int length = 300;
        const int ringSize = 64;
        for (bool inPlace : {false, true})
        {
            CMultiChannelDelay delay(2);
            delay.SetMaxDelay(ringSize, 2);
            ASSERT_EQ(delay.m_lines[0].m_size, ringSize);
            for (int d = 0; d <= ringSize; ++d)
            {
                SCOPED_TRACE(testing::Message() << "delay " << d << (inPlace ? ", in place" : ""));
                CTestChannels inputs(2, length);
                CTestChannels outputs(2, length);
                for (int c = 0; c < 2; ++c)
                    inputs[c] = Noise(length, 100 * d + c);
                // Copied before processing, because the in-place run overwrites the inputs with
                // the delayed signal.
                const std::vector<float> reference[2] = {inputs[0], inputs[1]};
                delay.SetDelay(d);
                ASSERT_EQ(delay.m_lines[0].m_size, ringSize);
                // The ring size is the same for all these delays, so SetDelay keeps the samples of
                // the previous round. Without this call they would come out where the first d
                // outputs are expected to be zero.
                delay.Clear();
                CTestChannels* out = inPlace ? &inputs : &outputs;
                // Blocks that do not divide the ring: reads and writes wrap anywhere in a block.
                for (int start = 0; start < length; start += 37)
                {
                    const int count = std::min(37, length - start);
                    DSP::CProcessContext context = Context(&inputs, out, start, count);
                    if (inPlace)
                        context.outputs = context.inputs;
                    delay.Process(context);
                }
                // Output t must be input t - d, and zero before that. With d = 64, outputs 0 to 63
                // are zero and output 64 is input sample 0.
                for (int c = 0; c < 2; ++c)
                    for (int t = 0; t < length; ++t)
                        ASSERT_TRUE(SameBits((*out)[c][t], t >= d ? reference[c][t - d] : 0.0f)) << c << " " << t;
                // A zero delay passes the samples straight through without storing them, so the
                // lines are still as Clear left them.
                if (d == 0)
                {
                    EXPECT_TRUE(IsLineClear(delay.m_lines[0]));
                    EXPECT_TRUE(IsLineClear(delay.m_lines[1]));
                }
            }
        }
    }

    TEST(MultiChannelDelayTest, SamplesPassBitForBit)
    {
        // Values that arithmetic could alter: two subnormals, a negative zero, a NaN with its own
        // payload bits and an infinity. They come through unchanged only if the samples are copied
        // and not calculated with.
        const float specials[] = {std::numeric_limits<float>::denorm_min(), -0.0f,
                                  std::bit_cast<float>(0x7FC01234u),        -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::min() / 2.0f, 1.0f};
        const int count = 6;
        CMultiChannelDelay delay(1);
        delay.SetMaxDelay(8, 1);
        delay.SetDelay(3);
        CTestChannels inputs(1, count + 3);
        CTestChannels outputs(1, count + 3);
        std::copy(std::begin(specials), std::end(specials), inputs[0].begin());
        // Nine samples are run so that the last special, at index 5, still comes out at index 8
        // with a delay of 3. Nine is also one more than the ring of 8 holds, so a slot is used
        // twice within the block.
        delay.Process(Context(&inputs, &outputs, 0, count + 3));
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(SameBits(outputs[0][i + 3], specials[i])) << i;
    }

    TEST(MultiChannelDelayTest, StridesAreHonoured)
    {
        // Two channels interleaved in one buffer on both sides; a stride-0 input repeats its one value.
        std::vector<float> in(2 * 16);
        std::vector<float> out(2 * 16, -9.0f);
        for (int i = 0; i < 32; ++i)
            in[i] = static_cast<float>(i + 1);
        DSP::CAudioStreams inputs(2);
        DSP::CAudioStreams outputs(2);
        for (int c = 0; c < 2; ++c)
        {
            // Offset c and stride 2 select one channel from the interleaved buffer: channel 1
            // reads in[1], in[3], in[5] and so on.
            inputs.m_streams[c] = DSP::CAudioStream(in.data(), 16, c, 2);
            outputs.m_streams[c] = DSP::CAudioStream(out.data(), 16, c, 2);
        }
        CMultiChannelDelay delay(2);
        delay.SetMaxDelay(4, 2);
        delay.SetDelay(2);
        DSP::CProcessContext context;
        context.inputs = &inputs;
        context.outputs = &outputs;
        context.samplesCount = 16;
        delay.Process(context);
        // Frame i of channel c lies at 2 * i + c. For channel 1 and frame 5, out[11] must equal
        // in[7], which is frame 3 of the same channel.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ(out[2 * i + c], i >= 2 ? in[2 * (i - 2) + c] : 0.0f) << c << " " << i;

        DSP::CEmptyStreams constant(2, 16);
        constant.m_stream.m_value = 0.25f;
        context.inputs = &constant;
        // The lines still hold frames 14 and 15 of the first block. For channel 0 those are in[28]
        // and in[30], which is what the first two outputs are checked against.
        delay.Process(context);
        // The first two samples are what the lines still held, then the constant.
        EXPECT_EQ(out[0], in[28]);
        EXPECT_EQ(out[2], in[30]);
        for (int i = 2; i < 16; ++i)
            ASSERT_EQ(out[2 * i], 0.25f) << i;
    }

    // Uses one input, three delay channels and four outputs, so that each way the counts can
    // differ shows up: output 0 is delayed, outputs 1 and 2 have a line but no input, and output 3
    // has no line at all.
    TEST(MultiChannelDelayTest, OutputsBeyondTheInputsEndSilent)
    {
        CMultiChannelDelay delay(3);
        delay.SetMaxDelay(16, 3);
        delay.SetDelay(4);
        CTestChannels inputs(1, 32);
        CTestChannels outputs(4, 32);
        inputs[0] = Noise(32, 1);
        for (int c = 0; c < 4; ++c)
            std::fill(outputs[c].begin(), outputs[c].end(), 5.0f);
        DSP::CProcessContext context = Context(&inputs, &outputs, 0, 32);
        delay.Process(context);
        for (int t = 4; t < 32; ++t)
            ASSERT_EQ(outputs[0][t], inputs[0][t - 4]) << t;
        for (int c = 1; c < 3; ++c)
        {
            EXPECT_TRUE(outputs.GetStreams().GetItem(c).IsSilent()) << c;
            EXPECT_EQ(outputs[c][17], 0.0f) << c;
        }
        // Beyond the channel count nothing is touched.
        EXPECT_FALSE(outputs.GetStreams().GetItem(3).IsSilent());
        EXPECT_EQ(outputs[3][17], 5.0f);
    }

    // Feeds 256 samples, then runs six blocks without input. ProcessNoInput returns true while the
    // longest delay still has samples to give: before the fourth block 96 samples are flushed,
    // which is less than 100, and before the fifth it is 128, so from there on it returns false.
    TEST(MultiChannelDelayTest, WithoutInputTheLinesDrainThenReportSilence)
    {
        const int block = 32;
        CMultiChannelDelay delay(2);
        delay.SetMaxDelay(128, 2);
        delay.SetChannelDelay(0, 100);
        delay.SetChannelDelay(1, 30);
        CTestChannels inputs(2, 256);
        CTestChannels outputs(2, 256 + 6 * block);
        inputs[0] = Noise(256, 7);
        inputs[1] = Noise(256, 8);
        for (int start = 0; start < 256; start += block)
            delay.Process(Context(&inputs, &outputs, start, block));

        // ceil (100 / 32) blocks still carry samples; no input vector means the same as ProcessNoInput.
        int reports = 0;
        for (int b = 0; b < 6; ++b)
        {
            DSP::CProcessContext context = Context(nullptr, &outputs, 256 + b * block, block);
            if (b == 1)
            {
                // Process gives no result to test, so this block is counted by hand. It has to
                // advance the flush count just as ProcessNoInput does, or the total of 128 below
                // would not be reached.
                delay.Process(context);
                ++reports;
                continue;
            }
            if (delay.ProcessNoInput(context))
                ++reports;
            else
                EXPECT_GE(b, 4);
        }
        EXPECT_EQ(reports, 4);
        EXPECT_EQ(delay.m_flushedSamples, 4 * block);
        // The last real sample, 255, leaves channel 0 at t = 355 and channel 1 at t = 285; after
        // that the outputs must be zero.
        for (int t = 256; t < 256 + 6 * block; ++t)
        {
            ASSERT_EQ(outputs[0][t], t - 100 < 256 ? inputs[0][t - 100] : 0.0f) << t;
            ASSERT_EQ(outputs[1][t], t - 30 < 256 ? inputs[1][t - 30] : 0.0f) << t;
        }

        // Input again resets the count; a zero delay clears its output and leaves its line alone.
        delay.Process(Context(&inputs, &outputs, 0, block));
        EXPECT_EQ(delay.m_flushedSamples, 0);
        delay.SetDelay(0);
        // The line is copied here so that the comparison after the zero-delay block can show that
        // not one slot was written.
        const std::vector<float> line(delay.m_lines[0].m_data, delay.m_lines[0].m_data + delay.m_lines[0].m_size);
        std::fill(outputs[0].begin(), outputs[0].end(), 3.0f);
        EXPECT_FALSE(delay.ProcessNoInput(Context(nullptr, &outputs, 0, block)));
        EXPECT_EQ(outputs[0][5], 0.0f);
        EXPECT_TRUE(std::equal(line.begin(), line.end(), delay.m_lines[0].m_data));
        // No output vector, or no channel: nothing to report.
        EXPECT_FALSE(delay.ProcessNoInput(Context(&inputs, nullptr, 0, block)));
        CMultiChannelDelay empty(0);
        EXPECT_FALSE(empty.ProcessNoInput(Context(nullptr, &outputs, 0, block)));
    }

    TEST(MultiChannelDelayTest, SetDelayResizesOnlyWhereItMust)
    {
        CMultiChannelDelay delay(1);
        delay.SetMaxDelay(100, 1);
        ASSERT_EQ(delay.m_lines[0].m_size, 128);
        // Within the max delay the line and its history stay.
        delay.m_lines[0].m_data[3] = 1.0f;
        // A delay of 50 fits the maximum of 100 given above, so nothing is reallocated and the
        // sample planted in slot 3 stays.
        delay.SetDelay(50);
        EXPECT_EQ(delay.m_lines[0].m_size, 128);
        EXPECT_EQ(delay.m_lines[0].m_data[3], 1.0f);
        // Above it the line takes the ring size of the delay, growing or shrinking, and is cleared.
        delay.SetDelay(5000);
        EXPECT_EQ(delay.m_lines[0].m_size, 8192);
        EXPECT_TRUE(IsLineClear(delay.m_lines[0]));
        delay.m_lines[0].m_data[7] = 1.0f;
        // This position lies outside the 256 slots the line is about to shrink to, so it has to go
        // back to 0 along with the samples. The shrinking also shows that the 5000 set before did
        // not raise the maximum delay, since 200 would then have fitted.
        delay.m_lines[0].m_position = 4000;
        delay.SetDelay(200);
        EXPECT_EQ(delay.m_lines[0].m_size, 256);
        EXPECT_TRUE(IsLineClear(delay.m_lines[0]));
        // The same ring size again: kept as it is.
        delay.m_lines[0].m_data[7] = 1.0f;
        delay.SetDelay(250);
        EXPECT_EQ(delay.m_lines[0].m_data[7], 1.0f);
        EXPECT_EQ(delay.m_delays[0], 250);
        // Negative delays are taken as 0.
        delay.SetDelay(-3);
        EXPECT_EQ(delay.m_delays[0], 0);
    }

    TEST(MultiChannelDelayTest, SetChannelDelayIgnoresChannelsOutOfRange)
    {
        CMultiChannelDelay delay(2);
        delay.SetMaxDelay(8, 2);
        delay.SetChannelDelay(-1, 5);
        delay.SetChannelDelay(2, 5);
        // The channel is valid here but the delay is not: it is set to 0 and not ignored.
        delay.SetChannelDelay(1, -5);
        EXPECT_EQ(delay.m_delays[0], 0);
        EXPECT_EQ(delay.m_delays[1], 0);
        // A delay equal to the ring size is allowed and does not make the line grow.
        delay.SetChannelDelay(0, 8);
        EXPECT_EQ(delay.m_delays[0], 8);
        EXPECT_EQ(delay.m_lines[0].m_size, 8);
    }

    TEST(MultiChannelDelayTest, WriteKeepsTheLinesPrimed)
    {
        CMultiChannelDelay delay(1);
        delay.SetMaxDelay(64, 1);
        delay.SetDelay(10);
        CTestChannels inputs(1, 200);
        CTestChannels outputs(1, 200);
        inputs[0] = Noise(200, 3);
        std::fill(outputs[0].begin(), outputs[0].end(), 4.0f);
        // Planted so that the check below can tell a reset by Write from a count that was zero
        // anyway.
        delay.m_flushedSamples = 9;
        delay.Write(Context(&inputs, &outputs, 0, 100));
        EXPECT_EQ(delay.m_flushedSamples, 0);
        for (int t = 0; t < 100; ++t)
            ASSERT_EQ(outputs[0][t], 4.0f) << t;
        // Outputs 100 to 109 come from samples 90 to 99, which reached the line through Write
        // alone, so this run fails if Write stores them wrongly or leaves the position off.
        delay.Process(Context(&inputs, &outputs, 100, 100));
        for (int t = 100; t < 200; ++t)
            ASSERT_EQ(outputs[0][t], inputs[0][t - 10]) << t;
        // Without either vector nothing moves.
        const int position = delay.m_lines[0].m_position;
        // Write leaves the output samples alone, yet it still needs an output vector before it
        // stores anything.
        delay.Write(Context(&inputs, nullptr, 0, 100));
        delay.Write(Context(nullptr, &outputs, 0, 100));
        EXPECT_EQ(delay.m_lines[0].m_position, position);
    }

    // Whatever the blocks' lengths and where they fall in the ring (whole, round its end, longer than it), the
    // samples Write keeps come out of the delay exactly when it is asked for; so do those WriteChannel keeps, and
    // the zeros it writes for samples it is not given.
    TEST(MultiChannelDelayTest, WrittenBlocksOfEveryShapeComeOutDelayed)
    {
        struct CCase
        {
            const char* what;
            std::vector<int> lengths;
            // WriteChannel is given this many samples fewer than each block's length.
            int missing;
        };
        // The lengths are chosen against a ring of 64. Three blocks of 30 make the last one wrap
        // after 4 samples, 1 + 1 + 61 + 5 wraps inside the final block, and of a block of 100 only
        // the last 64 can remain.
        const CCase cases[] = {
            {"one block", {40}, 0},
            {"blocks that fill the ring", {64, 64}, 0},
            {"blocks that end past the ring", {30, 30, 30}, 0},
            {"single samples and a long block", {1, 1, 61, 5}, 0},
            {"a block longer than the ring", {100}, 0},
            {"empty blocks between", {0, 20, 0, 50}, 0},
            {"blocks short of samples", {30, 30, 30}, 7},
        };
        constexpr int kDelay = 17;
        for (const CCase& c : cases)
        {
            for (const bool byChannel : {false, true})
            {
                // A block can be short of samples only through WriteChannel, which takes the
                // samples given and the block length separately.
                if (c.missing != 0 && !byChannel)
                    continue;
                SCOPED_TRACE(std::string(c.what) + (byChannel ? ", by channel" : ""));
                CMultiChannelDelay delay(1);
                delay.SetMaxDelay(64, 1);
                delay.SetDelay(kDelay);
                CTestChannels inputs(1, 400);
                CTestChannels outputs(1, 400);
                inputs[0] = Noise(400, 11);
                std::vector<float> expected = inputs[0];
                int first = 0;
                for (const int length : c.lengths)
                {
                    if (byChannel)
                        delay.WriteChannel(0, inputs[0].data() + first, length - c.missing, length);
                    else
                        delay.Write(Context(&inputs, &outputs, first, length));
                    // Mirrors the zeros WriteChannel puts in for the samples it is not given. With
                    // length 30 and 7 missing, positions 23 to 29 of the block become zero; with
                    // none missing the loop does nothing.
                    for (int i = std::max(length - c.missing, 0); i < length; ++i)
                        expected[static_cast<std::size_t>(first + i)] = 0.0f;
                    first += length;
                }
                // The first 17 outputs read back what was written before, and the rest come from
                // this block's own input. After three blocks of 30 the first output, t = 90, must
                // be expected[73].
                delay.Process(Context(&inputs, &outputs, first, 32));
                for (int t = first; t < first + 32; ++t)
                    ASSERT_TRUE(SameBits(outputs[0][t], t - kDelay >= 0 ? expected[t - kDelay] : 0.0f)) << t;
            }
        }
    }

    TEST(MultiChannelDelayTest, ProcessingAllocatesNothing)
    {
        CMultiChannelDelay delay(2);
        delay.SetMaxDelay(1000, 2);
        delay.SetDelay(700);
        CTestChannels inputs(2, 4096);
        CTestChannels outputs(2, 4096);
        // Created after the lines and channels have been set up, so their allocations are not
        // counted.
        PellamTest::CAllocationCounter counter;
        for (int start = 0; start + 512 <= 4096; start += 512)
        {
            delay.Process(Context(&inputs, &outputs, start, 512));
            delay.Write(Context(&inputs, &outputs, start, 512));
            delay.ProcessNoInput(Context(nullptr, &outputs, start, 512));
        }
        // The count is read before the assertion macro runs, so nothing the test framework does
        // can add to it.
        const int allocations = counter.GetCount();
        EXPECT_EQ(allocations, 0);
    }
} // namespace CMultiChannelDelayTests
