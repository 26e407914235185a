/*
 * Converts a linear gain to decibels and clamps it between two limits, which are stored and
 * restored as a pair of doubles.
 */
#include "Pellam/Math/CTodBFunction.h"

#include "Pellam/Math/FunctionMembers.h"

#include <cmath>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CTodBFunction, ::Pellam::Math::IFunction, "CTodBFunction",
                             "{999F366A-274C-4bd8-9E5A-B14A2865C500}");

namespace Pellam::Audio::DSP::Functions
{
    double CTodBFunction::Evaluate(double x) const
    {
        // Gains of 0 and below skip the logarithm, which would give minus infinity or NaN. A gain
        // of 10 gives 20 dB; with the default limits 1e-12 gives -240, raised to -200.
        double value = m_MindB;
        if (!(x <= 0.0))
        {
            const double dB = 20.0 * std::log10(x);
            // Both comparisons are written so that a NaN gain keeps NaN here and ends at maxdB below.
            value = dB < m_MindB ? m_MindB : dB;
        }
        return value < m_MaxdB ? value : m_MaxdB;
    }

    bool CTodBFunction::SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const
    {
        const bool ok = stream.WriteDouble("mindB", m_MindB);
        return stream.WriteDouble("maxdB", m_MaxdB) && ok;
    }

    bool CTodBFunction::DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream)
    {
        // Both limits are read even when the first read fails.
        const bool ok = Pellam::Math::ReadValue(stream, "mindB", m_MindB, 0.0);
        return Pellam::Math::ReadValue(stream, "maxdB", m_MaxdB, 0.0) && ok;
    }
} // namespace Pellam::Audio::DSP::Functions
