#include "Pellam/Audio/DSP/FFT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>

namespace Pellam::Audio::DSP::Algorithm
{
    namespace
    {
        constexpr int kMaxLength = 1 << 30;
        constexpr double kPi = std::numbers::pi;

        template <class T> constexpr T kSqrtHalf = T(0.70710678118654752440);
        // cos(π/8) and sin(π/8), the twiddles of the 16-point kernel.
        template <class T> constexpr T kCosEighthPi = T(0.92387953251128675613);
        template <class T> constexpr T kSinEighthPi = T(0.38268343236508977173);

        // Recurrences are re-seeded this often (in steps) so that their drift stays far below float precision.
        constexpr int kLevelReseed = 128;
        constexpr int kSplitReseed = 256;
        constexpr int kCosineReseed = 128;
        constexpr int kTableReseed = 64;
        // The float transforms tabulate the twiddles of levels up to this many points on the stack (4 KB); the
        // few larger levels run on recurrences.
        constexpr int kStackTablePoints = 2048;
        // Bit reversals of up to 2^20 points come from a stack table of 2^10 entries, longer ones are computed.
        constexpr int kStackReversalBits = 10;

        bool IsValidLength(int n, int minimum)
        {
            return n >= minimum && n <= kMaxLength && std::has_single_bit(static_cast<unsigned>(n));
        }

        int Log2(int n)
        {
            return std::countr_zero(static_cast<unsigned>(n));
        }

        // e^(iθk) for k = 1, 2, ... by complex recurrence in double precision, re-seeded from cos and sin at
        // fixed intervals.
        class CRotor
        {
        public:
            CRotor(double step, int interval)
                : m_Step(step), m_StepCos(std::cos(step)), m_StepSin(std::sin(step)), m_Interval(interval)
            {}

            void Advance()
            {
                ++m_Index;
                if (++m_SinceSeed == m_Interval)
                {
                    m_SinceSeed = 0;
                    m_Cos = std::cos(m_Step * m_Index);
                    m_Sin = std::sin(m_Step * m_Index);
                }
                else
                {
                    const double c = m_Cos * m_StepCos - m_Sin * m_StepSin;
                    m_Sin = m_Sin * m_StepCos + m_Cos * m_StepSin;
                    m_Cos = c;
                }
            }

            double Cos() const { return m_Cos; }
            double Sin() const { return m_Sin; }

        private:
            double m_Step;
            double m_StepCos;
            double m_StepSin;
            int m_Interval;
            int m_Index = 0;
            int m_SinceSeed = 0;
            double m_Cos = 1.0;
            double m_Sin = 0.0;
        };

        // One complex value per vector of two (SSE on x86-64), which halves the instruction count of the
        // butterflies; the arithmetic is that of the scalar form.
        template <class T> struct CComplexVector;

        template <> struct CComplexVector<double>
        {
            typedef double Type __attribute__((vector_size(16)));
        };

        template <> struct CComplexVector<float>
        {
            typedef float Type __attribute__((vector_size(8)));
        };

        template <class T> using TComplexVector = typename CComplexVector<T>::Type;

        template <class T> inline TComplexVector<T> Load(const T* p)
        {
            TComplexVector<T> v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }

        template <class T> inline void Store(T* p, TComplexVector<T> v)
        {
            std::memcpy(p, &v, sizeof v);
        }

