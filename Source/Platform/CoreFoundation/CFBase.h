#pragma once

#include "Platform/PlatformAPI.h"

#include <cstdint>

namespace Pellam::Platform::CoreFoundation
{
    class CTypeObject;

    // The scalar types of the platform's interfaces.
    using UInt8 = std::uint8_t;
    using Byte = std::uint8_t;
    using UInt16 = std::uint16_t;
    using SInt16 = std::int16_t;
    using UInt32 = std::uint32_t;
    using SInt32 = std::int32_t;
    using UInt64 = std::uint64_t;
    using SInt64 = std::int64_t;
    using Float32 = float;
    using Float64 = double;
    using Boolean = unsigned char;
    using OSStatus = std::int32_t;
    using OSErr = std::int16_t;
    // Four characters, the first in the most significant byte.
    using OSType = std::uint32_t;
    using FourCharCode = std::uint32_t;
    using CFIndex = long;
    using CFTypeID = unsigned long;

    constexpr OSStatus noErr = 0;

    // Any shared object of these services.
    using CFTypeRef = const CTypeObject*;

    // Objects come from the process's heap: the allocator of the interfaces that take one is always this one.
    struct CAllocator;
    using CFAllocatorRef = const CAllocator*;
    inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

    // The kinds of shared objects, as CFGetTypeID reports them.
    enum ECFTypeID : CFTypeID
    {
        kCFBundleTypeID = 1,
        kCFStringTypeID,
        kCFNumberTypeID,
        kCFBooleanTypeID,
        kCFDataTypeID,
        kCFArrayTypeID,
        kCFDictionaryTypeID,
        kCFURLTypeID,
        kCFReadStreamTypeID,
        kCFWriteStreamTypeID,
        kCFRunLoopTimerTypeID,
    };

    // Adds a reference and returns object; null is left alone.
    PELLAM_PLATFORM_API CFTypeRef CFRetain(CFTypeRef object);
    // Drops a reference; the last one deletes the object. Null is left alone.
    PELLAM_PLATFORM_API void CFRelease(CFTypeRef object);
    // The references held on object; 0 for null.
    PELLAM_PLATFORM_API long CFGetRetainCount(CFTypeRef object);
    // The kind of object; 0 for null.
    PELLAM_PLATFORM_API CFTypeID CFGetTypeID(CFTypeRef object);
    // Same kind and same contents, containers compared element by element; two nulls are not equal.
    PELLAM_PLATFORM_API bool CFEqual(CFTypeRef a, CFTypeRef b);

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
        friend CFTypeID CFGetTypeID(CFTypeRef object);
        friend bool CFEqual(CFTypeRef a, CFTypeRef b);

        virtual CFTypeID GetTypeID() const = 0;
        // Called with an object of the same kind.
        virtual bool IsEqualTo(const CTypeObject& other) const { return this == &other; }

        // Runs under CObjectsLock as the last reference goes, so that a registry of shared objects stops handing
        // this one out before it is deleted.
        virtual void Unregister() const {}

    protected:
        // Objects the process keeps for its whole life (the two booleans) start so high that releases never
        // reach 0.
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
