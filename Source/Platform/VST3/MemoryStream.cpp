/*
 * Implements a seekable byte stream over either a caller's fixed block or a buffer of its own that
 * grows on writing. A non-null m_memory selects the fixed block. Reads, writes and seeks share one
 * position, so reading back what was just written needs a seek first.
 */
#include "Platform/VST3/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace Pellam::Platform::VST3
{
    // A null memory selects the growing buffer whatever size says; a block with a negative size
    // counts as empty.
    MemoryStream::MemoryStream(void* memory, int64 size)
        : m_memory(static_cast<char*>(memory)), m_size(memory && size > 0 ? size : 0)
    {}

    tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
    {
        // Cleared first so that a rejected call reports zero bytes.
        if (numBytesRead)
            *numBytesRead = 0;
        if (numBytes < 0 || (numBytes > 0 && !buffer))
            return kInvalidArgument;
        // With 10 bytes held and the position at 8, a read of 4 copies 2 and returns kResultFalse.
        const int64 available = std::max<int64>(0, getSize() - m_position);
        const auto count = static_cast<int32>(std::min<int64>(numBytes, available));
        if (count > 0)
            std::memcpy(buffer, getData() + m_position, static_cast<std::size_t>(count));
        m_position += count;
        if (numBytesRead)
            *numBytesRead = count;
        return count == numBytes ? kResultOk : kResultFalse;
    }

    tresult MemoryStream::write(const void* buffer, int32 numBytes, int32* numBytesWritten)
    {
        if (numBytesWritten)
            *numBytesWritten = 0;
        if (numBytes < 0 || (numBytes > 0 && !buffer))
            return kInvalidArgument;
        int32 count = numBytes;
        // A fixed block takes only what fits before m_size. The owned buffer grows just to the end
        // of this write, and exceeding kMaxOwnedSize fails before the data or position changes.
        if (m_memory)
            count = static_cast<int32>(std::clamp<int64>(m_size - m_position, 0, numBytes));
        else if (m_position + numBytes > static_cast<int64>(m_buffer.size()))
        {
            if (m_position + numBytes > kMaxOwnedSize)
                return kOutOfMemory;
            m_buffer.resize(static_cast<std::size_t>(m_position + numBytes));
        }
        if (count > 0)
            std::memcpy((m_memory ? m_memory : m_buffer.data()) + m_position, buffer, static_cast<std::size_t>(count));
        m_position += count;
        if (numBytesWritten)
            *numBytesWritten = count;
        return count == numBytes ? kResultOk : kResultFalse;
    }

    tresult MemoryStream::seek(int64 pos, int32 mode, int64* result)
    {
        // With 10 bytes, kIBSeekEnd and pos -4 lead to 6. The check below subtracts a positive pos
        // from the size first, so base + pos cannot overflow.
        int64 base = 0;
        switch (mode)
        {
        case kIBSeekSet:
            break;
        case kIBSeekCur:
            base = m_position;
            break;
        case kIBSeekEnd:
            base = getSize();
            break;
        default:
            return kInvalidArgument;
        }
        // Positions stay within the data: a read or write never starts beyond its end.
        if ((pos > 0 && base > getSize() - pos) || base + pos < 0 || base + pos > getSize())
            return kInvalidArgument;
        m_position = base + pos;
        if (result)
            *result = m_position;
        return kResultOk;
    }

    tresult MemoryStream::tell(int64* pos)
    {
        if (!pos)
            return kInvalidArgument;
        *pos = m_position;
        return kResultOk;
    }
} // namespace Pellam::Platform::VST3