        // One split-radix step per index j of a block of 4q points: the first half keeps the sums (it is
        // transformed next as one block), the two last quarters take the differences times w^j and w^3j. Positive
        // selects e^(+i); (c1, s1) and (c3, s3) are cos and sin of θ and 3θ, θ = 2πj/4q.
        template <class T, bool Positive> struct CButterflies
        {
            using V = TComplexVector<T>;

            // u = t1 ∓ i·t2 and v = t1 ± i·t2 (upper signs for e^(-i)); -i·t2 = (t2i, -t2r).
            static void Differences(V t1, V t2, V& u, V& v)
            {
                const V z = V{t2[1], -t2[0]};
                if constexpr (Positive)
                {
                    u = t1 - z;
                    v = t1 + z;
                }
                else
                {
                    u = t1 + z;
                    v = t1 - z;
                }
            }

            // z·e^(±iθ) from cos θ and sin θ.
            static V Rotate(V z, T c, T s)
            {
                const V swapped = V{z[1], z[0]};
                if constexpr (Positive)
                    return z * V{c, c} + swapped * V{-s, s};
                else
                    return z * V{c, c} + swapped * V{s, -s};
            }

            static void First(T* x, int q)
            {
                T* p1 = x + 2 * q;
                T* p2 = p1 + 2 * q;
                T* p3 = p2 + 2 * q;
                const V a = Load(x);
                const V b = Load(p1);
                const V c = Load(p2);
                const V d = Load(p3);
                Store(x, a + c);
                Store(p1, b + d);
                V u;
                V v;
                Differences(a - c, b - d, u, v);
                Store(p2, u);
                Store(p3, v);
            }

            static void Twiddled(T* x, int q, int j, T c1, T s1, T c3, T s3)
            {
                T* p0 = x + 2 * j;
                T* p1 = p0 + 2 * q;
                T* p2 = p1 + 2 * q;
                T* p3 = p2 + 2 * q;
                const V a = Load(p0);
                const V b = Load(p1);
                const V c = Load(p2);
                const V d = Load(p3);
                Store(p0, a + c);
                Store(p1, b + d);
                V u;
                V v;
                Differences(a - c, b - d, u, v);
                Store(p2, Rotate(u, c1, s1));
                Store(p3, Rotate(v, c3, s3));
            }

            // j = q/2: θ = π/4.
            static void Eighth(T* x, int q)
            {
                const T r = kSqrtHalf<T>;
                Twiddled(x, q, q / 2, r, r, -r, r);
            }
        };

        // Split-radix decimation in frequency over interleaved complex points; the result is in bit-reversed
        // order. Levels of up to tablePoints points read their twiddles from the table, (cos θ, sin θ, cos 3θ,
        // sin 3θ) for θ = 2πj/tablePoints and j < tablePoints/8, by stride; larger ones run rotors.
        template <class T, bool Positive> class CSplitRadix
        {
        public:
            CSplitRadix(const T* table, int tablePoints) : m_Table(table), m_TablePoints(tablePoints) {}

            void Run(T* x, int points) const
            {
                switch (points)
                {
                case 1:
                    return;
                case 2:
                    Fixed2(x);
                    return;
                case 4:
                    Fixed4(x);
                    return;
                case 8:
                    Fixed8(x);
                    return;
                case 16:
                    Fixed16(x);
                    return;
                default:
                    break;
                }
                Level(x, points);
                Run(x, points / 2);
                Run(x + points, points / 4);
                Run(x + points + points / 2, points / 4);
            }

        private:
            using Butterflies = CButterflies<T, Positive>;

            static void Fixed2(T* x)
            {
                const T r = x[0] - x[2];
                const T i = x[1] - x[3];
                x[0] += x[2];
                x[1] += x[3];
                x[2] = r;
                x[3] = i;
            }

            static void Fixed4(T* x)
            {
                Butterflies::First(x, 1);
                Fixed2(x);
            }

            static void Fixed8(T* x)
            {
                Butterflies::First(x, 2);
                Butterflies::Eighth(x, 2);
                Fixed4(x);
                Fixed2(x + 8);
                Fixed2(x + 12);
            }

            static void Fixed16(T* x)
            {
                const T c = kCosEighthPi<T>;
                const T s = kSinEighthPi<T>;
                Butterflies::First(x, 4);
                Butterflies::Twiddled(x, 4, 1, c, s, s, c);
                Butterflies::Eighth(x, 4);
                Butterflies::Twiddled(x, 4, 3, s, c, -c, -s);
                Fixed8(x);
                Fixed4(x + 16);
                Fixed4(x + 24);
            }

            // Index j and its mirror q - j share one table entry: θ' = π/2 - θ swaps cos and sin, and
            // 3θ' = 3π/2 - 3θ gives (-sin 3θ, -cos 3θ).
            void Level(T* x, int points) const
            {
                const int q = points / 4;
                const int e = points / 8;
                Butterflies::First(x, q);
                if (points <= m_TablePoints)
                {
                    const int stride = 4 * (m_TablePoints / points);
                    const T* t = m_Table;
                    for (int j = 1; j < e; ++j)
                    {
                        t += stride;
                        Butterflies::Twiddled(x, q, j, t[0], t[1], t[2], t[3]);
                        Butterflies::Twiddled(x, q, q - j, t[1], t[0], -t[3], -t[2]);
                    }
                }
                else
                {
                    const double step = 2.0 * kPi / points;
                    CRotor w1(step, kLevelReseed);
                    CRotor w3(3.0 * step, kLevelReseed);
                    for (int j = 1; j < e; ++j)
                    {
                        w1.Advance();
                        w3.Advance();
                        const T c1 = static_cast<T>(w1.Cos());
                        const T s1 = static_cast<T>(w1.Sin());
                        const T c3 = static_cast<T>(w3.Cos());
                        const T s3 = static_cast<T>(w3.Sin());
                        Butterflies::Twiddled(x, q, j, c1, s1, c3, s3);
                        Butterflies::Twiddled(x, q, q - j, s1, c1, -s3, -c3);
                    }
                }
                Butterflies::Eighth(x, q);
            }

            const T* m_Table;
            int m_TablePoints;
        };

