#pragma once

#include "Pellam/Containers/IConstIterator.h"

namespace Pellam::Layout
{
    // Walks a standard list of a group's child records, forward or backward. It borrows the list and stays valid
    // only while the list does not change; the caller deletes it.
    template <class List, bool Reverse>
    class TLayoutElementIterator : public virtual Containers::IIterator<typename List::value_type>
    {
    public:
        using Item = typename List::value_type;

        // noItem: what GetItem gives at the end.
        TLayoutElementIterator(List& list, Item& noItem) : m_List(&list), m_NoItem(&noItem) { MoveToEnd(); }

        bool IsAtEnd() const override { return Reverse ? m_Reverse == m_List->rend() : m_Forward == m_List->end(); }

        void MoveToEnd() override
        {
            m_Forward = m_List->end();
            m_Reverse = m_List->rend();
        }

        void MoveToFirst() override
        {
            m_Forward = m_List->begin();
            m_Reverse = m_List->rbegin();
        }

        void MoveToNext() override
        {
            if (IsAtEnd())
                return;
            if (Reverse)
                ++m_Reverse;
            else
                ++m_Forward;
        }

        const Item& GetItem() const override
        {
            if (IsAtEnd())
                return *m_NoItem;
            return Reverse ? *m_Reverse : *m_Forward;
        }

        Item& GetItem() override
        {
            if (IsAtEnd())
                return *m_NoItem;
            return Reverse ? *m_Reverse : *m_Forward;
        }

    private:
        List* m_List;
        Item* m_NoItem;
        typename List::iterator m_Forward;
        typename List::reverse_iterator m_Reverse;
    };
} // namespace Pellam::Layout
