/*
 * Checks the attribute set from its basic operations up to its stored form. Expected contents are
 * given as sorted maps: Make builds a set from one and Content turns a set back into one, so the
 * comparisons do not depend on the set's own order. The serializer tests write sets into memory
 * objects and read them back, or build damaged and partial lists by hand with StoredList. Reading
 * runs in two modes that must differ: a complete stream replaces the set, while an incremental one
 * changes only what it carries. CIncrementalView gives the second mode over the same stored data.
 */
#include "MemDataTestSupport.h"

#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CMemDataObjectWriter.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CNamedAttributesSerializer.h"
#include "Pellam/Serialization/CSerializableNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/Serialization/TSerializableNamedPointer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace NamedAttributesTest
{
    using MemDataTest::CIncrementalView;
    using MemDataTest::Reader;
    using MemDataTest::Writer;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::Containers::IConstNamedAttributes;
    using Pellam::Containers::IConstValueIterator;
    using Pellam::Core::CCharString;
    using Pellam::Core::CColor;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CMemDataObjectWriter;
    using Pellam::Serialization::CNamedAttributesDeSerializer;
    using Pellam::Serialization::CNamedAttributesSerializer;
    using Pellam::Serialization::CSerializableNamedAttributes;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;
    using Pellam::Serialization::TSerializableNamedPointer;

    using CPairs = std::vector<std::pair<std::string, std::string>>;

    // The pairs met by walking the names and values iterators in step, in the set's own order.
    CPairs WalkInStep(const IConstNamedAttributes& attributes)
    {
        // The caller owns the iterators that the set creates, hence the unique_ptr.
        std::unique_ptr<IConstValueIterator<const char*>> names(attributes.CreateNamesIterator());
        std::unique_ptr<IConstValueIterator<const char*>> values(attributes.CreateValuesIterator());
        CPairs pairs;
        // Iterators start at the end, so both need MoveToFirst before the loop. The names decide
        // when it stops; the checks on the values catch a values iterator that is shorter or
        // longer.
        for (names->MoveToFirst(), values->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext(), values->MoveToNext())
        {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used
            // in a function that returns one.
            EXPECT_FALSE(values->IsAtEnd());
            pairs.emplace_back(names->GetValue(), values->GetValue());
        }
        EXPECT_TRUE(values->IsAtEnd());
        return pairs;
    }

    // A name met twice would collapse into one entry here, so a test that cares about duplicates
    // has to look at the size of WalkInStep's result.
    std::map<std::string, std::string> Content(const IConstNamedAttributes& attributes)
    {
        const CPairs pairs = WalkInStep(attributes);
        return std::map<std::string, std::string>(pairs.begin(), pairs.end());
    }

    CNamedAttributes Make(const std::map<std::string, std::string>& content)
    {
        CNamedAttributes attributes;
        for (const auto& [name, value] : content)
            attributes.SetValue(name.c_str(), value.c_str());
        return attributes;
    }

    TEST(NamedAttributes, SetGetReplaceAndRemove)
    {
        CNamedAttributes attributes;
        EXPECT_EQ(attributes.GetCount(), 0);
        EXPECT_EQ(attributes.GetValue("x"), nullptr);
        EXPECT_EQ(attributes.GetValue(nullptr), nullptr);

        attributes.SetValue("x", "1");
        // Names are case-sensitive: "x" and "X" are two entries, which the count of 4 below
        // includes.
        attributes.SetValue("X", "upper");
        attributes.SetValue("empty", "");
        attributes.SetValue("null", nullptr);
        EXPECT_EQ(attributes.GetCount(), 4);
        EXPECT_STREQ(attributes.GetValue("x"), "1");
        EXPECT_STREQ(attributes.GetValue("X"), "upper");
        ASSERT_NE(attributes.GetValue("empty"), nullptr);
        EXPECT_STREQ(attributes.GetValue("empty"), "");
        // A null value is stored as an empty string. A null result from GetValue therefore means
        // that the name is absent, not that its value is null.
        ASSERT_NE(attributes.GetValue("null"), nullptr);
        EXPECT_STREQ(attributes.GetValue("null"), "");

        attributes.SetValue("x", "a much longer value than before");
        EXPECT_EQ(attributes.GetCount(), 4);
        EXPECT_STREQ(attributes.GetValue("x"), "a much longer value than before");
        // A value taken from the set itself.
        attributes.SetValue("x", attributes.GetValue("x") + 2);
        // The offset 2 skips "a ", so the new value lies inside the old one. SetValue has to copy
        // the text before it releases or overwrites what it held.
        EXPECT_STREQ(attributes.GetValue("x"), "much longer value than before");

        // An empty or null name is ignored without an error; the count stays at 4.
        // CopyAttributesWithPrefix and the reading of damaged lists show the same rule further
        // down.
        attributes.SetValue("", "ignored");
        attributes.SetValue(nullptr, "ignored");
        EXPECT_EQ(attributes.GetCount(), 4);
        EXPECT_EQ(attributes.GetValue(""), nullptr);

        attributes.RemoveValue("X");
        // Removing a name that is not there, or a null one, does nothing: only "X" goes, and the
        // count falls from 4 to 3.
        attributes.RemoveValue("absent");
        attributes.RemoveValue(nullptr);
        EXPECT_EQ(attributes.GetCount(), 3);
        EXPECT_EQ(attributes.GetValue("X"), nullptr);

        attributes.Clear();
        EXPECT_EQ(attributes.GetCount(), 0);
        // A cleared set has to remain usable, not just empty.
        attributes.SetValue("again", "v");
        EXPECT_STREQ(attributes.GetValue("again"), "v");
    }

    TEST(NamedAttributes, IteratorsWalkThePairsInStep)
    {
        CNamedAttributes attributes;
        std::unique_ptr<IConstValueIterator<const char*>> fresh(attributes.CreateNamesIterator());
        EXPECT_TRUE(fresh->IsAtEnd());
        // On an empty set the first position is also the end, so MoveToFirst must not leave the
        // iterator on an entry.
        fresh->MoveToFirst();
        EXPECT_TRUE(fresh->IsAtEnd());

        attributes.SetValue("one", "1");
        attributes.SetValue("two", "2");
        attributes.SetValue("three", "3");
        std::unique_ptr<IConstValueIterator<const char*>> names(attributes.CreateNamesIterator());
        std::unique_ptr<IConstValueIterator<const char*>> values(attributes.CreateValuesIterator());
        // The set has three entries now, yet a new iterator still stands at the end until
        // MoveToFirst is called. Its value there is null.
        EXPECT_TRUE(names->IsAtEnd());
        EXPECT_TRUE(values->IsAtEnd());
        EXPECT_EQ(values->GetValue(), nullptr);

        const std::map<std::string, std::string> expected = {{"one", "1"}, {"three", "3"}, {"two", "2"}};
        // The raw number of pairs is checked before the map, which would hide a pair visited
        // twice.
        EXPECT_EQ(WalkInStep(attributes).size(), 3u);
        EXPECT_EQ(Content(attributes), expected);

        names->MoveToFirst();
        names->MoveToEnd();
        EXPECT_TRUE(names->IsAtEnd());
        // Moving on from the end stays at the end; it neither wraps to the first entry nor runs
        // past the last one.
        names->MoveToNext();
        EXPECT_TRUE(names->IsAtEnd());

        // Many entries: the pairing must hold across every bucket.
        std::map<std::string, std::string> many;
        for (int i = 0; i < 200; ++i)
            many["name" + std::to_string(i)] = "value" + std::to_string(i);
        EXPECT_EQ(Content(Make(many)), many);
    }

    TEST(NamedAttributes, CopiesAndAssignments)
    {
        const CNamedAttributes source = Make({{"a", "1"}, {"b", "2"}});
        CNamedAttributes copy(source);
        EXPECT_EQ(Content(copy), Content(source));
        // The static type of the reference selects the constructor and the assignment that take
        // the interface, apart from the ones that take CNamedAttributes.
        const IConstNamedAttributes& asInterface = source;
        CNamedAttributes fromInterface(asInterface);
        EXPECT_EQ(Content(fromInterface), Content(source));

        CNamedAttributes target = Make({{"b", "old"}, {"c", "3"}});
        // CopyFrom merges: "a" is added, "b" goes from "old" to "2", and "c" is kept although the
        // source lacks it. The assignment below replaces the whole content, so "c" disappears
        // there.
        target.CopyFrom(source);
        EXPECT_EQ(Content(target), (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));

        target = asInterface;
        EXPECT_EQ(Content(target), Content(source));
        target = Make({{"z", "26"}});
        EXPECT_EQ(Content(target), (std::map<std::string, std::string>{{"z", "26"}}));

        CNamedAttributes& alias = target;
        // Assigning or merging a set with itself must not clear it first, or the source would be
        // empty by the time it is read.
        target = alias;
        target.CopyFrom(alias);
        EXPECT_EQ(Content(target), (std::map<std::string, std::string>{{"z", "26"}}));
    }

    // The two questions are not opposites. Only "true" and "1" count as true and only "false" and
    // "0" as false; "True", an empty value and an absent name are neither.
    TEST(NamedAttributesUtils, BooleansAndEquality)
    {
        const CNamedAttributes a =
            Make({{"t", "true"}, {"one", "1"}, {"f", "false"}, {"zero", "0"}, {"T", "True"}, {"e", ""}});
        struct
        {
            const char* m_Name;
            bool m_True;
            bool m_False;
        } const cases[] = {{"t", true, false},  {"one", true, false}, {"f", false, true},      {"zero", false, true},
                           {"T", false, false}, {"e", false, false},  {"absent", false, false}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            EXPECT_EQ(Pellam::Containers::IsAttributeTrue(a, c.m_Name), c.m_True);
            EXPECT_EQ(Pellam::Containers::IsAttributeFalse(a, c.m_Name), c.m_False);
        }
        EXPECT_TRUE(Pellam::Containers::AttributeEquals(a, "t", "true"));
        EXPECT_FALSE(Pellam::Containers::AttributeEquals(a, "t", "TRUE"));
        // A null expected text stands for "absent": it equals a missing attribute, but no stored
        // value. An empty text is the reverse, equal to the stored empty value and not to a
        // missing one.
        EXPECT_FALSE(Pellam::Containers::AttributeEquals(a, "t", nullptr));
        EXPECT_TRUE(Pellam::Containers::AttributeEquals(a, "absent", nullptr));
        EXPECT_FALSE(Pellam::Containers::AttributeEquals(a, "absent", ""));
        EXPECT_TRUE(Pellam::Containers::AttributeEquals(a, "e", ""));
    }

    // Numbers are read in the "C" locale whatever the process locale (the program also runs under de_DE).
    TEST(NamedAttributesUtils, Numbers)
    {
        const CNamedAttributes a = Make({{"px", "12px"},
                                         {"t", "true"},
                                         {"f", "false"},
                                         {"hex", "0x10"},
                                         {"word", "abc"},
                                         {"neg", "-7"},
                                         {"blank", " 5"},
                                         {"big", "99999999999"},
                                         {"real", "2.5"},
                                         {"comma", "2,5"},
                                         {"exp", "1e3"},
                                         {"tenth", "0.1"},
                                         {"huge", "1e300"},
                                         {"empty", ""}});
        // One expected value for each reading of the same text. The integer reading is decimal and
        // stops at the first character that does not fit: "0x10" gives 0 and "1e3" gives 1, while
        // the floating-point reading gives 16 and 1000. "99999999999" is clamped to INT_MAX. Where
        // no number starts, as in "abc" or an empty value, the default -3 or -3.5 comes back.
        struct
        {
            const char* m_Name;
            int m_Int;
            double m_Double;
        } const cases[] = {
            {"px", 12, 12.0},    {"t", 1, 1.0},        {"f", 0, 0.0},      {"hex", 0, 16.0},
            {"word", -3, -3.5},  {"neg", -7, -7.0},    {"blank", 5, 5.0},  {"big", INT_MAX, 99999999999.0},
            {"real", 2, 2.5},    {"comma", 2, 2.0},    {"exp", 1, 1000.0}, {"tenth", 0, 0.1},
            {"empty", -3, -3.5}, {"absent", -3, -3.5},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // The defaults are negative and differ from the parsed results, so a default returned
            // by mistake cannot pass for a parsed value. -3.5 is exact in both float and double,
            // which lets one column serve both.
            EXPECT_EQ(Pellam::Containers::GetIntAttribute(a, c.m_Name, -3), c.m_Int);
            EXPECT_EQ(Pellam::Containers::GetDoubleAttribute(a, c.m_Name, -3.5), c.m_Double);
            EXPECT_EQ(Pellam::Containers::GetFloatAttribute(a, c.m_Name, -3.5f), static_cast<float>(c.m_Double));
        }
        // The float must be the one nearest to 0.1, the same as the literal, so an exact
        // comparison is right here.
        EXPECT_EQ(Pellam::Containers::GetFloatAttribute(a, "tenth", 0.0f), 0.1f);
        // 1e300 fits a double but not a float. The result is positive infinity, not the default 0.
        const float huge = Pellam::Containers::GetFloatAttribute(a, "huge", 0.0f);
        EXPECT_TRUE(std::isinf(huge) && huge > 0);
    }

    // The leading "#" decides between a color and the fallback. After it the digits are read as
    // one hexadecimal number: FF8000 gives 255, 128, 0, and the short "#1" gives only blue 1.
    // "#zz" has no valid digit and yields black, not the fallback, while "red" has no "#" and
    // yields the fallback.
    TEST(NamedAttributesUtils, Colors)
    {
        const CNamedAttributes a =
            Make({{"orange", "#FF8000"}, {"blue", "#0000ff"}, {"name", "red"}, {"short", "#1"}, {"junk", "#zz"}});
        const CColor fallback(1, 2, 3);
        EXPECT_EQ(Pellam::Containers::GetColorAttribute(a, "orange", fallback), CColor(255, 128, 0));
        EXPECT_EQ(Pellam::Containers::GetColorAttribute(a, "blue", fallback), CColor(0, 0, 255));
        EXPECT_EQ(Pellam::Containers::GetColorAttribute(a, "short", fallback), CColor(0, 0, 1));
        EXPECT_EQ(Pellam::Containers::GetColorAttribute(a, "junk", fallback), CColor(0, 0, 0));
        EXPECT_EQ(Pellam::Containers::GetColorAttribute(a, "name", fallback), fallback);
        EXPECT_EQ(Pellam::Containers::GetColorAttribute(a, "absent", fallback), fallback);
    }

    TEST(NamedAttributesUtils, Paths)
    {
        const CNamedAttributes a =
            Make({{"relative", "sub/../img.png"}, {"absolute", "/abs//x/"}, {"up", "../shared/k.png"}});
        // The result is base and value joined and then normalized: "/skins/a" with
        // "sub/../img.png" gives "/skins/a/img.png", with or without a slash after the base. An
        // absolute value ignores the base but is still tidied, so "/abs//x/" becomes "/abs/x".
        // ".." may climb above the base, and without a base the path stays relative.
        struct
        {
            const char* m_Name;
            const char* m_Base;
            const char* m_Expected;
        } const cases[] = {
            {"relative", "/skins/a", "/skins/a/img.png"},
            {"relative", "/skins/a/", "/skins/a/img.png"},
            {"absolute", "/skins/a", "/abs/x"},
            {"up", "/skins/a", "/skins/shared/k.png"},
            {"relative", nullptr, "img.png"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // The function returns an array made with new[], which the caller must release; null
            // means that the attribute is absent.
            std::unique_ptr<char[]> path(Pellam::Containers::GetPathAttribute(a, c.m_Name, c.m_Base));
            ASSERT_NE(path, nullptr);
            EXPECT_STREQ(path.get(), c.m_Expected);
        }
        EXPECT_EQ(Pellam::Containers::GetPathAttribute(a, "absent", "/skins"), nullptr);
    }

    TEST(NamedAttributesUtils, ReplaceVariables)
    {
        const CNamedAttributes variables = Make({{"w", "12"}, {"b", "B"}, {"empty", ""}, {"self", "$w$"}});
        // The returned flag tells whether anything was replaced, not whether the text had
        // delimiters. In "$a$b$c$" the name "a" is unknown, so its closing "$" may open the next
        // name: "$b$" becomes "B" and the rest stays, giving "$aBc$". After a replacement the
        // closing delimiter is used up, so "$w$$w$" gives "1212". An empty value counts as a
        // replacement too: "x$empty$y" becomes "xy".
        struct
        {
            const char* m_Text;
            bool m_Replaced;
            const char* m_Result;
        } const cases[] = {
            {"size=$w$px", true, "size=12px"},
            {"no delimiters", false, "no delimiters"},
            {"$a$b$c$", true, "$aBc$"},
            {"$w$$w$", true, "1212"},
            {"$unknown$", false, "$unknown$"},
            {"$w", false, "$w"},
            {"x$empty$y", true, "xy"},
            // A value is not searched again.
            {"$self$", true, "$w$"},
            {"", false, ""},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Text);
            CCharString text(c.m_Text);
            EXPECT_EQ(Pellam::Containers::ReplaceVariables(variables, text, '$'), c.m_Replaced);
            EXPECT_STREQ(text.GetCString(), c.m_Result);
        }
        CCharString text("a\0b");
        // NUL also ends the text, so it cannot serve as a delimiter; the call reports that nothing
        // was replaced.
        EXPECT_FALSE(Pellam::Containers::ReplaceVariables(variables, text, '\0'));
    }

    TEST(NamedAttributesUtils, ReplaceVariablesInAttributes)
    {
        const CNamedAttributes variables = Make({{"w", "12"}});
        // "%w%x%w%" holds two references around a plain "x" and becomes "12x12"; "plain" has none
        // and stays as it is.
        CNamedAttributes attributes = Make({{"width", "%w%"}, {"label", "plain"}, {"pair", "%w%x%w%"}});
        EXPECT_TRUE(Pellam::Containers::ReplaceVariablesInAttributes(variables, attributes, '%'));
        EXPECT_EQ(Content(attributes),
                  (std::map<std::string, std::string>{{"width", "12"}, {"label", "plain"}, {"pair", "12x12"}}));
        // The first call left no reference behind, so the same call now changes nothing and
        // returns false.
        EXPECT_FALSE(Pellam::Containers::ReplaceVariablesInAttributes(variables, attributes, '%'));

        // The set may be its own variables.
        CNamedAttributes both = Make({{"v", "1"}, {"use", "%v%"}});
        // The set is read for "v" while "use" is being rewritten, so writing a value must not
        // disturb the lookup or the walk over the entries.
        EXPECT_TRUE(Pellam::Containers::ReplaceVariablesInAttributes(both, both, '%'));
        EXPECT_STREQ(both.GetValue("use"), "1");
    }

    TEST(NamedAttributesUtils, CopyAttributesWithPrefix)
    {
        // With the prefix "btn.", "btn.color" is copied as "color" and "label" is left out. "btn."
        // itself would become an empty name, which a set does not accept, so it vanishes as well.
        const CNamedAttributes source = Make({{"btn.color", "#fff"}, {"label", "OK"}, {"btn.", "bare"}});
        CNamedAttributes target;
        Pellam::Containers::CopyAttributesWithPrefix(source, target, "btn.");
        EXPECT_EQ(Content(target), (std::map<std::string, std::string>{{"color", "#fff"}}));

        CNamedAttributes all;
        // A null or empty prefix matches each name and strips nothing, so the copy is complete.
        Pellam::Containers::CopyAttributesWithPrefix(source, all, nullptr);
        EXPECT_EQ(Content(all), Content(source));
        CNamedAttributes allToo;
        Pellam::Containers::CopyAttributesWithPrefix(source, allToo, "");
        EXPECT_EQ(Content(allToo), Content(source));
    }

    // The stored form of a set, read back by hand: the "item" list in stored order.
    CPairs StoredItems(const CMemDataObject& stored)
    {
        CPairs items;
        // The layout is an "itemCount" followed by objects named "item0", "item1" and so on, each
        // holding a "name" and a "value". Numbers run from 0 to count - 1.
        auto list = Reader([&items](const IReadDataStream& s) {
            std::int32_t count = 0;
            EXPECT_TRUE(s.ReadInt32("itemCount", count));
            for (std::int32_t i = 0; i < count; ++i)
            {
                auto item = Reader([&items](const IReadDataStream& pair) {
                    char* name = nullptr;
                    char* value = nullptr;
                    EXPECT_TRUE(pair.ReadString("name", name));
                    EXPECT_TRUE(pair.ReadString("value", value));
                    // ReadString hands over arrays that the caller must delete. They get their
                    // owners before emplace_back, which may throw.
                    std::unique_ptr<char[]> n(name);
                    std::unique_ptr<char[]> v(value);
                    items.emplace_back(name != nullptr ? name : "", value != nullptr ? value : "");
                    return true;
                });
                EXPECT_TRUE(s.ReadObject(("item" + std::to_string(i)).c_str(), item));
            }
            return true;
        });
        EXPECT_TRUE(stored.ReadObject("namedValues", list));
        return items;
    }

    TEST(NamedAttributesSerializer, WritesTheItemsSortedByName)
    {
        const CNamedAttributes attributes = Make({{"b", "2"}, {"a", "1"}, {"B", "3"}, {"empty", ""}});
        CMemDataObject stored;
        EXPECT_TRUE(CNamedAttributesSerializer(&attributes).SerializeTo(stored));
        // The order is by character code, so the upper-case "B" comes before "a". The sorted order
        // makes an item's index predictable, which incremental reading relies on.
        EXPECT_EQ(StoredItems(stored), (CPairs{{"B", "3"}, {"a", "1"}, {"b", "2"}, {"empty", ""}}));

        // The old entry must be gone afterwards: a complete stream replaces the content instead of
        // adding to it.
        CNamedAttributes restored = Make({{"stale", "x"}});
        EXPECT_TRUE(CNamedAttributesDeSerializer(&restored).DeSerializeFrom(stored));
        EXPECT_EQ(Content(restored), Content(attributes));

        // Through a serialized memory object, as the history and the presets keep it.
        CMemDataObject document;
        // Here the memory object is itself the thing serialized. It goes into a second one and is
        // read back into a third before the attributes are restored from that.
        ASSERT_TRUE(stored.SerializeTo(document));
        CMemDataObject reread;
        ASSERT_TRUE(reread.DeSerializeFrom(document));
        CNamedAttributes again;
        EXPECT_TRUE(CNamedAttributesDeSerializer(&again).DeSerializeFrom(reread));
        EXPECT_EQ(Content(again), Content(attributes));
    }

    // In a complete stream a missing list is an error and also means "no attributes": the call
    // returns false, and the old "a" is still removed.
    TEST(NamedAttributesSerializer, CompleteStreamWithoutTheListEmptiesTheSet)
    {
        CNamedAttributes attributes = Make({{"a", "1"}});
        EXPECT_FALSE(CNamedAttributesDeSerializer(&attributes).DeSerializeFrom(CMemDataObject()));
        EXPECT_EQ(attributes.GetCount(), 0);
    }

    TEST(NamedAttributesSerializer, IncrementalStreamWithoutTheListKeepsTheSet)
    {
        CNamedAttributes attributes = Make({{"a", "1"}, {"b", "2"}});
        // In an incremental stream a missing list means "unchanged", so this succeeds. The
        // temporary memory object lives until the end of this statement, long enough for the view
        // that refers to it.
        EXPECT_TRUE(CNamedAttributesDeSerializer(&attributes).DeSerializeFrom(CIncrementalView(CMemDataObject())));
        EXPECT_EQ(Content(attributes), (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    }

    // Builds a "namedValues" list by hand; an item is written only with the parts given.
    CMemDataObject StoredList(std::int32_t count,
                              const std::vector<std::pair<int, std::pair<const char*, const char*>>>& items)
    {
        // The count and the item numbers are given separately, so a list can claim more items than
        // it holds or carry just one from the middle.
        CMemDataObject list;
        list.WriteInt32("itemCount", count);
        for (const auto& [index, pair] : items)
        {
            CMemDataObject item;
            if (pair.first != nullptr)
                item.WriteString("name", pair.first);
            if (pair.second != nullptr)
                item.WriteString("value", pair.second);
            // The item is destroyed at the end of each round, and the list itself on return. What
            // WriteObject stores must not depend on either.
            list.WriteObject(("item" + std::to_string(index)).c_str(), CMemDataObjectWriter(&item));
        }
        CMemDataObject stored;
        stored.WriteObject("namedValues", CMemDataObjectWriter(&list));
        return stored;
    }

    TEST(NamedAttributesSerializer, IncrementalStreamUpdatesTheItemsItCarriesByIndex)
    {
        // Sorted by name the set is a, b, c; the stream changes the value of item 1 only.
        CNamedAttributes attributes = Make({{"c", "3"}, {"a", "1"}, {"b", "2"}});
        // The item has no name, only the number 1. In sorted order a, b, c that is "b", whose name
        // is kept while its value becomes "twenty"; items 0 and 2 are absent and stay as they
        // were.
        const CMemDataObject stored = StoredList(3, {{1, {nullptr, "twenty"}}});
        EXPECT_TRUE(CNamedAttributesDeSerializer(&attributes).DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(Content(attributes), (std::map<std::string, std::string>{{"a", "1"}, {"b", "twenty"}, {"c", "3"}}));

        // A shorter count drops the last ones.
        const CMemDataObject shorter = StoredList(1, {});
        EXPECT_TRUE(CNamedAttributesDeSerializer(&attributes).DeSerializeFrom(CIncrementalView(shorter)));
        EXPECT_EQ(Content(attributes), (std::map<std::string, std::string>{{"a", "1"}}));
    }

    // One hand-made list with the expected outcome: what the read returns and what the set holds
    // afterwards. A null name or value in an item means that this part is not written at all.
    struct CDamagedList
    {
        const char* m_Name;
        std::int32_t m_Count;
        std::vector<std::pair<int, std::pair<const char*, const char*>>> m_Items;
        bool m_Result;
        std::map<std::string, std::string> m_After;
    };

    // GoogleTest finds this overload through the namespace of the type and prints the case's name
    // instead of the bytes of the struct.
    void PrintTo(const CDamagedList& c, std::ostream* os)
    {
        *os << c.m_Name;
    }

    // A bad count or an item without its value fails the read and leaves the set empty, even when
    // other items were readable. An empty name does not fail it: the item is dropped and "b" is
    // still read. Of two items with the same name the later one wins.
    const CDamagedList kDamagedLists[] = {
        {"NegativeCount", -1, {{0, {"a", "1"}}}, false, {}},
        {"HugeCount", INT_MAX, {{0, {"a", "1"}}, {1, {"b", "2"}}}, false, {}},
        {"ItemWithoutValue", 2, {{0, {"a", "1"}}, {1, {"b", nullptr}}}, false, {}},
        {"EmptyName", 2, {{0, {"", "1"}}, {1, {"b", "2"}}}, true, {{"b", "2"}}},
        {"DuplicateNamesLastWins", 2, {{0, {"a", "1"}}, {1, {"a", "2"}}}, true, {{"a", "2"}}},
    };

    class NamedAttributesDamaged : public ::testing::TestWithParam<CDamagedList>
    {};

    TEST_P(NamedAttributesDamaged, CompleteReadEndsCleanly)
    {
        const CDamagedList& c = GetParam();
        // The set starts with an entry that appears in no expected result, so a read that fails
        // without clearing the set is caught too.
        CNamedAttributes attributes = Make({{"old", "x"}});
        const CMemDataObject stored = StoredList(c.m_Count, c.m_Items);
        EXPECT_EQ(CNamedAttributesDeSerializer(&attributes).DeSerializeFrom(stored), c.m_Result);
        EXPECT_EQ(Content(attributes), c.m_After);
    }

    // The case names become part of the test names, so they have to be unique and made of letters
    // and digits only.
    INSTANTIATE_TEST_SUITE_P(Cases, NamedAttributesDamaged, ::testing::ValuesIn(kDamagedLists),
                             [](const auto& info) { return std::string(info.param.m_Name); });

    // The stream is valid here, so the missing set alone must cause the failure, for writing as
    // well as for reading.
    TEST(NamedAttributesSerializer, NullSetsFail)
    {
        CMemDataObject stored;
        EXPECT_FALSE(CNamedAttributesSerializer(nullptr).SerializeTo(stored));
        EXPECT_FALSE(CNamedAttributesDeSerializer(nullptr).DeSerializeFrom(stored));
    }

    TEST(SerializableNamedAttributes, ForwardsBothWays)
    {
        CNamedAttributes attributes = Make({{"k", "v"}});
        CSerializableNamedAttributes serializable(&attributes);
        CMemDataObject stored;
        EXPECT_TRUE(serializable.SerializeTo(stored));
        EXPECT_EQ(StoredItems(stored), (CPairs{{"k", "v"}}));
        // The adapter refers to the set it was given and keeps no copy: emptying the set here and
        // reading through the adapter fills the same set again.
        attributes.Clear();
        EXPECT_TRUE(serializable.DeSerializeFrom(stored));
        EXPECT_STREQ(attributes.GetValue("k"), "v");
    }

    TEST(SerializableNamedPointer, StoresTheNameAndTheObject)
    {
        CNamedAttributes attributes = Make({{"k", "v"}});
        CSerializableNamedAttributes serializable(&attributes);
        const TSerializableNamedPointer<CSerializableNamedAttributes> pointer("root", &serializable);
        CMemDataObject stored;
        EXPECT_TRUE(pointer.SerializeTo(stored));

        CNamedAttributes restoredAttributes;
        CSerializableNamedAttributes restoredSerializable(&restoredAttributes);
        // Starts without a name, so "root" below can only come from the stream.
        TSerializableNamedPointer<CSerializableNamedAttributes> restored(nullptr, &restoredSerializable);
        EXPECT_TRUE(restored.DeSerializeFrom(stored));
        EXPECT_STREQ(restored.GetName(), "root");
        EXPECT_STREQ(restoredAttributes.GetValue("k"), "v");

        // Without the name: a complete stream fails, an incremental one does not, and the name stays.
        stored.RemoveAttribute("name");
        EXPECT_FALSE(restored.DeSerializeFrom(stored));
        // The missing name is an error for a complete stream only. After both reads the earlier
        // name is still in place, so neither of them clears it.
        EXPECT_TRUE(restored.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_STREQ(restored.GetName(), "root");

        const TSerializableNamedPointer<CSerializableNamedAttributes> empty("e", nullptr);
        CMemDataObject target;
        // With no object to write the call fails, but the name has been written by then. A failed
        // write can therefore leave a partly filled target.
        EXPECT_FALSE(empty.SerializeTo(target));
        EXPECT_TRUE(target.HasAttribute("name"));
    }
} // namespace NamedAttributesTest
