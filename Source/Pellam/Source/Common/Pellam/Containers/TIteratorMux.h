#pragma once

#include "Pellam/Containers/IConstIterator.h"

namespace Pellam::Containers
{
    // Walks two item iterators one after the other, as one list, the way TConstValueIteratorMux walks value
    // iterators. Owns both; neither may be null.
    template <class T> class TConstIteratorMux : public virtual IConstIterator<T>
    {
    public:
        TConstIteratorMux(IConstIterator<T>* first, IConstIterator<T>* second)
            : m_first(first), m_second(second), m_current(first)
        {}
        TConstIteratorMux(const TConstIteratorMux&) = delete;
        TConstIteratorMux& operator=(const TConstIteratorMux&) = delete;

        ~TConstIteratorMux() override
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

        const T& GetItem() const override { return m_current->GetItem(); }

    private:
        void MoveToSecond()
        {
            m_second->MoveToFirst();
            m_current = m_second;
        }

        IConstIterator<T>* m_first;
        IConstIterator<T>* m_second;
        IConstIterator<T>* m_current;
    };

    // The writable form: both item accessors answer with the current iterator's writable item.
    template <class T> class TIteratorMux : public virtual IIterator<T>
    {
    public:
        TIteratorMux(IIterator<T>* first, IIterator<T>* second) : m_first(first), m_second(second), m_current(first) {}
        TIteratorMux(const TIteratorMux&) = delete;
        TIteratorMux& operator=(const TIteratorMux&) = delete;

        ~TIteratorMux() override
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

        void MoveToNext() override
        {
            if (m_current->IsAtEnd())
                return;
            m_current->MoveToNext();
            if (m_current == m_first && m_first->IsAtEnd())
                MoveToSecond();
        }

        const T& GetItem() const override { return m_current->GetItem(); }
        T& GetItem() override { return m_current->GetItem(); }

    private:
        void MoveToSecond()
        {
            m_second->MoveToFirst();
            m_current = m_second;
        }

        IIterator<T>* m_first;
        IIterator<T>* m_second;
        IIterator<T>* m_current;
    };
} // namespace Pellam::Containers
