#include "Pellam/Math/CMonoQuadFrequencyResponse.h"

#include "Pellam/Math/FunctionMembers.h"

namespace Pellam::Audio::DSP::Functions
{
    bool CMonoQuadFrequencyResponse::SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteDouble("inputCoeff0", m_b0);
        ok = stream.WriteDouble("inputCoeff1", m_b1) && ok;
        ok = stream.WriteDouble("outputCoeff1", m_a1) && ok;
        return stream.WriteDouble("invSampleRate", m_InvSampleRate) && ok;
    }

    bool CMonoQuadFrequencyResponse::DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream)
    {
        bool ok = Pellam::Math::ReadValue(stream, "inputCoeff0", m_b0, 0.0);
        ok = Pellam::Math::ReadValue(stream, "inputCoeff1", m_b1, 0.0) && ok;
        ok = Pellam::Math::ReadValue(stream, "outputCoeff1", m_a1, 0.0) && ok;
        return Pellam::Math::ReadValue(stream, "invSampleRate", m_InvSampleRate, 0.0) && ok;
    }
} // namespace Pellam::Audio::DSP::Functions
