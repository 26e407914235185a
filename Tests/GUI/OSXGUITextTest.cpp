#include "Pellam/GUI/OSXGUIUtils/OSXGUIText.h"

#include <gtest/gtest.h>

#include <string>

namespace OSXGUITextTest
{
    using Pellam::GUI::OSXGUIUtils::ToPrecomposedUTF8;

    struct PrecomposeCase
    {
        const char* input;
        const char* expected;
    };

    class PrecomposeTest : public ::testing::TestWithParam<PrecomposeCase>
    {};

    TEST_P(PrecomposeTest, ComposesCanonically)
    {
        char* out = reinterpret_cast<char*>(1);
        ASSERT_TRUE(ToPrecomposedUTF8(GetParam().input, &out));
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(out), GetParam().expected);
        delete[] out;
    }

    INSTANTIATE_TEST_SUITE_P(Texts, PrecomposeTest,
                             ::testing::Values(PrecomposeCase{"e\xCC\x81", "\xC3\xA9"}, // e + combining acute -> é
                                               PrecomposeCase{"Cafe\xCC\x81 au lait", "Caf\xC3\xA9 au lait"},
                                               PrecomposeCase{"\xC3\xA9", "\xC3\xA9"},  // already composed
                                               PrecomposeCase{"A\xCC\x8A", "\xC3\x85"}, // A + ring above -> Å
                                               PrecomposeCase{"plain ascii", "plain ascii"}, PrecomposeCase{"", ""}));

    TEST(PrecomposeTest, NullTextAnswersTrueWithNullResult)
    {
        char* out = reinterpret_cast<char*>(1);
        EXPECT_TRUE(ToPrecomposedUTF8(nullptr, &out));
        EXPECT_EQ(out, nullptr);
    }

    TEST(PrecomposeTest, MalformedUTF8Fails)
    {
        char* out = reinterpret_cast<char*>(1);
        EXPECT_FALSE(ToPrecomposedUTF8("bad \xC3 sequence", &out));
        EXPECT_EQ(out, nullptr);
    }
} // namespace OSXGUITextTest
