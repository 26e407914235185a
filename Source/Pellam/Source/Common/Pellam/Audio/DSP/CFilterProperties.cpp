/*
 * Holds the property values of a filter in five kinds, with one dirty flag for each slot, and
 * carries them from one set to another. Parameters are plain doubles copied by value; strings,
 * curves, surfaces and custom properties are reference-counted items that sets share.
 * SetupFromFilter sizes a set to a filter, fills in the defaults and marks every slot dirty. From
 * there, assignment reproduces a whole set with its flags, while MergeChanged takes only the slots
 * the source has flagged. ClearDirtyFlags ends a round of changes, and until it is called the same
 * slots are merged again.
 */
#include "Pellam/Audio/DSP/CFilterProperties.h"

#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"

#include <algorithm>
#include <memory>

namespace Pellam::Audio::DSP
{
    namespace
    {
        using Pellam::DataModel::Objects::IDynamicPropertyValue;
        using Pellam::Math::IBinaryFunction;
        using Pellam::Math::IFunction;

        // Holds no count at all, so that any thread may read it and nothing ever deletes it.
        template <class T> class TEmptyItem : public virtual Core::IRefCountItem<T>
        {
        public:
            explicit TEmptyItem(T value) : m_Value(value) {}
            int AddRef() override { return 0; }
            // The 0 is a constant answer here and does not mean that the item is gone.
            int Release() override { return 0; }
            int GetRefCount() const override { return 0; }
            T GetValue() const override { return m_Value; }
            T Get() const override { return m_Value; }
            explicit operator T() const override { return m_Value; }

        private:
            T m_Value;
        };

        // The form for reference kinds, whose interface has an operator* to override as well. It
        // keeps a reference and no copy, so the object must outlive the item: the functions below
        // declare the object as a static before the item, which also makes it the later of the two
        // to be destroyed.
        template <class T> class TEmptyItem<T&> : public virtual Core::IRefCountItem<T&>
        {
        public:
            explicit TEmptyItem(T& value) : m_Value(value) {}
            int AddRef() override { return 0; }
            int Release() override { return 0; }
            int GetRefCount() const override { return 0; }
            T& GetValue() const override { return m_Value; }
            T& Get() const override { return m_Value; }
            explicit operator T&() const override { return m_Value; }
            T& operator*() const override { return m_Value; }

        private:
            T& m_Value;
        };

        // Shares the items of the source's slots, stand-ins arriving as empty slots.
        template <class T>
        void AssignItems(TPropertyItemsVector<T>& destination,
                         const Containers::IConstValueVector<Core::IRefCountItem<T>&>& source)
        {
            const int count = source.GetCount();
            destination.SetCount(count);
            for (int i = 0; i < count; ++i)
                destination.SetItem(i, &source.GetValue(i));
        }

        // Takes over the items of the flagged source slots and flags the same slots here. The
        // source's flags are only read, so clearing them is left to the caller. Returns true when
        // at least one slot was taken, even if it already held the same item.
        template <class T>
        bool MergeItems(TPropertyItemsVector<T>& destination, Containers::IVector<Core::IDirty>& flags,
                        const Containers::IConstValueVector<Core::IRefCountItem<T>&>& source,
                        const Containers::IConstVector<Core::IDirty>& sourceFlags)
        {
            // The four counts may differ, and the smallest bounds every access below: with 4 slots
            // and flags here and 6 in the source, slots 0 to 3 are looked at and a change in
            // source slot 5 is not taken.
            const int count =
                std::min({destination.GetCount(), flags.GetCount(), source.GetCount(), sourceFlags.GetCount()});
            bool taken = false;
            for (int i = 0; i < count; ++i)
            {
                if (!sourceFlags.GetItem(i).IsDirty())
                    continue;
                destination.SetItem(i, &source.GetValue(i));
                // Flags are set and never cleared by a merge, so a change from an earlier merge
                // that nobody has consumed yet stays marked.
                flags.GetItem(i).SetDirty();
                taken = true;
            }
            return taken;
        }

