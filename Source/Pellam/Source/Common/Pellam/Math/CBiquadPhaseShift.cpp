#include "Pellam/Math/CBiquadPhaseShift.h"

#include <cmath>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CBiquadPhaseShift, ::Pellam::Math::IFunction,
                             "CBiquadPhaseShift", "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}");

namespace Pellam::Audio::DSP::Functions
{
    namespace
    {
        // The angle of (c, s) in turns, in [0, 1); 0 for the zero vector. s is the negated imaginary part, so the
        // angle is a lag.
        double AngleInTurns(double c, double s)
        {
            const double m = std::sqrt(c * c + s * s);
            if (m == 0.0)
                return 0.0;
            const double angle = std::acos(c / m) * 0.15915494309189535;
            if (s >= 0.0)
                return angle;
            // A negative s too small to move acos off 0 would give a full turn; it is the same angle as 0, and
            // keeping angles below one turn keeps the difference of two inside (-1, 1).
            const double lag = 1.0 - angle;
            return lag >= 1.0 ? 0.0 : lag;
        }
    } // namespace

    double CBiquadPhaseShift::Evaluate(double x) const
    {
        const double t = m_InvSampleRate * x;
        if (t > 0.5)
            return 0.0;
        const double w = 6.283185307179586 * t;
        const double w2 = 12.566370614359172 * t;
        const double cosW = std::cos(w);
        const double sinW = std::sin(w);
        const double cos2W = std::cos(w2);
        const double sin2W = std::sin(w2);
        const double numerator = AngleInTurns(m_b0 + m_b1 * cosW + m_b2 * cos2W, m_b1 * sinW + m_b2 * sin2W);
        const double denominator = AngleInTurns(1.0 - m_a1 * cosW - m_a2 * cos2W, -(m_a1 * sinW + m_a2 * sin2W));
        return numerator - denominator;
    }
} // namespace Pellam::Audio::DSP::Functions