        // Puts interleaved complex points from bit-reversed into natural order. The index is split into a high
        // and a low half of h bits each (and a middle bit when the bit count is odd), so h-bit reversals suffice.
        template <class T, class Reverse> void BitReverse(T* a, int points, const Reverse& reverse)
        {
            const int bits = Log2(points);
            if (bits < 2)
                return;
            const int h = bits / 2;
            const int side = 1 << h;
            const auto swap = [a](int i, int j) {
                std::swap(a[2 * i], a[2 * j]);
                std::swap(a[2 * i + 1], a[2 * j + 1]);
            };
            if ((bits & 1) == 0)
            {
                for (int hi = 0; hi < side; ++hi)
                {
                    const int rhi = reverse(hi, h);
                    for (int lo = 0; lo < side; ++lo)
                    {
                        const int i = (hi << h) | lo;
                        const int j = (reverse(lo, h) << h) | rhi;
                        if (i < j)
                            swap(i, j);
                    }
                }
            }
            else
            {
                for (int hi = 0; hi < side; ++hi)
                {
                    const int rhi = reverse(hi, h);
                    for (int lo = 0; lo < side; ++lo)
                    {
                        const int i = (hi << (h + 1)) | lo;
                        const int j = (reverse(lo, h) << (h + 1)) | rhi;
                        if (i < j)
                            swap(i, j);
                        if ((i | side) < (j | side))
                            swap(i | side, j | side);
                    }
                }
            }
        }

        // Reversal of the low `bits` bits of x (1 <= bits <= 31).
        int ReverseBits(int x, int bits)
        {
            std::uint32_t v = static_cast<std::uint32_t>(x);
            v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
            v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
            v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
            v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
            v = (v >> 16) | (v << 16);
            return static_cast<int>(v >> (32 - bits));
        }

        // (½·cos φ, ½·sin φ) for φ = πk/(2·steps), k = 1, 2, ...: read from the quarter-wave cosine table, whose
        // entry i holds ½·cos(πi/(2·nc)), the sine being the cosine read backwards.
        class CTableQuarterWave
        {
        public:
            CTableQuarterWave(const double* cosines, int count, int steps)
                : m_Cos(cosines), m_Sin(cosines + count), m_Stride(count / steps)
            {}

            std::pair<double, double> Next()
            {
                m_Cos += m_Stride;
                m_Sin -= m_Stride;
                return {*m_Cos, *m_Sin};
            }

        private:
            const double* m_Cos;
            const double* m_Sin;
            int m_Stride;
        };

        class CRotorQuarterWave
        {
        public:
            CRotorQuarterWave(int steps, int interval) : m_Rotor(kPi / (2.0 * steps), interval) {}

            std::pair<float, float> Next()
            {
                m_Rotor.Advance();
                return {static_cast<float>(0.5 * m_Rotor.Cos()), static_cast<float>(0.5 * m_Rotor.Sin())};
            }

        private:
            CRotor m_Rotor;
        };

        // The double transforms' tables, as the work areas hold them.
        struct CTableContext
        {
            const double* m_Twiddles;
            int m_TwiddlePoints;
            const double* m_Cosines;
            int m_CosineCount;
            const int* m_BitReversal;
            int m_BitReversalBits;

