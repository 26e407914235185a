#include "Pellam/DataModel/CEnumToText.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace EnumToTextTest
{
    using Pellam::DataModel::Objects::CEnumToText;
    using Pellam::DataModel::Objects::IParamValueToText;

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    std::string TextOf(const IParamValueToText& converter, double value)
    {
        char* text = nullptr;
        converter.ToText(value, text);
        std::unique_ptr<char[]> owned(text);
        return text != nullptr ? std::string(text) : std::string("<null>");
    }

    struct ToTextCase
    {
        const char* texts;
        int firstValue;
        double value;
        const char* expected;
    };

    class EnumToTextShowTest : public ::testing::TestWithParam<ToTextCase>
    {};

    TEST_P(EnumToTextShowTest, ShowsTheWordOfTheNearestIntegerOrOutOfBounds)
    {
        const ToTextCase& c = GetParam();
        const CEnumToText converter(c.texts, c.firstValue);
        EXPECT_EQ(TextOf(converter, c.value), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(
        Lists, EnumToTextShowTest,
        ::testing::Values(ToTextCase{"Off;On", 0, 0.0, "Off"}, ToTextCase{"Off;On", 0, 1.0, "On"},
                          ToTextCase{"Off;On", 0, 0.49, "Off"}, ToTextCase{"Off;On", 0, 0.5, "On"},
                          ToTextCase{"Off;On", 0, -0.5, "Out Of Bounds"}, ToTextCase{"Off;On", 0, -0.49, "Off"},
                          ToTextCase{"Off;On", 0, 2.0, "Out Of Bounds"}, ToTextCase{"Off;On", 0, 1.49, "On"},
                          ToTextCase{"Off;On", 0, kNaN, "Out Of Bounds"},
                          ToTextCase{"Off;On", 0, 1e300, "Out Of Bounds"},
                          ToTextCase{"Off;On", 0, -1e300, "Out Of Bounds"},
                          ToTextCase{"Off;On", 0, std::numeric_limits<double>::infinity(), "Out Of Bounds"},
                          ToTextCase{"A;B;C", 1, 1.0, "A"}, ToTextCase{"A;B;C", 1, 3.0, "C"},
                          ToTextCase{"A;B;C", 1, 0.0, "Out Of Bounds"}, ToTextCase{"Low;Mid;High", -1, -1.0, "Low"},
                          ToTextCase{"Low;Mid;High", -1, -0.6, "Low"}, ToTextCase{"Low;Mid;High", -1, 1.0, "High"},
                          ToTextCase{"Very Low;Low;High;Very High", 0, 3.0, "Very High"},
                          // Adjacent and trailing separators give empty words.
                          ToTextCase{"A;;C", 0, 1.0, ""}, ToTextCase{"A;;C", 0, 2.0, "C"}, ToTextCase{"A;", 0, 1.0, ""},
                          ToTextCase{";B", 0, 0.0, ""}, ToTextCase{"", 0, 0.0, "Out Of Bounds"},
                          ToTextCase{nullptr, 0, 0.0, "Out Of Bounds"}));

    struct FromTextCase
    {
        const char* texts;
        int firstValue;
        bool caseSensitive;
        const char* text;
        bool read;
        double value; // what value holds afterwards, starting from -99
    };

    class EnumToTextReadTest : public ::testing::TestWithParam<FromTextCase>
    {};

    TEST_P(EnumToTextReadTest, ReadsTheWordOrAnInteger)
    {
        const FromTextCase& c = GetParam();
        CEnumToText converter(c.texts, c.firstValue);
        converter.SetCaseSensitive(c.caseSensitive);
        double value = -99.0;
        EXPECT_EQ(converter.FromText(c.text, value), c.read);
        EXPECT_EQ(value, c.value);
    }

    INSTANTIATE_TEST_SUITE_P(
        Lists, EnumToTextReadTest,
        ::testing::Values(
            FromTextCase{"A;B;C", 1, false, "b", true, 2.0}, FromTextCase{"A;B;C", 1, false, "C", true, 3.0},
            FromTextCase{"A;B;C", 1, false, "7", true, 7.0}, FromTextCase{"Off;On", 0, false, "ON", true, 1.0},
            FromTextCase{"Off;On", 0, true, "On", true, 1.0},
            // No word and no integer: the value of the last word tried is left behind.
            FromTextCase{"Off;On", 0, true, "on", false, 1.0}, FromTextCase{"A;B", 10, false, "zzz", false, 11.0},
            FromTextCase{"Very Low;Low", 0, false, "very low", true, 0.0},
            FromTextCase{"Very Low;Low", 0, false, "Very", false, 1.0}, FromTextCase{"", 5, false, "12", true, 12.0},
            FromTextCase{"", 5, false, "12 dB", true, 12.0}, FromTextCase{"", 5, false, "x", false, -99.0},
            FromTextCase{"A;;C", 0, false, "", true, 1.0}, FromTextCase{"A;B", 0, false, nullptr, false, -99.0}));

    TEST(EnumToTextTest, CaseFoldingTouchesOnlyASCIILetters)
    {
        const CEnumToText converter("\xC3\xA9t\xC3\xA9;hiver", 0);
        double value = -1.0;
        EXPECT_TRUE(converter.FromText("\xC3\xA9T\xC3\xA9", value));
        EXPECT_EQ(value, 0.0);
        EXPECT_TRUE(converter.FromText("HIVER", value));
        EXPECT_EQ(value, 1.0);
    }

    TEST(EnumToTextTest, CloneCopiesTextsFirstValueAndCaseFlag)
    {
        CEnumToText source("Slow;Fast", 4);
        source.SetCaseSensitive(true);
        std::unique_ptr<IParamValueToText> clone(source.Clone());
        source.SetTexts("Changed", 0);

        EXPECT_EQ(TextOf(*clone, 5.0), "Fast");
        double value = 0.0;
        EXPECT_FALSE(clone->FromText("fast", value));
        EXPECT_TRUE(clone->FromText("Fast", value));
        EXPECT_EQ(value, 5.0);
    }

    TEST(EnumToTextTest, SetTextsReplacesListAndFirstValue)
    {
        CEnumToText converter("A;B", 0);
        converter.SetTexts("X;Y;Z", 7);
        EXPECT_EQ(converter.GetFirstValue(), 7);
        EXPECT_EQ(converter.GetTextsCount(), 3);
        EXPECT_EQ(TextOf(converter, 9.0), "Z");
        EXPECT_EQ(TextOf(converter, 0.0), "Out Of Bounds");

        // A list built from one of its own words.
        converter.SetTexts(converter.GetText(1), 0);
        EXPECT_EQ(converter.GetTextsCount(), 1);
        EXPECT_EQ(TextOf(converter, 0.0), "Y");

        converter.SetTexts(nullptr, 0);
        EXPECT_EQ(converter.GetTextsCount(), 0);
    }
} // namespace EnumToTextTest
