#pragma once

#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Containers
{
    // Two read-only vectors shown as one: the items of the first, then those of the second. Either may be null
    // (no items). The vectors are borrowed and may be exchanged with SetVectors; nothing is copied.
    template <class I> class TConstVectorMux : public virtual IConstVector<I>
    {
    public:
        explicit TConstVectorMux(const IConstVector<I>* first = nullptr, const IConstVector<I>* second = nullptr)
            : m_First(first), m_Second(second)
        {}

        void SetVectors(const IConstVector<I>* first, const IConstVector<I>* second)
        {
            m_First = first;
            m_Second = second;
        }

        int GetCount() const override { return CountOf(m_First) + CountOf(m_Second); }

        const I& GetItem(int index) const override
        {
            const int firstCount = CountOf(m_First);
            return index < firstCount ? m_First->GetItem(index) : m_Second->GetItem(index - firstCount);
        }

        const IConstVector<I>* GetFirst() const { return m_First; }
        const IConstVector<I>* GetSecond() const { return m_Second; }

    private:
        static int CountOf(const IConstVector<I>* vector)
        {
            if (vector == nullptr)
                return 0;
            const int count = vector->GetCount();
            return count > 0 ? count : 0;
        }

        const IConstVector<I>* m_First;
        const IConstVector<I>* m_Second;
    };
} // namespace Pellam::Containers
