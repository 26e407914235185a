/*
 * Feeds the same signals and meter states to two kernels and demands equal bits from both. A test
 * sets up CMeters objects and passes their Lane() pointers to a kernel, which advances the meters
 * in place, so each side needs its own copy of the start state. The reference is in turn checked
 * against CBranchyFollower, a plain sample-by-sample model. The bank tests keep one order of
 * calls: get a lane's column, write its levels, mark it pending, then run the bank or that lane,
 * with the meters staying where they are until the run.
 */
#include "Pellam/Audio/DSP/MeterKernels.h"
#include "Pellam/Audio/DSP/CMeterBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

// Every variant of the meter kernels the processor runs against the scalar reference, bit for bit: the gain stage's
// samples, levels and final gain, and the meters' followers and highest peaks, over block sizes around every vector
// boundary, with guard words around every buffer and buffers off the vector alignment. The reference follows the
// meters' branchy definition; the meter bank runs what the reference runs meter by meter.
namespace MeterKernelsTest
{
    using Pellam::Audio::DSP::CEnvelopeFollower;
    using Pellam::Audio::DSP::CMeterBank;
    using Pellam::Audio::DSP::CMeterKernels;
    using Pellam::Audio::DSP::CMeterLane;
    using Pellam::Audio::DSP::MetersColumnsKernel;

