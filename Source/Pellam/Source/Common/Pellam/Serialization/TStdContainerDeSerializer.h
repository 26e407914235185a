#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/Serialization/CollectionItem.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace Pellam::Serialization
{
    // Reads a standard list of T whose size follows the stored count: existing elements are read in place (an
    // absent item leaves its element as it was), elements beyond the count are erased, and new elements (T{},
    // then filled by the initialising command when one is given) are appended as their items are read.
    //
    // The count comes from a stored document and is not trusted: a negative count is refused (false, list
    // unchanged), and appending stops at the first new item that cannot be read, which is not appended. So the
    // list never holds more elements than the stream has items, and a count larger than the items present gives
    // the items present and false.
    //
    // A missing count: false on a complete stream, the list untouched; on an incremental stream the current size
    // is kept and the result is true. A list of char* owns its texts here: a text replaced or erased is freed.
    template <class T, class List> class TStdContainerDeSerializer : public virtual IDeSerialize
    {
    public:
        using InitCommand = Core::TIArgCommand<T&>;

        // Neither the list, the item name nor the command is copied or owned.
        TStdContainerDeSerializer(List& list, const char* itemName, InitCommand* init = nullptr)
            : m_Reached(false), m_List(&list), m_ItemName(itemName), m_Init(init)
        {}

        ~TStdContainerDeSerializer() override = default;

        // Whether the stream held the collection: the owner tells an absent one from one that failed.
        bool IsReached() const { return m_Reached; }

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            m_Reached = true;
            Core::CCharString name;
            CollectionItem::MakeCountName(name, m_ItemName);
            std::int32_t count = 0;
            bool ok = true;
            if (!stream.ReadInt32(name.GetCString(), count))
            {
                if (!stream.IsIncremental())
                    return false;
                count = static_cast<std::int32_t>(std::min<std::size_t>(m_List->size(), INT_MAX));
                ok = false;
            }
            else if (count < 0)
                return false;

            int index = 0;
            auto it = m_List->begin();
            for (; it != m_List->end() && index < count; ++it, ++index)
            {
                CollectionItem::MakeName(name, m_ItemName, index);
                ok = CollectionItem::Read(stream, name.GetCString(), *it) && ok;
            }
            for (auto rest = it; rest != m_List->end(); ++rest)
                CollectionItem::Dispose(*rest);
            m_List->erase(it, m_List->end());

            const bool incremental = stream.IsIncremental();
            bool complete = true;
            for (; index < count; ++index)
            {
                T element{};
                if (m_Init != nullptr)
                    m_Init->Execute(element);
                CollectionItem::MakeName(name, m_ItemName, index);
                const bool read = CollectionItem::Read(stream, name.GetCString(), element);
                ok = ok && read;
                if (!read || !(ok || incremental))
                {
                    CollectionItem::Dispose(element);
                    complete = false;
                    break;
                }
                m_List->push_back(std::move(element));
            }
            if (!complete)
                return false;
            return ok || incremental;
        }

    private:
        bool m_Reached;
        List* m_List;
        const char* m_ItemName;
        InitCommand* m_Init;
    };
} // namespace Pellam::Serialization
