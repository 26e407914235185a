#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

#include <type_traits>

namespace Pellam::Runtime
{
    // The run-time substitute for a cast: asked for an interface by its GUID text, the object answers with a
    // pointer to that interface, or null when it does not offer it.
    class IDynamicObject
    {
    public:
        virtual const void* GetInterface(const char* interfaceID) const = 0;
        virtual void* GetInterface(const char* interfaceID) = 0;
        virtual ~IDynamicObject() = default;
    };

    // The typed form of GetInterface: the object's interface T, asked by T's type record, or null.
    template <class T> T* GetInterfaceOf(IDynamicObject& object)
    {
        return static_cast<T*>(object.GetInterface(TTypeInfo<std::remove_const_t<T>>::s_TypeID));
    }

    template <class T> const T* GetInterfaceOf(const IDynamicObject& object)
    {
        return static_cast<const T*>(object.GetInterface(TTypeInfo<std::remove_const_t<T>>::s_TypeID));
    }
} // namespace Pellam::Runtime
