#include "Pellam/Serialization/CReadDataStreamAttribute.h"

#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"

namespace Pellam::Serialization
{
    CReadDataStreamAttribute::CReadDataStreamAttribute(const IReadDataStream& stream, const char* name)
        : m_Name(name), m_Stream(stream)
    {}

    CReadDataStreamAttribute::~CReadDataStreamAttribute() = default;

    bool CReadDataStreamAttribute::IsIncremental() const
    {
        return m_Stream.IsIncremental();
    }

    bool CReadDataStreamAttribute::ReadBool(bool& value) const
    {
        return m_Stream.ReadBool(m_Name.GetCString(), value);
    }

    bool CReadDataStreamAttribute::ReadInt32(std::int32_t& value) const
    {
        return m_Stream.ReadInt32(m_Name.GetCString(), value);
    }

    bool CReadDataStreamAttribute::ReadInt64(std::int64_t& value) const
    {
        return m_Stream.ReadInt64(m_Name.GetCString(), value);
    }

    bool CReadDataStreamAttribute::ReadFloat(float& value) const
    {
        return m_Stream.ReadFloat(m_Name.GetCString(), value);
    }

    bool CReadDataStreamAttribute::ReadDouble(double& value) const
    {
        return m_Stream.ReadDouble(m_Name.GetCString(), value);
    }

    bool CReadDataStreamAttribute::ReadString(char*& value) const
    {
        return m_Stream.ReadString(m_Name.GetCString(), value);
    }

    bool CReadDataStreamAttribute::ReadBytes(void*& data, std::int32_t& size) const
    {
        return m_Stream.ReadBytes(m_Name.GetCString(), data, size);
    }

    bool CReadDataStreamAttribute::ReadBytes(void*& data, std::uint32_t& size) const
    {
        return m_Stream.ReadBytes(m_Name.GetCString(), data, size);
    }

    bool CReadDataStreamAttribute::ReadObject(IDeSerialize& object) const
    {
        if (m_Name.GetLength() == 0)
            return object.DeSerializeFrom(m_Stream);
        return m_Stream.ReadObject(m_Name.GetCString(), object);
    }

    const Containers::IConstNamedAttributes* CReadDataStreamAttribute::GetContext() const
    {
        return m_Stream.GetContext();
    }
} // namespace Pellam::Serialization
