#pragma once

#include "Pellam/Math/CMonoQuadFrequencyResponse.h"
#include "Pellam/Math/FunctionClass.h"

namespace Pellam::Audio::DSP::Functions
{
    // The phase lag of the section at a frequency in Hz, in turns, modulo one turn: the numerator's and the
    // denominator's lags are each taken in [0, 1) and subtracted, so the result lies in (-1, 1). 0 above half the
    // sample rate.
    class CMonoQuadPhaseShift : public CMonoQuadFrequencyResponse
    {
    public:
        CMonoQuadPhaseShift() = default;
        CMonoQuadPhaseShift(const CMonoQuadPhaseShift&) = default;
        CMonoQuadPhaseShift& operator=(const CMonoQuadPhaseShift&) = default;
        ~CMonoQuadPhaseShift() override = default;

        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CMonoQuadPhaseShift>(); }
        double Evaluate(double x) const override;
        Pellam::Math::IFunction* Clone() const override { return new CMonoQuadPhaseShift(*this); }
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CMonoQuadPhaseShift, ::Pellam::Math::IFunction);
