/*
 * Checks two numeric helpers with tables of inputs and exact or nearly exact results.
 * ConstrainValueToType adapts a value to a type code: two-state types snap to an end of the range,
 * integers are rounded but not clamped, and other codes pass through. RoundToSignificantDigits is
 * tried with ordinary numbers, then with zero, NaN and infinities, and finally with magnitudes and
 * digit counts whose scale factor would overflow.
 */
#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/RoundToSignificantDigits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ParamTypeTest
{
    using Pellam::DataModel::Objects::ConstrainValueToType;
    using Pellam::Math::RoundToSignificantDigits;

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();

    // Only a value above the middle goes to max: for 10..20, 15 gives 10 and 15.01 gives 20. NaN
    // is not above anything, so it gives min. With the reversed range 1..0, the middle 0.5 gives
    // min, which is 1.
    TEST(ConstrainValueToTypeTest, TwoStateTypesSnapToAnEndWithHalfwayGoingToMin)
    {
        struct
        {
            double value, min, max;
            double expected;
        } const cases[] = {
            {0.5, 0, 1, 0},      {0.51, 0, 1, 1},    {0.0, 0, 1, 0}, {1.0, 0, 1, 1},  {15, 10, 20, 10},
            {15.01, 10, 20, 20}, {-5, 0, 1, 0},      {7, 0, 1, 1},   {kInf, 0, 1, 1}, {-kInf, 0, 1, 0},
            {kNaN, 0, 1, 0},     {kNaN, 10, 20, 10}, {0.5, 1, 0, 1},
        };
        for (const int type : {0, 3})
        {
            for (const auto& c : cases)
            {
                EXPECT_EQ(ConstrainValueToType(c.value, c.min, c.max, type), c.expected)
                    << "type " << type << " value " << c.value << " range " << c.min << ".." << c.max;
            }
        }
    }

    // The last two rows rule out floor(value + 0.5): adding 0.5 to 4503599627370497 is not exact
    // and would move it to the next even number, and 0.49999999999999994 + 0.5 rounds up to 1. The
    // value 150 stays although the maximum is 100.
    TEST(ConstrainValueToTypeTest, IntegersRoundHalvesAwayFromZeroWithoutClamping)
    {
        struct
        {
            double value;
            double expected;
        } const cases[] = {
            {2.5, 3},
            {-2.5, -3},
            {7.0000001, 7},
            {2.4999, 2},
            {150, 150},
            {-0.4, 0},
            {1e300, 1e300},
            {kInf, kInf},
            {-kInf, -kInf},
            {4503599627370497.0, 4503599627370497.0},
            {0.49999999999999994, 0},
        };
        for (const auto& c : cases)
            EXPECT_EQ(ConstrainValueToType(c.value, 0, 100, 1), c.expected) << c.value;
        // Kept out of the table because NaN would fail EXPECT_EQ even when returned correctly.
        EXPECT_TRUE(std::isnan(ConstrainValueToType(kNaN, 0, 100, 1)));
    }

    TEST(ConstrainValueToTypeTest, RealAndUnknownTypesPassValuesThrough)
    {
        for (const int type : {2, 4, 99, -1})
        {
            EXPECT_EQ(ConstrainValueToType(150.25, 0, 100, type), 150.25) << type;
            EXPECT_EQ(ConstrainValueToType(-kInf, 0, 100, type), -kInf) << type;
            EXPECT_TRUE(std::isnan(ConstrainValueToType(kNaN, 0, 100, type))) << type;
        }
    }

    // With two digits, 0.123 and 0.0123 are both rounded to hundredths, giving 0.12 and 0.01. A
    // digit count of zero or less rounds to a whole number: 2.5 gives 3 and 2.4 gives 2.
    TEST(RoundToSignificantDigitsTest, KeepsTheGivenDigitsWithTheTruncatedExponent)
    {
        struct
        {
            double x;
            int digits;
            double expected;
        } const cases[] = {
            {0.123, 2, 0.12},
            {1234, 2, 1200},
            {-1234.5, 3, -1230},
            {0.05, 2, 0.05},
            // Below 0.1 one digit fewer is kept: the exponent is truncated, not floored.
            {0.0123, 2, 0.01},
            {0.00456, 3, 0.0046},
            {999.6, 3, 1000},
            {1.5, 1, 2},
            {2.5, 0, 3},
            {2.4, -3, 2},
            {-2.5, 0, -3},
            {21999.99, 3, 22000},
            {1.0, 3, 1.0},
        };
        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ(RoundToSignificantDigits(c.x, c.digits), c.expected) << c.x << " with " << c.digits;
    }

    TEST(RoundToSignificantDigitsTest, ZeroNaNAndInfinitiesComeBackUnchanged)
    {
        EXPECT_EQ(RoundToSignificantDigits(0.0, 3), 0.0);
        // 0.0 and -0.0 compare equal, so only signbit shows that the sign was kept.
        EXPECT_TRUE(std::signbit(RoundToSignificantDigits(-0.0, 3)));
        EXPECT_TRUE(std::isnan(RoundToSignificantDigits(kNaN, 3)));
        EXPECT_TRUE(std::isnan(RoundToSignificantDigits(kNaN, 0)));
        for (const int digits : {-1, 0, 3})
        {
            EXPECT_EQ(RoundToSignificantDigits(kInf, digits), kInf) << digits;
            EXPECT_EQ(RoundToSignificantDigits(-kInf, digits), -kInf) << digits;
        }
    }

    // Values whose scale leaves the double range must neither turn into NaN nor convert out of range.
    TEST(RoundToSignificantDigitsTest, ExtremeMagnitudesAndDigitCountsStayFinite)
    {
        const double tiny = std::numeric_limits<double>::denorm_min();
        const double huge = std::numeric_limits<double>::max();
        EXPECT_EQ(RoundToSignificantDigits(tiny, 3), tiny);
        EXPECT_EQ(RoundToSignificantDigits(1e-300, 17), 1e-300);
        // Three digits would need 1.80e308, which is above the largest double, so the value comes
        // back unchanged. 1.234e308 can still be rounded, because 1.2e308 fits.
        EXPECT_EQ(RoundToSignificantDigits(huge, 3), huge);
        EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1.234e308, 2), 1.2e308);
        EXPECT_EQ(RoundToSignificantDigits(huge, 400), huge);
        // No double has that many digits, so nothing is rounded. For 0.001234 the exponent is
        // negative, and subtracting it from the largest int would overflow.
        EXPECT_EQ(RoundToSignificantDigits(123.456, std::numeric_limits<int>::max()), 123.456);
        EXPECT_EQ(RoundToSignificantDigits(0.001234, std::numeric_limits<int>::max()), 0.001234);
        // The smallest int behaves like other counts below one and rounds to a whole number.
        EXPECT_EQ(RoundToSignificantDigits(123.456, std::numeric_limits<int>::min()), 123.0);
        EXPECT_EQ(RoundToSignificantDigits(1e300, -1), 1e300);
    }
} // namespace ParamTypeTest
