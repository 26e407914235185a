#pragma once

#include "Pellam/Containers/IConstIterator.h"

#include <cstddef>

namespace Pellam::Containers
{
    // An iterator that also walks backwards. From the end MovePrevious goes to the last item, from the first item
    // to the end; MoveToLast with no items stands at the end. GetItem must not be called at the end.
    template <class I> class I2WaysIterator : public virtual IIterator<I>
    {
    public:
        virtual void MoveToLast() = 0;
        virtual void MovePrevious() = 0;
    };

    // Walks a vector of holders (anything with Get () giving an item pointer), first to last. It borrows the vector
    // and keeps a position, not a std iterator: a vector changed meanwhile gives the items now at that position, and
    // a position beyond its end is the end.
    template <class Vector, class Item> class TStd2WaysIterator : public virtual I2WaysIterator<Item>
    {
    public:
        explicit TStd2WaysIterator(const Vector& vector) : m_Vector(vector) {}

        bool IsAtEnd() const override { return m_Index >= m_Vector.size(); }
        void MoveToEnd() override { m_Index = kEnd; }
        void MoveToFirst() override { m_Index = m_Vector.empty() ? kEnd : 0; }

        void MoveToNext() override
        {
            if (!IsAtEnd())
                ++m_Index;
        }

        void MoveToLast() override { m_Index = m_Vector.empty() ? kEnd : m_Vector.size() - 1; }

        void MovePrevious() override
        {
            if (IsAtEnd())
                MoveToLast();
            else if (m_Index == 0)
                m_Index = kEnd;
            else
                --m_Index;
        }

        const Item& GetItem() const override { return *m_Vector[m_Index]->Get(); }
        Item& GetItem() override { return *m_Vector[m_Index]->Get(); }

    private:
        static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

        const Vector& m_Vector;
        std::size_t m_Index = kEnd;
    };
} // namespace Pellam::Containers
