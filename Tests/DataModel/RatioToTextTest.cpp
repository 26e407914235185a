#include "Pellam/DataModel/CRatioToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace RatioToTextTest
{
    using Pellam::DataModel::Objects::CRatioToText;
    using Pellam::DataModel::Objects::IParamValueToText;

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();

    std::string TextOf(const IParamValueToText& converter, double value)
    {
        char* text = nullptr;
        converter.ToText(value, text);
        std::unique_ptr<char[]> owned(text);
        return text != nullptr ? std::string(text) : std::string("<null>");
    }

    struct ToTextCase
    {
        const char* format;
        double value;
        const char* expected;
    };

    class RatioToTextShowTest : public ::testing::TestWithParam<ToTextCase>
    {};

    TEST_P(RatioToTextShowTest, ShowsTheRatioWithTheFormattedSideOnTheCorrectEnd)
    {
        const ToTextCase& c = GetParam();
        const CRatioToText converter(c.format, 1);
        EXPECT_EQ(TextOf(converter, c.value), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(
        Values, RatioToTextShowTest,
        ::testing::Values(
            ToTextCase{"%.2f", 0.25, "4.00:1"}, ToTextCase{"%.2f", 2.5, "1:2.50"}, ToTextCase{"%.2f", 2.0, "1:2.00"},
            ToTextCase{"%.2f", -2.0, "1:-2.00"}, ToTextCase{"%.1f", 0.5, "2.0:1"}, ToTextCase{"%.1f", 0.1, "10.0:1"},
            // 1 and 0 do not go through the format at all.
            ToTextCase{"%.2f", 1.0, "1:1"}, ToTextCase{"%.5e", 1.0, "1:1"}, ToTextCase{"%.2f", 0.0, "oo:1"},
            ToTextCase{"%.2f", -0.0, "oo:1"}, ToTextCase{"%.2f", kNaN, "oo:1"}, ToTextCase{"%.2f", -kNaN, "oo:1"},
            ToTextCase{"%.2f", kInf, "1:inf"}, ToTextCase{"%.0f", 0.3, "3:1"},
            // Literal text and "%%" pass through; a format without a number shows its text only.
            ToTextCase{"%.1f%%", 0.5, "2.0%:1"}, ToTextCase{"x", 0.5, "x:1"}, ToTextCase{"", 4.0, "1:"},
            ToTextCase{nullptr, 4.0, "1:"},
            // A format that would read an argument other than one double falls back to "%.2f".
            ToTextCase{"%s", 0.25, "4.00:1"}, ToTextCase{"%d", 2.0, "1:2.00"}, ToTextCase{"%f %f", 2.0, "1:2.00"},
            ToTextCase{"%*.2f", 2.0, "1:2.00"}, ToTextCase{"%n", 2.0, "1:2.00"}, ToTextCase{"%", 2.0, "1:2.00"},
            ToTextCase{"%.9999f", 2.0, "1:2.00"}));

    TEST(RatioToTextTest, TextLongerThanAHundredCharactersIsKeptWhole)
    {
        const CRatioToText converter("%.150f", 0);
        const std::string text = TextOf(converter, 0.5);
        ASSERT_EQ(text.size(), std::string("2.").size() + 150 + std::string(":1").size());
        EXPECT_EQ(text.substr(0, 6), "2.0000");
        EXPECT_EQ(text.substr(text.size() - 2), ":1");

        EXPECT_EQ(TextOf(converter, 1e300).size(), std::string("1:").size() + 301 + 1 + 150);
    }

    struct FromTextCase
    {
        const char* text;
        int invertPlainNumbers;
        bool read;
        double expected;
    };

    class RatioToTextReadTest : public ::testing::TestWithParam<FromTextCase>
    {};

    TEST_P(RatioToTextReadTest, ReadsRatiosThenPlainNumbers)
    {
        const FromTextCase& c = GetParam();
        const CRatioToText converter("%.2f", c.invertPlainNumbers);
        constexpr double kUntouched = -12345.0;
        double value = kUntouched;
        EXPECT_EQ(converter.FromText(c.text, value), c.read) << (c.text != nullptr ? c.text : "<null>");
        EXPECT_DOUBLE_EQ(value, c.read ? c.expected : kUntouched) << (c.text != nullptr ? c.text : "<null>");
    }

    INSTANTIATE_TEST_SUITE_P(
        Texts, RatioToTextReadTest,
        ::testing::Values(
            FromTextCase{"4:1", 1, true, 0.25}, FromTextCase{"1:2", 1, true, 2.0}, FromTextCase{"2:1", 0, true, 0.5},
            FromTextCase{"4.00:1", 0, true, 0.25}, FromTextCase{" 4 : 1", 0, true, 0.25},
            FromTextCase{"1:-2.00", 0, true, -2.0}, FromTextCase{"4:1:7", 0, true, 0.25},
            FromTextCase{"4:1 dB", 0, true, 0.25}, FromTextCase{"oo:1", 1, true, 0.0}, FromTextCase{"oo", 0, true, 0.0},
            FromTextCase{"oops", 0, true, 0.0},
            // A zero first side is no ratio: the text reads as the plain number 0.
            FromTextCase{"0:1", 1, true, 0.0},
            // Plain numbers above 1 are reciprocals only for converters made to invert them.
            FromTextCase{"4", 1, true, 0.25}, FromTextCase{"4", 0, true, 4.0}, FromTextCase{"0.5", 1, true, 0.5},
            FromTextCase{"0.5", 0, true, 0.5}, FromTextCase{"1", 1, true, 1.0}, FromTextCase{"-3", 1, true, -3.0},
            FromTextCase{"4:", 1, true, 0.25}, FromTextCase{"1:oo", 1, true, 1.0}, FromTextCase{"1:oo", 0, true, 1.0},
            FromTextCase{"inf:1", 0, true, 0.0}, FromTextCase{"", 1, false, 0.0}, FromTextCase{"xyz", 1, false, 0.0},
            FromTextCase{":", 1, false, 0.0}, FromTextCase{":4", 1, false, 0.0}, FromTextCase{" o", 1, false, 0.0},
            FromTextCase{nullptr, 1, false, 0.0},
            // No text stands for an undefined value.
            FromTextCase{"nan", 0, false, 0.0}, FromTextCase{"1:nan", 0, true, 1.0},
            FromTextCase{"inf:inf", 0, true, kInf}, FromTextCase{"inf:inf", 1, true, 0.0}));

    TEST(RatioToTextTest, ShownTextReadsBackWithinTheFormatsPrecision)
    {
        const double values[] = {0.25, 0.5, 0.1, 0.0125, 1.0, 2.0, 2.5, 17.3, -2.0, -0.4, 0.0};
        for (const char* format : {"%.2f", "%.1f", "%g"})
        {
            for (const int invert : {0, 1})
            {
                const CRatioToText converter(format, invert);
                for (const double value : values)
                {
                    const std::string text = TextOf(converter, value);
                    double back = kNaN;
                    ASSERT_TRUE(converter.FromText(text.c_str(), back)) << text;
                    // The shown side has the format's relative precision (at worst 0.05 on numbers above 1).
                    const double shown = value > 0.0 && value < 1.0 ? 1.0 / value : value;
                    const double readShown = value > 0.0 && value < 1.0 ? 1.0 / back : back;
                    EXPECT_NEAR(readShown, shown, 0.05) << format << " " << text;
                    if (value == 0.0)
                    {
                        EXPECT_EQ(back, 0.0);
                    }
                }
            }
        }
    }

    TEST(RatioToTextTest, CloneAndCopyKeepFormatAndInversion)
    {
        const CRatioToText original("%.1f", 1);
        const std::unique_ptr<IParamValueToText> clone(original.Clone());
        ASSERT_NE(dynamic_cast<CRatioToText*>(clone.get()), nullptr);
        EXPECT_EQ(TextOf(*clone, 0.25), "4.0:1");
        double value = 0.0;
        ASSERT_TRUE(clone->FromText("4", value));
        EXPECT_DOUBLE_EQ(value, 0.25);

        const CRatioToText copy(original);
        EXPECT_EQ(TextOf(copy, 3.0), "1:3.0");
        ASSERT_TRUE(copy.FromText("8", value));
        EXPECT_DOUBLE_EQ(value, 0.125);
    }
} // namespace RatioToTextTest
