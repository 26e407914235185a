#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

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
} // namespace Pellam::Runtime
