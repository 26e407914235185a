#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/CollectionItem.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Serialization
{
    // Writes a vector (GetCount and operator[]: TDynamicVector, Array) as a count and numbered items. Every item
    // is written even after a failure; the result is the AND of all writes. A vector of CTypeSerializer makes
    // each item a polymorphic member.
    template <class Vector> class TVectorSerializer : public virtual ISerialize
    {
    public:
        // Neither the vector nor the item name is copied or owned.
        TVectorSerializer(const Vector& vector, const char* itemName) : m_Vector(&vector), m_ItemName(itemName) {}
        ~TVectorSerializer() override = default;

        bool SerializeTo(IWriteDataStream& stream) const override
        {
            Core::CCharString name;
            CollectionItem::MakeCountName(name, m_ItemName);
            const int count = m_Vector->GetCount();
            bool ok = stream.WriteInt32(name.GetCString(), count);
            for (int i = 0; i < count; ++i)
            {
                CollectionItem::MakeName(name, m_ItemName, i);
                ok = CollectionItem::Write(stream, name.GetCString(), (*m_Vector)[i]) && ok;
            }
            return ok;
        }

    private:
        const Vector* m_Vector;
        const char* m_ItemName;
    };
} // namespace Pellam::Serialization
