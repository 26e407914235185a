#pragma once

#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

namespace Pellam::Audio::DSP
{
    class IFilter;

    // The stand-in read from a slot that holds no item (see IConstFilterProperties): its count is always 0,
    // taking and dropping references does nothing, and it is never deleted. One per item type, shared by every
    // thread.
    template <class T> Core::IRefCountItem<T>& GetEmptyPropertyItem();
    template <> Core::IRefCountItem<const char*>& GetEmptyPropertyItem<const char*>();
    template <> Core::IRefCountItem<const Math::IFunction&>& GetEmptyPropertyItem<const Math::IFunction&>();
    template <> Core::IRefCountItem<const Math::IBinaryFunction&>& GetEmptyPropertyItem<const Math::IBinaryFunction&>();
    template <>
    Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>&
    GetEmptyPropertyItem<const DataModel::Objects::IDynamicPropertyValue&>();

    // Slots of shared items, each holding one reference or none.
    template <class T>
    class TPropertyItemsVector : public Containers::ValueVector<Core::IRefCountItem<T>&, Core::RefCountItemPtr<T>>
    {
        using Base = Containers::ValueVector<Core::IRefCountItem<T>&, Core::RefCountItemPtr<T>>;

    public:
        TPropertyItemsVector() = default;
        TPropertyItemsVector(const TPropertyItemsVector&) = default;
        TPropertyItemsVector& operator=(const TPropertyItemsVector&) = delete;

        Core::IRefCountItem<T>& GetValue(int index) const override
        {
            Core::IRefCountItem<T>* item = this->m_Values[index].Get();
            return item != nullptr ? *item : GetEmptyPropertyItem<T>();
        }

        void SetValue(int index, Core::IRefCountItem<T>& item) override { SetItem(index, &item); }

        // Slots given up are emptied at once, so that they hold nothing when the count grows again; the storage
        // is kept.
        void SetCount(int count) override
        {
            if (count < 0)
                count = 0;
            for (int i = count; i < this->m_Values.GetCount(); ++i)
                this->m_Values[i] = nullptr;
            this->m_Values.SetCount(count, false);
        }

        // Null, or the stand-in, empties the slot.
        void SetItem(int index, Core::IRefCountItem<T>* item)
        {
            if (item == &GetEmptyPropertyItem<T>())
                item = nullptr;
            this->m_Values[index] = item;
        }

        // Null for an empty slot.
        Core::IRefCountItem<T>* GetItem(int index) const { return this->m_Values[index].Get(); }

        // Stores a new item whose creator's reference the slot takes over.
        void Adopt(int index, Core::IRefCountItem<T>* item)
        {
            SetItem(index, item);
            if (item != nullptr)
                item->Release();
        }

        void ReleaseAll()
        {
            for (int i = 0; i < this->m_Values.GetCount(); ++i)
                this->m_Values[i] = nullptr;
        }
    };

    using CPropertyDirtyFlags =
        CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

    // A module's input values of the five kinds with one dirty flag per value. Copying shares the items.
    // Once the record has been sized for its module, assignment, MergeChanged and the flag operations allocate
    // nothing.
    class CFilterProperties : public virtual IFilterProperties
    {
    public:
        CFilterProperties();
        CFilterProperties(const CFilterProperties& source);
        ~CFilterProperties() override;

        CFilterProperties& operator=(const CFilterProperties& source);
        // Values and flags become the source's; items are shared.
        CFilterProperties& operator=(const IConstFilterProperties& source);

        const Containers::IConstValueVector<double>& GetParamsValues() const override { return m_ParamsValues; }
        const Containers::IConstValueVector<IStringItem&>& GetStrings() const override { return m_Strings; }
        const Containers::IConstValueVector<ICurveItem&>& GetCurves() const override { return m_Curves; }
        const Containers::IConstValueVector<ISurfaceItem&>& GetSurfaces() const override { return m_Surfaces; }
        const Containers::IConstValueVector<ICustomPropertyItem&>& GetCustomProperties() const override
        {
            return m_CustomProperties;
        }
        const Containers::IConstVector<Core::IDirty>& GetDirtyFlags(int kind) const override;

        Containers::IValueVector<double>& GetParamsValues() override { return m_ParamsValues; }
        Containers::IValueVector<IStringItem&>& GetStrings() override { return m_Strings; }
        Containers::IValueVector<ICurveItem&>& GetCurves() override { return m_Curves; }
        Containers::IValueVector<ISurfaceItem&>& GetSurfaces() override { return m_Surfaces; }
        Containers::IValueVector<ICustomPropertyItem&>& GetCustomProperties() override { return m_CustomProperties; }
        Containers::IVector<Core::IDirty>& GetDirtyFlags(int kind) override;

        // One value and one flag per input description of the module; kept values and flags stay, new parameter
        // values are not initialised, new slots are empty and new flags clean.
        void SetCountsFromFilter(const IFilter& filter);
        // Sized as above, then every input at its description's default and every flag set.
        void SetupFromFilter(const IFilter& filter);
        // Empties every item slot; counts and flags stay.
        void ReleaseItems();
        // Takes every value whose source flag is set and sets its own flag; true when anything was taken.
        bool MergeChanged(const IConstFilterProperties& source);
        void ClearDirtyFlags();
        void SetAllDirty();

    private:
        void SetCount(int kind, int count);

        CDynamicParamsValues m_ParamsValues;
        TPropertyItemsVector<const char*> m_Strings;
        TPropertyItemsVector<const Math::IFunction&> m_Curves;
        TPropertyItemsVector<const Math::IBinaryFunction&> m_Surfaces;
        TPropertyItemsVector<const DataModel::Objects::IDynamicPropertyValue&> m_CustomProperties;
        CPropertyDirtyFlags m_DirtyFlags[kFilterPropertyKindsCount];
    };
} // namespace Pellam::Audio::DSP
