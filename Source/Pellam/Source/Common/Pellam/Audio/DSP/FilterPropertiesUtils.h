#pragma once

#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

namespace Pellam::Audio::DSP
{
    class IFilter;

    // The variation entries of one kind: each entry holds one double per value of that kind.
    using CVariationEntries =
        CoreUtilities::TDynamicCollection<CDynamicParamsValues, Containers::IConstValueVector<double>,
                                          Containers::IConstVector<Containers::IConstValueVector<double>>>;

    // The number of input descriptions of a kind that the module has; 0 for a kind outside 0 to 4.
    int GetFilterInputsCount(const IFilter& filter, int kind);

    // True when some flag of the kind is set.
    bool IsAnyPropertyDirty(const IConstFilterProperties& properties, int kind);
    // The same over every kind.
    bool IsAnyPropertyDirty(const IConstFilterProperties& properties);

    // Drops entries from the end while the last one holds only zeros; the storage stays.
    void TrimTrailingZeroSteps(CVariationEntries& entries);

    // 1 + the index of the last entry with a non-zero value among values first ... first + count - 1, 0 when
    // there is none. The window is bounded by the value count of entry 0.
    int GetSignificantStepsCount(const Containers::IConstVector<Containers::IConstValueVector<double>>& entries,
                                 int first, int count);
} // namespace Pellam::Audio::DSP
