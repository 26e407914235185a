#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Math
{
    // The flat curve y = value, whatever x is (NaN included).
    class CConstantFunction : public virtual IFunction
    {
    public:
        explicit CConstantFunction(double value = 0.0) : m_Value(value) {}
        CConstantFunction(const CConstantFunction&) = default;
        CConstantFunction& operator=(const CConstantFunction&) = default;
        ~CConstantFunction() override = default;

        // Writes "value".
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return GetClassTypeID<CConstantFunction>(); }
        double Evaluate(double) const override { return m_Value; }
        IFunction* Clone() const override { return new CConstantFunction(*this); }
        // A full stream without "value" gives 0 and false; an incremental one keeps the value.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        double GetValue() const { return m_Value; }
        void SetValue(double value) { m_Value = value; }

    private:
        double m_Value;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CConstantFunction, ::Pellam::Math::IFunction);
