/*
 * Writes a polymorphic member so that a reader can learn its class before touching its content.
 * The order is the null flag, the type name, then the member itself under a key derived from that
 * type name. The member pointer is only borrowed and must stay valid until SerializeTo returns.
 */
#include "Pellam/Serialization/CTypeSerializer.h"

#include "Pellam/Serialization/Base64.h"
#include "Pellam/Serialization/ITypeSerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Serialization
{
    Core::CCharString BuildContentKey(const char* typeName)
    {
        Core::CCharString text("content");
        text.Append(typeName, false);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetCString());
        return Core::CCharString(Core::EncodeBase64Name(bytes, static_cast<unsigned>(text.GetLength())), true);
    }

    CTypeSerializer::CTypeSerializer(const ITypeSerializable* member) : m_Member(member) {}

    bool CTypeSerializer::SerializeTo(IWriteDataStream& stream) const
    {
        const bool isNull = m_Member == nullptr;
        if (!stream.WriteBool("isNull", isNull))
            return false;
        if (isNull)
            return true;
        const char* typeName = m_Member->GetTypeName();
        if (typeName == nullptr)
            return true;
        if (!stream.WriteString("type", typeName))
            return false;
        // The key must be built from the same text as "type", since a reader can only rebuild it
        // from that value.
        const Core::CCharString key = BuildContentKey(typeName);
        return stream.WriteObject(key.GetCString(), *m_Member);
    }
} // namespace Pellam::Serialization
