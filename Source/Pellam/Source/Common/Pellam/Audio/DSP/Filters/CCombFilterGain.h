#pragma once

#include "Pellam/Audio/DSP/Filters/CCombFilterFrequencyResponse.h"
#include "Pellam/Math/FunctionClass.h"

namespace Pellam::Audio::DSP::Functions
{
    // The magnitude of dry + wet·e^(-jω·delay) at a frequency in Hz, ω = 2π·f / sample rate; no limit at half
    // the sample rate.
    class CCombFilterGain : public CCombFilterFrequencyResponse
    {
    public:
        CCombFilterGain() = default;
        CCombFilterGain(const CCombFilterGain&) = default;
        CCombFilterGain& operator=(const CCombFilterGain&) = default;
        ~CCombFilterGain() override = default;

        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CCombFilterGain>(); }
        double Evaluate(double frequency) const override;
        Pellam::Math::IFunction* Clone() const override { return new CCombFilterGain(*this); }
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CCombFilterGain, ::Pellam::Math::IFunction);
