#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/CollectionItem.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"

namespace Pellam::Serialization
{
    // Reads the numbered items of a vector into its elements in place, for the vector's current count: the
    // stored count is not read and the vector is never resized. Absent items keep their elements. True when
    // every item was read (or the vector is empty), else the stream's IsIncremental.
    template <class Vector> class TVectorDeSerializer : public virtual IDeSerialize
    {
    public:
        // Neither the vector nor the item name is copied or owned.
        TVectorDeSerializer(Vector& vector, const char* itemName) : m_Vector(&vector), m_ItemName(itemName) {}
        ~TVectorDeSerializer() override = default;

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            if (ReadItems(stream, 0, m_Vector->GetCount()))
                return true;
            return stream.IsIncremental();
        }

    protected:
        // Every item of first..last - 1 is attempted; true when all were read.
        bool ReadItems(const IReadDataStream& stream, int first, int last)
        {
            Core::CCharString name;
            bool ok = true;
            for (int i = first; i < last; ++i)
            {
                CollectionItem::MakeName(name, m_ItemName, i);
                ok = CollectionItem::Read(stream, name.GetCString(), (*m_Vector)[i]) && ok;
            }
            return ok;
        }

        Vector* m_Vector;
        const char* m_ItemName;
    };
} // namespace Pellam::Serialization
