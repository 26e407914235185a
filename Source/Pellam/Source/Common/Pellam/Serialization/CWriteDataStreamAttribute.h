#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/IWriteDataHolder.h"

namespace Pellam::Serialization
{
    class IWriteDataStream;

    // One named attribute of a write stream seen as a value holder. Built on the stack for one call; it must not
    // outlive the stream. With an empty name the value fills the whole stream.
    class CWriteDataStreamAttribute : public virtual IWriteDataHolder
    {
    public:
        CWriteDataStreamAttribute(IWriteDataStream& stream, const char* name);
        ~CWriteDataStreamAttribute() override;

        CWriteDataStreamAttribute(const CWriteDataStreamAttribute&) = delete;
        CWriteDataStreamAttribute& operator=(const CWriteDataStreamAttribute&) = delete;

        bool WriteBool(const bool& value) override;
        bool WriteInt32(const std::int32_t& value) override;
        bool WriteInt64(const std::int64_t& value) override;
        bool WriteFloat(const float& value) override;
        bool WriteDouble(const double& value) override;
        bool WriteString(const char* value) override;
        bool WriteBytes(const void* data, std::int32_t size) override;
        // With an empty name: the object's SerializeTo on the stream itself.
        bool WriteObject(const ISerialize& object) override;

    private:
        Core::CCharString m_Name;
        IWriteDataStream& m_Stream;
    };
} // namespace Pellam::Serialization
