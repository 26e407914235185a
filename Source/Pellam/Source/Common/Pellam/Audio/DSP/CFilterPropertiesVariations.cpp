/*
 * Turns the input values written between blocks into per-sample steps and carries them over to the
 * next block. Two snapshots hold the values at the start and at the end of a block, and two
 * pointers say which is which. ComputeVariations reads the end snapshot's dirty flags and fills at
 * most one entry per kind; EndBlock brings the start snapshot up to date, swaps the pointers and
 * empties the entries. Code holding a reference to either snapshot must therefore fetch it again
 * after EndBlock.
 */
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"

#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Core/IDirty.h"

#include <algorithm>
#include <cmath>

namespace Pellam::Audio::DSP
{
    namespace
    {
        const CVariationEntries& NoEntries()
        {
            static const CVariationEntries entries;
            return entries;
        }

        // Copies the entries together with the room behind them, so that a copy runs its blocks without
        // allocating either.
        void CopyEntries(CVariationEntries& destination, const CVariationEntries& source)
        {
            const int capacity = source.m_Elements.GetCapacity();
            // The count is raised to the capacity to reach the elements behind it: with room for 4
            // and 1 in use, all 4 are copied and the count then goes back to 1.
            destination.m_Elements.SetCount(capacity, false);
            for (int j = 0; j < capacity; ++j)
                destination.m_Elements[j] = source.m_Elements[j];
            destination.m_Elements.SetCount(source.m_Elements.GetCount(), false);
        }

        // Brings the start snapshot's flagged slots level with the end snapshot's by sharing the
        // items. Slots whose flag is clean are left alone.
        template <class T>
        void TakeChangedItems(Containers::IValueVector<Core::IRefCountItem<T>&>& start,
                              const Containers::IConstValueVector<Core::IRefCountItem<T>&>& end,
                              const Containers::IConstVector<Core::IDirty>& endFlags)
        {
            const int count = std::min({start.GetCount(), end.GetCount(), endFlags.GetCount()});
            for (int i = 0; i < count; ++i)
            {
                if (endFlags.GetItem(i).IsDirty())
                    start.SetValue(i, end.GetValue(i));
            }
        }
    } // namespace

    CFilterPropertiesVariations::CFilterPropertiesVariations() : m_Start(&m_SnapshotA), m_End(&m_SnapshotB) {}

    // The pointers are set to this object's own snapshots, since copied ones would point into the
    // source. Snapshot A takes the source's start values whichever snapshot plays that role there.
    CFilterPropertiesVariations::CFilterPropertiesVariations(const CFilterPropertiesVariations& source)
        : IConstFilterPropertiesVariations(), m_SnapshotA(*source.m_Start), m_SnapshotB(*source.m_End),
          m_Start(&m_SnapshotA), m_End(&m_SnapshotB)
    {
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            CopyEntries(m_Variations[kind], source.m_Variations[kind]);
    }

    CFilterPropertiesVariations::~CFilterPropertiesVariations() = default;

    CFilterPropertiesVariations& CFilterPropertiesVariations::operator=(const CFilterPropertiesVariations& source)
    {
        // Assigning through the pointers keeps this record's own roles, which may be the reverse
        // of the source's after an odd number of blocks.
        if (&source == this)
            return *this;
        *m_Start = *source.m_Start;
        *m_End = *source.m_End;
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
            CopyEntries(m_Variations[kind], source.m_Variations[kind]);
        return *this;
    }

