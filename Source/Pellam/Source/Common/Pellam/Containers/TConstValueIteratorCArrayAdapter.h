#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/TIdentityConverter.h"

namespace Pellam::Containers
{
    // Walks a fixed C array of items (a table of texts, of names) as values of type T, each item converted by
    // Converter::Convert. Owns nothing: the array must outlive the adapter. A null array or a count of 0 or less is
    // empty; at the end GetValue gives a value-initialised T.
    template <class T, class Item, class Converter = Core::TValueIdentityConverter<T>>
    class TConstValueIteratorCArrayAdapter : public virtual IConstValueIterator<T>
    {
    public:
        TConstValueIteratorCArrayAdapter(const Item* array, int count) : m_Array(array), m_Count(count) {}

        bool IsAtEnd() const override { return m_Array == nullptr || m_Index < 0 || m_Index >= m_Count; }
        void MoveToEnd() override { m_Index = -1; }
        void MoveToFirst() override { m_Index = 0; }
        void MoveToNext() override
        {
            if (!IsAtEnd())
                ++m_Index;
        }
        T GetValue() const override { return IsAtEnd() ? T() : Converter::Convert(m_Array[m_Index]); }

    private:
        const Item* m_Array;
        int m_Index = -1;
        int m_Count;
    };
} // namespace Pellam::Containers
