#pragma once

#include <cstdint>

namespace Pellam::Serialization
{
    class ISerialize;

    // One unnamed value slot: the writes of a stream without the name, under the same rules.
    class IWriteDataHolder
    {
    public:
        virtual bool WriteBool(const bool& value) = 0;
        virtual bool WriteInt32(const std::int32_t& value) = 0;
        virtual bool WriteInt64(const std::int64_t& value) = 0;
        virtual bool WriteFloat(const float& value) = 0;
        virtual bool WriteDouble(const double& value) = 0;
        virtual bool WriteString(const char* value) = 0;
        virtual bool WriteBytes(const void* data, std::int32_t size) = 0;
        virtual bool WriteObject(const ISerialize& object) = 0;
        virtual ~IWriteDataHolder() = default;
    };
} // namespace Pellam::Serialization
