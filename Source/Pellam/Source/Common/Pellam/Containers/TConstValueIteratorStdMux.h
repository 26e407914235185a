#pragma once

#include "Pellam/Containers/IConstIterator.h"

#include <cstddef>
#include <vector>

namespace Pellam::Containers
{
    // Walks several value iterators one after the other, as one list. Owns them; a sub-iterator that yields
    // nothing is skipped. Stands at its end until MoveToFirst.
    template <class T, class I = IConstValueIterator<T>>
    class TConstValueIteratorStdMux : public virtual IConstValueIterator<T>
    {
    public:
        TConstValueIteratorStdMux() : m_current(0) {}
        TConstValueIteratorStdMux(const TConstValueIteratorStdMux&) = delete;
        TConstValueIteratorStdMux& operator=(const TConstValueIteratorStdMux&) = delete;

        ~TConstValueIteratorStdMux() override
        {
            for (I* iterator : m_iterators)
                delete iterator;
            m_iterators.clear();
        }

        // Takes ownership; a null iterator is ignored. The walk goes back to its end.
        void Append(I* iterator)
        {
            if (iterator == nullptr)
                return;
            try
            {
                m_iterators.push_back(iterator);
            }
            catch (...)
            {
                delete iterator;
                throw;
            }
            m_current = m_iterators.size();
        }

        bool IsEmpty() const { return m_iterators.empty(); }

        bool IsAtEnd() const override { return m_current >= m_iterators.size() || m_iterators[m_current]->IsAtEnd(); }

        void MoveToEnd() override
        {
            for (I* iterator : m_iterators)
                iterator->MoveToEnd();
            m_current = m_iterators.size();
        }

        void MoveToFirst() override
        {
            m_current = 0;
            if (m_current < m_iterators.size())
            {
                m_iterators[m_current]->MoveToFirst();
                SkipExhausted();
            }
        }

        void MoveToNext() override
        {
            if (m_current >= m_iterators.size())
                return;
            m_iterators[m_current]->MoveToNext();
            SkipExhausted();
        }

        // A value-initialised T at the end position instead of a read past the list.
        T GetValue() const override
        {
            return m_current < m_iterators.size() ? m_iterators[m_current]->GetValue() : T();
        }

    private:
        void SkipExhausted()
        {
            while (m_current < m_iterators.size() && m_iterators[m_current]->IsAtEnd())
            {
                ++m_current;
                if (m_current < m_iterators.size())
                    m_iterators[m_current]->MoveToFirst();
            }
        }

        std::vector<I*> m_iterators;
        // Index into m_iterators; its size is the end position.
        std::size_t m_current;
    };
} // namespace Pellam::Containers
