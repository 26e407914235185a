/*
 * Makes one object of a named-attributes set that can be both written and read. Each direction is
 * forwarded to its own helper; both helpers hold the same borrowed attributes pointer, so the set
 * must outlive this object.
 */
#include "Pellam/Serialization/CSerializableNamedAttributes.h"

#include "Pellam/Serialization/INamedAttributes.h"

namespace Pellam::Serialization
{
    CSerializableNamedAttributes::CSerializableNamedAttributes(Containers::INamedAttributes* attributes)
        : m_Serializer(attributes), m_DeSerializer(attributes)
    {}

    bool CSerializableNamedAttributes::SerializeTo(IWriteDataStream& stream) const
    {
        return m_Serializer.SerializeTo(stream);
    }

    bool CSerializableNamedAttributes::DeSerializeFrom(const IReadDataStream& stream)
    {
        return m_DeSerializer.DeSerializeFrom(stream);
    }
} // namespace Pellam::Serialization
