#include "Pellam/Math/CMonoQuadPhaseShift.h"

#include <cmath>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CMonoQuadPhaseShift, ::Pellam::Math::IFunction,
                             "CMonoQuadPhaseShift", "{48B0C70A-D795-4688-B588-A030C7283963}");

namespace Pellam::Audio::DSP::Functions
{
    namespace
    {
        constexpr double kTwoPi = 6.283185307179586;

        // The angle of (re, im) in turns, in [0, 1); 0 for the zero vector. im is the negated imaginary part, so
        // the angle is a lag.
        double QuadAngleInTurns(double re, double im)
        {
            const double r = std::sqrt(re * re + im * im);
            if (r == 0.0)
                return 0.0;
            const double p = std::acos(re / r) / kTwoPi;
            if (im >= 0.0)
                return p;
            // A negative im too small to move acos off 0 would give a full turn; it is the same angle as 0, and
            // keeping angles below one turn keeps the difference of two inside (-1, 1).
            const double lag = 1.0 - p;
            return lag >= 1.0 ? 0.0 : lag;
        }
    } // namespace

    double CMonoQuadPhaseShift::Evaluate(double x) const
    {
        const double f = x * m_InvSampleRate;
        if (f > 0.5)
            return 0.0;
        const double w = kTwoPi * f;
        const double cosW = std::cos(w);
        const double sinW = std::sin(w);
        return QuadAngleInTurns(m_b0 + m_b1 * cosW, m_b1 * sinW) - QuadAngleInTurns(1.0 - m_a1 * cosW, -m_a1 * sinW);
    }
} // namespace Pellam::Audio::DSP::Functions
