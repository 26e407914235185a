#pragma once

// How the exposures fill a dynamic object: every interface pointer goes into a TOwnership holder keyed by the
// identifier of the interface's type record, never by its name.

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/IValueSerializable.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace Pellam::DataModel::Exposure
{
    template <class T> void AddHolder(Runtime::CDynamicObject& exposed, T* pointer, bool owned)
    {
        exposed.AddInterface(new Core::TOwnership<T>(pointer, owned ? 1 : 0),
                             Runtime::TTypeInfo<std::remove_const_t<T>>::s_TypeID);
    }

    template <class T, class Object> void AddOwned(Runtime::CDynamicObject& exposed, std::unique_ptr<Object> object)
    {
        auto holder = std::make_unique<Core::TOwnership<T>>(object.get(), 1);
        object.release();
        exposed.AddInterface(holder.release(), Runtime::TTypeInfo<T>::s_TypeID);
    }

    // The deserializer is both the value-serializable entry (owned) and the value-deserialize entry.
    template <class DeSerializer>
    void AddDeSerializer(Runtime::CDynamicObject& exposed, std::unique_ptr<DeSerializer> deserializer)
    {
        Serialization::IValueSerializable* serializable = deserializer.get();
        AddOwned<Serialization::IValueSerializable>(exposed, std::move(deserializer));
        AddHolder<Serialization::IValueDeSerialize>(exposed, serializable, false);
    }
} // namespace Pellam::DataModel::Exposure
