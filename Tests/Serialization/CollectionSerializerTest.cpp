/*
 * Checks how vectors and lists are written to a stream and read back. A collection is a child
 * stream with a count, named by a prefix plus "Count", and items named by the prefix plus an index
 * from zero, so "item" gives "itemCount", "item0" and "item1". The fake stream is either complete,
 * where a missing item is an error, or incremental, where it means unchanged. Many cases give a
 * count that does not match the items present, because a reader must not size its container by the
 * count alone.
 */
#include "FakeDataStream.h"
#include "TestShapes.h"

#include "Pellam/Core/Array.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/TDynamicVectorDeSerializer.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"
#include "Pellam/Serialization/TStdContainerDeSerializer.h"
#include "Pellam/Serialization/TStdContainerSerializer.h"
#include "Pellam/Serialization/TVectorDeSerializer.h"
#include "Pellam/Serialization/TVectorSerializer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace CollectionSerializerTest
{
    using namespace Pellam::Serialization;
    using namespace SerializationTest;
    using Pellam::Core::CStepGrowthStrategy;
    using Pellam::Core::TEqualOperatorCopier;
    using Pellam::Core::TMemoryCopier;

    using CDoubleVector = Pellam::Core::TDynamicVector<double, CStepGrowthStrategy, TMemoryCopier>;
    using CIntList = std::list<int>;

    // A list of texts read by the collection reader owns them.
    class CTextList
    {
    public:
        CTextList() = default;
        CTextList(const CTextList&) = delete;
        CTextList& operator=(const CTextList&) = delete;
        // Releases the entries with delete[], so whatever is put into m_List has to come from
        // new[] or be null. The deleted copy operations keep two lists from releasing the same
        // texts.
        ~CTextList()
        {
            for (char* text : m_List)
                delete[] text;
        }

        // Stores a copy of its own, so literals can be passed in. Null is kept as a null entry,
        // because a list may hold a missing text and the reader has to cope with it.
        void Add(const char* text)
        {
            char* copy = nullptr;
            if (text != nullptr)
            {
                // One more than the length, for the terminator that strcpy writes as well.
                copy = new char[std::strlen(text) + 1];
                std::strcpy(copy, text);
            }
            m_List.push_back(copy);
        }

        std::vector<std::string> Texts() const
        {
            std::vector<std::string> texts;
            for (const char* text : m_List)
                texts.push_back(text != nullptr ? text : "<null>");
            return texts;
        }

        // Open to the tests because the reader works on the std::list itself. Pointers it replaces
        // or erases are out of reach for the destructor above.
        std::list<char*> m_List;
    };

    // The count is written as given and not taken from the items, so a test can make the two
    // disagree. Returns the child stream, to which the caller may add further values or from which
    // it may remove the count.
    CFakeDataStream& AddDoubles(CFakeDataStream& stream, const char* name, std::int32_t count,
                                const std::vector<double>& items)
    {
        CFakeDataStream& collection = stream.AddChild(name);
        collection.WriteInt32("itemCount", count);
        for (std::size_t i = 0; i < items.size(); ++i)
            collection.WriteDouble(("item" + std::to_string(i)).c_str(), items[i]);
        return collection;
    }

    // Copies the elements in use, up to the count and not the capacity, so that whole contents can
    // be compared at once.
    std::vector<double> ToStd(const CDoubleVector& vector)
    {
        return std::vector<double>(vector.GetData(), vector.GetData() + vector.GetCount());
    }

    TEST(VectorSerializer, WritesTheCountAndNumberedItems)
    {
        const double values[] = {1.5, -2.0, 3.25};
        const CDoubleVector vector(3, values);
        CFakeDataStream stream;
        ASSERT_TRUE(stream.WriteObject("functions", TVectorSerializer<CDoubleVector>(vector, "item")));
        const CFakeDataStream* collection = stream.GetChild("functions");
        ASSERT_NE(collection, nullptr);
        // Three items and the count make four values, so anything extra written to the stream
        // would show.
        EXPECT_EQ(collection->m_Values.size(), 4u);
        // The lookup throws for an unknown name and std::get throws for another stored type, so a
        // wrong name or a wrong type fails the test just as a wrong number does.
        EXPECT_EQ(std::get<std::int32_t>(collection->m_Values.at("itemCount")), 3);
        EXPECT_EQ(std::get<double>(collection->m_Values.at("item0")), 1.5);
        EXPECT_EQ(std::get<double>(collection->m_Values.at("item1")), -2.0);
        EXPECT_EQ(std::get<double>(collection->m_Values.at("item2")), 3.25);
    }

    // This reader does not resize: the vector's three elements decide that item0 to item2 are
    // read. The count of 9 and the fourth item, 13.0, have no effect on the result.
    TEST(VectorDeSerializer, ReadsItemsInPlaceForTheCurrentCount)
    {
        CFakeDataStream stream;
        // The stored count is not looked at, and items beyond the vector are ignored.
        AddDoubles(stream, "values", 9, {10.0, 11.0, 12.0, 13.0});
        const double values[] = {1.0, 2.0, 3.0};
        CDoubleVector vector(3, values);
        TVectorDeSerializer<CDoubleVector> reader(vector, "item");
        EXPECT_TRUE(stream.ReadObject("values", reader));
        EXPECT_EQ(ToStd(vector), (std::vector<double>{10.0, 11.0, 12.0}));
    }

    // Item1 is absent, while item0 and item2 are there. Both kinds of stream end with 10, 2 and
    // 12, so reading goes on after the gap; they differ in the result, which is false for the
    // complete stream and true for the incremental one.
    TEST(VectorDeSerializer, MissingItemKeepsItsElementAndFailsOnlyOnACompleteStream)
    {
        for (const bool incremental : {false, true})
        {
            CFakeDataStream stream(incremental);
            AddDoubles(stream, "values", 3, {10.0}).WriteDouble("item2", 12.0);
            const double values[] = {1.0, 2.0, 3.0};
            CDoubleVector vector(3, values);
            TVectorDeSerializer<CDoubleVector> reader(vector, "item");
            EXPECT_EQ(stream.ReadObject("values", reader), incremental);
            EXPECT_EQ(ToStd(vector), (std::vector<double>{10.0, 2.0, 12.0}));
        }
    }

    // One read into a vector with known contents. The count and the items are set independently,
    // and the expected contents are checked for failed reads too, because a failure must leave the
    // vector in a defined state.
    struct DynamicVectorCase
    {
        // Becomes part of the test's name, so it has to be unique and made of letters and digits.
        const char* label;
        bool incremental;
        // When false, the count is removed from the stream again and the count field has no
        // effect.
        bool writeCount;
        std::int32_t count;
        std::vector<double> items;
        std::vector<double> initial;
        bool expectedResult;
        std::vector<double> expected;
    };

    class DynamicVectorDeSerializer : public ::testing::TestWithParam<DynamicVectorCase>
    {};

    TEST_P(DynamicVectorDeSerializer, SizesTheVectorByTheItemsPresent)
    {
        const DynamicVectorCase& c = GetParam();
        CFakeDataStream stream(c.incremental);
        CFakeDataStream& collection = AddDoubles(stream, "values", c.count, c.items);
        // The helper writes a count in any case, so a stream without one is made by taking it out
        // afterwards.
        if (!c.writeCount)
            collection.Remove("itemCount");

        CDoubleVector vector(static_cast<int>(c.initial.size()), c.initial.data());
        TDynamicVectorDeSerializer<CDoubleVector> reader(vector, "item");
        EXPECT_EQ(stream.ReadObject("values", reader), c.expectedResult);
        EXPECT_EQ(ToStd(vector), c.expected);
        // Never more room than twice what was read, whatever the count claimed.
        EXPECT_LE(vector.GetCapacity(), std::max<int>(16, 2 * vector.GetCount()));
    }

    // A missing count fails either way, but a complete stream leaves 7 and 8 untouched while an
    // incremental one still refreshes the first to 1. A negative count is refused before an item
    // is read. With too large a count, existing elements are handled first, then growth ends at
    // the first absent item: a count of 4 with two items keeps 1 and 2 and returns false. An
    // absent item of an existing element is accepted on an incremental stream, so 7 and 8 stay.
    INSTANTIATE_TEST_SUITE_P(
        Cases, DynamicVectorDeSerializer,
        ::testing::Values(
            DynamicVectorCase{"Grows", false, true, 3, {1, 2, 3}, {9}, true, {1, 2, 3}},
            DynamicVectorCase{"Shrinks", false, true, 1, {1, 2, 3}, {7, 8, 9}, true, {1}},
            DynamicVectorCase{"Empties", false, true, 0, {}, {7, 8, 9}, true, {}},
            DynamicVectorCase{"GrowsPastTheFirstChunk",
                              false,
                              true,
                              40,
                              std::vector<double>(40, 0.5),
                              {},
                              true,
                              std::vector<double>(40, 0.5)},
            DynamicVectorCase{"CompleteWithoutCount", false, false, 0, {1, 2}, {7, 8}, false, {7, 8}},
            // The items are refreshed, but the missing count still fails the read.
            DynamicVectorCase{"IncrementalWithoutCount", true, false, 0, {1}, {7, 8}, false, {1, 8}},
            DynamicVectorCase{"IncrementalKeepsMissingExistingItems", true, true, 2, {}, {7, 8}, true, {7, 8}},
            DynamicVectorCase{"NegativeCountIsRefused", false, true, -5, {1, 2}, {7, 8}, false, {7, 8}},
            DynamicVectorCase{"IncrementalNegativeCountIsRefused", true, true, -1, {1}, {7}, false, {7}},
            // A count claiming far more items than present: only the present ones are read and kept.
            DynamicVectorCase{"HostileCount", false, true, INT_MAX, {1, 2}, {}, false, {1, 2}},
            DynamicVectorCase{"IncrementalHostileCount", true, true, INT_MAX, {1, 2}, {}, false, {1, 2}},
            DynamicVectorCase{"HostileCountBeyondExisting", true, true, INT_MAX, {}, {7, 8}, false, {7, 8}},
            DynamicVectorCase{"GapStopsGrowth", false, true, 4, {1, 2}, {}, false, {1, 2}}),
        [](const auto& info) { return std::string(info.param.label); });

    // Runs the same reader and writer on another container type and with the prefix "in", so the
    // count is called "inCount". The array starts shorter than the stored count, which makes the
    // reader append entries and not just refresh them. Writing the result must give the same names
    // again.
    TEST(DynamicVectorDeSerializerArray, NewEntriesOfAnArrayAreRead)
    {
        CFakeDataStream stream;
        CFakeDataStream& collection = stream.AddChild("inputsMap");
        collection.WriteInt32("inCount", 3);
        collection.WriteInt32("in0", 4);
        collection.WriteInt32("in1", 5);
        collection.WriteInt32("in2", 6);
        Pellam::Core::Array<int> map;
        map.SetCount(1, 9);
        TDynamicVectorDeSerializer<Pellam::Core::Array<int>> reader(map, "in");
        EXPECT_TRUE(stream.ReadObject("inputsMap", reader));
        ASSERT_EQ(map.GetCount(), 3);
        EXPECT_EQ(map[0], 4);
        EXPECT_EQ(map[1], 5);
        EXPECT_EQ(map[2], 6);

        TVectorSerializer<Pellam::Core::Array<int>> writer(map, "in");
        CFakeDataStream written;
        EXPECT_TRUE(written.WriteObject("inputsMap", writer));
        EXPECT_EQ(std::get<std::int32_t>(written.GetChild("inputsMap")->m_Values.at("inCount")), 3);
        EXPECT_EQ(std::get<std::int32_t>(written.GetChild("inputsMap")->m_Values.at("in2")), 6);
    }

    // A vector of polymorphic members: each item is written by a CTypeSerializer and re-created by class.
    TEST(DynamicVectorDeSerializerMembers, ItemsAreRecreatedByClass)
    {
        // The count is compared with its value at the start, so shapes alive elsewhere do not
        // disturb the test. The inner block ends before the comparison, so the shapes made in it
        // are gone by then.
        const int liveAtStart = ITestShape::s_Live;
        {
            const CCircle circle(2.0);
            const CSquare square(3.0);
            using CWriters = Pellam::Core::TDynamicVector<CTypeSerializer, CStepGrowthStrategy, TEqualOperatorCopier>;
            // Three writers, of which the middle one gets no object. It has to be written in a way
            // that reads back as a null object without failing the read, so that later items keep
            // their index.
            CWriters writers(3);
            writers[0] = CTypeSerializer(&circle);
            writers[2] = CTypeSerializer(&square);
            CFakeDataStream stream;
            ASSERT_TRUE(stream.WriteObject("functions", TVectorSerializer<CWriters>(writers, "item")));

            using CReaders = Pellam::Core::TDynamicVector<TRuntimeDeSerializer<ITestShape>, CStepGrowthStrategy,
                                                          TEqualOperatorCopier>;
            CReaders readers;
            TDynamicVectorDeSerializer<CReaders> reader(readers, "item");
            ASSERT_TRUE(stream.ReadObject("functions", reader));
            ASSERT_EQ(readers.GetCount(), 3);
            // The test takes over the created objects from the readers. Null is no problem for
            // unique_ptr, and the live count at the end would show an object that was left behind.
            const std::unique_ptr<ITestShape> first(readers[0].GetObject());
            const std::unique_ptr<ITestShape> third(readers[2].GetObject());
            ASSERT_NE(dynamic_cast<CCircle*>(first.get()), nullptr);
            EXPECT_EQ(first->GetSize(), 2.0);
            EXPECT_EQ(readers[1].GetObject(), nullptr);
            ASSERT_NE(dynamic_cast<CSquare*>(third.get()), nullptr);
            EXPECT_EQ(third->GetSize(), 3.0);
        }
        EXPECT_EQ(ITestShape::s_Live, liveAtStart);
    }

    // The target list starts with one element, so the read has to update the 9 to 3 and append the
    // other two. The order must survive, since an item's index is its place in the list.
    TEST(StdContainerSerializer, RoundTripsAListOfIntegers)
    {
        const CIntList list = {3, -1, 7};
        CFakeDataStream stream;
        ASSERT_TRUE(stream.WriteObject("params", TStdContainerSerializer<CIntList>(list, "item")));
        const CFakeDataStream* collection = stream.GetChild("params");
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(std::get<std::int32_t>(collection->m_Values.at("itemCount")), 3);
        EXPECT_EQ(std::get<std::int32_t>(collection->m_Values.at("item1")), -1);

        CIntList read = {9};
        TStdContainerDeSerializer<int, CIntList> reader(read, "item");
        EXPECT_TRUE(stream.ReadObject("params", reader));
        EXPECT_TRUE(reader.IsReached());
        EXPECT_EQ(read, list);
    }

    // The count of 1 is smaller than the list, so "x" becomes "a" and the other two entries are
    // erased, one of them null. Unlike the hostile counts below, this is a valid read and returns
    // true.
    TEST(StdContainerDeSerializer, ShorterCountUpdatesTheFirstAndErasesTheRest)
    {
        CFakeDataStream stream;
        CFakeDataStream& ids = stream.AddChild("ids");
        ids.WriteInt32("idCount", 1);
        ids.WriteString("id0", "a");
        CTextList list;
        list.Add("x");
        list.Add("y");
        list.Add(nullptr);
        TStdContainerDeSerializer<char*, std::list<char*>> reader(list.m_List, "id");
        EXPECT_TRUE(stream.ReadObject("ids", reader));
        EXPECT_EQ(list.Texts(), (std::vector<std::string>{"a"}));
    }

    // Without a count an incremental stream leaves the size at two. The absent id0 keeps "x", and
    // id1 replaces "y" by "b". The result is true, whereas the dynamic vector reader fails when
    // the count is missing.
    TEST(StdContainerDeSerializer, IncrementalStreamWithoutCountKeepsTheSize)
    {
        CFakeDataStream stream(true);
        stream.AddChild("ids").WriteString("id1", "b");
        CTextList list;
        list.Add("x");
        list.Add("y");
        TStdContainerDeSerializer<char*, std::list<char*>> reader(list.m_List, "id");
        EXPECT_TRUE(stream.ReadObject("ids", reader));
        EXPECT_EQ(list.Texts(), (std::vector<std::string>{"x", "b"}));
    }

    // A complete stream needs its count: the read fails and the list stays as it was, although an
    // item is present. IsReached is still true, because the collection itself was found.
    TEST(StdContainerDeSerializer, CompleteStreamWithoutCountLeavesTheList)
    {
        CFakeDataStream stream;
        stream.AddChild("ids").WriteString("id0", "b");
        CTextList list;
        list.Add("x");
        TStdContainerDeSerializer<char*, std::list<char*>> reader(list.m_List, "id");
        EXPECT_FALSE(stream.ReadObject("ids", reader));
        EXPECT_TRUE(reader.IsReached());
        EXPECT_EQ(list.Texts(), (std::vector<std::string>{"x"}));
    }

    // Here the collection is missing altogether. The result is false, as for an unreadable
    // collection, so a caller that has to tell the two apart must ask IsReached.
    TEST(StdContainerDeSerializer, AbsentCollectionIsNotReached)
    {
        CFakeDataStream stream;
        CIntList list;
        TStdContainerDeSerializer<int, CIntList> reader(list, "item");
        EXPECT_FALSE(stream.ReadObject("params", reader));
        EXPECT_FALSE(reader.IsReached());
    }

    // One read into a list with a stored count that may be false. The number of items really
    // written is a separate field.
    struct HostileListCase
    {
        const char* label;
        bool incremental;
        std::int32_t count;
        int itemsPresent;
        CIntList initial;
        bool expectedResult;
        CIntList expected;
    };

    class StdContainerHostileCount : public ::testing::TestWithParam<HostileListCase>
    {};

    TEST_P(StdContainerHostileCount, AppendsOnlyTheItemsPresent)
    {
        const HostileListCase& c = GetParam();
        CFakeDataStream stream(c.incremental);
        CFakeDataStream& collection = stream.AddChild("params");
        collection.WriteInt32("itemCount", c.count);
        // The values start at 100, so items from the stream cannot be confused with the small
        // numbers the lists start with.
        for (int i = 0; i < c.itemsPresent; ++i)
            collection.WriteInt32(("item" + std::to_string(i)).c_str(), 100 + i);

        CIntList list = c.initial;
        TStdContainerDeSerializer<int, CIntList> reader(list, "item");
        EXPECT_EQ(stream.ReadObject("params", reader), c.expectedResult);
        EXPECT_EQ(list, c.expected);
    }

    // Growth ends at the first absent item: INT_MAX with two items present gives 100 and 101 and a
    // result of false on both kinds of stream. In the third case the existing 1 and 2 may lack
    // items, but the next place is new and has none, so the read fails without appending. Negative
    // counts leave the list alone. An exact count of 2 shortens three elements to two and
    // succeeds.
    INSTANTIATE_TEST_SUITE_P(
        Cases, StdContainerHostileCount,
        ::testing::Values(HostileListCase{"Complete", false, INT_MAX, 2, {}, false, {100, 101}},
                          HostileListCase{"Incremental", true, INT_MAX, 2, {}, false, {100, 101}},
                          HostileListCase{"BeyondExisting", true, INT_MAX, 0, {1, 2}, false, {1, 2}},
                          HostileListCase{"Negative", false, -3, 2, {1, 2}, false, {1, 2}},
                          HostileListCase{"IncrementalNegative", true, INT_MIN, 2, {1}, false, {1}},
                          HostileListCase{"Exact", false, 2, 2, {5, 6, 7}, true, {100, 101}}),
        [](const auto& info) { return std::string(info.param.label); });

    // Gives a new element a value that differs from those in the stream, and counts its calls. A
    // 42 left in the list would mean that an element was prepared but not read afterwards.
    class CStartAt : public Pellam::Core::TIArgCommand<int&>
    {
    public:
        void Execute(int& element) override
        {
            element = 42;
            ++m_Calls;
        }
        int m_Calls = 0;
    };

    TEST(StdContainerDeSerializer, InitialisingCommandFillsEachNewElement)
    {
        // An incremental stream whose item of an existing element is absent: the element keeps its value.
        CFakeDataStream stream(true);
        CFakeDataStream& collection = stream.AddChild("params");
        collection.WriteInt32("itemCount", 3);
        collection.WriteInt32("item1", 11);
        collection.WriteInt32("item2", 12);
        // One element exists and the count is 3, so two are new and the command must run twice.
        // Item0 is absent, so the first stays 1; had the command run for it too, it would be 42.
        // The new ones are prepared first and then overwritten with 11 and 12.
        CIntList list = {1};
        CStartAt init;
        TStdContainerDeSerializer<int, CIntList> reader(list, "item", &init);
        EXPECT_TRUE(stream.ReadObject("params", reader));
        EXPECT_EQ(list, (CIntList{1, 11, 12}));
        EXPECT_EQ(init.m_Calls, 2);
    }
} // namespace CollectionSerializerTest
