#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/CollectionItem.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <climits>
#include <cstdint>

namespace Pellam::Serialization
{
    // Writes a standard list as a count and numbered items, in list order. Every item is written even after a
    // failure; the result is the AND of all writes.
    template <class List> class TStdContainerSerializer : public virtual ISerialize
    {
    public:
        // Neither the list nor the item name is copied or owned.
        TStdContainerSerializer(const List& list, const char* itemName) : m_List(&list), m_ItemName(itemName) {}
        ~TStdContainerSerializer() override = default;

        bool SerializeTo(IWriteDataStream& stream) const override
        {
            // A count that does not fit the stored form writes nothing rather than a count the items contradict.
            if (m_List->size() > static_cast<std::size_t>(INT_MAX))
                return false;
            Core::CCharString name;
            CollectionItem::MakeCountName(name, m_ItemName);
            bool ok = stream.WriteInt32(name.GetCString(), static_cast<std::int32_t>(m_List->size()));
            int index = 0;
            for (const auto& item : *m_List)
            {
                CollectionItem::MakeName(name, m_ItemName, index++);
                ok = CollectionItem::Write(stream, name.GetCString(), item) && ok;
            }
            return ok;
        }

    private:
        const List* m_List;
        const char* m_ItemName;
    };
} // namespace Pellam::Serialization
