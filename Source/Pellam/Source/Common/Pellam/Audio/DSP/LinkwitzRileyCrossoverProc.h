#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"

#include <algorithm>
#include <cmath>

namespace Pellam::Audio::DSP::Algorithm
{
    // One crossover of a band split: a Butterworth low-pass of order N, meant to be applied twice (a
    // Linkwitz-Riley low-pass of order 2N), and the all-pass with the same poles. The all-pass minus the twice
    // filtered low-pass is the high side, so the two sides always add up to the all-pass: flat in magnitude.
    // Both coefficient sets are shared by every channel; each channel keeps its own cascade states.
    template <class T> class LinkwitzRileyCrossoverProc
    {
    public:
        // Room for maxOrder from the start: later order changes up to it allocate nothing.
        explicit LinkwitzRileyCrossoverProc(int maxOrder) : m_LowPass(maxOrder), m_AllPass(maxOrder) {}
        LinkwitzRileyCrossoverProc(const LinkwitzRileyCrossoverProc&) = default;
        LinkwitzRileyCrossoverProc& operator=(const LinkwitzRileyCrossoverProc&) = default;
        ~LinkwitzRileyCrossoverProc() = default;

        // The coefficients mean nothing until the next SetFrequency. Sections added are zeroed. Orders below 1
        // count as 1.
        void SetOrder(int order)
        {
            order = std::max(order, 1);
            SetCascadeOrder(m_LowPass, order);
            SetCascadeOrder(m_AllPass, order);
        }

        int GetOrder() const { return m_LowPass.m_Sections.GetCount() * 2 + m_LowPass.m_Odd; }

        // omega is the normalised angular frequency 2π·f/fs. It is kept within [0, 2π·0.499]: at π the
        // first-order section would divide by zero and above it every section turns unstable. NaN counts as 0.
        void SetFrequency(T omega)
        {
            if (!(omega > T(0)))
                omega = T(0);
            omega = std::min(omega, kMaxOmega);
            const T s = std::sin(omega);
            const T c = std::cos(omega);
            const int count = m_LowPass.m_Sections.GetCount();
            BiquadSection<T>* lowPass = m_LowPass.m_Sections.GetItems();
            BiquadSection<T>* allPass = m_AllPass.m_Sections.GetItems();
            for (int m = 0; m < count; ++m)
            {
                const T t = std::sin((static_cast<T>(m) + T(0.5)) * m_LowPass.m_AngleStep);
                const T alpha = t * s;
                const T a0 = T(1) + alpha;
                const T h = T(1) / a0;
                BiquadSection<T>& lp = lowPass[m];
                lp.b1 = (T(1) - c) * h;
                lp.b0 = lp.b1 * T(0.5);
                lp.b2 = lp.b0;
                lp.a1 = T(2) * c * h;
                lp.a2 = (alpha - T(1)) * h;
                // The all-pass numerator is the low-pass denominator reversed.
                BiquadSection<T>& ap = allPass[m];
                ap.b0 = -lp.a2;
                ap.b1 = -lp.a1;
                ap.b2 = h * a0;
                ap.a1 = lp.a1;
                ap.a2 = lp.a2;
            }
            if (m_LowPass.m_Odd != 0)
            {
                const T r = T(1) / (T(1) + s + c);
                m_LowPass.m_FirstOrder.b0 = s * r;
                m_LowPass.m_FirstOrder.b1 = s * r;
                m_LowPass.m_FirstOrder.a1 = (T(1) - s + c) * r;
                m_AllPass.m_FirstOrder.b0 = (s - T(1) - c) * r;
                m_AllPass.m_FirstOrder.b1 = T(1);
                m_AllPass.m_FirstOrder.a1 = -m_AllPass.m_FirstOrder.b0;
            }
        }

        // The largest angle SetFrequency takes.
        static constexpr T kMaxOmega = T(6.283185307179586 * 0.499);

        BiquadFiltersCascadeProc<T> m_LowPass;
        BiquadFiltersCascadeProc<T> m_AllPass;

    private:
        static void SetCascadeOrder(BiquadFiltersCascadeProc<T>& cascade, int order)
        {
            cascade.m_Sections.SetCount(order / 2, BiquadSection<T>{});
            cascade.m_Odd = order & 1;
            cascade.m_AngleStep = std::numbers::pi_v<T> / static_cast<T>(order);
            cascade.m_LastSectionWeight = T(0);
            cascade.m_FirstOrderWeight = T(0);
        }
    };
} // namespace Pellam::Audio::DSP::Algorithm
