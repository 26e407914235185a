#pragma once

#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Pellam::Serialization
{
    namespace LookupTableForm
    {
        inline bool ReadSample(const IReadDataStream& stream, const char* name, float& value)
        {
            return stream.ReadFloat(name, value);
        }

        inline bool ReadSample(const IReadDataStream& stream, const char* name, double& value)
        {
            return stream.ReadDouble(name, value);
        }
    } // namespace LookupTableForm

    // Reads a lookup table written by TLookupTableSerializer, by the incremental rule: what a full stream lacks
    // becomes 0 ("values" excepted: the samples stay), what an incremental stream lacks keeps its value.
    //
    // A stored table comes from a document and is not trusted. It is refused, false and the table unchanged, when
    // a stored bound is not finite, the count is negative or too large for a table, the bytes do not hold exactly
    // count values, or the count grows without bytes for the new values. Otherwise the whole table is taken and
    // its guard samples rebuilt.
    template <class Table> class TLookupTableDeSerializer : public virtual IDeSerialize
    {
    public:
        using T = typename Table::ValueType;
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>, "tables hold float or double samples");
        static_assert(std::endian::native == std::endian::little, "stored samples are little-endian");

        explicit TLookupTableDeSerializer(Table& table) : m_Table(table), m_Refused(false) {}
        ~TLookupTableDeSerializer() override = default;

        // Whether the last read met a malformed table (as opposed to missing attributes).
        bool WasRefused() const { return m_Refused; }

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            m_Refused = !Read(stream);
            if (m_Refused)
                return false;
            return m_Complete || stream.IsIncremental();
        }

    private:
        // False when the stored table is malformed; m_Complete tells whether every attribute that enters the
        // result was read.
        bool Read(const IReadDataStream& stream)
        {
            const bool incremental = stream.IsIncremental();
            m_Complete = false;

            T min = m_Table.GetMin();
            const bool minRead = ReadBound(stream, "min", min);
            T max = m_Table.GetMax();
            const bool maxRead = ReadBound(stream, "max", max);
            if ((minRead && !std::isfinite(min)) || (maxRead && !std::isfinite(max)))
                return false;

            std::int32_t count = m_Table.GetCount();
            if (!stream.ReadInt32("valuesCount", count) && !incremental)
                count = 0;
            if (count < 0 || count > Table::kMaxCount)
                return false;

            void* data = nullptr;
            std::uint32_t size = 0;
            const bool valuesRead = stream.ReadBytes("values", data, size);
            const std::unique_ptr<char[]> bytes(static_cast<char*>(data));
            if (valuesRead)
            {
                if (size != sizeof(T) * static_cast<std::size_t>(count))
                    return false;
            }
            else if (count > m_Table.GetCount())
                return false;

            m_Table.SetMin(min);
            m_Table.SetMax(max);
            m_Table.SetCount(count);
            if (valuesRead && count > 0)
                std::memcpy(m_Table.GetData() + Table::kFirstValue, bytes.get(), size);
            // Also after a shrink without new values: the guards then follow the new last value.
            m_Table.UpdateGuards();
            m_Complete = minRead && maxRead && valuesRead;
            return true;
        }

        static bool ReadBound(const IReadDataStream& stream, const char* name, T& bound)
        {
            if (LookupTableForm::ReadSample(stream, name, bound))
                return true;
            if (!stream.IsIncremental())
                bound = T(0);
            return false;
        }

        Table& m_Table;
        bool m_Refused;
        bool m_Complete = false;
    };
} // namespace Pellam::Serialization