        CPropertyDirtyFlags& EmptyFlags()
        {
            // Handed out for a kind outside 0 to 4. Never resized, so writing to it is impossible.
            static CPropertyDirtyFlags flags;
            return flags;
        }
    } // namespace

    template <> Core::IRefCountItem<const char*>& GetEmptyPropertyItem<const char*>()
    {
        static TEmptyItem<const char*> item("");
        return item;
    }

    template <> Core::IRefCountItem<const IFunction&>& GetEmptyPropertyItem<const IFunction&>()
    {
        // What an empty string slot reads as: a valid empty text, so readers need no null check.
        static const Math::CConstantFunction function(0.0);
        // Initialised after the function it refers to; empty curve slots thus evaluate to 0.0
        // everywhere.
        static TEmptyItem<const IFunction&> item(function);
        return item;
    }

    template <> Core::IRefCountItem<const IBinaryFunction&>& GetEmptyPropertyItem<const IBinaryFunction&>()
    {
        static const Math::CConstantBinaryFunction function(0.0);
        static TEmptyItem<const IBinaryFunction&> item(function);
        return item;
    }

    template <> Core::IRefCountItem<const IDynamicPropertyValue&>& GetEmptyPropertyItem<const IDynamicPropertyValue&>()
    {
        static const DataModel::Objects::CEmptyDynamicPropertyValue value;
        static TEmptyItem<const IDynamicPropertyValue&> item(value);
        return item;
    }

    CFilterProperties::CFilterProperties() : m_ParamsValues(0, nullptr) {}

    CFilterProperties::CFilterProperties(const CFilterProperties& source)
        : IConstFilterProperties(), IFilterProperties(), m_ParamsValues(0, nullptr)
    {
        *this = source;
    }

    CFilterProperties::~CFilterProperties() = default;

    CFilterProperties& CFilterProperties::operator=(const CFilterProperties& source)
    {
        // The cast selects the interface overload below. Without it the call would resolve to this
        // same operator and recurse without end.
        return *this = static_cast<const IConstFilterProperties&>(source);
    }

