/*
 * Fixes the results of the StringUtils functions, mainly at their edges: null and empty text,
 * start positions past the end, overflow and bytes above 127. Most tests call a function directly
 * or loop over a local table of cases, while MatchWildcard is covered by a parameterized suite.
 * The in-place functions work on writable char arrays, and searches report positions as byte
 * indices. Null input is accepted throughout, giving a neutral result or no change, so callers
 * need not check beforehand.
 */
#include "Pellam/Core/StringUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace StringUtilsTest
{
    namespace StringUtils = Pellam::Core::StringUtils;
    using Pellam::Core::CCharString;

    TEST(StringUtilsTest, NullTextsAreAccepted)
    {
        EXPECT_TRUE(StringUtils::IsEmpty(nullptr));
        EXPECT_TRUE(StringUtils::IsEmpty(""));
        EXPECT_FALSE(StringUtils::IsEmpty(" "));
        EXPECT_EQ(StringUtils::GetLength(nullptr), 0);
        EXPECT_EQ(StringUtils::GetLength("abc"), 3);

        EXPECT_TRUE(StringUtils::AreEqual(nullptr, nullptr));
        // Null and empty text both count as empty for IsEmpty, yet AreEqual tells them apart.
        EXPECT_FALSE(StringUtils::AreEqual(nullptr, ""));
        EXPECT_FALSE(StringUtils::AreEqual("", nullptr));
        EXPECT_TRUE(StringUtils::AreEqual("abc", "abc"));
        EXPECT_FALSE(StringUtils::AreEqual("abc", "abC"));

        // Occurrences do not overlap: after a hit the search goes on behind it, so "aaaa" holds
        // "aa" twice and not three times.
        EXPECT_EQ(StringUtils::CountOccurrences("aaaa", "aa"), 2);
        EXPECT_EQ(StringUtils::CountOccurrences("a.b.c", "."), 2);
        EXPECT_EQ(StringUtils::CountOccurrences(nullptr, "a"), 0);
        EXPECT_EQ(StringUtils::CountOccurrences("aaa", nullptr), 0);
        EXPECT_EQ(StringUtils::CountOccurrences("aaa", ""), 0);

        EXPECT_EQ(StringUtils::CommonPrefixLength("Band 1", "Band 2"), 5);
        EXPECT_EQ(StringUtils::CommonPrefixLength("abc", "abc"), 3);
        EXPECT_EQ(StringUtils::CommonPrefixLength("abc", ""), 0);
        EXPECT_EQ(StringUtils::CommonPrefixLength(nullptr, "abc"), 0);

        EXPECT_TRUE(StringUtils::HasWildcards("Band *"));
        EXPECT_TRUE(StringUtils::HasWildcards("?"));
        EXPECT_FALSE(StringUtils::HasWildcards("Band 1"));
        EXPECT_FALSE(StringUtils::HasWildcards(nullptr));

        // These calls have no result to compare; the test passes if they return without
        // dereferencing the null pointer.
        StringUtils::CapitalizeFirst(nullptr);
        StringUtils::MakeUpper(nullptr);
        StringUtils::MakeLower(nullptr);
        StringUtils::ToIdentifier(nullptr);
    }

    TEST(StringUtilsTest, CaseChangesInPlace)
    {
        // The bytes C3 A9 are one accented letter in UTF-8. Case changes touch ASCII letters and
        // leave such bytes alone, so the text keeps its length and stays valid UTF-8.
        char text[] = "gain \xC3\xA9t\xC3\xA9 Left";
        StringUtils::CapitalizeFirst(text);
        EXPECT_STREQ(text, "Gain \xC3\xA9t\xC3\xA9 Left");
        StringUtils::MakeUpper(text);
        EXPECT_STREQ(text, "GAIN \xC3\xA9T\xC3\xA9 LEFT");
        StringUtils::MakeLower(text);
        EXPECT_STREQ(text, "gain \xC3\xA9t\xC3\xA9 left");

        char empty[] = "";
        StringUtils::CapitalizeFirst(empty);
        EXPECT_STREQ(empty, "");
    }

    TEST(StringUtilsTest, ToIdentifier)
    {
        // Letters become lower case, digits and dots stay, and other bytes each turn into a
        // hyphen. The tail gives five: the space, both parentheses and the two bytes of the
        // accented letter.
        char text[] = "My Preset_v2.0 (\xC3\xA9)";
        StringUtils::ToIdentifier(text);
        EXPECT_STREQ(text, "my-preset-v2.0-----");
    }

    TEST(StringUtilsTest, Searches)
    {
        EXPECT_EQ(StringUtils::FindChar("fox", 'x', 0), 2);
        // The terminator can be searched for and is found at the index equal to the length. A
        // start of 4 lies beyond it and finds nothing.
        EXPECT_EQ(StringUtils::FindChar("fox", '\0', 0), 3);
        EXPECT_EQ(StringUtils::FindChar("fox", 'f', 1), -1);
        EXPECT_EQ(StringUtils::FindChar("fox", 'x', 4), -1);
        EXPECT_EQ(StringUtils::FindChar(nullptr, 'x', 0), -1);

        // The start index is inclusive and the result counts from the beginning of the text, so
        // skipping the first "fox" yields 4 and not 3.
        EXPECT_EQ(StringUtils::Find("fox fox", "fox", 1), 4);
        EXPECT_EQ(StringUtils::Find("fox", "x", 3), -1);
        EXPECT_EQ(StringUtils::Find("fox", "z", 0), -1);
        EXPECT_EQ(StringUtils::Find(nullptr, "z", 0), -1);
        EXPECT_EQ(StringUtils::Find("fox", nullptr, 0), -1);

        EXPECT_EQ(StringUtils::FindFirstOf("a,b;c", ",;", 1), 1);
        EXPECT_EQ(StringUtils::FindFirstOf("a,b;c", ",;", 2), 3);
        // Without a hit the result is the text length, here 3, which suits cutting out the last
        // field of a list. -1 is returned when the start is already at the end, so a caller cannot
        // take -1 as the sole sign that no separator was found.
        EXPECT_EQ(StringUtils::FindFirstOf("abc", ",;", 0), 3);
        EXPECT_EQ(StringUtils::FindFirstOf("abc", ",;", 3), -1);
        EXPECT_EQ(StringUtils::FindFirstOf(nullptr, ",;", 0), -1);

        // A start of 0, negative or past the end scans from the NUL down.
        EXPECT_EQ(StringUtils::FindLastChar("a.b.c", '.', 0), 3);
        EXPECT_EQ(StringUtils::FindLastChar("a.b.c", '.', -1), 3);
        EXPECT_EQ(StringUtils::FindLastChar("a.b.c", '.', 99), 3);
        // The scan runs downwards from index 2, so the dot at 3 is not seen and the one at 1 is
        // returned.
        EXPECT_EQ(StringUtils::FindLastChar("a.b.c", '.', 2), 1);
        EXPECT_EQ(StringUtils::FindLastChar("a.b.c", '\0', 0), 5);
        EXPECT_EQ(StringUtils::FindLastChar("abc", '.', 2), -1);
        EXPECT_EQ(StringUtils::FindLastChar(nullptr, '.', 2), -1);
    }

    TEST(StringUtilsTest, ParseIntCountsConsumedCharacters)
    {
        // The return value is the number of characters used, and parsing stops at the first one
        // that does not fit: "-7 Hz" uses 2. An overflowing number is consumed whole, all 10
        // digits, but its value is clamped to INT_MAX.
        struct
        {
            const char* text;
            int base;
            int consumed;
            int value;
        } const cases[] = {
            {"42", 10, 2, 42}, {"-7 Hz", 10, 2, -7}, {"1F", 16, 2, 31},
            {"x", 10, 0, 0},   {"", 10, 0, 0},       {"4294967296", 10, 10, INT_MAX},
        };
        for (const auto& c : cases)
        {
            // The preset 999 shows that the output is written even when nothing was consumed: "x"
            // returns 0 and sets the value to 0. Null text, tested below, leaves the output as it
            // was.
            int value = 999;
            EXPECT_EQ(StringUtils::ParseInt(c.text, &value, c.base), c.consumed) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
        int untouched = 999;
        EXPECT_EQ(StringUtils::ParseInt(nullptr, &untouched, 10), 0);
        EXPECT_EQ(untouched, 999);
    }

    // Runs under a comma-decimal process locale as well.
    TEST(StringUtilsTest, ParseDoubleReadsTheClassicLocale)
    {
        // The decimal separator is a dot whatever the process locale, so "3,75" stops at the comma
        // after one character and gives 3. The exponent belongs to the number: "-1.25e-1" is 8
        // characters long.
        struct
        {
            const char* text;
            int consumed;
            double value;
        } const cases[] = {
            {"0.5", 3, 0.5}, {"-1.25e-1 dB", 8, -0.125}, {"3,75", 1, 3.0}, {"inf", 3, HUGE_VAL}, {"dB", 0, 0.0},
        };
        for (const auto& c : cases)
        {
            double value = -1.0;
            EXPECT_EQ(StringUtils::ParseDouble(c.text, &value), c.consumed) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
        double untouched = -1.0;
        EXPECT_EQ(StringUtils::ParseDouble(nullptr, &untouched), 0);
        EXPECT_EQ(untouched, -1.0);
    }

    struct WildcardCase
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        // A character that ends both text and pattern just as the NUL does; 0 means that the NUL
        // alone ends them.
        char terminator;
        bool expected;
    };

    class MatchWildcardTest : public ::testing::TestWithParam<WildcardCase>
    {};

    TEST_P(MatchWildcardTest, Matches)
    {
        const WildcardCase& c = GetParam();
        EXPECT_EQ(StringUtils::MatchWildcard(c.text, c.pattern, c.caseSensitive, c.terminator), c.expected)
            << '"' << (c.text ? c.text : "null") << "\" against \"" << (c.pattern ? c.pattern : "null") << '"';
    }

    // A mismatch after a star must make the star take more text: "*aab" first tries "aaab" from
    // its start, fails at the third letter and succeeds one further on. With ';' as terminator,
    // "ab;cd" against "a*;x" compares just "ab" with "a*". Ignoring case covers ASCII letters, so
    // the two accented letters differ. The table also fixes that "*?" does not match "ab" and that
    // "a*" does not match the text "a*b".
    INSTANTIATE_TEST_SUITE_P(
        Patterns, MatchWildcardTest,
        ::testing::Values(
            WildcardCase{"fox", "f*x", true, 0, true}, WildcardCase{"fox", "f?x", true, 0, true},
            WildcardCase{"fox", "*", true, 0, true}, WildcardCase{"fox", "F*", false, 0, true},
            WildcardCase{"fox", "F*", true, 0, false}, WildcardCase{"fox", "f*o", true, 0, false},
            WildcardCase{"fox", "fox", true, 0, true}, WildcardCase{"fox", "fo", true, 0, false},
            WildcardCase{"fo", "fox", true, 0, false}, WildcardCase{"fox", "f??x", true, 0, false},
            WildcardCase{"Track 1", "track*", false, 0, true}, WildcardCase{"Track 1", "track*", true, 0, false},
            WildcardCase{"ab;cd", "ab", true, ';', true}, WildcardCase{"ab", "ab;cd", true, ';', true},
            WildcardCase{"ab;cd", "ab", true, 0, false}, WildcardCase{"ab;cd", "a*;x", true, ';', true},
            WildcardCase{"aaab", "*aab", true, 0, true}, WildcardCase{"xab", "*?b", true, 0, true},
            WildcardCase{"ab", "*?", true, 0, false}, WildcardCase{"a*b", "a*", true, 0, false},
            WildcardCase{"a*b", "a*b", true, 0, true}, WildcardCase{"Band 12 Gain", "Band * Gain", true, 0, true},
            WildcardCase{"Band 12 Level", "Band * Gain", true, 0, false}, WildcardCase{"abc", "a**c", true, 0, true},
            WildcardCase{"abc", "*c*", true, 0, true}, WildcardCase{"", "", true, 0, true},
            WildcardCase{"", "*", true, 0, true}, WildcardCase{"", "?", true, 0, false},
            WildcardCase{"abc", "", true, 0, false}, WildcardCase{"GAIN", "g?in", false, 0, true},
            WildcardCase{"\xC3\x89t\xC3\xA9", "\xC3\xA9*", false, 0, false}, WildcardCase{nullptr, "*", true, 0, false},
            WildcardCase{"abc", nullptr, true, 0, false}));

    // A token must fill the space between separators, so "b" is not found in "a;bb;c". A partial
    // hit must not end the search: in "Gain 2;Gain" the first entry merely begins with the token
    // and the second one matches. A token may span several entries, as "b;c" does, while empty or
    // null arguments give false.
    TEST(StringUtilsTest, ContainsToken)
    {
        struct
        {
            const char* token;
            const char* list;
            bool expected;
        } const cases[] = {
            {"b", "a;b;c", true},          {"b", "a;bb;c", false}, {"a", "a;b", true},     {"c", "a;b;c", true},
            {"b", "bb;b", true},           {"ab", "b", false},     {"", "a;b", false},     {"a", "", false},
            {nullptr, "a", false},         {"a", nullptr, false},  {"b;c", "a;b;c", true}, {"a", "a", true},
            {"Gain", "Gain 2;Gain", true},
        };
        for (const auto& c : cases)
            EXPECT_EQ(StringUtils::ContainsToken(c.token, c.list, ';'), c.expected)
                << (c.token ? c.token : "null") << " in " << (c.list ? c.list : "null");
    }

    // The text matched by each star of the source fills the stars of the target in order. For
    // "Band 2 Gain" and "Band * *" the gaps are "2" and "Gain", so "* of band *" becomes "2 of
    // band Gain". If the name does not match, the gaps are empty and just the fixed text of the
    // target remains.
    TEST(StringUtilsTest, TranslateWildcardMatch)
    {
        struct
        {
            const char* name;
            const char* source;
            const char* target;
            // When set, adjacent stars take one character each, so "a**d" splits "abcd" into "b"
            // and "c". Otherwise they share one run: "a**b" takes "123" from "a123b", and "x**y"
            // gives "x123y".
            bool singleCharacterGaps;
            const char* expected;
        } const cases[] = {
            {"Gain 3", "Gain *", "Level *", false, "Level 3"},
            {"Band 2 Gain", "Band * Gain", "B* G", false, "B2 G"},
            {"Band 2 Gain", "Band * *", "* of band *", false, "2 of band Gain"},
            {"abc", "*", "[*]", false, "[abc]"},
            {"abcd", "a*", "*z", false, "bcdz"},
            {"a123b", "a**b", "x**y", false, "x123y"},
            {"abcd", "a**d", "<*|*>", true, "<b|c>"},
            // A name that does not match must not break anything.
            {"xyz", "Gain *", "Level *", false, "Level "},
            {nullptr, "Gain *", "Level *", false, "Level "},
        };
        for (const auto& c : cases)
        {
            const CCharString result = StringUtils::TranslateWildcardMatch(
                c.name, CCharString(c.source), CCharString(c.target), '*', c.singleCharacterGaps);
            EXPECT_STREQ(result.GetCString(), c.expected) << (c.name ? c.name : "null") << " " << c.source;
        }
    }
} // namespace StringUtilsTest
