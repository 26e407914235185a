#pragma once

namespace Pellam::Containers
{
    // The walk shared by the two-part muxes: first part, then second, as one list. Interface is what the mux
    // answers as, Part what it walks; the mux above adds only the accessor of the current element. Owns both
    // parts; neither may be null.
    template <class Interface, class Part = Interface> class TIteratorMuxBase : public virtual Interface
    {
    public:
        TIteratorMuxBase(Part* first, Part* second) : m_first(first), m_second(second), m_current(first) {}
        TIteratorMuxBase(const TIteratorMuxBase&) = delete;
        TIteratorMuxBase& operator=(const TIteratorMuxBase&) = delete;

        ~TIteratorMuxBase() override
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

    protected:
        Part* Current() const { return m_current; }

    private:
        void MoveToSecond()
        {
            m_second->MoveToFirst();
            m_current = m_second;
        }

        Part* m_first;
        Part* m_second;
        Part* m_current;
    };
} // namespace Pellam::Containers
