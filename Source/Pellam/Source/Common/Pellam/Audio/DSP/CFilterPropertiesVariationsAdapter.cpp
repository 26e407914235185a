/*
 * Presents a run of another variations record by windowing its two snapshots and its entries
 * alike. SetSource stores the source and opens the kinds fully; SetWindow then rebuilds the entry
 * views of one kind from the source and drops those at the end that hold no movement inside the
 * window. The number of views is fixed at that moment, so entries the source computes later appear
 * only after another call.
 */
#include "Pellam/Audio/DSP/CFilterPropertiesVariationsAdapter.h"

#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"

#include <algorithm>

namespace Pellam::Audio::DSP
{
    namespace
    {
        const CFilterPropertiesVariationsAdapter::CEntryViews& NoEntryViews()
        {
            static const CFilterPropertiesVariationsAdapter::CEntryViews entries;
            return entries;
        }

        // True for no values at all, so a sub-filter without inputs of a kind sees no entries of
        // it.
        bool IsAllZero(const Containers::IConstValueVector<double>& values)
        {
            const int count = values.GetCount();
            for (int i = 0; i < count; ++i)
            {
                if (values.GetValue(i) != 0.0)
                    return false;
            }
            return true;
        }
    } // namespace

    CFilterPropertiesVariationsAdapter::CFilterPropertiesVariationsAdapter(
        const IConstFilterPropertiesVariations& source)
        : m_Start(source.GetStartProperties()), m_End(source.GetEndProperties()), m_Source(&source)
    {
        // Room for the one entry a block's variations hold, so that windowing a block allocates nothing.
        for (CEntryViews& views : m_Variations)
        {
            views.m_Elements.SetCount(1, false);
            views.m_Elements.SetCount(0, false);
        }
        // The snapshot views already point at the source; this call adds the entry views.
        SetSource(source);
    }

    void CFilterPropertiesVariationsAdapter::SetSource(const IConstFilterPropertiesVariations& source)
    {
        // Must be stored before the loop, since SetWindow reads the entries through it.
        m_Source = &source;
        m_Start.SetSource(source.GetStartProperties());
        m_End.SetSource(source.GetEndProperties());
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            SetWindow(kind, 0, -1);
    }

    void CFilterPropertiesVariationsAdapter::SetWindow(int kind, int offset, int count)
    {
        if (kind < 0 || kind >= kFilterPropertyKindsCount)
            return;
        m_Start.SetWindow(kind, offset, count);
        m_End.SetWindow(kind, offset, count);

        const Containers::IConstVector<Containers::IConstValueVector<double>>& entries = m_Source->GetVariations(kind);
        auto& views = m_Variations[kind].m_Elements;
        // Starting again from the source's count brings back entries that an earlier, narrower
        // window had dropped.
        int viewsCount = entries.GetCount();
        views.SetCount(viewsCount, false);
        for (int j = 0; j < viewsCount; ++j)
        {
            views[j].m_Source = &entries.GetItem(j);
            views[j].m_Offset = offset;
            views[j].m_Count = count;
        }
        // The full window keeps entries of zeros, mirroring the source's count exactly.
        if (offset == 0 && count == -1)
            return;
        // Trimming stops at the last entry with movement, so the remaining ones keep their
        // indices: entries of zero, 0.1, zero leave two, the first still at index 0.
        while (viewsCount > 0 && IsAllZero(views[viewsCount - 1]))
            --viewsCount;
        views.SetCount(viewsCount, false);
    }

    void CFilterPropertiesVariationsAdapter::SetWindowsForSubFilter(const IFilter& filter, int index)
    {
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            const int count = GetFilterInputsCount(filter, kind);
            // With steps 0, 0, 0.5, 0 and 2 inputs per module, index 0 sees no entry and index 1
            // sees one holding 0.5, 0.
            SetWindow(kind, index * count, count);
        }
    }

    // Changes the count only; views brought back by a larger count are not aimed at the source
    // here, which is SetWindow's work.
    void CFilterPropertiesVariationsAdapter::SetStepsCount(int count)
    {
        for (CEntryViews& views : m_Variations)
            views.m_Elements.SetCount(std::max(count, 0), false);
    }

    const Containers::IConstVector<Containers::IConstValueVector<double>>&
    CFilterPropertiesVariationsAdapter::GetVariations(int kind) const
    {
        if (kind < 0 || kind >= kFilterPropertyKindsCount)
            return NoEntryViews();
        return m_Variations[kind];
    }
} // namespace Pellam::Audio::DSP
