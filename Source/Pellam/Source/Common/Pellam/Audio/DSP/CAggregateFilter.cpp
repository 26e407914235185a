/*
 * Builds one filter out of several sub-filters: composition calls append items and publish chosen
 * inputs and outputs of them, and at run time values travel down to the sub-filters and results
 * travel back up. Inputs are routed by per-item mappers that name a public index, outputs by
 * source tables that run parallel to the public lists. Mapping calls without a filter index act on
 * the sub-filter added last, so AddFilter comes before its mappings, and Init comes after
 * composition because it binds the bypass managers and reserves step storage. One hand-over record
 * is refilled for each sub-filter in turn. Copying an aggregate clones the sub-filters and then
 * redirects every address that pointed into the source.
 */
#include "Pellam/Audio/DSP/CAggregateFilter.h"

#include "Pellam/Audio/DSP/CAudioInitSettings.h"
#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/IAudioInitConfig.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/Audio/DSP/ProcessInfoUtils.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/IDirty.h"
#include "Pellam/Core/OwnedPtr.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CNamedObjectsFactoryAggregate.h"
#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Pellam::Audio::DSP
{
    namespace
    {
        using DataModel::Objects::CCurveInfo;
        using DataModel::Objects::CCustomPropertyInfo;
        using DataModel::Objects::CParamInfo;
        using DataModel::Objects::CStringInfo;
        using DataModel::Objects::CSurfaceInfo;
        using DataModel::Objects::IConstCurveInfo;
        using DataModel::Objects::IConstCustomPropertyInfo;
        using DataModel::Objects::IConstParamInfo;
        using DataModel::Objects::IConstStringInfo;
        using DataModel::Objects::IConstSurfaceInfo;
        using DataModel::Objects::IDynamicPropertyValue;
        using Math::IBinaryFunction;
        using Math::IFunction;
        using Runtime::IClonableNamedObjectsFactory;

        // The index -1 stands for "not mapped" throughout the mapping code, and it fails this test
        // like an index past the end does. With a count of 0 no index passes.
        bool IsIndexIn(int index, int count)
        {
            return index >= 0 && index < count;
        }

        // Puts metadata in front of what the description already carries.
        void AddMetadata(DataModel::CObjectInfo& info, const IClonableNamedObjectsFactory& metadata)
        {
            const IClonableNamedObjectsFactory* existing = info.GetMetadata();
            if (existing == nullptr)
            {
                info.SetMetadataSilent(&metadata);
                return;
            }
            // Members asked in order, the first answer winning.
            auto chain = std::make_unique<DataModel::Objects::CNamedObjectsFactoryAggregate>();
            // The new metadata goes in first, so its answer hides one that the existing metadata
            // would give to the same request. Clones are used because the chain outlives this
            // call, while the caller keeps its own factory.
            chain->Append(metadata.Clone());
            chain->Append(existing->Clone());
            // Until this line the unique_ptr frees the chain if a Clone or an Append throws; the
            // release passes it to the description together with the ownership argument true.
            info.SetMetadataPointerSilent(chain.release(), true);
        }

        // Either part may be null and then counts as empty: a prefix "Left " and a null suffix
        // turn "Gain" into "Left Gain". The name is put together in a local string first because
        // GetName shows the text that SetName is about to replace.
        void Rename(DataModel::CObjectInfo& info, const char* prefix, const char* suffix)
        {
            Core::CCharString name(prefix != nullptr ? prefix : "");
            name.Append(info.GetName(), false);
            name.Append(suffix != nullptr ? suffix : "", false);
            info.SetName(name.GetCString());
        }

        // Sets the count of one kind of values and its flags without ever giving storage back, so that a record
        // shared by sub-filters of different sizes allocates only while it grows. New flags are clean.
        void SetKindCount(CFilterProperties& record, int kind, int count)
        {
            // A negative count is treated as 0, so the sizes below and the comparison with the
            // flag count never see a negative number.
            count = std::max(count, 0);
            switch (kind)
            {
            case kParams:
                record.GetParamsValues().SetCount(count);
                break;
            case kStrings:
                record.GetStrings().SetCount(count);
                break;
            case kCurves:
                record.GetCurves().SetCount(count);
                break;
            case kSurfaces:
                record.GetSurfaces().SetCount(count);
                break;
            case kCustomProperties:
                record.GetCustomProperties().SetCount(count);
                break;
            default:
                // An unknown kind leaves before the flags are asked for, so neither values nor
                // flags change.
                return;
            }
            Containers::IVector<Core::IDirty>& flagsView = record.GetDirtyFlags(kind);
            if (flagsView.GetCount() == count)
                return;
            // The count can only be changed through the concrete flag type. A record whose flags
            // are of another type keeps its flag count, while its values have already been
            // resized.
            auto* flags = dynamic_cast<CPropertyDirtyFlags*>(&flagsView);
            if (flags == nullptr)
                return;
            // Flags below the old count keep their state. Storage survives shrinking, so a flag
            // that comes back into use may still hold an old state: going from 5 to 2 and then to
            // 4 cleans flags 2 and 3 again.
            const int oldCount = flags->m_Elements.GetCount();
            flags->m_Elements.SetCount(count, false);
            for (int i = oldCount; i < count; ++i)
                flags->m_Elements[i].SetClean();
        }

        // The flags are counted instead of the values because they have the same type for every
        // kind, so one expression serves all kinds. This relies on values and flags being resized
        // together, as SetKindCount does.
        int GetKindCount(const IConstFilterProperties& record, int kind)
        {
            return record.GetDirtyFlags(kind).GetCount();
        }

        // Only ever grows: a record with room for 6 values that is asked for 4 stays at 6.
        void WidenKind(CFilterProperties& record, int kind, int count)
        {
            if (count > GetKindCount(record, kind))
                SetKindCount(record, kind, count);
        }

        // Moves a freshly created item into a slot. The creator's reference is given up only after
        // the slot has been set; in the opposite order the count could reach zero and the item
        // would be gone before the slot could hold it.
        template <class T>
        void AdoptItem(Containers::IValueVector<Core::IRefCountItem<T>&>& slots, int index,
                       Core::IRefCountItem<T>* item)
        {
            slots.SetValue(index, *item);
            item->Release();
        }

        // Every input of the filter at its description's default, flagged. The items are counted atomically:
        // copies of an aggregate share them, and each copy may run on its own audio thread.
        void FillWithDefaults(CFilterProperties& record, const IFilter& filter)
        {
            // This sizes every kind of the record, and the loops below run over the record's
            // counts while reading the filter's descriptions at the same index. The two therefore
            // have to agree before the first loop starts.
            record.SetCountsFromFilter(filter);

            const auto& paramsInfo = filter.GetParamsInfo();
            auto& params = record.GetParamsValues();
            for (int i = 0; i < params.GetCount(); ++i)
                params.SetValue(i, paramsInfo.GetItem(i).GetDefault());

            // Strings need no guard of the kind used below: the item makes its own CCharString
            // from the default text, so there is no separate clone that could be lost.
            const auto& stringsInfo = filter.GetStringsInfo();
            auto& strings = record.GetStrings();
            for (int i = 0; i < strings.GetCount(); ++i)
                AdoptItem<const char*>(
                    strings, i,
                    new Core::MTRefCountItem<const char*, Core::CCharString>(stringsInfo.GetItem(i).GetDefaultValue()));

            // Each clone is held until its item owns it, so that a failed allocation does not leak it.
            const auto& curvesInfo = filter.GetCurvesInfo();
            auto& curves = record.GetCurves();
            for (int i = 0; i < curves.GetCount(); ++i)
            {
                std::unique_ptr<const IFunction> function(curvesInfo.GetItem(i).GetDefaultValue().Clone());
                auto* item =
                    new Core::MTRefCountItem<const IFunction&, Core::OwnedPtr<const IFunction>>(function.get());
                // The clone is let go only here, once the item exists and its OwnedPtr holds the
                // function. Letting go earlier would leak the clone if the allocation failed;
                // leaving it out would delete the function twice.
                function.release();
                AdoptItem<const IFunction&>(curves, i, item);
            }

            const auto& surfacesInfo = filter.GetSurfacesInfo();
            auto& surfaces = record.GetSurfaces();
            for (int i = 0; i < surfaces.GetCount(); ++i)
            {
                std::unique_ptr<const IBinaryFunction> function(surfacesInfo.GetItem(i).GetDefaultFunction().Clone());
                auto* item = new Core::MTRefCountItem<const IBinaryFunction&, Core::OwnedPtr<const IBinaryFunction>>(
                    function.get());
                function.release();
                AdoptItem<const IBinaryFunction&>(surfaces, i, item);
            }

            const auto& customPropertiesInfo = filter.GetCustomPropertiesInfo();
            auto& customProperties = record.GetCustomProperties();
            for (int i = 0; i < customProperties.GetCount(); ++i)
            {
                std::unique_ptr<const IDynamicPropertyValue> value(
                    customPropertiesInfo.GetItem(i).GetDefaultValue().Clone());
                auto* item =
                    new Core::MTRefCountItem<const IDynamicPropertyValue&, Core::OwnedPtr<const IDynamicPropertyValue>>(
                        value.get());
                value.release();
                AdoptItem<const IDynamicPropertyValue&>(customProperties, i, item);
            }

            // With every flag set, a receiver that looks only at changed values still takes up
            // each default.
            record.SetAllDirty();
        }

        // Writes both states, never only the dirty one: the hand-over record is reused from one
        // sub-filter to the next, and a flag left from the previous use would otherwise report a
        // change that did not happen.
        void SetFlag(Containers::IVector<Core::IDirty>& flags, int index, bool dirty)
        {
            if (dirty)
                flags.GetItem(index).SetDirty();
            else
                flags.GetItem(index).SetClean();
        }

        // An index outside the flags counts as unchanged, so a set of public values with fewer
        // flags than values can be read without a further check.
        bool IsFlagSet(const Containers::IConstVector<Core::IDirty>& flags, int index)
        {
            return IsIndexIn(index, flags.GetCount()) && flags.GetItem(index).IsDirty();
        }

        // Shows the items held by a sub-filter's own record in the hand-over record, all with the
        // same flag. The slots and flags must already have as many entries as the held vector,
        // which is why PrepareInputs sizes the kind just before each call.
        template <class T>
        void HandOverHeldItems(const Containers::IConstValueVector<Core::IRefCountItem<T>&>& held,
                               Containers::IValueVector<Core::IRefCountItem<T>&>& slots,
                               Containers::IVector<Core::IDirty>& flags, bool dirty)
        {
            for (int i = 0; i < held.GetCount(); ++i)
            {
                slots.SetValue(i, held.GetValue(i));
                SetFlag(flags, i, dirty);
            }
        }

        // One shared empty list, built on first use. It lives until the program ends, so a view
        // may keep its address.
        const CVariationEntries& NoSteps()
        {
            static const CVariationEntries steps;
            return steps;
        }

        // Block values of one sub-filter, shown so that a variations record can take them with its assignment:
        // the snapshots are the record's own (which the assignment leaves in place), the steps come from here.
        class CStepsView : public virtual IConstFilterPropertiesVariations
        {
        public:
            // Only references are kept, so both snapshots, and every step list given to SetSteps,
            // have to outlive the view. In this code the view is a local that is used up by one
            // assignment.
            CStepsView(const IConstFilterProperties& start, const IConstFilterProperties& end)
                : m_start(start), m_end(end)
            {
                // Each kind starts at the shared empty list, so GetVariations has a valid list to
                // show for kinds that never receive steps.
                std::fill(std::begin(m_steps), std::end(m_steps), &NoSteps());
            }

            // The kind is not checked here, unlike in GetVariations: it has to lie in [0,
            // kFilterPropertyKindsCount).
            void SetSteps(int kind, const CVariationEntries& steps) { m_steps[kind] = &steps; }

            const IConstFilterProperties& GetStartProperties() const override { return m_start; }
            const IConstFilterProperties& GetEndProperties() const override { return m_end; }
            const Containers::IConstVector<Containers::IConstValueVector<double>>&
            GetVariations(int kind) const override
            {
                return IsIndexIn(kind, kFilterPropertyKindsCount) ? *m_steps[kind] : NoSteps();
            }

        private:
            const IConstFilterProperties& m_start;
            const IConstFilterProperties& m_end;
            const CVariationEntries* m_steps[kFilterPropertyKindsCount];
        };

        // Room for count steps of valuesCount values each; the storage is kept, only the use count is 0.
        void ReserveSteps(CVariationEntries& steps, int count, int valuesCount)
        {
            auto& elements = steps.m_Elements;
            // Grows the array only when the requested count does not fit. A negative count never
            // exceeds the capacity, so it adds no entries.
            if (count > elements.GetCapacity())
                elements.SetCount(count, false);
            // The capacity can be larger than the count asked for. Bringing all of it into use for
            // a moment lets the loop prepare every entry, for example all 8 when 5 were requested
            // and 8 are allocated.
            const int capacity = elements.GetCapacity();
            elements.SetCount(capacity, false);
            for (int j = 0; j < capacity; ++j)
            {
                CDynamicParamsValues& entry = elements[j];
                if (entry.m_values.GetCapacity() < valuesCount)
                {
                    // Growing to valuesCount and returning to the previous count leaves the entry
                    // as long as before but with room for a full step, so a later SetCount up to
                    // that size finds its storage ready.
                    const int used = entry.GetCount();
                    entry.SetCount(valuesCount);
                    entry.SetCount(used);
                }
            }
            // The prepared entries stay in the storage behind a count of 0, where the next
            // SetCount in PrepareVariations picks them up.
            elements.SetCount(0, false);
        }

        void CopySteps(CVariationEntries& destination, const CVariationEntries& source)
        {
            // Works on the source's capacity and not on its count, so the entries reserved for
            // later steps exist in the copy too. The real count is set only at the end; setting it
            // first would leave the reserved entries out.
            const int capacity = source.m_Elements.GetCapacity();
            destination.m_Elements.SetCount(capacity, false);
            for (int j = 0; j < capacity; ++j)
                destination.m_Elements[j] = source.m_Elements[j];
            destination.m_Elements.SetCount(source.m_Elements.GetCount(), false);
        }

        // A pointer to one of the IFilter methods that return a description list. It lets
        // RepointList try several lists of a sub-filter without knowing which one an entry shows.
        template <class TInfo> using ListGetter = const Containers::IConstVector<TInfo>& (IFilter::*)() const;

        // Points every entry that shows a list of the source aggregate's sub-filter k at the same list of the
        // copy's sub-filter k, and every entry that shows the source's own descriptions at the copy's.
        template <class TInfo, class TItems, std::size_t N>
        void RepointList(TConstVectorMapper<TInfo>& list, const Containers::IConstVector<TInfo>& sourceOwn,
                         const Containers::IConstVector<TInfo>& own, const TItems& sourceItems, const TItems& items,
                         const ListGetter<TInfo> (&getters)[N])
        {
            // Entry j of one array has to be the copy of entry j of the other, since sub-filters
            // are matched by position. Only positions that both arrays have are compared.
            const int itemsCount = std::min(sourceItems.GetCount(), items.GetCount());
            for (int k = 0; k < list.GetCount(); ++k)
            {
                // An entry is recognised by the address of the list it shows. This works because
                // the getters return a reference to the same list object on each call.
                const Containers::IConstVector<TInfo>* source = list.GetEntry(k).m_Source;
                if (source == &sourceOwn)
                {
                    // Only the list is exchanged; the index inside the entry stays. The copy's own
                    // descriptions therefore have to stand in the same order as the source's.
                    list.SetEntrySource(k, own);
                    continue;
                }
                bool found = false;
                for (int j = 0; j < itemsCount && !found; ++j)
                {
                    const IFilter* sourceFilter = sourceItems[j].GetFilter();
                    const IFilter* filter = items[j].GetFilter();
                    // A position without a sub-filter on either side has no list to compare or to
                    // point to.
                    if (sourceFilter == nullptr || filter == nullptr)
                        continue;
                    for (const ListGetter<TInfo> getter : getters)
                    {
                        if (source == &(sourceFilter->*getter)())
                        {
                            list.SetEntrySource(k, (filter->*getter)());
                            // The break leaves only the loop over the getters; this flag also ends
                            // the loop over the sub-filters.
                            found = true;
                            break;
                        }
                    }
                }
            }
        }

        // Called when a public output is appended. Existing flags keep their state, so a change
        // not yet read is not lost, and new ones are cleaned explicitly because the storage may
        // hold an earlier state.
        void GrowFlags(CPropertyDirtyFlags& flags, int count)
        {
            const int oldCount = flags.m_Elements.GetCount();
            flags.m_Elements.SetCount(count, false);
            for (int i = oldCount; i < count; ++i)
                flags.m_Elements[i].SetClean();
        }

        // Takes a sub-filter's change over: the public flag is set, the sub-filter's cleared.
        void TakeFlag(Containers::IVector<Core::IDirty>& subFlags, int subIndex,
                      Containers::IVector<Core::IDirty>& flags, int index)
        {
            // When the sub-filter reports nothing, the public flag is left alone instead of being
            // cleaned, so a change taken over earlier stays visible.
            if (!IsIndexIn(subIndex, subFlags.GetCount()) || !subFlags.GetItem(subIndex).IsDirty())
                return;
            flags.GetItem(index).SetDirty();
            subFlags.GetItem(subIndex).SetClean();
        }

        // What a public output object shows while its source has no object at that index.
        const char* NoString()
        {
            // A literal that lives as long as the program, so public strings never show null and
            // never refer to storage that can go away.
            return "";
        }

        // Callers store the address of the returned object, so the shared empty item behind it has
        // to outlive every aggregate that shows it. The same holds for the surface and custom
        // property versions below.
        const IFunction& NoCurve()
        {
            return GetEmptyPropertyItem<const IFunction&>().GetValue();
        }

        const IBinaryFunction& NoSurface()
        {
            return GetEmptyPropertyItem<const IBinaryFunction&>().GetValue();
        }

        const IDynamicPropertyValue& NoCustomProperty()
        {
            return GetEmptyPropertyItem<const IDynamicPropertyValue&>().GetValue();
        }
    } // namespace

    // ---- CFilterItem ----

    CAggregateFilter::CFilterItem::CFilterItem() = default;

    // CopyFrom deletes the manager it finds, so the pointer must already be null from its member
    // initialiser when the body runs.
    CAggregateFilter::CFilterItem::CFilterItem(const CFilterItem& source)
    {
        CopyFrom(source);
    }

    CAggregateFilter::CFilterItem& CAggregateFilter::CFilterItem::operator=(const CFilterItem& source)
    {
        // Copying an item onto itself would replace its sub-filter by a clone, and the aggregate's
        // public lists would go on showing the descriptions of the sub-filter that was replaced.
        if (&source != this)
            CopyFrom(source);
        return *this;
    }

    CAggregateFilter::CFilterItem::~CFilterItem()
    {
        // The manager refers to the sub-filter: it goes first.
        DeleteBypassManager();
    }

    void CAggregateFilter::CFilterItem::DeleteBypassManager()
    {
        delete m_bypassManager;
        // Cleared after the delete so that calling this again, as the destructor may after a
        // replacement, finds nothing to delete.
        m_bypassManager = nullptr;
    }

    void CAggregateFilter::CFilterItem::CopyFrom(const CFilterItem& source)
    {
        // The clone and its manager are made before any member changes, so if either throws, the
        // item still holds what it had and the unique_ptrs free the new objects.
        std::unique_ptr<IFilter> clone(source.m_filter.Get() != nullptr ? source.m_filter->Clone() : nullptr);
        // The manager is copied against the clone, not against the source's sub-filter; otherwise
        // the copy would run the sub-filter of the aggregate it was copied from.
        std::unique_ptr<CFilterBypassManager> manager(
            source.m_bypassManager != nullptr ? new CFilterBypassManager(*source.m_bypassManager, clone.get())
                                              : nullptr);

        m_paramMappers.SetCount(source.m_paramMappers.GetCount(), false);
        for (int i = 0; i < m_paramMappers.GetCount(); ++i)
            m_paramMappers[i] = source.m_paramMappers[i];
        m_customPropertyMap.SetCount(source.m_customPropertyMap.GetCount(), false);
        for (int i = 0; i < m_customPropertyMap.GetCount(); ++i)
            m_customPropertyMap[i] = source.m_customPropertyMap[i];
        m_properties = source.m_properties;
        CopySteps(m_variationSteps, source.m_variationSteps);

        m_bypassParamIndex = source.m_bypassParamIndex;
        m_firstBlock = source.m_firstBlock;
        m_bypassed = source.m_bypassed;
        m_toActive = source.m_toActive;
        // Only the pointer is copied: both items then use the same configuration object, and
        // neither deletes it.
        m_initConfig = source.m_initConfig;

        // The old manager refers to the old sub-filter, so it is deleted before m_filter.Set
        // replaces that sub-filter.
        DeleteBypassManager();
        m_bypassManager = manager.release();
        // Ownership is 1 whatever the source had: even when the source only borrows its
        // sub-filter, the clone belongs to this item alone.
        m_filter.Set(clone.release(), 1);
    }

    // Moves an item to another place without cloning. The sub-filter keeps its address, so public
    // list entries that show its descriptions, and the manager that refers to it, stay valid.
    // CopyFrom would break both.
    void CAggregateFilter::CFilterItem::TakeOver(CFilterItem& source)
    {
        m_paramMappers.SetCount(source.m_paramMappers.GetCount(), false);
        for (int i = 0; i < m_paramMappers.GetCount(); ++i)
            m_paramMappers[i] = source.m_paramMappers[i];
        m_customPropertyMap.SetCount(source.m_customPropertyMap.GetCount(), false);
        for (int i = 0; i < m_customPropertyMap.GetCount(); ++i)
            m_customPropertyMap[i] = source.m_customPropertyMap[i];
        m_properties = source.m_properties;
        CopySteps(m_variationSteps, source.m_variationSteps);

        m_bypassParamIndex = source.m_bypassParamIndex;
        m_firstBlock = source.m_firstBlock;
        m_bypassed = source.m_bypassed;
        m_toActive = source.m_toActive;
        m_initConfig = source.m_initConfig;

        DeleteBypassManager();
        m_bypassManager = source.m_bypassManager;
        // Without this, both items would delete the same manager.
        source.m_bypassManager = nullptr;
        m_filter.Set(source.m_filter.Get(), source.m_filter.GetOwnership());
        // Ownership is taken from the source before its pointer is cleared. In the opposite order
        // Set would still see an owning source and could delete the sub-filter that this item has
        // just taken.
        source.m_filter.m_Ownership = 0;
        source.m_filter.Set(nullptr, 1);
    }

    void CAggregateFilter::CFilterItem::SetFilter(IFilter* filter, int ownership)
    {
        m_filter.Set(filter, ownership);
        const int paramsCount = filter != nullptr ? filter->GetParamsInfo().GetCount() : 0;
        m_paramMappers.SetCount(paramsCount, false);
        for (int i = 0; i < paramsCount; ++i)
        {
            CFilterParamMapper& mapper = m_paramMappers[i];
            // An unmapped parameter is sent its offset alone, so starting the offset at the
            // default gives the sub-filter its own default until something is mapped. The scale
            // plays no part while the public index is -1.
            mapper.m_publicIndex = -1;
            mapper.m_scale = 1.0;
            mapper.m_offset = filter->GetParamsInfo().GetItem(i).GetDefault();
        }
        const int customPropertiesCount = filter != nullptr ? filter->GetCustomPropertiesInfo().GetCount() : 0;
        m_customPropertyMap.SetCount(customPropertiesCount, false);
        // An unmapped custom property is served from m_properties, which FillWithDefaults fills
        // below.
        for (int i = 0; i < customPropertiesCount; ++i)
            m_customPropertyMap[i] = -1;
        if (filter != nullptr)
            FillWithDefaults(m_properties, *filter);
        else
            m_properties.ReleaseItems();
    }

    // Works out the bypass state from the public switch parameter. An item without a switch keeps
    // its state, which is how the fixed bypass set by BypassFilter survives every block.
    void CAggregateFilter::CFilterItem::EvaluateBypassSwitch(const Containers::IConstValueVector<double>& publicParams)
    {
        if (m_bypassParamIndex < 0 || m_bypassManager == nullptr ||
            !IsIndexIn(m_bypassParamIndex, publicParams.GetCount()))
            return;
        const double value = publicParams.GetValue(m_bypassParamIndex);
        // The predicate answers "active", so its result is inverted. Without one the switch is
        // split at 0.5: 0.0 bypasses, 0.5 and 1.0 run the sub-filter, and a NaN counts as active
        // because the comparison is false.
        m_bypassed = m_toActive != nullptr ? !m_toActive(value) : value < 0.5;
        m_bypassManager->SetBypassed(m_bypassed);
    }

    // Translates the public values into the values of this one sub-filter. Each kind is first
    // sized to the sub-filter, because the record still has the sizes of the sub-filter served
    // before, and every value and flag is then written anew.
    void CAggregateFilter::CFilterItem::PrepareInputs(const IConstFilterProperties& publicValues,
                                                      CFilterProperties& handOver)
    {
        const Containers::IConstValueVector<double>& publicParams = publicValues.GetParamsValues();
        EvaluateBypassSwitch(publicParams);

        const Containers::IConstVector<Core::IDirty>& publicParamFlags = publicValues.GetDirtyFlags(kParams);
        const int paramsCount = m_paramMappers.GetCount();
        SetKindCount(handOver, kParams, paramsCount);
        Containers::IValueVector<double>& values = handOver.GetParamsValues();
        Containers::IVector<Core::IDirty>& paramFlags = handOver.GetDirtyFlags(kParams);
        for (int i = 0; i < paramsCount; ++i)
        {
            const CFilterParamMapper& mapper = m_paramMappers[i];
            const int p = mapper.m_publicIndex;
            // A mapped parameter inherits the public flag, so the sub-filter hears of a change
            // exactly when the public value was flagged.
            if (IsIndexIn(p, publicParams.GetCount()))
            {
                // With scale 0.5 and offset 10, a public value of 4 reaches the sub-filter as 0.5
                // × 4 + 10 = 12.
                values.SetValue(i, mapper.m_scale * publicParams.GetValue(p) + mapper.m_offset);
                SetFlag(paramFlags, i, IsFlagSet(publicParamFlags, p));
            }
            else
            {
                values.SetValue(i, mapper.m_offset);
                // A constant never changes by itself, so it is flagged only on the first pass
                // after Init and is clean from then on.
                SetFlag(paramFlags, i, m_firstBlock);
            }
        }

        // Strings, curves and surfaces have no public mapping: the sub-filter always gets the
        // items held in m_properties, flagged on the first pass only.
        SetKindCount(handOver, kStrings, GetKindCount(m_properties, kStrings));
        HandOverHeldItems(m_properties.GetStrings(), handOver.GetStrings(), handOver.GetDirtyFlags(kStrings),
                          m_firstBlock);
        SetKindCount(handOver, kCurves, GetKindCount(m_properties, kCurves));
        HandOverHeldItems(m_properties.GetCurves(), handOver.GetCurves(), handOver.GetDirtyFlags(kCurves),
                          m_firstBlock);
        SetKindCount(handOver, kSurfaces, GetKindCount(m_properties, kSurfaces));
        HandOverHeldItems(m_properties.GetSurfaces(), handOver.GetSurfaces(), handOver.GetDirtyFlags(kSurfaces),
                          m_firstBlock);

        const auto& publicCustomProperties = publicValues.GetCustomProperties();
        const Containers::IConstVector<Core::IDirty>& publicCustomFlags = publicValues.GetDirtyFlags(kCustomProperties);
        const auto& heldCustomProperties = m_properties.GetCustomProperties();
        // The map and the held items normally have the same length, both coming from SetFilter.
        // The smaller one bounds the loop so that neither is read past its end.
        const int customCount = std::min(m_customPropertyMap.GetCount(), heldCustomProperties.GetCount());
        SetKindCount(handOver, kCustomProperties, customCount);
        auto& customProperties = handOver.GetCustomProperties();
        Containers::IVector<Core::IDirty>& customFlags = handOver.GetDirtyFlags(kCustomProperties);
        for (int i = 0; i < customCount; ++i)
        {
            const int p = m_customPropertyMap[i];
            if (IsIndexIn(p, publicCustomProperties.GetCount()))
            {
                // The public item itself goes into the slot, shared by reference count and not
                // cloned, so no allocation of a new value is needed for a mapped property.
                customProperties.SetValue(i, publicCustomProperties.GetValue(p));
                SetFlag(customFlags, i, IsFlagSet(publicCustomFlags, p));
            }
            else
            {
                customProperties.SetValue(i, heldCustomProperties.GetValue(i));
                SetFlag(customFlags, i, m_firstBlock);
            }
        }

        // Cleared last, because every kind above reads it.
        m_firstBlock = false;
    }

    // Translates a block in which parameters move: a start snapshot, an end snapshot and the steps
    // between them. The result is left in the record that is passed in, while the steps are worked
    // out in the item's own storage.
    void CAggregateFilter::CFilterItem::PrepareVariations(const IConstFilterPropertiesVariations& publicVariations,
                                                          CFilterPropertiesVariations& handOver)
    {
        CFilterProperties& start = handOver.GetStartProperties();
        CFilterProperties& end = handOver.GetEndProperties();
        PrepareInputs(publicVariations.GetStartProperties(), start);
        // Prepared second on purpose of order: the bypass switch ends up following the end value,
        // and first-pass flags of constants appear in the start snapshot only, since the call
        // above has already cleared the first-block mark.
        PrepareInputs(publicVariations.GetEndProperties(), end);

        // Public steps are changes per sample: the scale applies, the offset does not.
        const Containers::IConstVector<Containers::IConstValueVector<double>>& publicSteps =
            publicVariations.GetVariations(kParams);
        const int stepsCount = publicSteps.GetCount();
        const int paramsCount = m_paramMappers.GetCount();
        auto& steps = m_variationSteps.m_Elements;
        // Init has reserved entries for the announced number of steps, so within that number this
        // only changes the count.
        steps.SetCount(stepsCount, false);
        for (int j = 0; j < stepsCount; ++j)
        {
            const Containers::IConstValueVector<double>& publicStep = publicSteps.GetItem(j);
            CDynamicParamsValues& step = steps[j];
            step.SetCount(paramsCount);
            for (int i = 0; i < paramsCount; ++i)
            {
                const CFilterParamMapper& mapper = m_paramMappers[i];
                const int p = mapper.m_publicIndex;
                // A constant does not move, so its step is 0. With scale 0.5 and offset 10, a
                // public step of 0.02 becomes 0.01; adding the offset here would make the value
                // climb by 10 on every sample.
                step.SetValue(i, IsIndexIn(p, publicStep.GetCount()) ? mapper.m_scale * publicStep.GetValue(p) : 0.0);
            }
        }
        TrimTrailingZeroSteps(m_variationSteps);

        // The view shows the record's own snapshots, which were filled above, so the assignment
        // below brings in nothing new but the steps. Only parameters get a step list; the other
        // kinds show the empty one.
        CStepsView view(start, end);
        view.SetSteps(kParams, m_variationSteps);
        handOver = view;
    }

    // When there is a manager it gets the whole call and decides about running the sub-filter it
    // refers to; calling the sub-filter here as well would process the block twice. An item
    // without a sub-filter leaves the block untouched.
    PELLAM_BLOCK_PATH void CAggregateFilter::CFilterItem::Process(const CProcessContext& context)
    {
        IFilter* filter = m_filter.Get();
        if (filter == nullptr)
            return;
        if (m_bypassManager != nullptr)
            m_bypassManager->Process(context);
        else
            filter->Process(context);
    }

    // Takes the same route as Process, so that a bypassed sub-filter is not asked directly. An
    // item without a sub-filter answers false.
    bool CAggregateFilter::CFilterItem::ProcessSilentInput(const CProcessContext& context)
    {
        IFilter* filter = m_filter.Get();
        if (filter == nullptr)
            return false;
        if (m_bypassManager != nullptr)
            return m_bypassManager->ProcessSilentInput(context);
        return filter->ProcessSilentInput(context);
    }

    // Each step holds one value per parameter mapper, so the sub-filter has to be set before this
    // is called.
    void CAggregateFilter::CFilterItem::ReserveVariations(int maxVariationsCount)
    {
        ReserveSteps(m_variationSteps, maxVariationsCount, m_paramMappers.GetCount());
    }

    // Hands the items over one by one, leaving each source without sub-filter and manager.
    // Destination and source are therefore destroyed independently afterwards.
    void CAggregateFilter::CFilterItemMover::Copy(CFilterItem* destination, CFilterItem* source, int count)
    {
        for (int i = 0; i < count; ++i)
            destination[i].TakeOver(source[i]);
    }

    // Each side grows on its own and never shrinks: sub-filters with 2 inputs and 2 outputs and
    // with 1 input and 6 outputs together give 2 inputs and 6 outputs.
    void CAggregateFilter::CAggregateProcessInfo::WidenMainChannels(int inputsCount, int outputsCount)
    {
        if (m_InputsInfo.GetCount() < inputsCount)
            ResizeRecords(m_InputsInfo, inputsCount);
        if (m_OutputsInfo.GetCount() < outputsCount)
            ResizeRecords(m_OutputsInfo, outputsCount);
    }

    // ---- CAggregateFilter ----

    CAggregateFilter::CAggregateFilter(int filtersCapacity)
        : m_items(std::max(filtersCapacity, 0)), m_bypassed(false), m_automaticProcessInfo(true),
          m_ioConfigurationIndex(-1), m_productInfo("", "", "", "", "", 13, ""), m_bypassFadeTime(20.0),
          m_inputsCount(0), m_outputsCount(0), m_sampleRate(0.0)
    {
        // The array is created with the requested capacity and then emptied, so the first
        // AddFilter gets index 0 and finds room.
        m_items.SetCount(0, false);
    }

    // Mappers and source tables hold indices and can be copied as they are; list entries and
    // output objects hold addresses and need the repair done in the body. The sample rate starts
    // at 0 again, so a copy has to go through Init before it is used.
    CAggregateFilter::CAggregateFilter(const CAggregateFilter& source)
        : IFilter(), m_items(source.m_items.GetCapacity()), m_handOver(source.m_handOver),
          m_variationsHandOver(source.m_variationsHandOver), m_bypassed(source.m_bypassed),
          m_ownParamsInfo(source.m_ownParamsInfo), m_ownStringsInfo(source.m_ownStringsInfo),
          m_ownCurvesInfo(source.m_ownCurvesInfo), m_ownSurfacesInfo(source.m_ownSurfacesInfo),
          m_ownCustomPropertiesInfo(source.m_ownCustomPropertiesInfo), m_processInfo(source.m_processInfo),
          m_automaticProcessInfo(source.m_automaticProcessInfo), m_ioConfigurationIndex(source.m_ioConfigurationIndex),
          m_productInfo(source.m_productInfo), m_bypassFadeTime(source.m_bypassFadeTime),
          m_paramsInfo(source.m_paramsInfo), m_stringsInfo(source.m_stringsInfo), m_curvesInfo(source.m_curvesInfo),
          m_surfacesInfo(source.m_surfacesInfo), m_customPropertiesInfo(source.m_customPropertiesInfo),
          m_outputParamsInfo(source.m_outputParamsInfo), m_outputParamsSources(source.m_outputParamsSources),
          m_privateOutputParamsInfo(source.m_privateOutputParamsInfo),
          m_privateOutputParamsSources(source.m_privateOutputParamsSources),
          m_outputStringsInfo(source.m_outputStringsInfo), m_outputStringsSources(source.m_outputStringsSources),
          m_outputCurvesInfo(source.m_outputCurvesInfo), m_outputCurvesSources(source.m_outputCurvesSources),
          m_outputSurfacesInfo(source.m_outputSurfacesInfo), m_outputSurfacesSources(source.m_outputSurfacesSources),
          m_outputCustomPropertiesInfo(source.m_outputCustomPropertiesInfo),
          m_outputCustomPropertiesSources(source.m_outputCustomPropertiesSources),
          m_privateOutputParamsValues(source.m_privateOutputParamsValues),
          m_outputParamsValues(source.m_outputParamsValues), m_outputStrings(source.m_outputStrings),
          m_outputCurves(source.m_outputCurves), m_outputSurfaces(source.m_outputSurfaces),
          m_outputCustomProperties(source.m_outputCustomProperties),
          m_outputStringsDirtyFlags(source.m_outputStringsDirtyFlags),
          m_outputCurvesDirtyFlags(source.m_outputCurvesDirtyFlags),
          m_outputSurfacesDirtyFlags(source.m_outputSurfacesDirtyFlags),
          m_outputCustomPropertiesDirtyFlags(source.m_outputCustomPropertiesDirtyFlags),
          m_inputsCount(source.m_inputsCount), m_outputsCount(source.m_outputsCount), m_sampleRate(0.0)
    {
        m_items.SetCount(source.m_items.GetCount(), false);
        for (int i = 0; i < m_items.GetCount(); ++i)
            m_items[i] = source.m_items[i];

        // Has to follow the loop above: the entries are redirected to lists of the cloned
        // sub-filters, which exist only after the items have been copied.
        RepointLists(source);

        // Output objects must not point into the source, which may go first.
        for (int k = 0; k < m_outputStringsSources.GetCount(); ++k)
            m_outputStrings.SetValue(k, NoString());
        for (int k = 0; k < m_outputCurvesSources.GetCount(); ++k)
            m_outputCurves.m_Pointers[k] = &NoCurve();
        for (int k = 0; k < m_outputSurfacesSources.GetCount(); ++k)
            m_outputSurfaces.m_Pointers[k] = &NoSurface();
        for (int k = 0; k < m_outputCustomPropertiesSources.GetCount(); ++k)
            m_outputCustomProperties.m_Pointers[k] = &NoCustomProperty();
        // Every slot already shows a placeholder, so those whose sub-filter is missing stay valid.
        // The others now show the objects of the clones.
        for (int kind : {kOutputStrings, kOutputCurves, kOutputSurfaces, kOutputCustomProperties})
        {
            const CSources& sources = GetSources(kind);
            // Flags are not taken here: the public flags came over with the member copies, and the
            // clones keep theirs for the next UpdateOutputObjects.
            for (int k = 0; k < sources.GetCount(); ++k)
                TakeOutputObject(kind, k, false);
        }
        // Own curves have no sub-filter as source, so the loop above passes over them; this
        // replaces their placeholders with the defaults of the copied descriptions.
        RefreshOwnOutputCurves();
    }

    CAggregateFilter::~CAggregateFilter() = default;

    // Each getter table names the input and output lists of one description type, so a single
    // helper can recognise the source of an entry in any public list of that type.
    void CAggregateFilter::RepointLists(const CAggregateFilter& source)
    {
        static const ListGetter<IConstParamInfo> paramsGetters[] = {
            &IFilter::GetParamsInfo, &IFilter::GetOutputParamsInfo, &IFilter::GetPrivateOutputParamsInfo};
        static const ListGetter<IConstStringInfo> stringsGetters[] = {&IFilter::GetStringsInfo,
                                                                      &IFilter::GetOutputStringsInfo};
        static const ListGetter<IConstCurveInfo> curvesGetters[] = {&IFilter::GetCurvesInfo,
                                                                    &IFilter::GetOutputCurvesInfo};
        static const ListGetter<IConstSurfaceInfo> surfacesGetters[] = {&IFilter::GetSurfacesInfo,
                                                                        &IFilter::GetOutputSurfacesInfo};
        static const ListGetter<IConstCustomPropertyInfo> customGetters[] = {&IFilter::GetCustomPropertiesInfo,
                                                                             &IFilter::GetOutputCustomPropertiesInfo};

        // Input, output and private output parameters share one array of own descriptions, so all
        // three lists are checked against the same pair of arrays.
        for (TConstVectorMapper<IConstParamInfo>* list :
             {&m_paramsInfo, &m_outputParamsInfo, &m_privateOutputParamsInfo})
            RepointList(*list, source.m_ownParamsInfo, m_ownParamsInfo, source.m_items, m_items, paramsGetters);
        for (TConstVectorMapper<IConstStringInfo>* list : {&m_stringsInfo, &m_outputStringsInfo})
            RepointList(*list, source.m_ownStringsInfo, m_ownStringsInfo, source.m_items, m_items, stringsGetters);
        for (TConstVectorMapper<IConstCurveInfo>* list : {&m_curvesInfo, &m_outputCurvesInfo})
            RepointList(*list, source.m_ownCurvesInfo, m_ownCurvesInfo, source.m_items, m_items, curvesGetters);
        for (TConstVectorMapper<IConstSurfaceInfo>* list : {&m_surfacesInfo, &m_outputSurfacesInfo})
            RepointList(*list, source.m_ownSurfacesInfo, m_ownSurfacesInfo, source.m_items, m_items, surfacesGetters);
        for (TConstVectorMapper<IConstCustomPropertyInfo>* list :
             {&m_customPropertiesInfo, &m_outputCustomPropertiesInfo})
            RepointList(*list, source.m_ownCustomPropertiesInfo, m_ownCustomPropertiesInfo, source.m_items, m_items,
                        customGetters);
    }

    // ---- IFilter ----

    void CAggregateFilter::Init(double sampleRate, const CProcessingSettings& settings)
    {
        // Stored before the loop because GetSubFilterSettings reads it when an item has an init
        // configuration. The configuration index is likewise stored before
        // GetCurrentIOConfiguration looks at it.
        m_sampleRate = sampleRate;
        m_ioConfigurationIndex = settings.ioConfigurationIndex;
        const IIOConfiguration& configuration = GetCurrentIOConfiguration();
        // A negative count asks for the count of the chosen configuration, while 0 is taken
        // literally and means no channels.
        m_inputsCount = settings.inputsCount >= 0 ? settings.inputsCount : configuration.GetInputsInfo().GetCount();
        m_outputsCount = settings.outputsCount >= 0 ? settings.outputsCount : configuration.GetOutputsInfo().GetCount();

        for (int i = 0; i < m_items.GetCount(); ++i)
        {
            CFilterItem& item = m_items[i];
            // Marks the constants as new, so the sub-filter is told of them again after each Init.
            item.m_firstBlock = true;
            IFilter* filter = item.GetFilter();
            if (filter == nullptr)
                continue;
            // Each sub-filter starts from a fresh copy of the settings; otherwise the block size
            // or channel counts adjusted for one would carry over to the next.
            CProcessingSettings subSettings = settings;
            // The index counts the aggregate's configurations and means nothing in a sub-filter's
            // list, so it is removed before GetSubFilterSettings fills in the rest.
            subSettings.ioConfigurationIndex = -1;
            GetSubFilterSettings(subSettings, i);
            filter->Init(sampleRate, subSettings);
            if (item.m_bypassManager != nullptr)
            {
                // A manager made during composition gets its sub-filter here, after that
                // sub-filter has been initialised. The fade time follows, because it may have been
                // set before this manager existed.
                item.m_bypassManager->Init(filter, sampleRate, settings.maxBlockSize);
                item.m_bypassManager->SetFadeTime(m_bypassFadeTime);
            }
            item.ReserveVariations(settings.maxVariationsCount);
        }
        ReserveVariationsHandOver(settings.maxVariationsCount);

        if (settings.applyDefaults)
        {
            CFilterProperties defaults;
            // The aggregate acts as its own caller: its public defaults go through the same
            // mappers as any other input. This pass also uses up the first-block marks, so
            // constants are clean in the block that follows.
            FillWithDefaults(defaults, *this);
            SetInputProperties(defaults);
        }
    }

    void CAggregateFilter::ReserveVariationsHandOver(int maxVariationsCount)
    {
        CFilterProperties& start = m_variationsHandOver.GetStartProperties();
        CFilterProperties& end = m_variationsHandOver.GetEndProperties();
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            const int room = GetKindCount(m_handOver, kind);
            WidenKind(start, kind, room);
            WidenKind(end, kind, room);
        }
        // A negative maximum reserves no steps; the snapshots have been widened all the same.
        if (maxVariationsCount < 0)
            return;

        // The record takes its entries by assignment: give it maxVariationsCount full-sized entries of every
        // kind once, then none in use, and later assignments find the room.
        CVariationEntries reserved[kFilterPropertyKindsCount];
        CStepsView view(start, end);
        for (int kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        {
            const int room = GetKindCount(m_handOver, kind);
            auto& elements = reserved[kind].m_Elements;
            // The reserve list for this kind is local and only serves as a pattern for the
            // assignment below, which is why all its entries have to be in use and full-sized at
            // that moment.
            elements.SetCount(maxVariationsCount, false);
            for (int j = 0; j < maxVariationsCount; ++j)
            {
                elements[j].SetCount(room);
                for (int i = 0; i < room; ++i)
                    elements[j].SetValue(i, 0.0);
            }
            view.SetSteps(kind, reserved[kind]);
        }
        m_variationsHandOver = view;
        // The zero steps were there only to create room. They are taken out of use so that the
        // record does not show them as real steps.
        m_variationsHandOver.SetStepsCount(0);
    }

    void CAggregateFilter::Uninit()
    {
        for (int i = 0; i < m_items.GetCount(); ++i)
        {
            if (IFilter* filter = m_items[i].GetFilter())
                filter->Uninit();
        }
    }

    // Serves the sub-filters one after another through the same record, so a sub-filter has to
    // take what it needs while its own call runs: the next round overwrites the values.
    void CAggregateFilter::SetInputProperties(const IConstFilterProperties& values)
    {
        for (int i = 0; i < m_items.GetCount(); ++i)
        {
            CFilterItem& item = m_items[i];
            IFilter* filter = item.GetFilter();
            if (filter == nullptr)
                continue;
            item.PrepareInputs(values, m_handOver);
            filter->SetInputProperties(m_handOver);
            // Drops the references to strings, curves, surfaces and custom properties at once, so
            // the record does not keep an item alive after its owner has replaced it.
            m_handOver.ReleaseItems();
        }
    }

    // An index of -1, or one outside the list, selects the process info itself, which serves as
    // the basic configuration. Callers therefore always get a usable reference.
    PELLAM_BLOCK_PATH const IIOConfiguration& CAggregateFilter::GetCurrentIOConfiguration() const
    {
        const Containers::IVector<IIOConfiguration>& configurations = m_processInfo.GetIOConfigurations();
        if (IsIndexIn(m_ioConfigurationIndex, configurations.GetCount()))
            return configurations.GetItem(m_ioConfigurationIndex);
        return m_processInfo;
    }

    // Resets the sub-filter first and then its manager. Mappings, bypass state and first-block
    // marks stay as they are.
    void CAggregateFilter::Reset()
    {
        for (int i = 0; i < m_items.GetCount(); ++i)
        {
            CFilterItem& item = m_items[i];
            if (IFilter* filter = item.GetFilter())
                filter->Reset();
            if (item.m_bypassManager != nullptr)
                item.m_bypassManager->Reset();
        }
    }

    PELLAM_BLOCK_PATH void CAggregateFilter::UpdateOutputs()
    {
        // All sub-filters are updated before the first value is read, so the public values below
        // belong to one and the same update.
        for (int i = 0; i < m_items.GetCount(); ++i)
        {
            if (IFilter* filter = m_items[i].GetFilter())
                filter->UpdateOutputs();
        }
        // Outputs of one sub-filter follow one another: its values are asked for once per run of them.
        int runFilter = -1;
        const Containers::IConstValueVector<double>* values = nullptr;
        int valuesCount = 0;
        for (int k = 0; k < m_outputParamsSources.GetCount(); ++k)
        {
            const MappedFilterItem& source = m_outputParamsSources[k];
            // The second condition makes the lookup happen for the very first entry and again
            // after a sub-filter that was not found. For sources 0, 0, 2 the values are asked for
            // twice, not three times.
            if (source.m_filterIndex != runFilter || values == nullptr)
            {
                runFilter = source.m_filterIndex;
                const IFilter* filter = GetSourceFilter(source);
                values = filter != nullptr ? &filter->GetOutputParamsValues() : nullptr;
                valuesCount = values != nullptr ? values->GetCount() : 0;
            }
            // An entry without a valid source keeps the value it had.
            if (values != nullptr && IsIndexIn(source.m_subIndex, valuesCount))
                m_outputParamsValues.SetValue(k, values->GetValue(source.m_subIndex));
        }
        // Private outputs made by AddPrivateOutputParam have filter index -1 and are passed over
        // here, so a value given through SetPrivateOutputParamValue stays in place.
        for (int k = 0; k < m_privateOutputParamsSources.GetCount(); ++k)
        {
            if (const IFilter* filter = GetSourceFilter(m_privateOutputParamsSources[k]))
            {
                const Containers::IConstValueVector<double>& values = filter->GetPrivateOutputParamsValues();
                const int subIndex = m_privateOutputParamsSources[k].m_subIndex;
                if (IsIndexIn(subIndex, values.GetCount()))
                    m_privateOutputParamsValues.SetValue(k, values.GetValue(subIndex));
            }
        }
    }

    void CAggregateFilter::UpdateOutputObjects()
    {
        for (int i = 0; i < m_items.GetCount(); ++i)
        {
            if (IFilter* filter = m_items[i].GetFilter())
                filter->UpdateOutputObjects();
        }
        // What TakeOutputObject does for each public object with its flag, with a sub-filter's vectors asked for
        // once for each run of objects it is the source of.
        TakeOutputObjects(
            m_outputStringsSources, m_outputStringsDirtyFlags,
            [](IFilter & filter) -> auto& { return filter.GetOutputStrings(); },
            [](IFilter & filter) -> auto& { return filter.GetOutputStringsDirtyFlags(); },
            [this](int k, const Containers::IConstValueVector<const char*>& values, int subIndex, bool present) {
                // A sub-filter may give null for a string; the public side shows the empty text
                // instead, as it does for an index the sub-filter does not have.
                const char* text = present ? values.GetValue(subIndex) : nullptr;
                m_outputStrings.SetValue(k, text != nullptr ? text : NoString());
            });
        TakeOutputObjects(
            m_outputCurvesSources, m_outputCurvesDirtyFlags,
            [](IFilter & filter) -> auto& { return filter.GetOutputCurves(); },
            [](IFilter & filter) -> auto& { return filter.GetOutputCurvesDirtyFlags(); },
            [this](int k, const Containers::IConstValueVector<const IFunction&>& values, int subIndex, bool present) {
                // The address is stored and nothing is copied, so the public curve is the
                // sub-filter's own object. Each update takes the address again because the
                // sub-filter may show another object by then.
                m_outputCurves.m_Pointers[k] = present ? &values.GetValue(subIndex) : &NoCurve();
            });
        TakeOutputObjects(
            m_outputSurfacesSources, m_outputSurfacesDirtyFlags,
            [](IFilter & filter) -> auto& { return filter.GetOutputSurfaces(); },
            [](IFilter & filter) -> auto& { return filter.GetOutputSurfacesDirtyFlags(); },
            [this](int k, const Containers::IConstValueVector<const IBinaryFunction&>& values, int subIndex,
                   bool present) {
                m_outputSurfaces.m_Pointers[k] = present ? &values.GetValue(subIndex) : &NoSurface();
            });
        TakeOutputObjects(
            m_outputCustomPropertiesSources, m_outputCustomPropertiesDirtyFlags,
            [](IFilter & filter) -> auto& { return filter.GetOutputCustomProperties(); },
            [](IFilter & filter) -> auto& { return filter.GetOutputCustomPropertiesDirtyFlags(); },
            [this](int k, const Containers::IConstValueVector<const IDynamicPropertyValue&>& values, int subIndex,
                   bool present) {
                m_outputCustomProperties.m_Pointers[k] = present ? &values.GetValue(subIndex) : &NoCustomProperty();
            });
    }

    template <class TGetValues, class TGetFlags, class TStore>
    void CAggregateFilter::TakeOutputObjects(const CSources& sources, CPropertyDirtyFlags& flags, TGetValues getValues,
                                             TGetFlags getFlags, TStore store)
    {
        using TValues = std::remove_reference_t<decltype(getValues(std::declval<IFilter&>()))>;
        int runFilter = -1;
        IFilter* filter = nullptr;
        TValues* values = nullptr;
        int valuesCount = 0;
        Containers::IVector<Core::IDirty>* subFlags = nullptr;
        int subFlagsCount = 0;
        for (int k = 0; k < sources.GetCount(); ++k)
        {
            const MappedFilterItem& source = sources[k];
            // A new run begins when the source filter changes; only then are the index check and
            // the getters repeated.
            if (source.m_filterIndex != runFilter || k == 0)
            {
                runFilter = source.m_filterIndex;
                // Own outputs have index -1 and give a null filter here.
                filter = IsIndexIn(runFilter, m_items.GetCount()) ? m_items[runFilter].GetFilter() : nullptr;
                if (filter != nullptr)
                {
                    values = &getValues(*filter);
                    valuesCount = values->GetCount();
                    subFlags = &getFlags(*filter);
                    subFlagsCount = subFlags->GetCount();
                }
            }
            // Leaves own outputs with the object and flag they have. It also keeps the value and
            // flag pointers of an earlier run from being used, since those are not cleared when no
            // filter is found.
            if (filter == nullptr)
                continue;
            const int subIndex = source.m_subIndex;
            // Called even when the sub-filter has no object at that index, so that the slot falls
            // back to its placeholder instead of showing an object from an earlier update.
            store(k, *values, subIndex, IsIndexIn(subIndex, valuesCount));
            if (IsIndexIn(subIndex, subFlagsCount) && subFlags->GetItem(subIndex).IsDirty())
            {
                // The change moves up instead of being copied: the public flag is set and the
                // sub-filter's is cleared, so the next update does not report it again. A clean
                // sub-flag never clears the public one.
                flags.GetItem(k).SetDirty();
                subFlags->GetItem(subIndex).SetClean();
            }
        }
    }

    // ---- Descriptions of the aggregate ----

    void CAggregateFilter::SetProductInfo(const IConstFilterProductInfo& info)
    {
        m_productInfo.CopyFrom(info);
    }

    void CAggregateFilter::SetProcessInfo(const IProcessInfo& info)
    {
        // Replaces the channel records collected from the sub-filters so far, through the base
        // part of the member only.
        static_cast<CProcessInfo&>(m_processInfo) = CProcessInfo(info);
        // From now on AddFilter no longer widens the channels, so the description given here stays
        // exactly as it was set.
        m_automaticProcessInfo = false;
    }

    // Turns the aggregate's settings into those of one sub-filter, in place. Without such an item
    // or sub-filter the settings are returned unchanged.
    void CAggregateFilter::GetSubFilterSettings(CProcessingSettings& settings, int itemIndex)
    {
        if (!IsIndexIn(itemIndex, m_items.GetCount()))
            return;
        CFilterItem& item = m_items[itemIndex];
        IFilter* filter = item.GetFilter();
        if (filter == nullptr)
            return;

        const IIOConfiguration& configuration = GetCurrentIOConfiguration();
        // Counts still open are filled in before the init configuration sees them, so it always
        // works on real numbers.
        if (settings.inputsCount < 0)
            settings.inputsCount = configuration.GetInputsInfo().GetCount();
        if (settings.outputsCount < 0)
            settings.outputsCount = configuration.GetOutputsInfo().GetCount();

        if (item.m_initConfig != nullptr)
        {
            CAudioInitSettings requested;
            // This is the rate of the latest Init, and 0 before the first one.
            requested.sampleRate = m_sampleRate;
            requested.maxBlockSize = settings.maxBlockSize;
            requested.inputsCount = settings.inputsCount;
            requested.outputsCount = settings.outputsCount;
            requested.inputBusesCount = 0;
            requested.outputBusesCount = 0;
            const CAudioInitSettings adjusted =
                item.m_initConfig->GetAudioInitSettings(filter->GetProcessInfo(), requested);
            // Only the block size and the two channel counts are taken back from the answer; the
            // other fields of the adjusted settings are not used.
            settings.maxBlockSize = adjusted.maxBlockSize;
            settings.inputsCount = adjusted.inputsCount;
            settings.outputsCount = adjusted.outputsCount;
        }

        // Runs last because the choice has to be made with the final channel counts, after any
        // adjustment above.
        ProcessInfoUtils::SelectIOConfiguration(filter->GetProcessInfo(), settings);
    }

    // ---- Composition helpers ----

    CAggregateFilter::CFilterItem* CAggregateFilter::GetLastItemWithFilter()
    {
        // Looks at the last item only and does not search backwards: if that item has no
        // sub-filter the answer is null, and the composition calls built on it then change
        // nothing.
        const int count = m_items.GetCount();
        if (count == 0 || m_items[count - 1].GetFilter() == nullptr)
            return nullptr;
        return &m_items[count - 1];
    }

    // Gives the shared record room for the largest sub-filter of each kind while composing, so
    // that switching between sub-filters later stays within storage that already exists.
    void CAggregateFilter::WidenHandOver(const IFilter& filter)
    {
        WidenKind(m_handOver, kParams, filter.GetParamsInfo().GetCount());
        WidenKind(m_handOver, kStrings, filter.GetStringsInfo().GetCount());
        WidenKind(m_handOver, kCurves, filter.GetCurvesInfo().GetCount());
        WidenKind(m_handOver, kSurfaces, filter.GetSurfacesInfo().GetCount());
        WidenKind(m_handOver, kCustomProperties, filter.GetCustomPropertiesInfo().GetCount());
    }

    template <class TInfo, class COwnInfos>
    int CAggregateFilter::AppendEntry(TConstVectorMapper<TInfo>& list, COwnInfos& ownInfos,
                                      const Containers::IConstVector<TInfo>& subList, int subIndex,
                                      const TInfo* overrideInfo)
    {
        // Without an override the public entry shows the sub-filter's own description and nothing
        // is copied.
        if (overrideInfo == nullptr)
            return list.Append(subList, subIndex);
        // An override is copied into the aggregate's array, so the caller's object may go
        // afterwards. The entry names the array and an index and not the element's address, so it
        // survives the array moving when it grows.
        const int ownIndex = AppendOwnInfo(ownInfos);
        ownInfos.m_Elements[ownIndex].CopyFrom(*overrideInfo);
        return list.Append(ownInfos, ownIndex);
    }

    template <class COwnInfos> int CAggregateFilter::AppendOwnInfo(COwnInfos& ownInfos)
    {
        const int ownIndex = ownInfos.m_Elements.GetCount();
        ownInfos.m_Elements.SetCount(ownIndex + 1, false);
        return ownIndex;
    }

    // Gives null for own outputs, whose filter index is -1, so callers need a single test for "no
    // sub-filter behind this".
    const IFilter* CAggregateFilter::GetSourceFilter(const MappedFilterItem& source) const
    {
        if (!IsIndexIn(source.m_filterIndex, m_items.GetCount()))
            return nullptr;
        return m_items[source.m_filterIndex].GetFilter();
    }

    // The default branch serves the custom properties, so a reference is returned for every value
    // of kind.
    CAggregateFilter::CSources& CAggregateFilter::GetSources(int kind)
    {
        switch (kind)
        {
        case kOutputParams:
            return m_outputParamsSources;
        case kPrivateOutputParams:
            return m_privateOutputParamsSources;
        case kOutputStrings:
            return m_outputStringsSources;
        case kOutputCurves:
            return m_outputCurvesSources;
        case kOutputSurfaces:
            return m_outputSurfacesSources;
        default:
            return m_outputCustomPropertiesSources;
        }
    }

    void CAggregateFilter::AppendSource(int kind, int publicIndex, int filterIndex, int subIndex)
    {
        CSources& sources = GetSources(kind);
        // The public index has to be the one just appended to the public list. The table then has
        // the same length as that list; a smaller index would cut off later entries.
        sources.SetCount(publicIndex + 1, false);
        sources[publicIndex].m_filterIndex = filterIndex;
        sources[publicIndex].m_subIndex = subIndex;
    }

    void CAggregateFilter::TakeOutputObject(int kind, int publicIndex, bool takeFlags)
    {
        const MappedFilterItem& source = GetSources(kind)[publicIndex];
        // Own outputs end here and keep the object they show. In the copy constructor this is why
        // they are refreshed separately.
        if (!IsIndexIn(source.m_filterIndex, m_items.GetCount()))
            return;
        IFilter* filter = m_items[source.m_filterIndex].GetFilter();
        if (filter == nullptr)
            return;
        const int subIndex = source.m_subIndex;
        switch (kind)
        {
        case kOutputStrings: {
            const Containers::IConstValueVector<const char*>& values = filter->GetOutputStrings();
            const char* text = IsIndexIn(subIndex, values.GetCount()) ? values.GetValue(subIndex) : nullptr;
            m_outputStrings.SetValue(publicIndex, text != nullptr ? text : NoString());
            // When the flags are not wanted, both the public flag and the sub-filter's stay as
            // they are, so a later UpdateOutputObjects can still move a pending change.
            if (takeFlags)
                TakeFlag(filter->GetOutputStringsDirtyFlags(), subIndex, m_outputStringsDirtyFlags, publicIndex);
            break;
        }
        case kOutputCurves: {
            const Containers::IConstValueVector<const IFunction&>& values = filter->GetOutputCurves();
            m_outputCurves.m_Pointers[publicIndex] =
                IsIndexIn(subIndex, values.GetCount()) ? &values.GetValue(subIndex) : &NoCurve();
            if (takeFlags)
                TakeFlag(filter->GetOutputCurvesDirtyFlags(), subIndex, m_outputCurvesDirtyFlags, publicIndex);
            break;
        }
        case kOutputSurfaces: {
            const Containers::IConstValueVector<const IBinaryFunction&>& values = filter->GetOutputSurfaces();
            m_outputSurfaces.m_Pointers[publicIndex] =
                IsIndexIn(subIndex, values.GetCount()) ? &values.GetValue(subIndex) : &NoSurface();
            if (takeFlags)
                TakeFlag(filter->GetOutputSurfacesDirtyFlags(), subIndex, m_outputSurfacesDirtyFlags, publicIndex);
            break;
        }
        case kOutputCustomProperties: {
            const Containers::IConstValueVector<const IDynamicPropertyValue&>& values =
                filter->GetOutputCustomProperties();
            m_outputCustomProperties.m_Pointers[publicIndex] =
                IsIndexIn(subIndex, values.GetCount()) ? &values.GetValue(subIndex) : &NoCustomProperty();
            if (takeFlags)
                TakeFlag(filter->GetOutputCustomPropertiesDirtyFlags(), subIndex, m_outputCustomPropertiesDirtyFlags,
                         publicIndex);
            break;
        }
        default:
            break;
        }
    }

    // An own curve shows the default held inside its description. Appending to the array of own
    // descriptions may move them, so the addresses are taken again after each addition. This also
    // replaces curves given through SetOutputCurve, so those have to be set after the composition
    // is finished.
    void CAggregateFilter::RefreshOwnOutputCurves()
    {
        for (int k = 0; k < m_outputCurvesSources.GetCount(); ++k)
        {
            if (m_outputCurvesSources[k].m_filterIndex < 0)
                m_outputCurves.m_Pointers[k] = &m_outputCurvesInfo.GetItem(k).GetDefaultValue();
        }
    }

    template <class CInfo, class TInfo>
    int CAggregateFilter::MapEach(CListGetter<TInfo> getList, const char* prefix, const char* suffix,
                                  int (CAggregateFilter::*mapOne)(int, const TInfo*))
    {
        const CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr)
            return -1;
        const Containers::IConstVector<TInfo>& list = (item->GetFilter()->*getList)();
        int result = -1;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            // Without any renaming a null override is passed, so the entries show the sub-filter's
            // descriptions directly.
            if (prefix == nullptr && suffix == nullptr)
            {
                result = (this->*mapOne)(i, nullptr);
                continue;
            }
            // The renamed copy lives for one round only, which is enough because AppendEntry
            // copies an override into the aggregate's array.
            CInfo copy(list.GetItem(i));
            Rename(copy, prefix, suffix);
            result = (this->*mapOne)(i, &copy);
        }
        // The index of the last description mapped, or -1 when the list was empty.
        return result;
    }

    // ---- Adding sub-filters and bypass switches ----

    int CAggregateFilter::AddFilter(IFilter* filter, int ownership)
    {
        // Refused before an item is added, so a null sub-filter leaves no gap in the indices.
        if (filter == nullptr)
            return -1;
        const int index = m_items.GetCount();
        m_items.SetCount(index + 1, false);
        m_items[index].SetFilter(filter, ownership);
        WidenHandOver(*filter);
        // Stops applying once SetProcessInfo has given an explicit description.
        if (m_automaticProcessInfo)
        {
            const IProcessInfo& info = filter->GetProcessInfo();
            m_processInfo.WidenMainChannels(info.GetInputsInfo().GetCount(), info.GetOutputsInfo().GetCount());
        }
        return index;
    }

    // Bypasses the last sub-filter for good unless a switch parameter is attached: with no
    // parameter index EvaluateBypassSwitch leaves the state alone. The manager made here is tied
    // to the sub-filter in Init.
    void CAggregateFilter::BypassFilter()
    {
        CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr)
            return;
        if (item->m_bypassManager == nullptr)
            item->m_bypassManager = new CFilterBypassManager();
        item->m_bypassed = true;
        item->m_bypassManager->SetBypassed(true);
    }

    int CAggregateFilter::AddBypassParam(const char* name, bool defaultOn, const IClonableNamedObjectsFactory* metadata)
    {
        CFilterItem* item = GetLastItemWithFilter();
        // An item has one switch at most. The test comes before anything is appended, so a refused
        // call adds no public parameter.
        if (item == nullptr || item->m_bypassParamIndex != -1)
            return -1;
        if (item->m_bypassManager == nullptr)
            item->m_bypassManager = new CFilterBypassManager();

        const int ownIndex = AppendOwnInfo(m_ownParamsInfo);
        CParamInfo& info = m_ownParamsInfo.m_Elements[ownIndex];
        info.SetName(name);
        info.SetMin(0.0);
        // "On" means that the sub-filter runs: 1.0 lies above the 0.5 split in
        // EvaluateBypassSwitch and gives active, 0.0 gives bypassed.
        info.SetDefault(defaultOn ? 1.0 : 0.0);
        info.SetMax(1.0);
        info.SetType(DataModel::eParamTypeBoolean);
        info.SetValueToText(new DataModel::Objects::CEnumToText("Off;On"), true);
        if (metadata != nullptr)
            info.SetMetadata(metadata);

        // Appended only when the description is complete. The public index and not the own index
        // is stored in the item, because the switch is read from the public values.
        const int publicIndex = m_paramsInfo.Append(m_ownParamsInfo, ownIndex);
        item->m_bypassParamIndex = publicIndex;
        return publicIndex;
    }

    // Lets an existing public parameter act as the switch. Since each item stores only the index,
    // one parameter can switch several sub-filters, each with its own predicate; a null predicate
    // means the split at 0.5.
    void CAggregateFilter::SetBypassParam(int publicIndex, ToActivePredicate toActive)
    {
        CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr || item->m_bypassParamIndex != -1 || !IsIndexIn(publicIndex, m_paramsInfo.GetCount()))
            return;
        item->m_bypassParamIndex = publicIndex;
        item->m_toActive = toActive;
        if (item->m_bypassManager == nullptr)
            item->m_bypassManager = new CFilterBypassManager();
    }

    void CAggregateFilter::SetBypassFadeTime(double milliseconds)
    {
        // Kept as well as passed on, because a manager created later gets its fade time from this
        // value in Init.
        m_bypassFadeTime = milliseconds;
        for (int i = 0; i < m_items.GetCount(); ++i)
        {
            if (m_items[i].m_bypassManager != nullptr)
                m_items[i].m_bypassManager->SetFadeTime(milliseconds);
        }
    }

    void CAggregateFilter::SetFilterInitConfig(IAudioInitConfig* config)
    {
        // The pointer is borrowed: nothing here deletes it, so the object has to live as long as
        // Init or GetSubFilterSettings may be called. Null removes the configuration.
        if (CFilterItem* item = GetLastItemWithFilter())
            item->m_initConfig = config;
    }

    // ---- Input parameters ----

    int CAggregateFilter::MapInputParam(int filterIndex, int subIndex, const IConstParamInfo* overrideInfo)
    {
        if (!IsIndexIn(filterIndex, m_items.GetCount()))
            return -1;
        CFilterItem& item = m_items[filterIndex];
        const IFilter* filter = item.GetFilter();
        if (filter == nullptr)
            return -1;
        const Containers::IConstVector<IConstParamInfo>& params = filter->GetParamsInfo();
        // Both lengths are checked before anything is appended, so a failed call leaves the public
        // list as it was.
        if (!IsIndexIn(subIndex, params.GetCount()) || !IsIndexIn(subIndex, item.m_paramMappers.GetCount()))
            return -1;
        const int publicIndex = AppendEntry(m_paramsInfo, m_ownParamsInfo, params, subIndex, overrideInfo);
        // The public value now passes through unchanged; in particular the offset no longer holds
        // the default. Mapping the same parameter a second time appends another public entry, and
        // the sub-filter then follows the newer one.
        CFilterParamMapper& mapper = item.m_paramMappers[subIndex];
        mapper.m_publicIndex = publicIndex;
        mapper.m_scale = 1.0;
        mapper.m_offset = 0.0;
        return publicIndex;
    }

    int CAggregateFilter::MapInputParam(int subIndex, const IConstParamInfo* overrideInfo)
    {
        if (GetLastItemWithFilter() == nullptr)
            return -1;
        return MapInputParam(m_items.GetCount() - 1, subIndex, overrideInfo);
    }

    int CAggregateFilter::MapRenamedInputParam(int filterIndex, int subIndex, const char* prefix, const char* suffix,
                                               const IClonableNamedObjectsFactory* metadata)
    {
        if (!IsIndexIn(filterIndex, m_items.GetCount()))
            return -1;
        const IFilter* filter = m_items[filterIndex].GetFilter();
        if (filter == nullptr || !IsIndexIn(subIndex, filter->GetParamsInfo().GetCount()))
            return -1;
        // With nothing to change no copy is made, and the public entry shows the sub-filter's own
        // description.
        if (prefix == nullptr && suffix == nullptr && metadata == nullptr)
            return MapInputParam(filterIndex, subIndex, nullptr);

        CParamInfo copy(filter->GetParamsInfo().GetItem(subIndex));
        // A null prefix with a null suffix still gets here when there is metadata; Rename then
        // writes the same name back.
        if (metadata != nullptr)
            AddMetadata(copy, *metadata);
        Rename(copy, prefix, suffix);
        return MapInputParam(filterIndex, subIndex, &copy);
    }

    int CAggregateFilter::MapRenamedInputParam(int subIndex, const char* prefix, const char* suffix,
                                               const IClonableNamedObjectsFactory* metadata)
    {
        if (GetLastItemWithFilter() == nullptr)
            return -1;
        return MapRenamedInputParam(m_items.GetCount() - 1, subIndex, prefix, suffix, metadata);
    }

    int CAggregateFilter::MapInputParams(const char* prefix, const char* suffix,
                                         const IClonableNamedObjectsFactory* metadata)
    {
        const CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr)
            return -1;
        // Mapping adds to the public list and never to the sub-filters, so this index and the
        // count below stay right for the whole loop.
        const int filterIndex = m_items.GetCount() - 1;
        const int count = item->GetFilter()->GetParamsInfo().GetCount();
        int result = -1;
        for (int i = 0; i < count; ++i)
            result = MapRenamedInputParam(filterIndex, i, prefix, suffix, metadata);
        return result;
    }

    // Ties a sub-filter parameter to a public one that already exists, so one control can drive
    // several parameters over different ranges. With scale 100 and offset -50, a public value of
    // 0.25 arrives as -25.
    int CAggregateFilter::SetInputParamMapping(int subIndex, int publicIndex, double scale, double offset)
    {
        CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr || !IsIndexIn(subIndex, item->m_paramMappers.GetCount()) ||
            !IsIndexIn(publicIndex, m_paramsInfo.GetCount()))
            return -1;
        CFilterParamMapper& mapper = item->m_paramMappers[subIndex];
        mapper.m_publicIndex = publicIndex;
        mapper.m_scale = scale;
        mapper.m_offset = offset;
        return publicIndex;
    }

    int CAggregateFilter::SetFilterParamValue(int subIndex, double value)
    {
        CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr || !IsIndexIn(subIndex, item->m_paramMappers.GetCount()))
            return -1;
        CFilterParamMapper& mapper = item->m_paramMappers[subIndex];
        // A scale of 0 fixes the parameter whether it is mapped or not: a mapped one gives 0 ×
        // public + value, an unmapped one the offset alone. Its steps become 0 as well, so it does
        // not move within a block.
        mapper.m_scale = 0.0;
        mapper.m_offset = value;
        // This is the index of the sub-filter, not of a public parameter as in the mapping calls.
        return m_items.GetCount() - 1;
    }

    // The new parameter drives nothing yet; SetInputParamMapping or SetBypassParam connects it by
    // the index returned here.
    int CAggregateFilter::AddInputParam(const IConstParamInfo& info)
    {
        const int ownIndex = AppendOwnInfo(m_ownParamsInfo);
        m_ownParamsInfo.m_Elements[ownIndex].CopyFrom(info);
        return m_paramsInfo.Append(m_ownParamsInfo, ownIndex);
    }

    // ---- Input custom properties ----

    int CAggregateFilter::MapCustomProperty(int subIndex, const IConstCustomPropertyInfo* overrideInfo)
    {
        CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr)
            return -1;
        const Containers::IConstVector<IConstCustomPropertyInfo>& list = item->GetFilter()->GetCustomPropertiesInfo();
        if (!IsIndexIn(subIndex, list.GetCount()) || !IsIndexIn(subIndex, item->m_customPropertyMap.GetCount()))
            return -1;
        const int publicIndex =
            AppendEntry(m_customPropertiesInfo, m_ownCustomPropertiesInfo, list, subIndex, overrideInfo);
        // Custom properties have no scale or offset: the index alone decides which public item is
        // handed over.
        item->m_customPropertyMap[subIndex] = publicIndex;
        return publicIndex;
    }

    int CAggregateFilter::MapCustomProperties(const char* prefix, const char* suffix)
    {
        return MapEach<CCustomPropertyInfo, IConstCustomPropertyInfo>(&IFilter::GetCustomPropertiesInfo, prefix, suffix,
                                                                      &CAggregateFilter::MapCustomProperty);
    }

    // The counterpart of SetInputParamMapping: several sub-filter properties may follow the same
    // public one, and no public entry is added.
    int CAggregateFilter::SetCustomPropertyMapping(int subIndex, int publicIndex)
    {
        CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr || !IsIndexIn(subIndex, item->m_customPropertyMap.GetCount()) ||
            !IsIndexIn(publicIndex, m_customPropertiesInfo.GetCount()))
            return -1;
        item->m_customPropertyMap[subIndex] = publicIndex;
        return publicIndex;
    }

    int CAggregateFilter::AddCustomProperty(const IConstCustomPropertyInfo& info)
    {
        const int ownIndex = AppendOwnInfo(m_ownCustomPropertiesInfo);
        m_ownCustomPropertiesInfo.m_Elements[ownIndex].CopyFrom(info);
        return m_customPropertiesInfo.Append(m_ownCustomPropertiesInfo, ownIndex);
    }

    // ---- Outputs ----

    template <class TInfo, class COwnInfos>
    int CAggregateFilter::MapOutputEntry(int kind, CListGetter<TInfo> getList, TConstVectorMapper<TInfo>& publicList,
                                         COwnInfos& ownInfos, int subIndex, const TInfo* overrideInfo)
    {
        const CFilterItem* item = GetLastItemWithFilter();
        if (item == nullptr)
            return -1;
        const Containers::IConstVector<TInfo>& list = (item->GetFilter()->*getList)();
        if (!IsIndexIn(subIndex, list.GetCount()))
            return -1;
        // The public list and the source table are extended together, so the same index is valid
        // in both. The callers then extend the value vector and flags to that index plus one.
        const int publicIndex = AppendEntry(publicList, ownInfos, list, subIndex, overrideInfo);
        AppendSource(kind, publicIndex, m_items.GetCount() - 1, subIndex);
        return publicIndex;
    }

    int CAggregateFilter::MapOutputParam(int subIndex, const IConstParamInfo* overrideInfo)
    {
        const int publicIndex = MapOutputEntry<IConstParamInfo>(
            kOutputParams, &IFilter::GetOutputParamsInfo, m_outputParamsInfo, m_ownParamsInfo, subIndex, overrideInfo);
        if (publicIndex < 0)
            return -1;
        m_outputParamsValues.SetCount(publicIndex + 1);
        // Shows 0 until the first UpdateOutputs, even if the sub-filter already has a value.
        m_outputParamsValues.SetValue(publicIndex, 0.0);
        return publicIndex;
    }

    int CAggregateFilter::MapPrivateOutputParam(int subIndex, const IConstParamInfo* overrideInfo)
    {
        const int publicIndex =
            MapOutputEntry<IConstParamInfo>(kPrivateOutputParams, &IFilter::GetPrivateOutputParamsInfo,
                                            m_privateOutputParamsInfo, m_ownParamsInfo, subIndex, overrideInfo);
        if (publicIndex < 0)
            return -1;
        m_privateOutputParamsValues.SetCount(publicIndex + 1);
        m_privateOutputParamsValues.SetValue(publicIndex, 0.0);
        return publicIndex;
    }

    int CAggregateFilter::MapOutputString(int subIndex, const IConstStringInfo* overrideInfo)
    {
        const int publicIndex =
            MapOutputEntry<IConstStringInfo>(kOutputStrings, &IFilter::GetOutputStringsInfo, m_outputStringsInfo,
                                             m_ownStringsInfo, subIndex, overrideInfo);
        if (publicIndex < 0)
            return -1;
        m_outputStrings.SetCount(publicIndex + 1);
        // Starts with the empty text and a clean flag; the sub-filter's string arrives with the
        // next UpdateOutputObjects. Curves, surfaces and custom properties are taken at once
        // instead.
        m_outputStrings.SetValue(publicIndex, NoString());
        GrowFlags(m_outputStringsDirtyFlags, publicIndex + 1);
        return publicIndex;
    }

    int CAggregateFilter::MapOutputCurve(int subIndex, const IConstCurveInfo* overrideInfo)
    {
        const int publicIndex = MapOutputEntry<IConstCurveInfo>(
            kOutputCurves, &IFilter::GetOutputCurvesInfo, m_outputCurvesInfo, m_ownCurvesInfo, subIndex, overrideInfo);
        if (publicIndex < 0)
            return -1;
        m_outputCurves.m_Pointers.SetCount(publicIndex + 1, false);
        // The flags have to reach the new index before TakeOutputObject runs, because it may set
        // the flag of that entry.
        GrowFlags(m_outputCurvesDirtyFlags, publicIndex + 1);
        // Fills the new pointer slot straight away, with the sub-filter's curve or the
        // placeholder, so no reader meets an unset pointer.
        TakeOutputObject(kOutputCurves, publicIndex, true);
        // The own descriptions may have moved.
        RefreshOwnOutputCurves();
        return publicIndex;
    }

    int CAggregateFilter::MapOutputSurface(int subIndex, const IConstSurfaceInfo* overrideInfo)
    {
        const int publicIndex =
            MapOutputEntry<IConstSurfaceInfo>(kOutputSurfaces, &IFilter::GetOutputSurfacesInfo, m_outputSurfacesInfo,
                                              m_ownSurfacesInfo, subIndex, overrideInfo);
        if (publicIndex < 0)
            return -1;
        m_outputSurfaces.m_Pointers.SetCount(publicIndex + 1, false);
        GrowFlags(m_outputSurfacesDirtyFlags, publicIndex + 1);
        // No refresh of own objects is needed afterwards, unlike for curves: every output surface
        // has a sub-filter as its source.
        TakeOutputObject(kOutputSurfaces, publicIndex, true);
        return publicIndex;
    }

    int CAggregateFilter::MapOutputCustomProperty(int subIndex, const IConstCustomPropertyInfo* overrideInfo)
    {
        const int publicIndex = MapOutputEntry<IConstCustomPropertyInfo>(
            kOutputCustomProperties, &IFilter::GetOutputCustomPropertiesInfo, m_outputCustomPropertiesInfo,
            m_ownCustomPropertiesInfo, subIndex, overrideInfo);
        if (publicIndex < 0)
            return -1;
        m_outputCustomProperties.m_Pointers.SetCount(publicIndex + 1, false);
        GrowFlags(m_outputCustomPropertiesDirtyFlags, publicIndex + 1);
        TakeOutputObject(kOutputCustomProperties, publicIndex, true);
        return publicIndex;
    }

    int CAggregateFilter::MapOutputParams(const char* prefix, const char* suffix)
    {
        return MapEach<CParamInfo, IConstParamInfo>(&IFilter::GetOutputParamsInfo, prefix, suffix,
                                                    &CAggregateFilter::MapOutputParam);
    }

    int CAggregateFilter::MapPrivateOutputParams(const char* prefix, const char* suffix)
    {
        return MapEach<CParamInfo, IConstParamInfo>(&IFilter::GetPrivateOutputParamsInfo, prefix, suffix,
                                                    &CAggregateFilter::MapPrivateOutputParam);
    }

    int CAggregateFilter::MapOutputStrings(const char* prefix, const char* suffix)
    {
        return MapEach<CStringInfo, IConstStringInfo>(&IFilter::GetOutputStringsInfo, prefix, suffix,
                                                      &CAggregateFilter::MapOutputString);
    }

    int CAggregateFilter::MapOutputCurves(const char* prefix, const char* suffix)
    {
        return MapEach<CCurveInfo, IConstCurveInfo>(&IFilter::GetOutputCurvesInfo, prefix, suffix,
                                                    &CAggregateFilter::MapOutputCurve);
    }

    int CAggregateFilter::MapOutputSurfaces(const char* prefix, const char* suffix)
    {
        return MapEach<CSurfaceInfo, IConstSurfaceInfo>(&IFilter::GetOutputSurfacesInfo, prefix, suffix,
                                                        &CAggregateFilter::MapOutputSurface);
    }

    int CAggregateFilter::MapOutputCustomProperties(const char* prefix, const char* suffix)
    {
        return MapEach<CCustomPropertyInfo, IConstCustomPropertyInfo>(
            &IFilter::GetOutputCustomPropertiesInfo, prefix, suffix, &CAggregateFilter::MapOutputCustomProperty);
    }

    int CAggregateFilter::AddPrivateOutputParam(const IConstParamInfo& info)
    {
        const int ownIndex = AppendOwnInfo(m_ownParamsInfo);
        m_ownParamsInfo.m_Elements[ownIndex].CopyFrom(info);
        const int publicIndex = m_privateOutputParamsInfo.Append(m_ownParamsInfo, ownIndex);
        // The source -1 marks an output without a sub-filter, which UpdateOutputs passes over. Its
        // value is the 0 set below until SetPrivateOutputParamValue changes it.
        AppendSource(kPrivateOutputParams, publicIndex, -1, -1);
        m_privateOutputParamsValues.SetCount(publicIndex + 1);
        m_privateOutputParamsValues.SetValue(publicIndex, 0.0);
        return publicIndex;
    }

    int CAggregateFilter::AddOutputCurve(const IConstCurveInfo& info)
    {
        const int ownIndex = AppendOwnInfo(m_ownCurvesInfo);
        m_ownCurvesInfo.m_Elements[ownIndex].CopyFrom(info);
        const int publicIndex = m_outputCurvesInfo.Append(m_ownCurvesInfo, ownIndex);
        AppendSource(kOutputCurves, publicIndex, -1, -1);
        m_outputCurves.m_Pointers.SetCount(publicIndex + 1, false);
        GrowFlags(m_outputCurvesDirtyFlags, publicIndex + 1);
        // Flagged from the start so that a reader takes up the default curve, since no sub-filter
        // will ever report a change for it.
        m_outputCurvesDirtyFlags.m_Elements[publicIndex].SetDirty();
        // Gives the new slot its pointer and renews those of the earlier own curves, which may
        // have moved when the description was appended.
        RefreshOwnOutputCurves();
        return publicIndex;
    }

    // Publishes everything of the last sub-filter that can be mapped; its input strings, curves
    // and surfaces keep the values held in the item. The result comes from the last call alone, so
    // it is -1 for a sub-filter without output custom properties even when other entries were
    // mapped.
    int CAggregateFilter::MapAll(const char* prefix, const char* suffix)
    {
        MapInputParams(prefix, suffix, nullptr);
        MapCustomProperties(prefix, suffix);
        MapOutputParams(prefix, suffix);
        MapPrivateOutputParams(prefix, suffix);
        MapOutputStrings(prefix, suffix);
        MapOutputCurves(prefix, suffix);
        MapOutputSurfaces(prefix, suffix);
        return MapOutputCustomProperties(prefix, suffix);
    }

    // Meant for outputs made by AddPrivateOutputParam: a value written to an output that has a
    // sub-filter behind it lasts only until the next UpdateOutputs. An index out of range is
    // ignored.
    void CAggregateFilter::SetPrivateOutputParamValue(int publicIndex, double value)
    {
        if (IsIndexIn(publicIndex, m_privateOutputParamsValues.GetCount()))
            m_privateOutputParamsValues.SetValue(publicIndex, value);
    }

    void CAggregateFilter::SetOutputCurve(int publicIndex, const IFunction& curve)
    {
        // Only the address is kept, so the curve has to stay alive while it is shown.
        // UpdateOutputObjects leaves the pointer of an own curve alone, but takes a mapped one
        // from its sub-filter again.
        if (IsIndexIn(publicIndex, m_outputCurves.GetCount()))
            m_outputCurves.m_Pointers[publicIndex] = &curve;
    }
} // namespace Pellam::Audio::DSP
