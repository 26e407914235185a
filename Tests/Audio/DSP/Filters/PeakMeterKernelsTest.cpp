/*
 * Runs the two kernels returned by GetPeakMeterKernelVariants over the same noise and requires the
 * resulting channel states to agree bit for bit. Cases() pairs ballistics with a starting state,
 * and the test crosses those pairs with block sizes and sample offsets. Both kernels begin from
 * the same state, and each keeps its own copy through two blocks, so a difference left by the
 * first block is carried into the second. The guard words are checked once both kernels have
 * finished.
 */
#include "Pellam/Audio/DSP/Filters/PeakMeterKernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

// The peak meter's holding kernel against the reference, bit for bit, over block sizes around every boundary, in
// every state the holding form must hand back to the reference (a slow attack, a detector hold, a held peak about
// to fall, an envelope near the flush threshold), with guard words around the samples and samples off alignment.
namespace PeakMeterKernelsTest
{
    namespace Filters = Pellam::Audio::DSP::Filters;
    using Filters::CPeakMeterBallistics;
    using Filters::CPeakMeterChannel;

    constexpr int kGuard = 8;
    // As a float this is a NaN, which is unequal even to itself, so the guards have to be compared
    // as integer bits.
    constexpr std::uint32_t kGuardBits = 0x7FC0DEADu;
    const int kSizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 31, 64, 511};

    bool Same(const CPeakMeterChannel& a, const CPeakMeterChannel& b)
    {
        // Comparing the doubles as integers tells 0.0 from -0.0 and lets identical NaNs match; ==
        // on the doubles would do neither.
        return a.detectorCounter == b.detectorCounter &&
               std::bit_cast<std::uint64_t>(a.envelope) == std::bit_cast<std::uint64_t>(b.envelope) &&
               a.clipped == b.clipped &&
               std::bit_cast<std::uint64_t>(a.maximum) == std::bit_cast<std::uint64_t>(b.maximum) &&
               a.heldCounter == b.heldCounter &&
               std::bit_cast<std::uint64_t>(a.held) == std::bit_cast<std::uint64_t>(b.held);
    }

    struct CCase
    {
        const char* name;
        CPeakMeterBallistics ballistics;
        CPeakMeterChannel start;
        float scale;
    };

    // The product's ballistics at 48 kHz: instant attack, no hold, 400 ms release, 1.5 s meter hold, 15 dB/s fall.
    CPeakMeterBallistics Product()
    {
        // A 400 ms release is 19200 samples, and 0.9998800785 to that power is about 0.1, or -20
        // dB. The hold is 1.5 × 48000 = 72000 samples, and 0.9999640216 to the power 48000 is
        // about -15 dB.
        CPeakMeterBallistics ballistics;
        ballistics.release = 0.9998800785;
        ballistics.meterHold = 72000;
        ballistics.fall = 0.9999640216;
        return ballistics;
    }

    std::vector<CCase> Cases()
    {
        std::vector<CCase> cases;
        CCase rest{"at rest", Product(), {}, 0.8f};
        cases.push_back(rest);
        CCase holding = rest;
        holding.name = "holding";
        holding.start.envelope = 0.3;
        holding.start.held = 0.95;
        // Two blocks of 511 samples take this count to 2022 at most, far from 72000, and noise
        // scaled by 0.8 cannot replace a held 0.95 or a maximum of 0.97.
        holding.start.heldCounter = 1000;
        holding.start.maximum = 0.97;
        cases.push_back(holding);
        CCase falling = holding;
        falling.name = "held peak about to fall";
        // Five samples short of the hold: a block of 4 stays within it and the next one runs past
        // it, while longer blocks cross over part-way through the first.
        falling.start.heldCounter = 72000 - 5;
        cases.push_back(falling);
        CCase clipping = rest;
        clipping.name = "clipping";
        clipping.scale = 1.3f;
        cases.push_back(clipping);
        CCase slow = rest;
        slow.name = "slow attack";
        slow.ballistics.attack = 0.99;
        cases.push_back(slow);
        CCase hold = rest;
        hold.name = "detector hold";
        hold.ballistics.hold = 3;
        cases.push_back(hold);
        CCase threshold = rest;
        threshold.name = "near the flush threshold";
        threshold.ballistics.release = 0.5;
        // With zero input and a release of 0.5 the envelope halves per sample: seven halvings take
        // 2^-1015 to 2^-1022, the smallest normal double.
        threshold.start.envelope = 0x1p-1015;
        threshold.scale = 0.0f;
        cases.push_back(threshold);
        return cases;
    }

    TEST(PeakMeterKernelsTest, HoldingGivesTheReferenceMeters)
    {
        int count = 0;
        const Filters::CPeakMeterKernels* variants = Filters::GetPeakMeterKernelVariants(count);
        // This must stop the test on failure, because the loops below index variants 0 and 1.
        ASSERT_EQ(count, 2);
        for (const CCase& c : Cases())
            for (int size : kSizes)
                for (int offset : {0, 1, 3})
                {
                    SCOPED_TRACE(testing::Message() << c.name << ", size " << size << ", offset " << offset);
                    // For size 4 and offset 3 the buffer has 23 words: guards at 0 to 10, samples
                    // at 11 to 14, guards at 15 to 22.
                    std::vector<float> buffer(static_cast<std::size_t>(size + 2 * kGuard + offset),
                                              std::bit_cast<float>(kGuardBits));
                    float* samples = buffer.data() + kGuard + offset;
                    // The seed depends on the size alone, so the offsets of one size see the same
                    // samples and a failure repeats.
                    std::mt19937 random(static_cast<std::uint32_t>(size) + 5u);
                    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
                    for (int i = 0; i < size; ++i)
                        samples[i] = c.scale * noise(random);
                    // Two blocks: the second starts where the first left.
                    CPeakMeterChannel expected = c.start;
                    CPeakMeterChannel actual = c.start;
                    for (int block = 0; block < 2; ++block)
                    {
                        variants[0].run(c.ballistics, expected, samples, 1, size);
                        variants[1].run(c.ballistics, actual, samples, 1, size);
                        EXPECT_TRUE(Same(expected, actual)) << "block " << block;
                    }
                    for (int i = 0; i < static_cast<int>(buffer.size()); ++i)
                    {
                        const bool guard = i < kGuard + offset || i >= kGuard + offset + size;
                        EXPECT_TRUE(!guard ||
                                    std::bit_cast<std::uint32_t>(buffer[static_cast<std::size_t>(i)]) == kGuardBits);
                    }
                }
    }
} // namespace PeakMeterKernelsTest
