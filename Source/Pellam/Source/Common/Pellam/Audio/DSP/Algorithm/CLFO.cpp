/*
 * Fills one table with a cycle of a waveform and keeps the read position that walks through it.
 * Increment, offset and phase are all in table entries, so SetFrequency converts from Hz and
 * cycles using the table size. The Fill methods write just the table, and the position methods
 * change just the phase, using the increment set last.
 */
#include "Pellam/Audio/DSP/Algorithm/CLFO.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Pellam::Audio::DSP::Algorithm
{
    CLFO::CLFO(int tableSize)
        : m_increment(0.0), m_phaseOffset(0.0), m_table(tableSize > 0 ? static_cast<unsigned>(tableSize) : 0u),
          m_phase(0.0)
    {}

    CLFO::~CLFO() = default;

    void CLFO::SetFrequency(const double settings[2], double sampleRate)
    {
        // Written as a negated pair of comparisons so that NaN is refused along with 0.
        if (!(sampleRate < 0.0 || sampleRate > 0.0))
            return;
        const double size = m_table.m_size;
        // With 1024 entries, 2 Hz at 48000 samples per second gives 2 * 1024 / 48000, about 0.0427
        // entries per sample.
        const double increment = settings[0] * size / sampleRate;
        const double offset = size * settings[1];
        if (!std::isfinite(increment) || !std::isfinite(offset))
            return;
        m_increment = std::clamp(increment, -size, size);
        // An offset of 1.25 cycles in 1024 entries is 1280 and becomes 256. The sign is kept, and
        // an empty table skips fmod, which would give NaN for a divisor of 0.
        m_phaseOffset = size > 0.0 ? std::fmod(offset, size) : offset;
    }

    void CLFO::FillSine(float min, float max)
    {
        const int size = m_table.m_size;
        if (size <= 0)
            return;
        const float half = (max - min) * 0.5f;
        const double step = 2.0 * std::numbers::pi / size;
        float* table = m_table.m_data;
        // For min 0 and max 1, half is 0.5: entry 0 is 0.5, the quarter point 1 and the
        // three-quarter point 0.
        for (int i = 0; i < size; ++i)
            table[i] = static_cast<float>((std::sin(i * step) + 1.0) * half) + min;
    }

    void CLFO::FillSquare()
    {
        const int size = m_table.m_size;
        if (size < 2)
            return;
        float* table = m_table.m_data;
        std::fill(table, table + size / 2, 1.0f);
        std::fill(table + size / 2, table + size, -1.0f);
    }

    void CLFO::FillTriangle()
    {
        const int size = m_table.m_size;
        // A table of 2 entries has no quarter and stays as it is. From 4 up, a power of two splits
        // into four equal parts, so the three loops cover it fully. Size 8 gives 0, 0.5, 1, 0.5,
        // 0, -0.5, -1, -0.5.
        const int q = size / 4;
        if (size < 2 || q == 0)
            return;
        const double c = 1.0 / q;
        float* table = m_table.m_data;
        for (int i = 0; i < q; ++i)
            table[i] = static_cast<float>(i * c);
        for (int j = 0; j < 2 * q; ++j)
            table[q + j] = static_cast<float>(1.0 - c * j);
        for (int k = 0; k < q; ++k)
            table[3 * q + k] = static_cast<float>(k * c - 1.0);
    }

    int CLFO::FillFromSamples(const float* values, int count)
    {
        if (count == 0)
            return 0;
        const int size = m_table.m_size;
        if (size <= 0 || values == nullptr || count < 0)
            return count;
        const double scale = static_cast<double>(count) / size;
        float* table = m_table.m_data;
        for (int i = 0; i < size; ++i)
        {
            const double b = scale * i;
            const int c = static_cast<int>(b);
            // Keeps the index inside values should the product round up to count.
            const int index = c == count ? count - 1 : c;
            const float f = static_cast<float>(b - c);
            // Three samples into 4 entries have scale 0.75. Entry 3 lies at 2.25, so it mixes 0.75
            // of values[2] with 0.25 of values[0], which closes the cycle.
            const float next = index == count - 1 ? values[0] : values[index + 1];
            table[i] = f * next + (1.0f - f) * values[index];
        }
        return count;
    }

    void CLFO::FillFromFunction(float (*function)(float))
    {
        const int size = m_table.m_size;
        if (function == nullptr || size <= 0)
            return;
        // The argument runs from 0 to 1 - 1 / size; 1 itself is left out because it is the start
        // of the next cycle.
        const double step = 1.0 / size;
        for (int i = 0; i < size; ++i)
            m_table.m_data[i] = function(static_cast<float>(i * step));
    }

    void CLFO::FillFromFunction(double (*function)(double))
    {
        const int size = m_table.m_size;
        if (function == nullptr || size <= 0)
            return;
        const double step = 1.0 / size;
        for (int i = 0; i < size; ++i)
            m_table.m_data[i] = static_cast<float>(function(i * step));
    }

    void CLFO::WrapPhase()
    {
        // fmod keeps the sign, so a phase running backwards stays between -size and 0.
        if (m_table.m_size > 0)
            m_phase = std::fmod(m_phase, static_cast<double>(m_table.m_size));
    }

    void CLFO::SetPosition(std::int64_t samples)
    {
        // Computed from the sample count rather than added up, so no rounding error builds up; a
        // later frequency change does not alter the phase set here.
        m_phase = m_increment * static_cast<double>(samples);
    }

    void CLFO::Advance(int samples)
    {
        if (m_table.m_size > 0)
            m_phase = std::fmod(samples * m_increment + m_phase, static_cast<double>(m_table.m_size));
    }

    double CLFO::GetPositionInSamples() const
    {
        // The negated test also catches a NaN increment and keeps the division below away from 0.
        // Phase 1100 in 1024 entries at increment 2 gives 76 / 2 = 38 samples.
        if (!(m_increment > 0.0) || m_table.m_size <= 0)
            return 0.0;
        return std::fmod(m_phase, static_cast<double>(m_table.m_size)) / m_increment;
    }
} // namespace Pellam::Audio::DSP::Algorithm
