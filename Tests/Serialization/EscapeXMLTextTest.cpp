/*
 * Runs EscapeXMLText over tables of input and expected output, then over a string made of every
 * non-zero byte. The tables share one parameterised test and fall into three groups: characters
 * that are replaced or left, hexadecimal references that pass through as written, and broken or
 * forbidden references whose '&' is escaped. The returned text is an array the caller owns, so a
 * test that expects one puts it in a unique_ptr at once.
 */
#include "Pellam/Serialization/EscapeXMLText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace EscapeXMLTextTest
{
    using Pellam::Serialization::EscapeXMLText;

    struct EscapeCase
    {
        const char* text;
        const char* expected;
    };

    class EscapeXMLTextTest : public ::testing::TestWithParam<EscapeCase>
    {};

    TEST_P(EscapeXMLTextTest, Escapes)
    {
        const std::unique_ptr<char[]> escaped(EscapeXMLText(GetParam().text));
        ASSERT_NE(escaped, nullptr);
        EXPECT_STREQ(escaped.get(), GetParam().expected);
    }

    // Control characters become two-digit upper-case hexadecimal references, while 0x7F and UTF-8
    // bytes stay. Decimal references and named entities are not recognised, so "&amp;" comes out
    // as "&amp;amp;" and escaping such text twice changes it twice.
    INSTANTIATE_TEST_SUITE_P(
        SpecialCharacters, EscapeXMLTextTest,
        ::testing::Values(EscapeCase{"a<b & c>", "a&lt;b &amp; c&gt;"}, EscapeCase{"say \"hi\"", "say &quot;hi&quot;"},
                          EscapeCase{"it's", "it&apos;s"}, EscapeCase{"line1\nline2", "line1&#x0A;line2"},
                          EscapeCase{"\t\r\x01\x1F", "&#x09;&#x0D;&#x01;&#x1F;"},
                          EscapeCase{"caf\xC3\xA9 \x7F", "caf\xC3\xA9 \x7F"}, EscapeCase{"plain", "plain"},
                          EscapeCase{"&#65;", "&amp;#65;"}, EscapeCase{"&amp;", "&amp;amp;"}, EscapeCase{"&", "&amp;"},
                          EscapeCase{";", ";"}));

    // Keeping references makes the escape of a newline stable: it gives "&#x0A;", which a second
    // pass leaves alone. Several values sit on the edges of the ranges XML 1.0 allows, such as
    // D7FF and E000 on either side of the surrogates. Digits keep their case and leading zeros.
    INSTANTIATE_TEST_SUITE_P(ValidReferencesStay, EscapeXMLTextTest,
                             ::testing::Values(EscapeCase{"&#x0A;", "&#x0A;"}, EscapeCase{"&#x41;", "&#x41;"},
                                               EscapeCase{"a&#x41;b&#x42;", "a&#x41;b&#x42;"},
                                               EscapeCase{"&#x9;&#xD;", "&#x9;&#xD;"}, EscapeCase{"&#x20;", "&#x20;"},
                                               EscapeCase{"&#xd7ff;", "&#xd7ff;"}, EscapeCase{"&#xE000;", "&#xE000;"},
                                               EscapeCase{"&#xFFFD;", "&#xFFFD;"}, EscapeCase{"&#x10000;", "&#x10000;"},
                                               EscapeCase{"&#x10FFFF;", "&#x10FFFF;"},
                                               EscapeCase{"&#x00000000000000000041;", "&#x00000000000000000041;"}));

    // A reference that is malformed or names a character XML forbids gets its '&' escaped, and the rest of the
    // text is escaped as usual, so no quote or bracket survives inside it.
    INSTANTIATE_TEST_SUITE_P(
        BadReferencesEscaped, EscapeXMLTextTest,
        ::testing::Values(EscapeCase{"&#x\"/><evil a=\"", "&amp;#x&quot;/&gt;&lt;evil a=&quot;"},
                          EscapeCase{"&#x41\"/>;", "&amp;#x41&quot;/&gt;;"}, EscapeCase{"&#x;", "&amp;#x;"},
                          EscapeCase{"&#x", "&amp;#x"}, EscapeCase{"&#x41", "&amp;#x41"},
                          EscapeCase{"&#xG1;", "&amp;#xG1;"}, EscapeCase{"&#X41;", "&amp;#X41;"},
                          EscapeCase{"&#x0;", "&amp;#x0;"}, EscapeCase{"&#x1F;", "&amp;#x1F;"},
                          EscapeCase{"&#xD800;", "&amp;#xD800;"}, EscapeCase{"&#xDFFF;", "&amp;#xDFFF;"},
                          EscapeCase{"&#xFFFE;", "&amp;#xFFFE;"}, EscapeCase{"&#x110000;", "&amp;#x110000;"},
                          // Would wrap round to 0x41 in 32 or 64 bits without saturation.
                          EscapeCase{"&#x100000041;", "&amp;#x100000041;"},
                          EscapeCase{"&#x10000000000000041;", "&amp;#x10000000000000041;"},
                          EscapeCase{"&#xFFFFFFFFFFFFFFFFFFFFFFFF;", "&amp;#xFFFFFFFFFFFFFFFFFFFFFFFF;"},
                          EscapeCase{"&#x&#x41;", "&amp;#x&#x41;"}, EscapeCase{"&#x4\n1;", "&amp;#x4&#x0A;1;"},
                          EscapeCase{"&#", "&amp;#"}));

    TEST(EscapeXMLTextNullTest, EmptyResultIsNull)
    {
        // Null is the result for both no input and empty input, so a caller can't tell the two
        // apart and must expect null.
        EXPECT_EQ(EscapeXMLText(nullptr), nullptr);
        EXPECT_EQ(EscapeXMLText(""), nullptr);
    }

    TEST(EscapeXMLTextNullTest, EveryByteGivesAttributeSafeText)
    {
        std::string text;
        // Zero is left out because it would end the C string passed on below. In this order '&' is
        // followed by an apostrophe, so it begins no reference.
        for (int i = 1; i < 256; ++i)
        {
            text += static_cast<char>(i);
        }
        text += "&#x";
        const std::unique_ptr<char[]> escaped(EscapeXMLText(text.c_str()));
        ASSERT_NE(escaped, nullptr);
        const std::string result = escaped.get();
        // The '&' is not searched for, as the escapes themselves contain it.
        EXPECT_EQ(result.find_first_of("<>\"'"), std::string::npos);
        for (char c : result)
        {
            // Without the cast, bytes from 0x80 up would be negative where char is signed and fail
            // the comparison.
            EXPECT_GE(static_cast<unsigned char>(c), 0x20);
        }
    }
} // namespace EscapeXMLTextTest
