/*
 * Computes the comb's magnitude in closed form, with one cosine.
 */
#include "Pellam/Math/CCombFilterIIRGain.h"

#include <cmath>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CCombFilterIIRGain, ::Pellam::Math::IFunction,
                             "CCombFilterIIRGain", "{84679B10-8113-4A83-A01B-EB03E119620A}");

namespace Pellam::Audio::DSP::Functions
{
    double CCombFilterIIRGain::Evaluate(double x) const
    {
        const double c = std::cos(6.283185307179586 * x * m_InvSampleRate * m_Delay);
        // The expanded square: with dry and wet both 1, c = 1 gives 2 and c = -1 gives 0.
        return std::sqrt(m_Dry * m_Dry + m_Wet * (m_Wet + 2.0 * m_Dry * c));
    }
} // namespace Pellam::Audio::DSP::Functions
