#pragma once

namespace Pellam::Core
{
    // A read-only run of bytes handed out by the system, such as clipboard data; valid while the buffer lives.
    class IConstBuffer
    {
    public:
        // Null when there are no bytes.
        virtual const void* GetData() const = 0;
        virtual int GetSize() const = 0;
        virtual ~IConstBuffer() = default;
    };
} // namespace Pellam::Core
