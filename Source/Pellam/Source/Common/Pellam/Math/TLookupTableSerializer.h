#pragma once

#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Pellam::Serialization
{
    namespace LookupTableForm
    {
        // Bounds are stored with the table's own sample type.
        inline bool WriteSample(IWriteDataStream& stream, const char* name, float value)
        {
            return stream.WriteFloat(name, value);
        }

        inline bool WriteSample(IWriteDataStream& stream, const char* name, double value)
        {
            return stream.WriteDouble(name, value);
        }
    } // namespace LookupTableForm

    // Writes a lookup table as "min", "max", "valuesCount" and "values" (the values without guard samples, as
    // little-endian IEEE-754 bytes). Built on the stack over the owner's table and written with WriteObject.
    template <class Table> class TLookupTableSerializer : public virtual ISerialize
    {
    public:
        using T = typename Table::ValueType;
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>, "tables hold float or double samples");
        // The stored bytes are the samples' memory image.
        static_assert(std::endian::native == std::endian::little, "stored samples are little-endian");

        explicit TLookupTableSerializer(const Table& table) : m_Table(table) {}
        ~TLookupTableSerializer() override = default;

        // Every attribute is attempted; true when all four were written.
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            const int count = m_Table.GetCount();
            bool ok = LookupTableForm::WriteSample(stream, "min", m_Table.GetMin());
            ok = LookupTableForm::WriteSample(stream, "max", m_Table.GetMax()) && ok;
            ok = stream.WriteInt32("valuesCount", count) && ok;
            const std::size_t size = sizeof(T) * static_cast<std::size_t>(count);
            ok = stream.WriteBytes("values", count > 0 ? m_Table.GetData() + Table::kFirstValue : nullptr,
                                   static_cast<std::int32_t>(size)) &&
                 ok;
            return ok;
        }

    private:
        const Table& m_Table;
    };
} // namespace Pellam::Serialization
