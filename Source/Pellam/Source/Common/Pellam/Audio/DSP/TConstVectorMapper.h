#pragma once

#include "Pellam/Containers/IConstVector.h"

#include <algorithm>

namespace Pellam::Audio::DSP
{
    // A read-only list whose entries are items of other lists: entry i shows item m_Index of list m_Source. The
    // lists are not owned and must outlive the mapper (or be re-pointed, as a copied aggregate does).
    //
    // Every append reallocates to the exact new count: lists are built once, during composition, and never on
    // the audio thread.
    template <class T> class TConstVectorMapper : public virtual Containers::IConstVector<T>
    {
    public:
        struct CEntry
        {
            const Containers::IConstVector<T>* m_Source = nullptr;
            int m_Index = 0;
        };

        TConstVectorMapper() = default;

        // The same entries, pointing at the same lists.
        TConstVectorMapper(const TConstVectorMapper& other)
            : Containers::IConstCount(), Containers::IConstVector<T>(),
              m_Entries(other.m_Count > 0 ? new CEntry[other.m_Count] : nullptr),
              m_Capacity(other.m_Count > 0 ? other.m_Count : 0), m_Count(m_Capacity)
        {
            std::copy(other.m_Entries, other.m_Entries + m_Count, m_Entries);
        }

        TConstVectorMapper& operator=(const TConstVectorMapper&) = delete;

        ~TConstVectorMapper() override { delete[] m_Entries; }

        int GetCount() const override { return m_Count; }

        const T& GetItem(int index) const override
        {
            const CEntry& entry = m_Entries[index];
            return entry.m_Source->GetItem(entry.m_Index);
        }

        // Appends the entry (source, index) and answers its position.
        int Append(const Containers::IConstVector<T>& source, int index)
        {
            if (m_Count == m_Capacity)
            {
                CEntry* entries = new CEntry[m_Count + 1];
                std::copy(m_Entries, m_Entries + m_Count, entries);
                delete[] m_Entries;
                m_Entries = entries;
                m_Capacity = m_Count + 1;
            }
            m_Entries[m_Count].m_Source = &source;
            m_Entries[m_Count].m_Index = index;
            return m_Count++;
        }

        const CEntry& GetEntry(int index) const { return m_Entries[index]; }
        void SetEntrySource(int index, const Containers::IConstVector<T>& source)
        {
            m_Entries[index].m_Source = &source;
        }

    private:
        CEntry* m_Entries = nullptr;
        int m_Capacity = 0;
        int m_Count = 0;
    };
} // namespace Pellam::Audio::DSP