    CFilterPropertiesVariations& CFilterPropertiesVariations::operator=(const IConstFilterPropertiesVariations& source)
    {
        // A record of this class goes to the overload above, which also copies the room behind the
        // entries; any other source is read through its interface, entries in use only.
        if (const auto* record = dynamic_cast<const CFilterPropertiesVariations*>(&source))
            return *this = *record;
        *m_Start = source.GetStartProperties();
        *m_End = source.GetEndProperties();
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            const Containers::IConstVector<Containers::IConstValueVector<double>>& entries = source.GetVariations(kind);
            const int count = entries.GetCount();
            CVariationEntries& own = m_Variations[kind];
            own.m_Elements.SetCount(count, false);
            for (int j = 0; j < count; ++j)
                own.m_Elements[j].AssignValues(entries.GetItem(j));
        }
        return *this;
    }

    const Containers::IConstVector<Containers::IConstValueVector<double>>&
    CFilterPropertiesVariations::GetVariations(int kind) const
    {
        if (kind < 0 || kind >= kFilterPropertyKindsCount)
            return NoEntries();
        return m_Variations[kind];
    }

    void CFilterPropertiesVariations::SizeEntries(const IFilter& filter, int maxVariationsCount)
    {
        // ComputeVariations always writes the first entry, so there is room for one even when the owner cannot
        // say how many it will use.
        const int entriesCount = std::max(maxVariationsCount, 1);
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            const int valuesCount = GetFilterInputsCount(filter, kind);
            auto& elements = m_Variations[kind].m_Elements;
            elements.SetCount(entriesCount, true);
            // Entries the storage keeps beyond the count are sized too: SetStepsCount may bring them back.
            const int capacity = elements.GetCapacity();
            elements.SetCount(capacity, false);
            // The values per entry match the module's input count of the kind, which lets
            // UseFirstEntry hand out an entry without resizing it.
            for (int j = 0; j < capacity; ++j)
                elements[j].SetCount(valuesCount);
            elements.SetCount(0, false);
        }
    }

    void CFilterPropertiesVariations::Setup(const IFilter& filter, int maxVariationsCount)
    {
        m_Start->SetupFromFilter(filter);
        m_End->SetupFromFilter(filter);
        // SetupFromFilter flags every input in both snapshots. Left set here, the flags would make
        // the first ComputeVariations treat untouched inputs as changed.
        m_End->ClearDirtyFlags();
        SizeEntries(filter, maxVariationsCount);
    }

    void CFilterPropertiesVariations::SetupCounts(const IFilter& filter, int maxVariationsCount)
    {
        m_Start->SetCountsFromFilter(filter);
        m_End->SetCountsFromFilter(filter);
        SizeEntries(filter, maxVariationsCount);
    }

    // A negative count is taken as 0. Entries brought back by a larger count are not reset here,
    // so whoever raises it has to write their values.
    void CFilterPropertiesVariations::SetStepsCount(int count)
    {
        for (CVariationEntries& entries : m_Variations)
            entries.m_Elements.SetCount(std::max(count, 0), false);
    }

    // Makes the first entry the one in use and returns it with its old contents; the caller
    // overwrites each value.
    CDynamicParamsValues& CFilterPropertiesVariations::UseFirstEntry(int kind, int valuesCount)
    {
        auto& elements = m_Variations[kind].m_Elements;
        elements.SetCount(1, false);
        CDynamicParamsValues& entry = elements[0];
        // Only a record that Setup did not size for its module gets here with the wrong size; it pays for an
        // allocation rather than writing past the entry.
        if (entry.GetCount() != valuesCount)
            entry.SetCount(valuesCount);
        return entry;
    }

    // The dirty flag, not a difference in value, decides whether an input counts as changed.
    // Example: over 100 samples from 0 to 1 the step is 0.01; with a maximum rate of 0.004 the
    // step becomes 0.004 and the end value 0.4. The target 1 is then no longer in the record, so
    // the value moves on only if it is written and flagged again.
    void CFilterPropertiesVariations::ComputeVariations(int samplesCount,
                                                        const Containers::IConstValueVector<double>* maxRates)
    {
        // An empty block gets steps of 0 instead of a division by zero.
        const double inv = samplesCount != 0 ? 1.0 / samplesCount : 0.0;

        {
            const Containers::IConstVector<Core::IDirty>& flags = m_End->GetDirtyFlags(kParams);
            const Containers::IConstValueVector<double>& start = m_Start->GetParamsValues();
            Containers::IValueVector<double>& end = m_End->GetParamsValues();
            const int flagsCount = flags.GetCount();
            const int valuesCount = std::min({flagsCount, start.GetCount(), end.GetCount()});
            const int ratesCount = maxRates != nullptr ? maxRates->GetCount() : 0;
            CDynamicParamsValues& entry = UseFirstEntry(kParams, flagsCount);
            bool changed = false;
            for (int i = 0; i < flagsCount; ++i)
            {
                double step = 0.0;
                if (flags.GetItem(i).IsDirty())
                {
                    changed = true;
                    // A flag without a value on both sides still marks the kind as changed, but
                    // its step stays 0.
                    if (i < valuesCount)
                    {
                        const double startValue = start.GetValue(i);
                        step = (end.GetValue(i) - startValue) * inv;
                        if (i < ratesCount)
                        {
                            const double maxRate = maxRates->GetValue(i);
                            // A rate of 0 means no limit, not a frozen parameter.
                            if (maxRate != 0.0 && std::fabs(step) > maxRate)
                            {
                                step = step >= 0.0 ? maxRate : -maxRate;
                                // Start plus all steps has to land on the end value; otherwise the
                                // parameter would jump when EndBlock makes the end the new start.
                                end.SetValue(i, startValue + step * samplesCount);
                            }
                        }
                    }
                }
                // Clean inputs are written too, because the entry still holds the steps of an
                // earlier block.
                entry.SetValue(i, step);
            }
            // No entry in use is how readers learn that nothing of this kind moves during the
            // block.
            if (!changed)
                m_Variations[kParams].m_Elements.SetCount(0, false);
        }

        // Items have no numeric difference to divide, so a changed slot gets the share of the
        // block that one sample covers: 1/64 = 0.015625 for 64 samples, which adds up to 1 at the
        // end.
        for (int kind = kStrings; kind < kFilterPropertyKindsCount; ++kind)
        {
            const Containers::IConstVector<Core::IDirty>& flags = m_End->GetDirtyFlags(kind);
            const int flagsCount = flags.GetCount();
            CDynamicParamsValues& entry = UseFirstEntry(kind, flagsCount);
            bool changed = false;
            for (int i = 0; i < flagsCount; ++i)
            {
                const bool dirty = flags.GetItem(i).IsDirty();
                changed = changed || dirty;
                entry.SetValue(i, dirty ? inv : 0.0);
            }
            if (!changed)
                m_Variations[kind].m_Elements.SetCount(0, false);
        }
    }

    // Flagged values are copied into the start snapshot before the swap because that snapshot
    // becomes the next end. Take a start of 1 and a flagged end of 3: after the copy and the swap
    // both hold 3. Without the copy the new end would keep 1, and the input would fall back to 1
    // one block later although nobody wrote it.
    void CFilterPropertiesVariations::EndBlock(bool clearStartDirty)
    {
        {
            const Containers::IConstVector<Core::IDirty>& flags = m_End->GetDirtyFlags(kParams);
            const Containers::IConstValueVector<double>& end = m_End->GetParamsValues();
            Containers::IValueVector<double>& start = m_Start->GetParamsValues();
            const int count = std::min({start.GetCount(), end.GetCount(), flags.GetCount()});
            for (int i = 0; i < count; ++i)
            {
                if (flags.GetItem(i).IsDirty())
                    start.SetValue(i, end.GetValue(i));
            }
        }
        TakeChangedItems(m_Start->GetStrings(), m_End->GetStrings(), m_End->GetDirtyFlags(kStrings));
        TakeChangedItems(m_Start->GetCurves(), m_End->GetCurves(), m_End->GetDirtyFlags(kCurves));
        TakeChangedItems(m_Start->GetSurfaces(), m_End->GetSurfaces(), m_End->GetDirtyFlags(kSurfaces));
        TakeChangedItems(m_Start->GetCustomProperties(), m_End->GetCustomProperties(),
                         m_End->GetDirtyFlags(kCustomProperties));

        std::swap(m_Start, m_End);
        // Unless cleared, the new start keeps the flags of the finished block, so readers can
        // still see which inputs changed in it.
        if (clearStartDirty)
            m_Start->ClearDirtyFlags();
        // The next block must begin with a clean end snapshot, so that only values written from
        // now on count as changes.
        m_End->ClearDirtyFlags();
        SetStepsCount(0);
    }

    // Both snapshots are emptied because after a block they can share the same item, and one
    // remaining slot would keep its reference. Counts, flags and entries stay.
    void CFilterPropertiesVariations::ReleaseItems()
    {
        m_SnapshotA.ReleaseItems();
        m_SnapshotB.ReleaseItems();
    }
} // namespace Pellam::Audio::DSP
