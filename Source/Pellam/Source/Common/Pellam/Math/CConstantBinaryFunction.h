#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IBinaryFunction.h"

namespace Pellam::Math
{
    // The flat surface z = value, whatever x and y are (NaN included).
    class CConstantBinaryFunction : public virtual IBinaryFunction
    {
    public:
        explicit CConstantBinaryFunction(double value = 0.0) : m_Value(value) {}
        CConstantBinaryFunction(const CConstantBinaryFunction&) = default;
        CConstantBinaryFunction& operator=(const CConstantBinaryFunction&) = default;
        ~CConstantBinaryFunction() override = default;

        // Writes "value".
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return GetClassTypeID<CConstantBinaryFunction>(); }
        double Evaluate(double, double) const override { return m_Value; }
        IBinaryFunction* Clone() const override { return new CConstantBinaryFunction(*this); }
        // A full stream without "value" gives 0 and false; an incremental one keeps the value.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        double GetValue() const { return m_Value; }
        void SetValue(double value) { m_Value = value; }

    private:
        double m_Value;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CConstantBinaryFunction, ::Pellam::Math::IBinaryFunction);
