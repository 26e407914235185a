#pragma once

#include "Pellam/Serialization/ISerialize.h"

namespace Pellam::Serialization
{
    class CMemDataObject;

    // Writes a memory object's attributes, each with its own type, into whatever stream WriteObject opens: how a
    // nested memory object is copied into any back end.
    class CMemDataObjectWriter : public virtual ISerialize
    {
    public:
        // Borrowed; null makes SerializeTo fail.
        explicit CMemDataObjectWriter(const CMemDataObject* object) : m_pObject(object) {}
        ~CMemDataObjectWriter() override = default;

        bool SerializeTo(IWriteDataStream& stream) const override;

    private:
        const CMemDataObject* m_pObject;
    };
} // namespace Pellam::Serialization
