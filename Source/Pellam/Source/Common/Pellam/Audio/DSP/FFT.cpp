#include "Pellam/Audio/DSP/FFT.h"
#include "Pellam/Audio/DSP/FFTRegisterWidth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// Functions that use 256-bit registers; they run only where the processor reports them.
#define PELLAM_FFT_WIDE __attribute__((target("avx")))
// The small helpers of those functions, always inlined into them.
#define PELLAM_FFT_WIDE_INLINE __attribute__((target("avx"), always_inline))
#endif
#endif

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
        // and a low half of h bits each (and a middle bit when the bit count is odd), so h-bit reversals suffice:
        // (hi, lo) trades places with (rev lo, rev hi), and running over the pairs whose reversed low half exceeds
        // the high half visits each exchange once. Points move whole, as one unit of two values.
        template <class T, class Reverse> void BitReverse(T* a, int points, const Reverse& reverse)
        {
            const int bits = Log2(points);
            if (bits < 2)
                return;
            const int h = bits / 2;
            const int side = 1 << h;
            const int shift = h + (bits & 1);
            const bool odd = (bits & 1) != 0;
            const auto swap = [a](int i, int j) {
                T u[2];
                T v[2];
                std::memcpy(u, a + 2 * i, sizeof u);
                std::memcpy(v, a + 2 * j, sizeof v);
                std::memcpy(a + 2 * i, v, sizeof v);
                std::memcpy(a + 2 * j, u, sizeof u);
            };
            // The outer loop runs over the reversed high half, so that the far ends of the exchanges of
            // successive rounds share cache lines.
            const auto run = [&](const auto& rev) {
                for (int rhi = 0; rhi < side; ++rhi)
                {
                    const int hi = rev(rhi);
                    for (int m = hi + 1; m < side; ++m)
                    {
                        const int i = (hi << shift) | rev(m);
                        const int j = (m << shift) | rhi;
                        swap(i, j);
                        if (odd)
                            swap(i | side, j | side);
                    }
                }
            };
            if (h <= kStackReversalBits)
            {
                int table[1 << kStackReversalBits];
                for (int x = 0; x < side; ++x)
                    table[x] = reverse(x, h);
                run([&table](int x) { return table[x]; });
            }
            else
            {
                run([&reverse, h](int x) { return reverse(x, h); });
            }
        }

        // Reversal of the low `bits` bits of x (1 <= bits <= 31).
        constexpr int ReverseBits(int x, int bits)
        {
            std::uint32_t v = static_cast<std::uint32_t>(x);
            v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
            v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
            v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
            v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
            v = (v >> 16) | (v << 16);
            return static_cast<int>(v >> (32 - bits));
        }

        // Bit reversal by tiles, for 2^(2·TileBits) points and more (TileBits = kTileBits unless a caller picks
        // smaller tiles). With the index split as (a, c, b), a and b of TileBits bits each, the reversal sends
        // (a, c, b) to (rev b, rev c, rev a): the tile of c (2^TileBits rows a, each a contiguous run b) fills the
        // tile of rev c, transposed and reversed. Tiles pass through two buffers,
        // so each point is read and written once, a run at a time; point by point exchanges would hit cache lines
        // a power-of-two stride apart, which share a few cache sets.
        constexpr int kTileBits = 4;
        constexpr int kTileSide = 1 << kTileBits;

        // A tile's rows, each Side interleaved points.
        template <class T, int Side = kTileSide> using TTile = T[Side][2 * Side];

        // loadTile(tile, rows) fills the tile from the 2^TileBits rows of the array.
        template <int TileBits = kTileBits, class T, class LoadTile>
        void BitReverseTiled(T* a, int points, const LoadTile& loadTile)
        {
            static constexpr int Side = 1 << TileBits;
            const int bits = Log2(points);
            const int middleBits = bits - 2 * TileBits;
            const int rowShift = bits - TileBits;
            int reversed[Side];
            for (int x = 0; x < Side; ++x)
                reversed[x] = ReverseBits(x, TileBits);
            TTile<T, Side> first;
            TTile<T, Side> second;
            const auto load = [a, rowShift, &loadTile](TTile<T, Side>& tile, int c) {
                T* rows[Side];
                for (int row = 0; row < Side; ++row)
                    rows[row] = a + 2 * ((row << rowShift) | (c << TileBits));
                loadTile(tile, rows);
            };
            const auto store = [a, rowShift, &reversed](const TTile<T, Side>& tile, int c) {
#if defined(__SSE2__)
                if constexpr (sizeof(T) == 4)
                {
                    // Float points are 64-bit units, two to a register. Rows A and A + half read the adjacent
                    // columns rev A and rev A + 1, and points B and B + 1 the rows rev B and rev B + half: 2×2
                    // transposes.
                    constexpr int half = Side / 2;
                    for (int row = 0; row < half; ++row)
                    {
                        T* out = a + 2 * ((row << rowShift) | (c << TileBits));
                        T* outFar = a + 2 * (((row + half) << rowShift) | (c << TileBits));
                        const int column = 2 * reversed[row];
                        for (int b = 0; b < Side; b += 2)
                        {
                            const __m128d top = _mm_castps_pd(_mm_loadu_ps(&tile[reversed[b]][column]));
                            const __m128d bottom = _mm_castps_pd(_mm_loadu_ps(&tile[reversed[b] + half][column]));
                            _mm_storeu_ps(out + 2 * b, _mm_castpd_ps(_mm_unpacklo_pd(top, bottom)));
                            _mm_storeu_ps(outFar + 2 * b, _mm_castpd_ps(_mm_unpackhi_pd(top, bottom)));
                        }
                    }
                    return;
                }
#endif
                for (int row = 0; row < Side; ++row)
                {
                    T* out = a + 2 * ((row << rowShift) | (c << TileBits));
                    const int column = 2 * reversed[row];
                    for (int b = 0; b < Side; ++b)
                        std::memcpy(out + 2 * b, &tile[reversed[b]][column], 2 * sizeof(T));
                }
            };
            for (int c = 0; c < (1 << middleBits); ++c)
            {
                const int d = middleBits > 0 ? ReverseBits(c, middleBits) : 0;
                if (d < c)
                    continue;
                load(first, c);
                if (d == c)
                {
                    store(first, c);
                    continue;
                }
                load(second, d);
                store(first, d);
                store(second, c);
            }
        }

        template <class T> void BitReverseTiled(T* a, int points)
        {
            BitReverseTiled(a, points, [](TTile<T>& tile, T* const* rows) {
                for (int row = 0; row < kTileSide; ++row)
                    std::memcpy(tile[row], rows[row], sizeof tile[row]);
            });
        }

        // The tiled reversal for loaders that transform the rows on the way (as the complex transform's last
        // stages do) and write them in output order: loadRows(out, rows) reads the 2^TileBits rows of a tile and
        // writes output row r, a contiguous run, to out[r]. Of tiles c and rev c, the one read first goes through
        // a buffer and the other straight into the place of the first, which has been read by then.
        template <int TileBits, class T, class LoadRows>
        void BitReverseTiledInOrder(T* a, int points, const LoadRows& loadRows)
        {
            static constexpr int Side = 1 << TileBits;
            const int bits = Log2(points);
            const int middleBits = bits - 2 * TileBits;
            const int rowShift = bits - TileBits;
            TTile<T, Side> buffer;
            T* bufferRows[Side];
            for (int row = 0; row < Side; ++row)
                bufferRows[row] = buffer[row];
            const auto rowsOf = [a, rowShift](T** rows, int c) {
                for (int row = 0; row < Side; ++row)
                    rows[row] = a + 2 * ((row << rowShift) | (c << TileBits));
            };
            for (int c = 0; c < (1 << middleBits); ++c)
            {
                const int d = middleBits > 0 ? ReverseBits(c, middleBits) : 0;
                if (d < c)
                    continue;
                T* rowsC[Side];
                rowsOf(rowsC, c);
                if (d != c)
                {
                    T* rowsD[Side];
                    rowsOf(rowsD, d);
                    loadRows(bufferRows, rowsD);
                    loadRows(rowsD, rowsC);
                }
                else
                    loadRows(bufferRows, rowsC);
                // A loader on wider registers than this function's copies the buffer back itself.
                if constexpr (requires { loadRows.CopyBack(rowsC, buffer); })
                    loadRows.CopyBack(rowsC, buffer);
                else
                    for (int row = 0; row < Side; ++row)
                        std::memcpy(rowsC[row], buffer[row], sizeof buffer[row]);
            }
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

        // The vectorised complex transform: radix-4 decimation in frequency, a block of the vector width of complex
        // values per step held as real and imaginary vectors. Each radix-4 pass is two radix-2 stages folded into
        // one, so the result is in bit-reversed order as with the split-radix form, and the same reversal follows.
        // The last one or two stages, whose blocks are narrower than a vector, run on the vector width of blocks
        // at a time after a transpose.
        namespace FFTVector
        {
#if defined(__SSE2__)
            struct CFloatLanes
            {
                using T = float;
                using V = __m128;
                static constexpr int kWidth = 4;

                static V Splat(float x) { return _mm_set1_ps(x); }
                static V Load(const float* p) { return _mm_loadu_ps(p); }
                static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
                static void LoadSplit(const float* p, V& re, V& im)
                {
                    const V a = _mm_loadu_ps(p);
                    const V b = _mm_loadu_ps(p + 4);
                    re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
                    im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
                }
                static void StoreSplit(float* p, V re, V im)
                {
                    _mm_storeu_ps(p, _mm_unpacklo_ps(re, im));
                    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(re, im));
                }
                static V Reverse(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
                static void Transpose(V* v)
                {
                    const V t0 = _mm_unpacklo_ps(v[0], v[1]);
                    const V t1 = _mm_unpacklo_ps(v[2], v[3]);
                    const V t2 = _mm_unpackhi_ps(v[0], v[1]);
                    const V t3 = _mm_unpackhi_ps(v[2], v[3]);
                    v[0] = _mm_movelh_ps(t0, t1);
                    v[1] = _mm_movehl_ps(t1, t0);
                    v[2] = _mm_movelh_ps(t2, t3);
                    v[3] = _mm_movehl_ps(t3, t2);
                }
                static V Set(const float* lanes) { return _mm_setr_ps(lanes[0], lanes[1], lanes[2], lanes[3]); }
            };

            struct CDoubleLanes
            {
                using T = double;
                using V = __m128d;
                static constexpr int kWidth = 2;

                static V Splat(double x) { return _mm_set1_pd(x); }
                static V Load(const double* p) { return _mm_loadu_pd(p); }
                static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
                static void LoadSplit(const double* p, V& re, V& im)
                {
                    const V a = _mm_loadu_pd(p);
                    const V b = _mm_loadu_pd(p + 2);
                    re = _mm_unpacklo_pd(a, b);
                    im = _mm_unpackhi_pd(a, b);
                }
                static void StoreSplit(double* p, V re, V im)
                {
                    _mm_storeu_pd(p, _mm_unpacklo_pd(re, im));
                    _mm_storeu_pd(p + 2, _mm_unpackhi_pd(re, im));
                }
                static V Reverse(V v) { return _mm_shuffle_pd(v, v, 1); }
                // (a0, b0) and (a1, b1).
                static V Lows(V a, V b) { return _mm_unpacklo_pd(a, b); }
                static V Highs(V a, V b) { return _mm_unpackhi_pd(a, b); }
                static void Transpose(V* v)
                {
                    const V t = _mm_unpacklo_pd(v[0], v[1]);
                    v[1] = _mm_unpackhi_pd(v[0], v[1]);
                    v[0] = t;
                }
                static V Set(const double* lanes) { return _mm_setr_pd(lanes[0], lanes[1]); }
            };
#else
            // Targets without SSE2: the compiler's generic vectors, lane by lane where no operator serves.
            template <class Scalar, int Width> struct CGenericLanes
            {
                using T = Scalar;
                typedef Scalar V __attribute__((vector_size(sizeof(Scalar) * Width)));
                static constexpr int kWidth = Width;

                static V Splat(T x)
                {
                    V v{};
                    for (int k = 0; k < Width; ++k)
                        v[k] = x;
                    return v;
                }
                static V Load(const T* p)
                {
                    V v;
                    std::memcpy(&v, p, sizeof v);
                    return v;
                }
                static void Store(T* p, V v) { std::memcpy(p, &v, sizeof v); }
                static void LoadSplit(const T* p, V& re, V& im)
                {
                    V r{};
                    V i{};
                    for (int k = 0; k < Width; ++k)
                    {
                        r[k] = p[2 * k];
                        i[k] = p[2 * k + 1];
                    }
                    re = r;
                    im = i;
                }
                static void StoreSplit(T* p, V re, V im)
                {
                    for (int k = 0; k < Width; ++k)
                    {
                        p[2 * k] = re[k];
                        p[2 * k + 1] = im[k];
                    }
                }
                static V Reverse(V v)
                {
                    V r{};
                    for (int k = 0; k < Width; ++k)
                        r[k] = v[Width - 1 - k];
                    return r;
                }
                static void Transpose(V* v)
                {
                    for (int i = 0; i < Width; ++i)
                        for (int k = i + 1; k < Width; ++k)
                        {
                            const T t = v[i][k];
                            v[i][k] = v[k][i];
                            v[k][i] = t;
                        }
                }
                static V Set(const T* lanes) { return Load(lanes); }
                // The low halves of a and b interleaved, and the high halves.
                static V Lows(V a, V b)
                {
                    V r{};
                    for (int k = 0; k < Width / 2; ++k)
                    {
                        r[2 * k] = a[k];
                        r[2 * k + 1] = b[k];
                    }
                    return r;
                }
                static V Highs(V a, V b)
                {
                    V r{};
                    for (int k = 0; k < Width / 2; ++k)
                    {
                        r[2 * k] = a[Width / 2 + k];
                        r[2 * k + 1] = b[Width / 2 + k];
                    }
                    return r;
                }
            };
            using CFloatLanes = CGenericLanes<float, 4>;
            using CDoubleLanes = CGenericLanes<double, 2>;
#endif

            template <class T> struct CLanesOf;
            template <> struct CLanesOf<float>
            {
                using Type = CFloatLanes;
            };
            template <> struct CLanesOf<double>
            {
                using Type = CDoubleLanes;
            };

            // f(k) for k = 0 .. N - 1, k a compile-time constant: arrays of vectors indexed by k then stay in
            // registers at every optimisation level, where a loop would keep them in memory until the late unrolling.
            template <class F, int... K>
            __attribute__((always_inline)) inline void UnrolledCalls(const F& f, std::integer_sequence<int, K...>)
            {
                (f(std::integral_constant<int, K>{}), ...);
            }

            template <int N, class F> __attribute__((always_inline)) inline void Unrolled(const F& f)
            {
                UnrolledCalls(f, std::make_integer_sequence<int, N>{});
            }

            // One radix-4 step on complex vectors x0..x3 (real and imaginary parts apart), in place, before the
            // twiddles: y0 = x0 + x1 + x2 + x3, y1 = x0 - x1 + x2 - x3, y2 = (x0 - x2) ± i·(x1 - x3),
            // y3 = (x0 - x2) ∓ i·(x1 - x3), upper signs for e^(+i).
            template <bool Positive, class V>
            __attribute__((always_inline)) inline void Radix4(V& r0, V& i0, V& r1, V& i1, V& r2, V& i2, V& r3, V& i3)
            {
                const V ar = r0 + r2;
                const V ai = i0 + i2;
                const V cr = r0 - r2;
                const V ci = i0 - i2;
                const V br = r1 + r3;
                const V bi = i1 + i3;
                const V dr = r1 - r3;
                const V di = i1 - i3;
                r0 = ar + br;
                i0 = ai + bi;
                r1 = ar - br;
                i1 = ai - bi;
                if constexpr (Positive)
                {
                    r2 = cr - di;
                    i2 = ci + dr;
                    r3 = cr + di;
                    i3 = ci - dr;
                }
                else
                {
                    r2 = cr + di;
                    i2 = ci - dr;
                    r3 = cr - di;
                    i3 = ci + dr;
                }
            }

            // z·w for Positive, z·conj(w) otherwise; w = (c, s). Vectors go by reference, as a 256-bit one may not
            // pass by value into a function compiled for the narrow registers.
            template <bool Positive, class V>
            __attribute__((always_inline)) inline void Rotate(V& r, V& i, const V& c, const V& s)
            {
                if constexpr (Positive)
                {
                    const V t = r * c - i * s;
                    i = r * s + i * c;
                    r = t;
                }
                else
                {
                    const V t = r * c + i * s;
                    i = i * c - r * s;
                    r = t;
                }
            }

            // Float twiddles of every radix-4 pass with q = 4 .. kFloatTableMaxQuarter, q values per block of 4q:
            // for j < q in groups of four, the cosines of θ, 2θ and 3θ (θ = 2πj/4q) and their sines, each four
            // apart, in the order the passes read them. The pass with q also serves the real transform of 4q
            // values, whose split reads the cosines and sines of θ.
            constexpr int kFloatTableMaxQuarter = 16384;

            class CFloatTwiddles
            {
            public:
                CFloatTwiddles() : m_Values(new float[static_cast<std::size_t>(6 * (2 * kFloatTableMaxQuarter - 4))])
                {
                    for (int q = 4; q <= kFloatTableMaxQuarter; q *= 2)
                    {
                        float* t = m_Values.get() + Offset(q);
                        const double step = 2.0 * kPi / (4.0 * q);
                        for (int j = 0; j < q; ++j)
                        {
                            float* g = t + 24 * (j / 4) + (j % 4);
                            for (int m = 1; m <= 3; ++m)
                            {
                                g[8 * (m - 1)] = static_cast<float>(std::cos(step * m * j));
                                g[8 * (m - 1) + 4] = static_cast<float>(std::sin(step * m * j));
                            }
                        }
                    }
                }

                const float* ForQuarter(int q) const { return m_Values.get() + Offset(q); }

            private:
                static std::size_t Offset(int q) { return static_cast<std::size_t>(6 * (q - 4)); }

                std::unique_ptr<float[]> m_Values;
            };

            const CFloatTwiddles& FloatTwiddles()
            {
                static const CFloatTwiddles twiddles;
                return twiddles;
            }

            // Built while the library loads, so that no transform, on whatever thread, builds them.
            const bool kFloatTwiddlesBuilt = (FloatTwiddles(), true);

            // The twiddles of one pass: Get(j, ...) gives those of j .. j + width - 1.
            struct CFloatTwiddleSource
            {
                struct CPass
                {
                    const float* m_Table;

                    template <class V>
                    __attribute__((always_inline)) void Get(int j, V& c1, V& s1, V& c2, V& s2, V& c3, V& s3) const
                    {
                        const float* g = m_Table + 6 * j;
                        c1 = CFloatLanes::Load(g);
                        s1 = CFloatLanes::Load(g + 4);
                        c2 = CFloatLanes::Load(g + 8);
                        s2 = CFloatLanes::Load(g + 12);
                        c3 = CFloatLanes::Load(g + 16);
                        s3 = CFloatLanes::Load(g + 20);
                    }
                };

                CPass ForQuarter(int q) const { return CPass{FloatTwiddles().ForQuarter(q)}; }
            };

            // The double twiddles come from the caller's table, (cos θ, sin θ, cos 3θ, sin 3θ) for θ = 2πk/points
            // and k < points/8, read by stride; the indexes past an eighth mirror the first ones, and 2θ is
            // formed from θ.
            struct CDoubleTwiddleSource
            {
                struct CPass
                {
                    const double* m_Table;
                    int m_Stride;
                    int m_Quarter;

                    void Lane(int j, double& c1, double& s1, double& c3, double& s3) const
                    {
                        const int q = m_Quarter;
                        if (2 * j < q)
                        {
                            const double* t = m_Table + 4 * j * m_Stride;
                            c1 = t[0];
                            s1 = t[1];
                            c3 = t[2];
                            s3 = t[3];
                        }
                        else if (2 * j == q)
                        {
                            const double r = kSqrtHalf<double>;
                            c1 = r;
                            s1 = r;
                            c3 = -r;
                            s3 = r;
                        }
                        else
                        {
                            const double* t = m_Table + 4 * (q - j) * m_Stride;
                            c1 = t[1];
                            s1 = t[0];
                            c3 = -t[3];
                            s3 = -t[2];
                        }
                    }

                    template <class V>
                    __attribute__((always_inline)) void Get(int j, V& c1, V& s1, V& c2, V& s2, V& c3, V& s3) const
                    {
                        using L = CDoubleLanes;
                        const int q = m_Quarter;
                        if (2 * j + 2 < q)
                        {
                            // Both lanes below the eighth: entries j and j + 1 as they stand.
                            const double* t0 = m_Table + 4 * j * m_Stride;
                            const double* t1 = t0 + 4 * m_Stride;
                            const V a1 = L::Load(t0);
                            const V b1 = L::Load(t1);
                            const V a3 = L::Load(t0 + 2);
                            const V b3 = L::Load(t1 + 2);
                            c1 = L::Lows(a1, b1);
                            s1 = L::Highs(a1, b1);
                            c3 = L::Lows(a3, b3);
                            s3 = L::Highs(a3, b3);
                        }
                        else if (2 * j > q)
                        {
                            // Both lanes mirrored from q - j and q - j - 1.
                            const double* t0 = m_Table + 4 * (q - j) * m_Stride;
                            const double* t1 = t0 - 4 * m_Stride;
                            const V a1 = L::Load(t0);
                            const V b1 = L::Load(t1);
                            const V a3 = L::Load(t0 + 2);
                            const V b3 = L::Load(t1 + 2);
                            const V zero = L::Splat(0.0);
                            c1 = L::Highs(a1, b1);
                            s1 = L::Lows(a1, b1);
                            c3 = zero - L::Highs(a3, b3);
                            s3 = zero - L::Lows(a3, b3);
                        }
                        else
                        {
                            double a[4];
                            double b[4];
                            Lane(j, a[0], a[1], a[2], a[3]);
                            Lane(j + 1, b[0], b[1], b[2], b[3]);
                            const double l1c[2] = {a[0], b[0]};
                            const double l1s[2] = {a[1], b[1]};
                            const double l3c[2] = {a[2], b[2]};
                            const double l3s[2] = {a[3], b[3]};
                            c1 = L::Set(l1c);
                            s1 = L::Set(l1s);
                            c3 = L::Set(l3c);
                            s3 = L::Set(l3s);
                        }
                        c2 = c1 * c1 - s1 * s1;
                        s2 = (c1 * s1) + (c1 * s1);
                    }
                };

                const double* m_Table;
                int m_TablePoints;

                CPass ForQuarter(int q) const { return CPass{m_Table, m_TablePoints / (4 * q), q}; }
            };

            // Between passes the points stay apart: each run of a vector width of points is stored as its real
            // parts followed by its imaginary parts, so that the passes between the first and the tail move whole
            // vectors. The first pass reads the caller's interleaved points; the tail writes them back.
            enum ELayout
            {
                kInterleaved,
                // Runs of the vector width.
                kRuns,
                // Runs of half the vector width, as the narrow passes and the tails read them.
                kHalfRuns,
            };

            template <class L, int Layout>
            __attribute__((always_inline)) inline void LoadPoints(const typename L::T* p, typename L::V& re,
                                                                  typename L::V& im)
            {
                if constexpr (Layout == kInterleaved)
                    L::LoadSplit(p, re, im);
                else
                {
                    re = L::Load(p);
                    im = L::Load(p + L::kWidth);
                }
            }

            template <class L, int Layout>
            __attribute__((always_inline)) inline void StorePoints(typename L::T* p, typename L::V re, typename L::V im)
            {
                if constexpr (Layout == kInterleaved)
                    L::StoreSplit(p, re, im);
                else if constexpr (Layout == kRuns)
                {
                    L::Store(p, re);
                    L::Store(p + L::kWidth, im);
                }
                else
                    L::StoreHalfRuns(p, re, im);
            }

            // One radix-4 pass with q (a multiple of the vector width) over every block of 4q points in
            // x[0..points-1]: the twiddles of each j are fetched once and serve all blocks.
            template <class L, bool Positive, int In, int Out, class Source>
            void Pass(typename L::T* x, int points, int q, const Source& source)
            {
                using V = typename L::V;
                using T = typename L::T;
                const auto twiddles = source.ForQuarter(q);
                for (int j = 0; j < q; j += L::kWidth)
                {
                    V c1, s1, c2, s2, c3, s3;
                    twiddles.Get(j, c1, s1, c2, s2, c3, s3);
                    for (int block = 0; block < points; block += 4 * q)
                    {
                        T* p0 = x + 2 * (block + j);
                        T* p1 = p0 + 2 * q;
                        T* p2 = p1 + 2 * q;
                        T* p3 = p2 + 2 * q;
                        V r0, i0, r1, i1, r2, i2, r3, i3;
                        LoadPoints<L, In>(p0, r0, i0);
                        LoadPoints<L, In>(p1, r1, i1);
                        LoadPoints<L, In>(p2, r2, i2);
                        LoadPoints<L, In>(p3, r3, i3);
                        Radix4<Positive>(r0, i0, r1, i1, r2, i2, r3, i3);
                        Rotate<Positive>(r1, i1, c2, s2);
                        Rotate<Positive>(r2, i2, c1, s1);
                        Rotate<Positive>(r3, i3, c3, s3);
                        StorePoints<L, Out>(p0, r0, i0);
                        StorePoints<L, Out>(p1, r1, i1);
                        StorePoints<L, Out>(p2, r2, i2);
                        StorePoints<L, Out>(p3, r3, i3);
                    }
                }
            }

            // The stages left once blocks are narrower than a vector, on blocks of B points (4 or 8), the vector
            // width of blocks at a time: re[k] and im[k] hold point k of every block. Only operators, so that
            // both register widths share them.
            // Blocks of 16 points (floats on the wide registers) take the last pass, q = 4, with the 4-point tail:
            // quarter is that pass's group of twiddles in the float table.
            template <class T, bool Positive, int B, class V>
            __attribute__((always_inline)) inline void TailButterflies(V* re, V* im, const T* quarter)
            {
                if constexpr (B == 16)
                {
                    const V zero = V{};
                    Unrolled<4>([&](auto j) __attribute__((always_inline)) {
                        Radix4<Positive>(re[j], im[j], re[j + 4], im[j + 4], re[j + 8], im[j + 8], re[j + 12],
                                         im[j + 12]);
                        // x - 0 is x for every x, so it folds to a broadcast (0 + x does not: -0 + 0 = +0).
                        Rotate<Positive>(re[j + 4], im[j + 4], quarter[8 + j] - zero, quarter[12 + j] - zero);
                        Rotate<Positive>(re[j + 8], im[j + 8], quarter[j] - zero, quarter[4 + j] - zero);
                        Rotate<Positive>(re[j + 12], im[j + 12], quarter[16 + j] - zero, quarter[20 + j] - zero);
                    });
                    Unrolled<4>([&](auto g) __attribute__((always_inline)) {
                        constexpr int m = 4 * g;
                        Radix4<Positive>(re[m], im[m], re[m + 1], im[m + 1], re[m + 2], im[m + 2], re[m + 3],
                                         im[m + 3]);
                    });
                }
                else if constexpr (B == 4)
                {
                    Radix4<Positive>(re[0], im[0], re[1], im[1], re[2], im[2], re[3], im[3]);
                }
                else
                {
                    Radix4<Positive>(re[0], im[0], re[2], im[2], re[4], im[4], re[6], im[6]);
                    Radix4<Positive>(re[1], im[1], re[3], im[3], re[5], im[5], re[7], im[7]);
                    // Twiddles of j = 1 in a block of 8: e^(±iπ/2), e^(±iπ/4), e^(±3iπ/4).
                    const V zero = V{};
                    const V r = zero + kSqrtHalf<T>;
                    const V one = zero + T(1);
                    Rotate<Positive>(re[3], im[3], zero, one);
                    Rotate<Positive>(re[5], im[5], r, r);
                    Rotate<Positive>(re[7], im[7], zero - r, r);
                    Unrolled<4>([&](auto pair) __attribute__((always_inline)) {
                        constexpr int k = 2 * pair;
                        const V dr = re[k] - re[k + 1];
                        const V di = im[k] - im[k + 1];
                        re[k] = re[k] + re[k + 1];
                        im[k] = im[k] + im[k + 1];
                        re[k + 1] = dr;
                        im[k + 1] = di;
                    });
                }
            }

            // in[b] are the vector width of blocks, read as runs; they are transposed so that each vector holds one
            // point of every block. Written interleaved: to out[b], block by block (out may be in), or with ByPoint
            // to out[k], point k of every block, as TailGroup lays them out.
            template <class L, bool Positive, int B, bool ByPoint = false>
            __attribute__((always_inline)) inline void TailBlocks(typename L::T* const* in, typename L::T* const* out,
                                                                  const typename L::T* quarter = nullptr)
            {
                using V = typename L::V;
                constexpr int W = L::kWidth;
                static_assert(B >= W && B % W == 0);
                V re[B];
                V im[B];
                Unrolled<B / W>([&](auto run) __attribute__((always_inline)) {
                    constexpr int k0 = W * run;
                    Unrolled<W>([&](auto b) __attribute__((always_inline)) {
                        LoadPoints<L, kRuns>(in[b] + 2 * k0, re[k0 + b], im[k0 + b]);
                    });
                    L::Transpose(re + k0);
                    L::Transpose(im + k0);
                });
                TailButterflies<typename L::T, Positive, B>(re, im, quarter);
                if constexpr (ByPoint)
                {
                    Unrolled<B>([&](auto k) __attribute__((always_inline)) { L::StoreSplit(out[k], re[k], im[k]); });
                }
                else
                {
                    Unrolled<B / W>([&](auto run) __attribute__((always_inline)) {
                        constexpr int k0 = W * run;
                        L::Transpose(re + k0);
                        L::Transpose(im + k0);
                        Unrolled<W>([&](auto b) __attribute__((always_inline)) {
                            L::StoreSplit(out[b] + 2 * k0, re[k0 + b], im[k0 + b]);
                        });
                    });
                }
            }

            // Points per block below which the remaining passes run one after the other on the block (it then
            // stays in the first-level cache); larger blocks take one pass and recurse into their quarters.
            template <class T> constexpr int kLeafPoints = 16384 / static_cast<int>(sizeof(T));

            template <class L, bool Positive, int B> void Tail(typename L::T* x, int points)
            {
                using T = typename L::T;
                constexpr int W = L::kWidth;
                for (int base = 0; base < points; base += B * W)
                {
                    T* blocks[W];
                    for (int b = 0; b < W; ++b)
                        blocks[b] = x + 2 * (base + b * B);
                    TailBlocks<L, Positive, B>(blocks, blocks);
                }
            }

            template <int Bits>
            constexpr std::array<int, (1 << Bits)> kReversedBits = [] {
                std::array<int, (1 << Bits)> table{};
                for (int x = 0; x < (1 << Bits); ++x)
                    table[x] = ReverseBits(x, Bits);
                return table;
            }();

            // The tail within the tiled reversal, W blocks of B points at a time: group g of the tile's
            // side·(side/B)/W groups takes block h of the rows rev(p0 + l), l < W, so that point k of its blocks
            // lands on W consecutive points, p0 .. p0 + W - 1, of output row rev(h·B + k).
            template <class T, int W, int B, int TileBits>
            __attribute__((always_inline)) inline void TailGroup(T* const* outRows, T* const* rows, int group, T** in,
                                                                 T** out)
            {
                constexpr int side = 1 << TileBits;
                static_assert(side % B == 0 && side % W == 0);
                const int p0 = (group % (side / W)) * W;
                const int h = group / (side / W);
                for (int l = 0; l < W; ++l)
                    in[l] = rows[kReversedBits<TileBits>[p0 + l]] + 2 * B * h;
                for (int k = 0; k < B; ++k)
                    out[k] = outRows[kReversedBits<TileBits>[h * B + k]] + 2 * p0;
            }

            template <int B, int W, int TileBits>
            constexpr int kTailGroups = (1 << TileBits) * ((1 << TileBits) / B) / W;

            // The tail and the bit reversal in one sweep: each tile's rows go through the tail on their way to
            // their output rows.
            template <class L, bool Positive, int B, int TileBits> void TailAndReverse(typename L::T* x, int points)
            {
                using T = typename L::T;
                constexpr int W = L::kWidth;
                BitReverseTiledInOrder<TileBits>(x, points, [](T* const* outRows, T* const* rows) {
                    for (int group = 0; group < kTailGroups<B, W, TileBits>; ++group)
                    {
                        T* in[W];
                        T* out[B];
                        TailGroup<T, W, B, TileBits>(outRows, rows, group, in, out);
                        TailBlocks<L, Positive, B, true>(in, out);
                    }
                });
            }

            // Points from which the reversal runs on tiles of 16 rows; from kSmallTiledPoints on it runs on tiles
            // of 8 rows, the smallest that a tail of 8 points fits.
            constexpr int kTiledPoints = 1 << (2 * kTileBits);
            constexpr int kSmallTileBits = 3;
            constexpr int kSmallTiledPoints = 1 << (2 * kSmallTileBits);

            // Whether the tail on lanes L also puts the points in order: within the tiled reversal, or below the
            // smallest tiles through a buffer (SmallTailAndReverse). The float tail of 4 points on the wide
            // registers takes rows of 16 points, so the shorter transforms reverse it apart.
            template <class L> bool TailInReversal(int points, int tail)
            {
                return points >= kTiledPoints || L::kWidth < 8 || tail == 8;
            }

            // Below the smallest tiles (16 and 32 points) the tail writes the points in output order to a buffer, W
            // blocks at a time: lane l of group g takes block rev(g·W + l), so that point k of the group's blocks
            // lands on the W consecutive points from rev(k)·blocks + g·W.
            template <class T, int W, int B>
            __attribute__((always_inline)) inline void SmallTailGroup(T* x, T* buffer, int blocks, int group, T** in,
                                                                      T** out)
            {
                const int blockBits = Log2(blocks);
                for (int l = 0; l < W; ++l)
                    in[l] = x + 2 * B * ReverseBits(group * W + l, blockBits);
                for (int k = 0; k < B; ++k)
                    out[k] = buffer +
                             2 * (kReversedBits<std::countr_zero(static_cast<unsigned>(B))>[k] * blocks + group * W);
            }

            template <class L, bool Positive, int B> void SmallTailAndReverse(typename L::T* x, int points)
            {
                using T = typename L::T;
                constexpr int W = L::kWidth;
                T buffer[kSmallTiledPoints];
                const int blocks = points / B;
                // A single group reads all its points before it writes any: it writes them straight into place.
                const bool single = blocks == W;
                for (int group = 0; group < blocks / W; ++group)
                {
                    T* in[W];
                    T* out[B];
                    SmallTailGroup<T, W, B>(x, single ? x : buffer, blocks, group, in, out);
                    TailBlocks<L, Positive, B, true>(in, out);
                }
                if (!single)
                    std::memcpy(x, buffer, 2 * sizeof(T) * static_cast<std::size_t>(points));
            }

            // The passes run down to q = 4, so that the tail takes blocks of 4 or 8 points: two stages at most, in
            // one sweep with the reversal.
            constexpr int kSmallestQuarter = 4;

            template <class L, bool Positive, int TileBits> void TailsAndReverse(typename L::T* x, int points, int tail)
            {
                switch (tail)
                {
                case 4:
                    TailAndReverse<L, Positive, 4, TileBits>(x, points);
                    break;
                default:
                    if constexpr (L::kWidth <= 8)
                        TailAndReverse<L, Positive, 8, TileBits>(x, points);
                    break;
                }
            }

            template <class L, bool Positive> void TailsAndReverse(typename L::T* x, int points, int tail)
            {
                if (points < kSmallTiledPoints)
                {
                    if (tail == 4)
                        SmallTailAndReverse<L, Positive, 4>(x, points);
                    else if constexpr (L::kWidth <= 8)
                        SmallTailAndReverse<L, Positive, 8>(x, points);
                }
                else if (points >= kTiledPoints)
                    TailsAndReverse<L, Positive, kTileBits>(x, points, tail);
                else
                    TailsAndReverse<L, Positive, kSmallTileBits>(x, points, tail);
            }

            // The tails alone, where the reversal does not take them.
            template <class L, bool Positive> void Tails(typename L::T* x, int points, int tail)
            {
                if (TailInReversal<L>(points, tail))
                    return;
                switch (tail)
                {
                case 4:
                    Tail<L, Positive, 4>(x, points);
                    break;
                default:
                    if constexpr (L::kWidth <= 8)
                        Tail<L, Positive, 8>(x, points);
                    break;
                }
            }

            template <class L, bool Positive, class Source>
            void FirstOrLaterPass(bool first, typename L::T* x, int points, int q, const Source& source)
            {
                if (first)
                    Pass<L, Positive, kInterleaved, kRuns>(x, points, q, source);
                else
                    Pass<L, Positive, kRuns, kRuns>(x, points, q, source);
            }

            // first: the points are still interleaved as the caller gave them.
            template <class L, bool Positive, class Source>
            void Run(typename L::T* x, int points, int tail, const Source& source, bool first)
            {
                static_assert(L::kWidth <= kSmallestQuarter);
                if (points > kLeafPoints<typename L::T> && points / 16 >= kSmallestQuarter)
                {
                    const int q = points / 4;
                    FirstOrLaterPass<L, Positive>(first, x, points, q, source);
                    for (int k = 0; k < 4; ++k)
                        Run<L, Positive>(x + 2 * k * q, q, tail, source, false);
                    return;
                }
                for (int q = points / 4; q >= kSmallestQuarter; q /= 4, first = false)
                    FirstOrLaterPass<L, Positive>(first, x, points, q, source);
                Tails<L, Positive>(x, points, tail);
            }

#if defined(PELLAM_FFT_WIDE)
            // Unrolled for functions on the wide registers, whose f may use their instructions.
            template <class F, int... K>
            PELLAM_FFT_WIDE_INLINE inline void WideUnrolledCalls(const F& f, std::integer_sequence<int, K...>)
            {
                (f(std::integral_constant<int, K>{}), ...);
            }

            template <int N, class F> PELLAM_FFT_WIDE_INLINE inline void WideUnrolled(const F& f)
            {
                WideUnrolledCalls(f, std::make_integer_sequence<int, N>{});
            }

            // Passes on 256-bit registers (8 floats, 4 doubles) for processors that have them; the narrow passes
            // and the tails finish the transform. The arithmetic is that of the narrow form.
            struct CWideFloatLanes
            {
                using T = float;
                using V = __m256;
                using Narrow = CFloatLanes;
                static constexpr int kWidth = 8;

                PELLAM_FFT_WIDE_INLINE static void LoadSplit(const float* p, V& re, V& im)
                {
                    const V a = _mm256_loadu_ps(p);
                    const V b = _mm256_loadu_ps(p + 8);
                    const V x = _mm256_permute2f128_ps(a, b, 0x20);
                    const V y = _mm256_permute2f128_ps(a, b, 0x31);
                    re = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0));
                    im = _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1));
                }
                PELLAM_FFT_WIDE_INLINE static void StoreSplit(float* p, V re, V im)
                {
                    const V lo = _mm256_unpacklo_ps(re, im);
                    const V hi = _mm256_unpackhi_ps(re, im);
                    _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
                    _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
                }
                PELLAM_FFT_WIDE_INLINE static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
                PELLAM_FFT_WIDE_INLINE static V Splat(float x) { return _mm256_set1_ps(x); }
                PELLAM_FFT_WIDE_INLINE static V Reverse(V v)
                {
                    const V swapped = _mm256_permute2f128_ps(v, v, 1);
                    return _mm256_shuffle_ps(swapped, swapped, _MM_SHUFFLE(0, 1, 2, 3));
                }
                PELLAM_FFT_WIDE_INLINE static V Load(const float* p) { return _mm256_loadu_ps(p); }
                template <int Layout> PELLAM_FFT_WIDE_INLINE static void LoadPoints(const float* p, V& re, V& im)
                {
                    if constexpr (Layout == kInterleaved)
                        LoadSplit(p, re, im);
                    else
                    {
                        re = Load(p);
                        im = Load(p + kWidth);
                    }
                }
                template <int Layout> PELLAM_FFT_WIDE_INLINE static void StorePoints(float* p, V re, V im)
                {
                    if constexpr (Layout == kRuns)
                    {
                        Store(p, re);
                        Store(p + kWidth, im);
                    }
                    else
                        StoreHalfRuns(p, re, im);
                }
                PELLAM_FFT_WIDE_INLINE static void StoreHalfRuns(float* p, V re, V im)
                {
                    _mm_storeu_ps(p, _mm256_castps256_ps128(re));
                    _mm_storeu_ps(p + 4, _mm256_castps256_ps128(im));
                    _mm_storeu_ps(p + 8, _mm256_extractf128_ps(re, 1));
                    _mm_storeu_ps(p + 12, _mm256_extractf128_ps(im, 1));
                }
                PELLAM_FFT_WIDE_INLINE static V Join(__m128 lo, __m128 hi)
                {
                    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
                }
                // 4×4 transposes within each 128-bit half.
                PELLAM_FFT_WIDE_INLINE static void TransposeHalves(V* v)
                {
                    const V t0 = _mm256_unpacklo_ps(v[0], v[1]);
                    const V t1 = _mm256_unpacklo_ps(v[2], v[3]);
                    const V t2 = _mm256_unpackhi_ps(v[0], v[1]);
                    const V t3 = _mm256_unpackhi_ps(v[2], v[3]);
                    v[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
                    v[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
                    v[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
                    v[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
                }
                PELLAM_FFT_WIDE_INLINE static void Transpose(V* v)
                {
                    V t[8];
                    V u[8];
                    WideUnrolled<4>([&](auto pair) PELLAM_FFT_WIDE_INLINE {
                        constexpr int k = 2 * pair;
                        t[k] = _mm256_unpacklo_ps(v[k], v[k + 1]);
                        t[k + 1] = _mm256_unpackhi_ps(v[k], v[k + 1]);
                    });
                    WideUnrolled<2>([&](auto quad) PELLAM_FFT_WIDE_INLINE {
                        constexpr int k = 4 * quad;
                        u[k] = _mm256_shuffle_ps(t[k], t[k + 2], _MM_SHUFFLE(1, 0, 1, 0));
                        u[k + 1] = _mm256_shuffle_ps(t[k], t[k + 2], _MM_SHUFFLE(3, 2, 3, 2));
                        u[k + 2] = _mm256_shuffle_ps(t[k + 1], t[k + 3], _MM_SHUFFLE(1, 0, 1, 0));
                        u[k + 3] = _mm256_shuffle_ps(t[k + 1], t[k + 3], _MM_SHUFFLE(3, 2, 3, 2));
                    });
                    WideUnrolled<4>([&](auto k) PELLAM_FFT_WIDE_INLINE {
                        v[k] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x20);
                        v[k + 4] = _mm256_permute2f128_ps(u[k], u[k + 4], 0x31);
                    });
                }
                // The table holds groups of four: lanes j .. j + 3 and j + 4 .. j + 7 are two groups apart.
                PELLAM_FFT_WIDE_INLINE static void Twiddles(const CFloatTwiddleSource::CPass& source, int j, V& c1,
                                                            V& s1, V& c2, V& s2, V& c3, V& s3)
                {
                    const float* g = source.m_Table + 6 * j;
                    c1 = Join(_mm_loadu_ps(g), _mm_loadu_ps(g + 24));
                    s1 = Join(_mm_loadu_ps(g + 4), _mm_loadu_ps(g + 28));
                    c2 = Join(_mm_loadu_ps(g + 8), _mm_loadu_ps(g + 32));
                    s2 = Join(_mm_loadu_ps(g + 12), _mm_loadu_ps(g + 36));
                    c3 = Join(_mm_loadu_ps(g + 16), _mm_loadu_ps(g + 40));
                    s3 = Join(_mm_loadu_ps(g + 20), _mm_loadu_ps(g + 44));
                }
            };

            struct CWideDoubleLanes
            {
                using T = double;
                using V = __m256d;
                using Narrow = CDoubleLanes;
                static constexpr int kWidth = 4;

                PELLAM_FFT_WIDE_INLINE static void LoadSplit(const double* p, V& re, V& im)
                {
                    const V a = _mm256_loadu_pd(p);
                    const V b = _mm256_loadu_pd(p + 4);
                    const V x = _mm256_permute2f128_pd(a, b, 0x20);
                    const V y = _mm256_permute2f128_pd(a, b, 0x31);
                    re = _mm256_unpacklo_pd(x, y);
                    im = _mm256_unpackhi_pd(x, y);
                }
                PELLAM_FFT_WIDE_INLINE static void StoreSplit(double* p, V re, V im)
                {
                    const V lo = _mm256_unpacklo_pd(re, im);
                    const V hi = _mm256_unpackhi_pd(re, im);
                    _mm256_storeu_pd(p, _mm256_permute2f128_pd(lo, hi, 0x20));
                    _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
                }
                PELLAM_FFT_WIDE_INLINE static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
                PELLAM_FFT_WIDE_INLINE static V Splat(double x) { return _mm256_set1_pd(x); }
                PELLAM_FFT_WIDE_INLINE static V Reverse(V v)
                {
                    const V swapped = _mm256_permute2f128_pd(v, v, 1);
                    return _mm256_shuffle_pd(swapped, swapped, 0x5);
                }
                PELLAM_FFT_WIDE_INLINE static V Load(const double* p) { return _mm256_loadu_pd(p); }
                template <int Layout> PELLAM_FFT_WIDE_INLINE static void LoadPoints(const double* p, V& re, V& im)
                {
                    if constexpr (Layout == kInterleaved)
                        LoadSplit(p, re, im);
                    else
                    {
                        re = Load(p);
                        im = Load(p + kWidth);
                    }
                }
                template <int Layout> PELLAM_FFT_WIDE_INLINE static void StorePoints(double* p, V re, V im)
                {
                    if constexpr (Layout == kRuns)
                    {
                        Store(p, re);
                        Store(p + kWidth, im);
                    }
                    else
                        StoreHalfRuns(p, re, im);
                }
                PELLAM_FFT_WIDE_INLINE static void StoreHalfRuns(double* p, V re, V im)
                {
                    _mm_storeu_pd(p, _mm256_castpd256_pd128(re));
                    _mm_storeu_pd(p + 2, _mm256_castpd256_pd128(im));
                    _mm_storeu_pd(p + 4, _mm256_extractf128_pd(re, 1));
                    _mm_storeu_pd(p + 6, _mm256_extractf128_pd(im, 1));
                }
                PELLAM_FFT_WIDE_INLINE static V Join(__m128d lo, __m128d hi)
                {
                    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
                }
                PELLAM_FFT_WIDE_INLINE static void Transpose(V* v)
                {
                    const V t0 = _mm256_unpacklo_pd(v[0], v[1]);
                    const V t1 = _mm256_unpackhi_pd(v[0], v[1]);
                    const V t2 = _mm256_unpacklo_pd(v[2], v[3]);
                    const V t3 = _mm256_unpackhi_pd(v[2], v[3]);
                    v[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
                    v[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
                    v[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
                    v[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
                }
                // Four table entries (cos θ, sin θ, cos 3θ, sin 3θ) are one register each: a transpose gives the
                // lanes, where all four lie on the same side of the eighth.
                PELLAM_FFT_WIDE_INLINE static void Twiddles(const CDoubleTwiddleSource::CPass& source, int j, V& c1,
                                                            V& s1, V& c2, V& s2, V& c3, V& s3)
                {
                    const int q = source.m_Quarter;
                    const int step = 4 * source.m_Stride;
                    if (2 * (j + 3) < q || 2 * j > q)
                    {
                        const bool below = 2 * j < q;
                        const int from = below ? j : q - j;
                        const int direction = below ? step : -step;
                        const double* t = source.m_Table + from * step;
                        V v[4] = {Load(t), Load(t + direction), Load(t + 2 * direction), Load(t + 3 * direction)};
                        Transpose(v);
                        if (below)
                        {
                            c1 = v[0];
                            s1 = v[1];
                            c3 = v[2];
                            s3 = v[3];
                        }
                        else
                        {
                            const V zero = _mm256_setzero_pd();
                            c1 = v[1];
                            s1 = v[0];
                            c3 = zero - v[3];
                            s3 = zero - v[2];
                        }
                        c2 = c1 * c1 - s1 * s1;
                        s2 = (c1 * s1) + (c1 * s1);
                        return;
                    }
                    __m128d a[6];
                    __m128d b[6];
                    source.Get(j, a[0], a[1], a[2], a[3], a[4], a[5]);
                    source.Get(j + 2, b[0], b[1], b[2], b[3], b[4], b[5]);
                    c1 = Join(a[0], b[0]);
                    s1 = Join(a[1], b[1]);
                    c2 = Join(a[2], b[2]);
                    s2 = Join(a[3], b[3]);
                    c3 = Join(a[4], b[4]);
                    s3 = Join(a[5], b[5]);
                }
            };

            template <class T> struct CWideLanesOf;
            template <> struct CWideLanesOf<float>
            {
                using Type = CWideFloatLanes;
            };
            template <> struct CWideLanesOf<double>
            {
                using Type = CWideDoubleLanes;
            };

            template <class L, bool Positive, int In, int Out, class Source>
            PELLAM_FFT_WIDE void WidePass(typename L::T* x, int points, int q, const Source& source)
            {
                using V = typename L::V;
                using T = typename L::T;
                const auto twiddles = source.ForQuarter(q);
                for (int j = 0; j < q; j += L::kWidth)
                {
                    V c1, s1, c2, s2, c3, s3;
                    L::Twiddles(twiddles, j, c1, s1, c2, s2, c3, s3);
                    for (int block = 0; block < points; block += 4 * q)
                    {
                        T* p0 = x + 2 * (block + j);
                        T* p1 = p0 + 2 * q;
                        T* p2 = p1 + 2 * q;
                        T* p3 = p2 + 2 * q;
                        V r0, i0, r1, i1, r2, i2, r3, i3;
                        L::template LoadPoints<In>(p0, r0, i0);
                        L::template LoadPoints<In>(p1, r1, i1);
                        L::template LoadPoints<In>(p2, r2, i2);
                        L::template LoadPoints<In>(p3, r3, i3);
                        Radix4<Positive>(r0, i0, r1, i1, r2, i2, r3, i3);
                        Rotate<Positive>(r1, i1, c2, s2);
                        Rotate<Positive>(r2, i2, c1, s1);
                        Rotate<Positive>(r3, i3, c3, s3);
                        L::template StorePoints<Out>(p0, r0, i0);
                        L::template StorePoints<Out>(p1, r1, i1);
                        L::template StorePoints<Out>(p2, r2, i2);
                        L::template StorePoints<Out>(p3, r3, i3);
                    }
                }
            }

            template <class L, bool Positive, class Source>
            PELLAM_FFT_WIDE void WidePassFrom(bool first, bool last, typename L::T* x, int points, int q,
                                              const Source& source)
            {
                if (first && last)
                    WidePass<L, Positive, kInterleaved, kHalfRuns>(x, points, q, source);
                else if (first)
                    WidePass<L, Positive, kInterleaved, kRuns>(x, points, q, source);
                else if (last)
                    WidePass<L, Positive, kRuns, kHalfRuns>(x, points, q, source);
                else
                    WidePass<L, Positive, kRuns, kRuns>(x, points, q, source);
            }

            // The tail on the wide registers, where the blocks of the tail are at least the vector width and there
            // are the vector width of them.
            // Float tails of 4 points take the last pass (q = 4) with them: within the tiled reversal as blocks of 16
            // points, below it two such blocks at a time (WideFloatTail16).
            template <class L> constexpr bool WideTailServes(int points, int tail)
            {
                if (tail < L::kWidth)
                    return L::kWidth == 8 && tail == 4 && points >= 64;
                return points >= tail * L::kWidth;
            }

            // The pass with q = 4 and the 4-point tail on two blocks of 16 float points, a and b, read as runs of
            // eight and written interleaved, for transforms too short for the tiled reversal. The pass holds j = 0..3
            // of a and of b in the two halves of each register; the tail transposes within the halves.
            template <bool Positive>
            PELLAM_FFT_WIDE_INLINE inline void WideFloatTail16(const float* table, const float* inA, const float* inB,
                                                               float* outA, float* outB)
            {
                using L = CWideFloatLanes;
                using V = __m256;
                const V a0 = L::Load(inA);
                const V a1 = L::Load(inA + 8);
                const V a2 = L::Load(inA + 16);
                const V a3 = L::Load(inA + 24);
                const V b0 = L::Load(inB);
                const V b1 = L::Load(inB + 8);
                const V b2 = L::Load(inB + 16);
                const V b3 = L::Load(inB + 24);
                V re[4] = {_mm256_permute2f128_ps(a0, b0, 0x20), _mm256_permute2f128_ps(a0, b0, 0x31),
                           _mm256_permute2f128_ps(a2, b2, 0x20), _mm256_permute2f128_ps(a2, b2, 0x31)};
                V im[4] = {_mm256_permute2f128_ps(a1, b1, 0x20), _mm256_permute2f128_ps(a1, b1, 0x31),
                           _mm256_permute2f128_ps(a3, b3, 0x20), _mm256_permute2f128_ps(a3, b3, 0x31)};
                // The table's group for j = 0..3, in both halves.
                V w[6];
                WideUnrolled<6>([&](auto k) PELLAM_FFT_WIDE_INLINE {
                    w[k] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(table + 4 * k));
                });
                Radix4<Positive>(re[0], im[0], re[1], im[1], re[2], im[2], re[3], im[3]);
                Rotate<Positive>(re[1], im[1], w[2], w[3]);
                Rotate<Positive>(re[2], im[2], w[0], w[1]);
                Rotate<Positive>(re[3], im[3], w[4], w[5]);
                L::TransposeHalves(re);
                L::TransposeHalves(im);
                TailButterflies<float, Positive, 4>(re, im, static_cast<const float*>(nullptr));
                L::TransposeHalves(re);
                L::TransposeHalves(im);
                WideUnrolled<4>([&](auto m) PELLAM_FFT_WIDE_INLINE {
                    const V lo = _mm256_unpacklo_ps(re[m], im[m]);
                    const V hi = _mm256_unpackhi_ps(re[m], im[m]);
                    L::Store(outA + 8 * m, _mm256_permute2f128_ps(lo, hi, 0x20));
                    L::Store(outB + 8 * m, _mm256_permute2f128_ps(lo, hi, 0x31));
                });
            }

            // TailBlocks on the wide registers.
            template <class L, bool Positive, int B, bool ByPoint = false>
            PELLAM_FFT_WIDE_INLINE inline void WideTailBlocks(typename L::T* const* in, typename L::T* const* out,
                                                              const typename L::T* quarter = nullptr)
            {
                using V = typename L::V;
                constexpr int W = L::kWidth;
                static_assert(B >= W && B % W == 0);
                V re[B];
                V im[B];
                WideUnrolled<B / W>([&](auto run) PELLAM_FFT_WIDE_INLINE {
                    constexpr int k0 = W * run;
                    WideUnrolled<W>([&](auto b) PELLAM_FFT_WIDE_INLINE {
                        L::template LoadPoints<kRuns>(in[b] + 2 * k0, re[k0 + b], im[k0 + b]);
                    });
                    L::Transpose(re + k0);
                    L::Transpose(im + k0);
                });
                TailButterflies<typename L::T, Positive, B>(re, im, quarter);
                if constexpr (ByPoint)
                {
                    WideUnrolled<B>([&](auto k) PELLAM_FFT_WIDE_INLINE { L::StoreSplit(out[k], re[k], im[k]); });
                }
                else
                {
                    WideUnrolled<B / W>([&](auto run) PELLAM_FFT_WIDE_INLINE {
                        constexpr int k0 = W * run;
                        L::Transpose(re + k0);
                        L::Transpose(im + k0);
                        WideUnrolled<W>([&](auto b) PELLAM_FFT_WIDE_INLINE {
                            L::StoreSplit(out[b] + 2 * k0, re[k0 + b], im[k0 + b]);
                        });
                    });
                }
            }

            template <class L, bool Positive, int B> PELLAM_FFT_WIDE void WideTail(typename L::T* x, int points)
            {
                using T = typename L::T;
                constexpr int W = L::kWidth;
                for (int base = 0; base < points; base += B * W)
                {
                    T* blocks[W];
                    for (int b = 0; b < W; ++b)
                        blocks[b] = x + 2 * (base + b * B);
                    WideTailBlocks<L, Positive, B>(blocks, blocks);
                }
            }

            // TailAndReverse's tile loader on the wide registers.
            template <class L, bool Positive, int B, int TileBits> struct CWideTailTile
            {
                using T = typename L::T;

                // For blocks of 16 points: the twiddles of the pass with q = 4.
                const T* m_Quarter = nullptr;

                PELLAM_FFT_WIDE void operator()(T* const* outRows, T* const* rows) const
                {
                    constexpr int W = L::kWidth;
                    for (int group = 0; group < kTailGroups<B, W, TileBits>; ++group)
                    {
                        T* in[W];
                        T* out[B];
                        TailGroup<T, W, B, TileBits>(outRows, rows, group, in, out);
                        WideTailBlocks<L, Positive, B, true>(in, out, m_Quarter);
                    }
                }

                PELLAM_FFT_WIDE void CopyBack(T* const* rows, const TTile<T, 1 << TileBits>& buffer) const
                {
                    constexpr int side = 1 << TileBits;
                    constexpr int perRegister = 32 / static_cast<int>(sizeof(T));
                    for (int row = 0; row < side; ++row)
                        WideUnrolled<2 * side / perRegister>([&](auto k) PELLAM_FFT_WIDE_INLINE {
                            L::Store(rows[row] + perRegister * k, L::Load(buffer[row] + perRegister * k));
                        });
                }
            };

            template <class L, bool Positive, int B>
            PELLAM_FFT_WIDE void WideSmallTailAndReverse(typename L::T* x, int points)
            {
                using T = typename L::T;
                constexpr int W = L::kWidth;
                T buffer[kSmallTiledPoints];
                const int blocks = points / B;
                // A single group reads all its points before it writes any: it writes them straight into place.
                const bool single = blocks == W;
                for (int group = 0; group < blocks / W; ++group)
                {
                    T* in[W];
                    T* out[B];
                    SmallTailGroup<T, W, B>(x, single ? x : buffer, blocks, group, in, out);
                    WideTailBlocks<L, Positive, B, true>(in, out);
                }
                if (!single)
                    std::memcpy(x, buffer, 2 * sizeof(T) * static_cast<std::size_t>(points));
            }

            template <class L, bool Positive> void WideTailsAndReverse(typename L::T* x, int points, int tail)
            {
                if (points < kSmallTiledPoints)
                {
                    // WideTailServes leaves the float transforms this short to the narrow registers.
                    if constexpr (L::kWidth <= 4)
                    {
                        if (tail == 8)
                            WideSmallTailAndReverse<L, Positive, 8>(x, points);
                        else
                            WideSmallTailAndReverse<L, Positive, 4>(x, points);
                    }
                }
                else if (points < kTiledPoints)
                {
                    // TailInReversal leaves the float tail of 4 points out here.
                    if (tail == 8)
                        BitReverseTiledInOrder<kSmallTileBits>(x, points,
                                                               CWideTailTile<L, Positive, 8, kSmallTileBits>{});
                    else if constexpr (L::kWidth <= 4)
                        BitReverseTiledInOrder<kSmallTileBits>(x, points,
                                                               CWideTailTile<L, Positive, 4, kSmallTileBits>{});
                }
                else if (tail == 8)
                    BitReverseTiledInOrder<kTileBits>(x, points, CWideTailTile<L, Positive, 8, kTileBits>{});
                else if constexpr (L::kWidth <= 4)
                    BitReverseTiledInOrder<kTileBits>(x, points, CWideTailTile<L, Positive, 4, kTileBits>{});
                else
                    BitReverseTiledInOrder<kTileBits>(
                        x, points, CWideTailTile<L, Positive, 16, kTileBits>{FloatTwiddles().ForQuarter(4)});
            }

            // The wide tails alone, where the reversal does not take them.
            template <class L, bool Positive> PELLAM_FFT_WIDE void WideTails(typename L::T* x, int points, int tail)
            {
                if (TailInReversal<L>(points, tail))
                    return;
                if (tail == 8)
                    WideTail<L, Positive, 8>(x, points);
                else if constexpr (L::kWidth <= 4)
                    WideTail<L, Positive, 4>(x, points);
                else
                {
                    const float* table = FloatTwiddles().ForQuarter(4);
                    for (int base = 0; base < points; base += 32)
                        WideFloatTail16<Positive>(table, x + 2 * base, x + 2 * base + 32, x + 2 * base,
                                                  x + 2 * base + 32);
                }
            }

            template <class L, bool Positive, class Source>
            PELLAM_FFT_WIDE void WideRun(typename L::T* x, int points, int tail, const Source& source, bool first)
            {
                using Narrow = typename L::Narrow;
                if (points > kLeafPoints<typename L::T> && points / 16 >= L::kWidth)
                {
                    const int q = points / 4;
                    WidePassFrom<L, Positive>(first, false, x, points, q, source);
                    for (int k = 0; k < 4; ++k)
                        WideRun<L, Positive>(x + 2 * k * q, q, tail, source, false);
                    return;
                }
                // The last wide pass leaves runs of the narrow width where narrow passes or tails follow.
                const bool wideTail = WideTailServes<L>(points, tail);
                int q = points / 4;
                for (; q >= L::kWidth; q /= 4, first = false)
                    WidePassFrom<L, Positive>(first, !wideTail && q / 4 < L::kWidth, x, points, q, source);
                static_assert(Narrow::kWidth <= kSmallestQuarter && L::kWidth >= kSmallestQuarter);
                for (; !wideTail && q >= kSmallestQuarter; q /= 4, first = false)
                    FirstOrLaterPass<Narrow, Positive>(first, x, points, q, source);
                if (wideTail)
                    WideTails<L, Positive>(x, points, tail);
                else
                    Tails<Narrow, Positive>(x, points, tail);
            }

            bool ProcessorHasWideRegisters()
            {
                __builtin_cpu_init();
                return __builtin_cpu_supports("avx");
            }

            // Asked once while the library loads.
            const bool kWideRegistersExist = ProcessorHasWideRegisters();

            std::atomic<bool>& WideRegistersInUse()
            {
                static std::atomic<bool> inUse{kWideRegistersExist};
                return inUse;
            }
#endif

            // Whether the vectorised form serves a transform of this many points: it takes at least one pass, and
            // every stage needs the vector width of blocks.
            template <class T> bool Serves(int points)
            {
                return points >= 4 * kSmallestQuarter && points >= 4 * CLanesOf<T>::Type::kWidth;
            }

            template <class T, bool Positive, class Source> void Transform(T* x, int points, const Source& source)
            {
                using L = typename CLanesOf<T>::Type;
                // The passes leave blocks of the smallest q, 4 or 8 points.
                int tail = points;
                while (tail / 4 >= kSmallestQuarter)
                    tail /= 4;
#if defined(PELLAM_FFT_WIDE)
                using Wide = typename CWideLanesOf<T>::Type;
                const bool wide = WideRegistersInUse().load(std::memory_order_relaxed);
                if (wide)
                    WideRun<Wide, Positive>(x, points, tail, source, true);
                else
#endif
                    Run<L, Positive>(x, points, tail, source, true);
#if defined(PELLAM_FFT_WIDE)
                if (wide && WideTailServes<Wide>(points, tail))
                {
                    if (TailInReversal<Wide>(points, tail))
                        WideTailsAndReverse<Wide, Positive>(x, points, tail);
                    else
                        BitReverse(x, points, [](int value, int bits) { return ReverseBits(value, bits); });
                    return;
                }
#endif
                if (TailInReversal<L>(points, tail))
                    TailsAndReverse<L, Positive>(x, points, tail);
                else
                    BitReverse(x, points, [](int value, int bits) { return ReverseBits(value, bits); });
            }

            // The complex transform of points that Serves accepts, in natural order.
            template <class T, class Source> void Transform(T* x, int points, bool positive, const Source& source)
            {
                if (positive)
                    Transform<T, true>(x, points, source);
                else
                    Transform<T, false>(x, points, source);
            }

            // The split of the real transform over k = 1 .. n/4 - 1, pairs k and n/2 - k, with (½·cos φ, ½·sin φ),
            // φ = 2πk/n, from hc(k) and hs(k) for single lanes and halves(k, c, s) for a vector from k.
            template <class T, bool Forward> inline void SplitPair(T* a, int half, int k, T hc, T hs)
            {
                const T gr = T(0.5) - hs;
                const T gi = hc;
                T* p = a + 2 * k;
                T* q = a + 2 * (half - k);
                const T dr = p[0] - q[0];
                const T di = p[1] + q[1];
                const T yr = Forward ? gr * dr - gi * di : gr * dr + gi * di;
                const T yi = Forward ? gr * di + gi * dr : gr * di - gi * dr;
                p[0] -= yr;
                p[1] -= yi;
                q[0] += yr;
                q[1] -= yi;
            }

            template <class T, bool Forward, class Single, class Vector>
            void Split(T* a, int n, const Single& single, const Vector& vector)
            {
                using L = typename CLanesOf<T>::Type;
                using V = typename L::V;
                constexpr int W = L::kWidth;
                const int half = n / 2;
                const int end = n / 4;
                const int first = std::min(W, end);
                for (int k = 1; k < first; ++k)
                {
                    T hc;
                    T hs;
                    single(k, hc, hs);
                    SplitPair<T, Forward>(a, half, k, hc, hs);
                }
                const V halfVector = L::Splat(T(0.5));
                for (int k = W; k < end; k += W)
                {
                    V hc;
                    V hs;
                    vector(k, hc, hs);
                    const V gr = halfVector - hs;
                    const V gi = hc;
                    T* p = a + 2 * k;
                    T* q = a + 2 * (half - k - W + 1);
                    V pr, pi, qr, qi;
                    L::LoadSplit(p, pr, pi);
                    L::LoadSplit(q, qr, qi);
                    qr = L::Reverse(qr);
                    qi = L::Reverse(qi);
                    const V dr = pr - qr;
                    const V di = pi + qi;
                    V yr;
                    V yi;
                    if constexpr (Forward)
                    {
                        yr = gr * dr - gi * di;
                        yi = gr * di + gi * dr;
                    }
                    else
                    {
                        yr = gr * dr + gi * di;
                        yi = gr * di - gi * dr;
                    }
                    L::StoreSplit(p, pr - yr, pi - yi);
                    L::StoreSplit(q, L::Reverse(qr + yr), L::Reverse(qi - yi));
                }
            }

#if defined(PELLAM_FFT_WIDE)
            // The split on 256-bit registers; the arithmetic is that of Split.
            template <class L, bool Forward, class Single, class Vector>
            PELLAM_FFT_WIDE void WideSplit(typename L::T* a, int n, const Single& single, const Vector& vector)
            {
                using T = typename L::T;
                using V = typename L::V;
                constexpr int W = L::kWidth;
                const int half = n / 2;
                const int end = n / 4;
                for (int k = 1; k < W; ++k)
                {
                    T hc;
                    T hs;
                    single(k, hc, hs);
                    SplitPair<T, Forward>(a, half, k, hc, hs);
                }
                const V halfVector = L::Splat(T(0.5));
                for (int k = W; k < end; k += W)
                {
                    V hc;
                    V hs;
                    vector(k, hc, hs);
                    const V gr = halfVector - hs;
                    const V gi = hc;
                    T* p = a + 2 * k;
                    T* q = a + 2 * (half - k - W + 1);
                    V pr, pi, qr, qi;
                    L::LoadSplit(p, pr, pi);
                    L::LoadSplit(q, qr, qi);
                    qr = L::Reverse(qr);
                    qi = L::Reverse(qi);
                    const V dr = pr - qr;
                    const V di = pi + qi;
                    V yr;
                    V yi;
                    if constexpr (Forward)
                    {
                        yr = gr * dr - gi * di;
                        yi = gr * di + gi * dr;
                    }
                    else
                    {
                        yr = gr * dr + gi * di;
                        yi = gr * di - gi * dr;
                    }
                    L::StoreSplit(p, pr - yr, pi - yi);
                    L::StoreSplit(q, L::Reverse(qr + yr), L::Reverse(qi - yi));
                }
            }

            // (½·cos φ, ½·sin φ) of the split from the float table of the pass with q = n/4, eight lanes from k.
            struct CWideFloatSplitTwiddles
            {
                const float* m_Table;

                PELLAM_FFT_WIDE_INLINE void operator()(int k, __m256& hc, __m256& hs) const
                {
                    const float* g = m_Table + 6 * k;
                    const __m256 half = _mm256_set1_ps(0.5f);
                    hc = half * CWideFloatLanes::Join(_mm_loadu_ps(g), _mm_loadu_ps(g + 24));
                    hs = half * CWideFloatLanes::Join(_mm_loadu_ps(g + 4), _mm_loadu_ps(g + 28));
                }
            };

            // The same from the double cosine table by stride, the sines read backwards.
            struct CWideDoubleSplitTwiddles
            {
                const double* m_Cosines;
                int m_Count;
                int m_Stride;

                PELLAM_FFT_WIDE_INLINE void operator()(int k, __m256d& hc, __m256d& hs) const
                {
                    const double* c = m_Cosines + k * m_Stride;
                    const double* s = m_Cosines + m_Count - k * m_Stride;
                    const int d = m_Stride;
                    if (d == 1)
                    {
                        // A table made for this length: four entries at once, the sines reversed.
                        hc = _mm256_loadu_pd(c);
                        hs = CWideDoubleLanes::Reverse(_mm256_loadu_pd(s - 3));
                        return;
                    }
                    hc = _mm256_setr_pd(c[0], c[d], c[2 * d], c[3 * d]);
                    hs = _mm256_setr_pd(s[0], s[-d], s[-2 * d], s[-3 * d]);
                }
            };
#endif
        } // namespace FFTVector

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
                if (FFTVector::Serves<double>(points) && points <= m_TwiddlePoints)
                {
                    FFTVector::Transform(a, points, positive,
                                         FFTVector::CDoubleTwiddleSource{m_Twiddles, m_TwiddlePoints});
                    return;
                }
                if (positive)
                    CSplitRadix<double, true>(m_Twiddles, m_TwiddlePoints).Run(a, points);
                else
                    CSplitRadix<double, false>(m_Twiddles, m_TwiddlePoints).Run(a, points);
                const int* table = m_BitReversal;
                const int tableBits = m_BitReversalBits;
                if (points >= (1 << (2 * kTileBits)))
                    BitReverseTiled(a, points);
                else
                    BitReverse(a, points,
                               [table, tableBits](int x, int bits) { return table[x] >> (tableBits - bits); });
            }

            CTableQuarterWave QuarterWave(int steps, int) const
            {
                return CTableQuarterWave(m_Cosines, m_CosineCount, steps);
            }

            // The real transform's split on n values, from the cosine table by stride.
            bool Split(double* a, int n, bool forward) const
            {
                using L = FFTVector::CDoubleLanes;
                const int steps = n / 4;
                if (steps > m_CosineCount)
                    return false;
                const double* c = m_Cosines;
                const int count = m_CosineCount;
                const int stride = count / steps;
                const auto single = [c, count, stride](int k, double& hc, double& hs) {
                    hc = c[k * stride];
                    hs = c[count - k * stride];
                };
                const auto vector = [c, count, stride](int k, L::V& hc, L::V& hs) {
                    const double cosines[2] = {c[k * stride], c[(k + 1) * stride]};
                    const double sines[2] = {c[count - k * stride], c[count - (k + 1) * stride]};
                    hc = L::Set(cosines);
                    hs = L::Set(sines);
                };
#if defined(PELLAM_FFT_WIDE)
                if (FFTVector::WideRegistersInUse().load(std::memory_order_relaxed) &&
                    steps >= FFTVector::CWideDoubleLanes::kWidth)
                {
                    const FFTVector::CWideDoubleSplitTwiddles wide{c, count, stride};
                    if (forward)
                        FFTVector::WideSplit<FFTVector::CWideDoubleLanes, true>(a, n, single, wide);
                    else
                        FFTVector::WideSplit<FFTVector::CWideDoubleLanes, false>(a, n, single, wide);
                    return true;
                }
#endif
                if (forward)
                    FFTVector::Split<double, true>(a, n, single, vector);
                else
                    FFTVector::Split<double, false>(a, n, single, vector);
                return true;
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
                if (FFTVector::Serves<float>(points) && points <= 4 * FFTVector::kFloatTableMaxQuarter)
                {
                    FFTVector::Transform(a, points, positive, FFTVector::CFloatTwiddleSource());
                    return;
                }
                alignas(16) float table[kStackTablePoints / 2];
                const int tablePoints = std::min(points, kStackTablePoints);
                if (tablePoints >= 32)
                    FillTwiddles(table, tablePoints);
                if (positive)
                    CSplitRadix<float, true>(table, tablePoints).Run(a, points);
                else
                    CSplitRadix<float, false>(table, tablePoints).Run(a, points);
                Reverse(a, points);
            }

            static void Reverse(float* a, int points)
            {
                if (points >= (1 << (2 * kTileBits)))
                    BitReverseTiled(a, points);
                else
                    BitReverse(a, points, [](int x, int bits) { return ReverseBits(x, bits); });
            }

            CRotorQuarterWave QuarterWave(int steps, int interval) const { return CRotorQuarterWave(steps, interval); }

            // The real transform's split on n values from the twiddles of the pass with q = n/4, while they exist.
            bool Split(float* a, int n, bool forward) const
            {
                using L = FFTVector::CFloatLanes;
                const int steps = n / 4;
                if (steps < L::kWidth || steps > FFTVector::kFloatTableMaxQuarter)
                    return false;
                const float* t = FFTVector::FloatTwiddles().ForQuarter(steps);
                const auto single = [t](int k, float& hc, float& hs) {
                    const float* g = t + 24 * (k / 4) + k % 4;
                    hc = 0.5f * g[0];
                    hs = 0.5f * g[4];
                };
                const auto vector = [t](int k, L::V& hc, L::V& hs) {
                    const L::V half = L::Splat(0.5f);
                    hc = half * L::Load(t + 6 * k);
                    hs = half * L::Load(t + 6 * k + 4);
                };
#if defined(PELLAM_FFT_WIDE)
                if (FFTVector::WideRegistersInUse().load(std::memory_order_relaxed) &&
                    steps >= FFTVector::CWideFloatLanes::kWidth)
                {
                    const FFTVector::CWideFloatSplitTwiddles wide{t};
                    if (forward)
                        FFTVector::WideSplit<FFTVector::CWideFloatLanes, true>(a, n, single, wide);
                    else
                        FFTVector::WideSplit<FFTVector::CWideFloatLanes, false>(a, n, single, wide);
                    return true;
                }
#endif
                if (forward)
                    FFTVector::Split<float, true>(a, n, single, vector);
                else
                    FFTVector::Split<float, false>(a, n, single, vector);
                return true;
            }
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
            if (n > 4 && !context.Split(a, n, true))
                SplitForward(a, n, context);
            const T difference = a[0] - a[1];
            a[0] += a[1];
            a[1] = difference;
        }

        // The backward real transform after its first step, which turns a[0], a[1] into the halves of the sum and
        // the difference of the DC and Nyquist values.
        template <class T, class Ctx> void RealBackwardCore(T* a, int n, const Ctx& context)
        {
            if (n > 4 && !context.Split(a, n, false))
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

    bool UseWideRegisters(bool use)
    {
#if defined(PELLAM_FFT_WIDE)
        const bool inUse = use && FFTVector::kWideRegistersExist;
        FFTVector::WideRegistersInUse().store(inUse, std::memory_order_relaxed);
        return inUse;
#else
        (void)use;
        return false;
#endif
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

#undef PELLAM_FFT_WIDE
#undef PELLAM_FFT_WIDE_INLINE
