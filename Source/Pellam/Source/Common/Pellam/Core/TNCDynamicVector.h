#pragma once

#include "Pellam/Core/GrowthStrategies.h"

namespace Pellam::Core
{
    // A growable block of elements. Reallocating does not keep the old elements: after any change of
    // capacity every element is freshly default-constructed (scalars are left uninitialised).
    // Every slot of the block, also those beyond the count, is a constructed object.
    template <class T, class GrowthStrategy>
    class TNCDynamicVector
    {
    public:
        explicit TNCDynamicVector(int count = 0)
            : m_Data(count > 0 ? new T[count] : nullptr), m_Count(count > 0 ? count : 0),
              m_Capacity(count > 0 ? count : 0)
        {
        }

        TNCDynamicVector(const TNCDynamicVector&) = delete;
        TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

        virtual ~TNCDynamicVector()
        {
            delete[] m_Data;
            m_Data = nullptr;
            m_Count = 0;
            m_Capacity = 0;
        }

        virtual void SetCount(int count, bool shrink)
        {
            const int capacity = m_GrowthStrategy.ComputeCapacity(m_Capacity, count, shrink);
            if (capacity == m_Capacity || (capacity < m_Capacity && !shrink))
            {
                m_Count = count;
                return;
            }
            // Allocate before touching any field, so that a failed allocation leaves the vector as it was.
            T* block = capacity > 0 ? new T[capacity] : nullptr;
            delete[] m_Data;
            m_Data = block;
            m_Capacity = capacity;
            m_Count = count;
        }

        T* GetData() { return m_Data; }
        const T* GetData() const { return m_Data; }
        int GetCount() const { return m_Count; }
        int GetCapacity() const { return m_Capacity; }

        T& operator[](int index) { return m_Data[index]; }
        const T& operator[](int index) const { return m_Data[index]; }

    protected:
        T* m_Data;
        int m_Count;
        int m_Capacity;
        GrowthStrategy m_GrowthStrategy;
    };
}
