#include "Platform/CoreFoundation/CFStream.h"

#include <algorithm>
#include <cstring>

namespace Pellam::Platform::CoreFoundation
{
    CFReadStreamRef CFReadStreamCreateWithBytesNoCopy(const UInt8* bytes, CFIndex length)
    {
        if (length < 0 || (bytes == nullptr && length > 0))
            return nullptr;
        return new CReadStream(bytes, length);
    }

    bool CFReadStreamOpen(CFReadStreamRef stream)
    {
        if (stream == nullptr)
            return false;
        stream->m_Open = true;
        return true;
    }

    CFIndex CFReadStreamRead(CFReadStreamRef stream, UInt8* buffer, CFIndex length)
    {
        if (stream == nullptr || !stream->m_Open || length < 0 || (buffer == nullptr && length > 0))
            return -1;
        const CFIndex count = std::min(length, stream->m_Length - stream->m_Position);
        if (count > 0)
            std::memcpy(buffer, stream->m_Bytes + stream->m_Position, static_cast<std::size_t>(count));
        stream->m_Position += count;
        return count;
    }

    void CFReadStreamClose(CFReadStreamRef stream)
    {
        if (stream != nullptr)
            stream->m_Open = false;
    }

    CWriteStream::~CWriteStream()
    {
        CFRelease(m_Data);
    }

    CFWriteStreamRef CFWriteStreamCreateWithAllocatedBuffers()
    {
        auto* stream = new CWriteStream;
        stream->m_Data = CFDataCreateMutable();
        return stream;
    }

    bool CFWriteStreamOpen(CFWriteStreamRef stream)
    {
        if (stream == nullptr)
            return false;
        stream->m_Open = true;
        return true;
    }

    CFIndex CFWriteStreamWrite(CFWriteStreamRef stream, const UInt8* buffer, CFIndex length)
    {
        if (stream == nullptr || !stream->m_Open || length < 0 || (buffer == nullptr && length > 0))
            return -1;
        CFDataAppendBytes(stream->m_Data, buffer, length);
        return length;
    }

    void CFWriteStreamClose(CFWriteStreamRef stream)
    {
        if (stream != nullptr)
            stream->m_Open = false;
    }

    CFTypeRef CFWriteStreamCopyProperty(CFWriteStreamRef stream, CFStreamProperty property)
    {
        if (stream == nullptr || property != kCFStreamPropertyDataWritten)
            return nullptr;
        const auto& bytes = stream->m_Data->GetBytes();
        return CFDataCreate(bytes.data(), static_cast<CFIndex>(bytes.size()));
    }
} // namespace Pellam::Platform::CoreFoundation
