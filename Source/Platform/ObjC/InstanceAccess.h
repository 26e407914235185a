#pragma once

// Inside the platform library only: how the runtime and the root class reach an object's own fields.
#include "Platform/AppKit/NSObject.h"
#include "Platform/ObjC/Runtime.h"

#include <atomic>

namespace Pellam::Platform::ObjC
{
    namespace Detail
    {
        struct CInstanceAccess
        {
            static void SetIsa(id object, Class cls) { object->m_Isa.store(cls, std::memory_order_relaxed); }
            static std::atomic<long>& RetainCount(const AppKit::NSObject* object) { return object->m_RetainCount; }
            // Runs the C++ destructors, most derived first; the memory stays.
            static void Destruct(id object) { object->~NSObject(); }
        };

        // The root's dealloc: destroys the object and frees its memory.
        void DestroyInstance(id object);

        // Sends selector with no argument, or with one object argument, to a method that answers an object or
        // nothing; nil for nothing. Stops the process for a selector not answered or other types.
        id PerformMessage(id target, SEL selector, bool withArgument, id argument);
    } // namespace Detail
} // namespace Pellam::Platform::ObjC
