/*
 * Keeps a float ring whose length is a power of two, so that a position wraps by masking with the
 * size minus one. RingSize picks the length for both the constructor and EnsureSize, and a result
 * below 2 leaves the ring without storage: null data, size and mask 0. Each object owns its array,
 * so copies duplicate the samples.
 */
#include "Pellam/Audio/DSP/CCircularAudioBuffer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace Pellam::Audio::DSP::Algorithm
{
    namespace
    {
        // The ring size for a request, or 0 when it does not fit an int.
        int RingSize(unsigned size)
        {
            // Exact powers stay as they are; others round up through their bit width, so 5 (three
            // bits) gives 8. The guard sends 1 to the second path, which gives 2.
            if (size >= 2 && std::has_single_bit(size))
                return size <= (1u << 30) ? static_cast<int>(size) : 0;
            const int bits = std::bit_width(size);
            return bits <= 30 ? 1 << bits : 0;
        }

        // The guard also covers a ring without storage, where data is null.
        void Zero(float* data, int count)
        {
            if (count > 0)
                std::memset(data, 0, static_cast<std::size_t>(count) * sizeof(float));
        }
    } // namespace

    CCircularAudioBuffer::CCircularAudioBuffer(unsigned size) : m_data(nullptr), m_size(0), m_mask(0), m_position(0)
    {
        if (size == 0)
            return;
        const int ringSize = RingSize(size);
        if (ringSize < 2)
            return;
        m_data = new float[ringSize]();
        m_size = ringSize;
        m_mask = ringSize - 1;
    }

    CCircularAudioBuffer::CCircularAudioBuffer(const CCircularAudioBuffer& other)
        : m_data(other.m_size > 0 ? new float[other.m_size] : nullptr), m_size(other.m_size), m_mask(other.m_mask),
          m_position(other.m_position)
    {
        if (m_size > 0)
            std::memcpy(m_data, other.m_data, static_cast<std::size_t>(m_size) * sizeof(float));
    }

    CCircularAudioBuffer& CCircularAudioBuffer::operator=(const CCircularAudioBuffer& other)
    {
        if (this == &other)
            return *this;
        // Allocating before the delete leaves the target intact if new throws.
        float* data = other.m_size > 0 ? new float[other.m_size] : nullptr;
        if (other.m_size > 0)
            std::memcpy(data, other.m_data, static_cast<std::size_t>(other.m_size) * sizeof(float));
        delete[] m_data;
        m_data = data;
        m_size = other.m_size;
        m_mask = other.m_mask;
        m_position = other.m_position;
        return *this;
    }

    CCircularAudioBuffer::~CCircularAudioBuffer()
    {
        delete[] m_data;
    }

    void CCircularAudioBuffer::Clear()
    {
        Zero(m_data, m_size);
    }

    void CCircularAudioBuffer::EnsureSize(int size)
    {
        if (m_size >= size)
            return;
        const int ringSize = RingSize(static_cast<unsigned>(size));
        float* data = ringSize >= 2 ? new float[ringSize]() : nullptr;
        // Growing drops the old samples instead of moving them; a kept position still lies inside
        // the larger ring.
        delete[] m_data;
        m_data = data;
        m_size = data != nullptr ? ringSize : 0;
        m_mask = data != nullptr ? ringSize - 1 : 0;
        // A ring without storage has no position to keep.
        if (data == nullptr)
            m_position = 0;
    }

    void CCircularAudioBuffer::WriteSilence(int count)
    {
        // This also catches any positive count on a ring without storage.
        if (count > m_size)
        {
            Zero(m_data, m_size);
            m_position = 0;
            return;
        }
        if (count <= 0)
            return;
        // At most two runs: up to the end of the ring, then from its start.
        const int position = m_position & m_mask;
        // With size 8, position 6 and count 5, the first run clears 6 and 7, the second 0 to 2,
        // and the position becomes 11 & 7 = 3.
        const int first = std::min(count, m_size - position);
        Zero(m_data + position, first);
        Zero(m_data, count - first);
        m_position = (position + count) & m_mask;
    }
} // namespace Pellam::Audio::DSP::Algorithm
