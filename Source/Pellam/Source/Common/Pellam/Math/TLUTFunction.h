#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TLookupTable.h"
#include "Pellam/Math/TLookupTableDeSerializer.h"
#include "Pellam/Math/TLookupTableSerializer.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <limits>
#include <type_traits>

namespace Pellam::Math
{
    // An argument in a table's sample type: a float table takes the nearest float, and an infinity beyond the
    // float range (where the table clamps anyway).
    template <class T> T ToSample(double x)
    {
        if constexpr (std::is_same_v<T, float>)
        {
            constexpr double largest = std::numeric_limits<float>::max();
            if (x > largest)
                return std::numeric_limits<float>::infinity();
            if (x < -largest)
                return -std::numeric_limits<float>::infinity();
        }
        return static_cast<T>(x);
    }

    // A sampled curve as a function object: the lookup table evaluated at x over [min, max]. The owner sizes and
    // fills the table through GetTable. Stored as the child object "table".
    template <class Table> class TLUTFunction : public virtual IFunction
    {
    public:
        using TableType = Table;
        using ValueType = typename Table::ValueType;

        TLUTFunction() = default;
        TLUTFunction(const TLUTFunction&) = default;
        TLUTFunction& operator=(const TLUTFunction&) = default;
        ~TLUTFunction() override = default;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override
        {
            const Serialization::TLookupTableSerializer<Table> writer(m_Table);
            return stream.WriteObject("table", writer);
        }

        const char* GetTypeName() const override { return GetClassTypeID<TLUTFunction>(); }

        // Real-time safe. An empty table gives 0; NaN reads as the maximum.
        double Evaluate(double x) const override { return m_Table.GetValue(ToSample<ValueType>(x)); }

        IFunction* Clone() const override { return new TLUTFunction(*this); }

        // False without "table"; a malformed stored table is refused (false) and leaves the table as it was.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            Serialization::TLookupTableDeSerializer<Table> reader(m_Table);
            return stream.ReadObject("table", reader);
        }

        Table& GetTable() { return m_Table; }
        const Table& GetTable() const { return m_Table; }

    protected:
        Table m_Table;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TNearestLookupTable<float>>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TLinearLookupTable<float>>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<float>>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TNearestLookupTable<double>>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TLinearLookupTable<double>>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TLUTFunction<::Pellam::Core::TConstrainedSplineLookupTable<double>>,
                              ::Pellam::Math::IFunction);
