#pragma once

#include "Pellam/Containers/IConstIterator.h"

namespace Pellam::Containers
{
    // Walks two value iterators one after the other, as one list. Owns both; neither may be null.
    template <class T, class I = IConstValueIterator<T>>
    class TConstValueIteratorMux : public virtual IConstValueIterator<T>
    {
    public:
        TConstValueIteratorMux(I* first, I* second) : m_first(first), m_second(second), m_current(first) {}
        TConstValueIteratorMux(const TConstValueIteratorMux&) = delete;
        TConstValueIteratorMux& operator=(const TConstValueIteratorMux&) = delete;

        ~TConstValueIteratorMux() override
        {
            delete m_first;
            delete m_second;
        }

        bool IsAtEnd() const override { return m_current->IsAtEnd(); }

        void MoveToEnd() override
        {
            m_first->MoveToEnd();
            m_second->MoveToEnd();
        }

        void MoveToFirst() override
        {
            m_first->MoveToFirst();
            m_current = m_first;
            if (m_first->IsAtEnd())
                MoveToSecond();
        }

        // At the end (a new chain, or after MoveToEnd) it stays there rather than starting the second part.
        void MoveToNext() override
        {
            if (m_current->IsAtEnd())
                return;
            m_current->MoveToNext();
            if (m_current == m_first && m_first->IsAtEnd())
                MoveToSecond();
        }

        T GetValue() const override { return m_current->GetValue(); }

    private:
        void MoveToSecond()
        {
            m_second->MoveToFirst();
            m_current = m_second;
        }

        I* m_first;
        I* m_second;
        I* m_current;
    };
} // namespace Pellam::Containers
