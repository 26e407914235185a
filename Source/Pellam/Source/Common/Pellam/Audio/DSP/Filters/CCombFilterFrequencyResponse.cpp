#include "Pellam/Audio/DSP/Filters/CCombFilterFrequencyResponse.h"

#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Audio::DSP::Functions
{
    namespace
    {
        // True when the field was read; otherwise a full stream resets it, an incremental one keeps it.
        bool ReadField(const Pellam::Serialization::IReadDataStream& stream, const char* name, double& value,
                       double defaultValue)
        {
            double read = 0.0;
            if (stream.ReadDouble(name, read))
            {
                value = read;
                return true;
            }
            if (!stream.IsIncremental())
                value = defaultValue;
            return false;
        }
    } // namespace

    bool CCombFilterFrequencyResponse::SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteDouble("dry", m_Dry);
        ok = stream.WriteDouble("wet", m_Wet) && ok;
        ok = stream.WriteDouble("delay", m_Delay) && ok;
        return stream.WriteDouble("invSampleRate", m_InvSampleRate) && ok;
    }

    bool CCombFilterFrequencyResponse::DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream)
    {
        bool ok = ReadField(stream, "dry", m_Dry, 1.0);
        ok = ReadField(stream, "wet", m_Wet, 0.0) && ok;
        ok = ReadField(stream, "delay", m_Delay, 0.0) && ok;
        return ReadField(stream, "invSampleRate", m_InvSampleRate, 0.0) && ok;
    }
} // namespace Pellam::Audio::DSP::Functions
