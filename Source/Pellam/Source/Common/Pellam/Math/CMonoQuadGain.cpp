#include "Pellam/Math/CMonoQuadGain.h"

#include <algorithm>
#include <cmath>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CMonoQuadGain, ::Pellam::Math::IFunction, "CMonoQuadGain",
                             "{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}");

namespace Pellam::Audio::DSP::Functions
{
    double CMonoQuadGain::Evaluate(double x) const
    {
        const double f = std::min(x * m_InvSampleRate, 0.5);
        const double w = 6.283185307179586 * f;
        const double cosW = std::cos(w);
        const double sinW = std::sin(w);
        const double numeratorRe = m_b0 + m_b1 * cosW;
        const double numeratorIm = m_b1 * sinW;
        const double denominatorRe = 1.0 - m_a1 * cosW;
        const double denominatorIm = m_a1 * sinW;
        return std::sqrt(numeratorRe * numeratorRe + numeratorIm * numeratorIm) /
               std::sqrt(denominatorRe * denominatorRe + denominatorIm * denominatorIm);
    }
} // namespace Pellam::Audio::DSP::Functions
