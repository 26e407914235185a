#pragma once

#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"

namespace Pellam::Containers
{
    class IConstNamedAttributes;
    class INamedAttributes;
} // namespace Pellam::Containers

namespace Pellam::Serialization
{
    // Writes a named-attributes set as the collection "namedValues" of "item" objects, each holding "name" and
    // "value" texts, sorted by name so the stored form does not depend on the hash order.
    class CNamedAttributesSerializer : public virtual ISerialize
    {
    public:
        // Borrowed; null makes SerializeTo fail.
        explicit CNamedAttributesSerializer(const Containers::IConstNamedAttributes* attributes)
            : m_pAttributes(attributes)
        {}
        ~CNamedAttributesSerializer() override = default;

        bool SerializeTo(IWriteDataStream& stream) const override;

    private:
        const Containers::IConstNamedAttributes* m_pAttributes;
    };

    // Replaces the set with the stored pairs. An incremental stream updates the pairs it carries, by their index
    // in the name order, and keeps the others.
    class CNamedAttributesDeSerializer : public virtual IDeSerialize
    {
    public:
        // Borrowed; null makes DeSerializeFrom fail.
        explicit CNamedAttributesDeSerializer(Containers::INamedAttributes* attributes) : m_pAttributes(attributes) {}
        ~CNamedAttributesDeSerializer() override = default;

        bool DeSerializeFrom(const IReadDataStream& stream) override;

    private:
        Containers::INamedAttributes* m_pAttributes;
    };
} // namespace Pellam::Serialization
