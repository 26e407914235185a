#pragma once

#include "Pellam/Math/CBiquadFrequencyResponse.h"
#include "Pellam/Math/FunctionClass.h"

namespace Pellam::Audio::DSP::Functions
{
    // The phase lag of the section at a frequency in Hz, in turns, modulo one turn: the numerator's and the
    // denominator's lags are each taken in [0, 1) and subtracted, so the result lies in (-1, 1). 0 above half the
    // sample rate.
    class CBiquadPhaseShift : public CBiquadFrequencyResponse
    {
    public:
        CBiquadPhaseShift() = default;
        CBiquadPhaseShift(const CBiquadPhaseShift&) = default;
        CBiquadPhaseShift& operator=(const CBiquadPhaseShift&) = default;
        ~CBiquadPhaseShift() override = default;

        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CBiquadPhaseShift>(); }
        double Evaluate(double x) const override;
        Pellam::Math::IFunction* Clone() const override { return new CBiquadPhaseShift(*this); }
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CBiquadPhaseShift, ::Pellam::Math::IFunction);
