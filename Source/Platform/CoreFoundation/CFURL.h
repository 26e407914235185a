#pragma once

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFString.h"

#include <string>

namespace Pellam::Platform::CoreFoundation
{
    class CURL;
    using CFURLRef = const CURL*;

    enum CFURLPathStyle : int
    {
        kCFURLPOSIXPathStyle = 0,
    };

    // A file URL of a path; null for an empty path or one that is not valid UTF-8. An absolute path gives a
    // "file://" URL, a relative one a relative reference (its percent-encoded path alone).
    PELLAM_PLATFORM_API CFURLRef CFURLCreateWithFileSystemPath(CFStringRef path, CFURLPathStyle style,
                                                               bool isDirectory);
    PELLAM_PLATFORM_API CFURLRef CFURLCreateFromFileSystemRepresentation(const UInt8* path, CFIndex length,
                                                                         bool isDirectory);
    // The zero-terminated path; false when it does not fit.
    PELLAM_PLATFORM_API bool CFURLGetFileSystemRepresentation(CFURLRef url, bool resolveAgainstBase, UInt8* buffer,
                                                              CFIndex bufferSize);
    // The path with its percent escapes replaced; null when they do not give valid UTF-8 without NUL, or for an
    // empty path.
    PELLAM_PLATFORM_API CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);

    // A URL parsed from its text ("scheme://host/path?query#fragment", or a relative reference); null for text
    // holding spaces, control or non-ASCII characters, or a malformed percent escape. base must be null.
    PELLAM_PLATFORM_API CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef text, CFURLRef base);
    // The URL's text, valid while the URL lives (no reference for the caller).
    PELLAM_PLATFORM_API CFStringRef CFURLGetString(CFURLRef url);
    // New strings for the caller: the scheme ("file", "http"), null for a relative reference; the host with its
    // escapes replaced, null when there is none or it is empty; the path as written, escapes kept.
    PELLAM_PLATFORM_API CFStringRef CFURLCopyScheme(CFURLRef url);
    PELLAM_PLATFORM_API CFStringRef CFURLCopyHostName(CFURLRef url);
    PELLAM_PLATFORM_API CFStringRef CFURLCopyPath(CFURLRef url);
    // The text with every percent escape replaced by its byte, except those that give a character of
    // leaveEscaped (null: none replaced); null for a malformed escape or bytes that are not valid UTF-8.
    PELLAM_PLATFORM_API CFStringRef CFURLCreateStringByReplacingPercentEscapes(CFAllocatorRef allocator,
                                                                               CFStringRef text,
                                                                               CFStringRef leaveEscaped);
    PELLAM_PLATFORM_API CFTypeID CFURLGetTypeID();

    // Reads the whole file into *data (a new object for the caller). False, with *data null and an error code, when
    // it cannot be read. Files above 256 MiB are refused.
    PELLAM_PLATFORM_API bool CFURLCreateDataAndPropertiesFromResource(CFURLRef url, CFDataRef* data, SInt32* errorCode);
    // Writes data as the whole file, replacing it only once everything is written.
    PELLAM_PLATFORM_API bool CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef data, SInt32* errorCode);

    class PELLAM_PLATFORM_API CURL final : public CTypeObject
    {
    public:
        // The path with its escapes replaced (empty when they do not decode), as file operations use it.
        const std::string& GetPath() const { return m_Path; }
        bool IsDirectory() const { return m_IsDirectory; }

    private:
        friend struct CURLAccess;

        CURL() = default;
        ~CURL() override;
        CFTypeID GetTypeID() const override { return kCFURLTypeID; }
        bool IsEqualTo(const CTypeObject& other) const override;

        std::string m_Path;
        bool m_IsDirectory = false;
        // The text, and its parts as written (escapes kept).
        std::string m_String;
        std::string m_Scheme;
        bool m_HasScheme = false;
        std::string m_Host;
        bool m_HasHost = false;
        std::string m_EncodedPath;
        CFStringRef m_StringObject = nullptr;
    };
} // namespace Pellam::Platform::CoreFoundation
