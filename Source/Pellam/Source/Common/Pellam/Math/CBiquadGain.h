#pragma once

#include "Pellam/Math/CBiquadFrequencyResponse.h"
#include "Pellam/Math/FunctionClass.h"

namespace Pellam::Audio::DSP::Functions
{
    // The linear magnitude |H| of the section at a frequency in Hz; above half the sample rate, the magnitude at
    // half the sample rate.
    class CBiquadGain : public CBiquadFrequencyResponse
    {
    public:
        CBiquadGain() = default;
        CBiquadGain(const CBiquadGain&) = default;
        CBiquadGain& operator=(const CBiquadGain&) = default;
        ~CBiquadGain() override = default;

        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CBiquadGain>(); }
        // A zero denominator is not guarded: it gives infinity or NaN.
        double Evaluate(double x) const override;
        Pellam::Math::IFunction* Clone() const override { return new CBiquadGain(*this); }
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CBiquadGain, ::Pellam::Math::IFunction);
