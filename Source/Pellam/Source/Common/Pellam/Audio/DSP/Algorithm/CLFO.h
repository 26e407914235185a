#pragma once

#include "Pellam/Audio/DSP/CCircularAudioBuffer.h"

#include <cstdint>

namespace Pellam::Audio::DSP::Algorithm
{
    // A wavetable low-frequency oscillator: one cycle of a waveform in a power-of-two table, a read position that
    // moves by a fixed increment per sample and a phase offset added when reading. It knows nothing of channels
    // or tempo: its module fills the table once, sets frequency and offset on parameter changes, reads it once
    // per sample and wraps the phase once per block, so that the per-sample cost is one masked, interpolated
    // table read.
    class CLFO
    {
    public:
        // A table of tableSize rounded up to a power of two (1 gives 2), zeroed; 0 gives no table, which must
        // not be read.
        explicit CLFO(int tableSize);
        CLFO(const CLFO& other) = default;
        CLFO& operator=(const CLFO& other) = default;
        virtual ~CLFO();

        int GetTableSize() const { return m_table.m_size; }

        // settings[0] the frequency in Hz, settings[1] the phase offset in cycles. Nothing changes for a sample
        // rate of 0 or NaN, nor for settings that give no finite increment or offset. An increment beyond one
        // cycle per sample is cut to one cycle (no audible rate lies there), and the offset is kept within one
        // cycle of 0, so that positions stay small. The phase stays.
        void SetFrequency(const double settings[2], double sampleRate);

        // One sine cycle from min to max, starting at the middle and rising.
        void FillSine(float min, float max);
        // 1 for the first half, -1 for the second.
        void FillSquare();
        // 0 -> 1 at a quarter -> -1 at three quarters -> back towards 0.
        void FillTriangle();
        // One cycle of count samples, resampled linearly into the table (wrapping from the last to the first).
        // Answers count.
        int FillFromSamples(const float* values, int count);
        // table[i] = function(i / size).
        void FillFromFunction(float (*function)(float));
        void FillFromFunction(double (*function)(double));

        void WrapPhase();
        // The phase after samples samples from phase 0 at the current increment (not wrapped).
        void SetPosition(std::int64_t samples);
        // Moves the phase on by samples samples and wraps it.
        void Advance(int samples);
        // Samples since the start of the current cycle; 0 while the oscillator stands or runs backwards.
        double GetPositionInSamples() const;

        // The table at position (in table entries), interpolated linearly between the entry at the position
        // truncated toward zero and the next one. Every position (of magnitude below 2^63) reads inside the
        // table; a negative one extrapolates from the pair above it.
        float GetValueAt(double position) const
        {
            const std::int64_t i = static_cast<std::int64_t>(position);
            const float* table = m_table.m_data;
            const std::int64_t mask = m_table.m_mask;
            const float a = table[i & mask];
            const float b = table[(i + 1) & mask];
            const float f = static_cast<float>(position - static_cast<double>(i));
            return a + (b - a) * f;
        }

        // The position read this sample, correction (in samples) moving it on, before the phase advances.
        double NextPosition(double correction)
        {
            const double position = correction * m_increment + (m_phaseOffset + m_phase);
            m_phase += m_increment;
            return position;
        }

        // Table entries per sample.
        double m_increment;
        // Table entries added to the phase when reading.
        double m_phaseOffset;
        CCircularAudioBuffer m_table;
        // Table entries; reduced modulo the size only by WrapPhase and Advance.
        double m_phase;
    };
} // namespace Pellam::Audio::DSP::Algorithm
