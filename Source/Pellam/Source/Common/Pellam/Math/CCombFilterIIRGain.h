#pragma once

#include "Pellam/Math/CCombFilterIIRFrequencyResponse.h"
#include "Pellam/Math/FunctionClass.h"

namespace Pellam::Audio::DSP::Functions
{
    // The magnitude of dry + wet*e^(-jw*delay) at a frequency in Hz: the comb of the mixed paths. The feedback
    // takes no part in it.
    class CCombFilterIIRGain : public CCombFilterIIRFrequencyResponse
    {
    public:
        CCombFilterIIRGain() = default;
        CCombFilterIIRGain(const CCombFilterIIRGain&) = default;
        CCombFilterIIRGain& operator=(const CCombFilterIIRGain&) = default;
        ~CCombFilterIIRGain() override = default;

        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CCombFilterIIRGain>(); }
        double Evaluate(double x) const override;
        Pellam::Math::IFunction* Clone() const override { return new CCombFilterIIRGain(*this); }
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CCombFilterIIRGain, ::Pellam::Math::IFunction);
