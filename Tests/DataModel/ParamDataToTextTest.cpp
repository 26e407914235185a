/*
 * Checks how CParamDataToText fills a template from a value and a parameter description, and how
 * it reads text back into a value. Most tests set a description, format through the Text helper
 * and compare the whole string, so spaces and digits count too. The converter keeps its own copy
 * of the description, so a changed one has to be passed to SetParamInfo again before it shows.
 */
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CParamDataToText.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace ParamDataToTextTest
{
    using Pellam::DataModel::Objects::CParamDataToText;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::CParamValueToText;
    using Pellam::DataModel::Objects::CParamValueToTextWithOffThreshold;
    using Pellam::DataModel::Objects::IParamValueToText;

    // The caller frees the array that ToText allocates, so a unique_ptr takes it at once; the
    // returned string is built before that pointer goes. A null result stays distinct from an
    // empty text.
    std::string Text(const IParamValueToText& converter, double value)
    {
        char* text = nullptr;
        converter.ToText(value, text);
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "<null>";
    }

    class CCountingCommand : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Reads and shows only the words "one" and "two", as an enumeration's converter would.
    class CWordsToText : public IParamValueToText
    {
    public:
        void ToText(double value, char*& text) const override
        {
            const char* word = value == 1 ? "one" : value == 2 ? "two" : "?";
            text = new char[std::strlen(word) + 1];
            std::strcpy(text, word);
        }
        // Leaves value untouched for null or unknown text. Returning false is what lets
        // CParamDataToText go on to read the text by type.
        bool FromText(const char* text, double& value) const override
        {
            if (text != nullptr && std::strcmp(text, "one") == 0)
                value = 1;
            else if (text != nullptr && std::strcmp(text, "two") == 0)
                value = 2;
            else
                return false;
            return true;
        }
        IParamValueToText* Clone() const override { return new CWordsToText(); }
    };

    // Until SetParamInfo is called the texts are empty and the range is 0 to 0, but the value is
    // still formatted.
    TEST(ParamDataToTextTest, DefaultDescriptionGivesEmptyTextsAndZeroRange)
    {
        CParamDataToText converter("%.2f", false, "[{unit}][{name}][{comment}][{min}][{max}][{default}][{value}]");
        EXPECT_EQ(Text(converter, 1.5), "[][][][0.00][0.00][0.00][1.50]");
        converter.SetContent("{text_value}");
        EXPECT_EQ(Text(converter, 1.5), "1.50");
    }

    TEST(ParamDataToTextTest, FillsEveryPlaceholderFromTheDescription)
    {
        const CParamInfo info(2, -24, 12, 0, "Gain", "dB", "Output gain", nullptr, nullptr, nullptr);
        CParamDataToText converter("%.1f", false, "{name}: {value} {unit} [{min}..{max}, {default}] {comment}");
        converter.SetParamInfo(info);
        EXPECT_EQ(Text(converter, 3.5), "Gain: 3.5 dB [-24.0..12.0, 0.0] Output gain");

        // Unknown, differently cased or unclosed placeholders are copied as they stand, and a
        // doubled opening brace gives a single literal one. The {text_value} case shows 3.50
        // although this converter's format is %.1f, because the text comes from the parameter's
        // own converter.
        struct
        {
            const char* content;
            const char* expected;
        } const cases[] = {
            {"{text_value} {unit}", "3.50 dB"},
            {"{other} {{name}", "{other} {name}"},
            {"{name", "{name"},
            {"{Name}", "{Name}"},
            {"", ""},
        };
        for (const auto& c : cases)
        {
            converter.SetContent(c.content);
            EXPECT_EQ(Text(converter, 3.5), c.expected) << c.content;
        }
    }

    // The range placeholders go through the same rounding, letter and zero dropping as the value.
    TEST(ParamDataToTextTest, NumericPlaceholdersAreFormattedLikeTheValue)
    {
        // Three significant digits turn 20 into 20.0, 22000 into 22.0k and 1234.5 into 1.23k. The
        // k belongs to the number, while Hz comes from {unit}.
        const CParamInfo info(2, 20, 22000, 1000, "Frequency", "Hz", "", nullptr, nullptr, nullptr);
        CParamDataToText converter("%.2f", true, "{min}|{max}|{default}|{value}{unit}");
        converter.SetSignificantDigits(3);
        converter.SetDropTrailingZeros(true);
        converter.SetParamInfo(info);
        EXPECT_EQ(Text(converter, 1234.5), "20.0|22.0k|1.00k|1.23kHz");
    }

    // Type 1 shows whole numbers, so 3 stays 3 instead of the 3.00 that %.2f would give.
    TEST(ParamDataToTextTest, TextValueUsesTheParametersOwnConverter)
    {
        CParamInfo info(1, 0, 10, 0, "Steps", "dB", "", nullptr, nullptr, nullptr);
        CParamDataToText converter("%.2f", false, "{text_value} {unit}");
        converter.SetParamInfo(info);
        EXPECT_EQ(Text(converter, 3), "3 dB");

        info.SetUnit(nullptr);
        converter.SetParamInfo(info);
        EXPECT_EQ(Text(converter, 3), "3 ");

        info.SetValueToText(new CWordsToText(), true);
        converter.SetParamInfo(info);
        EXPECT_EQ(Text(converter, 2), "two ");
    }

    // The words converter is asked first. It refuses 12.7, which is then read by type, and type 1
    // cuts it to 12; 3k gives 3 the same way.
    TEST(ParamDataToTextTest, ReadsWithTheDescriptionsConverterFirstThenByType)
    {
        CParamInfo info(1, 0, 100, 0, "Mode", nullptr, "", new CWordsToText(), nullptr, nullptr);
        CParamDataToText converter("%.2f", true, "{value}");
        converter.SetParamInfo(info);

        struct
        {
            const char* text;
            bool read;
            double expected;
        } const cases[] = {
            {"two", true, 2}, {"12.7", true, 12}, {"3k", true, 3}, {"three", false, 0}, {"", false, 0},
        };
        for (const auto& c : cases)
        {
            // No case expects -1, so the second check can tell that a failed read left the value
            // alone.
            double value = -1;
            EXPECT_EQ(converter.FromText(c.text, value), c.read) << c.text;
            EXPECT_EQ(value, c.read ? c.expected : -1) << c.text;
        }

        info.SetType(2);
        converter.SetParamInfo(info);
        double value = 0;
        EXPECT_TRUE(converter.FromText("12.7", value));
        EXPECT_EQ(value, 12.7);

        // The off text reads back as the threshold itself, 10.01.
        const CParamInfo offInfo(2, 10.01, 22000, 1000, "Cutoff", "Hz", "",
                                 new CParamValueToTextWithOffThreshold(10.01, "%.2f", "--", true, "{value}"), nullptr,
                                 nullptr);
        converter.SetParamInfo(offInfo);
        EXPECT_TRUE(converter.FromText("--", value));
        EXPECT_EQ(value, 10.01);
        // The description's converter knows the letters even though this one is only asked afterwards.
        EXPECT_TRUE(converter.FromText("2 k", value));
        EXPECT_EQ(value, 2000);
    }

    // Setting an equal description again still notifies, so two calls count as 2.
    TEST(ParamDataToTextTest, SetParamInfoCopiesAndNotifiesEveryTime)
    {
        CParamInfo info(2, 0, 1, 0, "Mix", "%", "", nullptr, nullptr, nullptr);
        CParamDataToText converter("%.2f", false, "{name} {unit}");
        CCountingCommand listener;
        converter.GetChangedEvent().AddListener(listener);
        converter.SetParamInfo(info);
        converter.SetParamInfo(info);
        EXPECT_EQ(listener.m_Count, 2);

        info.SetName("Changed");
        EXPECT_EQ(Text(converter, 0), "Mix %");
        // The listener is declared after the converter and destroyed before it, so it has to be
        // unsubscribed here.
        converter.GetChangedEvent().RemoveListener(listener);
    }

    TEST(ParamDataToTextTest, CopiesKeepFormattingButStartWithTheDefaultDescription)
    {
        const CParamInfo info(2, -10, 10, 0, "Pan", "L/R", "Balance", nullptr, nullptr, nullptr);
        CParamDataToText converter("%.1f", true, "{name}{value}{unit}{min}");
        // Replaces the one decimal given to the constructor: 1500 becomes 1.500 k and -10 becomes
        // -10.000, with the added space before the letter or, without a letter, at the end.
        converter.SetValueFormat(".3");
        converter.SetAddSpaceAfterValue(true);
        converter.SetParamInfo(info);
        EXPECT_EQ(Text(converter, 1500), "Pan1.500 kL/R-10.000 ");

        const std::unique_ptr<IParamValueToText> clone(converter.Clone());
        auto& copy = dynamic_cast<CParamDataToText&>(*clone);
        // The clone carries the resulting format, %.3f, but not the short form it was set from.
        EXPECT_STREQ(copy.GetValueFormat(), "");
        EXPECT_STREQ(copy.GetFormat(), "%.3f");
        EXPECT_EQ(Text(copy, 1500), "1.500 k0.000 ");
        copy.SetParamInfo(info);
        EXPECT_EQ(Text(copy, 1500), Text(converter, 1500));
    }
} // namespace ParamDataToTextTest
