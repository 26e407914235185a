/*
 * Saves and loads the comb parameters that the derived gain curve evaluates. Both directions must
 * use the same field names.
 */
#include "Pellam/Math/CCombFilterIIRFrequencyResponse.h"

#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Audio::DSP::Functions
{
    bool CCombFilterIIRFrequencyResponse::SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteDouble("dry", m_Dry);
        // The call stands before && ok so that it runs even after a failure; the other way round,
        // one failed write would skip every later field.
        ok = stream.WriteDouble("wet", m_Wet) && ok;
        ok = stream.WriteDouble("feedback", m_Feedback) && ok;
        ok = stream.WriteDouble("delay", m_Delay) && ok;
        return stream.WriteDouble("invSampleRate", m_InvSampleRate) && ok;
    }

    bool CCombFilterIIRFrequencyResponse::DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream)
    {
        // The fallbacks repeat the header's initialisers (dry 1, the rest 0) and have to change
        // with them.
        bool ok = Math::ReadPresentValue(stream, "dry", m_Dry, 1.0);
        ok = Math::ReadPresentValue(stream, "wet", m_Wet, 0.0) && ok;
        ok = Math::ReadPresentValue(stream, "feedback", m_Feedback, 0.0) && ok;
        ok = Math::ReadPresentValue(stream, "delay", m_Delay, 0.0) && ok;
        return Math::ReadPresentValue(stream, "invSampleRate", m_InvSampleRate, 0.0) && ok;
    }
} // namespace Pellam::Audio::DSP::Functions
