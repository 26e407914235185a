#pragma once

#include "Pellam/Math/IFunction.h"

namespace Pellam::Audio::DSP::Functions
{
    // The frequency response of one second-order section, y[n] = b0*x[n] + b1*x[n-1] + b2*x[n-2] + a1*y[n-1] +
    // a2*y[n-2], as a curve over the frequency in Hz. a1 and a2 carry the sign with which the recursion adds them,
    // so the section is H(z) = (b0 + b1*z^-1 + b2*z^-2) / (1 - a1*z^-1 - a2*z^-2). The owning filter writes the fields
    // directly; a plain value otherwise, so vectors hold sections by value.
    class CBiquadFrequencyResponse : public virtual Pellam::Math::IFunction
    {
    public:
        // The identity section at an unset sample rate.
        CBiquadFrequencyResponse() = default;
        CBiquadFrequencyResponse(const CBiquadFrequencyResponse&) = default;
        CBiquadFrequencyResponse& operator=(const CBiquadFrequencyResponse&) = default;
        ~CBiquadFrequencyResponse() override = default;

        // Writes the six fields, in declaration order.
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        // A full stream that lacks a field resets it to its default and gives false; an incremental one keeps it.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

        double m_b0 = 1.0;
        double m_b1 = 0.0;
        double m_b2 = 0.0;
        double m_a1 = 0.0;
        double m_a2 = 0.0;
        // 1 / sample rate; 0 puts every frequency at 0 Hz.
        double m_InvSampleRate = 0.0;
    };
} // namespace Pellam::Audio::DSP::Functions
