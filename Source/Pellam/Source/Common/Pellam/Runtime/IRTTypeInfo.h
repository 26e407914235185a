#pragma once

namespace Pellam::Runtime
{
    // The run-time record of a type: its display name and the GUID text that identifies it in factories,
    // stored data and interface queries.
    class IRTTypeInfo
    {
    public:
        virtual const char* GetName() const = 0;
        virtual const char* GetTypeID() const = 0;
        virtual ~IRTTypeInfo() = default;
    };
} // namespace Pellam::Runtime