            void Complex(double* a, int points, bool positive) const
            {
                if (positive)
                    CSplitRadix<double, true>(m_Twiddles, m_TwiddlePoints).Run(a, points);
                else
                    CSplitRadix<double, false>(m_Twiddles, m_TwiddlePoints).Run(a, points);
                const int* table = m_BitReversal;
                const int tableBits = m_BitReversalBits;
                BitReverse(a, points, [table, tableBits](int x, int bits) { return table[x] >> (tableBits - bits); });
            }

            CTableQuarterWave QuarterWave(int steps, int) const
            {
                return CTableQuarterWave(m_Cosines, m_CosineCount, steps);
            }
        };

        // (cos θ, sin θ, cos 3θ, sin 3θ) for θ = 2πj/points, j < points/8.
        void FillTwiddles(float* table, int points)
        {
            const double step = 2.0 * kPi / points;
            CRotor w1(step, kTableReseed);
            CRotor w3(3.0 * step, kTableReseed);
            table[0] = 1.0f;
            table[1] = 0.0f;
            table[2] = 1.0f;
            table[3] = 0.0f;
            for (int j = 1; j < points / 8; ++j)
            {
                w1.Advance();
                w3.Advance();
                table[4 * j] = static_cast<float>(w1.Cos());
                table[4 * j + 1] = static_cast<float>(w1.Sin());
                table[4 * j + 2] = static_cast<float>(w3.Cos());
                table[4 * j + 3] = static_cast<float>(w3.Sin());
            }
        }

        // The float transforms keep nothing between calls: each complex transform tabulates its smaller levels'
        // twiddles on the stack and runs the rest on recurrences.
        struct CRecurrenceContext
        {
            void Complex(float* a, int points, bool positive) const
            {
                alignas(16) float table[kStackTablePoints / 2];
                const int tablePoints = std::min(points, kStackTablePoints);
                if (tablePoints >= 32)
                    FillTwiddles(table, tablePoints);
                if (positive)
                    CSplitRadix<float, true>(table, tablePoints).Run(a, points);
                else
                    CSplitRadix<float, false>(table, tablePoints).Run(a, points);
                const int half = Log2(points) / 2;
                if (half <= kStackReversalBits)
                {
                    int reversals[1 << kStackReversalBits];
                    for (int x = 0; x < (1 << half); ++x)
                        reversals[x] = half > 0 ? ReverseBits(x, half) : 0;
                    BitReverse(a, points, [&reversals](int x, int) { return reversals[x]; });
                }
                else
                {
                    BitReverse(a, points, [](int x, int bits) { return ReverseBits(x, bits); });
                }
            }

            CRotorQuarterWave QuarterWave(int steps, int interval) const { return CRotorQuarterWave(steps, interval); }
        };

        // Real transform of n = 2N values from the complex one of the N pairs. With A = Z[k], B = Z[N-k] and
        // w = e^(+2πik/n): X[k] = A - Y and X[N-k] = B + conj(Y), Y = g·(A - conj(B)), g = ½ + i·w/2. The
        // backward direction is the same with conj(g). Pairs k, N-k for 0 < k < N/2; Z[N/2] maps to itself.
        template <class T, class Ctx> void SplitForward(T* a, int n, const Ctx& context)
        {
            const int half = n / 2;
            auto wave = context.QuarterWave(n / 4, kSplitReseed);
            for (int k = 1; k < n / 4; ++k)
            {
                const auto [hc, hs] = wave.Next();
                const T gr = T(0.5) - hs;
                const T gi = hc;
                T* p = a + 2 * k;
                T* q = a + 2 * (half - k);
                const T dr = p[0] - q[0];
                const T di = p[1] + q[1];
                const T yr = gr * dr - gi * di;
                const T yi = gr * di + gi * dr;
                p[0] -= yr;
                p[1] -= yi;
                q[0] += yr;
                q[1] -= yi;
            }
        }

        template <class T, class Ctx> void SplitBackward(T* a, int n, const Ctx& context)
        {
            const int half = n / 2;
            auto wave = context.QuarterWave(n / 4, kSplitReseed);
            for (int k = 1; k < n / 4; ++k)
            {
                const auto [hc, hs] = wave.Next();
                const T gr = T(0.5) - hs;
                const T gi = hc;
                T* p = a + 2 * k;
                T* q = a + 2 * (half - k);
                const T dr = p[0] - q[0];
                const T di = p[1] + q[1];
                const T yr = gr * dr + gi * di;
                const T yi = gr * di - gi * dr;
                p[0] -= yr;
                p[1] -= yi;
                q[0] += yr;
                q[1] -= yi;
            }
        }

