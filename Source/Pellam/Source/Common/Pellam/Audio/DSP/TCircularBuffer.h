#pragma once

#include "Pellam/Containers/IConstCount.h"

#include <algorithm>
#include <bit>
#include <new>

namespace Pellam::Core
{
    // A ring of samples whose size is a power of two, addressed with the mask. Readers and writers use the fields
    // directly: a write advances m_position to (m_position + 1) & m_mask and stores there, and after a write at p
    // the sample written k writes earlier lies at (p - k) & m_mask, for 0 <= k < m_size.
    template <class T> class TCircularBuffer : public Containers::ICount
    {
    public:
        // The largest size an int can hold.
        static constexpr unsigned kMaxSize = 1u << 30;

        // A count that is a power of two from 2 up is kept; any other becomes 2 to the power of its bit length,
        // so 0 gives 1 and 1 gives 2. A count whose size an int cannot hold fails like an allocation.
        static int ComputeSize(unsigned count)
        {
            if (count >= 2 && std::has_single_bit(count))
                return CheckedSize(count);
            const int bits = std::bit_width(count);
            if (bits > 30)
                throw std::bad_alloc();
            return 1 << bits;
        }

        TCircularBuffer() : m_data(new T[1]()), m_mask(0), m_position(0), m_size(1) {}

        TCircularBuffer(const TCircularBuffer& other)
            : ICount(), m_data(new T[other.m_size]), m_mask(other.m_mask), m_position(other.m_position),
              m_size(other.m_size)
        {
            std::copy(other.m_data, other.m_data + other.m_size, m_data);
        }

        TCircularBuffer& operator=(const TCircularBuffer& other)
        {
            if (this == &other)
                return *this;
            T* data = new T[other.m_size];
            std::copy(other.m_data, other.m_data + other.m_size, data);
            delete[] m_data;
            m_data = data;
            m_mask = other.m_mask;
            m_position = other.m_position;
            m_size = other.m_size;
            return *this;
        }

        ~TCircularBuffer() override { delete[] m_data; }

        int GetCount() const override { return m_size; }

        // A new size brings new storage of undefined contents and keeps the position, masked so that it stays
        // inside a smaller ring: callers that need a clean line zero it and reset the position. The same size changes
        // nothing. A negative count counts as 0.
        void SetCount(int count) override
        {
            const int size = ComputeSize(count > 0 ? static_cast<unsigned>(count) : 0u);
            if (size == m_size)
                return;
            T* data = new T[size]();
            delete[] m_data;
            m_data = data;
            m_size = size;
            m_mask = size - 1;
            m_position &= m_mask;
        }

        T* m_data;
        int m_mask;
        // The most recently written sample.
        int m_position;
        int m_size;

    private:
        static int CheckedSize(unsigned size)
        {
            if (size > kMaxSize)
                throw std::bad_alloc();
            return static_cast<int>(size);
        }
    };
} // namespace Pellam::Core
