#pragma once

#include "Platform/CoreFoundation/CFBase.h"

#include <vector>

namespace Pellam::Platform::CoreFoundation
{
    class CData;
    using CFDataRef = const CData*;
    using CFMutableDataRef = CData*;

    // A copy of the bytes; null for a negative length or null bytes with a length.
    PELLAM_PLATFORM_API CFDataRef CFDataCreate(const UInt8* bytes, CFIndex length);
    PELLAM_PLATFORM_API CFMutableDataRef CFDataCreateMutable();
    PELLAM_PLATFORM_API void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length);
    // Null for empty data.
    PELLAM_PLATFORM_API const UInt8* CFDataGetBytePtr(CFDataRef data);
    PELLAM_PLATFORM_API CFIndex CFDataGetLength(CFDataRef data);
    PELLAM_PLATFORM_API CFTypeID CFDataGetTypeID();

    class PELLAM_PLATFORM_API CData final : public CTypeObject
    {
    public:
        const std::vector<UInt8>& GetBytes() const { return m_Bytes; }

    private:
        friend CFDataRef CFDataCreate(const UInt8* bytes, CFIndex length);
        friend CFMutableDataRef CFDataCreateMutable();
        friend void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length);

        CData() = default;
        CFTypeID GetTypeID() const override { return kCFDataTypeID; }
        bool IsEqualTo(const CTypeObject& other) const override;

        std::vector<UInt8> m_Bytes;
    };
} // namespace Pellam::Platform::CoreFoundation
