#include "MemDataTestSupport.h"

#include "Pellam/Serialization/CDataBuffer.h"
#include "Pellam/Serialization/CEmptyDataObject.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CMemDataObjectWriter.h"
#include "Pellam/Serialization/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace MemDataObjectTest
{
    using MemDataTest::CIncrementalView;
    using MemDataTest::ContentOf;
    using MemDataTest::Reader;
    using MemDataTest::Writer;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::Containers::IConstNamedAttributes;
    using Pellam::Serialization::CDataBuffer;
    using Pellam::Serialization::CEmptyDataObject;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CMemDataObjectWriter;
    using Pellam::Serialization::IDeSerialize;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;

    std::string ReadText(const IReadDataStream& stream, const char* name)
    {
        char* text = nullptr;
        if (!stream.ReadString(name, text))
            return "<absent>";
        std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "<null>";
    }

    std::int32_t ReadInt(const IReadDataStream& stream, const char* name)
    {
        std::int32_t value = -1;
        stream.ReadInt32(name, value);
        return value;
    }

    // The context a nested object's stream carries: holders made by writes pass the object's context on, holders
    // made while reading have none, so it tells a holder kept in place from a new one.
    const IConstNamedAttributes* NestedContext(const CMemDataObject& object, const char* name)
    {
        const IConstNamedAttributes* seen = nullptr;
        auto probe = Reader([&seen](const IReadDataStream& s) {
            seen = s.GetContext();
            return true;
        });
        object.ReadObject(name, probe);
        return seen;
    }

    // A stored memory object written by hand: the id list as given (a null entry leaves its item out) and the
    // Int32 values of some of the names under "data".
    struct CStoredTree
    {
        std::function<void(CMemDataObject&)> m_Ids;
        std::vector<std::pair<const char*, std::int32_t>> m_Data;
        bool m_WithData = true;

        CMemDataObject Build() const
        {
            CMemDataObject ids;
            if (m_Ids)
                m_Ids(ids);
            CMemDataObject data;
            for (const auto& [name, value] : m_Data)
            {
                CMemDataObject holder;
                holder.WriteString("type", "Int32");
                holder.WriteInt32("value", value);
                data.WriteObject(name, CMemDataObjectWriter(&holder));
            }
            CMemDataObject tree;
            if (m_Ids)
                tree.WriteObject("ids", CMemDataObjectWriter(&ids));
            if (m_WithData)
                tree.WriteObject("data", CMemDataObjectWriter(&data));
            return tree;
        }
    };

    std::function<void(CMemDataObject&)> Ids(std::int32_t count, std::vector<const char*> items)
    {
        return [count, items](CMemDataObject& ids) {
            ids.WriteInt32("idCount", count);
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                if (items[i] != nullptr)
                    ids.WriteString(("id" + std::to_string(i)).c_str(), items[i]);
            }
        };
    }

    std::vector<std::string> SortedNames(const CMemDataObject& object)
    {
        CMemDataObject stored;
        object.SerializeTo(stored);
        std::vector<std::string> names;
        auto reader = Reader([&names](const IReadDataStream& ids) {
            const std::int32_t count = ReadInt(ids, "idCount");
            for (std::int32_t i = 0; i < count; ++i)
                names.push_back(ReadText(ids, ("id" + std::to_string(i)).c_str()));
            return true;
        });
        stored.ReadObject("ids", reader);
        return names;
    }

    class MemDataObject : public ::testing::Test
    {
    protected:
        MemDataObject() { m_Context.SetValue("ApplicativeContext", "Preset"); }

        // Holds "a" = 1, "b" = 2 and "c" = 3, all written (so carrying the context).
        void FillABC()
        {
            m_Object.WriteInt32("a", 1);
            m_Object.WriteInt32("b", 2);
            m_Object.WriteInt32("c", 3);
        }

        CNamedAttributes m_Context;
        CMemDataObject m_Object{&m_Context};
    };

    TEST_F(MemDataObject, ReadsByExactNameWithoutConversion)
    {
        const unsigned char bytes[] = {1, 2, 3};
        EXPECT_TRUE(m_Object.WriteBool("bool", true));
        EXPECT_TRUE(m_Object.WriteInt32("int", -5));
        EXPECT_TRUE(m_Object.WriteInt64("long", std::int64_t{1} << 50));
        EXPECT_TRUE(m_Object.WriteFloat("float", 1.5f));
        EXPECT_TRUE(m_Object.WriteDouble("double", 0.1));
        EXPECT_TRUE(m_Object.WriteString("text", "t"));
        EXPECT_TRUE(m_Object.WriteBytes("bytes", bytes, 3));
        EXPECT_TRUE(m_Object.WriteObject("object", Writer([](IWriteDataStream& s) { return s.WriteInt32("x", 9); })));

        bool b = false;
        std::int64_t l = 0;
        float f = 0;
        double d = 0;
        EXPECT_TRUE(m_Object.ReadBool("bool", b) && b);
        EXPECT_EQ(ReadInt(m_Object, "int"), -5);
        EXPECT_TRUE(m_Object.ReadInt64("long", l));
        EXPECT_EQ(l, std::int64_t{1} << 50);
        EXPECT_TRUE(m_Object.ReadFloat("float", f));
        EXPECT_EQ(f, 1.5f);
        EXPECT_TRUE(m_Object.ReadDouble("double", d));
        EXPECT_EQ(d, 0.1);
        EXPECT_EQ(ReadText(m_Object, "text"), "t");

        std::uint32_t size = 0;
        EXPECT_TRUE(m_Object.ReadBytesInto("bytes", nullptr, size));
        EXPECT_EQ(size, 3u);
        void* data = nullptr;
        std::int32_t signedSize = 0;
        EXPECT_TRUE(m_Object.ReadBytes("bytes", data, signedSize));
        std::unique_ptr<char[]> owned(static_cast<char*>(data));
        EXPECT_EQ(signedSize, 3);
        EXPECT_EQ(std::memcmp(data, bytes, 3), 0);

        std::int32_t x = 0;
        auto reader = Reader([&x](const IReadDataStream& s) { return s.ReadInt32("x", x); });
        EXPECT_TRUE(m_Object.ReadObject("object", reader));
        EXPECT_EQ(x, 9);

        // No conversion, exact names, and an absent name leaves the output alone.
        double fromInt = 7;
        EXPECT_FALSE(m_Object.ReadDouble("int", fromInt));
        EXPECT_EQ(fromInt, 7);
        EXPECT_FALSE(m_Object.ReadBool("Bool", b));
        EXPECT_FALSE(m_Object.ReadObject("text", reader));
        signedSize = 12;
        EXPECT_FALSE(m_Object.ReadBytes("absent", data, signedSize));
        EXPECT_EQ(signedSize, 0);
        EXPECT_EQ(ReadText(m_Object, "absent"), "<absent>");
        EXPECT_EQ(ReadText(m_Object, nullptr), "<absent>");
        EXPECT_EQ(m_Object.GetContext(), &m_Context);
        EXPECT_FALSE(m_Object.IsIncremental());
    }

    TEST_F(MemDataObject, NullOrEmptyNamesStoreNothingAndStillSucceed)
    {
        EXPECT_TRUE(m_Object.WriteBool("", true));
        EXPECT_TRUE(m_Object.WriteInt32(nullptr, 1));
        EXPECT_TRUE(m_Object.WriteObject("", Writer([](IWriteDataStream&) { return true; })));
        EXPECT_FALSE(m_Object.HasAttribute(""));
        EXPECT_FALSE(m_Object.HasAttribute(nullptr));
        EXPECT_TRUE(SortedNames(m_Object).empty());
    }

    TEST_F(MemDataObject, SecondWriteReplacesTheFirstWhateverItsType)
    {
        m_Object.WriteInt32("x", 1);
        m_Object.WriteString("x", "now a text");
        EXPECT_EQ(ReadInt(m_Object, "x"), -1);
        EXPECT_EQ(ReadText(m_Object, "x"), "now a text");
        EXPECT_EQ(SortedNames(m_Object), std::vector<std::string>{"x"});
    }

    TEST_F(MemDataObject, RemoveAndClear)
    {
        FillABC();
        EXPECT_TRUE(m_Object.RemoveAttribute("b"));
        EXPECT_FALSE(m_Object.HasAttribute("b"));
        EXPECT_TRUE(m_Object.RemoveAttribute("b"));
        EXPECT_TRUE(m_Object.RemoveAttribute(nullptr));
        EXPECT_TRUE(m_Object.HasAttribute("a"));
        m_Object.Clear();
        EXPECT_TRUE(SortedNames(m_Object).empty());
        EXPECT_TRUE(m_Object.WriteInt32("a", 4));
        EXPECT_EQ(ReadInt(m_Object, "a"), 4);
    }

    TEST_F(MemDataObject, SerializeWritesTheIdsSortedByBytes)
    {
        m_Object.WriteInt32("b", 2);
        m_Object.WriteInt32("a", 1);
        CMemDataObject stored;
        EXPECT_TRUE(m_Object.SerializeTo(stored));
        auto ids = Reader([](const IReadDataStream& s) {
            EXPECT_EQ(ReadInt(s, "idCount"), 2);
            EXPECT_EQ(ReadText(s, "id0"), "a");
            EXPECT_EQ(ReadText(s, "id1"), "b");
            return true;
        });
        EXPECT_TRUE(stored.ReadObject("ids", ids));
        auto data = Reader([](const IReadDataStream& s) {
            auto holder = Reader([](const IReadDataStream& h) {
                EXPECT_EQ(ReadText(h, "type"), "Int32");
                EXPECT_EQ(ReadInt(h, "value"), 1);
                return true;
            });
            return s.ReadObject("a", holder);
        });
        EXPECT_TRUE(stored.ReadObject("data", data));

        // strcmp order: upper case before lower case, a prefix before its extensions, UTF-8 after ASCII.
        for (const char* name : {"\xC3\xA9t\xC3\xA9", "ab", "B", "z", "a10", "a2"})
            m_Object.WriteBool(name, true);
        const std::vector<std::string> expected = {"B", "a", "a10", "a2", "ab", "b", "z", "\xC3\xA9t\xC3\xA9"};
        EXPECT_EQ(SortedNames(m_Object), expected);
    }

    TEST_F(MemDataObject, SerializedTreeReadsBackComplete)
    {
        const unsigned char bytes[] = {0, 200, 7};
        m_Object.WriteDouble("gain", -0.25);
        m_Object.WriteBytes("blob", bytes, 3);
        m_Object.WriteBytes("empty", nullptr, 0);
        m_Object.WriteObject("band", Writer([](IWriteDataStream& s) {
                                 return s.WriteString("label", "Low") &&
                                        s.WriteObject("deeper", Writer([](IWriteDataStream& d) {
                                                          return d.WriteInt64("n", -1) && d.WriteFloat("f", 0.5f);
                                                      }));
                             }));
        CMemDataObject stored;
        ASSERT_TRUE(m_Object.SerializeTo(stored));

        CMemDataObject restored;
        restored.WriteInt32("stale", 1);
        EXPECT_TRUE(restored.DeSerializeFrom(stored));
        EXPECT_EQ(ContentOf(restored), ContentOf(m_Object));
        EXPECT_FALSE(restored.HasAttribute("stale"));
    }

    TEST_F(MemDataObject, CompleteReadKeepsOnlyTheStoredNamesAndRereadsHoldersInPlace)
    {
        FillABC();
        const CMemDataObject stored = CStoredTree{Ids(2, {"a", "n"}), {{"a", 10}, {"n", 20}}}.Build();
        m_Object.WriteObject("a", Writer([](IWriteDataStream&) { return true; }));
        EXPECT_TRUE(m_Object.DeSerializeFrom(stored));

        EXPECT_EQ(SortedNames(m_Object), (std::vector<std::string>{"a", "n"}));
        EXPECT_EQ(ReadInt(m_Object, "a"), 10);
        EXPECT_EQ(ReadInt(m_Object, "n"), 20);
    }

    TEST_F(MemDataObject, UnchangedNestedObjectsKeepTheirHolder)
    {
        m_Object.WriteObject("kept", Writer([](IWriteDataStream& s) { return s.WriteInt32("v", 1); }));
        CMemDataObject stored;
        m_Object.SerializeTo(stored);
        ASSERT_EQ(NestedContext(m_Object, "kept"), &m_Context);

        CMemDataObject fresh(&m_Context);
        EXPECT_TRUE(fresh.DeSerializeFrom(stored));
        EXPECT_TRUE(m_Object.DeSerializeFrom(stored));
        // Re-read in place: still the holder the write made. Created by the read: a holder without context.
        EXPECT_EQ(NestedContext(m_Object, "kept"), &m_Context);
        EXPECT_EQ(NestedContext(fresh, "kept"), nullptr);
    }

    TEST_F(MemDataObject, IncrementalReadKeepsWhatTheStreamLeavesOut)
    {
        FillABC();
        // Item 1 of the id list is left out: the attribute at that position of the sorted names ("b") stays;
        // "data" carries only the changed "c".
        const CMemDataObject stored = CStoredTree{Ids(3, {"a", nullptr, "c"}), {{"c", 30}}}.Build();
        EXPECT_TRUE(m_Object.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(SortedNames(m_Object), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(ReadInt(m_Object, "a"), 1);
        EXPECT_EQ(ReadInt(m_Object, "b"), 2);
        EXPECT_EQ(ReadInt(m_Object, "c"), 30);
    }

    TEST_F(MemDataObject, IncrementalReadWithoutIdsKeepsEveryAttributeAndFails)
    {
        FillABC();
        CStoredTree tree{nullptr, {{"b", 20}}};
        const CMemDataObject stored = tree.Build();
        EXPECT_FALSE(m_Object.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(SortedNames(m_Object), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(ReadInt(m_Object, "b"), 20);
        EXPECT_EQ(ReadInt(m_Object, "a"), 1);
    }

    TEST_F(MemDataObject, IncrementalReadFollowsTheStoredIdList)
    {
        FillABC();
        const CMemDataObject stored = CStoredTree{Ids(2, {"a", "d"}), {{"d", 4}}}.Build();
        EXPECT_TRUE(m_Object.DeSerializeFrom(CIncrementalView(stored)));
        EXPECT_EQ(SortedNames(m_Object), (std::vector<std::string>{"a", "d"}));
        EXPECT_EQ(ReadInt(m_Object, "a"), 1);
        EXPECT_EQ(ReadInt(m_Object, "d"), 4);
    }

    TEST_F(MemDataObject, CompleteReadWithoutIdsEmptiesAndFails)
    {
        FillABC();
        const CMemDataObject stored = CStoredTree{nullptr, {{"a", 10}}}.Build();
        EXPECT_FALSE(m_Object.DeSerializeFrom(stored));
        EXPECT_TRUE(SortedNames(m_Object).empty());
    }

    // Stored documents that are damaged or hostile: the read ends with false or a clean partial result, never
    // with an attribute without a name or an allocation the document did not pay for.
    struct CDamagedCase
    {
        const char* m_Name;
        CStoredTree m_Tree;
        bool m_Incremental;
        bool m_Result;
        std::vector<std::string> m_NamesAfter;
    };

    const CDamagedCase kDamagedCases[] = {
        {"NegativeCount", {Ids(-5, {"a"}), {{"a", 1}}}, false, false, {}},
        {"NegativeCountIncremental", {Ids(-5, {"a"}), {{"a", 1}}}, true, false, {"a", "b", "c"}},
        {"HugeCountStopsAtTheItemsPresent",
         {Ids(std::numeric_limits<std::int32_t>::max(), {"a", "b", "c", "x", "y"}), {{"x", 1}}},
         false,
         false,
         {"a", "b", "c", "x", "y"}},
        {"HugeCountIncremental",
         {Ids(std::numeric_limits<std::int32_t>::max(), {"a", "b", "c", "x"}), {}},
         true,
         false,
         {"a", "b", "c", "x"}},
        {"MissingItemBeyondTheCurrentNames",
         {Ids(6, {"a", "b", "c", "x", nullptr, "z"}), {}},
         false,
         false,
         {"a", "b", "c", "x"}},
        {"HolesAreNotNames", {Ids(3, {"a", nullptr, "c"}), {}}, false, false, {"a", "c"}},
        {"EmptyNameIsNoAttribute", {Ids(2, {"", "a"}), {}}, false, true, {"a"}},
        {"DuplicateNamesGiveOneAttribute", {Ids(3, {"n", "n", "n"}), {{"n", 5}}}, false, true, {"n"}},
        {"IdsOfAnotherType",
         {[](CMemDataObject& ids) {
              ids.WriteString("idCount", "2");
              ids.WriteInt32("id0", 4);
          },
          {}},
         false,
         false,
         {}},
        {"NoDataCreatesNothing", {Ids(2, {"a", "q"}), {}, false}, false, true, {"a"}},
    };

    void PrintTo(const CDamagedCase& c, std::ostream* os)
    {
        *os << c.m_Name;
    }

    class MemDataObjectDamaged : public ::testing::TestWithParam<CDamagedCase>
    {};

    TEST_P(MemDataObjectDamaged, ReadEndsCleanly)
    {
        const CDamagedCase& c = GetParam();
        CMemDataObject object;
        object.WriteInt32("a", 1);
        object.WriteInt32("b", 2);
        object.WriteInt32("c", 3);
        const CMemDataObject stored = c.m_Tree.Build();
        const bool result =
            c.m_Incremental ? object.DeSerializeFrom(CIncrementalView(stored)) : object.DeSerializeFrom(stored);
        EXPECT_EQ(result, c.m_Result);
        EXPECT_EQ(SortedNames(object), c.m_NamesAfter);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, MemDataObjectDamaged, ::testing::ValuesIn(kDamagedCases),
                             [](const auto& info) { return std::string(info.param.m_Name); });

    TEST(MemDataObjectRead, ValuesMissingOrOfAnotherTypeBecomeNone)
    {
        CMemDataObject data;
        data.WriteInt32("notAnObject", 3);
        data.WriteObject("wrongValue", Writer([](IWriteDataStream& s) {
                             return s.WriteString("type", "Int32") && s.WriteString("value", "5");
                         }));
        CMemDataObject ids;
        Ids(3, {"missing", "notAnObject", "wrongValue"})(ids);
        CMemDataObject stored;
        stored.WriteObject("ids", CMemDataObjectWriter(&ids));
        stored.WriteObject("data", CMemDataObjectWriter(&data));

        CMemDataObject object;
        EXPECT_TRUE(object.DeSerializeFrom(stored));
        EXPECT_EQ(SortedNames(object), (std::vector<std::string>{"missing", "notAnObject", "wrongValue"}));
        // Present but holding nothing readable.
        EXPECT_EQ(ReadInt(object, "wrongValue"), -1);
        EXPECT_EQ(ReadText(object, "wrongValue"), "<absent>");
        CMemDataObject again;
        object.SerializeTo(again);
        auto holder = Reader([](const IReadDataStream& h) {
            EXPECT_EQ(ReadText(h, "type"), "None");
            return true;
        });
        auto dataReader = Reader([&holder](const IReadDataStream& s) {
            return s.ReadObject("missing", holder) && s.ReadObject("notAnObject", holder) &&
                   s.ReadObject("wrongValue", holder);
        });
        EXPECT_TRUE(again.ReadObject("data", dataReader));
    }

    // A stored tree without end: every level holds one attribute whose Object value is the next level. It costs
    // no memory, so only the reader's own limits stop it.
    class CEndlessTree : public virtual IReadDataStream
    {
    public:
        enum EKind
        {
            eLevel,
            eIds,
            eData,
            eHolder,
        };

        explicit CEndlessTree(EKind kind) : m_Kind(kind) {}

        bool IsIncremental() const override { return false; }
        bool ReadBool(const char*, bool&) const override { return false; }
        bool ReadInt32(const char* name, std::int32_t& value) const override
        {
            if (m_Kind != eIds || std::strcmp(name, "idCount") != 0)
                return false;
            value = 1;
            return true;
        }
        bool ReadInt64(const char*, std::int64_t&) const override { return false; }
        bool ReadFloat(const char*, float&) const override { return false; }
        bool ReadDouble(const char*, double&) const override { return false; }
        bool ReadString(const char* name, char*& value) const override
        {
            const char* text = nullptr;
            if (m_Kind == eIds && std::strcmp(name, "id0") == 0)
                text = "n";
            else if (m_Kind == eHolder && std::strcmp(name, "type") == 0)
                text = "Object";
            if (text == nullptr)
                return false;
            value = new char[std::strlen(text) + 1];
            std::strcpy(value, text);
            return true;
        }
        bool ReadBytes(const char*, void*&, std::int32_t&) const override { return false; }
        bool ReadBytes(const char*, void*&, std::uint32_t&) const override { return false; }
        bool ReadObject(const char* name, IDeSerialize& object) const override
        {
            EKind next = eLevel;
            if (m_Kind == eLevel && std::strcmp(name, "ids") == 0)
                next = eIds;
            else if (m_Kind == eLevel && std::strcmp(name, "data") == 0)
                next = eData;
            else if (m_Kind == eData && std::strcmp(name, "n") == 0)
                next = eHolder;
            else if (!(m_Kind == eHolder && std::strcmp(name, "value") == 0))
                return false;
            const CEndlessTree nested(next);
            return object.DeSerializeFrom(nested);
        }
        bool ReadBytesInto(const char*, void*, std::uint32_t&) const override { return false; }
        const IConstNamedAttributes* GetContext() const override { return nullptr; }

    private:
        EKind m_Kind;
    };

    int CountLevels(const IReadDataStream& level)
    {
        int depth = 0;
        auto next = Reader([&depth](const IReadDataStream& nested) {
            depth = CountLevels(nested);
            return true;
        });
        return level.ReadObject("n", next) ? depth + 1 : 0;
    }

    TEST(MemDataObjectRead, EndlessNestingStopsAtABoundedDepth)
    {
        CMemDataObject object;
        EXPECT_TRUE(object.DeSerializeFrom(CEndlessTree(CEndlessTree::eLevel)));
        const int levels = CountLevels(object);
        EXPECT_GT(levels, 16);
        EXPECT_LT(levels, 1000);
    }

    TEST_F(MemDataObject, CopyIsDeepAndNotIncremental)
    {
        m_Object.WriteObject("band", Writer([](IWriteDataStream& s) { return s.WriteInt32("gain", 1); }));
        m_Object.WriteString("name", "x");
        const CMemDataObject copy(m_Object);
        EXPECT_EQ(ContentOf(copy), ContentOf(m_Object));
        EXPECT_EQ(copy.GetContext(), &m_Context);
        EXPECT_FALSE(copy.IsIncremental());
        EXPECT_EQ(NestedContext(copy, "band"), &m_Context);

        // Changing the copy's nested object leaves the source's alone, and the other way round.
        CMemDataObject changed(copy);
        changed.WriteObject("band", Writer([](IWriteDataStream& s) { return s.WriteInt32("gain", 2); }));
        const std::string before = ContentOf(m_Object);
        EXPECT_NE(ContentOf(changed), before);
        m_Object.WriteObject("band", Writer([](IWriteDataStream& s) { return s.WriteInt32("other", 3); }));
        EXPECT_EQ(ContentOf(copy), before);
    }

    TEST_F(MemDataObject, AssignmentReplacesTheContent)
    {
        FillABC();
        CMemDataObject other;
        other.WriteString("only", "this");
        m_Object = other;
        EXPECT_EQ(ContentOf(m_Object), ContentOf(other));
        EXPECT_EQ(m_Object.GetContext(), nullptr);

        const std::string content = ContentOf(other);
        CMemDataObject& alias = other;
        other = alias;
        EXPECT_EQ(ContentOf(other), content);
    }

    TEST_F(MemDataObject, CopiesDropTextsWrittenAsNull)
    {
        m_Object.WriteString("null", nullptr);
        m_Object.WriteInt32("kept", 5);
        EXPECT_TRUE(m_Object.HasAttribute("null"));
        EXPECT_EQ(ReadText(m_Object, "null"), "<null>");

        MemDataTest::CRecordingStream recorder;
        EXPECT_FALSE(m_Object.WriteTo(recorder));
        EXPECT_EQ(recorder.GetText(), "{kept=i:5;}");
        const CMemDataObject copy(m_Object);
        EXPECT_FALSE(copy.HasAttribute("null"));
        EXPECT_EQ(ReadInt(copy, "kept"), 5);
    }

    TEST_F(MemDataObject, WriteToCopiesEveryValueWithItsOwnType)
    {
        EXPECT_TRUE(CMemDataObject().WriteTo(*std::make_unique<MemDataTest::CRecordingStream>()));
        const unsigned char bytes[] = {0xAB};
        m_Object.WriteBytes("b", bytes, 1);
        m_Object.WriteBool("t", true);
        m_Object.WriteObject("o", Writer([](IWriteDataStream& s) { return s.WriteInt64("l", 2); }));
        MemDataTest::CRecordingStream recorder;
        EXPECT_TRUE(m_Object.WriteTo(recorder));
        EXPECT_EQ(recorder.GetText(), "{b=x:ab;o=o:{l=l:2;};t=b:1;}");

        // Into itself: nothing to copy, nothing changes.
        const std::string before = ContentOf(m_Object);
        EXPECT_TRUE(m_Object.WriteTo(m_Object));
        EXPECT_EQ(ContentOf(m_Object), before);
    }

    TEST_F(MemDataObject, ObjectMayStoreItsOwnSerializedForm)
    {
        FillABC();
        EXPECT_TRUE(m_Object.WriteObject("self", m_Object));
        auto ids = Reader([](const IReadDataStream& s) {
            auto list = Reader([](const IReadDataStream& l) { return ReadInt(l, "idCount") == 3; });
            return s.ReadObject("ids", list);
        });
        EXPECT_TRUE(m_Object.ReadObject("self", ids));
        EXPECT_FALSE(m_Object.DeSerializeFrom(m_Object));
        EXPECT_TRUE(m_Object.HasAttribute("self"));
    }

    TEST(EmptyDataObject, ReadsAndWritesNothing)
    {
        CNamedAttributes context;
        CEmptyDataObject empty(true, &context);
        EXPECT_TRUE(empty.IsIncremental());
        EXPECT_EQ(static_cast<const IReadDataStream&>(empty).GetContext(), &context);
        EXPECT_EQ(static_cast<const IWriteDataStream&>(empty).GetContext(), &context);
        std::int32_t value = 3;
        EXPECT_FALSE(empty.ReadInt32("x", value));
        EXPECT_EQ(value, 3);
        EXPECT_FALSE(empty.WriteInt32("x", 1));
        EXPECT_FALSE(empty.ReadInt32("x", value));
        EXPECT_FALSE(empty.WriteObject("o", Writer([](IWriteDataStream&) { return true; })));
        EXPECT_FALSE(CEmptyDataObject(false, nullptr).IsIncremental());

        // A reader that resets on a complete stream and keeps its value on an incremental one.
        CDataBuffer buffer;
        buffer.WriteInt32(7);
        EXPECT_FALSE(buffer.DeSerializeFrom(CEmptyDataObject(false, nullptr)));
        EXPECT_TRUE(buffer.IsEqual(std::int32_t{7}));
    }
} // namespace MemDataObjectTest
