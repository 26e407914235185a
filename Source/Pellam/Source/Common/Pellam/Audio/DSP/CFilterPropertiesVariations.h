#pragma once

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"

namespace Pellam::Audio::DSP
{
    class IFilter;

    // The input values of one block, kept by the owner of a module. Per block: values are written into the end
    // snapshot with their flags set, ComputeVariations before the block, EndBlock after it. Once Setup has sized
    // the record for its module, these block-time operations allocate nothing.
    class CFilterPropertiesVariations : public virtual IConstFilterPropertiesVariations
    {
    public:
        CFilterPropertiesVariations();
        // Snapshots of its own in the same roles, and copies of every entry.
        CFilterPropertiesVariations(const CFilterPropertiesVariations& source);
        ~CFilterPropertiesVariations() override;

        CFilterPropertiesVariations& operator=(const CFilterPropertiesVariations& source);
        CFilterPropertiesVariations& operator=(const IConstFilterPropertiesVariations& source);

        const IConstFilterProperties& GetStartProperties() const override { return *m_Start; }
        const IConstFilterProperties& GetEndProperties() const override { return *m_End; }
        const Containers::IConstVector<Containers::IConstValueVector<double>>& GetVariations(int kind) const override;

        // Where the owner writes the values that arrive between blocks.
        CFilterProperties& GetEndProperties() { return *m_End; }
        CFilterProperties& GetStartProperties() { return *m_Start; }

        // Both snapshots at the module's defaults, only the start one flagged; room for maxVariationsCount
        // entries per kind (at least one), none in use.
        void Setup(const IFilter& filter, int maxVariationsCount);
        // Sizes as Setup, keeping values and flags.
        void SetupCounts(const IFilter& filter, int maxVariationsCount);
        // The entry count of every kind; the storage is kept.
        void SetStepsCount(int count);
        // One entry per kind whose values changed. maxRates, when given, limits the change per sample of each
        // parameter whose rate is not 0, and the end value is moved back to what the limited rate reaches.
        void ComputeVariations(int samplesCount, const Containers::IConstValueVector<double>* maxRates);
        // The end values become the start values; clearStartDirty also cleans the new start's flags.
        void EndBlock(bool clearStartDirty);
        void ReleaseItems();

    private:
        void SizeEntries(const IFilter& filter, int maxVariationsCount);
        CDynamicParamsValues& UseFirstEntry(int kind, int valuesCount);

        CFilterProperties m_SnapshotA;
        CFilterProperties m_SnapshotB;
        CFilterProperties* m_Start;
        CFilterProperties* m_End;
        CVariationEntries m_Variations[kFilterPropertyKindsCount];
    };
} // namespace Pellam::Audio::DSP
