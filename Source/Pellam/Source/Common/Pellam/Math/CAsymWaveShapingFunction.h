#pragma once

#include "Pellam/Math/CWaveShapingFunction.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Audio::DSP::Functions
{
    // Two shaping curves joined at the origin: the positive one for x >= 0 (and NaN), the negative one mirrored
    // through the origin for x < 0. Alike halves give an odd curve; the default is the identity.
    class CAsymWaveShapingFunction : public virtual Pellam::Math::IFunction
    {
    public:
        CAsymWaveShapingFunction() = default;
        CAsymWaveShapingFunction(const CAsymWaveShapingFunction&) = default;
        CAsymWaveShapingFunction& operator=(const CAsymWaveShapingFunction&) = default;
        ~CAsymWaveShapingFunction() override = default;

        // Writes "positiveFunction" and "negativeFunction", each as the half's own fields.
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CAsymWaveShapingFunction>(); }
        double Evaluate(double x) const override
        {
            if (x < 0.0)
                return -m_NegativeFunction.Evaluate(-x);
            return m_PositiveFunction.Evaluate(x);
        }
        Pellam::Math::IFunction* Clone() const override { return new CAsymWaveShapingFunction(*this); }
        // True only when both halves were read completely.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

        CWaveShapingFunction m_PositiveFunction;
        CWaveShapingFunction m_NegativeFunction;
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CAsymWaveShapingFunction, ::Pellam::Math::IFunction);
