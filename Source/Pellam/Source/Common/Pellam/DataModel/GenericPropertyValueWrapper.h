#pragma once

#include "Pellam/Core/IRefCountItem.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::DataModel::Objects
{
    // A function (I is Math::IFunction or Math::IBinaryFunction) as the content of a custom property. The
    // function sits in an item with a thread-safe reference count that every copy shares: copies cost one atomic
    // increment and may be made and dropped on any thread, and the function is never changed once shared.
    // Two wrappers are equal only when they share the same item; functions are never compared by value.
    //
    // Stored as "object", a polymorphic member; the factory default is empty.
    template <class I> class GenericPropertyValueWrapper : public virtual IDynamicPropertyValue
    {
    public:
        using Item = Core::IRefCountItem<I*>;

        // Takes over the caller's reference to item (typically a new Core::MTRefCountItem<I*> owning a clone of
        // the function); null gives an empty wrapper.
        explicit GenericPropertyValueWrapper(Item* item = nullptr);
        // Shares the other's item.
        GenericPropertyValueWrapper(const GenericPropertyValueWrapper& other);
        GenericPropertyValueWrapper& operator=(const GenericPropertyValueWrapper&) = delete;
        ~GenericPropertyValueWrapper() override;

        // The wrapper for its class identifier, the shared function (null when empty) for I's identifier.
        const void* GetInterface(const char* interfaceID) const override;
        void* GetInterface(const char* interfaceID) override;
        IDynamicPropertyValue* Clone() const override;
        bool IsEqual(const IDynamicPropertyValue& other) const override;

        const char* GetTypeName() const override;
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Replaces the shared item, never the function inside it. A full stream without a readable "object"
        // empties the wrapper and gives false; an incremental one keeps the function and gives true, since the
        // undo history reads property values incrementally.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        I* GetFunction() const;

        Item* m_Item;
    };

    extern template class GenericPropertyValueWrapper<Math::IFunction>;
    extern template class GenericPropertyValueWrapper<Math::IBinaryFunction>;
} // namespace Pellam::DataModel::Objects

PELLAM_DECLARE_TYPE_INFO(::Pellam::DataModel::Objects::GenericPropertyValueWrapper<::Pellam::Math::IFunction>);
PELLAM_DECLARE_TYPE_INFO(::Pellam::DataModel::Objects::GenericPropertyValueWrapper<::Pellam::Math::IBinaryFunction>);
