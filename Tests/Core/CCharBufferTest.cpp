/*
 * Checks a buffer that stores text in precomposed form, where a letter and its combining accent
 * become one character, and that hands back null when it holds nothing.
 */
#include "Pellam/Core/CCharBuffer.h"

#include <gtest/gtest.h>

namespace CCharBufferTest
{
    using Pellam::Core::CCharBuffer;

    TEST(CharBufferTest, HoldsThePrecomposedText)
    {
        CCharBuffer buffer;
        EXPECT_EQ(buffer.GetBuffer(), nullptr);

        buffer.AssignPrecomposed("Cafe\xCC\x81");
        // The plain e and the combining acute accent after it, three bytes together, become the
        // two bytes of a single accented letter.
        EXPECT_STREQ(buffer.GetBuffer(), "Caf\xC3\xA9");

        buffer.AssignPrecomposed("plain");
        EXPECT_STREQ(buffer.GetBuffer(), "plain");

        buffer.AssignPrecomposed(nullptr);
        EXPECT_EQ(buffer.GetBuffer(), nullptr);
    }

    TEST(CharBufferTest, KeepsTextThatIsNotUTF8AsItCame)
    {
        CCharBuffer buffer;
        // The byte before the space opens a two-byte sequence that never gets its second byte, so
        // the text can't be composed.
        buffer.AssignPrecomposed("bad \xC3 sequence");
        EXPECT_STREQ(buffer.GetBuffer(), "bad \xC3 sequence");
    }

    TEST(CharBufferTest, ReassignsFromItsOwnText)
    {
        CCharBuffer buffer;
        buffer.AssignPrecomposed("A\xCC\x8A and more");
        // The first two characters were composed into one of two bytes, so adding 2 lands on the
        // space. The source lies in the buffer being replaced, so it must be read before that
        // buffer is released.
        buffer.AssignPrecomposed(buffer.GetBuffer() + 2);
        EXPECT_STREQ(buffer.GetBuffer(), " and more");
    }

    TEST(CharBufferTest, FreeEmptiesAndReportsTheOldPointer)
    {
        CCharBuffer buffer;
        buffer.AssignPrecomposed("text");
        const char* held = buffer.GetBuffer();
        EXPECT_EQ(buffer.Free(), held);
        EXPECT_EQ(buffer.GetBuffer(), nullptr);
        EXPECT_EQ(buffer.Free(), nullptr);
    }
} // namespace CCharBufferTest
