#pragma once

#include "Pellam/Math/IFunction.h"

namespace Pellam::Audio::DSP::Functions
{
    // The frequency response of the comb filter module's dry and delayed wet paths, as a curve over the frequency
    // in Hz. The owning module writes the fields directly.
    class CCombFilterIIRFrequencyResponse : public virtual Pellam::Math::IFunction
    {
    public:
        CCombFilterIIRFrequencyResponse() = default;
        CCombFilterIIRFrequencyResponse(const CCombFilterIIRFrequencyResponse&) = default;
        CCombFilterIIRFrequencyResponse& operator=(const CCombFilterIIRFrequencyResponse&) = default;
        ~CCombFilterIIRFrequencyResponse() override = default;

        // Writes the five fields, in declaration order.
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        // A full stream that lacks a field resets it to its default, an incremental one keeps it; either way the
        // result is true only when all five were read.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

        // Linear gains.
        double m_Dry = 1.0;
        double m_Wet = 0.0;
        // Stored with the curve; the response does not depend on it.
        double m_Feedback = 0.0;
        // In samples, possibly fractional.
        double m_Delay = 0.0;
        double m_InvSampleRate = 0.0;
    };
} // namespace Pellam::Audio::DSP::Functions
