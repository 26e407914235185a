#pragma once

#include "Pellam/Math/IFunction.h"

namespace Pellam::Audio::DSP::Functions
{
    // The frequency response of a feed-forward comb section, y[n] = dry·x[n] + wet·x[n - delay], as a curve over
    // the frequency in Hz. The owning module writes the fields directly and marks its curves dirty itself.
    class CCombFilterFrequencyResponse : public virtual Pellam::Math::IFunction
    {
    public:
        CCombFilterFrequencyResponse() = default;
        CCombFilterFrequencyResponse(const CCombFilterFrequencyResponse&) = default;
        CCombFilterFrequencyResponse& operator=(const CCombFilterFrequencyResponse&) = default;
        ~CCombFilterFrequencyResponse() override = default;

        // Writes the four fields, in declaration order; true only when every write succeeded.
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        // A full stream that lacks a field resets it to its default, an incremental one keeps it; either way the
        // result is true only when all four were read.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

        // Linear gains; wet may be negative.
        double m_Dry = 1.0;
        double m_Wet = 0.0;
        // In samples, possibly fractional.
        double m_Delay = 0.0;
        double m_InvSampleRate = 0.0;
    };
} // namespace Pellam::Audio::DSP::Functions