        template <class T, class Ctx> void RealForward(T* a, int n, const Ctx& context)
        {
            if (n >= 4)
                context.Complex(a, n / 2, true);
            if (n > 4)
                SplitForward(a, n, context);
            const T difference = a[0] - a[1];
            a[0] += a[1];
            a[1] = difference;
        }

        // The backward real transform after its first step, which turns a[0], a[1] into the halves of the sum and
        // the difference of the DC and Nyquist values.
        template <class T, class Ctx> void RealBackwardCore(T* a, int n, const Ctx& context)
        {
            if (n > 4)
                SplitBackward(a, n, context);
            if (n >= 4)
                context.Complex(a, n / 2, false);
        }

        template <class T, class Ctx> void RealBackward(T* a, int n, const Ctx& context)
        {
            a[1] = (a[0] - a[1]) * T(0.5);
            a[0] -= a[1];
            RealBackwardCore(a, n, context);
        }

        // The rotation by e^(-iπk/2n) that turns the Hartley-like output of the real transform into the cosine
        // transform, on the pairs k, n-k; the 2×2 matrix is symmetric, so it is also its own transpose.
        template <class T, class Ctx> void CosineTwiddle(T* a, int n, const Ctx& context)
        {
            auto wave = context.QuarterWave(n, kCosineReseed);
            for (int k = 1; k < n / 2; ++k)
            {
                const auto [hc, hs] = wave.Next();
                const T plus = hc + hs;
                const T minus = hc - hs;
                const T u = a[k];
                const T v = a[n - k];
                a[k] = minus * u + plus * v;
                a[n - k] = plus * u - minus * v;
            }
            a[n / 2] *= kSqrtHalf<T>;
        }

        // DCT-II: neighbour sums and differences pack the even/odd reordering of the input as a half spectrum
        // whose backward real transform is its Hartley transform; the twiddle then gives the cosine transform.
        template <class T, class Ctx> void CosineBackward(T* a, int n, const Ctx& context)
        {
            if (n < 2)
                return;
            const T last = a[n - 1];
            for (int m = n / 2 - 1; m >= 1; --m)
            {
                const T x = a[2 * m];
                const T y = a[2 * m - 1];
                a[2 * m] = x + y;
                a[2 * m + 1] = x - y;
            }
            a[1] = a[0] - last;
            a[0] += last;
            RealBackwardCore(a, n, context);
            CosineTwiddle(a, n, context);
        }

        // DCT-III: the transpose of the steps above, in reverse order.
        template <class T, class Ctx> void CosineForward(T* a, int n, const Ctx& context)
        {
            if (n < 2)
                return;
            CosineTwiddle(a, n, context);
            RealForward(a, n, context);
            const T second = a[1];
            for (int m = 1; m < n / 2; ++m)
            {
                const T x = a[2 * m];
                const T y = a[2 * m + 1];
                a[2 * m - 1] = x - y;
                a[2 * m] = x + y;
            }
            a[n - 1] = second;
        }

        template <class T> void NegateOdd(T* a, int n)
        {
            for (int j = 1; j < n; j += 2)
                a[j] = -a[j];
        }

        // DST-II at k is the DCT-II of the alternated input at n-1-k.
        template <class T, class Ctx> void SineBackward(T* a, int n, const Ctx& context)
        {
            NegateOdd(a, n);
            CosineBackward(a, n, context);
            std::reverse(a, a + n);
        }

        template <class T, class Ctx> void SineForward(T* a, int n, const Ctx& context)
        {
            std::reverse(a, a + n);
            CosineForward(a, n, context);
            NegateOdd(a, n);
        }

        // x[0..2h-1] holds h values then h others; afterwards they alternate. With scratch of h values the move
        // is linear; without, blocks are swapped recursively ([A1 A2 B1 B2] -> [A1 B1 A2 B2]).
        template <class T> void Interleave(T* x, int h, T* scratch)
        {
            if (h < 2)
                return;
            if (scratch != nullptr)
            {
                std::copy(x + h, x + 2 * h, scratch);
                for (int k = h - 1; k >= 1; --k)
                {
                    x[2 * k] = x[k];
                    x[2 * k + 1] = scratch[k];
                }
                x[1] = scratch[0];
                return;
            }
            const int q = h / 2;
            std::swap_ranges(x + q, x + h, x + h);
            Interleave(x, q, scratch);
            Interleave(x + h, q, scratch);
        }

