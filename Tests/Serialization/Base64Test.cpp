/*
 * Checks encoding to the standard alphabet and to a name form, and decoding of standard text
 * through functions that differ in who supplies the memory and how failure is reported. Known
 * vectors are run in both directions, then binary data at different tail lengths, then padding in
 * odd places, bad lengths and text that no encoder would make. Returned texts are held in
 * unique_ptr<char[]>, so the caller releases them with delete[]. Decoded data may contain zero
 * bytes, so its length comes from the reported size and not from a terminator.
 */
#include "Pellam/Serialization/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Base64Test
{
    using Pellam::Core::EncodeBase64;
    using Pellam::Core::EncodeBase64Name;
    namespace Base64 = Pellam::Core::Base64;

    using Text = std::unique_ptr<char[]>;

    // Gives another view of the same characters without a copy, so the result is valid as long as
    // the text is.
    const unsigned char* Bytes(const char* s)
    {
        return reinterpret_cast<const unsigned char*>(s);
    }

    // One input with both encoded forms. The data is measured with strlen, so it cannot contain a
    // zero byte; such data is covered by the round trip test.
    struct EncodeCase
    {
        const char* data;
        const char* standard;
        const char* name;
    };

    class Base64VectorTest : public ::testing::TestWithParam<EncodeCase>
    {};

    TEST_P(Base64VectorTest, EncodesBothAlphabets)
    {
        const EncodeCase& c = GetParam();
        const unsigned size = static_cast<unsigned>(std::strlen(c.data));
        const Text standard(EncodeBase64(Bytes(c.data), size));
        const Text name(EncodeBase64Name(Bytes(c.data), size));
        ASSERT_NE(standard, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(standard.get(), c.standard);
        EXPECT_STREQ(name.get(), c.name);
        // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8, as in "Zm9vYg==". The name form has no padding and can be shorter.
        EXPECT_EQ(std::strlen(standard.get()), (size + 2) / 3 * 4);
    }

    TEST_P(Base64VectorTest, DecodesStandardText)
    {
        const EncodeCase& c = GetParam();
        const unsigned length = static_cast<unsigned>(std::strlen(c.standard));
        EXPECT_EQ(Base64::GetDecodedSize(c.standard, length), std::strlen(c.data));

        int size = -1;
        const Text decoded(Base64::Decode(c.standard, &size));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(std::string(decoded.get(), static_cast<std::size_t>(size)), c.data);

        // One byte more than needed, filled with a marker. If the marker survives, DecodeTo wrote
        // neither a terminator nor anything else past the decoded bytes.
        std::vector<char> buffer(std::strlen(c.data) + 1, '#');
        EXPECT_EQ(Base64::DecodeTo(buffer.data(), c.standard), static_cast<int>(std::strlen(c.data)));
        EXPECT_EQ(std::string(buffer.data(), std::strlen(c.data)), c.data);
        EXPECT_EQ(buffer.back(), '#');
    }

    // The texts cover remainders of one, two and no bytes. The last two cases reach the characters
    // in which the alphabets differ: FB FF splits into the values 62, 63 and 60, giving "+/8=" in
    // one form and "._8" in the other.
    INSTANTIATE_TEST_SUITE_P(
        Rfc4648, Base64VectorTest,
        ::testing::Values(EncodeCase{"", "", ""}, EncodeCase{"f", "Zg==", "Zg"}, EncodeCase{"fo", "Zm8=", "Zm8"},
                          EncodeCase{"foo", "Zm9v", "Zm9v"}, EncodeCase{"foob", "Zm9vYg==", "Zm9vYg"},
                          EncodeCase{"fooba", "Zm9vYmE=", "Zm9vYmE"}, EncodeCase{"foobar", "Zm9vYmFy", "Zm9vYmFy"},
                          EncodeCase{"Ma", "TWE=", "TWE"}, EncodeCase{"M", "TQ==", "TQ"},
                          EncodeCase{"\xFB\xFF", "+/8=", "._8"}, EncodeCase{"\xFB\xEF\xFF", "++//", "..__"}));

    // A null pointer is accepted as long as the size is zero, and gives an allocated empty text.
    // Null with a size of 3 gives null, so callers can tell a failure from an empty result.
    TEST(Base64Test, EncodeOfNothing)
    {
        const Text empty(EncodeBase64(nullptr, 0));
        ASSERT_NE(empty, nullptr);
        EXPECT_STREQ(empty.get(), "");
        const Text emptyName(EncodeBase64Name(nullptr, 0));
        ASSERT_NE(emptyName, nullptr);
        EXPECT_STREQ(emptyName.get(), "");

        EXPECT_EQ(EncodeBase64(nullptr, 3), nullptr);
        EXPECT_EQ(EncodeBase64Name(nullptr, 3), nullptr);
    }

    TEST(Base64Test, RoundTripsEveryByteValueAtEveryTailLength)
    {
        std::vector<unsigned char> bytes(256);
        for (int i = 0; i < 256; ++i)
        {
            bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
        }

        // Divided by three these sizes leave 1, 0, 2 and 1 bytes, so each kind of tail occurs.
        for (unsigned size : {256u, 255u, 254u, 253u})
        {
            const Text text(EncodeBase64(bytes.data(), size));
            ASSERT_NE(text, nullptr);

            int decodedSize = -1;
            const Text decoded(Base64::Decode(text.get(), &decodedSize));
            ASSERT_NE(decoded, nullptr);
            ASSERT_EQ(decodedSize, static_cast<int>(size));
            // Compared with memcmp, because the data begins with a zero byte and a text comparison
            // would stop there.
            EXPECT_EQ(std::memcmp(decoded.get(), bytes.data(), size), 0);

            const Text name(EncodeBase64Name(bytes.data(), size));
            ASSERT_NE(name, nullptr);
            for (const char* p = name.get(); *p != '\0'; ++p)
            {
                const bool nameChar = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') ||
                                      (*p >= '0' && *p <= '9') || *p == '.' || *p == '_';
                ASSERT_TRUE(nameChar) << "unexpected '" << *p << "'";
            }
            // The name form is the standard form with "+/" swapped for "._" and the padding dropped.
            std::string expected = text.get();
            // For 256 bytes the standard text has 344 characters with two padding signs, so 342
            // remain for the name form.
            while (!expected.empty() && expected.back() == '=')
            {
                expected.pop_back();
            }
            for (char& ch : expected)
            {
                ch = ch == '+' ? '.' : ch == '/' ? '_' : ch;
            }
            EXPECT_EQ(name.get(), expected);
        }
    }

    struct SizeCase
    {
        const char* text;
        unsigned size;
    };

    class DecodedSizeTest : public ::testing::TestWithParam<SizeCase>
    {};

    // A group of four gives three bytes, less one or two for its padding, and the groups are added
    // up: "AA==AAAA" gives 1 + 3 = 4. A length that is not a multiple of four gives 0, and even
    // "====" still counts as one byte.
    TEST_P(DecodedSizeTest, CountsPaddingOfEveryGroup)
    {
        const char* text = GetParam().text;
        EXPECT_EQ(Base64::GetDecodedSize(text, static_cast<unsigned>(std::strlen(text))), GetParam().size);
    }

    INSTANTIATE_TEST_SUITE_P(Texts, DecodedSizeTest,
                             ::testing::Values(SizeCase{"TWFu", 3}, SizeCase{"TWE=", 2}, SizeCase{"TQ==", 1},
                                               SizeCase{"TWFuT", 0}, SizeCase{"TWE", 0}, SizeCase{"", 0},
                                               SizeCase{"AA==AAAA", 4}, SizeCase{"AA==AA==", 2}, SizeCase{"A=A=", 2},
                                               SizeCase{"====", 1}));

    TEST(Base64Test, DecodedSizeRejectsNullAndZeroLength)
    {
        EXPECT_EQ(Base64::GetDecodedSize(nullptr, 4), 0u);
        EXPECT_EQ(Base64::GetDecodedSize("TWFu", 0), 0u);
        // Only the given length counts.
        EXPECT_EQ(Base64::GetDecodedSize("TWFuTWFu", 4), 3u);
    }

    // Joined encoded texts decode as one: "TQ==", "TWE=" and "TWFu" give 1, 2 and 3 bytes,
    // together "MMaMan". A decoder that stopped at the first padding would return just "M".
    TEST(Base64Test, PaddingInsideTheTextIsHonoured)
    {
        int size = -1;
        const Text decoded(Base64::Decode("AA==AAAA", &size));
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(size, 4);
        EXPECT_EQ(std::memcmp(decoded.get(), "\0\0\0\0", 4), 0);

        const Text joined(Base64::Decode("TQ==TWE=TWFu", &size));
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(std::string(joined.get(), static_cast<std::size_t>(size)), "MMaMan");
    }

    // The functions report failure differently. Decode returns null and leaves the size as it was,
    // so the -1 remains; DecodeSized returns null and sets the size to 0; DecodeTo returns 0 and
    // leaves the buffer alone. Empty text is no failure for Decode: it gives a non-null result of
    // size 0.
    TEST(Base64Test, DecodeOfEmptyAndInvalidLengths)
    {
        int size = -1;
        const Text empty(Base64::Decode("", &size));
        EXPECT_NE(empty, nullptr);
        EXPECT_EQ(size, 0);

        size = -1;
        EXPECT_EQ(Base64::Decode("TWE", &size), nullptr);
        EXPECT_EQ(size, -1);
        EXPECT_EQ(Base64::Decode(nullptr, &size), nullptr);
        EXPECT_EQ(size, -1);

        EXPECT_EQ(Base64::DecodeSized("TWE", &size), nullptr);
        EXPECT_EQ(size, 0);
        size = -1;
        EXPECT_EQ(Base64::DecodeSized(nullptr, &size), nullptr);
        EXPECT_EQ(size, 0);

        size = -1;
        const Text sized(Base64::DecodeSized("TWFu", &size));
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(std::string(sized.get(), static_cast<std::size_t>(size)), "Man");

        char buffer[4] = {'#', '#', '#', '#'};
        EXPECT_EQ(Base64::DecodeTo(buffer, ""), 0);
        EXPECT_EQ(Base64::DecodeTo(buffer, "TWFuT"), 0);
        EXPECT_EQ(Base64::DecodeTo(buffer, nullptr), 0);
        EXPECT_EQ(std::string(buffer, 4), "####");
    }

    // Text that no encoder made: decoding must stay within the reported size and be repeatable.
    class ForeignTextTest : public ::testing::TestWithParam<std::string>
    {};

    // Takes the same text through GetDecodedSize, DecodeTo and two calls of Decode, which must
    // agree on size and content. Equal repeated results would be unlikely to last if bytes were
    // left unset or read from outside a table.
    TEST_P(ForeignTextTest, DecodeStaysWithinReportedSize)
    {
        const std::string& text = GetParam();
        const unsigned reported = Base64::GetDecodedSize(text.c_str(), static_cast<unsigned>(text.size()));

        // Exactly sized heap buffer, so the sanitizer catches any byte past the reported size.
        const std::unique_ptr<char[]> buffer(new char[reported]);
        const int written = Base64::DecodeTo(buffer.get(), text.c_str());
        EXPECT_EQ(written, static_cast<int>(reported));

        int size = -1;
        const Text first(Base64::Decode(text.c_str(), &size));
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(size, written);
        int again = -1;
        const Text second(Base64::Decode(text.c_str(), &again));
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(again, size);
        EXPECT_EQ(std::memcmp(first.get(), second.get(), static_cast<std::size_t>(size)), 0);
        EXPECT_EQ(std::memcmp(first.get(), buffer.get(), static_cast<std::size_t>(size)), 0);
    }

    // Gives 128 characters, a multiple of four. Where char is signed these values are negative, so
    // a decoder that used them directly as a table index would read before the table.
    std::string AllHighBytes()
    {
        std::string s;
        for (int i = 0x80; i < 0x100; ++i)
        {
            s += static_cast<char>(i);
        }
        return s;
    }

    // Zero is left out because the decoder finds the end of the text by its terminator. The 255
    // characters plus the final '=' make 256, a multiple of four, and since the run contains '='
    // too, one padding sign also falls in the middle.
    std::string EveryNonNulByte()
    {
        std::string s;
        for (int i = 1; i < 0x100; ++i)
        {
            s += static_cast<char>(i);
        }
        return s + "=";
    }

    // Every text here has a length divisible by four, because the test expects a result and not a
    // refusal.
    INSTANTIATE_TEST_SUITE_P(Texts, ForeignTextTest,
                             ::testing::Values("====", "A===", "==AA", "=A==", "AA==AAAA", "A=A=", "!!!!",
                                               "AB\x80=", "\xFF\xFE\xFD=", "\xC3\xA9\xC3\xA9", "   \t",
                                               "Zm9v\n===", AllHighBytes(), EveryNonNulByte()));

    // Characters outside the alphabet are not skipped and do not fail the call; they count as the
    // value zero. The one padding sign leaves two bytes, both zero.
    TEST(Base64Test, ForeignCharactersDecodeLikeZero)
    {
        int size = -1;
        const Text decoded(Base64::Decode("!\xFF?=", &size));
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(size, 2);
        EXPECT_EQ(decoded[0], '\0');
        EXPECT_EQ(decoded[1], '\0');
    }
} // namespace Base64Test
