#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"
#include "Pellam/Core/Array.h"

#include <algorithm>

namespace Pellam::Audio::DSP::Algorithm
{
    // The cascade of the Butterworth modules with one state per channel, run by a kernel that blends the last
    // second-order section (weight m_LastSectionWeight, A) and the first-order section (m_FirstOrderWeight, B)
    // into the signal, so that an order between two whole orders morphs between their structures:
    //   x = (1 - A)·x + section(A·x), then x = (1 - B)·x + first-order section(B·x).
    // A whole even order has A = 1 and B = 0, a whole odd order A = 0 (its sections all run in full) and B = 1.
    template <class T> class ButterworthFilterProc : public BiquadFiltersCascadeProc<T>
    {
    public:
        using CState = BiquadFiltersCascadeState<T>;

        // maxOrder / 2 sections and the first-order section, all coefficients and weights 0; channelsCount states,
        // each with cleared memories for every section of the maximum order.
        ButterworthFilterProc(int channelsCount, int maxOrder) : BiquadFiltersCascadeProc<T>(maxOrder)
        {
            SetChannelsCount(channelsCount, maxOrder);
        }

        ButterworthFilterProc(const ButterworthFilterProc& source) : BiquadFiltersCascadeProc<T>(source)
        {
            const int count = source.m_States.GetCount();
            m_States.SetCount(count, CState());
            for (int i = 0; i < count; ++i)
                m_States[i] = source.m_States[i];
        }

        ButterworthFilterProc& operator=(const ButterworthFilterProc&) = delete;

        // Exactly count states: those kept keep their memories, those added start cleared with room for order.
        void SetChannelsCount(int count, int order)
        {
            count = std::max(count, 0);
            const int previous = m_States.GetCount();
            m_States.SetCount(count, CState());
            if (m_States.GetSize() != count)
            {
                m_States.Resize(count);
                m_States.m_Size = count;
            }
            for (int i = previous; i < count; ++i)
                m_States[i].Setup(order);
        }

        // One sample of one channel through the cascade, in place. Every value a section keeps is flushed: its
        // output and, in a blended section, its weighted input.
        void ProcessSample(CState& state, T& x) const
        {
            const int sections = std::min(this->m_Sections.GetCount(), state.m_Sections.GetCount());
            const BiquadSection<T>* coefficients = this->m_Sections.GetItems();
            BiquadSectionState<T>* memories = state.m_Sections.GetItems();
            const T a = this->m_LastSectionWeight;
            const T b = this->m_FirstOrderWeight;
            T input = x;

            const int full = a != T(0) ? sections - 1 : sections;
            for (int i = 0; i < full; ++i)
            {
                const BiquadSection<T>& c = coefficients[i];
                BiquadSectionState<T>& m = memories[i];
                const T y =
                    Detail::FlushToZero<T>(c.b0 * input + c.b1 * m.x1 + c.b2 * m.x2 + c.a1 * m.y1 + c.a2 * m.y2);
                m.x2 = m.x1;
                m.x1 = input;
                m.y2 = m.y1;
                m.y1 = y;
                input = y;
            }
            if (sections > 0 && a != T(0))
            {
                const BiquadSection<T>& c = coefficients[sections - 1];
                BiquadSectionState<T>& m = memories[sections - 1];
                const T u = Detail::FlushToZero<T>(a * input);
                const T y = Detail::FlushToZero<T>(c.b0 * u + c.b1 * m.x1 + c.b2 * m.x2 + c.a1 * m.y1 + c.a2 * m.y2);
                m.x2 = m.x1;
                m.x1 = u;
                m.y2 = m.y1;
                m.y1 = y;
                input = (T(1) - a) * input + y;
            }
            if (b != T(0))
            {
                const BiquadFirstOrderSection<T>& c = this->m_FirstOrder;
                BiquadFirstOrderState<T>& m = state.m_FirstOrder;
                const T u = Detail::FlushToZero<T>(b * input);
                const T y = Detail::FlushToZero<T>(c.b0 * u + c.b1 * m.x1 + c.a1 * m.y1);
                m.x1 = u;
                m.y1 = y;
                input = (T(1) - b) * input + y;
            }
            x = input;
        }

        Core::Array<CState> m_States;
    };
} // namespace Pellam::Audio::DSP::Algorithm
