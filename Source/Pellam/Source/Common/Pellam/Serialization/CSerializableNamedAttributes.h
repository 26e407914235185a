#pragma once

#include "Pellam/Serialization/CNamedAttributesSerializer.h"
#include "Pellam/Serialization/ISerializable.h"

namespace Pellam::Serialization
{
    // A named-attributes set seen as a serializable object.
    class CSerializableNamedAttributes : public virtual ISerializable
    {
    public:
        // Borrowed; null makes both directions fail.
        explicit CSerializableNamedAttributes(Containers::INamedAttributes* attributes);
        ~CSerializableNamedAttributes() override = default;

        bool SerializeTo(IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const IReadDataStream& stream) override;

    private:
        CNamedAttributesSerializer m_Serializer;
        CNamedAttributesDeSerializer m_DeSerializer;
    };
} // namespace Pellam::Serialization
