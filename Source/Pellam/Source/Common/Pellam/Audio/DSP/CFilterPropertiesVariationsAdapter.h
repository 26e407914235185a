#pragma once

#include "Pellam/Audio/DSP/CFilterPropertiesAdapter.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Containers/TConstValueVectorAdapter.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

namespace Pellam::Audio::DSP
{
    class IFilter;

    // A window onto another variations record: per kind, a run of the values of both snapshots and of every
    // entry. A windowed kind drops its trailing entries that are all zeros inside the window, so a sub-filter
    // whose own inputs do not move sees no entry. Owns nothing; the source must outlive the adapter, and since
    // the source swaps its snapshots at the end of a block, the adapter is pointed at it again for every block.
    class CFilterPropertiesVariationsAdapter : public virtual IConstFilterPropertiesVariations
    {
    public:
        using CEntryView = Containers::TConstValueVectorAdapter<double>;
        using CEntryViews =
            CoreUtilities::TDynamicCollection<CEntryView, Containers::IConstValueVector<double>,
                                              Containers::IConstVector<Containers::IConstValueVector<double>>>;

        // Every kind shows the whole source.
        explicit CFilterPropertiesVariationsAdapter(const IConstFilterPropertiesVariations& source);

        void SetSource(const IConstFilterPropertiesVariations& source);
        // Source values offset ... offset + count - 1 of that kind (count -1 = to the end), in both snapshots and
        // every entry. Nothing for a kind outside 0 to 4.
        void SetWindow(int kind, int offset, int count);
        // Window (index * n, n) of every kind, n being the module's input count of the kind.
        void SetWindowsForSubFilter(const IFilter& filter, int index);
        // The entry-view count of every kind.
        void SetStepsCount(int count);

        const IConstFilterProperties& GetStartProperties() const override { return m_Start; }
        const IConstFilterProperties& GetEndProperties() const override { return m_End; }
        const Containers::IConstVector<Containers::IConstValueVector<double>>& GetVariations(int kind) const override;

    private:
        CFilterPropertiesAdapter m_Start;
        CFilterPropertiesAdapter m_End;
        CEntryViews m_Variations[kFilterPropertyKindsCount];
        const IConstFilterPropertiesVariations* m_Source;
    };
} // namespace Pellam::Audio::DSP