    CFilterProperties& CFilterProperties::operator=(const IConstFilterProperties& source)
    {
        // Assigning a set to itself ends here, before any slot is rewritten while it is being
        // read.
        if (&source == static_cast<const IConstFilterProperties*>(this))
            return *this;
        m_ParamsValues.AssignValues(source.GetParamsValues());
        // From here on both sets refer to the same items; only the parameter values above are
        // copied.
        AssignItems(m_Strings, source.GetStrings());
        AssignItems(m_Curves, source.GetCurves());
        AssignItems(m_Surfaces, source.GetSurfaces());
        AssignItems(m_CustomProperties, source.GetCustomProperties());
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            const Containers::IConstVector<Core::IDirty>& sourceFlags = source.GetDirtyFlags(kind);
            const int count = sourceFlags.GetCount();
            CPropertyDirtyFlags& flags = m_DirtyFlags[kind];
            // The loop below writes every element, so nothing depends on what the resize leaves in
            // them.
            flags.m_Elements.SetCount(count, false);
            for (int i = 0; i < count; ++i)
            {
                // Clean flags are copied as well, unlike in MergeChanged: a slot that was dirty
                // here becomes clean if the source's is.
                if (sourceFlags.GetItem(i).IsDirty())
                    flags.m_Elements[i].SetDirty();
                else
                    flags.m_Elements[i].SetClean();
            }
        }
        return *this;
    }

    const Containers::IConstVector<Core::IDirty>& CFilterProperties::GetDirtyFlags(int kind) const
    {
        // A kind such as -1 or 5 gets the shared empty vector, so a caller that loops up to its
        // count does nothing instead of reading past the array.
        if (kind < 0 || kind >= kFilterPropertyKindsCount)
            return EmptyFlags();
        return m_DirtyFlags[kind];
    }

    Containers::IVector<Core::IDirty>& CFilterProperties::GetDirtyFlags(int kind)
    {
        if (kind < 0 || kind >= kFilterPropertyKindsCount)
            return EmptyFlags();
        return m_DirtyFlags[kind];
    }

    // Resizes the values of one kind together with their flags, so that slot i and flag i always
    // belong together. A negative count is taken as 0, and slots added by growing start clean.
    void CFilterProperties::SetCount(int kind, int count)
    {
        if (count < 0)
            count = 0;
        switch (kind)
        {
        case kParams:
            m_ParamsValues.SetCount(count);
            break;
        case kStrings:
            m_Strings.SetCount(count);
            break;
        case kCurves:
            m_Curves.SetCount(count);
            break;
        case kSurfaces:
            m_Surfaces.SetCount(count);
            break;
        case kCustomProperties:
            m_CustomProperties.SetCount(count);
            break;
        default:
            // An unknown kind must leave before the flags are indexed with it below.
            return;
        }
        CPropertyDirtyFlags& flags = m_DirtyFlags[kind];
        // Read before the resize, as it marks where the new flags begin: growing from 3 to 5
        // cleans flags 3 and 4 and leaves 0 to 2 alone, while shrinking from 5 to 2 skips the
        // loop.
        const int oldCount = flags.m_Elements.GetCount();
        flags.m_Elements.SetCount(count, true);
        // Flags kept in the storage from an earlier, larger count must not come back set.
        for (int i = oldCount; i < count; ++i)
            flags.m_Elements[i].SetClean();
    }

    // Gives each kind as many slots as the filter describes, so that index i means the same
    // property in the set and in the filter's info. No defaults are written and no flags are set
    // here.
    void CFilterProperties::SetCountsFromFilter(const IFilter& filter)
    {
        SetCount(kParams, filter.GetParamsInfo().GetCount());
        SetCount(kStrings, filter.GetStringsInfo().GetCount());
        SetCount(kCurves, filter.GetCurvesInfo().GetCount());
        SetCount(kSurfaces, filter.GetSurfacesInfo().GetCount());
        SetCount(kCustomProperties, filter.GetCustomPropertiesInfo().GetCount());
    }

    void CFilterProperties::SetupFromFilter(const IFilter& filter)
    {
        // Has to come first: the loops below run to the counts set here and use the same index for
        // the filter's info.
        SetCountsFromFilter(filter);

        const auto& paramsInfo = filter.GetParamsInfo();
        for (int i = 0; i < m_ParamsValues.GetCount(); ++i)
            m_ParamsValues.SetValue(i, paramsInfo.GetItem(i).GetDefault());

        // Default items may reach a module's worker thread, which takes and drops references there: their counts
        // are atomic.
        const auto& stringsInfo = filter.GetStringsInfo();
        // Each string item keeps its text in a CCharString of its own. Adopt takes the new item
        // over, so no Release follows here.
        for (int i = 0; i < m_Strings.GetCount(); ++i)
            m_Strings.Adopt(
                i, new Core::MTRefCountItem<const char*, Core::CCharString>(stringsInfo.GetItem(i).GetDefaultValue()));

        // Each clone is held until its item owns it, so that a failed allocation does not leak it.
        const auto& curvesInfo = filter.GetCurvesInfo();
        for (int i = 0; i < m_Curves.GetCount(); ++i)
        {
            // A clone belongs to this set's item, so the default does not depend on the filter's
            // info staying alive.
            std::unique_ptr<const IFunction> function(curvesInfo.GetItem(i).GetDefaultValue().Clone());
            auto* item = new Core::MTRefCountItem<const IFunction&, Core::OwnedPtr<const IFunction>>(function.get());
            // Must come after the item is built. Released earlier, the clone would leak if the
            // allocation threw; not released at all, it would be deleted both here and by the
            // item.
            function.release();
            m_Curves.Adopt(i, item);
        }

        const auto& surfacesInfo = filter.GetSurfacesInfo();
        for (int i = 0; i < m_Surfaces.GetCount(); ++i)
        {
            std::unique_ptr<const IBinaryFunction> function(surfacesInfo.GetItem(i).GetDefaultFunction().Clone());
            auto* item =
                new Core::MTRefCountItem<const IBinaryFunction&, Core::OwnedPtr<const IBinaryFunction>>(function.get());
            // The same hand-over as for the curves: the item owns the clone by now, so the local
            // pointer gives it up.
            function.release();
            m_Surfaces.Adopt(i, item);
        }

        const auto& customPropertiesInfo = filter.GetCustomPropertiesInfo();
        for (int i = 0; i < m_CustomProperties.GetCount(); ++i)
        {
            std::unique_ptr<const IDynamicPropertyValue> value(
                customPropertiesInfo.GetItem(i).GetDefaultValue().Clone());
            auto* item =
                new Core::MTRefCountItem<const IDynamicPropertyValue&, Core::OwnedPtr<const IDynamicPropertyValue>>(
                    value.get());
            value.release();
            m_CustomProperties.Adopt(i, item);
        }

        // With every slot flagged, the first MergeChanged that reads this set takes all the
        // defaults, not just later edits.
        SetAllDirty();
    }

    // Drops the items of the four shared kinds. Parameter values and dirty flags are left as they
    // are.
    void CFilterProperties::ReleaseItems()
    {
        m_Strings.ReleaseAll();
        m_Curves.ReleaseAll();
        m_Surfaces.ReleaseAll();
        m_CustomProperties.ReleaseAll();
    }

    // Copies the slots flagged in source and flags them here, leaving all others untouched. With
    // parameters 1 and 5 flagged in the source and 4 parameters here, only parameter 1 is taken
    // and the result is true. The result tells that a flagged slot was taken, not that its value
    // differs.
    bool CFilterProperties::MergeChanged(const IConstFilterProperties& source)
    {
        bool taken = false;
        {
            const Containers::IConstValueVector<double>& values = source.GetParamsValues();
            const Containers::IConstVector<Core::IDirty>& sourceFlags = source.GetDirtyFlags(kParams);
            CPropertyDirtyFlags& flags = m_DirtyFlags[kParams];
            const int count =
                std::min({m_ParamsValues.GetCount(), flags.GetCount(), values.GetCount(), sourceFlags.GetCount()});
            for (int i = 0; i < count; ++i)
            {
                if (!sourceFlags.GetItem(i).IsDirty())
                    continue;
                m_ParamsValues.SetValue(i, values.GetValue(i));
                flags.GetItem(i).SetDirty();
                taken = true;
            }
        }
        // Every kind is merged, whatever an earlier one gave.
        taken =
            MergeItems(m_Strings, m_DirtyFlags[kStrings], source.GetStrings(), source.GetDirtyFlags(kStrings)) || taken;
        // MergeItems stands to the left of || on purpose of evaluation order: with taken first, a
        // true value would skip the call and this kind's changes would be lost.
        taken = MergeItems(m_Curves, m_DirtyFlags[kCurves], source.GetCurves(), source.GetDirtyFlags(kCurves)) || taken;
        taken =
            MergeItems(m_Surfaces, m_DirtyFlags[kSurfaces], source.GetSurfaces(), source.GetDirtyFlags(kSurfaces)) ||
            taken;
        taken = MergeItems(m_CustomProperties, m_DirtyFlags[kCustomProperties], source.GetCustomProperties(),
                           source.GetDirtyFlags(kCustomProperties)) ||
                taken;
        return taken;
    }

    // Marks all slots of all kinds as unchanged, keeping values and counts. Call it once the
    // changes have been passed on, since a merge from this set before that would take them again.
    void CFilterProperties::ClearDirtyFlags()
    {
        for (CPropertyDirtyFlags& flags : m_DirtyFlags)
            for (int i = 0; i < flags.m_Elements.GetCount(); ++i)
                flags.m_Elements[i].SetClean();
    }

    // Makes the whole set count as changed, whatever its values; kinds without slots have nothing
    // to flag.
    void CFilterProperties::SetAllDirty()
    {
        for (CPropertyDirtyFlags& flags : m_DirtyFlags)
            for (int i = 0; i < flags.m_Elements.GetCount(); ++i)
                flags.m_Elements[i].SetDirty();
    }
} // namespace Pellam::Audio::DSP
