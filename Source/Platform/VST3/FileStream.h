#pragma once

#include "Platform/VST3/FUnknown.h"

#include <cstdio>

namespace Pellam::Platform::VST3
{
    // A byte stream over an open file, which it owns: the file is closed with the last release.
    class FileStream : public TRefCounted<IBStream>
    {
    public:
        explicit FileStream(std::FILE* file) : m_file(file) {}
        ~FileStream() override;

        tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
        tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) override;
        tresult seek(int64 pos, int32 mode, int64* result) override;
        tresult tell(int64* pos) override;

    private:
        std::FILE* m_file;
    };
} // namespace Pellam::Platform::VST3
