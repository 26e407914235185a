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
            x = Run(this->m_Sections.GetItems(), state.m_Sections.GetItems(), sections, state.m_FirstOrder, x);
        }

        // count samples of one channel, as ProcessSample would take them one by one, each result written through
        // toOutput. Short cascades keep their memories in registers for the whole block.
        template <class Out> void ProcessChannel(CState& state, const float* input, Out toOutput, int count) const
        {
            switch (std::min(this->m_Sections.GetCount(), state.m_Sections.GetCount()))
            {
            case 1:
                ProcessChannelOf<1>(state, input, toOutput, count);
                break;
            case 2:
                ProcessChannelOf<2>(state, input, toOutput, count);
                break;
            case 3:
                ProcessChannelOf<3>(state, input, toOutput, count);
                break;
            case 4:
                ProcessChannelOf<4>(state, input, toOutput, count);
                break;
            default:
                for (int i = 0; i < count; ++i)
                {
                    T x = input[i];
                    ProcessSample(state, x);
                    toOutput(i, x);
                }
                break;
            }
        }

        Core::Array<CState> m_States;

    private:
        // The kernel over sections coefficients and memories: full sections, the blended last one, the blended
        // first-order stage.
        T Run(const BiquadSection<T>* coefficients, BiquadSectionState<T>* memories, int sections,
              BiquadFirstOrderState<T>& firstOrder, T input) const
        {
            const T a = this->m_LastSectionWeight;
            const T b = this->m_FirstOrderWeight;
            // A weight of 1 blends nothing in: (1 - 1)·x + section(1·x) is the section's output, so the last
            // section (and the first-order stage) then runs in full.
            const bool blended = a != T(0) && a != T(1);
            const int full = blended ? sections - 1 : sections;
            for (int i = 0; i < full; ++i)
                input = RunSection(coefficients[i], memories[i], input);
            if (sections > 0 && blended)
            {
                const T y =
                    RunSection(coefficients[sections - 1], memories[sections - 1], Detail::FlushToZero<T>(a * input));
                input = (T(1) - a) * input + y;
            }
            if (b == T(1))
                input = RunFirstOrder(this->m_FirstOrder, firstOrder, input);
            else if (b != T(0))
                input = (T(1) - b) * input + RunFirstOrder(this->m_FirstOrder, firstOrder, b * input);
            return input;
        }

        // The first-order stage on its input, the weighted one while it is blended.
        static T RunFirstOrder(const BiquadFirstOrderSection<T>& c, BiquadFirstOrderState<T>& m, T x)
        {
            const T u = Detail::FlushToZero<T>(x);
            const T y = Detail::FlushToZero<T>(c.b0 * u + c.b1 * m.x1 + c.a1 * m.y1);
            m.x1 = u;
            m.y1 = y;
            return y;
        }

        static T RunSection(const BiquadSection<T>& c, BiquadSectionState<T>& m, T x)
        {
            const T y = Detail::FlushToZero<T>(c.b0 * x + c.b1 * m.x1 + c.b2 * m.x2 + c.a1 * m.y1 + c.a2 * m.y2);
            m.x2 = m.x1;
            m.x1 = x;
            m.y2 = m.y1;
            m.y1 = y;
            return y;
        }

        // count samples through S sections in full and, when Odd, the first-order stage in full.
        template <int S, bool Odd, class Out>
        void RunWhole(const BiquadSection<T> (&coefficients)[S], BiquadSectionState<T> (&memories)[S],
                      BiquadFirstOrderState<T>& firstOrder, const float* input, Out toOutput, int count) const
        {
            const BiquadFirstOrderSection<T> first = this->m_FirstOrder;
            for (int i = 0; i < count; ++i)
            {
                T x = input[i];
                for (int s = 0; s < S; ++s)
                    x = RunSection(coefficients[s], memories[s], x);
                if constexpr (Odd)
                    x = RunFirstOrder(first, firstOrder, x);
                toOutput(i, x);
            }
        }

        // ProcessChannel for exactly S sections, on local copies of the coefficients and memories.
        template <int S, class Out>
        void ProcessChannelOf(CState& state, const float* input, Out toOutput, int count) const
        {
            BiquadSection<T> coefficients[S];
            BiquadSectionState<T> memories[S];
            for (int s = 0; s < S; ++s)
            {
                coefficients[s] = this->m_Sections[s];
                memories[s] = state.m_Sections[s];
            }
            BiquadFirstOrderState<T> firstOrder = state.m_FirstOrder;
            const T a = this->m_LastSectionWeight;
            const T b = this->m_FirstOrderWeight;
            if ((a == T(0) || a == T(1)) && (b == T(0) || b == T(1)))
            {
                // A whole order: every section in full, then the first-order stage in full or not at all. The
                // structure is fixed for the block, so the sections unroll.
                if (b == T(1))
                    RunWhole<S, true>(coefficients, memories, firstOrder, input, toOutput, count);
                else
                    RunWhole<S, false>(coefficients, memories, firstOrder, input, toOutput, count);
            }
            else
            {
                for (int i = 0; i < count; ++i)
                    toOutput(i, Run(coefficients, memories, S, firstOrder, T(input[i])));
            }
            for (int s = 0; s < S; ++s)
                state.m_Sections[s] = memories[s];
            state.m_FirstOrder = firstOrder;
        }
    };
} // namespace Pellam::Audio::DSP::Algorithm
