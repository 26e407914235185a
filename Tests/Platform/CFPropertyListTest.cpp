/*
 * Checks that property lists survive being written and read as XML and as binary, and that
 * damaged, oversized or unfitting input gives null in place of a list. Most round trips build or
 * parse an object, write it, read the result and compare the two with CFEqual. References follow
 * the Core Foundation rule: what a Create or Copy call returns belongs to the caller and is
 * released by a holder or by hand, while what a Get call returns is borrowed from its container.
 * Binary input is also assembled byte by byte, so that a single marker, reference or count can be
 * made wrong.
 */
#include "Platform/CoreFoundation/CFPropertyList.h"
#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace CFPropertyListTest
{
    namespace CF = Pellam::Platform::CoreFoundation;

    // Releases what it holds at the end of the scope.
    struct CHeld
    {
        // Holds one reference and gives it up in the destructor. Copying is deleted because two
        // holders of one reference would release it twice. The destructor does not test for null,
        // which is what a holder gets when a parse is refused.
        CF::CFTypeRef m_Object;
        explicit CHeld(CF::CFTypeRef object = nullptr) : m_Object(object) {}
        CHeld(const CHeld&) = delete;
        CHeld& operator=(const CHeld&) = delete;
        ~CHeld() { CF::CFRelease(m_Object); }
        CF::CFTypeRef get() const { return m_Object; }
    };

    CF::CFStringRef Text(const char* text)
    {
        return CF::CFStringCreateWithCString(text, CF::kCFStringEncodingUTF8);
    }

    std::vector<CF::UInt8> ReadFixture(const char* name)
    {
        std::ifstream file(std::string(PELLAM_PLATFORM_FIXTURES_DIR) + "/" + name, std::ios::binary);
        return std::vector<CF::UInt8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The data is released when this returns, so the list has to stand on its own from then on.
    // The caller owns the list; null means the bytes were refused.
    CF::CFTypeRef Parse(const std::vector<CF::UInt8>& bytes, CF::CFPropertyListFormat* format = nullptr)
    {
        CHeld data(CF::CFDataCreate(bytes.data(), static_cast<CF::CFIndex>(bytes.size())));
        return CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(data.get()), CF::kCFPropertyListImmutable,
                                                format);
    }

    CF::CFTypeRef Parse(const std::string& text)
    {
        return Parse(std::vector<CF::UInt8>(text.begin(), text.end()));
    }

    // The value is borrowed from the dictionary and valid only while that is held, so it must not
    // go into a CHeld. The temporary key serves the lookup alone.
    CF::CFTypeRef ValueOf(CF::CFTypeRef dictionary, const char* key)
    {
        CHeld name(Text(key));
        return CF::CFDictionaryGetValue(static_cast<CF::CFDictionaryRef>(dictionary), name.get());
    }

    CF::SInt64 IntegerOf(CF::CFTypeRef number)
    {
        CF::SInt64 value = -999;
        EXPECT_TRUE(CF::CFNumberGetValue(static_cast<CF::CFNumberRef>(number), CF::kCFNumberSInt64Type, &value));
        return value;
    }

    // Every kind of value a list holds, nested, with texts outside ASCII and markup characters.
    CF::CFTypeRef MakeSample()
    {
        CF::CFMutableDictionaryRef root = CF::CFDictionaryCreateMutable();
        // Takes over the reference it is given: the dictionary keeps its own and v drops the
        // caller's on return. A fresh Create result can therefore be passed directly, and the
        // shared booleans have to be retained before they are put.
        const auto put = [root](const char* key, CF::CFTypeRef value) {
            CHeld k(Text(key)), v(value);
            CF::CFDictionarySetValue(root, k.get(), v.get());
        };
        // Too large for 32 bits, so a writer that narrows integers would be caught. The -0.1 below
        // has no exact binary form, so XML needs enough digits to read back the same double.
        const CF::SInt64 big = -5000000000LL;
        const CF::SInt32 small = 7;
        const double real = -0.1;
        const CF::UInt8 bytes[] = {0, 1, 2, 255, 254};
        put("big", CF::CFNumberCreate(CF::kCFNumberSInt64Type, &big));
        put("small", CF::CFNumberCreate(CF::kCFNumberSInt32Type, &small));
        put("real", CF::CFNumberCreate(CF::kCFNumberFloat64Type, &real));
        put("data", CF::CFDataCreate(bytes, sizeof bytes));
        put("empty data", CF::CFDataCreate(nullptr, 0));
        // The key has markup characters, which XML must escape, and beside them a two-byte UTF-8
        // character and a four-byte one. The latter takes a surrogate pair in UTF-16, the form
        // binary lists use for text outside ASCII.
        put("text <&> \xC3\xA9\xF0\x9F\x8E\xB5", Text("a < b & c > d \xE2\x82\xAC"));
        put("yes", CF::CFRetain(CF::kCFBooleanTrue));
        put("no", CF::CFRetain(CF::kCFBooleanFalse));
        CF::CFMutableArrayRef array = CF::CFArrayCreateMutable();
        CHeld inner(CF::CFDictionaryCreateMutable());
        CF::CFArrayAppendValue(array, inner.get());
        CHeld empty(Text(""));
        CF::CFArrayAppendValue(array, empty.get());
        put("array", array);
        return root;
    }

    TEST(CFPropertyListTest, EveryKindRoundTripsInBothFormats)
    {
        CHeld sample(MakeSample());
        for (const CF::CFPropertyListFormat format :
             {CF::kCFPropertyListXMLFormat_v1_0, CF::kCFPropertyListBinaryFormat_v1_0})
        {
            CHeld data(CF::CFPropertyListCreateData(sample.get(), format));
            ASSERT_NE(data.get(), nullptr);
            const auto* bytes = CF::CFDataGetBytePtr(static_cast<CF::CFDataRef>(data.get()));
            // A binary list starts with these eight bytes, so the signature alone tells which
            // format was written. The variable found starts at 0, which is no format, so the later
            // comparison shows that the reader filled it in.
            const bool binary = std::memcmp(bytes, "bplist00", 8) == 0;
            EXPECT_EQ(binary, format == CF::kCFPropertyListBinaryFormat_v1_0);
            CF::CFPropertyListFormat found = CF::CFPropertyListFormat(0);
            CHeld back(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(data.get()), 0, &found));
            ASSERT_NE(back.get(), nullptr) << format;
            EXPECT_EQ(found, format);
            EXPECT_TRUE(CF::CFEqual(back.get(), sample.get())) << format;
        }
    }

    TEST(CFPropertyListTest, BinaryListOfAnotherWriterReads)
    {
        const std::vector<CF::UInt8> bytes = ReadFixture("ClassInfo.bplist");
        ASSERT_GT(bytes.size(), 40u);
        CF::CFPropertyListFormat format = CF::CFPropertyListFormat(0);
        CHeld list(Parse(bytes, &format));
        ASSERT_EQ(CF::CFGetTypeID(list.get()), CF::kCFDictionaryTypeID);
        EXPECT_EQ(format, CF::kCFPropertyListBinaryFormat_v1_0);
        EXPECT_EQ(CF::CFDictionaryGetCount(static_cast<CF::CFDictionaryRef>(list.get())), 13);
        EXPECT_STREQ(CF::CFStringGetCStringPtr(static_cast<CF::CFStringRef>(ValueOf(list.get(), "name")),
                                               CF::kCFStringEncodingUTF8),
                     "Untitled");
        EXPECT_STREQ(CF::CFStringGetCStringPtr(static_cast<CF::CFStringRef>(ValueOf(list.get(), "label")),
                                               CF::kCFStringEncodingUTF8),
                     "Caf\xC3\xA9 \xF0\x9F\x8E\xB5");
        EXPECT_EQ(IntegerOf(ValueOf(list.get(), "version")), 65536);
        EXPECT_EQ(IntegerOf(ValueOf(list.get(), "type")), 1635083896);
        EXPECT_EQ(IntegerOf(ValueOf(list.get(), "negative")), -5);
        EXPECT_EQ(IntegerOf(ValueOf(list.get(), "big")), 5000000000LL);
        double gain = 0;
        EXPECT_TRUE(CF::CFNumberGetValue(static_cast<CF::CFNumberRef>(ValueOf(list.get(), "gain")),
                                         CF::kCFNumberFloat64Type, &gain));
        EXPECT_EQ(gain, 0.25);
        EXPECT_EQ(ValueOf(list.get(), "bypass"), CF::kCFBooleanTrue);
        EXPECT_EQ(ValueOf(list.get(), "muted"), CF::kCFBooleanFalse);
        EXPECT_EQ(CF::CFDataGetLength(static_cast<CF::CFDataRef>(ValueOf(list.get(), "data"))), 40);
        EXPECT_EQ(CF::CFDataGetBytePtr(static_cast<CF::CFDataRef>(ValueOf(list.get(), "data")))[39], 39);
        EXPECT_EQ(CF::CFArrayGetCount(static_cast<CF::CFArrayRef>(ValueOf(list.get(), "list"))), 4);

        // Our own writing of it reads back equal, in both formats.
        for (const CF::CFPropertyListFormat again :
             {CF::kCFPropertyListXMLFormat_v1_0, CF::kCFPropertyListBinaryFormat_v1_0})
        {
            CHeld data(CF::CFPropertyListCreateData(list.get(), again));
            CHeld back(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(data.get()), 0, nullptr));
            EXPECT_TRUE(CF::CFEqual(back.get(), list.get())) << again;
        }
    }

    TEST(CFPropertyListTest, CutAtEveryLengthOrChangedAtRandomNeverReadsOutside)
    {
        const std::vector<CF::UInt8> binary = ReadFixture("ClassInfo.bplist");
        CHeld list(Parse(binary));
        CHeld xml(CF::CFPropertyListCreateData(list.get(), CF::kCFPropertyListXMLFormat_v1_0));
        const auto* xmlBytes = CF::CFDataGetBytePtr(static_cast<CF::CFDataRef>(xml.get()));
        const std::vector<CF::UInt8> text(xmlBytes,
                                          xmlBytes + CF::CFDataGetLength(static_cast<CF::CFDataRef>(xml.get())));
        for (const auto* whole : {&binary, &text})
        {
            for (std::size_t length = 0; length < whole->size(); ++length)
            {
                // Copied into a buffer of exactly that length, so that the sanitizer sees any read beyond it.
                CHeld cut(Parse(std::vector<CF::UInt8>(whole->begin(), whole->begin() + static_cast<long>(length))));
                // A binary list ends in its trailer, so with even the last byte gone it cannot be
                // read and each cut must give null. Nothing is demanded of the XML cuts: one that
                // takes only white space after the closing tag may still leave a full list.
                if (whole == &binary)
                {
                    EXPECT_EQ(cut.get(), nullptr) << length;
                }
            }
        }
        std::mt19937 random(42);
        // Even rounds change the binary list and odd ones the text, 1,500 each. One to four bytes
        // are replaced, and the fixed seed repeats the same changes on each run.
        for (int round = 0; round < 3000; ++round)
        {
            std::vector<CF::UInt8> changed = (round % 2 == 0) ? binary : text;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i)
                changed[random() % changed.size()] = static_cast<CF::UInt8>(random());
            CHeld result(Parse(changed));
            // Whatever is read is a valid list again.
            if (result.get() != nullptr)
            {
                // Checked against the binary format because that also takes texts XML cannot hold,
                // which a changed binary list may contain.
                EXPECT_TRUE(CF::CFPropertyListIsValid(result.get(), CF::kCFPropertyListBinaryFormat_v1_0));
            }
        }
    }

    // A binary list of the given objects (each already encoded) with one-byte offsets and references.
    std::vector<CF::UInt8> BinaryList(const std::vector<std::vector<CF::UInt8>>& objects, CF::UInt8 top = 0)
    {
        // For {0xA2, 1, 1} and {0x10, 5}, an array holding object 1 twice and the integer 5, the
        // objects start at 8 and 11, the offset table stands at 13 with the bytes 8 and 11, and
        // the 32-byte trailer follows: 47 bytes in all. Offsets are single bytes, so header and
        // objects together must stay below 256 bytes.
        std::vector<CF::UInt8> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<CF::UInt8> offsets;
        for (const auto& object : objects)
        {
            offsets.push_back(static_cast<CF::UInt8>(bytes.size()));
            bytes.insert(bytes.end(), object.begin(), object.end());
        }
        const auto table = static_cast<CF::UInt8>(bytes.size());
        bytes.insert(bytes.end(), offsets.begin(), offsets.end());
        // Numbers in the trailer are big-endian: after six zero bytes come the offset size 1 and
        // the reference size 1, then three 8-byte numbers, which are the object count, the index
        // of the top object and the position of the offset table.
        const std::vector<CF::UInt8> trailer = {
            0, 0, 0, 0, 0, 0, 1, 1,   0, 0, 0, 0, 0, 0, 0, static_cast<CF::UInt8>(objects.size()),
            0, 0, 0, 0, 0, 0, 0, top, 0, 0, 0, 0, 0, 0, 0, table};
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        return bytes;
    }

    TEST(CFPropertyListTest, MalformedBinaryListsAreRefused)
    {
        // The builder itself makes readable lists.
        CHeld good(Parse(BinaryList({{0xA2, 1, 1}, {0x10, 5}})));
        ASSERT_EQ(CF::CFArrayGetCount(static_cast<CF::CFArrayRef>(good.get())), 2);

        // The high half of a marker byte is the kind, the low half a count: 0xA1 is an array of
        // one, 0xD1 a dictionary of one pair. A low half of 0xF means that an integer with the
        // count follows, so 0x4F, 0x13 and eight bytes claim 2^63 - 1 bytes of data, a number that
        // overflows once a position is added. 0x61 is one UTF-16 unit, and 0xD800 needs a second.
        // The last case is written by hand because the builder computes true offsets; its offset 2
        // points into the signature.
        const struct
        {
            const char* m_Name;
            std::vector<CF::UInt8> m_Bytes;
        } cases[] = {
            {"array holding itself", BinaryList({{0xA1, 0}})},
            {"two arrays holding each other", BinaryList({{0xA1, 1}, {0xA1, 0}})},
            {"reference beyond the objects", BinaryList({{0xA1, 7}})},
            {"top object beyond the objects", BinaryList({{0x10, 1}}, 3)},
            {"count beyond the bytes", BinaryList({{0x4F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})},
            {"count of a huge array", BinaryList({{0xAF, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}})},
            {"dictionary with a number key", BinaryList({{0xD1, 1, 1}, {0x10, 5}})},
            {"unpaired surrogate", BinaryList({{0x61, 0xD8, 0x00}})},
            {"ASCII text above 127", BinaryList({{0x51, 0xC3}})},
            {"unknown marker", BinaryList({{0x70}})},
            {"three-byte real", BinaryList({{0x21, 0, 0}})},
            {"offset inside the header",
             {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x10, 1, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0,
              0,   0,   0,   0,   1,   0,   0,   0,   0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}},
        };
        for (const auto& test : cases)
        {
            CHeld list(Parse(test.m_Bytes));
            EXPECT_EQ(list.get(), nullptr) << test.m_Name;
        }
    }

    // A binary list whose arrays each hold the next one twice, levels deep: 2^(levels + 1) - 1 objects counted in
    // every place, levels + 1 objects written.
    std::vector<CF::UInt8> DoublingList(int levels)
    {
        // Array i refers twice to object i + 1. Two levels make three objects, {0xA2, 1, 1},
        // {0xA2, 2, 2} and {0x10, 1}, but seven when counted in every place: 1 + 2 + 4.
        std::vector<std::vector<CF::UInt8>> shared;
        for (int i = 0; i < levels; ++i)
            shared.push_back({0xA2, static_cast<CF::UInt8>(i + 1), static_cast<CF::UInt8>(i + 1)});
        shared.push_back({0x10, 1});
        return BinaryList(shared);
    }

    TEST(CFPropertyListTest, SharedObjectsAreReadOnceWrittenOnceAndBounded)
    {
        // 2^61 - 1 objects in 61: a few hundred bytes that no writer or walker gets through.
        CHeld wide(Parse(DoublingList(60)));
        EXPECT_EQ(wide.get(), nullptr);

        CHeld shared(Parse(DoublingList(15)));
        ASSERT_NE(shared.get(), nullptr);
        // With one-byte offsets and references, the 16 objects take 8 + 15 * 3 + 2 + 16 + 32 = 103
        // bytes, which is below the 120 allowed.
        CHeld binary(CF::CFPropertyListCreateData(shared.get(), CF::kCFPropertyListBinaryFormat_v1_0));
        ASSERT_NE(binary.get(), nullptr);
        // Sixteen objects with their offsets and the trailer, not 65,535.
        EXPECT_LT(CF::CFDataGetLength(static_cast<CF::CFDataRef>(binary.get())), 120);
        CHeld back(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(binary.get()), 0, nullptr));
        EXPECT_TRUE(CF::CFEqual(back.get(), shared.get()));
        CHeld xml(CF::CFPropertyListCreateData(shared.get(), CF::kCFPropertyListXMLFormat_v1_0));
        ASSERT_NE(xml.get(), nullptr);
        CHeld fromXML(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(xml.get()), 0, nullptr));
        EXPECT_TRUE(CF::CFEqual(fromXML.get(), shared.get()));

        // The bound is settable, and holds for XML written from a list built in memory too.
        CF::CFPropertyListSetMaxObjects(1000);
        // With the limit at 1,000, reading counts 65,535 objects and is refused, and so is XML,
        // which writes a shared object out again in each place. Binary writes only 16 and goes
        // through. The limit is not tied to a list, so it is raised again for the tests that
        // follow.
        CHeld refused(Parse(DoublingList(15)));
        CHeld unwritten(CF::CFPropertyListCreateData(shared.get(), CF::kCFPropertyListXMLFormat_v1_0));
        CHeld written(CF::CFPropertyListCreateData(shared.get(), CF::kCFPropertyListBinaryFormat_v1_0));
        CF::CFPropertyListSetMaxObjects(1000000);
        EXPECT_EQ(refused.get(), nullptr);
        EXPECT_EQ(unwritten.get(), nullptr);
        EXPECT_NE(written.get(), nullptr);

        std::string nested;
        for (int i = 0; i < 300; ++i)
            nested += "<array>";
        for (int i = 0; i < 300; ++i)
            nested += "</array>";
        // The 300 arrays are all closed, so the text is well formed and only its depth can be the
        // ground for refusal.
        CHeld deep(Parse("<plist>" + nested + "</plist>"));
        EXPECT_EQ(deep.get(), nullptr);
    }

    TEST(CFPropertyListTest, XMLKeepsCarriageReturnsAndRefusesWhatItCannotHold)
    {
        // Keys and texts go in with their length and not as C strings, since one of those below
        // has a NUL in the middle. The caller owns the dictionary returned.
        const auto list = [](const std::string& key, const std::string& text) {
            CF::CFMutableDictionaryRef root = CF::CFDictionaryCreateMutable();
            CHeld k(CF::CFStringCreateWithBytes(reinterpret_cast<const CF::UInt8*>(key.data()),
                                                static_cast<CF::CFIndex>(key.size()), CF::kCFStringEncodingUTF8));
            CHeld v(CF::CFStringCreateWithBytes(reinterpret_cast<const CF::UInt8*>(text.data()),
                                                static_cast<CF::CFIndex>(text.size()), CF::kCFStringEncodingUTF8));
            CF::CFDictionarySetValue(root, k.get(), v.get());
            return root;
        };
        // Line ends of every kind and tabs come back as they were.
        CHeld kept(list("k\r", "a\rb\r\nc\n\td"));
        CHeld xml(CF::CFPropertyListCreateData(kept.get(), CF::kCFPropertyListXMLFormat_v1_0));
        ASSERT_NE(xml.get(), nullptr);
        const auto* bytes = CF::CFDataGetBytePtr(static_cast<CF::CFDataRef>(xml.get()));
        const std::string text(bytes, bytes + CF::CFDataGetLength(static_cast<CF::CFDataRef>(xml.get())));
        // An XML parser turns a raw CR, alone or before LF, into LF, so each CR has to be written
        // as a numeric character reference to survive. Line feeds and tabs within the text stay as
        // they are.
        EXPECT_NE(text.find("a&#13;b&#13;\nc\n\td"), std::string::npos) << text;
        EXPECT_EQ(text.find('\r'), std::string::npos);
        CHeld back(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(xml.get()), 0, nullptr));
        EXPECT_TRUE(CF::CFEqual(back.get(), kept.get()));

        // White space alone, which the parser drops between elements unless a reference starts it.
        for (const std::string blank : {" ", "\t", "\n \n", "\r", "  \t"})
        {
            for (const bool asKey : {false, true})
            {
                SCOPED_TRACE(testing::PrintToString(blank) + (asKey ? " as a key" : ""));
                CHeld held(asKey ? list(blank, "v") : list("k", blank));
                CHeld written(CF::CFPropertyListCreateData(held.get(), CF::kCFPropertyListXMLFormat_v1_0));
                ASSERT_NE(written.get(), nullptr);
                CHeld read(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(written.get()), 0, nullptr));
                EXPECT_TRUE(CF::CFEqual(read.get(), held.get()));
            }
        }

        // Texts XML cannot hold, in values and in keys: no XML, while the binary format holds them.
        const std::string unwritable[] = {std::string("a\0b", 3), "a\x01", "\x1F", "x\xEF\xBF\xBF", "\xEF\xBF\xBE"};
        // XML 1.0 excludes NUL, most control characters, U+FFFE and U+FFFF, even as references.
        // The explicit length 3 keeps the NUL inside the first text, which would otherwise end
        // after its first letter.
        for (const std::string& bad : unwritable)
        {
            for (const bool asKey : {false, true})
            {
                SCOPED_TRACE(testing::PrintToString(bad) + (asKey ? " as a key" : ""));
                CHeld held(asKey ? list(bad, "v") : list("k", bad));
                EXPECT_EQ(CF::CFPropertyListCreateData(held.get(), CF::kCFPropertyListXMLFormat_v1_0), nullptr);
                EXPECT_FALSE(CF::CFPropertyListIsValid(held.get(), CF::kCFPropertyListXMLFormat_v1_0));
                CHeld binary(CF::CFPropertyListCreateData(held.get(), CF::kCFPropertyListBinaryFormat_v1_0));
                CHeld read(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(binary.get()), 0, nullptr));
                EXPECT_TRUE(CF::CFEqual(read.get(), held.get()));
            }
        }
    }

    TEST(CFPropertyListTest, AnElementWithTooManyAttributesIsNotParsed)
    {
        // Names count up as a0, a1 and so on, since a repeated name would already make the XML
        // malformed. Each value is an equals sign, which a plain count of equals signs would take
        // for one more attribute.
        const auto document = [](int attributes) {
            std::string text = "<plist";
            for (int i = 0; i < attributes; ++i)
                text += " a" + std::to_string(i) + "='='";
            return text + "><string>x</string></plist>";
        };
        // Quoted values do not count.
        CHeld few(Parse(document(3)));
        EXPECT_NE(few.get(), nullptr);
        CHeld beyond(Parse(document(10001)));
        EXPECT_EQ(beyond.get(), nullptr);
    }

    TEST(CFPropertyListTest, MalformedXMLListsAreRefused)
    {
        // Among the broken rules are two top objects, a key without a value, an entry without a
        // key, and integers with a stray letter, without digits or beyond 64 bits, where signed
        // values end near 9.2 * 10^18. Data must not go on after its padding, and 0xC3 needs a
        // UTF-8 continuation byte, which 0x28 is not. The date is refused although its element is
        // well formed.
        const char* const cases[] = {
            "",
            "not a list at all",
            "<plist></plist>",
            "<plist><string>a</string><string>b</string></plist>",
            "<other><string>a</string></other>",
            "<plist><dict><key>a</key></dict></plist>",
            "<plist><dict><string>a</string><string>b</string></dict></plist>",
            "<plist><integer>12x</integer></plist>",
            "<plist><integer>99999999999999999999</integer></plist>",
            "<plist><integer></integer></plist>",
            "<plist><real>one</real></plist>",
            "<plist><data>@@@@</data></plist>",
            "<plist><data>QQ==QQ==</data></plist>",
            "<plist><string>\xC3\x28</string></plist>",
            "<plist><date>2020-01-01T00:00:00Z</date></plist>",
            "<plist><array><string>a</string>",
        };
        for (const char* text : cases)
        {
            CHeld list(Parse(std::string(text)));
            EXPECT_EQ(list.get(), nullptr) << text;
        }
        // White space around an integer is accepted, and a line break inside base64 is skipped:
        // AAEC gives 0, 1, 2 and /w== gives 255, four bytes together.
        CHeld good(Parse(std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>n</key><integer> -12 "
                                     "</integer><key>d</key><data>AAEC\n/w==</data></dict></plist>")));
        ASSERT_NE(good.get(), nullptr);
        EXPECT_EQ(IntegerOf(ValueOf(good.get(), "n")), -12);
        EXPECT_EQ(CF::CFDataGetLength(static_cast<CF::CFDataRef>(ValueOf(good.get(), "d"))), 4);
    }

    TEST(CFPropertyListTest, StreamsCarryListsBothWays)
    {
        CHeld sample(MakeSample());
        CF::CFWriteStreamRef out = CF::CFWriteStreamCreateWithAllocatedBuffers();
        ASSERT_TRUE(CF::CFWriteStreamOpen(out));
        const CF::CFIndex written =
            CF::CFPropertyListWriteToStream(sample.get(), out, CF::kCFPropertyListBinaryFormat_v1_0);
        CF::CFWriteStreamClose(out);
        CHeld data(CF::CFWriteStreamCopyProperty(out, CF::kCFStreamPropertyDataWritten));
        CF::CFRelease(out);
        ASSERT_GT(written, 0);
        EXPECT_EQ(CF::CFDataGetLength(static_cast<CF::CFDataRef>(data.get())), written);

        // The stream reads straight from the bytes of data without a copy, so data has to stay
        // held until the stream is released.
        CF::CFReadStreamRef in = CF::CFReadStreamCreateWithBytesNoCopy(
            CF::CFDataGetBytePtr(static_cast<CF::CFDataRef>(data.get())), written);
        ASSERT_TRUE(CF::CFReadStreamOpen(in));
        CHeld back(CF::CFPropertyListCreateFromStream(in, 0, CF::kCFPropertyListImmutable, nullptr));
        CF::CFReadStreamClose(in);
        CF::CFRelease(in);
        EXPECT_TRUE(CF::CFEqual(back.get(), sample.get()));

        // A URL is no property list.
        CHeld path(Text("/tmp"));
        CHeld url(CF::CFURLCreateWithFileSystemPath(static_cast<CF::CFStringRef>(path.get()), CF::kCFURLPOSIXPathStyle,
                                                    true));
        EXPECT_EQ(CF::CFPropertyListCreateData(url.get(), CF::kCFPropertyListXMLFormat_v1_0), nullptr);
    }
} // namespace CFPropertyListTest
