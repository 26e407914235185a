#include "Pellam/Math/CAsymWaveShapingFunction.h"

#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

// The type record and factories are defined with the single curve's, so that the two register in a fixed order.

namespace Pellam::Audio::DSP::Functions
{
    bool CAsymWaveShapingFunction::SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const
    {
        const bool ok = stream.WriteObject("positiveFunction", m_PositiveFunction);
        return stream.WriteObject("negativeFunction", m_NegativeFunction) && ok;
    }

    bool CAsymWaveShapingFunction::DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream)
    {
        const bool ok = stream.ReadObject("positiveFunction", m_PositiveFunction);
        return stream.ReadObject("negativeFunction", m_NegativeFunction) && ok;
    }
} // namespace Pellam::Audio::DSP::Functions
