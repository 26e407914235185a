#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Pellam::Audio::DSP::Algorithm
{
    // Convolution of one channel with an impulse response, without latency, for any block sizes.
    //
    // The impulse is cut into levels of uniform partitions whose size grows along the impulse (non-uniform
    // partitioning), each level convolved by overlap-save on the real FFT:
    // - the head level (partitions of the head block size, rounded up to a power of two and to at least 32)
    //   starts at the impulse's first sample; its first partition is convolved with the block being filled on
    //   every call (through the transform, or directly for calls of a few samples), so output follows input at
    //   once;
    // - later levels with partitions below the tail block size are computed in the calling thread whenever a
    //   block of their size is complete;
    // - levels with partitions of the tail block size and above form the tail stage: every tail block of input
    //   makes one tail step, started by StartTailStep and finished before WaitForTailStep returns, which happens
    //   one tail block later. A derived class may run the step on another thread between the two hooks; the
    //   step touches only the tail stage's own buffers.
    // The partition sizes and counts are chosen from the two block sizes and the impulse length to keep the work
    // per sample low.
    //
    // Nothing allocates after Init (and the copy constructor). The output of every block is flushed: samples
    // whose exponent bits are all zero are written as +0.
    class CPartitionedConvolver
    {
    public:
        // Without impulse: Process writes zeros.
        CPartitionedConvolver();
        // An independent convolver with the same partitions, state and impulse length. No tail step of the
        // source may be running.
        CPartitionedConvolver(const CPartitionedConvolver& source);
        CPartitionedConvolver& operator=(const CPartitionedConvolver&) = delete;
        virtual ~CPartitionedConvolver();

        // Partitions impulseLength samples read every impulseStride floats from impulse and clears the state. The
        // block sizes are rounded up to powers of two; a tail block smaller than the head block becomes the head
        // block. A length of 0 leaves the convolver without response. False, with the convolver emptied, for a
        // block size below 1, a negative length or stride, or a null impulse with samples to read.
        bool Init(int headBlockSize, int tailBlockSize, const float* impulse, int impulseLength, int impulseStride);

        // Convolves samplesCount samples. input and output may be the same buffer; any count is accepted.
        void Process(const float* input, float* output, int samplesCount);

        // Clears all input history and overlap state; the impulse is kept.
        void Reset();

        // The impulse length given to Init; 0 without impulse.
        int GetImpulseLength() const { return m_impulseLength; }
        int GetHeadBlockSize() const { return m_headBlockSize; }
        int GetTailBlockSize() const { return m_tailBlockSize; }
        // The partition size, partition count and impulse offset of each level, head level first.
        struct CLevelLayout
        {
            int partitionSize = 0;
            int partitionsCount = 0;
            int offset = 0;
            bool tail = false;
        };
        std::vector<CLevelLayout> GetLayout() const;

    protected:
        // Called when a tail block of input is complete. The default runs the step at once.
        virtual void StartTailStep();
        // Called before the result of the step started last is read (and before Init, Reset and copies touch
        // the tail stage). The default does nothing.
        virtual void WaitForTailStep();
        // One tail step; each started step runs once, in order.
        void RunTailStep();

    private:
        class CBuffer;
        struct CLevel;

        // Levels and buffers for the impulse; block sizes and length are set.
        void Build(const float* impulse, int impulseLength, int impulseStride);
        void Clear();
        void ClearState();
        void ProcessHead(int position, int count, float* output);
        // The first partition's share of a call: through the transform, or directly.
        void ConvolveFirstPartition(int position, int count, float* output);
        void FilterFirstPartition(int count, float* output);
        void EndHeadBlock();
        void ComputeLevel(CLevel& level, const CBuffer& history, std::int64_t time, CBuffer& ring, float* scratch,
                          float* spectrum);

        int m_impulseLength;
        int m_headBlockSize;
        int m_tailBlockSize;

        // Levels computed in the calling thread: the head level first.
        std::vector<CLevel> m_headLevels;
        // Input ring of the calling thread's levels, indexed by absolute time.
        std::unique_ptr<CBuffer> m_headHistory;
        // Contributions of the calling thread's later levels, added at their output times, read and cleared as
        // the time passes.
        std::unique_ptr<CBuffer> m_headOutput;
        // The head level's accumulated older partitions and the spectrum of the block being filled (split layout).
        std::unique_ptr<CBuffer> m_headSum;
        std::unique_ptr<CBuffer> m_headCurrent;
        // For calls shorter than a head block: the older partitions' output over the current block, the first
        // partition's samples in reverse order, and a window of input.
        std::unique_ptr<CBuffer> m_headOlder;
        std::unique_ptr<CBuffer> m_headTaps;
        std::unique_ptr<CBuffer> m_headWindow;
        // m_headCurrent holds the whole current block; m_headOlder is computed for the current block.
        bool m_headCurrentReady;
        bool m_headOlderReady;
        // Scratch of the calling thread: a transform buffer and a spectrum.
        std::unique_ptr<CBuffer> m_headScratch;
        std::unique_ptr<CBuffer> m_headSpectrum;
        std::int64_t m_time;

        // The tail stage: two input blocks (filled by the caller, read by the step), two output blocks (written by
        // the step, read by the caller), and what only the step touches.
        std::vector<CLevel> m_tailLevels;
        std::unique_ptr<CBuffer> m_tailInputs;
        std::unique_ptr<CBuffer> m_tailOutputs;
        std::unique_ptr<CBuffer> m_tailHistory;
        std::unique_ptr<CBuffer> m_tailOutput;
        std::unique_ptr<CBuffer> m_tailScratch;
        std::unique_ptr<CBuffer> m_tailSpectrum;
        // Steps started by the caller, and run by the step itself.
        std::int64_t m_tailStepsStarted;
        std::int64_t m_tailStepsRun;
        // Which of the two output blocks the caller reads during the current tail block; -1 before the first
        // result.
        int m_tailReadIndex;
    };
} // namespace Pellam::Audio::DSP::Algorithm
