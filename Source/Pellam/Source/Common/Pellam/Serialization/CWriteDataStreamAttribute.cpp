/*
 * Forwards each typed write to the bound stream under the stored name, so code that produces one
 * value need not know where it is stored. The adapter keeps nothing but the name and a reference
 * to the stream, and the stream's result is returned unchanged. Plain values go to the stream with
 * the name as it is, even an empty one.
 */
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"

#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Serialization
{
    CWriteDataStreamAttribute::CWriteDataStreamAttribute(IWriteDataStream& stream, const char* name)
        : m_Name(name), m_Stream(stream)
    {}

    CWriteDataStreamAttribute::~CWriteDataStreamAttribute() = default;

    bool CWriteDataStreamAttribute::WriteBool(const bool& value)
    {
        return m_Stream.WriteBool(m_Name.GetCString(), value);
    }

    bool CWriteDataStreamAttribute::WriteInt32(const std::int32_t& value)
    {
        return m_Stream.WriteInt32(m_Name.GetCString(), value);
    }

    bool CWriteDataStreamAttribute::WriteInt64(const std::int64_t& value)
    {
        return m_Stream.WriteInt64(m_Name.GetCString(), value);
    }

    bool CWriteDataStreamAttribute::WriteFloat(const float& value)
    {
        return m_Stream.WriteFloat(m_Name.GetCString(), value);
    }

    bool CWriteDataStreamAttribute::WriteDouble(const double& value)
    {
        return m_Stream.WriteDouble(m_Name.GetCString(), value);
    }

    bool CWriteDataStreamAttribute::WriteString(const char* value)
    {
        return m_Stream.WriteString(m_Name.GetCString(), value);
    }

    bool CWriteDataStreamAttribute::WriteBytes(const void* data, std::int32_t size)
    {
        return m_Stream.WriteBytes(m_Name.GetCString(), data, size);
    }

    // An unnamed object gets no nested level of its own: it writes its attributes straight into
    // m_Stream. A named one is left to the stream, which decides how to nest it.
    bool CWriteDataStreamAttribute::WriteObject(const ISerialize& object)
    {
        if (m_Name.GetLength() == 0)
            return object.SerializeTo(m_Stream);
        return m_Stream.WriteObject(m_Name.GetCString(), object);
    }
} // namespace Pellam::Serialization
