#pragma once

#include "Pellam/Containers/IConstCount.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TLUTFunction.h"
#include "Pellam/Math/TLookupTable.h"
#include "Pellam/Math/TLookupTableDeSerializer.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstdint>

namespace Pellam::Math
{
    // A ring of count samples read as a function of x over [min, max]: sample position 0 is rotated by offset
    // steps and the ring's period is count - 1 steps. Only the window from currentIndex up to limit (exclusive;
    // the whole ring when limit equals currentIndex; wrapping round when limit is below it) holds valid samples;
    // elsewhere the function gives the sample at currentIndex.
    //
    // The window must respect 0 <= offset <= count - 1, 0 <= currentIndex < count, 0 <= limit <= count, count being
    // the table's value count; the factory default (empty table, all fields 0) is the one ring without samples.
    // Stored windows that break this are refused. Evaluation stays inside the table whatever the fields hold
    // (a table resized on its own, a SetCount that leaves offset and limit beyond the new count).
    template <class Table> class TCircularLUTFunction : public virtual IFunction, public virtual Containers::ICount
    {
    public:
        using TableType = Table;
        using ValueType = typename Table::ValueType;

        TCircularLUTFunction() = default;
        TCircularLUTFunction(const TCircularLUTFunction&) = default;
        TCircularLUTFunction& operator=(const TCircularLUTFunction&) = default;
        ~TCircularLUTFunction() override = default;

        // "function" (holding "table"), then "offset", "currentIndex", "count" and "limit".
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override
        {
            bool ok = stream.WriteObject("function", m_Function);
            ok = stream.WriteInt32("offset", m_Offset) && ok;
            ok = stream.WriteInt32("currentIndex", m_CurrentIndex) && ok;
            ok = stream.WriteInt32("count", m_Count) && ok;
            ok = stream.WriteInt32("limit", m_Limit) && ok;
            return ok;
        }

        const char* GetTypeName() const override { return GetClassTypeID<TCircularLUTFunction>(); }

        // Real-time safe. An empty table gives 0.
        double Evaluate(double x) const override
        {
            const Table& table = m_Function.GetTable();
            if (table.GetCount() <= 0)
                return 0.0;
            using T = ValueType;
            T p = static_cast<T>(m_Offset) + table.GetPosition(ToSample<T>(x));
            const T period = static_cast<T>(m_Count - 1);
            if (!(p < period))
                p = p - period;
            const T current = static_cast<T>(m_CurrentIndex);
            const T limit = static_cast<T>(m_Limit);
            bool valid = true;
            if (m_Limit > m_CurrentIndex)
                valid = current <= p && p < limit;
            else if (m_Limit < m_CurrentIndex)
                valid = p < limit || p >= current;
            if (!valid)
                return table.GetSample(ClampIndex(m_CurrentIndex, table.GetCount()));
            return table.Interpolate(table.ClampPosition(p));
        }

        IFunction* Clone() const override { return new TCircularLUTFunction(*this); }

        // Reads "function", "offset", "currentIndex", "count" and "limit"; a missing one keeps its value. True when
        // all five were read, else the stream's IsIncremental. A malformed table, or a window that does not fit
        // the table read, is refused: false, and nothing changes.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            Table table(m_Function.GetTable());
            Serialization::TLookupTableDeSerializer<Table> tableReader(table);
            CFunctionReader functionReader(tableReader);
            bool complete = stream.ReadObject("function", functionReader);
            if (tableReader.WasRefused())
                return false;

            std::int32_t offset = m_Offset;
            std::int32_t currentIndex = m_CurrentIndex;
            std::int32_t count = m_Count;
            std::int32_t limit = m_Limit;
            complete = stream.ReadInt32("offset", offset) && complete;
            complete = stream.ReadInt32("currentIndex", currentIndex) && complete;
            complete = stream.ReadInt32("count", count) && complete;
            complete = stream.ReadInt32("limit", limit) && complete;
            if (!FitsTable(table.GetCount(), offset, currentIndex, count, limit))
                return false;

            m_Function.GetTable() = table;
            m_Offset = offset;
            m_CurrentIndex = currentIndex;
            m_Count = count;
            m_Limit = limit;
            return complete || stream.IsIncremental();
        }

        int GetCount() const override { return m_Count; }

        // Resizes the ring and its table (new samples unspecified until written); a currentIndex not below count
        // goes to 0, offset and limit stay. A count the table refuses changes nothing.
        void SetCount(int count) override
        {
            if (count < 0 || count > Table::kMaxCount)
                return;
            m_Count = count;
            m_Function.GetTable().SetCount(count);
            if (m_CurrentIndex >= count)
                m_CurrentIndex = 0;
        }

        int GetOffset() const { return m_Offset; }
        int GetCurrentIndex() const { return m_CurrentIndex; }
        int GetLimit() const { return m_Limit; }

        // Each setter refuses (false, nothing changed) a value outside the window's limits for the current count.
        bool SetOffset(int offset)
        {
            if (offset < 0 || offset > m_Count - 1)
                return false;
            m_Offset = offset;
            return true;
        }

        bool SetCurrentIndex(int currentIndex)
        {
            if (currentIndex < 0 || currentIndex >= m_Count)
                return false;
            m_CurrentIndex = currentIndex;
            return true;
        }

        bool SetLimit(int limit)
        {
            if (limit < 0 || limit > m_Count)
                return false;
            m_Limit = limit;
            return true;
        }

        TLUTFunction<Table>& GetFunction() { return m_Function; }
        const TLUTFunction<Table>& GetFunction() const { return m_Function; }
        Table& GetTable() { return m_Function.GetTable(); }
        const Table& GetTable() const { return m_Function.GetTable(); }

    private:
        // The function member's own read (its "table" child), into a table that is taken only once the whole
        // record fits.
        class CFunctionReader : public virtual Serialization::IDeSerialize
        {
        public:
            explicit CFunctionReader(Serialization::TLookupTableDeSerializer<Table>& tableReader)
                : m_TableReader(tableReader)
            {}

            bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
            {
                return stream.ReadObject("table", m_TableReader);
            }

        private:
            Serialization::TLookupTableDeSerializer<Table>& m_TableReader;
        };

        static bool FitsTable(int tableCount, int offset, int currentIndex, int count, int limit)
        {
            if (tableCount == 0 && count == 0)
                return offset == 0 && currentIndex == 0 && limit == 0;
            return count == tableCount && offset >= 0 && offset <= count - 1 && currentIndex >= 0 &&
                   currentIndex < count && limit >= 0 && limit <= count;
        }

        static int ClampIndex(int index, int count)
        {
            if (index < 0)
                return 0;
            return index < count ? index : count - 1;
        }

        TLUTFunction<Table> m_Function;
        int m_Offset = 0;
        int m_CurrentIndex = 0;
        int m_Count = 0;
        int m_Limit = 0;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TCircularLUTFunction<::Pellam::Core::TNearestLookupTable<float>>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TCircularLUTFunction<::Pellam::Core::TLinearLookupTable<float>>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(
    ::Pellam::Math::TCircularLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<float>>,
    ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(
    ::Pellam::Math::TCircularLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<double>>,
    ::Pellam::Math::IFunction);