        // DCT-I of x[0..m-1] followed by *last (the value at m). The sums of mirrored values give the even outputs
        // (a DCT-I of half the length, ending at *last again), their differences the odd ones (a DCT-III).
        template <class T, class Ctx> void SymmetricCosine(T* x, int m, T* last, T* scratch, const Ctx& context)
        {
            if (m == 1)
            {
                const T sum = x[0] + *last;
                *last = x[0] - *last;
                x[0] = sum;
                return;
            }
            const int h = m / 2;
            for (int j = 1; j < h; ++j)
            {
                const T u = x[j];
                const T v = x[m - j];
                x[j] = u + v;
                x[m - j] = u - v;
            }
            const T u = x[0];
            x[0] = u + *last;
            *last = u - *last;
            std::swap(x[h], *last);
            std::reverse(x + h + 1, x + m);
            CosineForward(x + h, h, context);
            SymmetricCosine(x, h, last, scratch, context);
            Interleave(x, h, scratch);
        }

        // DST-I of x[0..m-1]: differences of mirrored values give the even outputs (a DST-I of half the length),
        // sums the odd ones (a DST-III).
        template <class T, class Ctx> void AntisymmetricSine(T* x, int m, T* scratch, const Ctx& context)
        {
            if (m == 1)
            {
                x[0] = T(0);
                return;
            }
            const int h = m / 2;
            for (int j = 1; j < h; ++j)
            {
                const T u = x[j];
                const T v = x[m - j];
                x[j] = u - v;
                x[m - j] = u + v;
            }
            std::reverse(x + h, x + m);
            SineForward(x + h, h, context);
            AntisymmetricSine(x, h, scratch, context);
            Interleave(x, h, scratch);
        }

        // Builds what a call needs (a twiddle table of at least nw entries, a cosine table of at least nc) unless
        // the work areas hold it already.
        CTableContext PrepareTables(int* ip, double* w, int nw, int nc)
        {
            if (ip[0] == 0 || nw > ip[0])
                MakeTwiddleTable(nw, ip, w);
            if (nc > ip[1])
                MakeCosineTable(nc, ip, w + ip[0]);
            const int points = 2 * ip[0];
            const int bits = points > 0 ? Log2(points) / 2 : 0;
            return CTableContext{w, points, w + ip[0], ip[1], ip + 2, bits};
        }
    } // namespace

    void MakeTwiddleTable(int nw, int* ip, double* w)
    {
        if (ip == nullptr)
            return;
        ip[0] = std::max(nw, 0);
        ip[1] = 1;
        if (nw < 4 || w == nullptr)
        {
            MakeBitReversalTable(nw, ip);
            return;
        }
        const int points = 2 * nw;
        const double step = 2.0 * kPi / points;
        for (int j = 0; j < nw / 4; ++j)
        {
            w[4 * j] = std::cos(step * j);
            w[4 * j + 1] = std::sin(step * j);
            w[4 * j + 2] = std::cos(3.0 * step * j);
            w[4 * j + 3] = std::sin(3.0 * step * j);
        }
        MakeBitReversalTable(nw, ip);
    }

    void MakeBitReversalTable(int nw, int* ip)
    {
        if (ip == nullptr || nw < 1 || nw > kMaxLength / 2)
            return;
        const int bits = Log2(static_cast<int>(std::bit_floor(static_cast<unsigned>(2 * nw)))) / 2;
        int* table = ip + 2;
        table[0] = 0;
        // Doubling: the reversals of 2^b values give those of 2^(b+1), each once shifted and once with the new
        // bit added at the top.
        for (int b = 0, size = 1; b < bits; ++b, size *= 2)
        {
            for (int x = 0; x < size; ++x)
            {
                table[x] <<= 1;
                table[x + size] = table[x] | 1;
            }
        }
    }

    void MakeCosineTable(int nc, int* ip, double* c)
    {
        if (ip == nullptr)
            return;
        ip[1] = nc;
        if (nc <= 1 || c == nullptr)
            return;
        const double step = kPi / (2.0 * nc);
        for (int k = 0; k < nc; ++k)
            c[k] = 0.5 * std::cos(step * k);
    }

