#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IConstant.h"

namespace Pellam::Math
{
    // A plain number. Its value is a parameter that a parametrized formula sets in place, without notification.
    class CConstant : public virtual IConstant
    {
    public:
        explicit CConstant(double value = 0.0) : m_Value(value) {}
        CConstant(const CConstant&) = default;
        CConstant& operator=(const CConstant&) = default;
        ~CConstant() override = default;

        // Writes "value".
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return GetClassTypeID<CConstant>(); }
        double GetValue() const override { return m_Value; }
        IConstant* Clone() const override { return new CConstant(*this); }
        // A full stream without "value" gives 0 and false; an incremental one keeps the value.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        void SetValue(double value) { m_Value = value; }

    private:
        double m_Value;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CConstant, ::Pellam::Math::IConstant);
