#pragma once

#include "Platform/VST3/FUnknown.h"

#include <vector>

namespace Pellam::Platform::VST3
{
    // A byte stream in memory: either its own buffer, which grows as it is written, or memory of the caller's,
    // wrapped without a copy, whose size it never exceeds. Reads and writes that cannot be done whole report
    // kResultFalse with the count done.
    class MemoryStream : public TRefCounted<IBStream>
    {
    public:
        MemoryStream() = default;
        // Wraps size bytes at memory; the memory must outlive the stream.
        MemoryStream(void* memory, int64 size);

        tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
        tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) override;
        tresult seek(int64 pos, int32 mode, int64* result) override;
        tresult tell(int64* pos) override;

        const char* getData() const { return m_memory ? m_memory : m_buffer.data(); }
        int64 getSize() const { return m_memory ? m_size : static_cast<int64>(m_buffer.size()); }

    private:
        // Streams above this refuse to grow: a plug-in that writes without end fails instead of exhausting memory.
        static constexpr int64 kMaxOwnedSize = int64(1) << 31;

        std::vector<char> m_buffer;
        char* m_memory = nullptr;
        int64 m_size = 0;
        int64 m_position = 0;
    };
} // namespace Pellam::Platform::VST3