    void RealFFT(int n, int isgn, double* a, int* ip, double* w)
    {
        if (!IsValidLength(n, 2) || a == nullptr || ip == nullptr || w == nullptr)
            return;
        const CTableContext context = PrepareTables(ip, w, n / 4, n / 4);
        if (isgn >= 0)
            RealForward(a, n, context);
        else
            RealBackward(a, n, context);
    }

    void ComplexFFT(int n, int isgn, double* a, int* ip, double* w)
    {
        // One point needs no table, so w may be empty then.
        if (!IsValidLength(n, 2) || a == nullptr || ip == nullptr || (w == nullptr && n > 2))
            return;
        const CTableContext context = PrepareTables(ip, w, n / 4, 0);
        context.Complex(a, n / 2, isgn >= 0);
    }

    void CosineTransform(int n, int isgn, double* a, int* ip, double* w)
    {
        if (!IsValidLength(n, 1) || a == nullptr || ip == nullptr || w == nullptr || n == 1)
            return;
        const CTableContext context = PrepareTables(ip, w, n / 4, n);
        if (isgn >= 0)
            CosineForward(a, n, context);
        else
            CosineBackward(a, n, context);
    }

    void SineTransform(int n, int isgn, double* a, int* ip, double* w)
    {
        if (!IsValidLength(n, 1) || a == nullptr || ip == nullptr || w == nullptr || n == 1)
            return;
        const CTableContext context = PrepareTables(ip, w, n / 4, n);
        if (isgn >= 0)
            SineForward(a, n, context);
        else
            SineBackward(a, n, context);
    }

    void SymmetricCosineTransform(int n, double* a, double* t, int* ip, double* w)
    {
        // Length 1 is a single butterfly: no tables and no scratch.
        if (!IsValidLength(n, 1) || a == nullptr || (n > 1 && (t == nullptr || ip == nullptr || w == nullptr)))
            return;
        if (n == 1)
        {
            const double sum = a[0] + a[1];
            a[1] = a[0] - a[1];
            a[0] = sum;
            return;
        }
        const CTableContext context = PrepareTables(ip, w, n / 8, n / 2);
        SymmetricCosine(a, n, a + n, t, context);
    }

    void AntisymmetricSineTransform(int n, double* a, double* t, int* ip, double* w)
    {
        if (!IsValidLength(n, 1) || a == nullptr || (n > 1 && (t == nullptr || ip == nullptr || w == nullptr)))
            return;
        if (n == 1)
        {
            a[0] = 0.0;
            return;
        }
        const CTableContext context = PrepareTables(ip, w, n / 8, n / 2);
        AntisymmetricSine(a, n, t, context);
    }

    void RealFFT(int n, int isgn, float* a)
    {
        if (!IsValidLength(n, 2) || a == nullptr)
            return;
        const CRecurrenceContext context;
        if (isgn >= 0)
            RealForward(a, n, context);
        else
            RealBackward(a, n, context);
    }

    void ComplexFFT(int n, int isgn, float* a)
    {
        if (!IsValidLength(n, 2) || a == nullptr)
            return;
        CRecurrenceContext().Complex(a, n / 2, isgn >= 0);
    }

    void CosineTransform(int n, int isgn, float* a)
    {
        if (!IsValidLength(n, 1) || a == nullptr)
            return;
        const CRecurrenceContext context;
        if (isgn >= 0)
            CosineForward(a, n, context);
        else
            CosineBackward(a, n, context);
    }

    void SineTransform(int n, int isgn, float* a)
    {
        if (!IsValidLength(n, 1) || a == nullptr)
            return;
        const CRecurrenceContext context;
        if (isgn >= 0)
            SineForward(a, n, context);
        else
            SineBackward(a, n, context);
    }

    void SymmetricCosineTransform(int n, float* a)
    {
        if (!IsValidLength(n, 1) || a == nullptr)
            return;
        SymmetricCosine(a, n, a + n, static_cast<float*>(nullptr), CRecurrenceContext());
    }

    void AntisymmetricSineTransform(int n, float* a)
    {
        if (!IsValidLength(n, 1) || a == nullptr)
            return;
        AntisymmetricSine(a, n, static_cast<float*>(nullptr), CRecurrenceContext());
    }
} // namespace Pellam::Audio::DSP::Algorithm
