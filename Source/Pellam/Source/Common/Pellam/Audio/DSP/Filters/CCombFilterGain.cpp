#include "Pellam/Audio/DSP/Filters/CCombFilterGain.h"

#include <cmath>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CCombFilterGain, ::Pellam::Math::IFunction,
                             "CCombFilterGain", "{79A2BB67-F753-4ab1-AB12-B4F6B41116AD}");

namespace Pellam::Audio::DSP::Functions
{
    double CCombFilterGain::Evaluate(double frequency) const
    {
        const double c = std::cos(6.283185307179586 * frequency * m_InvSampleRate * m_Delay);
        return std::sqrt((2.0 * m_Dry * c + m_Wet) * m_Wet + m_Dry * m_Dry);
    }
} // namespace Pellam::Audio::DSP::Functions
