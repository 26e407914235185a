#pragma once

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFData.h"

namespace Pellam::Platform::CoreFoundation
{
    class CReadStream;
    class CWriteStream;
    using CFReadStreamRef = CReadStream*;
    using CFWriteStreamRef = CWriteStream*;

    enum CFStreamProperty : int
    {
        // The bytes a memory write stream holds, as CFData.
        kCFStreamPropertyDataWritten = 1,
    };

    // Reads bytes the caller keeps alive while the stream lives.
    PELLAM_PLATFORM_API CFReadStreamRef CFReadStreamCreateWithBytesNoCopy(const UInt8* bytes, CFIndex length);
    PELLAM_PLATFORM_API bool CFReadStreamOpen(CFReadStreamRef stream);
    // Bytes read (0 at the end), -1 when the stream is not open.
    PELLAM_PLATFORM_API CFIndex CFReadStreamRead(CFReadStreamRef stream, UInt8* buffer, CFIndex length);
    PELLAM_PLATFORM_API void CFReadStreamClose(CFReadStreamRef stream);

    // Writes into memory it allocates.
    PELLAM_PLATFORM_API CFWriteStreamRef CFWriteStreamCreateWithAllocatedBuffers();
    PELLAM_PLATFORM_API bool CFWriteStreamOpen(CFWriteStreamRef stream);
    // Bytes written, -1 when the stream is not open.
    PELLAM_PLATFORM_API CFIndex CFWriteStreamWrite(CFWriteStreamRef stream, const UInt8* buffer, CFIndex length);
    PELLAM_PLATFORM_API void CFWriteStreamClose(CFWriteStreamRef stream);
    // A new object for the caller: a copy of what was written; null for other properties.
    PELLAM_PLATFORM_API CFTypeRef CFWriteStreamCopyProperty(CFWriteStreamRef stream, CFStreamProperty property);

    class PELLAM_PLATFORM_API CReadStream final : public CTypeObject
    {
    private:
        friend CFReadStreamRef CFReadStreamCreateWithBytesNoCopy(const UInt8* bytes, CFIndex length);
        friend bool CFReadStreamOpen(CFReadStreamRef stream);
        friend CFIndex CFReadStreamRead(CFReadStreamRef stream, UInt8* buffer, CFIndex length);
        friend void CFReadStreamClose(CFReadStreamRef stream);

        CReadStream(const UInt8* bytes, CFIndex length) : m_Bytes(bytes), m_Length(length) {}
        CFTypeID GetTypeID() const override { return kCFReadStreamTypeID; }

        const UInt8* const m_Bytes;
        const CFIndex m_Length;
        CFIndex m_Position = 0;
        bool m_Open = false;
    };

    class PELLAM_PLATFORM_API CWriteStream final : public CTypeObject
    {
    private:
        friend CFWriteStreamRef CFWriteStreamCreateWithAllocatedBuffers();
        friend bool CFWriteStreamOpen(CFWriteStreamRef stream);
        friend CFIndex CFWriteStreamWrite(CFWriteStreamRef stream, const UInt8* buffer, CFIndex length);
        friend void CFWriteStreamClose(CFWriteStreamRef stream);
        friend CFTypeRef CFWriteStreamCopyProperty(CFWriteStreamRef stream, CFStreamProperty property);

        CWriteStream() = default;
        ~CWriteStream() override;
        CFTypeID GetTypeID() const override { return kCFWriteStreamTypeID; }

        CFMutableDataRef m_Data = nullptr;
        bool m_Open = false;
    };
} // namespace Pellam::Platform::CoreFoundation
