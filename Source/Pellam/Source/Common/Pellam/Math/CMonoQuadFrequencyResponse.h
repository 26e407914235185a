#pragma once

#include "Pellam/Math/IFunction.h"

namespace Pellam::Audio::DSP::Functions
{
    // The frequency response of one first-order section, y[n] = b0*x[n] + b1*x[n-1] + a1*y[n-1], that is
    // H(z) = (b0 + b1*z^-1) / (1 - a1*z^-1), as a curve over the frequency in Hz. The owning filter writes the
    // fields directly.
    class CMonoQuadFrequencyResponse : public virtual Pellam::Math::IFunction
    {
    public:
        CMonoQuadFrequencyResponse() = default;
        CMonoQuadFrequencyResponse(const CMonoQuadFrequencyResponse&) = default;
        CMonoQuadFrequencyResponse& operator=(const CMonoQuadFrequencyResponse&) = default;
        ~CMonoQuadFrequencyResponse() override = default;

        // Writes the four fields, in declaration order.
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        // A full stream that lacks a field sets it to 0 and gives false; an incremental one keeps it.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

        double m_b0 = 0.0;
        double m_b1 = 0.0;
        double m_a1 = 0.0;
        // 1 / sample rate; 0 puts every frequency at 0 Hz.
        double m_InvSampleRate = 0.0;
    };
} // namespace Pellam::Audio::DSP::Functions
