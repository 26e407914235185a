/*
 * Checks six cosine and sine transforms against directly summed definitions, then checks their
 * inverses, shared tables, rejected input and heap use. A table of CTransform entries drives the
 * parameterized tests: each entry pairs the double and float calls with a reference sum and an
 * inverse recipe, and the test parameter is an index into that table. The transforms work in
 * place, so each test keeps the input and hands over copies. The remaining tests call the routines
 * directly, because they look at the work areas themselves, where the order of calls decides which
 * tables exist.
 */
#include "FFTTestSupport.h"

#include "Pellam/Audio/DSP/FFT.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace FFTCosineSineTest
{
    namespace Algorithm = Pellam::Audio::DSP::Algorithm;
    using PellamTest::FFT::Convert;
    using PellamTest::FFT::CUnitCircle;
    using PellamTest::FFT::CWorkAreas;
    using PellamTest::FFT::FloorSqrt;
    using PellamTest::FFT::Norm;
    using PellamTest::FFT::RandomValues;
    using PellamTest::FFT::Tolerance;

    // Every output is compared up to this length. The reference costs n terms per output, so n =
    // 1024 already means about a million terms per transform.
    constexpr int kNaiveMax = 1024;

    // The documented sizes per routine and length.
    CWorkAreas CosineSineAreas(int n)
    {
        // The second size is n/4 twiddle entries plus n cosine entries. For n = 1024 that gives 2
        // + 22 = 24 integers and 256 + 1024 = 1280 doubles.
        return CWorkAreas(2 + FloorSqrt(n / 2), n / 4 + n);
    }

    CWorkAreas SymmetricAreas(int n)
    {
        // These transforms need half the table space of the plain ones plus a scratch array t of
        // n/2 values. For n = 16 the sizes are 4, 10 and 8.
        return CWorkAreas(2 + FloorSqrt(n / 4), n / 8 + n / 2, n / 2);
    }

    // One transform: how many values it works on, its double and float forms (fresh work areas of the documented
    // sizes for each call), the naive sum for output k over a circle of `period` steps, and the steps that undo it.
    struct CTransform
    {
        // Appears in failure messages and, reduced to letters and digits, in the test name, so
        // names must still differ after that reduction.
        const char* name;
        // Values beyond n that the transform reads and writes: 1 for the symmetric cosine, which
        // runs over 0..n inclusive, otherwise 0.
        int extraValues;
        // The antisymmetric transform ignores its first value and clears it.
        bool firstIgnored;
        // Both forms take the length n, not the number of values, and overwrite the array in
        // place.
        std::function<void(int, double*)> runDouble;
        std::function<void(int, float*)> runFloat;
        // Steps in a full turn, chosen so that every angle of the sum is a whole number of steps:
        // 4n for types II and III, 2n for type I.
        std::function<long long(int)> period;
        // Takes the input, the output position k and a circle built with period(n). It derives the
        // length from the size of the input, so the vector must hold exactly n + extraValues
        // values.
        std::function<long double(const std::vector<double>&, int, const CUnitCircle&)> reference;
        // Prepares the output of this transform for the inverse one (halvings), and runs the inverse.
        std::function<void(int, std::vector<double>&)> invert;
    };

    // The sign picks the type: -1 runs DCT-II and 1 runs DCT-III. SineDouble follows the same
    // convention for the DST pair.
    void CosineDouble(int n, int isgn, double* a)
    {
        CWorkAreas areas = CosineSineAreas(n);
        Algorithm::CosineTransform(n, isgn, a, areas.ip.data(), areas.w.data());
    }

    void SineDouble(int n, int isgn, double* a)
    {
        CWorkAreas areas = CosineSineAreas(n);
        Algorithm::SineTransform(n, isgn, a, areas.ip.data(), areas.w.data());
    }

    void SymmetricDouble(int n, double* a)
    {
        CWorkAreas areas = SymmetricAreas(n);
        Algorithm::SymmetricCosineTransform(n, a, areas.t.data(), areas.ip.data(), areas.w.data());
    }

    void AntisymmetricDouble(int n, double* a)
    {
        CWorkAreas areas = SymmetricAreas(n);
        Algorithm::AntisymmetricSineTransform(n, a, areas.t.data(), areas.ip.data(), areas.w.data());
    }

    // Σ over j of x[j]·f(index(j, k)) on the circle.
    template <class Index>
    long double Sum(const std::vector<double>& x, int first, int last, const Index& index, bool sine,
                    const CUnitCircle& circle)
    {
        // Accumulates in long double so that the rounding of the reference stays small beside the
        // error being measured.
        long double sum = 0;
        for (int j = first; j < last; ++j)
        {
            // The index is 64 bits wide because the products outgrow int: with n = 65536, (2j +
            // 1)·k reaches about 8.6e9.
            const long long i = index(static_cast<long long>(j));
            sum += x[static_cast<std::size_t>(j)] * (sine ? circle.Sin(i) : circle.Cos(i));
        }
        return sum;
    }

    const std::vector<CTransform>& Transforms()
    {
        // Built once, on the first call. The position of an entry is its test parameter, so adding
        // or removing one also means changing the range given to INSTANTIATE_TEST_SUITE_P.
        static const std::vector<CTransform> transforms = {
            {"DCT-II (backward cosine)", 0, false, [](int n, double* a) { CosineDouble(n, -1, a); },
             [](int n, float* a) { Algorithm::CosineTransform(n, -1, a); }, [](int n) { return 4LL * n; },
             [](const std::vector<double>& x, int k, const CUnitCircle& circle) {
                 const int n = static_cast<int>(x.size());
                 // The angle π(2j + 1)k/(2n) is (2j + 1)k steps of a circle of 4n. For n = 2 and k
                 // = 1 the steps are 1 and 3 of 8, that is cos(π/4) and cos(3π/4).
                 return Sum(
                     x, 0, n, [k](long long j) { return (2 * j + 1) * k; }, false, circle);
             },
             [](int n, std::vector<double>& a) {
                 // Output 0 must enter the inverse with half weight. For x = {1, 0} the transform
                 // gives {1, 0.707}; halved to {0.5, 0.707}, the forward cosine returns {1, 0},
                 // which is x times n/2.
                 a[0] *= 0.5;
                 CosineDouble(n, 1, a.data());
             }},
            {"DCT-III (forward cosine)", 0, false, [](int n, double* a) { CosineDouble(n, 1, a); },
             [](int n, float* a) { Algorithm::CosineTransform(n, 1, a); }, [](int n) { return 4LL * n; },
             [](const std::vector<double>& x, int k, const CUnitCircle& circle) {
                 const int n = static_cast<int>(x.size());
                 return Sum(
                     x, 0, n, [k](long long j) { return j * (2 * k + 1); }, false, circle);
             },
             [](int n, std::vector<double>& a) {
                 // Here the halving comes after the transform: the first value comes back as
                 // n·x[0] and the others as n/2·x[j], so only the first needs it.
                 CosineDouble(n, -1, a.data());
                 a[0] *= 0.5;
             }},
            {"DST-II (backward sine)", 0, false, [](int n, double* a) { SineDouble(n, -1, a); },
             [](int n, float* a) { Algorithm::SineTransform(n, -1, a); }, [](int n) { return 4LL * n; },
             [](const std::vector<double>& x, int k, const CUnitCircle& circle) {
                 const int n = static_cast<int>(x.size());
                 // The factor k + 1 means that output 0 holds frequency 1 and output n - 1 holds
                 // frequency n; a zero frequency would give only zeros.
                 return Sum(
                     x, 0, n, [k](long long j) { return (2 * j + 1) * (k + 1); }, true, circle);
             },
             [](int n, std::vector<double>& a) {
                 // The last output has frequency n, where the sines are alternately 1 and -1. It
                 // takes the half weight that output 0 has in the cosine case.
                 a[static_cast<std::size_t>(n - 1)] *= 0.5;
                 SineDouble(n, 1, a.data());
             }},
            {"DST-III (forward sine)", 0, false, [](int n, double* a) { SineDouble(n, 1, a); },
             [](int n, float* a) { Algorithm::SineTransform(n, 1, a); }, [](int n) { return 4LL * n; },
             [](const std::vector<double>& x, int k, const CUnitCircle& circle) {
                 const int n = static_cast<int>(x.size());
                 return Sum(
                     x, 0, n, [k](long long j) { return (j + 1) * (2 * k + 1); }, true, circle);
             },
             [](int n, std::vector<double>& a) {
                 SineDouble(n, -1, a.data());
                 // Mirrors the DCT-III recipe: the last value returns with twice the scale of the
                 // others, so it is halved after the transform.
                 a[static_cast<std::size_t>(n - 1)] *= 0.5;
             }},
            {"DCT-I (symmetric cosine)", 1, false, [](int n, double* a) { SymmetricDouble(n, a); },
             [](int n, float* a) { Algorithm::SymmetricCosineTransform(n, a); }, [](int n) { return 2LL * n; },
             [](const std::vector<double>& x, int k, const CUnitCircle& circle) {
                 // The vector holds n + 1 values, so its size is the number of terms and not the
                 // length n.
                 const int count = static_cast<int>(x.size());
                 return Sum(
                     x, 0, count, [k](long long j) { return j * k; }, false, circle);
             },
             [](int n, std::vector<double>& a) {
                 // The transform undoes itself once both end values have half weight on the way in
                 // and again on the way out. For n = 1, {3, 1} becomes {4, 2}, then {2, 1}, {3, 1}
                 // and {1.5, 0.5}, which times 2/n is {3, 1}.
                 a[0] *= 0.5;
                 a[static_cast<std::size_t>(n)] *= 0.5;
                 SymmetricDouble(n, a.data());
                 a[0] *= 0.5;
                 a[static_cast<std::size_t>(n)] *= 0.5;
             }},
            {"DST-I (antisymmetric sine)", 0, true, [](int n, double* a) { AntisymmetricDouble(n, a); },
             [](int n, float* a) { Algorithm::AntisymmetricSineTransform(n, a); }, [](int n) { return 2LL * n; },
             [](const std::vector<double>& x, int k, const CUnitCircle& circle) {
                 const int n = static_cast<int>(x.size());
                 // Summing starts at j = 1 because the transform ignores x[0], and output 0 is
                 // expected to be cleared. With no end values to weight, the inverse is the same
                 // transform again.
                 return k == 0 ? 0.0L
                               : Sum(
                                     x, 1, n, [k](long long j) { return j * k; }, true, circle);
             },
             [](int n, std::vector<double>& a) { AntisymmetricDouble(n, a.data()); }},
        };
        return transforms;
    }

    class FFTCosineSineTest : public testing::TestWithParam<int>
    {
    protected:
        // The index is not checked here; it relies on the range that instantiates the suite.
        const CTransform& Transform() const { return Transforms()[static_cast<std::size_t>(GetParam())]; }
    };

    TEST_P(FFTCosineSineTest, MatchesNaiveSumsInDoubleAndFloat)
    {
        const CTransform& transform = Transform();
        // Starts at 1, the shortest length, where the symmetric work areas come out with no table
        // or scratch entries.
        for (int n = 1; n <= kNaiveMax; n *= 2)
        {
            const int count = n + transform.extraValues;
            const CUnitCircle circle(transform.period(n));
            // The trip through float leaves values that both precisions represent exactly, so both
            // runs and the reference see the same input.
            const std::vector<double> x =
                Convert<double>(Convert<float>(RandomValues(count, static_cast<unsigned>(n))));
            std::vector<double> expected(static_cast<std::size_t>(count));
            for (int k = 0; k < count; ++k)
                expected[static_cast<std::size_t>(k)] = static_cast<double>(transform.reference(x, k, circle));

            std::vector<double> a = x;
            transform.runDouble(n, a.data());
            std::vector<float> f = Convert<float>(x);
            transform.runFloat(n, f.data());
            for (int k = 0; k < count; ++k)
            {
                const auto i = static_cast<std::size_t>(k);
                // The tolerance grows with the length and with the norm of the input, since
                // rounding errors scale with the size of the values summed.
                EXPECT_NEAR(a[i], expected[i], Tolerance<double>(n, Norm(x)))
                    << transform.name << " n=" << n << " k=" << k;
                EXPECT_NEAR(f[i], expected[i], Tolerance<float>(n, Norm(x)))
                    << transform.name << " n=" << n << " k=" << k;
            }
        }
    }

    // Long lengths: sampled outputs against single naive sums, and the inverse recipe brings the input back.
    TEST_P(FFTCosineSineTest, LongLengthsMatchSampledOutputsAndInvert)
    {
        const CTransform& transform = Transform();
        for (const int n : {8192, 65536})
        {
            const int count = n + transform.extraValues;
            const CUnitCircle circle(transform.period(n));
            const std::vector<double> x =
                Convert<double>(Convert<float>(RandomValues(count, static_cast<unsigned>(n))));
            std::vector<double> a = x;
            transform.runDouble(n, a.data());
            std::vector<float> f = Convert<float>(x);
            transform.runFloat(n, f.data());
            // Covers both ends, the quarter and the middle, where an indexing mistake is likely to
            // show. The last entry, count - 1, is n for the symmetric cosine and repeats n - 1 for
            // the others.
            for (const int k : {0, 1, 2, 3, 1000, n / 4, n / 2 - 1, n / 2, n / 2 + 1, n - 3, n - 1, count - 1})
            {
                const auto i = static_cast<std::size_t>(k);
                const double expected = static_cast<double>(transform.reference(x, k, circle));
                EXPECT_NEAR(a[i], expected, Tolerance<double>(n, Norm(x)))
                    << transform.name << " n=" << n << " k=" << k;
                EXPECT_NEAR(f[i], expected, Tolerance<float>(n, Norm(x))) << transform.name << " n=" << n << " k=" << k;
            }

            // Overwrites the spectrum, so it has to follow the comparisons above.
            transform.invert(n, a);
            double worst = 0;
            for (int j = 0; j < count; ++j)
            {
                const double original = transform.firstIgnored && j == 0 ? 0.0 : x[static_cast<std::size_t>(j)];
                // The recipes leave the input scaled by n/2, and 2/n removes that.
                worst = std::max(worst, std::fabs(a[static_cast<std::size_t>(j)] * 2.0 / n - original));
            }
            // The values are back at the scale of single samples here, so the bound uses 1 in
            // place of the norm.
            EXPECT_LE(worst, Tolerance<double>(n, 1.0)) << transform.name << " n=" << n;
        }
    }

    // The range excludes its end, so the parameters are 0 to 5, one for each entry of
    // Transforms().
    INSTANTIATE_TEST_SUITE_P(Transforms, FFTCosineSineTest, testing::Range(0, 6),
                             [](const testing::TestParamInfo<int>& info) {
                                 std::string name = Transforms()[static_cast<std::size_t>(info.param)].name;
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names: "DCT-II (backward cosine)" becomes
                                 // "DCTIIbackwardcosine". The cast matters because std::isalnum is
                                 // undefined for negative values.
                                 name.erase(std::remove_if(
                                                name.begin(), name.end(),
                                                [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                                            name.end());
                                 return name;
                             });

    // One pair of work areas serves several routines when sized for the largest twiddle table plus the largest
    // cosine table: here a real and a cosine transform of 1024 (n/4 + n entries). Each result is the one computed
    // with work areas of its own.
    TEST(FFTCosineSineTablesTest, RoutinesShareOneWorkArea)
    {
        const int n = 1024;
        CWorkAreas areas = CosineSineAreas(n);
        const std::vector<double> x = RandomValues(n, 21);
        std::vector<double> expectedReal = x;
        CWorkAreas own = PellamTest::FFT::RealAreas(n);
        Algorithm::RealFFT(n, 1, expectedReal.data(), own.ip.data(), own.w.data());
        std::vector<double> expectedCosine = x;
        CosineDouble(n, -1, expectedCosine.data());

        std::vector<double> real = x;
        // The real transform goes first, so that the areas start with its smaller cosine table and
        // the next call has to enlarge it.
        Algorithm::RealFFT(n, 1, real.data(), areas.ip.data(), areas.w.data());
        EXPECT_EQ(real, expectedReal);
        std::vector<double> cosine = x;
        Algorithm::CosineTransform(n, -1, cosine.data(), areas.ip.data(), areas.w.data());
        EXPECT_EQ(cosine, expectedCosine);
        // The twiddle table, 256 entries, suits both routines; only the cosine table has grown, to
        // 1024.
        EXPECT_EQ(areas.ip[0], n / 4);
        EXPECT_EQ(areas.ip[1], n);
        // The larger cosine table now serves the real transform too.
        real = x;
        Algorithm::RealFFT(n, 1, real.data(), areas.ip.data(), areas.w.data());
        EXPECT_EQ(real, expectedReal);
        EXPECT_EQ(areas.ip[1], n);
    }

    TEST(FFTCosineSineInputTest, InvalidCallsChangeNothingAndNothingAllocates)
    {
        // Seventeen values are what the symmetric cosine would use at length 16, the length the
        // work areas are sized for.
        const std::vector<double> x = RandomValues(17, 23);
        for (const int n : {0, -4, 3, 12})
        {
            CWorkAreas areas = SymmetricAreas(16);
            std::vector<double> a = x;
            Algorithm::CosineTransform(n, 1, a.data(), areas.ip.data(), areas.w.data());
            Algorithm::SineTransform(n, -1, a.data(), areas.ip.data(), areas.w.data());
            Algorithm::SymmetricCosineTransform(n, a.data(), areas.t.data(), areas.ip.data(), areas.w.data());
            Algorithm::AntisymmetricSineTransform(n, a.data(), areas.t.data(), areas.ip.data(), areas.w.data());
            EXPECT_EQ(a, x) << "n=" << n;
            // ip[0] counts the twiddle entries, so zero shows that no table was built before the
            // length was rejected.
            EXPECT_EQ(areas.ip[0], 0) << "n=" << n;
            std::vector<float> f = Convert<float>(x);
            Algorithm::CosineTransform(n, 1, f.data());
            Algorithm::SineTransform(n, 1, f.data());
            Algorithm::SymmetricCosineTransform(n, f.data());
            Algorithm::AntisymmetricSineTransform(n, f.data());
            EXPECT_EQ(f, Convert<float>(x)) << "n=" << n;
        }

        // Length 1: the cosine and sine transforms are the identity, the symmetric one a single butterfly, none
        // needs a table.
        std::vector<double> one = {3.0, 1.0};
        // Null work areas are accepted at this length because nothing is read from them.
        Algorithm::CosineTransform(1, 1, one.data(), nullptr, nullptr);
        Algorithm::SineTransform(1, -1, one.data(), nullptr, nullptr);
        EXPECT_EQ(one, (std::vector<double>{3.0, 1.0}));
        // The two values become their sum and difference: 3 + 1 = 4 and 3 - 1 = 2.
        Algorithm::SymmetricCosineTransform(1, one.data(), nullptr, nullptr, nullptr);
        EXPECT_EQ(one, (std::vector<double>{4.0, 2.0}));
        // At length 1 only a[0] belongs to the transform, and it is cleared; the 2 behind it
        // stays.
        Algorithm::AntisymmetricSineTransform(1, one.data(), nullptr, nullptr, nullptr);
        EXPECT_EQ(one, (std::vector<double>{0.0, 2.0}));

        const int n = 4096;
        // These areas also cover the symmetric routines, which need less: 5120 table entries
        // against 512 + 2048. Only the scratch array t has to be added.
        CWorkAreas areas = CosineSineAreas(n);
        std::vector<double> t(n / 2);
        std::vector<double> a = RandomValues(n + 1, 24);
        std::vector<float> f = Convert<float>(a);
        // Counting starts after all the buffers exist, so only the transforms themselves can raise
        // the count. The tables are built inside the counted stretch.
        PellamTest::CAllocationCounter counter;
        Algorithm::CosineTransform(n, 1, a.data(), areas.ip.data(), areas.w.data());
        Algorithm::SineTransform(n, -1, a.data(), areas.ip.data(), areas.w.data());
        Algorithm::SymmetricCosineTransform(n, a.data(), t.data(), areas.ip.data(), areas.w.data());
        Algorithm::AntisymmetricSineTransform(n, a.data(), t.data(), areas.ip.data(), areas.w.data());
        Algorithm::CosineTransform(n, -1, f.data());
        Algorithm::SineTransform(n, 1, f.data());
        Algorithm::SymmetricCosineTransform(n, f.data());
        Algorithm::AntisymmetricSineTransform(n, f.data());
        EXPECT_EQ(counter.GetCount(), 0);
    }
} // namespace FFTCosineSineTest
