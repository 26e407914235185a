// The partitioned convolver against a direct convolution in double precision. Inputs are sparse (a burst of noise,
// then isolated samples), so that the reference stays cheap for impulses of ten seconds while every level of the
// partitioning and every tail step contributes to the output that is compared.

#include "Pellam/Audio/DSP/Algorithm/CPartitionedConvolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace PartitionedConvolverTest
{
    using Pellam::Audio::DSP::Algorithm::CPartitionedConvolver;
    using CSignal = std::vector<float>;

    // Noise decaying by 60 dB over the length, the same for the same seed.
    CSignal DecayingNoise(int length, unsigned seed)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        CSignal signal(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            signal[i] = noise(generator) * static_cast<float>(std::exp(-6.9 * i / std::max(length, 1)));
        return signal;
    }

    // A burst of noise at the start, then single samples every `spacing` frames.
    CSignal SparseInput(int length, unsigned seed, int spacing = 997)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        CSignal signal(static_cast<std::size_t>(length), 0.0f);
        for (int i = 0; i < length; ++i)
            if (i < 200 || i % spacing == 0)
                signal[i] = noise(generator);
        return signal;
    }

    std::vector<double> DirectConvolution(const CSignal& input, const CSignal& impulse)
    {
        std::vector<double> output(input.size(), 0.0);
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            if (input[i] == 0.0f)
                continue;
            const std::size_t end = std::min(impulse.size(), input.size() - i);
            for (std::size_t j = 0; j < end; ++j)
                output[i + j] += static_cast<double>(input[i]) * impulse[j];
        }
        return output;
    }

    // Runs input through the convolver in blocks of the sizes given in turn, every other block in place.
    CSignal Convolve(CPartitionedConvolver& convolver, const CSignal& input, const std::vector<int>& sizes)
    {
        CSignal output(input.size(), 0.0f);
        std::size_t first = 0;
        for (std::size_t block = 0; first < input.size(); ++block)
        {
            const std::size_t count =
                std::min<std::size_t>(static_cast<std::size_t>(sizes[block % sizes.size()]), input.size() - first);
            if (block % 2 == 0)
                convolver.Process(input.data() + first, output.data() + first, static_cast<int>(count));
            else
            {
                std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(first), count,
                            output.begin() + static_cast<std::ptrdiff_t>(first));
                convolver.Process(output.data() + first, output.data() + first, static_cast<int>(count));
            }
            first += count;
        }
        return output;
    }

    // The largest error relative to the reference's peak.
    double RelativeError(const CSignal& output, const std::vector<double>& reference)
    {
        double peak = 0.0;
        double error = 0.0;
        for (std::size_t i = 0; i < reference.size(); ++i)
        {
            peak = std::max(peak, std::fabs(reference[i]));
            error = std::max(error, std::fabs(reference[i] - output[i]));
        }
        return peak > 0.0 ? error / peak : error;
    }

    struct CBlocks
    {
        const char* name;
        std::vector<int> sizes;
        // The head block size the convolver is set up with: the largest block.
        int head;
    };

    TEST(PartitionedConvolverTest, MatchesADirectConvolutionForEveryImpulseAndBlockSize)
    {
        const std::vector<CBlocks> blocks = {
            {"1", {1}, 1},       {"37", {37}, 37},       {"64", {64}, 64},
            {"512", {512}, 512}, {"4096", {4096}, 4096}, {"varying", {1, 37, 64, 512, 4096, 3, 200, 4095}, 4096}};
        for (const int length : {1, 31, 4096, 480000})
        {
            const CSignal impulse = DecayingNoise(length, 7u + static_cast<unsigned>(length));
            // Long enough for the whole impulse to pass behind the last burst.
            const CSignal input = SparseInput(length + 9000, 3u, length > 100000 ? 4999 : 997);
            const std::vector<double> reference = DirectConvolution(input, impulse);
            for (const CBlocks& block : blocks)
            {
                // Tail blocks from equal to the head block up to far beyond it.
                const int tail = std::min(block.head * 16, 16384);
                CPartitionedConvolver convolver;
                ASSERT_TRUE(convolver.Init(block.head, tail, impulse.data(), length, 1));
                EXPECT_EQ(convolver.GetImpulseLength(), length);
                const CSignal output = Convolve(convolver, input, block.sizes);
                EXPECT_LT(RelativeError(output, reference), 1e-5) << "impulse " << length << ", blocks " << block.name;
            }
        }
    }

    TEST(PartitionedConvolverTest, FollowsTheInputWithoutLatency)
    {
        // A unit impulse at 0 gives the input back in the same call, whatever the call's length and position.
        const CSignal unit = {1.0f};
        CPartitionedConvolver convolver;
        ASSERT_TRUE(convolver.Init(256, 4096, unit.data(), 1, 1));
        const CSignal input = DecayingNoise(3000, 11u);
        const CSignal output = Convolve(convolver, input, {1, 100, 255, 7, 256, 513});
        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(output[i], input[i], 1e-6) << i;
    }

    TEST(PartitionedConvolverTest, ReadsTheImpulseWithItsStride)
    {
        const CSignal impulse = DecayingNoise(5000, 5u);
        CSignal interleaved(impulse.size() * 2, 99.0f);
        for (std::size_t i = 0; i < impulse.size(); ++i)
            interleaved[2 * i] = impulse[i];
        CPartitionedConvolver contiguous;
        CPartitionedConvolver strided;
        ASSERT_TRUE(contiguous.Init(64, 512, impulse.data(), 5000, 1));
        ASSERT_TRUE(strided.Init(64, 512, interleaved.data(), 5000, 2));
        const CSignal input = SparseInput(8000, 9u);
        EXPECT_EQ(Convolve(contiguous, input, {64}), Convolve(strided, input, {64}));
    }

    TEST(PartitionedConvolverTest, ACopyContinuesLikeItsSource)
    {
        const CSignal impulse = DecayingNoise(40000, 21u);
        CPartitionedConvolver source;
        ASSERT_TRUE(source.Init(128, 2048, impulse.data(), 40000, 1));
        // Mid-way through tail blocks and head blocks, with history in every level.
        const CSignal before = DecayingNoise(30011, 2u);
        Convolve(source, before, {128, 77});
        CPartitionedConvolver copy(source);
        EXPECT_EQ(copy.GetImpulseLength(), 40000);
        const CSignal after = SparseInput(50000, 4u);
        EXPECT_EQ(Convolve(copy, after, {128, 77}), Convolve(source, after, {128, 77}));
    }

    TEST(PartitionedConvolverTest, ResetClearsTheHistoryAndKeepsTheImpulse)
    {
        const CSignal impulse = DecayingNoise(20000, 8u);
        CPartitionedConvolver used;
        CPartitionedConvolver fresh;
        ASSERT_TRUE(used.Init(64, 1024, impulse.data(), 20000, 1));
        ASSERT_TRUE(fresh.Init(64, 1024, impulse.data(), 20000, 1));
        Convolve(used, DecayingNoise(12345, 1u), {64, 5});
        used.Reset();
        EXPECT_EQ(used.GetImpulseLength(), 20000);
        const CSignal input = SparseInput(25000, 6u);
        EXPECT_EQ(Convolve(used, input, {64}), Convolve(fresh, input, {64}));
    }

    TEST(PartitionedConvolverTest, WritesZerosWithoutAnImpulse)
    {
        const CSignal impulse = DecayingNoise(100, 1u);
        struct Case
        {
            const char* name;
            int head;
            int tail;
            const float* samples;
            int length;
            int stride;
            bool accepted;
        };
        const Case cases[] = {{"length 0", 64, 1024, impulse.data(), 0, 1, true},
                              {"no samples, length 0", 64, 1024, nullptr, 0, 1, true},
                              {"head block 0", 0, 1024, impulse.data(), 100, 1, false},
                              {"tail block 0", 64, 0, impulse.data(), 100, 1, false},
                              {"negative length", 64, 1024, impulse.data(), -5, 1, false},
                              {"negative stride", 64, 1024, impulse.data(), 100, -1, false},
                              {"no samples", 64, 1024, nullptr, 100, 1, false}};
        for (const Case& c : cases)
        {
            CPartitionedConvolver convolver;
            // A convolver that had an impulse loses it.
            ASSERT_TRUE(convolver.Init(64, 1024, impulse.data(), 100, 1));
            EXPECT_EQ(convolver.Init(c.head, c.tail, c.samples, c.length, c.stride), c.accepted) << c.name;
            EXPECT_EQ(convolver.GetImpulseLength(), 0) << c.name;
            const CSignal input = DecayingNoise(300, 3u);
            CSignal output(300, 5.0f);
            convolver.Process(input.data(), output.data(), 300);
            EXPECT_EQ(output, CSignal(300, 0.0f)) << c.name;
        }
        CPartitionedConvolver empty;
        CSignal output(10, 5.0f);
        empty.Process(output.data(), output.data(), 10);
        EXPECT_EQ(output, CSignal(10, 0.0f));
        empty.Process(output.data(), output.data(), 0);
    }

    // Runs every tail step as late as allowed: inside the wait before its result is read. A step started but not
    // yet run when the next starts, or read before it ran, shows in the output.
    class CLateConvolver : public CPartitionedConvolver
    {
    public:
        int m_started = 0;
        int m_waited = 0;
        bool m_pending = false;

    protected:
        void StartTailStep() override
        {
            EXPECT_FALSE(m_pending) << "a step started before the previous one was waited for";
            m_pending = true;
            ++m_started;
        }

        void WaitForTailStep() override
        {
            if (!m_pending)
                return;
            RunTailStep();
            m_pending = false;
            ++m_waited;
        }
    };

    TEST(PartitionedConvolverTest, TailStepsMayFinishAsLateAsTheirWait)
    {
        const CSignal impulse = DecayingNoise(100000, 31u);
        CPartitionedConvolver plain;
        CLateConvolver late;
        ASSERT_TRUE(plain.Init(64, 1024, impulse.data(), 100000, 1));
        ASSERT_TRUE(late.Init(64, 1024, impulse.data(), 100000, 1));
        const CSignal input = SparseInput(110000, 12u);
        EXPECT_EQ(Convolve(late, input, {64, 1000, 3}), Convolve(plain, input, {64, 1000, 3}));
        // One step per tail block; the last one is still waiting.
        EXPECT_EQ(late.m_started, 110000 / 1024);
        EXPECT_EQ(late.m_waited, late.m_started - 1);
        // Reset waits for it before it clears.
        late.Reset();
        EXPECT_EQ(late.m_waited, late.m_started);
    }

    TEST(PartitionedConvolverTest, ShortImpulsesNeedNoTailSteps)
    {
        const CSignal impulse = DecayingNoise(1000, 2u);
        CLateConvolver convolver;
        ASSERT_TRUE(convolver.Init(64, 1024, impulse.data(), 1000, 1));
        Convolve(convolver, SparseInput(20000, 1u), {64});
        EXPECT_EQ(convolver.m_started, 0);
    }
} // namespace PartitionedConvolverTest
