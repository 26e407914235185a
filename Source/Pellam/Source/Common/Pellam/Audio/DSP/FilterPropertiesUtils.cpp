/*
 * Reads the sizes of a module's input descriptions, folds the dirty flags of its properties into
 * one answer, and finds where a run of variation entries stops carrying non-zero values. The
 * functions share no state, and only TrimTrailingZeroSteps changes what it is given. Trimming and
 * counting both scan from the last entry backwards with the same zero test, so all-zero entries
 * that lie before a non-zero one are kept and counted.
 */
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"

#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Core/IDirty.h"

#include <algorithm>

namespace Pellam::Audio::DSP
{
    namespace
    {
        // Tests the half-open range from first up to but not including end, clipped to the values
        // present, so an entry shorter than the window is read as far as it goes. An empty range
        // gives false, and -0.0 counts as zero.
        bool HasNonZeroValue(const Containers::IConstValueVector<double>& values, int first, int end)
        {
            end = std::min(end, values.GetCount());
            for (int i = std::max(first, 0); i < end; ++i)
            {
                // A NaN counts as a value that moves.
                if (values.GetValue(i) != 0.0)
                    return true;
            }
            return false;
        }
    } // namespace

    int GetFilterInputsCount(const IFilter& filter, int kind)
    {
        switch (kind)
        {
        case kParams:
            return filter.GetParamsInfo().GetCount();
        case kStrings:
            return filter.GetStringsInfo().GetCount();
        case kCurves:
            return filter.GetCurvesInfo().GetCount();
        case kSurfaces:
            return filter.GetSurfacesInfo().GetCount();
        case kCustomProperties:
            return filter.GetCustomPropertiesInfo().GetCount();
        default:
            return 0;
        }
    }

    bool IsAnyPropertyDirty(const IConstFilterProperties& properties, int kind)
    {
        const Containers::IConstVector<Core::IDirty>& flags = properties.GetDirtyFlags(kind);
        const int count = flags.GetCount();
        for (int i = 0; i < count; ++i)
        {
            if (flags.GetItem(i).IsDirty())
                return true;
        }
        return false;
    }

    bool IsAnyPropertyDirty(const IConstFilterProperties& properties)
    {
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            if (IsAnyPropertyDirty(properties, kind))
                return true;
        }
        return false;
    }

    void TrimTrailingZeroSteps(CVariationEntries& entries)
    {
        int count = entries.m_Elements.GetCount();
        while (count > 0)
        {
            // An entry without values passes as all zeros and is dropped too.
            const CDynamicParamsValues& last = entries.m_Elements[count - 1];
            if (HasNonZeroValue(last, 0, last.GetCount()))
                break;
            --count;
        }
        entries.m_Elements.SetCount(count, false);
    }

    int GetSignificantStepsCount(const Containers::IConstVector<Containers::IConstValueVector<double>>& entries,
                                 int first, int count)
    {
        const int entriesCount = entries.GetCount();
        if (entriesCount == 0)
            return 0;
        const int valuesCount = entries.GetItem(0).GetCount();
        if (valuesCount == 0)
            return 0;
        // std::clamp needs an upper bound of at least 0, which the return for zero values above
        // ensures. A start past the end moves to the last value: with 4 values, first = 9 and
        // count = 2, the window is value 3 alone.
        first = std::clamp(first, 0, valuesCount - 1);
        // The sum is taken in 64 bits because first + count can exceed an int, for instance when
        // count is INT_MAX to mean everything from first on. The minimum brings it back into int
        // range before the cast.
        const long long end = std::min<long long>(static_cast<long long>(first) + count, valuesCount);
        for (int j = entriesCount - 1; j >= 0; --j)
        {
            if (HasNonZeroValue(entries.GetItem(j), first, static_cast<int>(end)))
                return j + 1;
        }
        return 0;
    }
} // namespace Pellam::Audio::DSP
