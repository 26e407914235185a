/*
 * Checks the real and complex FFT in double and float against naive sums, exact small cases, pure
 * tones and their own inverses, and then checks how the double routines manage their tables.
 * CTransforms gives both precisions one calling form, so the typed tests run unchanged for each;
 * the float routines take no work areas. Neither direction scales its result, so a round trip has
 * to be multiplied by 2/n for the real transform and divided by n/2 for the complex one. The table
 * tests reuse one pair of work areas across calls and follow ip[0] and ip[1], the entry counts of
 * the twiddle and cosine tables, so their calls depend on order.
 */
#include "FFTTestSupport.h"

#include "Pellam/Audio/DSP/FFT.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace FFTTest
{
    namespace Algorithm = Pellam::Audio::DSP::Algorithm;
    using PellamTest::FFT::ComplexAreas;
    using PellamTest::FFT::ComplexBin;
    using PellamTest::FFT::Convert;
    using PellamTest::FFT::CUnitCircle;
    using PellamTest::FFT::CWorkAreas;
    using PellamTest::FFT::Norm;
    using PellamTest::FFT::RandomValues;
    using PellamTest::FFT::RealAreas;
    using PellamTest::FFT::RealPacked;
    using PellamTest::FFT::RealSynthesis;
    using PellamTest::FFT::Tolerance;

    // Naive sums are O(n²): they check every output up to this length, spot bins above it.
    constexpr int kNaiveMax = 4096;
    // The longest length tested. It is a power of two, so loops that double from 2 end exactly on
    // it.
    constexpr int kMax = 65536;

    // Each call gets fresh work areas of exactly the documented sizes.
    template <class T> struct CTransforms;

    // Because the areas are new, every call through this form builds its tables from nothing;
    // tests about reusing tables call Algorithm directly.
    template <> struct CTransforms<double>
    {
        static void Real(int n, int isgn, double* a)
        {
            CWorkAreas areas = RealAreas(n);
            Algorithm::RealFFT(n, isgn, a, areas.ip.data(), areas.w.data());
        }

        static void Complex(int n, int isgn, double* a)
        {
            CWorkAreas areas = ComplexAreas(n);
            Algorithm::ComplexFFT(n, isgn, a, areas.ip.data(), areas.w.data());
        }
    };

    // The float routines need only the array, so these forward directly.
    template <> struct CTransforms<float>
    {
        static void Real(int n, int isgn, float* a) { Algorithm::RealFFT(n, isgn, a); }
        static void Complex(int n, int isgn, float* a) { Algorithm::ComplexFFT(n, isgn, a); }
    };

    // Returns the largest absolute difference, 0 for empty input. The size of got sets the range,
    // so expected must be at least as long. The subtraction happens in long double, which keeps
    // the precision of the naive sums.
    template <class T> double MaxDifference(const std::vector<T>& got, const std::vector<long double>& expected)
    {
        long double worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::fabs(got[i] - expected[i]));
        return static_cast<double>(worst);
    }

    // The same measure for references held in double: original inputs, pure-tone spectra and the
    // results of the double routines.
    template <class T> double MaxDifference(const std::vector<T>& got, const std::vector<double>& expected)
    {
        double worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(got[i]) - expected[i]));
        return worst;
    }

    template <class T> class FFTTest : public testing::Test
    {
    protected:
        using Transforms = CTransforms<T>;

        // Random values representable in T, kept as doubles for the references.
        static std::vector<double> Signal(int count, unsigned seed)
        {
            // For float this rounds each value to single precision first, so converting the signal
            // back to T later loses nothing and the reference sums use exactly the input of the
            // transform.
            return Convert<double>(Convert<T>(RandomValues(count, seed)));
        }
    };

    using Types = testing::Types<double, float>;
    // Each TYPED_TEST below runs once for double and once for float.
    TYPED_TEST_SUITE(FFTTest, Types);

    TYPED_TEST(FFTTest, RealTransformsMatchNaiveSums)
    {
        using T = TypeParam;
        for (int n = 2; n <= kNaiveMax; n *= 2)
        {
            const CUnitCircle circle(n);
            const std::vector<double> x = this->Signal(n, static_cast<unsigned>(n));
            std::vector<long double> packed(static_cast<std::size_t>(n));
            std::vector<long double> synthesis(static_cast<std::size_t>(n));
            for (int p = 0; p < n; ++p)
            {
                // The packed layout keeps n values: R[0] at position 0, R[n/2] at 1, then R[k] at
                // 2k and I[k] at 2k + 1.
                packed[static_cast<std::size_t>(p)] = RealPacked(x, p, circle);
                // Any n values are a packed half spectrum, so the backward transform is checked on x itself.
                synthesis[static_cast<std::size_t>(p)] = RealSynthesis(x, p, circle);
            }
            // One bound serves both directions, since both start from the same x.
            const double tolerance = Tolerance<T>(n, Norm(x));

            std::vector<T> forward = Convert<T>(x);
            TestFixture::Transforms::Real(n, 1, forward.data());
            EXPECT_LE(MaxDifference(forward, packed), tolerance) << "forward n=" << n;

            std::vector<T> backward = Convert<T>(x);
            // This starts from x and not from the forward result, so an error shared by the two
            // directions cannot cancel out.
            TestFixture::Transforms::Real(n, -1, backward.data());
            EXPECT_LE(MaxDifference(backward, synthesis), tolerance) << "backward n=" << n;
        }
    }

    TYPED_TEST(FFTTest, ComplexTransformsMatchNaiveSumsInBothDirections)
    {
        using T = TypeParam;
        for (int n = 2; n <= kNaiveMax; n *= 2)
        {
            // For the complex transform n counts doubles or floats, not points: each point takes
            // two, real part first.
            const int points = n / 2;
            // The circle has one step per point, so at n = 2 it has a single step and the only bin
            // is the input itself.
            const CUnitCircle circle(points);
            const std::vector<double> x = this->Signal(n, static_cast<unsigned>(n) + 1);
            for (const int sign : {1, -1})
            {
                std::vector<long double> expected(static_cast<std::size_t>(n));
                for (int k = 0; k < points; ++k)
                {
                    const std::complex<long double> bin = ComplexBin(x, k, sign, circle);
                    // Bins are interleaved like the input: bin k fills positions 2k and 2k + 1.
                    expected[static_cast<std::size_t>(2 * k)] = bin.real();
                    expected[static_cast<std::size_t>(2 * k + 1)] = bin.imag();
                }
                std::vector<T> a = Convert<T>(x);
                TestFixture::Transforms::Complex(n, sign, a.data());
                EXPECT_LE(MaxDifference(a, expected), Tolerance<T>(n, Norm(x))) << "n=" << n << " isgn=" << sign;
            }
        }
    }

    // Above the naive range: sampled outputs against single naive sums, energy (Parseval) and the way back.
    TYPED_TEST(FFTTest, LongTransformsMatchSampledBinsKeepTheEnergyAndComeBack)
    {
        using T = TypeParam;
        // Continues where the full comparison stops: 8192, 16384, 32768 and 65536.
        for (int n = 2 * kNaiveMax; n <= kMax; n *= 2)
        {
            const std::vector<double> x = this->Signal(n, static_cast<unsigned>(n) + 2);
            const double norm = Norm(x);
            const double tolerance = Tolerance<T>(n, norm);
            // Positions in the output array, not bins: even ones hold real parts and odd ones
            // imaginary parts. The list covers both ends, the middle and some places without
            // special symmetry, and stays inside the array from n = 8192 on.
            const std::vector<int> positions = {0,         1,         2,        3,       n / 2,     n / 2 + 1,
                                                n / 2 - 2, n / 2 - 1, n - 2,    n - 1,   n / 4 + 6, 3 * n / 4 + 3,
                                                1234,      1235,      n - 4321, n - 4322};

            // Real: n values.
            {
                const CUnitCircle circle(n);
                std::vector<T> a = Convert<T>(x);
                TestFixture::Transforms::Real(n, 1, a.data());
                for (const int p : positions)
                    EXPECT_NEAR(static_cast<double>(a[static_cast<std::size_t>(p)]),
                                static_cast<double>(RealPacked(x, p, circle)), tolerance)
                        << "real n=" << n << " position " << p;
                // Σx² = (R[0]² + R[n/2]² + 2·Σ(R[k]² + I[k]²)) / n.
                long double energy = static_cast<long double>(a[0]) * a[0] + static_cast<long double>(a[1]) * a[1];
                // The first two values count once, as their bins have no mirror image. The others
                // count twice, because the conjugate half is not stored. For x = {1, 0, 0, 0} the
                // output is {1, 1, 1, 0}, and (1 + 1 + 2·1) / 4 = 1 is the energy of x.
                for (int p = 2; p < n; ++p)
                    energy += 2.0L * a[static_cast<std::size_t>(p)] * a[static_cast<std::size_t>(p)];
                // A relative bound of a thousand epsilons, about 2e-13 for double and 1e-4 for
                // float.
                EXPECT_NEAR(static_cast<double>(energy / n), norm * norm,
                            norm * norm * 1e3 * std::numeric_limits<T>::epsilon())
                    << "real n=" << n;
                // Runs in place on the spectrum, so the sampled values and the energy must have
                // been read before it.
                TestFixture::Transforms::Real(n, -1, a.data());
                for (T& value : a)
                    value *= T(2) / static_cast<T>(n);
                // After scaling, the values are single samples again, so the tolerance takes 1
                // where the spectrum checks take the norm.
                EXPECT_LE(MaxDifference(a, x), Tolerance<T>(n, 1.0)) << "real n=" << n;
            }
            // Complex: n/2 points.
            {
                const int points = n / 2;
                const CUnitCircle circle(points);
                std::vector<T> a = Convert<T>(x);
                TestFixture::Transforms::Complex(n, 1, a.data());
                for (const int p : positions)
                {
                    // Position p belongs to bin p / 2, and its lowest bit selects the imaginary
                    // part. Position 1235, for instance, is the imaginary part of bin 617.
                    const std::complex<long double> bin = ComplexBin(x, p / 2, 1, circle);
                    const long double expected = (p & 1) != 0 ? bin.imag() : bin.real();
                    EXPECT_NEAR(static_cast<double>(a[static_cast<std::size_t>(p)]), static_cast<double>(expected),
                                tolerance)
                        << "complex n=" << n << " position " << p;
                }
                // No value is doubled here, since a complex spectrum is stored whole, and the
                // divisor is the number of points, not n.
                long double energy = 0;
                for (T value : a)
                    energy += static_cast<long double>(value) * value;
                EXPECT_NEAR(static_cast<double>(energy / points), norm * norm,
                            norm * norm * 1e3 * std::numeric_limits<T>::epsilon())
                    << "complex n=" << n;
                TestFixture::Transforms::Complex(n, -1, a.data());
                // The two directions together multiply each point by the number of points.
                for (T& value : a)
                    value /= static_cast<T>(points);
                EXPECT_LE(MaxDifference(a, x), Tolerance<T>(n, 1.0)) << "complex n=" << n;
            }
        }
    }

    TYPED_TEST(FFTTest, ForwardThenBackwardReturnsTheInputAtEveryLength)
    {
        using T = TypeParam;
        // Runs through every power of two from 2 to 65536, so each length is inverted, including
        // those the naive comparison skips.
        for (int n = 2; n <= kMax; n *= 2)
        {
            const std::vector<double> x = this->Signal(n, static_cast<unsigned>(n) + 3);
            std::vector<T> real = Convert<T>(x);
            TestFixture::Transforms::Real(n, 1, real.data());
            TestFixture::Transforms::Real(n, -1, real.data());
            // For n = 2 this factor is 1: the two-point pair already returns its input unscaled.
            for (T& value : real)
                value *= T(2) / static_cast<T>(n);
            EXPECT_LE(MaxDifference(real, x), Tolerance<T>(n, 1.0)) << "real n=" << n;

            std::vector<T> complex = Convert<T>(x);
            // Starts with the negative sign, the opposite order to the long-length test, so each
            // direction is tried as the inverse of the other.
            TestFixture::Transforms::Complex(n, -1, complex.data());
            TestFixture::Transforms::Complex(n, 1, complex.data());
            for (T& value : complex)
                value /= static_cast<T>(n / 2);
            EXPECT_LE(MaxDifference(complex, x), Tolerance<T>(n, 1.0)) << "complex n=" << n;
        }
    }

    // A cosine of bin m gives n/2 at a[2m] and nothing elsewhere; a sine gives +n/2 at a[2m+1] (the forward sign is
    // the positive exponent). DC and Nyquist land in a[0] and a[1].
    TYPED_TEST(FFTTest, PureTonesLandInTheirBinWithThePositiveSign)
    {
        using T = TypeParam;
        for (const int n : {8, 64, 1024, kMax})
        {
            const CUnitCircle circle(n);
            // The root of n/2 is the norm of a tone strictly between DC and Nyquist, whose squares
            // sum to n/2.
            const double tolerance = Tolerance<T>(n, std::sqrt(n / 2.0));
            struct CTone
            {
                int m;
                bool sine;
            };
            // DC and Nyquist appear only as cosines, because a sine of either bin is zero at every
            // sample.
            std::vector<CTone> tones = {{0, false}, {n / 2, false}};
            // The bins lie beside the ends and around the quarter of the spectrum. At n = 8 some
            // coincide (n/4 - 1 is 1 and n/2 - 1 is 3), which only repeats a check.
            for (const int m : {1, n / 4 - 1, n / 4, n / 4 + 1, n / 2 - 1})
            {
                tones.push_back({m, false});
                tones.push_back({m, true});
            }
            for (const CTone& tone : tones)
            {
                std::vector<T> a(static_cast<std::size_t>(n));
                for (int j = 0; j < n; ++j)
                {
                    const long long index = static_cast<long long>(j) * tone.m;
                    // Samples come from the circle by whole steps, j·m of n, so no angle is
                    // accumulated along the signal.
                    a[static_cast<std::size_t>(j)] = static_cast<T>(tone.sine ? circle.Sin(index) : circle.Cos(index));
                }
                TestFixture::Transforms::Real(n, 1, a.data());
                std::vector<double> expected(static_cast<std::size_t>(n), 0.0);
                // DC and Nyquist collect the full n, since every product in their sum is 1. Other
                // tones split between a bin and its mirror and show n/2: at n = 8 the sine of bin
                // 1 gives 4 at a[3].
                if (tone.m == 0)
                    expected[0] = n;
                else if (tone.m == n / 2)
                    expected[1] = n;
                else
                    expected[static_cast<std::size_t>(2 * tone.m + (tone.sine ? 1 : 0))] = n / 2.0;
                // The comparison covers the whole array, so leakage into any other position fails
                // as well.
                EXPECT_LE(MaxDifference(a, expected), tolerance)
                    << "n=" << n << " bin " << tone.m << (tone.sine ? " sine" : " cosine");
            }
        }
    }

    TYPED_TEST(FFTTest, TwoAndFourPointsGiveExactValues)
    {
        using T = TypeParam;
        // These values are small binary fractions, so their sums and differences are exact in
        // float too and can be compared with ==.
        const T x0 = T(1.5);
        const T x1 = T(-0.25);
        const T x2 = T(3);
        const T x3 = T(0.125);

        std::vector<T> two = {x0, x1};
        TestFixture::Transforms::Real(2, 1, two.data());
        EXPECT_EQ(two, (std::vector<T>{x0 + x1, x0 - x1}));
        TestFixture::Transforms::Real(2, -1, two.data());
        EXPECT_EQ(two, (std::vector<T>{x0, x1}));

        std::vector<T> four = {x0, x1, x2, x3};
        TestFixture::Transforms::Real(4, 1, four.data());
        // With the numbers above this is {4.375, 4.625, -1.5, -0.375}. The last value, x1 - x3,
        // shows the positive sign of the imaginary part.
        EXPECT_EQ(four, (std::vector<T>{x0 + x1 + x2 + x3, x0 - x1 + x2 - x3, x0 - x2, x1 - x3}));
        TestFixture::Transforms::Real(4, -1, four.data());
        // Without scaling the round trip multiplies by n/2, which is 2 here; for two points it was
        // 1.
        EXPECT_EQ(four, (std::vector<T>{2 * x0, 2 * x1, 2 * x2, 2 * x3}));

        // One complex point is its own transform; two give their sum and difference.
        std::vector<T> one = {x0, x1};
        TestFixture::Transforms::Complex(2, 1, one.data());
        EXPECT_EQ(one, (std::vector<T>{x0, x1}));
        std::vector<T> pair = {x0, x1, x2, x3};
        TestFixture::Transforms::Complex(4, -1, pair.data());
        // The sign makes no difference with two points, since the only factor besides 1 is -1 in
        // both directions.
        EXPECT_EQ(pair, (std::vector<T>{x0 + x2, x1 + x3, x0 - x2, x1 - x3}));
    }

    TEST(FFTFloatTest, FloatTransformsMatchTheDoubleOnesToSinglePrecision)
    {
        for (int n = 2; n <= kMax; n *= 2)
        {
            // The signal starts as float, and widening it is exact, so the two routines work on
            // identical input.
            const std::vector<float> x = Convert<float>(RandomValues(n, static_cast<unsigned>(n) + 4));
            const double tolerance = Tolerance<float>(n, Norm(x));
            for (const int isgn : {1, -1})
            {
                std::vector<double> real = Convert<double>(x);
                CTransforms<double>::Real(n, isgn, real.data());
                std::vector<float> realFloat = x;
                Algorithm::RealFFT(n, isgn, realFloat.data());
                // The double result serves as the reference at every length, including those too
                // long for the naive sums. The bound is the float one, because the float error
                // dominates.
                EXPECT_LE(MaxDifference(realFloat, real), tolerance) << "real n=" << n << " isgn=" << isgn;

                std::vector<double> complex = Convert<double>(x);
                CTransforms<double>::Complex(n, isgn, complex.data());
                std::vector<float> complexFloat = x;
                Algorithm::ComplexFFT(n, isgn, complexFloat.data());
                EXPECT_LE(MaxDifference(complexFloat, complex), tolerance) << "complex n=" << n << " isgn=" << isgn;
            }
        }
    }

    // Table management of the double routines.
    class FFTTablesTest : public testing::Test
    {
    protected:
        // The forward real transform of x with freshly built tables.
        static std::vector<double> Fresh(const std::vector<double>& x)
        {
            std::vector<double> a = x;
            // The length comes from the size of x, which must therefore be a valid transform
            // length.
            CTransforms<double>::Real(static_cast<int>(x.size()), 1, a.data());
            return a;
        }
    };

    TEST_F(FFTTablesTest, TwoPointsNeedNoTable)
    {
        // The table area has a single entry for n = 2, filled with 1e300; finding it unchanged
        // shows that nothing was written there.
        CWorkAreas areas = RealAreas(2);
        std::vector<double> a = {1.0, 2.0};
        Algorithm::RealFFT(2, 1, a.data(), areas.ip.data(), areas.w.data());
        Algorithm::RealFFT(2, -1, a.data(), areas.ip.data(), areas.w.data());
        EXPECT_EQ(areas.w, std::vector<double>{1e300});
        // The forward call gives {3, -1}, and the backward one returns the input without scaling
        // because n/2 is 1.
        EXPECT_EQ(a, (std::vector<double>{1.0, 2.0}));
    }

    TEST_F(FFTTablesTest, TablesServeShorterLengthsAndAreRebuiltForLongerOnes)
    {
        // Sized for the longest transform of the test, so the tables can grow later without moving
        // to new arrays.
        CWorkAreas areas = RealAreas(4096);
        std::vector<double> a = RandomValues(1024, 5);
        const std::vector<double> x1024 = a;
        Algorithm::RealFFT(1024, 1, a.data(), areas.ip.data(), areas.w.data());
        // A real transform of n values uses n/4 twiddles and n/4 cosine entries: 256 of each for
        // 1024.
        EXPECT_EQ(areas.ip[0], 256);
        EXPECT_EQ(areas.ip[1], 256);
        EXPECT_EQ(a, Fresh(x1024));

        // Shorter lengths read the same tables by stride: nothing is rebuilt and the results are those of tables
        // built for them.
        const std::vector<int> ip = areas.ip;
        // Snapshot of the whole area, including the part beyond the tables in use.
        const std::vector<double> w = areas.w;
        for (int n = 2; n <= 1024; n *= 2)
        {
            const std::vector<double> x = RandomValues(n, static_cast<unsigned>(n));
            std::vector<double> b = x;
            Algorithm::RealFFT(n, 1, b.data(), areas.ip.data(), areas.w.data());
            // Exact equality is intended: values read by stride from the longer table must be the
            // very ones a shorter table would hold.
            EXPECT_EQ(b, Fresh(x)) << "n=" << n;
            EXPECT_EQ(areas.ip, ip) << "n=" << n;
            // Compares bytes, so even a rewrite that changes only the sign of a zero would show.
            EXPECT_EQ(std::memcmp(areas.w.data(), w.data(), w.size() * sizeof(double)), 0) << "n=" << n;
        }

        const std::vector<double> x4096 = RandomValues(4096, 6);
        std::vector<double> c = x4096;
        // This needs 4096/4 = 1024 twiddles where the tables hold 256, so both are built again
        // inside the same areas.
        Algorithm::RealFFT(4096, 1, c.data(), areas.ip.data(), areas.w.data());
        EXPECT_EQ(areas.ip[0], 1024);
        EXPECT_EQ(areas.ip[1], 1024);
        EXPECT_EQ(c, Fresh(x4096));
    }

    // A complex transform that grows the twiddle table moves the cosine table's place, so it discards it; the next
    // real transform builds it again after the new twiddles.
    TEST_F(FFTTablesTest, AComplexRebuildDiscardsTheCosineTable)
    {
        CWorkAreas areas = RealAreas(512);
        std::vector<double> a = RandomValues(64, 7);
        // Leaves 16 twiddles followed by 16 cosine entries, the small tables that the next call
        // outgrows.
        Algorithm::RealFFT(64, 1, a.data(), areas.ip.data(), areas.w.data());
        EXPECT_EQ(areas.ip[1], 16);

        std::vector<double> complex = RandomValues(512, 8);
        // With 512 values, 256 points, this needs 128 twiddles, which run over the place where the
        // cosine entries began.
        Algorithm::ComplexFFT(512, 1, complex.data(), areas.ip.data(), areas.w.data());
        EXPECT_EQ(areas.ip[0], 128);
        // A count of 1 stands for no cosine table: MakeCosineTable stores no entry for that size,
        // as the builder test below shows.
        EXPECT_EQ(areas.ip[1], 1);

        const std::vector<double> x = RandomValues(512, 9);
        std::vector<double> b = x;
        Algorithm::RealFFT(512, 1, b.data(), areas.ip.data(), areas.w.data());
        // The twiddles already suffice, so their count stays at 128 and only the cosine table is
        // added.
        EXPECT_EQ(areas.ip[0], 128);
        EXPECT_EQ(areas.ip[1], 128);
        EXPECT_EQ(b, Fresh(x));
    }

    TEST_F(FFTTablesTest, ClearingTheFirstEntryForcesARebuild)
    {
        CWorkAreas areas = RealAreas(256);
        std::vector<double> a = RandomValues(256, 10);
        Algorithm::RealFFT(256, 1, a.data(), areas.ip.data(), areas.w.data());
        // Any old entry that is still read would turn into NaN in the result, and NaN never
        // compares equal, so the check at the end would fail.
        std::fill(areas.w.begin(), areas.w.end(), std::numeric_limits<double>::quiet_NaN());
        // Only the twiddle count is cleared. The cosine count still reads 64, yet those entries
        // are NaN too, so a correct result means both tables were rebuilt.
        areas.ip[0] = 0;
        const std::vector<double> x = RandomValues(256, 11);
        std::vector<double> b = x;
        Algorithm::RealFFT(256, 1, b.data(), areas.ip.data(), areas.w.data());
        EXPECT_EQ(b, Fresh(x));
    }

    TEST_F(FFTTablesTest, TableBuildersFillWhatTheyAnnounce)
    {
        // Two counts followed by 16 bit-reversal entries. The -1 cannot be mistaken for an entry,
        // as those run from 0 to 15.
        std::vector<int> ip(2 + 16, -1);
        // The fill of 1e300 marks entries that no builder has written.
        std::vector<double> w(256, 1e300);
        Algorithm::MakeTwiddleTable(128, ip.data(), w.data());
        EXPECT_EQ(ip[0], 128);
        EXPECT_EQ(ip[1], 1);
        // Twiddles for up to 256 points: cos and sin of θ and 3θ for θ = 2πj/256, j < 32.
        for (int j = 0; j < 32; ++j)
        {
            // Each j takes four consecutive entries, so 32 of them account for the 128 announced
            // in ip[0].
            const double theta = 2.0 * std::numbers::pi * j / 256;
            EXPECT_NEAR(w[4 * j], std::cos(theta), 1e-15);
            EXPECT_NEAR(w[4 * j + 1], std::sin(theta), 1e-15);
            EXPECT_NEAR(w[4 * j + 2], std::cos(3 * theta), 1e-15);
            EXPECT_NEAR(w[4 * j + 3], std::sin(3 * theta), 1e-15);
        }
        // Bit reversals of the 4-bit halves of 8-bit indexes.
        EXPECT_EQ(std::vector<int>(ip.begin() + 2, ip.end()),
                  (std::vector<int>{0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}));

        // Placed directly behind the 128 twiddles, so it fills entries 128 to 191.
        Algorithm::MakeCosineTable(64, ip.data(), w.data() + 128);
        EXPECT_EQ(ip[1], 64);
        // Entry k is half the cosine of πk/(2·64): entry 0 is 0.5 and entry 32 is 0.5·cos(π/4),
        // about 0.354.
        for (int k = 0; k < 64; ++k)
            EXPECT_NEAR(w[static_cast<std::size_t>(128 + k)], 0.5 * std::cos(std::numbers::pi * k / 128), 1e-15);
        // The first entry past the table must be untouched, which shows that the builder stops
        // after 64.
        EXPECT_EQ(w[192], 1e300);

        // A size of 1 records the count and writes no cosine entry.
        Algorithm::MakeCosineTable(1, ip.data(), w.data() + 200);
        EXPECT_EQ(ip[1], 1);
        EXPECT_EQ(w[200], 1e300);
    }

    // Lengths that are not powers of two, too short or too long, and missing arrays leave everything as it was.
    TEST(FFTInputTest, InvalidCallsChangeNothing)
    {
        const std::vector<double> x = RandomValues(16, 12);
        // The list mixes zero, negative and odd lengths, even ones that are not powers of two, the
        // smallest int, and a value just above 2^30. The arrays hold 16 values, so a length
        // wrongly accepted at the top would run far outside them.
        for (const int n : {0, -2, -16, 1, 3, 6, 12, std::numeric_limits<int>::min(), (1 << 30) + 2})
        {
            CWorkAreas areas = RealAreas(16);
            const std::vector<int> ip = areas.ip;
            std::vector<double> a = x;
            Algorithm::RealFFT(n, 1, a.data(), areas.ip.data(), areas.w.data());
            Algorithm::ComplexFFT(n, -1, a.data(), areas.ip.data(), areas.w.data());
            EXPECT_EQ(a, x) << "n=" << n;
            // The whole integer array is compared, so neither the counts nor the bit reversals may
            // have been written.
            EXPECT_EQ(areas.ip, ip) << "n=" << n;

            std::vector<float> f = Convert<float>(x);
            Algorithm::RealFFT(n, 1, f.data());
            Algorithm::ComplexFFT(n, 1, f.data());
            EXPECT_EQ(f, Convert<float>(x)) << "n=" << n;
        }

        CWorkAreas areas = RealAreas(16);
        std::vector<double> a = x;
        // The length is valid in these calls, so the null pointer alone has to stop them. Each
        // call leaves out one array and passes the others.
        Algorithm::RealFFT(16, 1, nullptr, areas.ip.data(), areas.w.data());
        Algorithm::RealFFT(16, 1, a.data(), nullptr, areas.w.data());
        Algorithm::RealFFT(16, 1, a.data(), areas.ip.data(), nullptr);
        Algorithm::ComplexFFT(16, 1, a.data(), nullptr, areas.w.data());
        Algorithm::ComplexFFT(16, 1, a.data(), areas.ip.data(), nullptr);
        // The cast gives the null pointer the type of the float overload.
        Algorithm::RealFFT(16, 1, static_cast<float*>(nullptr));
        Algorithm::ComplexFFT(16, 1, static_cast<float*>(nullptr));
        EXPECT_EQ(a, x);
        // Still zero, so the calls that did receive both work areas built no table either.
        EXPECT_EQ(areas.ip[0], 0);
    }

    TEST(FFTInputTest, TransformsAllocateNothing)
    {
        // Sized for the longest length, so the same areas serve every n in the loop.
        CWorkAreas areas = RealAreas(kMax);
        std::vector<double> a = RandomValues(kMax, 13);
        std::vector<float> f = Convert<float>(a);
        // Created after the buffers, whose own allocations would otherwise be counted.
        PellamTest::CAllocationCounter counter;
        // Steps by four through 2, 8, 32 and on to 32768. The lengths rise, so the tables keep
        // growing during the loop and building them is counted along with the transforms.
        for (int n = 2; n <= kMax; n *= 4)
        {
            Algorithm::RealFFT(n, 1, a.data(), areas.ip.data(), areas.w.data());
            Algorithm::RealFFT(n, -1, a.data(), areas.ip.data(), areas.w.data());
            Algorithm::ComplexFFT(n, 1, a.data(), areas.ip.data(), areas.w.data());
            Algorithm::RealFFT(n, 1, f.data());
            Algorithm::ComplexFFT(n, -1, f.data());
        }
        EXPECT_EQ(counter.GetCount(), 0);
    }
} // namespace FFTTest
