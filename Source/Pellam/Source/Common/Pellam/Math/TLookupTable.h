#pragma once

#include "Pellam/Containers/IConstCount.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace Pellam::Core
{
    // The three evaluation rules of a lookup table. Each gets the table's storage, a sample position u already
    // clamped to [0, count - 1] and the value count (at least 1). The index clamps only bite where the position's
    // rounding in TIn reaches past the last value (float tables of more than 2^24 values): the reads stay inside
    // the storage whatever the table holds.

    // Nearest sample: u = k + 0.5 gives value k + 1. No guard sample.
    template <class TIn, class TOut> class TNearestInterpolator
    {
    public:
        static constexpr int kGuardCount = 0;
        static constexpr int kFirstValue = 0;

        static TOut Interpolate(const TOut* storage, TIn u, int count)
        {
            int i = static_cast<int>(u + TIn(0.5));
            if (i > count - 1)
                i = count - 1;
            return storage[i];
        }

        static void FillGuards(TOut*, int) {}
    };

    // Straight line between two neighbours; the guard after the last value repeats it, so that u = count - 1
    // reads a second sample without a test.
    template <class TIn, class TOut> class TLinearInterpolator
    {
    public:
        static constexpr int kGuardCount = 1;
        static constexpr int kFirstValue = 0;

        static TOut Interpolate(const TOut* storage, TIn u, int count)
        {
            int i = static_cast<int>(u);
            TIn f = u - TIn(i);
            if (i > count - 1)
            {
                i = count - 1;
                f = TIn(0);
            }
            return storage[i] + (storage[i + 1] - storage[i]) * f;
        }

        // An empty table has no last value: its guard is 0.
        static void FillGuards(TOut* storage, int count) { storage[count] = count > 0 ? storage[count - 1] : TOut(0); }
    };

    // Cubic segments whose slopes are the harmonic mean of the neighbouring differences, 0 at extremes: the curve
    // never overshoots the samples. Value k sits at storage position k + 1; the guards before the first and after
    // the last value make the curve flat at both ends.
    template <class TIn, class TOut> class TConstrainedSplineInterpolator
    {
    public:
        static constexpr int kGuardCount = 3;
        static constexpr int kFirstValue = 1;

        static TOut Interpolate(const TOut* storage, TIn u, int count)
        {
            const TIn p = u + TIn(1);
            int i = static_cast<int>(p);
            TIn t = p - TIn(i);
            if (i > count)
            {
                i = count;
                t = TIn(0);
            }
            const TOut y0 = storage[i - 1];
            const TOut y1 = storage[i];
            const TOut y2 = storage[i + 1];
            const TOut y3 = storage[i + 2];
            // Stored curves were computed with this rounding order; keep it.
            const TOut twoThirds = TOut(2) / TOut(3);
            const TOut d = y2 - y1;
            TOut s2 = TOut(0);
            if ((y3 - y2) * d > TOut(0))
                s2 = ((y3 - y2) * d) * twoThirds / (y3 - y1);
            TOut s1 = TOut(0);
            if ((y1 - y0) * d > TOut(0))
                s1 = ((y1 - y0) * d) * twoThirds / (y2 - y0);
            const TOut k = d - s2 - TOut(2) * s1;
            const TOut a3 = (TOut(2) * s2 - d + s1) - k;
            const TOut a2 = TOut(3) * k;
            const TOut a1 = d - a2 - a3;
            return ((a3 * t + a2) * t + a1) * t + y1;
        }

        static void FillGuards(TOut* storage, int count)
        {
            const TOut first = count > 0 ? storage[1] : TOut(0);
            const TOut last = count > 0 ? storage[count] : TOut(0);
            storage[0] = first;
            storage[count + 1] = last;
            storage[count + 2] = last;
        }
    };

    // The values of a function sampled at equal steps over [min, max], evaluated anywhere by the Interpolator's
    // rule. Value k belongs to min + k * (max - min) / (count - 1) and sits at storage position
    // k + Interpolator::kFirstValue; the guard samples around the values repeat the end values. Whoever writes
    // values directly (GetData) refreshes the guards afterwards (UpdateGuards).
    template <class T, class Interpolator> class TLookupTable : public virtual Containers::ICount
    {
    public:
        using ValueType = T;
        using InterpolatorType = Interpolator;

        static constexpr int kGuardCount = Interpolator::kGuardCount;
        static constexpr int kFirstValue = Interpolator::kFirstValue;
        // The values of a table are stored as one block of bytes whose size is an Int32.
        static constexpr int kMaxCount = static_cast<int>(std::numeric_limits<std::int32_t>::max() / sizeof(T));

        TLookupTable() : m_Count(0), m_Storage(kGuardCount), m_Data(nullptr), m_Min(0), m_Max(0), m_Scale(0)
        {
            for (int i = 0; i < kGuardCount; ++i)
                m_Storage[i] = T(0);
            m_Data = m_Storage.GetData();
        }

        TLookupTable(const TLookupTable& other)
            : Containers::IConstCount(), Containers::ICount(), m_Count(other.m_Count), m_Storage(other.m_Storage),
              m_Data(m_Storage.GetData()), m_Min(other.m_Min), m_Max(other.m_Max), m_Scale(other.m_Scale)
        {}

        TLookupTable& operator=(const TLookupTable& other)
        {
            if (this == &other)
                return *this;
            const int size = other.m_Storage.GetCount();
            m_Storage.SetCount(size, true);
            if (size > 0)
                std::memcpy(m_Storage.GetData(), other.m_Storage.GetData(), sizeof(T) * static_cast<std::size_t>(size));
            m_Data = m_Storage.GetData();
            m_Count = other.m_Count;
            m_Min = other.m_Min;
            m_Max = other.m_Max;
            m_Scale = other.m_Scale;
            return *this;
        }

        ~TLookupTable() override = default;

        int GetCount() const override { return m_Count; }

        // Keeps the leading samples; new ones are unspecified until written. A count below 0 or above kMaxCount
        // changes nothing.
        void SetCount(int count) override
        {
            if (count < 0 || count > kMaxCount)
                return;
            m_Storage.SetCount(count + kGuardCount, true);
            m_Data = m_Storage.GetData();
            m_Count = count;
            UpdateScale();
        }

        T GetMin() const { return m_Min; }
        T GetMax() const { return m_Max; }
        T GetScale() const { return m_Scale; }

        void SetMin(T min)
        {
            m_Min = min;
            UpdateScale();
        }

        void SetMax(T max)
        {
            m_Max = max;
            UpdateScale();
        }

        // The first storage element: value k is at GetData()[k + kFirstValue]. Valid until the next SetCount.
        T* GetData() { return m_Data; }
        const T* GetData() const { return m_Data; }

        // Value k, 0 <= k < GetCount().
        T GetSample(int k) const { return m_Data[k + kFirstValue]; }

        // Writes the guard samples from the end values (0 for an empty table).
        void UpdateGuards() { Interpolator::FillGuards(m_Data, m_Count); }

        // Samples f over the current count and range and rebuilds the guards. f takes and returns a double.
        template <class F> void Fill(const F& f)
        {
            const double min = static_cast<double>(m_Min);
            const double range = static_cast<double>(m_Max) - min;
            for (int k = 0; k < m_Count; ++k)
                m_Data[k + kFirstValue] = static_cast<T>(f(m_Count > 1 ? min + k * range / (m_Count - 1) : min));
            UpdateGuards();
        }

        // Real-time safe: no allocation, constant time. An empty table gives 0.
        T GetValue(T x) const
        {
            if (m_Count <= 0)
                return T(0);
            return Interpolator::Interpolate(m_Data, GetPosition(x), m_Count);
        }

        // The sample position of x, clamped to [0, count - 1]. NaN counts as beyond the maximum, and so does a
        // position that the bounds make NaN. Requires a count of at least 1.
        T GetPosition(T x) const
        {
            T c = x;
            if (!(x <= m_Max))
                c = m_Max;
            else if (x < m_Min)
                c = m_Min;
            return ClampPosition((c - m_Min) * m_Scale);
        }

        // Clamps a sample position into [0, count - 1], NaN going to the last value. Requires a count of at least 1.
        T ClampPosition(T position) const
        {
            const T last = static_cast<T>(m_Count - 1);
            if (!(position <= last))
                return last;
            if (position < T(0))
                return T(0);
            return position;
        }

        // The table's rule at a sample position already clamped by ClampPosition. Requires a count of at least 1.
        T Interpolate(T position) const { return Interpolator::Interpolate(m_Data, position, m_Count); }

    private:
        using CStorage = TDynamicVector<T, CStepGrowthStrategy, TMemoryCopier>;

        void UpdateScale()
        {
            if (m_Max != m_Min)
                m_Scale = static_cast<T>(m_Count - 1) / (m_Max - m_Min);
        }

        int m_Count;
        CStorage m_Storage;
        T* m_Data;
        T m_Min;
        T m_Max;
        T m_Scale;
    };

    template <class T> using TNearestLookupTable = TLookupTable<T, TNearestInterpolator<T, T>>;
    template <class T> using TLinearLookupTable = TLookupTable<T, TLinearInterpolator<T, T>>;
    template <class T> using TConstrainedSplineLookupTable = TLookupTable<T, TConstrainedSplineInterpolator<T, T>>;
} // namespace Pellam::Core
