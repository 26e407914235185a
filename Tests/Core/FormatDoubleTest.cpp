#include "Pellam/Core/FormatDouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace FormatDoubleTest
{
    using Pellam::Core::CCharString;
    using Pellam::Core::FormatDouble;
    using Pellam::Core::FourCharCodeFromNumber;

    // Runs under a comma-decimal process locale as well: the text must not change.
    TEST(FormatDoubleTest, WritesTheClassicLocaleWithTwentyDigits)
    {
        struct
        {
            double value;
            bool fixed;
            const char* expected;
        } const cases[] = {
            {0.5, true, "0.50000000000000000000"},
            {0.5, false, "0.5"},
            {0.1, false, "0.10000000000000000555"},
            {1234567.5, false, "1234567.5"},
            {-2.25, true, "-2.25000000000000000000"},
            {1e21, false, "1e+21"},
            {0.0, false, "0"},
            {-0.0, false, "-0"},
            {std::numeric_limits<double>::infinity(), false, "inf"},
        };
        for (const auto& c : cases)
        {
            CCharString out("previous");
            FormatDouble(c.value, out, true, c.fixed);
            EXPECT_STREQ(out.GetCString(), c.expected) << c.value;
        }
    }

    TEST(FormatDoubleTest, ShrinkIsPassedOn)
    {
        CCharString out("a text long enough to leave a buffer of some size");
        const int capacity = out.GetCapacity();
        FormatDouble(2.0, out, false, false);
        EXPECT_STREQ(out.GetCString(), "2");
        EXPECT_EQ(out.GetCapacity(), capacity);
        FormatDouble(2.0, out, true, false);
        EXPECT_EQ(out.GetCapacity(), 4);
    }

    constexpr std::uint32_t Code(const char (&c)[5])
    {
        return static_cast<std::uint32_t>(c[0]) << 24 | static_cast<std::uint32_t>(c[1]) << 16 |
               static_cast<std::uint32_t>(c[2]) << 8 | static_cast<std::uint32_t>(c[3]);
    }

    TEST(FourCharCodeTest, LastFourDigitsPaddedWithZeros)
    {
        struct
        {
            int number;
            std::uint32_t expected;
        } const cases[] = {
            {7, Code("0007")},      {12, Code("0012")}, {1234, Code("1234")},       {12345, Code("2345")},
            {123456, Code("3456")}, {0, Code("0000")},  {2147483647, Code("3647")},
        };
        for (const auto& c : cases)
            EXPECT_EQ(FourCharCodeFromNumber(c.number), c.expected) << c.number;
        EXPECT_EQ(FourCharCodeFromNumber(7), 0x30303037u);
    }
} // namespace FormatDoubleTest
