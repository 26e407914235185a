#pragma once

#include "Platform/CoreFoundation/CFBase.h"

#include <string>

namespace Pellam::Platform::CoreFoundation
{
    class CString;
    using CFStringRef = const CString*;

    enum CFStringEncoding : UInt32
    {
        kCFStringEncodingASCII = 0x0600,
        kCFStringEncodingUTF8 = 0x08000100,
    };

    // A text, kept as UTF-8. Null for a null text, or for bytes that are not valid in the encoding.
    PELLAM_PLATFORM_API CFStringRef CFStringCreateWithCString(const char* text, CFStringEncoding encoding);
    PELLAM_PLATFORM_API CFStringRef CFStringCreateWithBytes(const UInt8* bytes, CFIndex length,
                                                            CFStringEncoding encoding);
    // From UTF-16 code units; null for unpaired surrogates.
    PELLAM_PLATFORM_API CFStringRef CFStringCreateWithCharacters(const UInt16* characters, CFIndex count);
    // The text's UTF-8 bytes, zero-terminated, valid while the string lives; null for any other encoding.
    PELLAM_PLATFORM_API const char* CFStringGetCStringPtr(CFStringRef text, CFStringEncoding encoding);
    // Copies the zero-terminated text into buffer; false when it does not fit (the buffer then holds "").
    PELLAM_PLATFORM_API bool CFStringGetCString(CFStringRef text, char* buffer, CFIndex bufferSize,
                                                CFStringEncoding encoding);
    // Length in UTF-16 code units.
    PELLAM_PLATFORM_API CFIndex CFStringGetLength(CFStringRef text);
    // The most bytes that length UTF-16 code units take in the encoding (no terminating zero); -1 for an unknown
    // encoding or a length that does not fit.
    PELLAM_PLATFORM_API CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
    PELLAM_PLATFORM_API CFTypeID CFStringGetTypeID();

    // Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
    PELLAM_PLATFORM_API bool CFStringIsValidUTF8(const char* bytes, std::size_t length);

    class PELLAM_PLATFORM_API CString final : public CTypeObject
    {
    public:
        const std::string& GetUTF8() const { return m_Text; }

    private:
        friend CFStringRef CFStringCreateWithBytes(const UInt8* bytes, CFIndex length, CFStringEncoding encoding);
        friend CFStringRef CFStringCreateWithCharacters(const UInt16* characters, CFIndex count);

        explicit CString(std::string text) : m_Text(std::move(text)) {}
        CFTypeID GetTypeID() const override { return kCFStringTypeID; }
        bool IsEqualTo(const CTypeObject& other) const override;

        const std::string m_Text;
    };
} // namespace Pellam::Platform::CoreFoundation
