#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/CollectionItem.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/TVectorDeSerializer.h"

#include <algorithm>
#include <cstdint>

namespace Pellam::Serialization
{
    // Reads a vector whose size follows the stored count: elements beyond it are dropped, existing ones are read
    // in place (an absent item keeps its element), and new ones are appended while their items are present.
    //
    // The count comes from a stored document and is not trusted: a negative count is refused (false, vector
    // unchanged), and growth stops at the first new item that cannot be read, so the vector never holds more
    // elements than the stream has items, nor an element that was not read. A count larger than the items
    // present therefore gives a vector of the items present and false, on either kind of stream.
    //
    // The vector must keep its elements when it grows (TDynamicVector; Array, whose new slots start as T{}).
    template <class Vector> class TDynamicVectorDeSerializer : public TVectorDeSerializer<Vector>
    {
        using Base = TVectorDeSerializer<Vector>;

    public:
        TDynamicVectorDeSerializer(Vector& vector, const char* itemName) : Base(vector, itemName) {}
        ~TDynamicVectorDeSerializer() override = default;

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            Core::CCharString name;
            CollectionItem::MakeCountName(name, this->m_ItemName);
            std::int32_t count = 0;
            if (!stream.ReadInt32(name.GetCString(), count))
            {
                if (!stream.IsIncremental())
                    return false;
                // Without the count the items are still refreshed, but the result says the read was incomplete.
                this->ReadItems(stream, 0, this->m_Vector->GetCount());
                return false;
            }
            if (count < 0)
                return false;

            const int kept = std::min(count, this->m_Vector->GetCount());
            if (kept < this->m_Vector->GetCount())
                CollectionItem::Resize(*this->m_Vector, kept);
            const bool ok = this->ReadItems(stream, 0, kept);

            int size = kept;
            while (size < count)
            {
                if (size == this->m_Vector->GetCount())
                {
                    // Geometric growth keeps the copies linear while the allocation stays within twice the
                    // items actually read.
                    const int room = std::min(count - size, std::max(size, kMinimumGrowth));
                    CollectionItem::Resize(*this->m_Vector, size + room);
                }
                CollectionItem::MakeName(name, this->m_ItemName, size);
                if (!CollectionItem::Read(stream, name.GetCString(), (*this->m_Vector)[size]))
                    break;
                ++size;
            }
            if (size != this->m_Vector->GetCount())
                CollectionItem::Resize(*this->m_Vector, size);

            if (ok && size == count)
                return true;
            return stream.IsIncremental() && size == count;
        }

    private:
        static constexpr int kMinimumGrowth = 16;
    };
} // namespace Pellam::Serialization
