#pragma once

namespace Pellam::Audio::DSP::Algorithm
{
    // A ring of float samples with its own write position (the LFO keeps its wave table in one). The size is a
    // power of two from 2 up, or 0 when there is no storage.
    class CCircularAudioBuffer
    {
    public:
        // 0 gives no storage; any other size follows the ring rule (1 gives 2, 3 gives 4), zeroed. A size too
        // large for an int gives no storage either.
        explicit CCircularAudioBuffer(unsigned size = 0);
        CCircularAudioBuffer(const CCircularAudioBuffer& other);
        CCircularAudioBuffer& operator=(const CCircularAudioBuffer& other);
        virtual ~CCircularAudioBuffer();

        // Zeroes every sample; the position stays.
        void Clear();
        // Grows to the ring size for size when smaller: the new samples are undefined (callers follow with
        // Clear) and the position stays.
        void EnsureSize(int size);
        // Writes count zeros from the position on, wrapping, and leaves the position after the last; more zeros
        // than the size clear everything and reset the position.
        void WriteSilence(int count);

        float* m_data;
        int m_size;
        int m_mask;
        // The next sample to write.
        int m_position;
    };
} // namespace Pellam::Audio::DSP::Algorithm
