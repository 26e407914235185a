/*
 * Evaluates the section's transfer function on the unit circle and returns the numerator's
 * magnitude over the denominator's.
 */
#include "Pellam/Math/CBiquadGain.h"

#include <algorithm>
#include <cmath>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CBiquadGain, ::Pellam::Math::IFunction, "CBiquadGain",
                             "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}");

namespace Pellam::Audio::DSP::Functions
{
    double CBiquadGain::Evaluate(double x) const
    {
        // Turns per sample, capped at half the sample rate: with 1/48000, 30000 Hz gives 0.625 and
        // is evaluated as 0.5.
        const double t = std::min(m_InvSampleRate * x, 0.5);
        const double w = 6.283185307179586 * t;
        const double w2 = 12.566370614359172 * t;
        const double cosW = std::cos(w);
        const double sinW = std::sin(w);
        const double cos2W = std::cos(w2);
        const double sin2W = std::sin(w2);
        const double numeratorRe = m_b0 + m_b1 * cosW + m_b2 * cos2W;
        // Negated imaginary part, as z^-1 is cosW - j*sinW; denominatorIm has its true sign.
        // Squaring makes the sign irrelevant.
        const double numeratorIm = m_b1 * sinW + m_b2 * sin2W;
        const double denominatorRe = 1.0 - m_a1 * cosW - m_a2 * cos2W;
        const double denominatorIm = m_a1 * sinW + m_a2 * sin2W;
        return std::sqrt(numeratorRe * numeratorRe + numeratorIm * numeratorIm) /
               std::sqrt(denominatorRe * denominatorRe + denominatorIm * denominatorIm);
    }
} // namespace Pellam::Audio::DSP::Functions
