#include "Pellam/Core/ShortenText.h"

#include <boost/unordered/unordered_map.hpp>
#include <gtest/gtest.h>

#include <string>

namespace ShortenTextTest
{
    using Pellam::Core::CCharString;
    using Pellam::Core::CCharStringMap;
    using Pellam::Core::ShortenText;

    struct ShortenCase
    {
        const char* text;
        int maxLength;
        bool dropPunctuation;
        const char* expected;
    };

    class ShortenTextTest : public ::testing::TestWithParam<ShortenCase>
    {};

    TEST_P(ShortenTextTest, Shortens)
    {
        const ShortenCase& c = GetParam();
        const CCharString result = ShortenText(CCharString(c.text), c.maxLength, nullptr, c.dropPunctuation);
        EXPECT_STREQ(result.GetCString(), c.expected) << '"' << c.text << "\" to " << c.maxLength;
        EXPECT_LE(result.GetLength(), c.maxLength < 0 ? 0 : c.maxLength);
    }

    INSTANTIATE_TEST_SUITE_P(
        Labels, ShortenTextTest,
        ::testing::Values(
            // Short enough: unchanged, spaces included.
            ShortenCase{"Gain", 10, true, "Gain"}, ShortenCase{"Band Gain", 9, true, "Band Gain"},
            // Spaces alone suffice: the last ones go first.
            ShortenCase{"Band Gain", 8, false, "BandGain"}, ShortenCase{"Left Band Gain", 13, false, "Left BandGain"},
            ShortenCase{"Left Band Gain", 12, false, "LeftBandGain"},
            // Vowels from the end, never a word's first letter.
            ShortenCase{"Frequency", 5, false, "Frqnc"}, ShortenCase{"Low Band", 5, false, "LwBnd"},
            ShortenCase{"Input", 4, false, "Inpt"}, ShortenCase{"Output Gain", 6, false, "OtptGn"},
            // Punctuation goes first when asked, parentheses never.
            ShortenCase{"Hi-Pass", 5, true, "HiPss"}, ShortenCase{"Hi-Pass", 5, false, "H-Pss"},
            ShortenCase{"Gain (L)", 6, true, "Gan(L)"},
            // Repeats, judged on the word before the pass.
            ShortenCase{"Sppp", 2, false, "Sp"}, ShortenCase{"Zzz--", 3, true, "Zzz"},
            ShortenCase{"Z--", 2, false, "Z-"},
            // Inner letters from the second-to-last down, then the last one.
            ShortenCase{"Bcdfg", 2, false, "Bg"}, ShortenCase{"Bcdfg", 1, false, "B"},
            // Capitals and digits never go: the text is cut.
            ShortenCase{"BCDFG", 2, false, "BC"}, ShortenCase{"Band 12 Gain", 4, true, "B12G"},
            ShortenCase{"Gain", 0, true, ""}, ShortenCase{"Gain", -3, true, ""}, ShortenCase{"", 0, true, ""},
            // Bytes above 127 belong to no class, and a cut never splits a UTF-8 sequence.
            ShortenCase{"Gr\xC3\xBC\xC3\x9F", 4, false, "G\xC3\xBC"},
            ShortenCase{"Gr\xC3\xBC\xC3\x9F", 5, false, "G\xC3\xBC\xC3\x9F"}));

    TEST(ShortenTextReplacementsTest, ReplacementsGoBeforeLetters)
    {
        CCharStringMap replacements;
        replacements.emplace(CCharString("Frequency"), CCharString("Freq"));

        EXPECT_STREQ(ShortenText(CCharString("Low Frequency"), 8, &replacements, false).GetCString(), "Low Freq");
        EXPECT_STREQ(ShortenText(CCharString("Low Frequency"), 7, &replacements, false).GetCString(), "LowFreq");
        // Not enough saved: all spaces go, then letters from the end.
        EXPECT_STREQ(ShortenText(CCharString("Low Frequency"), 6, &replacements, false).GetCString(), "LowFrq");

        const CCharStringMap none;
        EXPECT_STREQ(ShortenText(CCharString("Low Frequency"), 8, &none, false).GetCString(), "LowFrqnc");
        EXPECT_STREQ(ShortenText(CCharString("Low Frequency"), 8, nullptr, false).GetCString(), "LowFrqnc");
    }
} // namespace ShortenTextTest