    // Counted in elements: 32 bytes of float or 64 bytes of double on each side, enough to catch a
    // vector write that starts inside the buffer and runs past its end.
    constexpr int kGuard = 8;
    // Zero is the empty block, 1 to 16 give every remainder for steps of 4 and 8, 31 and 511 stop
    // one short of a whole number of steps, and 64 leaves no remainder.
    const int kSizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 31, 64, 511};

    // A NaN with a payload no kernel writes.
    template <class T> T GuardValue()
    {
        // T must be 4 or 8 bytes wide. The choice is made at compile time because bit_cast accepts
        // only types of equal size, so the other branch must not be instantiated.
        if constexpr (sizeof(T) == 4)
            return std::bit_cast<T>(std::uint32_t(0x7FC0DEADu));
        else
            return std::bit_cast<T>(std::uint64_t(0x7FF8DEADBEEF0001ull));
    }

    // A buffer with guard values before and after, starting misaligned by offset elements.
    template <class T> class CGuarded
    {
    public:
        // The data part starts out filled with the guard value too, so an element a kernel forgets
        // to write differs from the reference's result. With size 5 and offset 3 the storage has
        // 24 elements: 0 to 10 are guards, 11 to 15 data and 16 to 23 guards.
        CGuarded(int size, int offset)
            : m_Storage(static_cast<std::size_t>(size + 2 * kGuard + offset), GuardValue<T>()), m_Offset(offset),
              m_Size(size)
        {}
        T* Data() { return m_Storage.data() + m_Offset + kGuard; }
        bool GuardsIntact() const
        {
            // A NaN is unequal even to itself, so the guards are compared as bytes.
            const T guard = GuardValue<T>();
            for (int i = 0; i < static_cast<int>(m_Storage.size()); ++i)
            {
                // The offset elements ahead of the front guard count as outside and are checked as
                // well.
                const bool inside = i >= m_Offset + kGuard && i < m_Offset + kGuard + m_Size;
                if (!inside && std::memcmp(&m_Storage[static_cast<std::size_t>(i)], &guard, sizeof(T)) != 0)
                    return false;
            }
            return true;
        }

    private:
        std::vector<T> m_Storage;
        int m_Offset;
        int m_Size;
    };

    // Stricter than comparing values: 0.0 and -0.0 differ here, while two NaNs with the same bits
    // are equal. A count of zero gives true.
    template <class T> bool SameBits(const T* a, const T* b, int count)
    {
        return std::memcmp(a, b, sizeof(T) * static_cast<std::size_t>(count)) == 0;
    }

    // Compares just the state that a run advances. Coefficients and hold length are left out, so a
    // test has to set them alike on both sides.
    bool SameFollower(const CEnvelopeFollower& a, const CEnvelopeFollower& b)
    {
        return std::bit_cast<std::uint64_t>(a.envelope) == std::bit_cast<std::uint64_t>(b.envelope) &&
               a.holdCounter == b.holdCounter;
    }

    // Noise with zeros of both signs, subnormal floats and full scale.
    std::vector<float> Signal(int size, std::uint32_t seed)
    {
        // The fixed seed gives both kernels of a comparison, and repeated calls within a run, the
        // same samples.
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        std::vector<float> samples(static_cast<std::size_t>(size));
        for (float& sample : samples)
        {
            sample = noise(random);
            // Takes a second draw for each sample: on average one in twelve becomes a negative
            // zero, one a subnormal and one full scale, and the others stay noise.
            switch (random() % 12)
            {
            case 0:
                sample = -0.0f;
                break;
            case 1:
                sample = 3e-41f;
                break;
            case 2:
                // Exactly 1.0 is the largest sample that does not count as a clip.
                sample = 1.0f;
                break;
            default:
                break;
            }
        }
        return samples;
    }

    // Noise with samples that are not numbers, of either sign, infinite, subnormal and beyond full scale.
    std::vector<float> OddSignal(int size, std::uint32_t seed)
    {
        std::vector<float> samples = Signal(size, seed);
        // Both sides of the clip limit are here: -1.0 does not clip, and the last entry is the
        // smallest float above 1.0, which does.
        const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                             -std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             -3e-41f,
                             1.5f,
                             -1.0f,
                             1.0000001f};
        // Replaces every third sample, starting with the first, and the seed shifts which value
        // comes first. With seed 7, sample 0 takes entry 7 and sample 3 takes entry 0, so even a
        // block of one sample holds an odd value and 24 samples go through all eight.
        for (int i = 0; i < size; i += 3)
            samples[static_cast<std::size_t>(i)] = odd[(i / 3 + static_cast<int>(seed)) % 8];
        return samples;
    }

    // Entry 0 of the variants is the one the others are measured against; the count is not needed
    // here.
    const CMeterKernels& Reference()
    {
        int count = 0;
        return Pellam::Audio::DSP::GetMeterKernelVariants(count)[0];
    }

    // The test parameter is an index into the variants, where 0 would compare the reference with
    // itself.
    class MeterKernelsTest : public testing::TestWithParam<int>
    {
    protected:
        void SetUp() override
        {
            int count = 0;
            const CMeterKernels* variants = Pellam::Audio::DSP::GetMeterKernelVariants(count);
            // Skipping in SetUp also keeps the test body from running, so the body never meets the
            // null m_Variant.
            if (GetParam() >= count)
                GTEST_SKIP() << "the processor does not run this variant";
            m_Variant = &variants[GetParam()];
        }
        // The reference and the variant over one block of lanes meters, pattern choosing the lanes that hold one.
        void RunMetersCase(int lanes, int pattern, int size, bool quiet);

        const CMeterKernels* m_Variant = nullptr;
    };

    // Runs both kernels from the same input and compares all three results: the samples, the
    // levels and the returned gain, from which a caller can go on with the next block.
    TEST_P(MeterKernelsTest, GainGivesTheReferenceSamplesLevelsAndGain)
    {
        struct CCase
        {
            float gain;
            float step;
            bool ramping;
            int levelsStride;
            // Samples that are not numbers (of either sign), infinite or subnormal among the noise.
            bool odd;
        };
        // The step departs from 1 only in the ramping rows. Gains of 1000 and 1e-30 drive the
        // results far above full scale and far below it, and the negative gain separates the sign
        // of a sample from its level.
        const CCase cases[] = {{1.0f, 1.0f, false, 1, false},    {0.001f, 1.0f, false, 1, false},
                               {1000.0f, 1.0f, false, 8, false}, {0.5f, 0.9866f, true, 1, false},
                               {1.0f, 1.01f, true, 8, false},    {1.0f, 1.0f, false, 1, true},
                               {-0.25f, 1.0f, false, 8, true},   {1e-30f, 1.0f, false, 1, true}};
        for (const CCase& c : cases)
            for (int size : kSizes)
                for (int offset : {0, 1, 3})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "gain " << c.gain << " ramp " << c.ramping << " size " << size << " offset "
                                 << offset << " stride " << c.levelsStride << " odd " << c.odd);
                    const std::vector<float> input = c.odd ? OddSignal(size, 7u) : Signal(size, 7u);
                    // Input and output are misaligned by different amounts, offset and offset + 1,
                    // so a kernel cannot count on one alignment for both.
                    CGuarded<float> in(size, offset);
                    std::copy(input.begin(), input.end(), in.Data());
                    CGuarded<float> expectedOut(size, offset + 1);
                    CGuarded<float> actualOut(size, offset + 1);
                    // Covers the gaps between strided levels too: 5 samples at stride 8 give 40
                    // elements, of which 5 are levels.
                    const int levelsSize = size * c.levelsStride;
                    CGuarded<double> expectedLevels(levelsSize, offset);
                    CGuarded<double> actualLevels(levelsSize, offset);
                    // The gaps need the same known content on both sides. They are part of the
                    // comparison below, so a stray write between two levels is found, which the
                    // outer guards alone would miss.
                    std::fill(expectedLevels.Data(), expectedLevels.Data() + levelsSize, 0.0);
                    std::fill(actualLevels.Data(), actualLevels.Data() + levelsSize, 0.0);
                    const float expectedGain =
                        Reference().gain(in.Data(), 1, expectedOut.Data(), 1, expectedLevels.Data(), c.levelsStride,
                                         size, c.gain, c.step, c.ramping);
                    const float actualGain = m_Variant->gain(in.Data(), 1, actualOut.Data(), 1, actualLevels.Data(),
                                                             c.levelsStride, size, c.gain, c.step, c.ramping);
                    // The final gain is compared as bits too: a ramp that rounds differently by
                    // one step would drift apart over the blocks that follow.
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(expectedGain), std::bit_cast<std::uint32_t>(actualGain));
                    EXPECT_TRUE(SameBits(expectedOut.Data(), actualOut.Data(), size));
                    EXPECT_TRUE(SameBits(expectedLevels.Data(), actualLevels.Data(), levelsSize));
                    EXPECT_TRUE(actualOut.GuardsIntact());
                    EXPECT_TRUE(actualLevels.GuardsIntact());
                }
    }

    // Tests the kernel that takes levels without applying a gain. It also reports whether the
    // block clipped, and that answer is checked against a count made here.
    TEST_P(MeterKernelsTest, LevelsGiveTheReferenceLevelsAndClips)
    {
        struct CCase
        {
            const char* name;
            int stride;
            bool odd;
            // Below full scale throughout: no clip.
            float scale;
        };
        // Stride 0 reads the first sample again for each level, so the whole block rests on one
        // value.
        const CCase cases[] = {{"noise", 1, false, 1.0f},
                               {"quiet noise", 1, false, 0.5f},
                               {"odd samples", 1, true, 1.0f},
                               {"strided", 2, false, 1.0f},
                               {"strided odd samples", 3, true, 1.0f},
                               {"one sample repeated", 0, true, 1.0f}};
        for (const CCase& c : cases)
            for (int size : kSizes)
                for (int offset : {0, 1, 3})
                {
                    SCOPED_TRACE(testing::Message() << c.name << ", size " << size << " offset " << offset);
                    // At least one sample is needed even for an empty block or stride 0. Five
                    // samples at stride 3 take a span of 15.
                    const int span = std::max(size * c.stride, 1);
                    std::vector<float> input = c.odd ? OddSignal(span, 5u + size) : Signal(span, 5u + size);
                    // A scale of 0.5 brings the full-scale samples of the noise down to 0.5 as
                    // well, which is what lets the quiet case demand no clip.
                    for (float& sample : input)
                        sample *= c.scale;
                    CGuarded<float> in(span, offset);
                    std::copy(input.begin(), input.end(), in.Data());
                    CGuarded<double> expected(size, offset);
                    // One element further along than the expected levels, so the two outputs never
                    // share an alignment.
                    CGuarded<double> actual(size, offset + 1);
                    const bool expectedClip = Reference().levels(in.Data(), c.stride, size, expected.Data());
                    const bool actualClip = m_Variant->levels(in.Data(), c.stride, size, actual.Data());
                    EXPECT_EQ(expectedClip, actualClip);
                    EXPECT_TRUE(SameBits(expected.Data(), actual.Data(), size));
                    EXPECT_TRUE(actual.GuardsIntact());
                    if (c.scale < 1.0f && !c.odd)
                    {
                        EXPECT_FALSE(actualClip);
                    }
                    // Works out the clip from the samples themselves, so that two kernels that are
                    // wrong in the same way do not pass. A NaN fails the comparison and is no clip
                    // by itself, an infinity is one, and an empty block has none. Samples skipped
                    // by the stride do not count.
                    bool beyond = false;
                    for (int n = 0; n < size; ++n)
                        beyond = beyond || std::fabs(in.Data()[n * c.stride]) > 1.0f;
                    EXPECT_EQ(expectedClip, beyond);
                }
    }

    // One meter as a test sets it up.
    struct CMeters
    {
        CEnvelopeFollower peak;
        CEnvelopeFollower peakHold;
        double maxPeak = 0.0;
        // Hands out pointers into this object, so it must not move while the lane is in use. Tests
        // that keep meters in a vector therefore fill the vector completely before they take any
        // lanes.
        CMeterLane Lane() { return {&peak, &peakHold, &maxPeak}; }
    };

    // A channel strip's ballistics at 48 kHz: "Peak" falls 20 dB in 0.6 s; "Peak Hold" holds 1.5 s, then falls
    // 20 dB in 0.8 s; both rise at once.
    void SetStripBallistics(CMeters& meters)
    {
        // The coefficient is applied once a sample: 0.6 s at 48 kHz is 28800 samples, and the
        // factor raised to that power is 0.1, which is 20 dB down. One step is about 0.99992.
        meters.peak.releaseCoefficient = std::exp(-std::log(10.0) / (0.6 * 48000.0));
        // 1.5 s at 48000 samples a second, so the blocks of these tests end long before a hold
        // that starts within them.
        meters.peakHold.holdLength = 72000;
        meters.peakHold.releaseCoefficient = std::exp(-std::log(10.0) / (0.8 * 48000.0));
    }

    // Meters in the states the vector form must tell apart: at rest, holding, about to release, released, near
    // the flush threshold, with a slow attack, and silent.
    CMeters MetersFor(int kind)
    {
        // The kinds repeat after seven, so lane 7 starts like lane 0. Fields a case does not set
        // keep their defaults and the strip ballistics.
        CMeters meters;
        SetStripBallistics(meters);
        switch (kind % 7)
        {
        case 0:
            break;
        case 1:
            meters.peak.envelope = 0.5;
            meters.peakHold.envelope = 0.7;
            meters.peakHold.holdCounter = 100;
            break;
        case 2:
            // Twenty samples of the hold are left. In a block that stays below 0.9 the held peak
            // stands for 20 samples and starts to fall with the 21st.
            meters.peakHold.envelope = 0.9;
            meters.peakHold.holdCounter = meters.peakHold.holdLength - 20;
            break;
        case 3:
            // The hold is already used up, so the held peak falls from the first sample that does
            // not exceed it.
            meters.peakHold.envelope = 0.9;
            meters.peakHold.holdCounter = meters.peakHold.holdLength;
            break;
        case 4:
            // A fast release from near the threshold crosses it within a block.
            meters.peak.envelope = 0x1p-1015;
            // In silence the envelope halves with each sample. Six halvings give 2^-1021, which is
            // not yet below the threshold; the seventh gives 2^-1022 and is flushed to zero.
            meters.peak.releaseCoefficient = 0.5;
            meters.peakHold.envelope = 0.25;
            break;
        case 5:
            // The only kind that does not rise at once: from 0.1 towards a level of 1.0 the first
            // step gives (0.1 - 1.0) * 0.9 + 1.0 = 0.19.
            meters.peak.attackCoefficient = 0.9;
            meters.peak.envelope = 0.1;
            break;
        default:
            // Both values lie above the highest level the random rows produce, 1.2, so the
            // envelope can only fall and the highest peak has to stay as it is.
            meters.maxPeak = 2.0;
            meters.peak.envelope = 1.5;
            break;
        }
        return meters;
    }

    // Which lanes of a row hold meters: all, every third left out, the lower four left out (the upper register
    // alone), the first three and the eighth of each eight (a bank's strips and output meter at three bands).
    bool LanePresent(int pattern, int lane)
    {
        // Pattern 2 leaves a row of four lanes or fewer without any meter, so a kernel must also
        // cope with nothing to run. In the first eight lanes, pattern 3 keeps 0, 1, 2 and 7.
        return pattern == 0 || (pattern == 1 && lane % 3 != 1) || (pattern == 2 && lane >= 4) ||
               (pattern == 3 && (lane % 8 < 3 || lane % 8 == 7));
    }

    // The meters of fresh copies of the lanes' start states run by the columns kernel over the levels of rows
    // (lanes side by side, stride apart) laid out as columns with a gap between them; each lane's results are
    // compared with the row kernel's.
    void ExpectColumnsGiveTheRows(MetersColumnsKernel columns, const std::vector<CMeters>& start,
                                  const std::vector<bool>& present, const std::vector<CMeters>& rows,
                                  const double* levels, int stride, int size)
    {
        // The start states come in by const reference and are copied below, so a caller can pass
        // the same ones for several kernels.
        const int lanes = static_cast<int>(start.size());
        // The gap of three between columns makes the stride differ from the block length, so a
        // kernel that steps by the length reads the wrong lane's levels.
        const int columnStride = size + 3;
        std::vector<double> laidOut(static_cast<std::size_t>(lanes * columnStride + 1), GuardValue<double>());
        // Turns rows into columns. With size 5 the columns lie 8 apart, so with rows of 8 the
        // level of lane 2 at sample 3 moves from index 3 * 8 + 2 = 26 to 2 * 8 + 3 = 19. Lanes
        // without a meter are laid out too; the gaps keep the guard NaN.
        for (int l = 0; l < lanes; ++l)
            for (int j = 0; j < size; ++j)
                laidOut[static_cast<std::size_t>(l * columnStride + j)] = levels[j * stride + l];
        std::vector<CMeters> actual = start;
        std::vector<CMeterLane> actualLanes;
        // A default lane stands for "no meter here"; the copy behind it must come out of the run
        // as it went in.
        for (int l = 0; l < lanes; ++l)
            actualLanes.push_back(present[static_cast<std::size_t>(l)] ? actual[static_cast<std::size_t>(l)].Lane()
                                                                       : CMeterLane());
        columns(actualLanes.data(), lanes, laidOut.data(), columnStride, size);
        // Lanes without a meter are compared as well. Neither kernel was given pointers to them,
        // so both sides should still hold the start state.
        for (int l = 0; l < lanes; ++l)
        {
            const CMeters& e = rows[static_cast<std::size_t>(l)];
            const CMeters& a = actual[static_cast<std::size_t>(l)];
            EXPECT_TRUE(SameFollower(e.peak, a.peak)) << "columns, lane " << l;
            EXPECT_TRUE(SameFollower(e.peakHold, a.peakHold)) << "columns, lane " << l;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(e.maxPeak), std::bit_cast<std::uint64_t>(a.maxPeak))
                << "columns, lane " << l;
        }
    }

    // Goes through 1280 combinations. The lane counts lie on and around multiples of four, and the
    // ones above the bank's width make the kernel take more than one group of lanes.
    TEST_P(MeterKernelsTest, MetersGiveTheReferenceFollowersAndPeaks)
    {
        for (int lanes : {1, 3, 4, 5, 7, 8, 11, 16})
            for (int pattern : {0, 1, 2, 3})
                for (int size : kSizes)
                    for (bool quiet : {false, true})
                    {
                        SCOPED_TRACE(testing::Message() << "lanes " << lanes << " pattern " << pattern << " size "
                                                        << size << " quiet " << quiet);
                        RunMetersCase(lanes, pattern, size, quiet);
                    }
    }

    void MeterKernelsTest::RunMetersCase(int lanes, int pattern, int size, bool quiet)
    {
        // Rows as wide as the bank's, or two of them.
        const int stride = lanes > CMeterBank::kLanes ? 2 * CMeterBank::kLanes : CMeterBank::kLanes;
        // Columns past the last lane are filled with levels as well, so a kernel that reads too
        // many lanes finds plausible values, not zeros.
        CGuarded<double> levels(size * stride, 1);
        std::mt19937 random(11u);
        std::uniform_real_distribution<double> level(0.0, 1.2);
        for (int i = 0; i < size * stride; ++i)
            levels.Data()[i] = quiet ? 0.0 : level(random);
        std::vector<CMeters> expected;
        std::vector<CMeters> actual;
        for (int l = 0; l < lanes; ++l)
        {
            // In quiet runs the kinds are shifted by four, so lane 0 is the fast release near the
            // flush threshold. Without the shift a row of one lane would be silent and at rest
            // from start to end.
            expected.push_back(MetersFor(l + (quiet ? 4 : 0)));
            actual.push_back(MetersFor(l + (quiet ? 4 : 0)));
        }
        // Copied before any kernel runs, because the row kernels below change the meters in place
        // and the column kernels need the same start.
        const std::vector<CMeters> start = expected;
        std::vector<bool> presence;
        // The lanes are taken only now that both vectors have their final size; a later push_back
        // could move the meters and leave the pointers dangling.
        std::vector<CMeterLane> expectedLanes;
        std::vector<CMeterLane> actualLanes;
        for (int l = 0; l < lanes; ++l)
        {
            const bool present = LanePresent(pattern, l);
            presence.push_back(present);
            expectedLanes.push_back(present ? expected[static_cast<std::size_t>(l)].Lane() : CMeterLane());
            actualLanes.push_back(present ? actual[static_cast<std::size_t>(l)].Lane() : CMeterLane());
        }
        Reference().meters(expectedLanes.data(), lanes, levels.Data(), stride, size);
        m_Variant->meters(actualLanes.data(), lanes, levels.Data(), stride, size);
        // Ties the reference's own column kernel to its row kernel, so that both layouts rest on
        // one result; the next call does the same for the variant.
        ExpectColumnsGiveTheRows(Reference().columns, start, presence, expected, levels.Data(), stride, size);
        ExpectColumnsGiveTheRows(m_Variant->columns, start, presence, expected, levels.Data(), stride, size);
        for (int l = 0; l < lanes; ++l)
        {
            const CMeters& e = expected[static_cast<std::size_t>(l)];
            const CMeters& a = actual[static_cast<std::size_t>(l)];
            EXPECT_TRUE(SameFollower(e.peak, a.peak)) << "lane " << l;
            EXPECT_TRUE(SameFollower(e.peakHold, a.peakHold)) << "lane " << l;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(e.maxPeak), std::bit_cast<std::uint64_t>(a.maxPeak)) << "lane " << l;
        }
        // The variant, the reference and the column copies all read this buffer, and a write
        // beyond its ends would show here.
        EXPECT_TRUE(levels.GuardsIntact());
    }

    // Moving meters whose held peaks hold through the block, as a playing strip's do: the variants find the held
    // peak's last rise and the lowest envelope without following them sample by sample, so the blocks here are
    // longer than the stretches they keep, with the highest level early, late, repeated across stretches, equal
    // to the held peak, beside NaN and negative levels, a meter at rest and a held peak or highest peak that is
    // not a number or was just reset.
    TEST_P(MeterKernelsTest, MovingMetersGiveTheReferenceFollowersAndPeaks)
    {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        struct CCase
        {
            const char* name;
            // Where a level of peak goes (-1: none), and where a second one (repeated highest level).
            int peakAt;
            // A position of -1 matches no sample, since samples count from 0.
            int againAt;
            double peak;
            // A lane's level at oddAt (-1: none), in lane oddLane only.
            int oddAt;
            // Placed after the highest level, so it wins where both fall on the same sample.
            double odd;
            int oddLane;
            // Start of lane 0: envelope, held peak, highest peak; levels of lane 0 all zero.
            double envelope;
            // Applies to lane 0 alone, like the envelope and the highest peak beside it. The other
            // lanes start from fixed values, so lane 0 is odd among ordinary neighbours.
            double held;
            double maxPeak;
            bool silentFirstLane;
        };
        // A position beyond the block has no effect: 997 counts only in the blocks of 1000, and a
        // block of one sample sees only the highest level placed at 0. In the last row the
        // envelope falls by about 8 % in 1000 samples, so it nears the threshold but does not
        // cross it; that would take a fall to a quarter.
        const CCase cases[] = {
            {"noise only", -1, -1, 0.0, -1, 0.0, 0, 0.5, 0.6, 0.6, false},
            {"highest level first", 0, -1, 0.95, -1, 0.0, 0, 0.5, 0.6, 0.6, false},
            {"highest level in the last stretch", 997, -1, 0.95, -1, 0.0, 0, 0.5, 0.6, 0.6, false},
            {"highest level at a stretch's end and the next one's start", 127, 128, 0.95, -1, 0.0, 0, 0.5, 0.6, 0.6,
             false},
            {"highest level repeated stretches apart", 130, 700, 0.95, -1, 0.0, 0, 0.5, 0.6, 0.6, false},
            {"highest level equal to the held peak", 300, -1, 0.75, -1, 0.0, 0, 0.5, 0.75, 0.75, false},
            {"a level that is not a number", 200, -1, 0.95, 150, kNaN, 1, 0.5, 0.6, 0.6, false},
            {"highest level twice in one stretch", 140, 200, 0.95, -1, 0.0, 0, 0.5, 0.6, 0.6, false},
            {"a negative level", 200, -1, 0.95, 50, -0.5, 2, 0.5, 0.6, 0.6, false},
            {"a level far below zero", 200, -1, 0.95, 50, -1e300, 2, 0.5, 0.6, 0.6, false},
            {"a held peak that is not a number", 200, -1, 0.95, -1, 0.0, 0, 0.5, kNaN, 0.6, false},
            {"a highest peak just reset", -1, -1, 0.0, -1, 0.0, 0, 0.5, 0.6, 0.0, false},
            {"a meter at rest beside moving ones", 400, -1, 0.95, -1, 0.0, 0, 0.0, 0.0, 0.0, false},
            {"a silent meter at rest beside moving ones", 400, -1, 0.95, -1, 0.0, 0, 0.0, 0.0, 0.0, true},
            {"an envelope falling towards the flush threshold", -1, -1, 0.0, -1, 0.0, 0, 0x1p-1019, 0.6, 0.6, true},
        };
        for (const CCase& c : cases)
            for (int pattern : {0, 3})
                for (int lanes : {1, 4, 8})
                    for (int size : {1, 127, 128, 129, 300, 1000})
                    {
                        SCOPED_TRACE(testing::Message()
                                     << c.name << ", lanes " << lanes << " pattern " << pattern << " size " << size);
                        const int stride = CMeterBank::kLanes;
                        std::vector<double> levels(static_cast<std::size_t>(size * stride));
                        std::mt19937 random(7u);
                        // Stays below 0.75 and 0.95, so a level placed on purpose is the highest
                        // of its block.
                        std::uniform_real_distribution<double> level(0.05, 0.7);
                        for (double& value : levels)
                            value = level(random);
                        for (int j = 0; j < size; ++j)
                            for (int l = 0; l < stride; ++l)
                            {
                                double& value = levels[static_cast<std::size_t>(j * stride + l)];
                                // The highest level goes into every lane of the row, the odd one
                                // into a single lane, and silence comes last so that it also wipes
                                // a highest level out of lane 0.
                                if (j == c.peakAt || j == c.againAt)
                                    value = c.peak;
                                if (j == c.oddAt && l == c.oddLane)
                                    value = c.odd;
                                if (l == 0 && c.silentFirstLane)
                                    value = 0.0;
                            }
                        std::vector<CMeters> expected(static_cast<std::size_t>(lanes));
                        std::vector<CMeters> actual(static_cast<std::size_t>(lanes));
                        std::vector<bool> presence;
                        std::vector<CMeterLane> expectedLanes;
                        std::vector<CMeterLane> actualLanes;
                        for (int l = 0; l < lanes; ++l)
                        {
                            for (std::vector<CMeters>* meters : {&expected, &actual})
                            {
                                CMeters& m = (*meters)[static_cast<std::size_t>(l)];
                                SetStripBallistics(m);
                                // The envelopes step up from lane to lane: lane 1 starts at 0.45
                                // and lane 7 at 0.75. From lane 5 on they exceed the held peak of
                                // 0.6, so there the held peak rises with the first sample.
                                m.peak.envelope = l == 0 ? c.envelope : 0.4 + 0.05 * l;
                                m.peakHold.envelope = l == 0 ? c.held : 0.6;
                                // Starts within the hold but not at its beginning, so a kernel
                                // that restarts the count without a rise ends with the wrong
                                // counter.
                                m.peakHold.holdCounter = 10;
                                m.maxPeak = l == 0 ? c.maxPeak : 0.6;
                            }
                            const bool present = LanePresent(pattern, l);
                            presence.push_back(present);
                            expectedLanes.push_back(present ? expected[static_cast<std::size_t>(l)].Lane()
                                                            : CMeterLane());
                            actualLanes.push_back(present ? actual[static_cast<std::size_t>(l)].Lane() : CMeterLane());
                        }
                        // Taken while the actual meters are still untouched, as the start for the
                        // column kernel.
                        const std::vector<CMeters> start = actual;
                        Reference().meters(expectedLanes.data(), lanes, levels.data(), stride, size);
                        m_Variant->meters(actualLanes.data(), lanes, levels.data(), stride, size);
                        ExpectColumnsGiveTheRows(m_Variant->columns, start, presence, expected, levels.data(), stride,
                                                 size);
                        for (int l = 0; l < lanes; ++l)
                        {
                            const CMeters& e = expected[static_cast<std::size_t>(l)];
                            const CMeters& a = actual[static_cast<std::size_t>(l)];
                            EXPECT_TRUE(SameFollower(e.peak, a.peak)) << "lane " << l;
                            // The failure text shows envelope and counter of both sides, because
                            // the envelopes can be equal while the last rise was placed at the
                            // wrong sample.
                            EXPECT_TRUE(SameFollower(e.peakHold, a.peakHold))
                                << "lane " << l << ": " << e.peakHold.envelope << " held " << e.peakHold.holdCounter
                                << " beside " << a.peakHold.envelope << " held " << a.peakHold.holdCounter;
                            EXPECT_EQ(std::bit_cast<std::uint64_t>(e.maxPeak), std::bit_cast<std::uint64_t>(a.maxPeak))
                                << "lane " << l;
                        }
                    }
    }

    // The variants after the reference, where the processor runs them.
    INSTANTIATE_TEST_SUITE_P(Variants, MeterKernelsTest, testing::Values(1));

    // The meters' definition, step by step: a rise is followed at the attack rate (taken at once for a held
    // peak), a fall waits for the hold, then follows the release; every envelope is flushed.
    struct CBranchyFollower
    {
        double attack = 0.0;
        double release = 0.0;
        int hold = 0;
        int counter = 0;
        double envelope = 0.0;

        // Takes one level and updates envelope and counter. With instant set, a rise ignores the
        // attack, as a held peak needs.
        void Step(double a, bool instant)
        {
            // Strictly greater: a level equal to the envelope is no rise and does not restart the
            // hold. A NaN level fails this test too and is treated as a fall.
            if (a > envelope)
            {
                counter = 0;
                // With an attack of 0 this gives the level itself; with 0.99 a step from 0 towards
                // 1 gives 0.01.
                envelope = instant ? a : (envelope - a) * attack + a;
            }
            else if (counter < hold)
                ++counter;
            else
            {
                // The fall, r·e + (1 - r)·a with the envelope's share fused (one rounding), may round below a level
                // it falls towards; a follower that rises at once then takes the level.
                const double released = std::fma(release, envelope, (1.0 - release) * a);
                // Only followers that rise at once are lifted to the level. One with a slow attack
                // keeps the rounded value and approaches the level on later samples.
                envelope = (instant || attack == 0.0) && released < a ? a : released;
            }
            // Runs after all three branches. A value of exactly 2^-1021 is kept; smaller ones
            // become zero, so the envelope does not linger among the subnormal numbers.
            envelope = std::fabs(envelope) < 0x1p-1021 ? 0.0 : envelope;
        }
    };

    // Every other comparison leans on the reference, so this test measures the reference itself
    // against the model above, with no vector code involved.
    TEST(MeterKernelsReferenceTest, FollowsTheMetersDefinition)
    {
        struct CCase
        {
            const char* name;
            double attack;
            double release;
            int hold;
            // The release of the held peak, as release is that of the detector; meterHold is
            // likewise the held peak's own hold.
            double fall;
            int meterHold;
            double scale;
        };
        // The output meter's defaults at 48 kHz, then a slow attack, a detector hold, a held peak that falls
        // within the block and a release that crosses the flush threshold.
        const CCase cases[] = {{"defaults", 0.0, 0.9998800785, 0, 0.9999640216, 72000, 0.8},
                               {"slow attack", 0.99, 0.9998800785, 0, 0.9999640216, 72000, 0.8},
                               {"detector hold", 0.0, 0.99, 3, 0.9999640216, 72000, 0.8},
                               {"falling held peak", 0.0, 0.99, 0, 0.995, 5, 1.3},
                               {"flush threshold", 0.0, 1e-300, 0, 1e-300, 0, 1e-10}};
        for (const CCase& c : cases)
            for (int size : kSizes)
            {
                SCOPED_TRACE(testing::Message() << c.name << ", size " << size);
                std::mt19937 random(static_cast<std::uint32_t>(size) + 5u);
                std::uniform_real_distribution<double> noise(0.0, c.scale);
                std::vector<double> levels(static_cast<std::size_t>(size));
                // About one level in five is silent, which breaks up the noise and gives the hold
                // and the release something to do.
                for (double& level : levels)
                    level = random() % 5 == 0 ? 0.0 : noise(random);
                CBranchyFollower detector{c.attack, c.release, c.hold};
                // The held peak has no attack of its own, since it is stepped with instant set.
                CBranchyFollower held{0.0, c.fall, c.meterHold};
                double maximum = 0.0;
                CMeters meters;
                meters.peak.attackCoefficient = c.attack;
                meters.peak.releaseCoefficient = c.release;
                meters.peak.holdLength = c.hold;
                meters.peakHold.releaseCoefficient = c.fall;
                meters.peakHold.holdLength = c.meterHold;
                // The pointers stay the same for both blocks, so the second call continues from
                // the state the first one left in the meters.
                const CMeterLane lane = meters.Lane();
                // Two blocks: the second starts where the first left.
                for (int block = 0; block < 2; ++block)
                {
                    for (double level : levels)
                    {
                        // The order matters: the detector moves first, and its new envelope, not
                        // the raw level, feeds both the maximum and the held peak. With a slow
                        // attack the highest peak can therefore stay below the highest level.
                        detector.Step(level, false);
                        maximum = std::max(maximum, detector.envelope);
                        held.Step(detector.envelope, true);
                    }
                    Reference().meters(&lane, 1, levels.data(), 1, size);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(meters.peak.envelope),
                              std::bit_cast<std::uint64_t>(detector.envelope));
                    // The counter is compared after both blocks; an error in it would alter the
                    // sound of nothing yet, but would end a later hold at the wrong sample.
                    EXPECT_EQ(meters.peak.holdCounter, detector.counter);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(meters.peakHold.envelope),
                              std::bit_cast<std::uint64_t>(held.envelope));
                    EXPECT_EQ(meters.peakHold.holdCounter, held.counter);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(meters.maxPeak), std::bit_cast<std::uint64_t>(maximum));
                }
            }
    }

    // Sends the same signal through the bank and through the reference one meter at a time, and
    // expects the same followers.
    TEST(MeterBankTest, RunsWhatTheReferenceRunsStripByStrip)
    {
        CMeterBank bank;
        bank.Init(64);
        std::vector<CMeters> banked;
        std::vector<CMeters> alone;
        // Both vectors are complete before the first Lane() below, as the bank keeps the pointers
        // until it runs.
        for (int l = 0; l < 5; ++l)
        {
            banked.push_back(MetersFor(l));
            alone.push_back(MetersFor(l));
        }
        const std::vector<float> input = Signal(64, 3u);
        std::vector<float> output(64);
        std::vector<double> levels(64);
        // Lanes 0 to 3 with blocks of 64, lane 4 with a shorter one: it runs on its own.
        for (int l = 0; l < 5; ++l)
        {
            const int count = l < 4 ? 64 : 40;
            // Gains from 0.25 in lane 0 to 1.25 in lane 4, so each lane has levels of its own and
            // a mix-up of lanes shows in the result.
            const float gain = 0.25f * static_cast<float>(l + 1);
            double* column = bank.GetLevels(l, count);
            ASSERT_NE(column, nullptr);
            // Writes straight into the bank's column, using the bank's stride. This has to come
            // before SetPending, which announces the levels as ready.
            Reference().gain(input.data(), 1, output.data(), 1, column, CMeterBank::kLevelsStride, count, gain, 1.0f,
                             false);
            bank.SetPending(l, banked[static_cast<std::size_t>(l)].Lane(), count);
            EXPECT_TRUE(bank.IsPending(l));
            // The same gain with adjacent levels, so the two sides differ only in where the levels
            // lie.
            Reference().gain(input.data(), 1, output.data(), 1, levels.data(), 1, count, gain, 1.0f, false);
            const CMeterLane lane = alone[static_cast<std::size_t>(l)].Lane();
            Reference().meters(&lane, 1, levels.data(), 1, count);
        }
        // The meters of the bank move only here, after all five lanes were handed over.
        bank.Run();
        for (int l = 0; l < 5; ++l)
        {
            SCOPED_TRACE(l);
            EXPECT_FALSE(bank.IsPending(l));
            EXPECT_TRUE(
                SameFollower(banked[static_cast<std::size_t>(l)].peak, alone[static_cast<std::size_t>(l)].peak));
            EXPECT_TRUE(SameFollower(banked[static_cast<std::size_t>(l)].peakHold,
                                     alone[static_cast<std::size_t>(l)].peakHold));
            EXPECT_EQ(banked[static_cast<std::size_t>(l)].maxPeak, alone[static_cast<std::size_t>(l)].maxPeak);
        }
    }

    // Covers the two rules a caller of GetLevels depends on: it may run pending work first, and it
    // answers null where it has no column to give.
    TEST(MeterBankTest, APendingColumnRunsBeforeItIsWrittenAgainAndLongBlocksFindNoRoom)
    {
        CMeterBank bank;
        bank.Init(32);
        CMeters meters = MetersFor(0);
        double* column = bank.GetLevels(2, 32);
        ASSERT_NE(column, nullptr);
        for (int j = 0; j < 32; ++j)
            column[j * CMeterBank::kLevelsStride] = 0.5;
        bank.SetPending(2, meters.Lane(), 32);
        // Marking a block as pending runs nothing: the envelope still has its start value.
        EXPECT_EQ(meters.peak.envelope, 0.0);
        // Asking for the column again runs the pending block first.
        EXPECT_NE(bank.GetLevels(2, 16), nullptr);
        EXPECT_FALSE(bank.IsPending(2));
        EXPECT_EQ(meters.peak.envelope, 0.5);
        EXPECT_EQ(meters.maxPeak, 0.5);
        // One sample more than Init made room for gives null, and so does the lane number just
        // past the last one; a caller has to check the pointer before it writes.
        EXPECT_EQ(bank.GetLevels(2, 33), nullptr);
        EXPECT_EQ(bank.GetLevels(CMeterBank::kLanes, 8), nullptr);
    }
    TEST(MeterBankTest, ACopyRunsItsOwnColumnsAfterTheSourceIsGone)
    {
        CMeters first = MetersFor(0);
        // On the heap so that the source can be destroyed while its copies live on. The meters are
        // declared before it, because a pending lane points into them.
        auto bank = std::make_unique<CMeterBank>();
        bank->Init(16);
        // A block run, so that the source has a set-up, then one left pending.
        for (int block = 0; block < 2; ++block)
        {
            double* column = bank->GetLevels(0, 16);
            ASSERT_NE(column, nullptr);
            // The first block holds 0.25 and the second, which stays pending, 0.5; the latter is
            // the value looked for in the copies.
            std::fill(column, column + 16, 0.25 * (block + 1));
            bank->SetPending(0, first.Lane(), 16);
            if (block == 0)
                bank->Run();
        }
        CMeterBank copy(*bank);
        CMeterBank assigned;
        assigned = *bank;
        // Running the source must not use up the pending block of the copies. Destroying it then
        // shows whether they have their own columns: one that still pointed into the source would
        // read freed memory.
        bank->Run();
        bank.reset();
        for (CMeterBank* b : {&copy, &assigned})
        {
            EXPECT_TRUE(b->IsPending(0));
            // Asking for the column runs the copied pending block; the column holds the copied levels.
            double* column = b->GetLevels(0, 16);
            ASSERT_NE(column, nullptr);
            EXPECT_FALSE(b->IsPending(0));
            EXPECT_EQ(column[15], 0.5);
            // Starts from rest, so an envelope of 0.75 can come only from the new levels and not
            // from the copied 0.5.
            CMeters second = MetersFor(0);
            std::fill(column, column + 16, 0.75);
            b->SetPending(0, second.Lane(), 16);
            b->Run();
            EXPECT_EQ(second.peak.envelope, 0.75);
            EXPECT_EQ(second.maxPeak, 0.75);
        }
    }

    // The bank keeps its meters' set-up from block to block. Between blocks, while the levels run, each case
    // changes what that set-up rests on or what the meters hold: the bank's followers must stay those of a fresh
    // run of each meter on its own by the reference.
    class CBankScene
    {
    public:
        // More meters than the lanes run at once, so that a case can hand a lane to a meter that
        // has not run yet.
        static constexpr int kMeters = 10;

        CBankScene()
        {
            for (int m = 0; m < kMeters; ++m)
            {
                // Start kind 2 is replaced by 1, so meters 0 to 3 get the kinds 0, 1, 1 and 3, and
                // the pattern repeats after four.
                m_Banked[m] = MetersFor(m % 4 == 2 ? 1 : m % 4);
                m_Alone[m] = m_Banked[m];
            }
            m_Bank.Init(m_MaxBlock);
        }

        // Meter m, in the bank and on its own alike.
        template <class TChange> void Change(int m, TChange change)
        {
            // The change is called twice, once for each side, so it must do the same both times
            // and not depend on the first call.
            change(m_Banked[m]);
            change(m_Alone[m]);
        }
        // Which meter lane l runs (-1: none), its block length and its levels' scale.
        int m_MeterOf[CMeterBank::kLanes] = {0, 1, 2, -1, -1, -1, -1, 3};
        // Settings keep their value until a case changes them again, so a change made at one block
        // also holds for the later ones.
        int m_Length[CMeterBank::kLanes] = {64, 64, 64, 64, 64, 64, 64, 64};
        float m_Scale[CMeterBank::kLanes] = {0.8f, 0.5f, 1.2f, 0.7f, 0.6f, 0.9f, 0.3f, 0.95f};
        // A lane whose meter is read (its lane run alone) before the bank runs, or -1.
        int m_ReadLane = -1;
        // Must cover the longest length a case uses, because RunBlock insists on getting a column.
        int m_MaxBlock = 512;
        CMeterBank m_Bank;

        // Plays one block through the bank and through the reference, then compares all meters.
        // The bank's side uses the kernels GetMeterKernels gives, so gain stage and meters are
        // tested together.
        void RunBlock(int block)
        {
            for (int l = 0; l < CMeterBank::kLanes; ++l)
            {
                const int m = m_MeterOf[l];
                // A lane without a meter is never marked pending, and its meter, if it had one
                // before, rests on both sides.
                if (m < 0)
                    continue;
                const int count = m_Length[l];
                // The seed differs by block and lane, for instance 31 * 2 + 3 = 65 for lane 3 of
                // block 2, so no block repeats the levels of the one before.
                std::vector<float> input = Signal(count, static_cast<std::uint32_t>(31 * block + l));
                for (float& sample : input)
                    sample *= m_Scale[l];
                std::vector<float> output(static_cast<std::size_t>(count));
                double* column = m_Bank.GetLevels(l, count);
                // Holds for a length of 0 as well: an empty block still gets a column.
                ASSERT_NE(column, nullptr);
                GetMeterKernels().gain(input.data(), 1, output.data(), 1, column, CMeterBank::kLevelsStride, count,
                                       1.0f, 1.0f, false);
                m_Bank.SetPending(l, m_Banked[m].Lane(), count);
                std::vector<double> levels(static_cast<std::size_t>(count));
                Reference().gain(input.data(), 1, output.data(), 1, levels.data(), 1, count, 1.0f, 1.0f, false);
                const CMeterLane lane = m_Alone[m].Lane();
                Reference().meters(&lane, 1, levels.data(), 1, count);
            }
            // Runs one lane ahead of the others. The full run below must leave it out, or its
            // meter would take the same block twice and part from the reference.
            if (m_ReadLane >= 0)
            {
                m_Bank.RunLane(m_ReadLane);
                EXPECT_FALSE(m_Bank.IsPending(m_ReadLane));
            }
            m_Bank.Run();
            // Includes the meters that no lane runs at the moment: a bank that still wrote to a
            // meter it was no longer given would be caught here.
            for (int m = 0; m < kMeters; ++m)
            {
                SCOPED_TRACE(testing::Message() << "meter " << m);
                EXPECT_TRUE(SameFollower(m_Banked[m].peak, m_Alone[m].peak));
                EXPECT_TRUE(SameFollower(m_Banked[m].peakHold, m_Alone[m].peakHold));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(m_Banked[m].maxPeak),
                          std::bit_cast<std::uint64_t>(m_Alone[m].maxPeak));
            }
            for (int l = 0; l < CMeterBank::kLanes; ++l)
                EXPECT_FALSE(m_Bank.IsPending(l)) << "lane " << l;
        }

    private:
        static const CMeterKernels& GetMeterKernels() { return Pellam::Audio::DSP::GetMeterKernels(); }

        CMeters m_Banked[kMeters];
        CMeters m_Alone[kMeters];
    };

    // The changes come between blocks, when nothing is pending. What is tested is whether the bank
    // notices them, since a set-up kept from the block before would go on with old pointers,
    // coefficients or lanes.
    TEST(MeterBankTest, KeptSetUpFollowsWhatChangesBetweenBlocks)
    {
        struct CCase
        {
            const char* name;
            // Applied before each block.
            void (*change)(CBankScene& scene, int block);
        };
        const CCase cases[] = {
            {"steady", [](CBankScene&, int) {}},
            {"a meter added, then another in the upper register, then one removed",
             [](CBankScene& scene, int block) {
                 // Each step is made once and stays: meter 4 runs from block 2, meter 5 from block
                 // 4, and lane 1 is empty from block 6 on.
                 if (block == 2)
                     scene.m_MeterOf[3] = 4;
                 if (block == 4)
                     scene.m_MeterOf[5] = 5;
                 if (block == 6)
                     scene.m_MeterOf[1] = -1;
             }},
            {"a strip's meters switched off and on again",
             [](CBankScene& scene, int block) { scene.m_MeterOf[0] = block >= 2 && block < 5 ? -1 : 0; }},
            {"a lane handed to other meters and back",
             [](CBankScene& scene, int block) { scene.m_MeterOf[2] = block % 3 == 1 ? 8 : 2; }},
            {"two lanes trading meters",
             [](CBankScene& scene, int block) {
                 // The same two meters stay in use and only their lanes change, so a bank that
                 // looked merely at which lanes are filled would miss it.
                 scene.m_MeterOf[0] = block % 2 == 0 ? 0 : 1;
                 scene.m_MeterOf[1] = block % 2 == 0 ? 1 : 0;
             }},
            {"meters reset",
             [](CBankScene& scene, int block) {
                 // Happens before blocks 2, 5 and 8. The meters are cleared from outside, without
                 // a call to the bank.
                 if (block % 3 == 2)
                     for (int m = 0; m < 4; ++m)
                         scene.Change(m, [](CMeters& meters) {
                             meters.peak.Clear();
                             meters.peakHold.Clear();
                             meters.maxPeak = 0.0;
                         });
             }},
            {"block length changes",
             [](CBankScene& scene, int block) {
                 // Nine blocks go through eight lengths, so the last one is 64 again. Block 5 is
                 // empty and must leave every meter as it was; the longest, 511, still fits the
                 // 512 of the scene.
                 const int lengths[] = {64, 31, 1, 64, 511, 0, 64, 8};
                 for (int& length : scene.m_Length)
                     length = lengths[block % 8];
             }},
            {"lanes of different lengths in one block",
             [](CBankScene& scene, int block) { scene.m_Length[2] = block % 2 == 0 ? 40 : 64; }},
            {"silence to sound and back",
             [](CBankScene& scene, int block) {
                 // Blocks 2 to 5 are silent, and sound returns with block 6.
                 for (int l = 0; l < CMeterBank::kLanes; ++l)
                     scene.m_Scale[l] = block >= 2 && block < 6 ? 0.0f : 0.8f;
                 // A fast release reaches the flush threshold in the silence.
                 if (block == 0)
                     scene.Change(1, [](CMeters& meters) { meters.peak.releaseCoefficient = 0.5; });
             }},
            {"held peaks released, then raised again",
             [](CBankScene& scene, int block) {
                 if (block == 1)
                     for (int m = 0; m < 4; ++m)
                         scene.Change(m, [](CMeters& meters) {
                             // Shortens the hold under a running counter. Meter 1 starts at 100
                             // and has counted 64 more in block 0, so at 164 it is already past
                             // the new length and its held peak falls at once.
                             meters.peakHold.holdLength = 100;
                             meters.peakHold.releaseCoefficient = 0.99;
                         });
                 // Only block 5 is loud, so the held peaks have time to fall before it and rise
                 // again in it.
                 for (int l = 0; l < CMeterBank::kLanes; ++l)
                     scene.m_Scale[l] = block == 5 ? 1.0f : 0.2f;
             }},
            {"a slow attack and a detector hold set and taken back",
             [](CBankScene& scene, int block) {
                 // Set before every block, so the slow attack lasts for block 3 alone and the
                 // instant one is back in block 4.
                 scene.Change(0, [block](CMeters& meters) { meters.peak.attackCoefficient = block == 3 ? 0.9 : 0.0; });
                 scene.Change(1, [block](CMeters& meters) {
                     // The hold of 5 lasts for block 4 only. Its counter may stay above zero after
                     // the length is back at 0, until a rise or the reset before block 6 clears
                     // it.
                     meters.peak.holdLength = block == 4 ? 5 : 0;
                     if (block == 6)
                         meters.peak.holdCounter = 0;
                 });
             }},
            {"a detector's release changed to one that falls below the flush threshold within a block",
             [](CBankScene& scene, int block) {
                 if (block < 3)
                     return;
                 // Silence for lane 1 from block 3 on, so nothing lifts the tiny envelope set
                 // below.
                 scene.m_Scale[1] = 0.0f;
                 if (block == 3)
                     scene.Change(1, [](CMeters& meters) {
                         meters.peak.releaseCoefficient = 0.5;
                         // Halved with each silent sample, this is still just above the threshold
                         // after 41 steps and is flushed at the 42nd, inside the block of 64.
                         meters.peak.envelope = 1e-295;
                         meters.peakHold.envelope = 0.25;
                     });
             }},
            {"a sample-rate change",
             [](CBankScene& scene, int block) {
                 if (block != 3)
                     return;
                 // New ballistics and room for the new rate's blocks.
                 for (int m = 0; m < CBankScene::kMeters; ++m)
                     scene.Change(m, [](CMeters& meters) {
                         // The same fall times at twice the rate: 0.6 s is now 57600 samples, and
                         // the hold of 1.5 s is 144000.
                         meters.peak.releaseCoefficient = std::exp(-std::log(10.0) / (0.6 * 96000.0));
                         meters.peakHold.releaseCoefficient = std::exp(-std::log(10.0) / (0.8 * 96000.0));
                         meters.peakHold.holdLength = 144000;
                     });
                 scene.m_MaxBlock = 1024;
                 // Sets the bank up a second time in mid-run. The previous block was completed by
                 // Run, so no pending levels are affected, and the meters keep their envelopes.
                 scene.m_Bank.Init(scene.m_MaxBlock);
             }},
            {"a meter read before the bank runs",
             [](CBankScene& scene, int block) { scene.m_ReadLane = block % 2 == 0 ? 7 : -1; }},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // A new scene for each case, so that no meter state or kept set-up carries over from
            // the case before.
            CBankScene scene;
            // Nine blocks leave room for a change, its reversal and some steady blocks after it.
            for (int block = 0; block < 9; ++block)
            {
                SCOPED_TRACE(testing::Message() << "block " << block);
                c.change(scene, block);
                scene.RunBlock(block);
            }
        }
    }
} // namespace MeterKernelsTest
