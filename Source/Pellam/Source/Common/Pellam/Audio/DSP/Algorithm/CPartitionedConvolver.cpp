/*
 * Convolves a stream with an impulse response by cutting the impulse into levels of equal
 * partitions, with larger partitions further along the impulse. Init plans the levels by estimated
 * cost, and Build transforms every partition once. Process cuts its input at head block
 * boundaries, stores it in a ring, computes the head level at once and adds what later levels have
 * already left in output rings. EndHeadBlock runs as each head block fills: it prepares the next
 * block, runs later levels whose block is complete and hands full tail blocks to the tail stage.
 * All positions derive from m_time, and block sizes and rings are powers of two, so masks replace
 * divisions.
 */
#include "Pellam/Audio/DSP/Algorithm/CPartitionedConvolver.h"

#include "Pellam/Audio/DSP/FFT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Pellam::Audio::DSP::Algorithm
{
    namespace PartitionedConvolution
    {
        constexpr std::size_t kAlignment = 64;
        // Larger block sizes are refused: their transforms would leave the int range.
        constexpr int kMaxBlockSize = 1 << 24;
        // Smaller head blocks would spend more on per-block work than they save.
        constexpr int kMinHeadBlock = 32;
        // Calls of fewer samples than this many per octave of the head transform filter the first partition
        // directly (head block multiply-adds per sample) rather than through two transforms.
        constexpr int kDirectSamplesPerOctave = 12;
        // The largest partition: its burst of work in a tail step stays short of a millisecond or two.
        constexpr int kMaxPartition = 32768;
        // Tail partitions grow to at most this many tail blocks, so that a step stays small beside its period.
        constexpr int kMaxTailBlocks = 32;

        // The cost model that picks the levels, in nanoseconds per sample on a current processor: a level's two
        // transforms of 2N points per N samples (per point and octave), its copies and output, and each partition's
        // complex multiply-add of N + 1 bins per N samples.
        constexpr double kTransformCost = 0.65;
        constexpr double kLevelCost = 1.5;
        constexpr double kMultiplyCost = 0.7;

        typedef float Float4 __attribute__((vector_size(16)));

        // Goes through memcpy, so the address needs no 16-byte alignment; FilterFirstPartition
        // slides its window by one sample at a time and relies on this.
        inline Float4 Load4(const float* data)
        {
            Float4 value;
            std::memcpy(&value, data, sizeof value);
            return value;
        }

        inline void Store4(float* data, Float4 value)
        {
            std::memcpy(data, &value, sizeof value);
        }

        // Tests the eight exponent bits of the float: when all are zero the value is a zero or a
        // subnormal, so 1e-40 and -0.0 both become +0. Infinities and NaN have exponent bits set
        // and pass through unchanged.
        inline float Flush(float value)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            return (bits & 0x7F800000u) == 0 ? 0.0f : value;
        }

        // Spectra are kept split: N real parts, then N imaginary parts; the DC value takes real slot 0 and the
        // Nyquist value imaginary slot 0 (both are real).
        void Split(const float* packed, float* spectrum, int n)
        {
            // With n = 4 the packed order r0 r4 r1 i1 r2 i2 r3 i3 becomes r0 r1 r2 r3 followed by
            // r4 i1 i2 i3. Real and imaginary parts then lie in separate runs, which lets
            // MultiplyAdd load four bins at a time without shuffling. Pack is the exact inverse.
            float* re = spectrum;
            float* im = spectrum + n;
            re[0] = packed[0];
            im[0] = packed[1];
            for (int k = 1; k < n; ++k)
            {
                re[k] = packed[2 * k];
                im[k] = packed[2 * k + 1];
            }
        }

        void Pack(const float* spectrum, float* packed, int n)
        {
            const float* re = spectrum;
            const float* im = spectrum + n;
            packed[0] = re[0];
            packed[1] = im[0];
            for (int k = 1; k < n; ++k)
            {
                packed[2 * k] = re[k];
                packed[2 * k + 1] = im[k];
            }
        }

        // accumulator += x × h over n split bins.
        void MultiplyAdd(float* accumulator, const float* x, const float* h, int n)
        {
            float* accRe = accumulator;
            float* accIm = accumulator + n;
            const float* xRe = x;
            const float* xIm = x + n;
            const float* hRe = h;
            const float* hIm = h + n;
            // Slot 0 holds two real values, which the complex loop would mix: kept aside and redone.
            const float dc = accRe[0] + xRe[0] * hRe[0];
            const float nyquist = accIm[0] + xIm[0] * hIm[0];
            int k = 0;
            for (; k + 8 <= n; k += 8)
            {
                for (int half = k; half < k + 8; half += 4)
                {
                    const Float4 ar = Load4(xRe + half);
                    const Float4 ai = Load4(xIm + half);
                    const Float4 br = Load4(hRe + half);
                    const Float4 bi = Load4(hIm + half);
                    Store4(accRe + half, Load4(accRe + half) + (ar * br - ai * bi));
                    Store4(accIm + half, Load4(accIm + half) + (ar * bi + ai * br));
                }
            }
            // Takes what is left when n is not a multiple of 8. Partition sizes are powers of two
            // of at least 32, so calls made with them finish in the vector loop.
            for (; k < n; ++k)
            {
                const float ar = xRe[k];
                const float ai = xIm[k];
                const float br = hRe[k];
                const float bi = hIm[k];
                accRe[k] += ar * br - ai * bi;
                accIm[k] += ar * bi + ai * br;
            }
            // Must come after both loops, since they have written a mixed complex product into
            // slot 0 of each half.
            accRe[0] = dc;
            accIm[0] = nyquist;
        }

        // The sum of a[i] × b[i] over n samples.
        float Dot(const float* a, const float* b, int n)
        {
            // Two independent sums of four lanes let the additions of one half proceed without
            // waiting for the other. The order of additions differs from a plain loop, so results
            // may differ from it in the last bits.
            Float4 sums[2] = {};
            int i = 0;
            for (; i + 8 <= n; i += 8)
            {
                sums[0] += Load4(a + i) * Load4(b + i);
                sums[1] += Load4(a + i + 4) * Load4(b + i + 4);
            }
            const Float4 sum = sums[0] + sums[1];
            float result = (sum[0] + sum[1]) + (sum[2] + sum[3]);
            for (; i < n; ++i)
                result += a[i] * b[i];
            return result;
        }

        struct CPlannedLevel
        {
            int size = 0;
            std::int64_t count = 0;
            std::int64_t offset = 0;
        };

        // Cost of having a level at all, whatever its partition count. For size 32 it is 4 × 0.65
        // × log2(64) + 1.5 = 17.1; doubling the size adds 2.6, while halving the number of
        // partitions a stretch of impulse needs.
        double LevelCost(int size)
        {
            return 4.0 * kTransformCost * std::log2(2.0 * size) + kLevelCost;
        }

        // The cheapest sequence of levels from the current one (size candidates[index] at offset) to the end of the
        // impulse. A level of size s may start at offset S when its first block's result is due no earlier than
        // it is computed: S >= s in the calling thread, S >= s + tail for the tail stage, whose steps finish one
        // tail block late.
        class CPlanner
        {
        public:
            CPlanner(std::vector<int> candidates, int tailBlockSize, std::int64_t length)
                : m_candidates(std::move(candidates)), m_tailBlockSize(tailBlockSize), m_length(length)
            {}

            // The first thing Search does is price one level for the whole impulse against an
            // infinite best cost, so for a length of at least 1 the plan has at least one level,
            // and its first level has the size candidates[0] at offset 0.
            std::vector<CPlannedLevel> Plan()
            {
                m_best.clear();
                m_bestCost = HUGE_VAL;
                m_path.clear();
                Search(0, 0, 0.0);
                return m_best;
            }

        private:
            // The smallest offset at which a level of this size may start. With a tail block of
            // 512, size 256 needs offset 256, while size 512 needs 1024 and size 1024 needs 1536.
            std::int64_t Required(int size) const
            {
                return size < m_tailBlockSize ? size : static_cast<std::int64_t>(size) + m_tailBlockSize;
            }

            // Depth-first search with pruning: costs only grow along a path, so a path already as
            // dear as the best one is dropped. Example with head 32, tail 512 and length 100: one
            // level needs 4 partitions and costs 17.1 + 2.8 = 19.9. Two partitions of 32 followed
            // by size 64 already cost 18.5 + 19.7 = 38.2 before any partition of 64, so the single
            // level wins.
            void Search(std::size_t index, std::int64_t offset, double cost)
            {
                const int size = m_candidates[index];
                const double levelCost = cost + LevelCost(size);
                if (levelCost >= m_bestCost)
                    return;
                // This level takes the rest of the impulse.
                const std::int64_t rest = (m_length - offset + size - 1) / size;
                const double finalCost = levelCost + static_cast<double>(rest) * kMultiplyCost;
                if (finalCost < m_bestCost)
                {
                    m_bestCost = finalCost;
                    m_best = m_path;
                    m_best.push_back({size, rest, offset});
                }
                // Or as few partitions as the next level needs, then that level.
                for (std::size_t next = index + 1; next < m_candidates.size(); ++next)
                {
                    // Rounds up, so the next level starts at or after the offset it needs. From
                    // offset 128 with size 128 towards size 512 (tail 512): (1024 - 128 + 127) /
                    // 128 = 7 partitions, ending exactly at 1024. The lower bound of 1 keeps a
                    // level from being empty when the offset is already far enough.
                    const std::int64_t count =
                        std::max<std::int64_t>(1, (Required(m_candidates[next]) - offset + size - 1) / size);
                    // Larger sizes need at least as many partitions, so none of the remaining
                    // candidates can fit either. Going on only with count below rest also
                    // guarantees that the next level has some impulse left to cover.
                    if (count >= rest)
                        break;
                    m_path.push_back({size, count, offset});
                    Search(next, offset + count * size, levelCost + static_cast<double>(count) * kMultiplyCost);
                    m_path.pop_back();
                }
            }

            std::vector<int> m_candidates;
            int m_tailBlockSize;
            std::int64_t m_length;
            std::vector<CPlannedLevel> m_path;
            std::vector<CPlannedLevel> m_best;
            double m_bestCost = HUGE_VAL;
        };

        // Offers each power of two from the head block up to the largest partition. A tail block
        // of 512 allows 512 × 32 = 16384; one of 4096 is held to 32768; a tail block above 32768
        // is itself the largest. Both block sizes must already be powers of two with the head no
        // larger than the tail, or the doubling would miss the tail size.
        std::vector<CPlannedLevel> PlanLevels(int headBlockSize, int tailBlockSize, std::int64_t length)
        {
            const int largest =
                std::max(tailBlockSize, static_cast<int>(std::min<std::int64_t>(
                                            kMaxPartition, static_cast<std::int64_t>(tailBlockSize) * kMaxTailBlocks)));
            std::vector<int> candidates;
            for (std::int64_t size = headBlockSize; size <= largest; size *= 2)
                candidates.push_back(static_cast<int>(size));
            return CPlanner(std::move(candidates), tailBlockSize, length).Plan();
        }
    } // namespace PartitionedConvolution

    namespace Convolution = PartitionedConvolution;

    // A zeroed float array on a cache-line boundary.
    class CPartitionedConvolver::CBuffer
    {
    public:
        // A size of 0 allocates nothing and leaves a null pointer, which the other members guard
        // against by checking the size. Throws std::bad_alloc when memory runs out; Init turns
        // that into a false result.
        explicit CBuffer(std::size_t size)
            : m_data(size > 0 ? static_cast<float*>(
                                    ::operator new(size * sizeof(float), std::align_val_t(Convolution::kAlignment)))
                              : nullptr),
              m_size(size)
        {
            Clear();
        }

        // Deep copy. As no move constructor exists, a vector of CLevel also copies the samples
        // when it grows, so pointers into a level's buffers must not be kept across an
        // emplace_back.
        CBuffer(const CBuffer& other) : CBuffer(other.m_size)
        {
            if (m_size > 0)
                std::memcpy(m_data, other.m_data, m_size * sizeof(float));
        }

        CBuffer& operator=(const CBuffer&) = delete;

        ~CBuffer()
        {
            // Memory from the aligned operator new must go back through the aligned operator
            // delete with the same alignment.
            if (m_data != nullptr)
                ::operator delete(m_data, std::align_val_t(Convolution::kAlignment));
        }

        float* Data() { return m_data; }
        const float* Data() const { return m_data; }
        std::size_t Size() const { return m_size; }

        void Clear()
        {
            if (m_size > 0)
                std::memset(m_data, 0, m_size * sizeof(float));
        }

        // The ring's size is a power of two; positions are absolute times.
        std::size_t Index(std::int64_t time) const { return static_cast<std::size_t>(time) & (m_size - 1); }

        // Splits the copy where the ring wraps; the second part is empty if it does not. count
        // must not exceed the ring size. Times before 0 are valid too, because the mask works on
        // the two's complement bits: in a ring of 64, time -1 is slot 63. Read relies on this for
        // the history before the first sample.
        void Write(std::int64_t time, const float* samples, int count)
        {
            const std::size_t start = Index(time);
            const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(count), m_size - start);
            std::memcpy(m_data + start, samples, first * sizeof(float));
            std::memcpy(m_data, samples + first, (static_cast<std::size_t>(count) - first) * sizeof(float));
        }

        void Read(std::int64_t time, float* samples, int count) const
        {
            const std::size_t start = Index(time);
            const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(count), m_size - start);
            std::memcpy(samples, m_data + start, first * sizeof(float));
            std::memcpy(samples + first, m_data, (static_cast<std::size_t>(count) - first) * sizeof(float));
        }

        void Add(std::int64_t time, const float* samples, int count)
        {
            std::size_t index = Index(time);
            for (int i = 0; i < count; ++i)
            {
                m_data[index] += samples[i];
                index = (index + 1) & (m_size - 1);
            }
        }

        // Adds count samples from time into samples and clears them.
        void Take(std::int64_t time, float* samples, int count)
        {
            // Clearing each slot as it is read lets the ring be reused: a later Add for a time one
            // turn ahead finds zero there instead of old output.
            std::size_t index = Index(time);
            for (int i = 0; i < count; ++i)
            {
                samples[i] += m_data[index];
                m_data[index] = 0.0f;
                index = (index + 1) & (m_size - 1);
            }
        }

    private:
        float* m_data;
        std::size_t m_size;
    };

    // One run of equal partitions. Both buffers hold count spectra of 2 × size floats in split
    // layout. inputs is a ring of spectra, so a new block overwrites the oldest one and nothing is
    // shifted.
    struct CPartitionedConvolver::CLevel
    {
        CLevel(int size, int count, int offset)
            : size(size), count(count), offset(offset), impulse(static_cast<std::size_t>(count) * 2 * size),
              inputs(static_cast<std::size_t>(count) * 2 * size)
        {}

        float* Partition(CBuffer& buffer, int index)
        {
            return buffer.Data() + static_cast<std::size_t>(index) * 2 * size;
        }

        // The input spectrum `age` blocks older than the newest.
        const float* Input(int age) const
        {
            // Adding count keeps the remainder non-negative for ages from 0 to count - 1. With
            // count = 4 and newest = 1, age 3 gives (1 - 3 + 4) % 4 = slot 2.
            const int slot = (newest - age + count) % count;
            return inputs.Data() + static_cast<std::size_t>(slot) * 2 * size;
        }

        int size;
        int count;
        int offset;
        // Partition p of the impulse (offset + p × size onwards), transformed and scaled by 1 / size.
        CBuffer impulse;
        // The last count input blocks, transformed.
        CBuffer inputs;
        int newest = 0;
    };

    CPartitionedConvolver::CPartitionedConvolver()
        : m_impulseLength(0), m_headBlockSize(0), m_tailBlockSize(0), m_headCurrentReady(false),
          m_headOlderReady(false), m_time(0), m_tailStepsStarted(0), m_tailStepsRun(0), m_tailReadIndex(-1)
    {}

    CPartitionedConvolver::CPartitionedConvolver(const CPartitionedConvolver& source)
        : m_impulseLength(source.m_impulseLength), m_headBlockSize(source.m_headBlockSize),
          m_tailBlockSize(source.m_tailBlockSize), m_headLevels(source.m_headLevels),
          m_headCurrentReady(source.m_headCurrentReady), m_headOlderReady(source.m_headOlderReady),
          m_time(source.m_time), m_tailLevels(source.m_tailLevels), m_tailStepsStarted(source.m_tailStepsStarted),
          m_tailStepsRun(source.m_tailStepsRun), m_tailReadIndex(source.m_tailReadIndex)
    {
        // The levels copy themselves through CBuffer's copy constructor, but a unique_ptr cannot
        // be copied, so each buffer is cloned here. Null pointers stay null: m_headOutput exists
        // only with several head levels, and the tail buffers only with a tail stage. A new buffer
        // member has to be added to this list as well as to Clear.
        for (auto [to, from] :
             {std::pair{&m_headHistory, &source.m_headHistory}, std::pair{&m_headOutput, &source.m_headOutput},
              std::pair{&m_headSum, &source.m_headSum}, std::pair{&m_headCurrent, &source.m_headCurrent},
              std::pair{&m_headOlder, &source.m_headOlder}, std::pair{&m_headTaps, &source.m_headTaps},
              std::pair{&m_headWindow, &source.m_headWindow}, std::pair{&m_headScratch, &source.m_headScratch},
              std::pair{&m_headSpectrum, &source.m_headSpectrum}, std::pair{&m_tailInputs, &source.m_tailInputs},
              std::pair{&m_tailOutputs, &source.m_tailOutputs}, std::pair{&m_tailHistory, &source.m_tailHistory},
              std::pair{&m_tailOutput, &source.m_tailOutput}, std::pair{&m_tailScratch, &source.m_tailScratch},
              std::pair{&m_tailSpectrum, &source.m_tailSpectrum}})
            if (*from != nullptr)
                *to = std::make_unique<CBuffer>(**from);
    }

    // Does not call WaitForTailStep, and could not reach an override from here. A derived class
    // that runs steps on another thread has to let the last one finish in its own destructor,
    // while the buffers still exist.
    CPartitionedConvolver::~CPartitionedConvolver() = default;

    bool CPartitionedConvolver::Init(int headBlockSize, int tailBlockSize, const float* impulse, int impulseLength,
                                     int impulseStride)
    {
        // Clear frees the buffers a running step would use, so the wait comes first. The arguments
        // are checked after it, which is why a refused call also empties the convolver.
        WaitForTailStep();
        Clear();
        if (headBlockSize < 1 || tailBlockSize < 1 || headBlockSize > Convolution::kMaxBlockSize ||
            tailBlockSize > Convolution::kMaxBlockSize || impulseLength < 0 || impulseStride < 0 ||
            (impulse == nullptr && impulseLength > 0))
            return false;

        // Both sizes become powers of two, because block positions are taken with masks. A request
        // of 20 gives a head of 32, and 100 gives 128; a tail request of 1000 gives 1024.
        const int head =
            std::max(Convolution::kMinHeadBlock, static_cast<int>(std::bit_ceil(static_cast<unsigned>(headBlockSize))));
        const int tail = std::max(head, static_cast<int>(std::bit_ceil(static_cast<unsigned>(tailBlockSize))));
        m_headBlockSize = head;
        m_tailBlockSize = tail;
        m_impulseLength = impulseLength;
        // The block sizes stay set but no level exists, and Process answers that with zeros.
        if (impulseLength == 0)
            return true;

        try
        {
            Build(impulse, impulseLength, impulseStride);
        }
        catch (const std::bad_alloc&)
        {
            // Build may have stopped halfway, with some levels and buffers made. Emptying
            // everything keeps Process from running on a partial set.
            Clear();
            return false;
        }
        ClearState();
        return true;
    }

    void CPartitionedConvolver::Build(const float* impulse, int impulseLength, int impulseStride)
    {
        const int head = m_headBlockSize;
        const int tail = m_tailBlockSize;
        const std::vector<Convolution::CPlannedLevel> plan = Convolution::PlanLevels(head, tail, impulseLength);
        int headLargest = head;
        int tailLargest = 0;
        std::int64_t headReach = 0;
        std::int64_t tailReach = 0;
        std::vector<float> segment;
        for (const Convolution::CPlannedLevel& planned : plan)
        {
            const int size = planned.size;
            // The first level stays in the calling thread even when head and tail blocks are
            // equal, because its output is due in the same call. Every later level of at least the
            // tail size has been planned with the extra tail block of delay.
            const bool isTail = size >= tail && !(&planned == &plan.front());
            std::vector<CLevel>& levels = isTail ? m_tailLevels : m_headLevels;
            levels.emplace_back(size, static_cast<int>(planned.count), static_cast<int>(planned.offset));
            CLevel& level = levels.back();

            // Twice the partition size: the impulse samples fill the first half and zeros the
            // second. After the product with a spectrum of two input blocks, the second half of
            // the inverse transform is then free of wrap-around.
            segment.assign(static_cast<std::size_t>(2 * size), 0.0f);
            const float scale = 1.0f / static_cast<float>(size);
            for (int p = 0; p < level.count; ++p)
            {
                std::fill(segment.begin(), segment.end(), 0.0f);
                const std::int64_t first = planned.offset + static_cast<std::int64_t>(p) * size;
                // The last partition may reach beyond the impulse; the samples past its end stay
                // zero.
                const std::int64_t last = std::min<std::int64_t>(first + size, impulseLength);
                for (std::int64_t i = first; i < last; ++i)
                    segment[static_cast<std::size_t>(i - first)] = impulse[i * impulseStride];
                RealFFT(2 * size, 1, segment.data());
                // Scaling the impulse once here means that no output has to be scaled after its
                // inverse transform.
                for (float& value : segment)
                    value *= scale;
                Convolution::Split(segment.data(), level.Partition(level.impulse, p), size);
            }

            // A block's contribution starts up to offset ahead and spans one partition size, so a
            // ring of this length, rounded up, cannot wrap onto output that has not been read yet.
            const std::int64_t reach = planned.offset + static_cast<std::int64_t>(size) * 2;
            if (isTail)
            {
                tailLargest = std::max(tailLargest, size);
                tailReach = std::max(tailReach, reach);
            }
            else
            {
                headLargest = std::max(headLargest, size);
                if (&planned != &plan.front())
                    headReach = std::max(headReach, reach);
            }
        }

        // CBuffer's index mask needs a power of two, so the requested size is rounded up: 3000
        // becomes 4096.
        const auto ring = [](std::int64_t size) {
            return std::make_unique<CBuffer>(std::bit_ceil(static_cast<std::uint64_t>(size)));
        };
        const auto buffer = [](std::int64_t size) { return std::make_unique<CBuffer>(static_cast<std::size_t>(size)); };
        // Two blocks of the largest size, as each transform takes the previous block and the
        // current one. Sharing one ring works because it is sized for the largest level and the
        // smaller ones need only its recent part.
        m_headHistory = ring(2 * static_cast<std::int64_t>(headLargest));
        if (m_headLevels.size() > 1)
            m_headOutput = ring(headReach);
        m_headSum = buffer(2 * head);
        m_headCurrent = buffer(2 * head);
        m_headOlder = buffer(head);
        m_headTaps = buffer(head);
        m_headWindow = buffer(2 * head);
        float* taps = m_headTaps->Data();
        const int firstLength = std::min(head, impulseLength);
        // Reversed so that a forward dot product is a convolution: with a head of 32, impulse
        // sample 0 goes to tap 31, which meets the newest input sample. If the impulse is shorter
        // than a head block, the remaining taps keep the zeros of the new buffer.
        for (int i = 0; i < firstLength; ++i)
            taps[head - 1 - i] = impulse[static_cast<std::int64_t>(i) * impulseStride];
        m_headScratch = buffer(2 * headLargest);
        m_headSpectrum = buffer(2 * headLargest);
        if (!m_tailLevels.empty())
        {
            m_tailInputs = buffer(2 * tail);
            m_tailOutputs = buffer(2 * tail);
            m_tailHistory = ring(2 * static_cast<std::int64_t>(tailLargest));
            m_tailOutput = ring(tailReach + 2 * static_cast<std::int64_t>(tail));
            m_tailScratch = buffer(2 * tailLargest);
            m_tailSpectrum = buffer(2 * tailLargest);
        }
    }

    std::vector<CPartitionedConvolver::CLevelLayout> CPartitionedConvolver::GetLayout() const
    {
        std::vector<CLevelLayout> layout;
        for (const std::vector<CLevel>* levels : {&m_headLevels, &m_tailLevels})
            for (const CLevel& level : *levels)
                layout.push_back({level.size, level.count, level.offset, levels == &m_tailLevels});
        return layout;
    }

    void CPartitionedConvolver::Clear()
    {
        m_impulseLength = 0;
        m_headBlockSize = 0;
        m_tailBlockSize = 0;
        m_headLevels.clear();
        m_tailLevels.clear();
        for (std::unique_ptr<CBuffer>* buffer :
             {&m_headHistory, &m_headOutput, &m_headSum, &m_headCurrent, &m_headOlder, &m_headTaps, &m_headWindow,
              &m_headScratch, &m_headSpectrum, &m_tailInputs, &m_tailOutputs, &m_tailHistory, &m_tailOutput,
              &m_tailScratch, &m_tailSpectrum})
            buffer->reset();
        ClearState();
    }

    // Puts the stream back to time 0 without touching the impulse spectra or the taps. m_headOlder
    // is not cleared either: with several partitions it is recomputed because its flag is false,
    // and with one partition it is never written and must stay zero.
    void CPartitionedConvolver::ClearState()
    {
        for (std::vector<CLevel>* levels : {&m_headLevels, &m_tailLevels})
            for (CLevel& level : *levels)
            {
                level.inputs.Clear();
                level.newest = 0;
            }
        for (std::unique_ptr<CBuffer>* buffer : {&m_headHistory, &m_headOutput, &m_headSum, &m_headCurrent,
                                                 &m_tailInputs, &m_tailOutputs, &m_tailHistory, &m_tailOutput})
            if (*buffer != nullptr)
                (*buffer)->Clear();
        m_time = 0;
        m_headCurrentReady = false;
        m_headOlderReady = false;
        m_tailStepsStarted = 0;
        m_tailStepsRun = 0;
        m_tailReadIndex = -1;
    }

    void CPartitionedConvolver::Reset()
    {
        // The state cleared next includes buffers and counters that a running step writes.
        WaitForTailStep();
        ClearState();
    }

    void CPartitionedConvolver::Process(const float* input, float* output, int samplesCount)
    {
        if (samplesCount <= 0)
            return;
        if (m_headLevels.empty())
        {
            std::memset(output, 0, static_cast<std::size_t>(samplesCount) * sizeof(float));
            return;
        }

        const int head = m_headBlockSize;
        const int tail = m_tailBlockSize;
        const bool hasTail = !m_tailLevels.empty();
        // Each pass stays within one head block. With a head of 64, m_time = 50 and 100 samples,
        // the passes take 14, 64 and 22 samples.
        while (samplesCount > 0)
        {
            const int position = static_cast<int>(m_time & (head - 1));
            const int count = std::min(samplesCount, head - position);

            // The input is stored before any output is written: the two may be one buffer.
            m_headHistory->Write(m_time, input, count);
            if (hasTail)
            {
                // The two halves alternate by tail block, so the caller fills one while a step
                // reads the other. The tail block is a multiple of the head block, so a pass never
                // crosses the end of a half.
                float* block = m_tailInputs->Data() + ((m_time / tail) & 1) * tail;
                std::memcpy(block + (m_time & (tail - 1)), input, static_cast<std::size_t>(count) * sizeof(float));
            }

            // Overwrites the output, while the later contributions are added to it; the order
            // cannot be swapped.
            ProcessHead(position, count, output);
            if (m_headOutput != nullptr)
                m_headOutput->Take(m_time, output, count);
            if (hasTail && m_tailReadIndex >= 0)
            {
                const float* block = m_tailOutputs->Data() + m_tailReadIndex * tail + (m_time & (tail - 1));
                for (int i = 0; i < count; ++i)
                    output[i] += block[i];
            }
            for (int i = 0; i < count; ++i)
                output[i] = Convolution::Flush(output[i]);

            m_time += count;
            // Has to run before the next pass, which needs the older partitions' sum and the later
            // levels' output for the block that begins now.
            if ((m_time & (head - 1)) == 0)
                EndHeadBlock();
            input += count;
            output += count;
            samplesCount -= count;
        }
    }

    void CPartitionedConvolver::ProcessHead(int position, int count, float* output)
    {
        CLevel& level = m_headLevels.front();
        const int size = level.size;
        if (position == 0 && count == size)
        {
            // A whole block: one transform each way serves every partition.
            float* buffer = m_headScratch->Data();
            float* spectrum = m_headSpectrum->Data();
            m_headHistory->Read(m_time - size, buffer, 2 * size);
            RealFFT(2 * size, 1, buffer);
            Convolution::Split(buffer, m_headCurrent->Data(), size);
            m_headCurrentReady = true;
            // Starts from a copy of the sum over the older partitions, so that one inverse
            // transform yields the output of the whole level.
            std::memcpy(spectrum, m_headSum->Data(), static_cast<std::size_t>(2 * size) * sizeof(float));
            Convolution::MultiplyAdd(spectrum, m_headCurrent->Data(), level.Partition(level.impulse, 0), size);
            Convolution::Pack(spectrum, buffer, size);
            RealFFT(2 * size, -1, buffer);
            // Overlap-save: the first half of the result is spoiled by circular wrap-around and
            // dropped, the second half is the current block.
            std::memcpy(output, buffer + size, static_cast<std::size_t>(count) * sizeof(float));
            return;
        }

        // Part of a block: the older partitions' output over the whole block, computed once, plus the first
        // partition's over the samples that arrived.
        if (!m_headOlderReady)
        {
            if (level.count > 1)
            {
                float* buffer = m_headScratch->Data();
                Convolution::Pack(m_headSum->Data(), buffer, size);
                RealFFT(2 * size, -1, buffer);
                std::memcpy(m_headOlder->Data(), buffer + size, static_cast<std::size_t>(size) * sizeof(float));
            }
            m_headOlderReady = true;
        }
        // With a head of 128 the limit is 12 × bit_width(256) = 12 × 9 = 108 samples. For 32 and
        // 64 the limits are 84 and 96, above the block size, so partial blocks of those sizes
        // always take the direct way.
        if (count <
            Convolution::kDirectSamplesPerOctave * static_cast<int>(std::bit_width(static_cast<unsigned>(2 * size))))
            FilterFirstPartition(count, output);
        else
            ConvolveFirstPartition(position, count, output);
        const float* older = m_headOlder->Data() + position;
        for (int i = 0; i < count; ++i)
            output[i] += older[i];
    }

    void CPartitionedConvolver::ConvolveFirstPartition(int position, int count, float* output)
    {
        CLevel& level = m_headLevels.front();
        const int size = level.size;
        float* buffer = m_headScratch->Data();
        float* spectrum = m_headSpectrum->Data();
        // The previous block, then the block being filled as far as it has arrived.
        const std::int64_t blockStart = m_time - position;
        const int arrived = position + count;
        m_headHistory->Read(blockStart - size, buffer, size + arrived);
        // Samples that have not arrived count as zero. That cannot change the output of this call,
        // because an output sample depends only on input up to its own time. Without it, stale
        // scratch data would enter the transform.
        std::memset(buffer + size + arrived, 0, static_cast<std::size_t>(size - arrived) * sizeof(float));
        RealFFT(2 * size, 1, buffer);
        Convolution::Split(buffer, m_headCurrent->Data(), size);
        // The call that completes the block leaves its whole spectrum.
        m_headCurrentReady = arrived == size;
        std::memset(spectrum, 0, static_cast<std::size_t>(2 * size) * sizeof(float));
        Convolution::MultiplyAdd(spectrum, m_headCurrent->Data(), level.Partition(level.impulse, 0), size);
        Convolution::Pack(spectrum, buffer, size);
        RealFFT(2 * size, -1, buffer);
        std::memcpy(output, buffer + size + position, static_cast<std::size_t>(count) * sizeof(float));
    }

    // Costs size multiply-adds per sample but no transform. The caller must have written the input
    // to the history first, and count must be below the block size so that size - 1 + count
    // samples fit the window.
    void CPartitionedConvolver::FilterFirstPartition(int count, float* output)
    {
        const int size = m_headBlockSize;
        // Input from size - 1 samples before the call's first one; the taps are in reverse order.
        float* window = m_headWindow->Data();
        m_headHistory->Read(m_time - (size - 1), window, size - 1 + count);
        const float* taps = m_headTaps->Data();
        for (int i = 0; i < count; ++i)
            output[i] = Convolution::Dot(taps, window + i, size);
        // The spectrum in m_headCurrent lacks the samples of this call, so EndHeadBlock has to
        // transform the finished block itself.
        m_headCurrentReady = false;
    }

    void CPartitionedConvolver::EndHeadBlock()
    {
        CLevel& head = m_headLevels.front();
        const int size = head.size;
        // Only reached when the last call of the block was filtered directly. m_time already
        // points past the block, so the two blocks needed start 2 × size back.
        if (!m_headCurrentReady)
        {
            float* buffer = m_headScratch->Data();
            m_headHistory->Read(m_time - 2 * size, buffer, 2 * size);
            RealFFT(2 * size, 1, buffer);
            Convolution::Split(buffer, m_headCurrent->Data(), size);
        }
        m_headCurrentReady = false;
        m_headOlderReady = false;
        head.newest = (head.newest + 1) % head.count;
        std::memcpy(head.Partition(head.inputs, head.newest), m_headCurrent->Data(),
                    static_cast<std::size_t>(2 * size) * sizeof(float));
        // The older partitions' share of the next block is complete now.
        m_headSum->Clear();
        // The block just finished has age 0 and lies one block before the next one, so it meets
        // partition 1, the one before it partition 2, and so on. Partition 0 is left for
        // ProcessHead, which pairs it with the block still to come.
        for (int p = 1; p < head.count; ++p)
            Convolution::MultiplyAdd(m_headSum->Data(), head.Input(p - 1), head.Partition(head.impulse, p), size);

        for (std::size_t i = 1; i < m_headLevels.size(); ++i)
        {
            CLevel& level = m_headLevels[i];
            // True each time a block of the level's own size ends: a level of 256 over a head of
            // 64 runs at every fourth head block. Its offset is at least its size, so the result
            // lands at m_time or later, where nothing has been read yet.
            if ((m_time & (level.size - 1)) == 0)
                ComputeLevel(level, *m_headHistory, m_time, *m_headOutput, m_headScratch->Data(),
                             m_headSpectrum->Data());
        }

        const int tail = m_tailBlockSize;
        if (m_tailLevels.empty() || (m_time & (tail - 1)) != 0)
            return;
        // The step started one tail block ago holds the output of the tail block that begins now.
        WaitForTailStep();
        // The index is taken before the counter moves on. At the first tail boundary no step has
        // been started and the tail stays silent; at the second, step 0 is finished and its half 0
        // is read while step 1 writes half 1.
        m_tailReadIndex = m_tailStepsStarted > 0 ? static_cast<int>((m_tailStepsStarted - 1) & 1) : -1;
        ++m_tailStepsStarted;
        StartTailStep();
    }

    // One overlap-save round for a level: transforms the last two blocks, stores the spectrum over
    // the oldest one, sums all partitions in the frequency domain and needs a single inverse
    // transform. The scratch areas are parameters so that the calling thread and the tail stage
    // can each pass their own.
    void CPartitionedConvolver::ComputeLevel(CLevel& level, const CBuffer& history, std::int64_t time, CBuffer& ring,
                                             float* scratch, float* spectrum)
    {
        const int size = level.size;
        history.Read(time - 2 * size, scratch, 2 * size);
        RealFFT(2 * size, 1, scratch);
        level.newest = (level.newest + 1) % level.count;
        Convolution::Split(scratch, level.Partition(level.inputs, level.newest), size);
        std::memset(spectrum, 0, static_cast<std::size_t>(2 * size) * sizeof(float));
        for (int p = 0; p < level.count; ++p)
            Convolution::MultiplyAdd(spectrum, level.Input(p), level.Partition(level.impulse, p), size);
        Convolution::Pack(spectrum, scratch, size);
        RealFFT(2 * size, -1, scratch);
        // The block that ended at time, convolved with the level's partitions, lands at its offset.
        ring.Add(time - size + level.offset, scratch + size, size);
    }

    // Works from its own counter m_tailStepsRun rather than from m_time, which the caller may
    // already be advancing. With a tail block of 512, step 0 takes input 0 to 511 and delivers the
    // output for 1024 to 1535, which leaves the caller's block from 512 to 1023 as time to compute
    // it.
    void CPartitionedConvolver::RunTailStep()
    {
        if (m_tailLevels.empty())
            return;
        const int tail = m_tailBlockSize;
        const std::int64_t step = m_tailStepsRun;
        m_tailHistory->Write(step * tail, m_tailInputs->Data() + (step & 1) * tail, tail);
        const std::int64_t time = (step + 1) * tail;
        // Larger levels join only when their own block is complete: with a tail block of 512, a
        // level of 2048 runs first in step 3, at time 2048.
        for (CLevel& level : m_tailLevels)
            if ((time & (level.size - 1)) == 0)
                ComputeLevel(level, *m_tailHistory, time, *m_tailOutput, m_tailScratch->Data(), m_tailSpectrum->Data());
        // The step's result is read during the tail block after next.
        float* block = m_tailOutputs->Data() + (step & 1) * tail;
        // Take adds to its target, so the half must be emptied of the result from two steps ago.
        // Take itself has to follow the levels, because a level starting at its smallest allowed
        // offset writes exactly into this range.
        std::memset(block, 0, static_cast<std::size_t>(tail) * sizeof(float));
        m_tailOutput->Take(time + tail, block, tail);
        m_tailStepsRun = step + 1;
    }

    // An override may pass RunTailStep to another thread, but must run it exactly once per call
    // and in order, since the step finds its input and output halves by counting.
    void CPartitionedConvolver::StartTailStep()
    {
        RunTailStep();
    }

    // Nothing to wait for, because the default StartTailStep has finished the step before it
    // returns. An override is also called when no step was ever started, by Init, by Reset and at
    // the first tail boundary, and has to return at once then.
    void CPartitionedConvolver::WaitForTailStep() {}
} // namespace Pellam::Audio::DSP::Algorithm
