#include "FFTTestSupport.h"

#include "Pellam/Audio/DSP/FFT.h"
#include "Pellam/Audio/DSP/FFTRegisterWidth.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace FFTRegisterWidthTest
{
    namespace Algorithm = Pellam::Audio::DSP::Algorithm;
    using PellamTest::FFT::Convert;
    using PellamTest::FFT::CWorkAreas;
    using PellamTest::FFT::RandomValues;

    constexpr int kMax = 65536;

    // Puts the wide registers back in use (where they exist) whatever the test did.
    struct CRestoreWideRegisters
    {
        ~CRestoreWideRegisters() { Algorithm::UseWideRegisters(true); }
    };

    struct CTransformCase
    {
        std::string name;
        int minimum;
        // Transforms n values of a in place; areas are sized for every routine at n.
        std::function<void(int n, std::vector<double>& a, CWorkAreas& areas)> runDouble;
        std::function<void(int n, std::vector<float>& a)> runFloat;
    };

    std::vector<CTransformCase> Cases()
    {
        std::vector<CTransformCase> cases;
        for (const int sign : {1, -1})
        {
            const std::string direction = sign > 0 ? " forward" : " backward";
            cases.push_back({"real" + direction, 2,
                             [sign](int n, std::vector<double>& a, CWorkAreas& areas) {
                                 Algorithm::RealFFT(n, sign, a.data(), areas.ip.data(), areas.w.data());
                             },
                             [sign](int n, std::vector<float>& a) { Algorithm::RealFFT(n, sign, a.data()); }});
            cases.push_back({"complex" + direction, 2,
                             [sign](int n, std::vector<double>& a, CWorkAreas& areas) {
                                 Algorithm::ComplexFFT(n, sign, a.data(), areas.ip.data(), areas.w.data());
                             },
                             [sign](int n, std::vector<float>& a) { Algorithm::ComplexFFT(n, sign, a.data()); }});
            cases.push_back({"cosine" + direction, 2,
                             [sign](int n, std::vector<double>& a, CWorkAreas& areas) {
                                 Algorithm::CosineTransform(n, sign, a.data(), areas.ip.data(), areas.w.data());
                             },
                             [sign](int n, std::vector<float>& a) { Algorithm::CosineTransform(n, sign, a.data()); }});
        }
        return cases;
    }

    // Both register widths do the same operations in the same order on every value, so they agree exactly: a
    // fault in either (a lane out of place, a wrong twiddle, a pass in the wrong layout) shows as a difference.
    // Every length runs, so each pass structure (odd and even powers, the recursion above the cache-sized
    // blocks, the tails) is met by both.
    TEST(FFTRegisterWidthTest, NarrowAndWideRegistersGiveTheSameValues)
    {
        const CRestoreWideRegisters restore;
        if (!Algorithm::UseWideRegisters(true))
            GTEST_SKIP() << "the processor has no wide registers; the other FFT tests cover the narrow ones";
        for (const CTransformCase& transform : Cases())
        {
            for (int n = transform.minimum; n <= kMax; n *= 2)
            {
                const std::vector<double> x = RandomValues(n, static_cast<unsigned>(n) + 17);
                // Work areas for the cosine transform serve the real and complex ones too.
                CWorkAreas wideAreas(2 + PellamTest::FFT::FloorSqrt(n / 2), n / 4 + n);
                CWorkAreas narrowAreas(2 + PellamTest::FFT::FloorSqrt(n / 2), n / 4 + n);

                std::vector<double> wide = x;
                std::vector<float> wideFloat = Convert<float>(x);
                ASSERT_TRUE(Algorithm::UseWideRegisters(true));
                transform.runDouble(n, wide, wideAreas);
                transform.runFloat(n, wideFloat);

                std::vector<double> narrow = x;
                std::vector<float> narrowFloat = Convert<float>(x);
                EXPECT_FALSE(Algorithm::UseWideRegisters(false));
                transform.runDouble(n, narrow, narrowAreas);
                transform.runFloat(n, narrowFloat);

                EXPECT_EQ(narrow, wide) << transform.name << " double n=" << n;
                EXPECT_EQ(narrowFloat, wideFloat) << transform.name << " float n=" << n;
                // One complex point (n = 2) is its own transform; every longer input changes.
                if (n > 2)
                {
                    EXPECT_NE(narrow, x) << transform.name << " double n=" << n;
                }
            }
        }
    }
} // namespace FFTRegisterWidthTest
