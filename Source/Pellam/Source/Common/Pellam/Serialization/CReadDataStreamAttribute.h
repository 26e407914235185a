#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/IReadDataHolder.h"

namespace Pellam::Serialization
{
    class IReadDataStream;

    // One named attribute of a read stream seen as a value holder. Built on the stack for one call; it must not
    // outlive the stream. With an empty name the whole stream is the value's data.
    class CReadDataStreamAttribute : public virtual IReadDataHolder
    {
    public:
        CReadDataStreamAttribute(const IReadDataStream& stream, const char* name);
        ~CReadDataStreamAttribute() override;

        CReadDataStreamAttribute(const CReadDataStreamAttribute&) = delete;
        CReadDataStreamAttribute& operator=(const CReadDataStreamAttribute&) = delete;

        bool IsIncremental() const override;
        bool ReadBool(bool& value) const override;
        bool ReadInt32(std::int32_t& value) const override;
        bool ReadInt64(std::int64_t& value) const override;
        bool ReadFloat(float& value) const override;
        bool ReadDouble(double& value) const override;
        bool ReadString(char*& value) const override;
        bool ReadBytes(void*& data, std::int32_t& size) const override;
        bool ReadBytes(void*& data, std::uint32_t& size) const override;
        // With an empty name: the object's DeSerializeFrom on the stream itself.
        bool ReadObject(IDeSerialize& object) const override;
        const Containers::IConstNamedAttributes* GetContext() const override;

    private:
        Core::CCharString m_Name;
        const IReadDataStream& m_Stream;
    };
} // namespace Pellam::Serialization
