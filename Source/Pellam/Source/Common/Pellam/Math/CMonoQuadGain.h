#pragma once

#include "Pellam/Math/CMonoQuadFrequencyResponse.h"
#include "Pellam/Math/FunctionClass.h"

namespace Pellam::Audio::DSP::Functions
{
    // The linear magnitude |H| of the section at a frequency in Hz; above half the sample rate, the magnitude at
    // half the sample rate.
    class CMonoQuadGain : public CMonoQuadFrequencyResponse
    {
    public:
        CMonoQuadGain() = default;
        CMonoQuadGain(const CMonoQuadGain&) = default;
        CMonoQuadGain& operator=(const CMonoQuadGain&) = default;
        ~CMonoQuadGain() override = default;

        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CMonoQuadGain>(); }
        double Evaluate(double x) const override;
        Pellam::Math::IFunction* Clone() const override { return new CMonoQuadGain(*this); }
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CMonoQuadGain, ::Pellam::Math::IFunction);
