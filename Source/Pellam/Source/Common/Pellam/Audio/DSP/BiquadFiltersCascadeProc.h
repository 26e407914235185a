#pragma once

#include "Pellam/Core/Array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace Pellam::Audio::DSP::Algorithm
{
    // Coefficients of one second-order section: y = b0·x + b1·x1 + b2·x2 + a1·y1 + a2·y2. The feedback
    // coefficients carry the sign that makes them added.
    template <class T> struct BiquadSection
    {
        T b0 = 0;
        T b1 = 0;
        T b2 = 0;
        T a1 = 0;
        T a2 = 0;
    };

    // Coefficients of the first-order section of an odd order: y = b0·x + b1·x1 + a1·y1.
    template <class T> struct BiquadFirstOrderSection
    {
        T b0 = 0;
        T b1 = 0;
        T a1 = 0;
    };

    // What one second-order section remembers: its last two inputs and outputs.
    template <class T> struct BiquadSectionState
    {
        T x1 = 0;
        T x2 = 0;
        T y1 = 0;
        T y2 = 0;
    };

    template <class T> struct BiquadFirstOrderState
    {
        T x1 = 0;
        T y1 = 0;
    };

    namespace Detail
    {
        // A recursion result too small to matter becomes +0.0, so that a decaying filter never runs on subnormal
        // arithmetic: doubles whose biased exponent is 0 or 1 (below 2^-1021), floats whose exponent is 0.
        template <class T> inline T FlushToZero(T value)
        {
            if constexpr (std::is_same_v<T, double>)
            {
                std::uint64_t bits;
                std::memcpy(&bits, &value, sizeof bits);
                return ((bits >> 52) & 0x7FF) < 2 ? 0.0 : value;
            }
            else
            {
                std::uint32_t bits;
                std::memcpy(&bits, &value, sizeof bits);
                return (bits & 0x7F800000u) == 0 ? T(0) : value;
            }
        }

        // Copies the live records and the room of another array, so that a copy can later grow back to the
        // source's room without reallocating.
        template <class R> void CopyRecords(Core::Array<R>& target, const Core::Array<R>& source)
        {
            target.SetCount(0, R{});
            if (target.GetSize() != source.GetSize())
            {
                target.Resize(source.GetSize());
                target.m_Size = source.GetSize();
            }
            target.SetCount(source.GetCount(), R{});
            std::copy(source.GetItems(), source.GetItems() + source.GetCount(), target.GetItems());
        }
    } // namespace Detail

    template <class T> class BiquadFiltersCascadeState;

    // A filter of order N run as ⌊N/2⌋ second-order sections followed, when N is odd, by one first-order
    // section. The coefficients are shared by every channel; each channel keeps a BiquadFiltersCascadeState.
    template <class T> class BiquadFiltersCascadeProc
    {
    public:
        // Negative orders count as 0: no sections, no first-order section, angle step 0 (as for order 0, which
        // has no angle to step).
        explicit BiquadFiltersCascadeProc(int order)
        {
            const int valid = std::max(order, 0);
            m_Sections.SetCount(valid / 2, BiquadSection<T>{});
            m_Odd = valid & 1;
            m_AngleStep = valid > 0 ? std::numbers::pi_v<T> / static_cast<T>(valid) : T(0);
        }

        BiquadFiltersCascadeProc(const BiquadFiltersCascadeProc& other) { *this = other; }

        BiquadFiltersCascadeProc& operator=(const BiquadFiltersCascadeProc& other)
        {
            if (this != &other)
            {
                Detail::CopyRecords(m_Sections, other.m_Sections);
                m_FirstOrder = other.m_FirstOrder;
                m_Odd = other.m_Odd;
                m_LastSectionWeight = other.m_LastSectionWeight;
                m_FirstOrderWeight = other.m_FirstOrderWeight;
                m_AngleStep = other.m_AngleStep;
            }
            return *this;
        }

        virtual ~BiquadFiltersCascadeProc() = default;

        // Runs one sample through the sections and, for an odd order, the first-order section, in place; every
        // section output is flushed. The state holds the memories of one channel; sections it lacks are not run.
        template <class S> void ProcessSample(BiquadFiltersCascadeState<S>& state, S& x) const;

        Core::Array<BiquadSection<T>> m_Sections;
        BiquadFirstOrderSection<T> m_FirstOrder;
        // Order & 1: the first-order section runs only when set.
        int m_Odd = 0;
        // Blend weights of the Butterworth modules' own kernel; zeroed whenever the order is set.
        T m_LastSectionWeight = 0;
        T m_FirstOrderWeight = 0;
        // π / order.
        T m_AngleStep = 0;
    };

    // What one channel of a cascade remembers between samples.
    template <class T> class BiquadFiltersCascadeState
    {
    public:
        BiquadFiltersCascadeState() = default;
        BiquadFiltersCascadeState(const BiquadFiltersCascadeState& other) { *this = other; }

        BiquadFiltersCascadeState& operator=(const BiquadFiltersCascadeState& other)
        {
            if (this != &other)
            {
                Detail::CopyRecords(m_Sections, other.m_Sections);
                m_FirstOrder = other.m_FirstOrder;
                m_Order = other.m_Order;
            }
            return *this;
        }

        // A clean state for a new filter: order / 2 section states in storage trimmed to fit, every memory
        // zeroed.
        void Setup(int order)
        {
            const int count = SectionsCount(order);
            m_Sections.SetCount(count, BiquadSectionState<T>{});
            if (m_Sections.GetSize() != count)
            {
                m_Sections.Resize(count);
                m_Sections.m_Size = count;
            }
            m_Order = order;
            std::fill(m_Sections.GetItems(), m_Sections.GetItems() + count, BiquadSectionState<T>{});
            m_FirstOrder = BiquadFirstOrderState<T>{};
        }

        // Follows an order change of a running filter: the sections that remain keep their memories, the ones
        // that appear start at zero, and storage only grows, so moving within the room never allocates.
        void SetOrder(int order)
        {
            const int count = SectionsCount(order);
            if (count != m_Sections.GetCount())
                m_Sections.SetCount(count, BiquadSectionState<T>{});
            if ((order & 1) != 0 && order > m_Order)
                m_FirstOrder = BiquadFirstOrderState<T>{};
            m_Order = order;
        }

        Core::Array<BiquadSectionState<T>> m_Sections;
        BiquadFirstOrderState<T> m_FirstOrder;
        int m_Order = 0;

    private:
        // A negative order has no sections.
        static int SectionsCount(int order) { return std::max(order / 2, 0); }
    };

    template <class T>
    template <class S>
    void BiquadFiltersCascadeProc<T>::ProcessSample(BiquadFiltersCascadeState<S>& state, S& x) const
    {
        const int count = std::min(m_Sections.GetCount(), state.m_Sections.GetCount());
        const BiquadSection<T>* sections = m_Sections.GetItems();
        BiquadSectionState<S>* memories = state.m_Sections.GetItems();
        S input = x;
        for (int i = 0; i < count; ++i)
        {
            const BiquadSection<T>& c = sections[i];
            BiquadSectionState<S>& m = memories[i];
            // The grouping is part of the result: keep it.
            const S y =
                Detail::FlushToZero<S>(c.a2 * m.y2 + ((c.b2 * m.x2 + c.a1 * m.y1) + (c.b1 * m.x1 + c.b0 * input)));
            m.x2 = m.x1;
            m.x1 = input;
            m.y2 = m.y1;
            m.y1 = y;
            input = y;
        }
        if (m_Odd != 0)
        {
            const BiquadFirstOrderSection<T>& c = m_FirstOrder;
            BiquadFirstOrderState<S>& m = state.m_FirstOrder;
            const S y = Detail::FlushToZero<S>(c.a1 * m.y1 + (c.b0 * input + c.b1 * m.x1));
            m.x1 = input;
            m.y1 = y;
            input = y;
        }
        x = input;
    }
} // namespace Pellam::Audio::DSP::Algorithm
