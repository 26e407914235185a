/*
 * Checks the string class through its visible state: text, count, capacity and whether a buffer
 * exists. The count includes the terminator, so "fox" counts 4, and a string without text counts 0
 * and reads as a static empty text. A parameterised table runs short sequences of calls on an
 * empty string and compares the whole state afterwards, which pins down when buffers grow, shrink,
 * stay or are freed. The later tests cover ownership, searching, editing, number conversion,
 * formatting and hashing, often with arguments that point into the string's own buffer.
 */
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace CCharStringTest
{
    using Pellam::Core::CCharString;

    // The whole observable state, so a table row states text, count and capacity at once.
    struct State
    {
        std::string text;
        // Bytes in use including the terminator. 0 means no text was set, while an empty text that
        // was set counts 1.
        int count;
        int capacity;
        // Tells a cleared string that keeps its buffer from one that has none. Both have an empty
        // text and a count of 0.
        bool hasBuffer;

        bool operator==(const State&) const = default;
    };

    // Lets the test framework print both states in readable form when a row fails.
    std::ostream& operator<<(std::ostream& out, const State& s)
    {
        return out << "{\"" << s.text << "\", count " << s.count << ", capacity " << s.capacity
                   << (s.hasBuffer ? ", buffer}" : ", no buffer}");
    }

    // Checks the rules that hold in any state before it returns the state: the C string is never
    // null, its length agrees with GetLength, the count fits in the capacity, and the last counted
    // byte is the terminator.
    State StateOf(CCharString& s)
    {
        EXPECT_NE(s.GetCString(), nullptr);
        EXPECT_EQ(static_cast<int>(std::strlen(s.GetCString())), s.GetLength());
        EXPECT_GE(s.GetCapacity(), s.GetCount());
        // With a count of 0 there is no terminator to look at, and there may be no buffer either.
        if (s.GetCount() > 0)
        {
            EXPECT_EQ(s.GetBuffer()[s.GetCount() - 1], '\0');
        }
        return {s.GetCString(), s.GetCount(), s.GetCapacity(), s.GetBuffer() != nullptr};
    }

    // Texts the tests adopt must come from new[].
    char* NewText(const char* text)
    {
        char* buffer = new char[std::strlen(text) + 1];
        std::strcpy(buffer, text);
        return buffer;
    }

    struct StorageCase
    {
        const char* name;
        // Runs on a freshly constructed string, which has no buffer and a capacity of 0.
        std::function<void(CCharString&)> steps;
        State expected;
    };

    class StorageTest : public ::testing::TestWithParam<StorageCase>
    {};

    TEST_P(StorageTest, LeavesTextCountAndCapacity)
    {
        CCharString s;
        GetParam().steps(s);
        EXPECT_EQ(StateOf(s), GetParam().expected);
    }

    const char* const Alphabet = "abcdefghijklmnopqrstuvwxyz"; // 26 characters: capacity 28

    // New buffers are rounded up to a multiple of 4 bytes, apart from adopted texts and the
    // results of Replace, which fit exactly. The bool argument of these calls allows a shrink: a
    // buffer that is large enough is then given up for a smaller one if the new text leaves enough
    // of it unused.
    INSTANTIATE_TEST_SUITE_P(
        CharString, StorageTest,
        ::testing::Values(
            StorageCase{"Nothing", [](CCharString&) {}, {"", 0, 0, false}},
            StorageCase{"SetNull", [](CCharString& s) { s.Set(nullptr, false); }, {"", 0, 0, false}},
            StorageCase{"SetFox", [](CCharString& s) { s.Set("fox", false); }, {"fox", 4, 4, true}},
            StorageCase{"SetShorterKeepsBuffer",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            // "fo" needs 3 of the 4 bytes, so the old buffer is used again.
                            s.Set("fo", false);
                        },
                        {"fo", 3, 4, true}},
            StorageCase{"SetNullFreesWhateverShrinkSays",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            // Null means no text at all, unlike the empty text in the next row,
                            // which gets a buffer for its terminator.
                            s.Set(nullptr, false);
                        },
                        {"", 0, 0, false}},
            StorageCase{"SetEmptyTextMakesBuffer", [](CCharString& s) { s.Set("", false); }, {"", 1, 4, true}},
            StorageCase{"SetSmallWithoutShrinkKeeps",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            // Without permission to shrink, 3 bytes stay in a buffer of 28.
                            s.Set("ab", false);
                        },
                        {"ab", 3, 28, true}},
            StorageCase{"SetSmallWithShrinkShrinks",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            s.Set("ab", true);
                        },
                        {"ab", 3, 4, true}},
            StorageCase{"SetAboveTwoThirdsKeeps",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            // 18 letters and the terminator make 19 bytes, just above two thirds
                            // of 28, which is about 18.7. That is enough to keep the buffer
                            // although shrinking is allowed.
                            s.Set("abcdefghijklmnopqr", true);
                        },
                        {"abcdefghijklmnopqr", 19, 28, true}},
            StorageCase{"AppendGrowsByHalf",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            // "foxy" needs 5 bytes. The capacity of 4 grows by half to 6 and is
                            // then rounded up to 8.
                            s.Append("y", true);
                        },
                        {"foxy", 5, 8, true}},
            StorageCase{"AppendToEmpty", [](CCharString& s) { s.Append("ab", true); }, {"ab", 3, 4, true}},
            StorageCase{"AppendEmptyTextChangesNothing",
                        [](CCharString& s)
                        {
                            // Appending an empty text, null or an empty string leaves even the
                            // missing buffer missing, so no terminator is written and the count
                            // stays 0.
                            s.Append("", true);
                            s.Append(nullptr, true);
                            s.Append(CCharString(), true);
                        },
                        {"", 0, 0, false}},
            StorageCase{"AppendString",
                        [](CCharString& s)
                        {
                            s.Set("ab", true);
                            s.Append(CCharString("cd"), true);
                        },
                        {"abcd", 5, 8, true}},
            StorageCase{"AppendCounted",
                        [](CCharString& s)
                        {
                            s.Set("ab", true);
                            // Takes the first 2 bytes of the text, "cd". The negative count in the
                            // next call appends nothing.
                            s.Append("cdef", 2, true);
                            s.Append("zz", -1, true);
                        },
                        {"abcd", 5, 8, true}},
            StorageCase{"AppendZeroBytesOnEmptyMakesEmptyText",
                        [](CCharString& s) { s.Append("xyz", 0, true); }, {"", 1, 4, true}},
            StorageCase{"AppendItself",
                        [](CCharString& s)
                        {
                            s.Set("abc", true);
                            // The source is the string itself. "abcabc" needs 7 bytes, so the
                            // buffer grows from 4 to 8 and the old text has to survive until it is
                            // copied.
                            s.Append(s, false);
                            // Offset 4 of "abcabc" is "bc", which lies in the buffer that is
                            // outgrown here. The 9 bytes needed exceed 8, and half more gives 12.
                            s.Append(s.GetCString() + 4, false);
                        },
                        {"abcabcbc", 9, 12, true}},
            StorageCase{"AppendAfterClearKeepsBuffer",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            s.Clear(false);
                            // Clear left the 28 bytes in place, and the append fills them from the
                            // start, not after the stale alphabet.
                            s.Append("ab", false);
                        },
                        {"ab", 3, 28, true}},
            StorageCase{"AppendAfterClearMayShrink",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            s.Clear(false);
                            s.Append("ab", true);
                        },
                        {"ab", 3, 4, true}},
            StorageCase{"AppendToOddCapacity",
                        [](CCharString& s)
                        {
                            s.Adopt(NewText("ab"));
                            // Adopting "ab" gave a capacity of exactly 3. Half more is 4 in whole
                            // numbers, which also holds the 4 bytes of "abc".
                            s.Append("c", false);
                        },
                        {"abc", 4, 4, true}},
            StorageCase{"ReserveKeepsText",
                        [](CCharString& s)
                        {
                            s.Set("fo", true);
                            // Reserve takes a length without the terminator, so 10 becomes 11
                            // bytes and is rounded up to 12.
                            s.Reserve(10, true);
                        },
                        {"fo", 3, 12, true}},
            StorageCase{"ReserveOnEmptyMakesEmptyText", [](CCharString& s) { s.Reserve(10, true); }, {"", 1, 12, true}},
            StorageCase{"ReserveWithShrinkShrinksToLength",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            s.Set("ab", false);
                            // The request for 4 characters needs 5 bytes, rounded up to 8, so the
                            // 28 bytes are given up although the text is shorter still.
                            s.Reserve(4, true);
                        },
                        {"ab", 3, 8, true}},
            StorageCase{"ReserveBelowLengthKeepsText",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            // A request below the present length never cuts the text. The 27 bytes
                            // in use set the lower limit, and 28 stays.
                            s.Reserve(2, true);
                        },
                        {Alphabet, 27, 28, true}},
            StorageCase{"ClearKeepsBuffer",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            // Clear leaves a count of 0, where setting an empty text would leave
                            // 1.
                            s.Clear(false);
                        },
                        {"", 0, 4, true}},
            StorageCase{"ClearShrinkFrees",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            s.Clear(true);
                        },
                        {"", 0, 0, false}},
            StorageCase{"TruncateKeepsBuffer",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            // Three letters and the new terminator make the count 4.
                            s.Truncate(3, false);
                        },
                        {"abc", 4, 28, true}},
            StorageCase{"TruncateShrinks",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            s.Truncate(3, true);
                        },
                        {"abc", 4, 4, true}},
            StorageCase{"TruncateNegativeIsZero",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            // A negative length is treated as 0. Unlike Clear, this keeps a
                            // terminator in the buffer, so the count is 1.
                            s.Truncate(-4, false);
                        },
                        {"", 1, 4, true}},
            StorageCase{"TruncateLongerDoesNothing",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            s.Truncate(10, true);
                        },
                        {"fox", 4, 4, true}},
            StorageCase{"AdoptTakesExactCapacity", [](CCharString& s) { s.Adopt(NewText("ab")); }, {"ab", 3, 3, true}},
            StorageCase{"AdoptNull",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            s.Adopt(nullptr);
                        },
                        {"", 0, 0, false}},
            // An odd capacity meets a rounded candidate above it: the buffer grows even without shrink.
            StorageCase{"OddCapacityRoundsUpWithoutShrink",
                        [](CCharString& s)
                        {
                            s.Adopt(NewText("ab"));
                            s.Set("", false);
                        },
                        {"", 1, 4, true}},
            StorageCase{"OddCapacityKeptAboveTwoThirds",
                        [](CCharString& s)
                        {
                            s.Adopt(NewText("ab"));
                            s.Set("a", false);
                        },
                        {"a", 2, 3, true}},
            StorageCase{"AssignLeftLongerThanSource",
                        [](CCharString& s) { s.AssignLeft(CCharString("fox"), 52, true); }, {"fox", 4, 4, true}},
            StorageCase{"AssignLeftZeroFrees",
                        [](CCharString& s)
                        {
                            s.Set("abc", false);
                            // A length of 0 frees the buffer even though shrinking is not asked
                            // for.
                            s.AssignLeft(CCharString("fox"), 0, false);
                        },
                        {"", 0, 0, false}},
            StorageCase{"AssignLeftOfItself",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            // Source and target are the same string, and the shrink from 28 to 4
                            // bytes replaces the buffer that is being read.
                            s.AssignLeft(s, 2, true);
                        },
                        {"ab", 3, 4, true}},
            // The source lies in the buffer that shrinking frees.
            StorageCase{"SetFromOwnBufferWhileShrinking",
                        [](CCharString& s)
                        {
                            s.Set(Alphabet, true);
                            // Offset 23 of the 26 letters leaves "xyz".
                            s.Set(s.GetCString() + 23, true);
                        },
                        {"xyz", 4, 4, true}},
            StorageCase{"SelfAssignment",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            CCharString& alias = s;
                            // Goes through a reference so that the self-assignment is not plain to
                            // the compiler, which may warn about it.
                            s = alias;
                        },
                        {"fox", 4, 4, true}},
            StorageCase{"ReplaceLeavesExactCapacity",
                        [](CCharString& s)
                        {
                            s.Set("ababa", true);
                            // The result takes 4 bytes, so the 8 bytes held for "ababa" are
                            // replaced by a buffer of exactly that size.
                            s.Replace("ab", "x");
                        },
                        {"xxa", 4, 4, true}},
            StorageCase{"ReplaceGrows",
                        [](CCharString& s)
                        {
                            s.Set("a-a", true);
                            s.Replace("a", "bcd");
                        },
                        {"bcd-bcd", 8, 8, true}},
            StorageCase{"ReplaceToEmptyFrees",
                        [](CCharString& s)
                        {
                            s.Set("fox", true);
                            // When nothing is left, the string goes back to having no buffer
                            // rather than to an empty text with a count of 1.
                            s.Replace("fox", "");
                        },
                        {"", 0, 0, false}},
            StorageCase{"FormatCutToCapacity",
                        [](CCharString& s)
                        {
                            s.Set("(999)", true);
                            // Format writes into the buffer that is there and does not enlarge it.
                            // The 6 bytes of "(999)" gave a capacity of 8, so 7 characters and the
                            // terminator fit and the last three digits are dropped.
                            s.Format("band%d", 123456);
                        },
                        {"band123", 8, 8, true}},
            StorageCase{"FormatWithoutBufferStaysEmpty", [](CCharString& s) { s.Format("band%d", 1); },
                        {"", 0, 0, false}},
            StorageCase{"FormatAfterReserve",
                        [](CCharString& s)
                        {
                            // Room for 31 characters and the terminator is 32 bytes. Without such
                            // a step Format would have nothing to write into, as the row above
                            // shows.
                            s.Reserve(31, true);
                            s.Format("%s-%d", "gain", -3);
                        },
                        {"gain--3", 8, 32, true}}),
        [](const ::testing::TestParamInfo<StorageCase>& info) { return std::string(info.param.name); });

    TEST(CharStringTest, EmptyStringsReadAsOneStaticEmptyText)
    {
        CCharString byDefault;
        CCharString fromNull(nullptr);
        // The cast gives the null a type, so that the constructor for a writable text is chosen.
        // The bool says whether that text is adopted or copied.
        CCharString notAdopted(static_cast<char*>(nullptr), false);
        EXPECT_EQ(byDefault.GetBuffer(), nullptr);
        EXPECT_EQ(fromNull.GetBuffer(), nullptr);
        EXPECT_EQ(notAdopted.GetBuffer(), nullptr);
        // Compares addresses, not texts: strings without text share one static empty text.
        EXPECT_EQ(byDefault.GetCString(), fromNull.GetCString());
        EXPECT_STREQ(static_cast<const char*>(byDefault), "");
        EXPECT_EQ(byDefault.GetMaxLength(), 0);

        // A buffer holding stale text after Clear still reads as empty.
        CCharString cleared("stale");
        cleared.Clear(false);
        EXPECT_EQ(cleared.GetCString(), byDefault.GetCString());
    }

    TEST(CharStringTest, CopiesOwnTheirText)
    {
        CCharString original("fox");
        CCharString copy(original);
        EXPECT_NE(copy.GetBuffer(), original.GetBuffer());
        // Writes into the original's own buffer. The copy must still read "fox", while the string
        // assigned from it further down reads "box".
        original.GetBuffer()[0] = 'b';
        EXPECT_STREQ(copy.GetCString(), "fox");

        const CCharString empty;
        // Copying a string without text makes an empty text with a buffer: the count is 1 and the
        // capacity 4, not 0 and 0.
        CCharString emptyCopy(empty);
        EXPECT_EQ(emptyCopy.GetLength(), 0);
        EXPECT_EQ(emptyCopy.GetCount(), 1);
        EXPECT_EQ(emptyCopy.GetCapacity(), 4);
        EXPECT_NE(emptyCopy.GetBuffer(), nullptr);

        CCharString assigned;
        assigned = original;
        EXPECT_STREQ(assigned.GetCString(), "box");
        assigned = "longer text";
        EXPECT_STREQ(assigned.GetCString(), "longer text");
    }

    TEST(CharStringTest, AdoptDetachDuplicateHandOverBuffers)
    {
        char* text = NewText("abc");
        CCharString adopted(text, true);
        EXPECT_EQ(adopted.GetBuffer(), text);
        // The adopted capacity is 4 bytes, and one is kept for the terminator.
        EXPECT_EQ(adopted.GetMaxLength(), 3);

        // Detach hands the buffer to the caller, who must release it with delete[], and leaves the
        // string without text.
        char* detached = adopted.Detach();
        EXPECT_EQ(detached, text);
        EXPECT_EQ(adopted.GetBuffer(), nullptr);
        EXPECT_EQ(adopted.GetCapacity(), 0);
        EXPECT_EQ(adopted.GetLength(), 0);
        delete[] detached;

        CCharString empty;
        // Even a string without a buffer returns a new allocation here, so callers can release the
        // result without a special case.
        char* duplicate = empty.Duplicate();
        EXPECT_STREQ(duplicate, "");
        delete[] duplicate;

        CCharString fox("fox");
        duplicate = fox.Duplicate();
        EXPECT_NE(duplicate, fox.GetBuffer());
        EXPECT_STREQ(duplicate, "fox");
        delete[] duplicate;

        // Adopting the buffer a string already holds must not free it.
        CCharString self("self");
        self.Adopt(self.GetBuffer());
        EXPECT_STREQ(self.GetCString(), "self");
    }

    TEST(CharStringTest, IndexOutsideTheTextReadsAsEmptyText)
    {
        const CCharString fox("fox");
        EXPECT_EQ(fox[0], 'f');
        EXPECT_STREQ(&fox[1], "ox");
        // The index equal to the length is the terminator and still lies inside the text. Indexes
        // beyond it or below 0 refer to an empty text, so taking the address of the result gives a
        // readable string.
        EXPECT_EQ(fox[3], '\0');
        EXPECT_STREQ(&fox[4], "");
        EXPECT_STREQ(&fox[-1], "");
        EXPECT_STREQ(&fox[INT_MIN], "");

        const CCharString name("preset.model.xml");
        // The last dot is at 12, so the text from 13 is "xml". Without a dot the search would give
        // -1, and -1 + 1 = 0 would select the whole name.
        EXPECT_STREQ(&name[name.ReverseFind('.', -1) + 1], "xml");

        const CCharString empty;
        EXPECT_STREQ(&empty[0], "");
        EXPECT_STREQ(&empty[1], "");
    }

    struct SubStringCase
    {
        const char* source;
        int first;
        // Inclusive, so 1 to 2 in "planet" is "la". -1 stands for the end of the text.
        int last;
        const char* expected;
    };

    TEST(CharStringTest, GetSubString)
    {
        // A last index beyond the text is cut back to it, as with 99. A first index equal to the
        // length, a last one below the first and a last one of -2 give an empty result.
        const SubStringCase cases[] = {
            {"planet", 2, -1, "anet"}, {"planet", 1, 2, "la"}, {"planet", 6, -1, ""}, {"planet", 0, 99, "planet"},
            {"planet", 5, 5, "t"},     {"planet", 3, 1, ""},   {"planet", 0, -2, ""}, {"", 0, -1, ""},
        };
        for (const SubStringCase& c : cases)
        {
            // Starts with other text, so a call that leaves the target untouched is noticed.
            CCharString out("previous");
            CCharString(c.source).GetSubString(c.first, c.last, out);
            EXPECT_STREQ(out.GetCString(), c.expected) << c.source << " " << c.first << ".." << c.last;
            EXPECT_EQ(out.GetLength(), static_cast<int>(std::strlen(c.expected)));
        }
    }

    TEST(CharStringTest, EmptySubStringsFreeOrKeepTheBuffer)
    {
        const CCharString planet("planet");
        CCharString out("previous text");

        planet.GetSubString(3, 1, out);
        EXPECT_EQ(out.GetCount(), 0);
        EXPECT_NE(out.GetBuffer(), nullptr) << "last below first keeps the buffer without shrink";

        out.Set("previous text", false);
        planet.GetSubString(6, -1, out);
        EXPECT_EQ(out.GetCount(), 0);
        EXPECT_EQ(out.GetBuffer(), nullptr) << "first past the end frees whatever shrink says";
    }

    TEST(CharStringTest, SubStringOfItself)
    {
        CCharString s("abcdefghij");
        // The target is the source, so the part is moved inside the string that holds it.
        s.GetSubString(3, 5, s);
        EXPECT_STREQ(s.GetCString(), "def");
        // "def" from 1 to the end is "ef". Shrinking is allowed, so the 3 bytes needed end up in a
        // buffer of 4.
        s.AssignSubString(s, 1, -1, true);
        EXPECT_STREQ(s.GetCString(), "ef");
        EXPECT_EQ(s.GetCapacity(), 4);
    }

    struct ReplaceCase
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        int expectedCount;
        const char* expected;
    };

    TEST(CharStringTest, Replace)
    {
        // Matches are taken from left to right without overlap, and inserted text is not searched
        // again: "aaaa" becomes "aa", which is not replaced once more. An empty or null pattern
        // matches nothing, and a null replacement deletes the match.
        const ReplaceCase cases[] = {
            {"ababa", "ab", "x", 2, "xxa"},
            {"fox", "fox", "", 1, ""},
            {"aaaa", "aa", "a", 2, "aa"},
            {"a.b.c", ".", "::", 2, "a::b::c"},
            {"Left Gain", "Gain", "Level", 1, "Left Level"},
            {"abc", "abcd", "x", 0, "abc"},
            {"abc", "", "x", 0, "abc"},
            {"abc", nullptr, "x", 0, "abc"},
            {"abc", "b", nullptr, 1, "ac"},
            {"", "a", "b", 0, ""},
        };
        for (const ReplaceCase& c : cases)
        {
            CCharString s(c.text);
            EXPECT_EQ(s.Replace(c.pattern, c.replacement), c.expectedCount) << c.text;
            EXPECT_STREQ(s.GetCString(), c.expected) << c.text;
        }
    }

    // Uses far more matches than the table above, and each one makes the text longer.
    TEST(CharStringTest, ReplaceManyOccurrences)
    {
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "ab-";
        CCharString s(text.c_str());
        EXPECT_EQ(s.Replace("ab", "xyz"), 300);
        std::string expected;
        for (int i = 0; i < 300; ++i)
            expected += "xyz-";
        EXPECT_EQ(std::string(s.GetCString()), expected);
        // 300 times 4 characters and the terminator make 1201, with no rounding to a multiple of
        // 4.
        EXPECT_EQ(s.GetCapacity(), 1201);
    }

    TEST(CharStringTest, ReplaceWithoutMatchKeepsTheBuffer)
    {
        CCharString s("fox");
        char* before = s.GetBuffer();
        EXPECT_EQ(s.Replace("z", "y"), 0);
        // The same address shows that no new buffer is made when nothing matches.
        EXPECT_EQ(s.GetBuffer(), before);
    }

    TEST(CharStringTest, ReplaceWithPatternAndReplacementFromItsOwnBuffer)
    {
        CCharString s("abcXabc");
        // Both arguments point into the text being rewritten, so they must stay readable until the
        // result is complete. The two outer "abc" become "Xabc" and the X between them stays,
        // which gives "Xabc", "X", "Xabc".
        const int replaced = s.Replace(s.GetCString() + 4, s.GetCString() + 3); // "abc" by "Xabc"
        EXPECT_EQ(replaced, 2);
        EXPECT_STREQ(s.GetCString(), "XabcXXabc");
    }

    struct InsertCase
    {
        const char* text;
        const char* inserted;
        int position;
        const char* expected;
    };

    TEST(CharStringTest, Insert)
    {
        // Positions from 0 up to the length are valid, and the length itself appends. Position 4
        // in "fox", a negative one and a null text leave the string as it was.
        const InsertCase cases[] = {
            {"fox", "b", 0, "bfox"}, {"fox", "ee", 3, "foxee"},  {"fox", "-", 1, "f-ox"}, {"fox", "x", 4, "fox"},
            {"fox", "x", -1, "fox"}, {"fox", nullptr, 0, "fox"}, {"", "ab", 0, "ab"},     {"fox", "", 2, "fox"},
        };
        for (const InsertCase& c : cases)
        {
            CCharString s(c.text);
            s.Insert(c.inserted, c.position);
            EXPECT_STREQ(s.GetCString(), c.expected) << c.text << " + " << (c.inserted ? c.inserted : "null");
        }

        CCharString self("abc");
        // Inserts "bc" from its own buffer at 1. The tail to be moved is that same "bc", so the
        // source must not be read after it has been overwritten.
        self.Insert(self.GetCString() + 1, 1);
        EXPECT_STREQ(self.GetCString(), "abcbc");
    }

    TEST(CharStringTest, ManyAppendsBuildTheText)
    {
        CCharString s;
        std::string expected;
        for (int i = 0; i < 300; ++i)
        {
            // Letters repeat after 26 and digits after 10, so neighbouring pieces differ and a
            // lost or swapped one shows up. For i = 27 the piece is "b7".
            const char piece[] = {static_cast<char>('a' + i % 26), static_cast<char>('0' + i % 10), '\0'};
            s.Append(piece, false);
            expected += piece;
        }
        EXPECT_EQ(std::string(s.GetCString()), expected);
        EXPECT_EQ(s.GetLength(), 600);
    }

    TEST(CharStringTest, Find)
    {
        const CCharString fox("fox");
        EXPECT_EQ(fox.Find('x', 0), 2);
        // The terminator can be searched for and is found at the length. An empty string finds it
        // at 0.
        EXPECT_EQ(fox.Find('\0', 0), 3);
        EXPECT_EQ(fox.Find('f', 1), -1);
        // A start beyond the terminator finds nothing.
        EXPECT_EQ(fox.Find('x', 4), -1);
        EXPECT_EQ(fox.Find("x", 3), -1);
        EXPECT_EQ(fox.Find("ox", 0), 1);
        EXPECT_EQ(fox.Find("ox", 1), 1);
        EXPECT_EQ(fox.Find("ox", 2), -1);
        EXPECT_EQ(fox.Find(static_cast<const char*>(nullptr), 0), -1);
        EXPECT_EQ(CCharString().Find('\0', 0), 0);
        EXPECT_EQ(CCharString().Find("a", 0), -1);

        const CCharString aba("aba");
        EXPECT_EQ(aba.ReverseFind('a', -1), 2);
        // The second argument is where the backward search begins: from 1 it meets the a at 0. -1
        // begins at the end, and a start past the end, such as 99, is cut back to it.
        EXPECT_EQ(aba.ReverseFind('a', 1), 0);
        EXPECT_EQ(aba.ReverseFind('b', 99), 1);
        EXPECT_EQ(aba.ReverseFind('\0', -1), 3);
        EXPECT_EQ(aba.ReverseFind('z', -1), -1);

        // Occurrences don't overlap, so "aaaa" holds "aa" twice and not three times. This is the
        // same count that Replace reports.
        EXPECT_EQ(CCharString("aaaa").CountOccurrences("aa"), 2);
        EXPECT_EQ(CCharString("abab").CountOccurrences("b"), 2);
        EXPECT_EQ(CCharString("abab").CountOccurrences(""), 0);
        EXPECT_EQ(CCharString("abab").CountOccurrences(nullptr), 0);
    }

    TEST(CharStringTest, FindOneOfCountsFromStart)
    {
        const CCharString s("a,b;c");
        // The result counts from the start position, not from the beginning of the text. The comma
        // at 1 is therefore 0 when searched from 1.
        EXPECT_EQ(s.FindOneOf(",;", 1), 0);
        EXPECT_EQ(s.FindOneOf(",;", 0), 1);
        // Nothing after 4 matches, so the distance to the terminator is returned: 5 - 4 = 1. A
        // start at the terminator gives 0 and one beyond it gives -1.
        EXPECT_EQ(s.FindOneOf(",;", 4), 1);
        EXPECT_EQ(s.FindOneOf("", 2), 3);
        EXPECT_EQ(s.FindOneOf(",;", 5), 0);
        EXPECT_EQ(s.FindOneOf(",;", 6), -1);
        // A string without text gives -1 even from 0, so callers can't expect 0 here.
        EXPECT_EQ(CCharString().FindOneOf(",", 0), -1);
    }

    TEST(CharStringTest, Comparisons)
    {
        const CCharString abc("abc");
        const CCharString empty;
        EXPECT_TRUE(abc == CCharString("abc"));
        EXPECT_TRUE(abc == "abc");
        EXPECT_TRUE("abc" == abc);
        EXPECT_TRUE(abc != "abd");
        EXPECT_TRUE(abc != CCharString("ab"));
        // A string without text equals null as well as an empty text, while one with text does not
        // equal null.
        EXPECT_TRUE(empty == static_cast<const char*>(nullptr));
        EXPECT_TRUE(empty == CCharString(""));
        EXPECT_TRUE(abc != static_cast<const char*>(nullptr));

        EXPECT_TRUE(CCharString("ab") < abc);
        EXPECT_TRUE(empty < CCharString("a"));
        EXPECT_FALSE(abc < abc);
        // The first byte on the right is 0xC3. Read as a signed char it would be negative and sort
        // before z.
        EXPECT_TRUE(CCharString("z") < CCharString("\xC3\xA9")) << "bytes order unsigned";
    }

    TEST(CharStringTest, CaseChangesTouchAsciiLettersOnly)
    {
        // The accented letters lie outside ASCII and keep their bytes in both directions. The
        // upper-case one is not lowered, and the lower-case one is not raised.
        CCharString s("Gain \xC3\x89t\xC3\xA9 3dB");
        s.MakeLower();
        EXPECT_STREQ(s.GetCString(), "gain \xC3\x89t\xC3\xA9 3db");
        s.MakeUpper();
        EXPECT_STREQ(s.GetCString(), "GAIN \xC3\x89T\xC3\xA9 3DB");

        CCharString empty;
        empty.MakeUpper();
        // Changing the case of nothing must not allocate a buffer.
        EXPECT_EQ(empty.GetBuffer(), nullptr);
    }

    struct NumberCase
    {
        const char* text;
        int base;
        bool expectedOk;
        int expectedInt;
    };

    TEST(CharStringTest, ToInt)
    {
        // Reading stops at the first character that is no digit, so "-17 dB" succeeds with -17.
        // Base 0 takes the base from the prefix. Values out of range are held at the limits of int
        // and still count as success, while text without a number and a base of 99 fail with 0.
        const NumberCase cases[] = {
            {"42", 10, true, 42},
            {"-17 dB", 10, true, -17},
            {"ff", 16, true, 255},
            {"0x1A", 0, true, 26},
            {"abc", 10, false, 0},
            {"", 10, false, 0},
            {"  7", 10, true, 7},
            {"99999999999", 10, true, INT_MAX},
            {"-99999999999", 10, true, INT_MIN},
            {"12", 99, false, 0},
        };
        for (const NumberCase& c : cases)
        {
            // A start value that no row expects shows that the result is written on failure too.
            int value = 12345;
            EXPECT_EQ(CCharString(c.text).ToInt(&value, c.base), c.expectedOk) << c.text;
            EXPECT_EQ(value, c.expectedInt) << c.text;
        }
    }

    // Runs under a comma-decimal process locale as well: the point stays the decimal separator.
    TEST(CharStringTest, ToDoubleReadsTheClassicLocale)
    {
        // In "1,5" the comma ends the number, so the call succeeds with 1.0 and ignores the rest.
        struct
        {
            const char* text;
            bool ok;
            double value;
        } const cases[] = {
            {"1.5", true, 1.5}, {"-0.25e2", true, -25.0}, {"1,5", true, 1.0}, {"x", false, 0.0}, {"", false, 0.0},
        };
        for (const auto& c : cases)
        {
            double value = -1.0;
            EXPECT_EQ(CCharString(c.text).ToDouble(&value), c.ok) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
    }

    TEST(CharStringTest, FormatUsesTheClassicLocale)
    {
        CCharString s;
        // Format does not enlarge the buffer, so the room has to be made first.
        s.Reserve(63, true);
        s.Format("%g|%.3f|%d", 0.5, 1234.5678, 1000000);
        EXPECT_STREQ(s.GetCString(), "0.5|1234.568|1000000");
        // The three parts take 3, 8 and 7 characters. With two bars and the terminator that makes
        // 21.
        EXPECT_EQ(s.GetCount(), 21);
    }

    // Separators at either end or next to each other produce no field, so ",a,,bc," calls the
    // visitor twice and ",,," not at all.
    TEST(CharStringTest, SplitVisitsNonEmptyFields)
    {
        struct
        {
            const char* text;
            std::vector<std::string> fields;
        } const cases[] = {
            {"a,b,c", {"a", "b", "c"}}, {",a,,bc,", {"a", "bc"}}, {",,,", {}}, {"", {}}, {"single", {"single"}},
        };
        for (const auto& c : cases)
        {
            std::vector<std::string> fields;
            CCharString(c.text).Split(',', [&fields](const CCharString& field) { fields.emplace_back(field); });
            EXPECT_EQ(fields, c.fields) << c.text;
        }
    }

    TEST(CharStringHashTest, FNV1aOfTheTextBytes)
    {
        using namespace Pellam::CoreUtilities;
        // Published 32-bit FNV-1a values.
        EXPECT_EQ(HashFNV1a("", 0), 2166136261u);
        // One round of the hash mixes in the byte and then multiplies, keeping the low 32 bits.
        EXPECT_EQ(HashFNV1a("a", 1), 0xe40c292cu);
        EXPECT_EQ(HashFNV1a("foobar", 6), 0xbf9cf968u);

        EXPECT_EQ(CCharStringHash()(CCharString("foobar")), 0xbf9cf968u);
        // Strings without text and null hash like an empty text, which is the starting value with
        // no byte mixed in.
        EXPECT_EQ(CCharStringHash()(CCharString()), 2166136261u);
        EXPECT_EQ(CCharHash()("foobar"), 0xbf9cf968u);
        EXPECT_EQ(CCharHash()(nullptr), 2166136261u);
        // High bytes are taken unsigned.
        EXPECT_EQ(CCharHash()("\xC3\xA9"), HashFNV1a("\xC3\xA9", 2));
        // Spells out a single round by hand. A signed byte would be widened to all one bits and
        // change the upper part of the value as well.
        EXPECT_EQ(HashFNV1a("\xFF", 1), (2166136261u ^ 0xFFu) * 16777619u);

        // An empty text and a string without a buffer are equal as keys, which fits their equal
        // hashes. A hash container needs equal keys to have equal hashes.
        EXPECT_TRUE(CCharStringEquals()(CCharString(""), CCharString()));
        EXPECT_FALSE(CCharStringEquals()(CCharString("ab"), CCharString("abc")));
        // Compares the characters, including their case.
        EXPECT_TRUE(CCharEquals()("key", "key"));
        EXPECT_FALSE(CCharEquals()("key", "Key"));
    }
} // namespace CCharStringTest
