#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

#include <cstdint>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Serialization
{
    class ISerialize;

    // A writable set of named, typed attributes. Writing a name again replaces its earlier value, whatever its
    // type. The stream copies what it keeps and never holds on to the caller's buffers. A null name stores
    // nothing and gives false.
    class IWriteDataStream
    {
    public:
        virtual bool WriteBool(const char* name, const bool& value) = 0;
        virtual bool WriteInt32(const char* name, const std::int32_t& value) = 0;
        virtual bool WriteInt64(const char* name, const std::int64_t& value) = 0;
        virtual bool WriteFloat(const char* name, const float& value) = 0;
        virtual bool WriteDouble(const char* name, const double& value) = 0;
        // A null text stores a text value without characters.
        virtual bool WriteString(const char* name, const char* value) = 0;
        virtual bool WriteBytes(const char* name, const void* data, std::int32_t size) = 0;
        // Creates (or replaces) the nested object of that name and runs the object's SerializeTo on a stream
        // over it.
        virtual bool WriteObject(const char* name, const ISerialize& object) = 0;
        // Why the objects are being written; null when none. Not owned by the stream.
        virtual const Containers::IConstNamedAttributes* GetContext() const = 0;
        virtual ~IWriteDataStream() = default;
    };
} // namespace Pellam::Serialization

PELLAM_DECLARE_TYPE_INFO(::Pellam::Serialization::IWriteDataStream);
