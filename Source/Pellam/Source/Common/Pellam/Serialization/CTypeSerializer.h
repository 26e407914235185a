#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/ISerialize.h"

namespace Pellam::Serialization
{
    class ITypeSerializable;

    // The name under which a polymorphic member's own attributes are stored: "content" followed by the type
    // text, in the name-safe Base64 alphabet without padding ("content" + a braced GUID gives 60 characters).
    // Content of different classes thus never lands under the same name. A null type counts as empty.
    Core::CCharString BuildContentKey(const char* typeName);

    // Writes a member whose class is known only at run time: "isNull", then "type" (the class GUID) and the
    // member's attributes under the content key. The owner builds it on the stack and hands it to WriteObject
    // under the member's name. It never owns the member.
    class CTypeSerializer : public virtual ISerialize
    {
    public:
        explicit CTypeSerializer(const ITypeSerializable* member = nullptr);
        CTypeSerializer(const CTypeSerializer& other) = default;
        CTypeSerializer& operator=(const CTypeSerializer& other) = default;
        ~CTypeSerializer() override = default;

        // Stops at the first failed write. A member without a type name writes only "isNull".
        bool SerializeTo(IWriteDataStream& stream) const override;

        const ITypeSerializable* m_Member;
    };
} // namespace Pellam::Serialization
