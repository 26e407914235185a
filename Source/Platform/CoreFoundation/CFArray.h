/*
 * Declares reference-counted arrays of shared objects, created and filled through free functions
 * that are friends of the class, and compared and deleted through CFEqual and CFRelease.
 */
#pragma once

#include "Platform/CoreFoundation/CFBase.h"

#include <vector>

namespace Pellam::Platform::CoreFoundation
{
    // Both references point to the same class; only the const of the pointer keeps a CFArrayRef
    // from being appended to.
    class CArray;
    using CFArrayRef = const CArray*;
    using CFMutableArrayRef = CArray*;

    // Arrays hold a reference on each value; null values are not stored.
    PELLAM_PLATFORM_API CFArrayRef CFArrayCreate(const CFTypeRef* values, CFIndex count);
    PELLAM_PLATFORM_API CFMutableArrayRef CFArrayCreateMutable();
    // Does nothing when either argument is null.
    PELLAM_PLATFORM_API void CFArrayAppendValue(CFMutableArrayRef array, CFTypeRef value);
    PELLAM_PLATFORM_API CFIndex CFArrayGetCount(CFArrayRef array);
    // Not retained for the caller; null outside the array.
    PELLAM_PLATFORM_API CFTypeRef CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
    PELLAM_PLATFORM_API CFTypeID CFArrayGetTypeID();

    class PELLAM_PLATFORM_API CArray final : public CTypeObject
    {
    public:
        // This is the live vector, so an append may invalidate iterators into it.
        const std::vector<CFTypeRef>& GetValues() const { return m_Values; }

    private:
        friend CFArrayRef CFArrayCreate(const CFTypeRef* values, CFIndex count);
        friend CFMutableArrayRef CFArrayCreateMutable();
        friend void CFArrayAppendValue(CFMutableArrayRef array, CFTypeRef value);

        CArray() = default;
        ~CArray() override;
        CFTypeID GetTypeID() const override { return kCFArrayTypeID; }
        bool IsEqualTo(const CTypeObject& other) const override;

        // A value added twice appears twice and holds two references.
        std::vector<CFTypeRef> m_Values;
    };
} // namespace Pellam::Platform::CoreFoundation
