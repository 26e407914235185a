/*
 * Adds copying to the non-copying block: construction can take values from an array or another
 * vector, and SetCount carries elements into a new block through Copier. The growth strategy picks
 * the capacity, and a reallocation happens only when that differs from the present one.
 */
#pragma once

#include "Pellam/Core/TNCDynamicVector.h"

#include <algorithm>

namespace Pellam::Core
{
    // A growable block that keeps the first min(old count, new capacity) elements when it reallocates.
    // Elements at or beyond the count are never carried over.
    template <class T, class GrowthStrategy, class Copier>
    class TDynamicVector : public TNCDynamicVector<T, GrowthStrategy>
    {
        using Base = TNCDynamicVector<T, GrowthStrategy>;

    public:
        explicit TDynamicVector(int count = 0, const T* initialValues = nullptr) : Base(count)
        {
            // A throwing assignment unwinds through the base destructor, which frees the block.
            if (initialValues != nullptr)
                for (int i = 0; i < this->m_Count; ++i)
                    this->m_Data[i] = initialValues[i];
        }

        // Capacity starts at the other vector's count, so its spare slots are not reproduced.
        TDynamicVector(const TNCDynamicVector<T, GrowthStrategy>& other) : Base(other.GetCount())
        {
            for (int i = 0; i < this->m_Count; ++i)
                this->m_Data[i] = other[i];
        }

        // Needed because the constructor above is not a copy constructor, and the base's deleted
        // one would suppress the implicit one.
        TDynamicVector(const TDynamicVector& other)
            : TDynamicVector(static_cast<const TNCDynamicVector<T, GrowthStrategy>&>(other))
        {
        }

        TDynamicVector& operator=(const TDynamicVector&) = delete;

        void SetCount(int count, bool shrink) override
        {
            const int capacity = this->m_GrowthStrategy.ComputeCapacity(this->m_Capacity, count, shrink);
            // Without shrink a smaller capacity is ignored. Slots past the new count keep their
            // old values, which show again if the count grows back within the block.
            if (capacity == this->m_Capacity || (capacity < this->m_Capacity && !shrink))
            {
                this->m_Count = count;
                return;
            }
            T* block = capacity > 0 ? new T[capacity] : nullptr;
            if (this->m_Data != nullptr && block != nullptr)
            {
                try
                {
                    // m_Count is still the old count here: 5 elements going to capacity 8 copy 5,
                    // going to capacity 3 copy 3.
                    Copier::Copy(block, this->m_Data, std::min(this->m_Count, capacity));
                }
                catch (...)
                {
                    // Only the new block is freed; the fields still describe the old one.
                    delete[] block;
                    throw;
                }
            }
            delete[] this->m_Data;
            this->m_Data = block;
            this->m_Capacity = capacity;
            this->m_Count = count;
        }
    };
}
