#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/CCharString.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Pellam::GUI
{
    // Data type names as they were when the iterator was made: the sources, targets and clipboard objects hand one
    // out, and whoever walks it may change the lists it came from meanwhile.
    class CTypeNamesIterator : public virtual Containers::IConstValueIterator<const char*>
    {
    public:
        explicit CTypeNamesIterator(std::vector<Core::CCharString> names)
            : m_Names(std::move(names)), m_Index(m_Names.size())
        {}

        bool IsAtEnd() const override { return m_Index >= m_Names.size(); }
        void MoveToEnd() override { m_Index = m_Names.size(); }
        void MoveToFirst() override { m_Index = 0; }

        void MoveToNext() override
        {
            if (m_Index < m_Names.size())
                ++m_Index;
        }

        // Null at the end.
        const char* GetValue() const override
        {
            return m_Index < m_Names.size() ? m_Names[m_Index].GetCString() : nullptr;
        }

    private:
        std::vector<Core::CCharString> m_Names;
        std::size_t m_Index;
    };

    // Calls visit with each name of a new iterator from the caller (deleted here; null visits nothing).
    template <class Visit> void ForEachTypeName(Containers::IConstValueIterator<const char*>* names, Visit&& visit)
    {
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> owned(names);
        if (owned == nullptr)
            return;
        for (owned->MoveToFirst(); !owned->IsAtEnd(); owned->MoveToNext())
        {
            const char* name = owned->GetValue();
            if (name != nullptr)
                visit(name);
        }
    }
} // namespace Pellam::GUI
