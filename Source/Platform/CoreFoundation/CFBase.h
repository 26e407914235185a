#pragma once

#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::CoreFoundation
{
    class CTypeObject;

    // Any shared object of these services.
    using CFTypeRef = const CTypeObject*;

    // Adds a reference and returns object; null is left alone.
    PELLAM_PLATFORM_API CFTypeRef CFRetain(CFTypeRef object);
    // Drops a reference; the last one deletes the object. Null is left alone.
    PELLAM_PLATFORM_API void CFRelease(CFTypeRef object);
    // The references held on object; 0 for null.
    PELLAM_PLATFORM_API long CFGetRetainCount(CFTypeRef object);

    // Base of the shared objects. An object starts with one reference, which belongs to whoever made it.
    class PELLAM_PLATFORM_API CTypeObject
    {
    public:
        CTypeObject(const CTypeObject&) = delete;
        CTypeObject& operator=(const CTypeObject&) = delete;

    protected:
        CTypeObject() = default;
        virtual ~CTypeObject();

    private:
        friend CFTypeRef CFRetain(CFTypeRef object);
        friend void CFRelease(CFTypeRef object);
        friend long CFGetRetainCount(CFTypeRef object);

        // Runs under CObjectsLock as the last reference goes, so that a registry of shared objects stops handing
        // this one out before it is deleted.
        virtual void Unregister() const {}

        mutable long m_RetainCount = 1;
    };

    // Holds the one lock behind every reference count; registries of shared objects take it too.
    class PELLAM_PLATFORM_API CObjectsLock
    {
    public:
        CObjectsLock();
        ~CObjectsLock();
        CObjectsLock(const CObjectsLock&) = delete;
        CObjectsLock& operator=(const CObjectsLock&) = delete;
    };
} // namespace Pellam::Platform::CoreFoundation
