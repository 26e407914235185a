#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Audio::DSP::Functions
{
    // A linear gain in decibels, limited to [mindB, maxdB], for drawing responses on a decibel scale. Gains of 0
    // and below give mindB; NaN gives maxdB, and so does every gain when mindB > maxdB.
    class CTodBFunction : public virtual Pellam::Math::IFunction
    {
    public:
        CTodBFunction() = default;
        CTodBFunction(const CTodBFunction&) = default;
        CTodBFunction& operator=(const CTodBFunction&) = default;
        ~CTodBFunction() override = default;

        // Writes "mindB" and "maxdB".
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CTodBFunction>(); }
        double Evaluate(double x) const override;
        Pellam::Math::IFunction* Clone() const override { return new CTodBFunction(*this); }
        // A full stream that lacks a limit sets it to 0 and gives false; an incremental one keeps it.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

        double m_MindB = -200.0;
        double m_MaxdB = 200.0;
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CTodBFunction, ::Pellam::Math::IFunction);
