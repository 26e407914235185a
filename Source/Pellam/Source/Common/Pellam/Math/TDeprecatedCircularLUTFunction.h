#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TLUTFunction.h"
#include "Pellam/Math/TLookupTable.h"
#include "Pellam/Math/TLookupTableDeSerializer.h"
#include "Pellam/Math/TLookupTableSerializer.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cmath>

namespace Pellam::Math
{
    // The older circular curve, kept so that documents holding it still read and evaluate: the table read at x
    // shifted by offsetValue input units and wrapped once by the input range. No valid window.
    template <class Table> class TDeprecatedCircularLUTFunction : public TLUTFunction<Table>
    {
    public:
        using ValueType = typename Table::ValueType;

        TDeprecatedCircularLUTFunction() = default;
        TDeprecatedCircularLUTFunction(const TDeprecatedCircularLUTFunction&) = default;
        TDeprecatedCircularLUTFunction& operator=(const TDeprecatedCircularLUTFunction&) = default;
        ~TDeprecatedCircularLUTFunction() override = default;

        // "table", then "offsetValue"; true when both were written.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override
        {
            const bool tableWritten = TLUTFunction<Table>::SerializeTo(stream);
            return stream.WriteFloat("offsetValue", m_OffsetValue) && tableWritten;
        }

        const char* GetTypeName() const override { return GetClassTypeID<TDeprecatedCircularLUTFunction>(); }

        // Real-time safe. An empty table gives 0.
        double Evaluate(double x) const override
        {
            ValueType p = ToSample<ValueType>(x) + m_OffsetValue;
            if (p > this->m_Table.GetMax())
                p = p - this->m_Table.GetMax() + this->m_Table.GetMin();
            return this->m_Table.GetValue(p);
        }

        IFunction* Clone() const override { return new TDeprecatedCircularLUTFunction(*this); }

        // True only when both "table" and "offsetValue" were read, incremental or not; a missing "offsetValue"
        // keeps its value. A malformed table or an offsetValue that is not finite is refused: false, and nothing
        // changes.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            float offsetValue = m_OffsetValue;
            const bool offsetRead = stream.ReadFloat("offsetValue", offsetValue);
            if (offsetRead && !std::isfinite(offsetValue))
                return false;
            Serialization::TLookupTableDeSerializer<Table> reader(this->m_Table);
            const bool tableRead = stream.ReadObject("table", reader);
            if (reader.WasRefused())
                return false;
            m_OffsetValue = offsetValue;
            return tableRead && offsetRead;
        }

        float GetOffsetValue() const { return m_OffsetValue; }
        void SetOffsetValue(float offsetValue) { m_OffsetValue = offsetValue; }

    private:
        float m_OffsetValue = 0.0f;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(
    ::Pellam::Math::TDeprecatedCircularLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<float>>,
    ::Pellam::Math::IFunction);
