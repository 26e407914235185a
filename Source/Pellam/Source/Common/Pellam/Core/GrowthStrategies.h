#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <type_traits>

namespace Pellam::Core
{
    // Capacity rule of character text: grows by half again, in multiples of 4, and gives memory back
    // only when the text falls below two thirds of its buffer.
    class CExpGrowthStrategy
    {
    public:
        int ComputeCapacity(int capacity, int count, bool shrink) const
        {
            if (count > capacity)
            {
                const long long grown = std::max<long long>(3LL * capacity / 2, count);
                const long long rounded = ((grown - 1) & ~3LL) + 4;
                if (rounded > INT_MAX)
                    throw std::bad_alloc();
                return static_cast<int>(rounded);
            }
            if (count >= 2 * capacity / 3)
                return capacity;
            const int candidate = count == 0 ? 0 : ((count - 1) & ~3) + 4;
            if (candidate < capacity && !shrink)
                return capacity;
            // A candidate above the capacity only happens for a capacity that is not a multiple of 4
            // (an adopted buffer); it is taken whatever shrink says.
            return candidate;
        }
    };

    // Capacity rule of every other vector: with a step of 1 a vector holds exactly what was asked for.
    class CStepGrowthStrategy
    {
    public:
        int ComputeCapacity(int capacity, int count, bool shrink) const
        {
            if (count > capacity)
                return std::max(capacity + m_Step, count);
            const int candidate = count < capacity - m_Step ? count : capacity;
            if (candidate < capacity && !shrink)
                return capacity;
            return candidate;
        }

        int m_Step = 1;
    };

    // Moves kept elements to a new block with one block copy: plain data only.
    class TMemoryCopier
    {
    public:
        template <class T>
        static void Copy(T* destination, const T* source, int count)
        {
            static_assert(std::is_trivially_copyable_v<T>, "TMemoryCopier moves plain data only");
            if (count > 0)
                std::memcpy(destination, source, sizeof(T) * static_cast<std::size_t>(count));
        }
    };

    // Moves kept elements to a new block by assignment, in index order.
    class TEqualOperatorCopier
    {
    public:
        template <class T>
        static void Copy(T* destination, const T* source, int count)
        {
            for (int i = 0; i < count; ++i)
                destination[i] = source[i];
        }
    };
}
