#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CNonFiniteInputGuard.h"
#include "Pellam/System/CMemMessageLog.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace NonFiniteInputGuardTest
{
    namespace DSP = Pellam::Audio::DSP;
    using DSP::CAudioStream;

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kGuard = 777.0f;
    // The largest finite float and the smallest denormal stay as they are.
    const float kFinite[] = {0.25f, -0.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::denorm_min()};
    const float kBad[] = {kNaN, -kNaN, kInf, -kInf, std::numeric_limits<float>::signaling_NaN()};
    // Around the 8-sample steps of the vector loop, and the sizes 0 and 1.
    const int kSizes[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 64, 511};

    // A bad sample at every position of every size, in a buffer starting one float past its storage (misaligned
    // for the vector loads) with guard words at both ends: exactly that sample becomes +0.0.
    TEST(ReplaceNonFiniteSamplesTest, EachBadSampleAtEachPositionBecomesZeroAndNothingElseMoves)
    {
        for (const int size : kSizes)
        {
            for (int position = 0; position < size; ++position)
            {
                for (const float bad : kBad)
                {
                    std::vector<float> storage(static_cast<std::size_t>(size) + 3, kGuard);
                    for (int i = 0; i < size; ++i)
                        storage[static_cast<std::size_t>(i) + 1] = kFinite[i % 5];
                    storage[static_cast<std::size_t>(position) + 1] = bad;
                    CAudioStream stream(storage.data() + 1, size);
                    SCOPED_TRACE(testing::Message() << "size " << size << ", position " << position << ", " << bad);
                    ASSERT_EQ(DSP::ReplaceNonFiniteSamples(stream, size), 1);
                    ASSERT_EQ(storage.front(), kGuard);
                    ASSERT_EQ(storage[static_cast<std::size_t>(size) + 1], kGuard);
                    for (int i = 0; i < size; ++i)
                    {
                        const float sample = storage[static_cast<std::size_t>(i) + 1];
                        if (i == position)
                            ASSERT_TRUE(sample == 0.0f && !std::signbit(sample)) << i;
                        else
                            ASSERT_EQ(std::bit_cast<std::uint32_t>(sample),
                                      std::bit_cast<std::uint32_t>(kFinite[i % 5]))
                                << i;
                    }
                }
            }
        }
    }

    TEST(ReplaceNonFiniteSamplesTest, StridesSilentStreamsAndCounts)
    {
        struct CCase
        {
            const char* what;
            int stride;
            bool silent;
            int count;
            int expected;
        };
        // Buffer: NaN, 1, Inf, 2, -Inf, 3 (every second sample bad).
        const CCase cases[] = {
            {"every sample", 1, false, 6, 3},
            {"every second sample from the first", 2, false, 3, 3},
            {"a stride-0 stream holds one sample", 0, false, 6, 1},
            {"a stream flagged silent reads as zeros", 1, true, 6, 0},
            {"only the first count samples", 1, false, 2, 1},
            {"a count of 0", 1, false, 0, 0},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            float buffer[] = {kNaN, 1.0f, kInf, 2.0f, -kInf, 3.0f};
            CAudioStream stream(buffer, c.count, 0, c.stride);
            stream.SetSilent(c.silent);
            EXPECT_EQ(DSP::ReplaceNonFiniteSamples(stream, c.count), c.expected);
            EXPECT_EQ(stream.IsSilent(), c.silent);
        }
        CAudioStream empty;
        EXPECT_EQ(DSP::ReplaceNonFiniteSamples(empty, 8), 0);
    }

    // The guard copies as CopyAudioStreams does (a destination beyond the last source gets the last source),
    // replaces what is not finite, keeps the count, and reports once.
    TEST(NonFiniteInputGuardTest, CopiesCountsAndReportsOnce)
    {
        float left[] = {0.5f, kNaN, 0.25f, kInf};
        float right[] = {1.0f, 2.0f, 3.0f, 4.0f};
        float* sources[] = {left, right};
        DSP::CAudioStreams inputs(sources, 2);
        inputs.SetBuffers(sources, 4);
        DSP::CAudioStreams outputs(3, 4);

        DSP::CNonFiniteInputGuard guard;
        Pellam::CoreUtilities::CMemMessageLog log;
        EXPECT_FALSE(guard.Report(log));
        EXPECT_EQ(log.GetMessageCount(), 0);

        EXPECT_EQ(guard.Copy(inputs, outputs, 4), 2);
        const float expected[3][4] = {{0.5f, 0.0f, 0.25f, 0.0f}, {1.0f, 2.0f, 3.0f, 4.0f}, {1.0f, 2.0f, 3.0f, 4.0f}};
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(outputs.GetItem(c).GetData()[i], expected[c][i]) << c << ", " << i;
        // The sources are not touched.
        EXPECT_TRUE(std::isnan(left[1]));
        EXPECT_EQ(guard.Copy(inputs, outputs, 4), 2);
        EXPECT_EQ(guard.GetReplacedCount(), 4);

        EXPECT_TRUE(guard.Report(log));
        EXPECT_FALSE(guard.Report(log));
        EXPECT_EQ(guard.Copy(inputs, outputs, 4), 2);
        EXPECT_FALSE(guard.Report(log));
        ASSERT_EQ(log.GetMessageCount(), 1);
        EXPECT_EQ(log.GetMessageCountOfType(1), 1);
        EXPECT_NE(log.GetMessages()[0].m_Text.Find("4 input samples", 0), -1);
    }

    // A stride-0 source (an unconnected input) fills every destination it feeds with its one value; a value that
    // is not finite is replaced in every sample it fills, and counted so.
    TEST(NonFiniteInputGuardTest, StrideZeroSourcesFillTheirDestinations)
    {
        struct CCase
        {
            const char* name;
            float value;
            float expected;
            int replacedPerDestination;
            // An unconnected input's +0.0 leaves its destinations flagged silent.
            bool silent;
        };
        const CCase cases[] = {
            {"zero", 0.0f, 0.0f, 0, true},
            {"negative zero", -0.0f, -0.0f, 0, false},
            {"largest finite", std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0, false},
            {"denormal", std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min(), 0, false},
            {"NaN", kNaN, 0.0f, 9, false},
            {"negative infinity", -kInf, 0.0f, 9, false},
        };
        constexpr int kSamples = 9;
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            float main[kSamples] = {0.5f, -0.5f, 0.25f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
            float constant = c.value;
            CAudioStream sources[] = {CAudioStream(main, kSamples), CAudioStream(&constant, kSamples, 0, 0)};
            DSP::CAudioStreams inputs(2, sources, false);
            // The third destination is beyond the last source and gets the stride-0 one too.
            DSP::CAudioStreams outputs(3, kSamples);
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < kSamples; ++i)
                    outputs.GetItem(ch).GetWritableData()[i] = kGuard;

            DSP::CNonFiniteInputGuard guard;
            EXPECT_EQ(guard.Copy(inputs, outputs, kSamples), 2 * c.replacedPerDestination);
            EXPECT_EQ(guard.GetReplacedCount(), 2 * c.replacedPerDestination);
            for (int i = 0; i < kSamples; ++i)
            {
                EXPECT_EQ(outputs.GetItem(0).GetData()[i], main[i]) << i;
                for (int ch = 1; ch < 3; ++ch)
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(outputs.GetItem(ch).GetData()[i]),
                              std::bit_cast<std::uint32_t>(c.expected))
                        << ch << ", " << i;
            }
            EXPECT_FALSE(outputs.GetItem(0).IsSilent());
            for (int ch = 1; ch < 3; ++ch)
                EXPECT_EQ(outputs.GetItem(ch).IsSilent(), c.silent) << ch;
            // The source is not touched.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(constant), std::bit_cast<std::uint32_t>(c.value));

            // The next block's samples reach every destination, silent or not.
            std::swap(sources[0], sources[1]);
            constant = 0.0f;
            DSP::CAudioStreams swapped(2, sources, false);
            EXPECT_EQ(guard.Copy(swapped, outputs, kSamples), 0);
            for (int i = 0; i < kSamples; ++i)
            {
                EXPECT_EQ(outputs.GetItem(0).GetData()[i], 0.0f) << i;
                EXPECT_EQ(outputs.GetItem(1).GetData()[i], main[i]) << i;
                EXPECT_EQ(outputs.GetItem(2).GetData()[i], main[i]) << i;
            }
            EXPECT_TRUE(outputs.GetItem(0).IsSilent());
            EXPECT_FALSE(outputs.GetItem(1).IsSilent());
            EXPECT_FALSE(outputs.GetItem(2).IsSilent());
        }
    }

    // Finite samples whose sum leaves the float range make the quick check look closer, and stay as they are.
    TEST(NonFiniteInputGuardTest, LargeFiniteSamplesAreCopiedUnchanged)
    {
        const float large = std::numeric_limits<float>::max();
        std::vector<float> samples(37, large);
        samples[36] = -large;
        float* sources[] = {samples.data()};
        DSP::CAudioStreams inputs(sources, 1);
        inputs.SetBuffers(sources, 37);
        DSP::CAudioStreams outputs(1, 37);
        DSP::CNonFiniteInputGuard guard;
        EXPECT_EQ(guard.Copy(inputs, outputs, 37), 0);
        for (int i = 0; i < 37; ++i)
            EXPECT_EQ(outputs.GetItem(0).GetData()[i], samples[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(guard.GetReplacedCount(), 0);
    }

    // A block may be read where it lies only when none of its samples is bad; a sum beyond the float range
    // answers no as well (the copy then settles it).
    TEST(NonFiniteInputGuardTest, OnlyBlocksWithoutBadSamplesAreReadableAsTheyAre)
    {
        struct CCase
        {
            const char* what;
            std::vector<float> samples;
            int stride;
            bool expected;
        };
        const float large = std::numeric_limits<float>::max();
        const CCase cases[] = {
            {"finite samples", {0.5f, -1.0f, 0.0f, 3.0f, 1e-30f, -2.0f, 7.0f, 8.0f, 9.0f}, 1, true},
            {"a NaN in the vector part", {0.5f, kNaN, 0.0f, 3.0f, 1.0f, 2.0f, 7.0f, 8.0f, 9.0f}, 1, false},
            {"an infinity in the tail", {0.5f, 1.0f, 0.0f, 3.0f, 1.0f, 2.0f, 7.0f, 8.0f, -kInf}, 1, false},
            {"a sum beyond the range", {large, large, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 1, false},
            {"one finite value for all", {2.0f}, 0, true},
            {"one NaN for all", {kNaN}, 0, false},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(DSP::CNonFiniteInputGuard::IsReadableAsItIs(c.samples.data(), c.stride, 9), c.expected);
        }
    }

    TEST(NonFiniteInputGuardTest, CopyingAllocatesNothing)
    {
        std::vector<float> left(512, kNaN), right(512, 0.5f);
        float* sources[] = {left.data(), right.data()};
        DSP::CAudioStreams inputs(sources, 2);
        inputs.SetBuffers(sources, 512);
        DSP::CAudioStreams outputs(2, 512);
        DSP::CNonFiniteInputGuard guard;
        PellamTest::CAllocationCounter allocations;
        for (int block = 0; block < 100; ++block)
            guard.Copy(inputs, outputs, 512);
        EXPECT_EQ(allocations.GetCount(), 0);
        EXPECT_EQ(guard.GetReplacedCount(), 51200);
    }
} // namespace NonFiniteInputGuardTest
