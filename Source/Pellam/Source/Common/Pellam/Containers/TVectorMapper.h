#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

namespace Pellam::Containers
{
    // Items gathered from several containers, shown as one: item i is element m_Index of m_Source of map
    // item i. Every access goes through the source, so sources whose elements move are still seen
    // correctly. The owner sizes m_Map and writes its items; the sources are not owned.
    template <class I, class Source = IVector<I>> class TVectorMapper : public virtual IVector<I>
    {
    public:
        class CDataMapItem
        {
        public:
            Source* m_Source = nullptr;
            int m_Index = 0;
        };

        using Map = Pellam::Core::TDynamicVector<CDataMapItem, Pellam::Core::CStepGrowthStrategy,
                                                 Pellam::Core::TEqualOperatorCopier>;

        explicit TVectorMapper(int count = 0) : m_Map(count) {}

        TVectorMapper(const TVectorMapper& other) : IConstCount(), IConstVector<I>(), IVector<I>(), m_Map(other.m_Map)
        {}

        TVectorMapper& operator=(const TVectorMapper&) = delete;

        int GetCount() const override { return m_Map.GetCount(); }

        // Both forms reach the source's writable element: the mapper's constness does not extend to its
        // sources.
        const I& GetItem(int index) const override
        {
            const CDataMapItem& item = m_Map[index];
            return item.m_Source->GetItem(item.m_Index);
        }

        I& GetItem(int index) override
        {
            const CDataMapItem& item = m_Map[index];
            return item.m_Source->GetItem(item.m_Index);
        }

        Map m_Map;
    };
} // namespace Pellam::Containers
