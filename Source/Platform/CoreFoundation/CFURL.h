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

    // A file URL of a path; null for an empty path or one that is not valid UTF-8.
    PELLAM_PLATFORM_API CFURLRef CFURLCreateWithFileSystemPath(CFStringRef path, CFURLPathStyle style,
                                                               bool isDirectory);
    PELLAM_PLATFORM_API CFURLRef CFURLCreateFromFileSystemRepresentation(const UInt8* path, CFIndex length,
                                                                         bool isDirectory);
    // The zero-terminated path; false when it does not fit.
    PELLAM_PLATFORM_API bool CFURLGetFileSystemRepresentation(CFURLRef url, bool resolveAgainstBase, UInt8* buffer,
                                                              CFIndex bufferSize);
    PELLAM_PLATFORM_API CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);
    PELLAM_PLATFORM_API CFTypeID CFURLGetTypeID();

    // Reads the whole file into *data (a new object for the caller). False, with *data null and an error code, when
    // it cannot be read. Files above 256 MiB are refused.
    PELLAM_PLATFORM_API bool CFURLCreateDataAndPropertiesFromResource(CFURLRef url, CFDataRef* data, SInt32* errorCode);
    // Writes data as the whole file, replacing it only once everything is written.
    PELLAM_PLATFORM_API bool CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef data, SInt32* errorCode);

    class PELLAM_PLATFORM_API CURL final : public CTypeObject
    {
    public:
        const std::string& GetPath() const { return m_Path; }
        bool IsDirectory() const { return m_IsDirectory; }

    private:
        friend CFURLRef CFURLCreateFromFileSystemRepresentation(const UInt8* path, CFIndex length, bool isDirectory);

        CURL(std::string path, bool isDirectory) : m_Path(std::move(path)), m_IsDirectory(isDirectory) {}
        CFTypeID GetTypeID() const override { return kCFURLTypeID; }
        bool IsEqualTo(const CTypeObject& other) const override;

        const std::string m_Path;
        const bool m_IsDirectory;
    };
} // namespace Pellam::Platform::CoreFoundation
