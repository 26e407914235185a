#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Audio/MIDI/CMIDIRoutingTable.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace MIDIRoutingTableTest
{
    using Pellam::Audio::MIDI::CMIDIRoutingTable;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;
    using Connection = CMIDIRoutingTable::MIDIConnection;

    constexpr const char* kClassID = "{8AEA2701-2745-4DF5-A676-A38410DC2723}";
    constexpr const char* kInterfaceID = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";

    std::vector<Connection> ListOf(const CMIDIRoutingTable& table)
    {
        return {table.GetConnections().begin(), table.GetConnections().end()};
    }

    CMIDIRoutingTable TableOf(std::initializer_list<Connection> connections)
    {
        CMIDIRoutingTable table;
        for (const Connection& c : connections)
            EXPECT_TRUE(table.AddConnection(c));
        return table;
    }

    // Writes a "connections" record by hand, as a stored document may hold it.
    void WriteRecord(CMemDataObject& stream, int count, const std::vector<std::vector<std::int32_t>>& items)
    {
        const auto connections = MemDataTest::Writer([&](IWriteDataStream& s) {
            bool ok = s.WriteInt32("cCount", count);
            const char* names[] = {"sourceType", "sourceIndex", "destinationType", "destinationIndex", "channel"};
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                const std::vector<std::int32_t>& fields = items[i];
                const auto item = MemDataTest::Writer([&](IWriteDataStream& c) {
                    for (std::size_t f = 0; f < fields.size(); ++f)
                        c.WriteInt32(names[f], fields[f]);
                    return true;
                });
                ok = s.WriteObject(("c" + std::to_string(i)).c_str(), item) && ok;
            }
            return ok;
        });
        ASSERT_TRUE(stream.WriteObject("connections", connections));
    }

    TEST(MIDIRoutingTableTest, KeepsConnectionsInOrder)
    {
        const CMIDIRoutingTable table = TableOf({{1, 0, 0, 1, 0}, {0, 3, 1, 0, 2}, {0, 3, 1, 0, 1}});
        EXPECT_EQ(ListOf(table), (std::vector<Connection>{{0, 3, 1, 0, 1}, {0, 3, 1, 0, 2}, {1, 0, 0, 1, 0}}));

        // Each field outranks the ones after it.
        const CMIDIRoutingTable ranked =
            TableOf({{1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 2}});
        EXPECT_EQ(ListOf(ranked),
                  (std::vector<Connection>{
                      {0, 0, 0, 0, 2}, {0, 0, 0, 1, 1}, {0, 0, 1, 0, 1}, {0, 1, 0, 0, 1}, {1, 0, 0, 0, 1}}));
    }

    TEST(MIDIRoutingTableTest, APairCarriesEveryChannelOrSingleChannels)
    {
        CMIDIRoutingTable table = TableOf({{0, 2, 1, 3, 5}, {0, 2, 1, 3, 9}, {0, 2, 1, 4, 5}});
        EXPECT_TRUE(table.AddConnection({0, 2, 1, 3, 0}));
        EXPECT_EQ(ListOf(table), (std::vector<Connection>{{0, 2, 1, 3, 0}, {0, 2, 1, 4, 5}}));
        EXPECT_TRUE(table.AddConnection({0, 2, 1, 3, 5}));
        EXPECT_EQ(ListOf(table), (std::vector<Connection>{{0, 2, 1, 3, 5}, {0, 2, 1, 4, 5}}));
    }

    TEST(MIDIRoutingTableTest, RefusesDuplicatesAndNegativeFields)
    {
        CMIDIRoutingTable table = TableOf({{0, 1, 1, 2, 3}});
        const std::vector<Connection> before = ListOf(table);
        for (const Connection& c : {Connection{0, 1, 1, 2, 3}, Connection{0, -1, 1, 2, 3}, Connection{0, 1, 1, 2, -1},
                                    Connection{-1, 1, 1, 2, 3}, Connection{0, 1, -1, 2, 3}, Connection{0, 1, 1, -7, 3},
                                    Connection{INT_MIN, 0, 0, 0, 0}, Connection{}})
        {
            EXPECT_FALSE(table.AddConnection(c));
            EXPECT_EQ(ListOf(table), before);
        }
    }

    struct SPatternCase
    {
        const char* name;
        Connection pattern;
        bool removed;
        std::vector<Connection> left;
    };

    TEST(MIDIRoutingTableTest, RemovesWhatThePatternMatches)
    {
        const CMIDIRoutingTable table =
            TableOf({{0, 0, 1, 4, 0}, {0, 1, 1, 4, 3}, {0, 1, 1, 4, 7}, {1, 4, 0, 0, 0}, {1, 2, 1, 4, 1}});
        const SPatternCase cases[] = {
            {"everything into slot 4", {-1, -1, 1, 4, 0}, true, {{1, 4, 0, 0, 0}}},
            {"one channel of one pair",
             {0, 1, 1, 4, 7},
             true,
             {{0, 0, 1, 4, 0}, {0, 1, 1, 4, 3}, {1, 2, 1, 4, 1}, {1, 4, 0, 0, 0}}},
            {"channel 3 anywhere",
             {-1, -1, -1, -1, 3},
             true,
             {{0, 0, 1, 4, 0}, {0, 1, 1, 4, 7}, {1, 2, 1, 4, 1}, {1, 4, 0, 0, 0}}},
            {"every channel of one pair", {0, 1, 1, 4, 0}, true, {{0, 0, 1, 4, 0}, {1, 2, 1, 4, 1}, {1, 4, 0, 0, 0}}},
            {"everything from slots", {1, -1, -1, -1, 0}, true, {{0, 0, 1, 4, 0}, {0, 1, 1, 4, 3}, {0, 1, 1, 4, 7}}},
            {"everything", {-1, -1, -1, -1, 0}, true, {}},
            // A pattern's channel 0 is a wildcard, so it does not pick out the every-channel connection alone.
            {"nothing from port 5", {0, 5, -1, -1, 0}, false, {}},
            {"an absent channel", {0, 1, 1, 4, 9}, false, {}},
            // Malformed patterns match nothing rather than anything.
            {"index below -1", {0, -2, 1, 4, 0}, false, {}},
            {"negative channel", {-1, -1, -1, -1, -1}, false, {}},
            {"smallest ints", {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, false, {}},
            {"channel beyond 16", {-1, -1, -1, -1, 17}, false, {}},
        };
        for (const SPatternCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CMIDIRoutingTable copy(table);
            EXPECT_EQ(copy.RemoveConnections(c.pattern), c.removed);
            EXPECT_EQ(ListOf(copy), c.removed ? c.left : ListOf(table));
        }
    }

    TEST(MIDIRoutingTableTest, IdentityCloneAndEquality)
    {
        const CMIDIRoutingTable table = TableOf({{0, 1, 1, 0, 0}, {1, 0, 0, 0, 16}});
        EXPECT_STREQ(table.GetTypeName(), kClassID);
        EXPECT_STREQ(Pellam::Runtime::TTypeInfo<CMIDIRoutingTable>::GetInstance().GetName(), "CMIDIRoutingTable");
        EXPECT_EQ(table.GetInterface(kClassID), static_cast<const void*>(&table));
        for (const char* id :
             {static_cast<const char*>(nullptr), kInterfaceID, "", "{8aea2701-2745-4df5-a676-a38410dc2723}"})
            EXPECT_EQ(table.GetInterface(id), nullptr);

        const std::unique_ptr<IDynamicPropertyValue> clone(table.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->IsEqual(table));
        EXPECT_TRUE(table.IsEqual(*clone));
        // The clone is a value of its own.
        static_cast<CMIDIRoutingTable*>(clone->GetInterface(kClassID))->AddConnection({0, 0, 1, 1, 0});
        EXPECT_FALSE(clone->IsEqual(table));
        EXPECT_EQ(table.GetConnections().size(), 2U);

        EXPECT_FALSE(table.IsEqual(CMIDIRoutingTable()));
        EXPECT_FALSE(table.IsEqual(Pellam::DataModel::Objects::CEmptyDynamicPropertyValue()));
        EXPECT_FALSE(Pellam::DataModel::Objects::CEmptyDynamicPropertyValue().IsEqual(CMIDIRoutingTable()));
        // Built in another order, the same set.
        EXPECT_TRUE(table.IsEqual(TableOf({{1, 0, 0, 0, 16}, {0, 1, 1, 0, 0}})));
    }

    TEST(MIDIRoutingTableTest, RegistryCreatesEmptyTablesForExactIdentifiersOnly)
    {
        auto* created = static_cast<IDynamicPropertyValue*>(Pellam::Runtime::CreateObject(kClassID, kInterfaceID));
        ASSERT_NE(created, nullptr);
        EXPECT_TRUE(created->IsEqual(CMIDIRoutingTable()));

        Pellam::Runtime::IObjectFactory* factory = Pellam::Runtime::GetObjectFactory(kClassID, kInterfaceID);
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->CreateObject(kClassID, "{161949FE-1A10-44e5-80F6-0B946CA65F5B}"), nullptr);
        EXPECT_EQ(factory->CreateObject(kInterfaceID, kClassID), nullptr);
        EXPECT_EQ(factory->CreateObject(nullptr, kInterfaceID), nullptr);
        delete created;
    }

    TEST(MIDIRoutingTableTest, WritesTheConnectionsRecord)
    {
        CMemDataObject empty;
        EXPECT_TRUE(CMIDIRoutingTable().SerializeTo(empty));
        std::int32_t count = -1;
        bool hasItem = true;
        auto readEmpty = MemDataTest::Reader([&](const IReadDataStream& s) {
            auto item = MemDataTest::Reader([](const IReadDataStream&) { return true; });
            hasItem = s.ReadObject("c0", item);
            return s.ReadInt32("cCount", count);
        });
        ASSERT_TRUE(empty.ReadObject("connections", readEmpty));
        EXPECT_EQ(count, 0);
        EXPECT_FALSE(hasItem);

        const CMIDIRoutingTable table = TableOf({{1, 2, 0, 3, 4}, {0, 5, 1, 6, 0}});
        CMemDataObject stream;
        EXPECT_TRUE(table.SerializeTo(stream));
        std::vector<std::vector<std::int32_t>> items;
        auto read = MemDataTest::Reader([&](const IReadDataStream& s) {
            bool ok = s.ReadInt32("cCount", count);
            for (const char* name : {"c0", "c1"})
            {
                std::vector<std::int32_t> fields(5, -99);
                auto item = MemDataTest::Reader([&](const IReadDataStream& c) {
                    return c.ReadInt32("sourceType", fields[0]) && c.ReadInt32("sourceIndex", fields[1]) &&
                           c.ReadInt32("destinationType", fields[2]) && c.ReadInt32("destinationIndex", fields[3]) &&
                           c.ReadInt32("channel", fields[4]);
                });
                ok = s.ReadObject(name, item) && ok;
                items.push_back(fields);
            }
            return ok;
        });
        ASSERT_TRUE(stream.ReadObject("connections", read));
        EXPECT_EQ(count, 2);
        EXPECT_EQ(items, (std::vector<std::vector<std::int32_t>>{{0, 5, 1, 6, 0}, {1, 2, 0, 3, 4}}));

        CMIDIRoutingTable loaded = TableOf({{0, 0, 0, 0, 1}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 3}});
        EXPECT_TRUE(loaded.DeSerializeFrom(stream));
        EXPECT_TRUE(loaded.IsEqual(table));
    }

    struct SReadCase
    {
        const char* name;
        int count;
        std::vector<std::vector<std::int32_t>> items;
        bool incremental;
        bool result;
        std::vector<Connection> loaded;
    };

    TEST(MIDIRoutingTableTest, ReadsStoredRecordsSortedAndSound)
    {
        const SReadCase cases[] = {
            {"unsorted record",
             3,
             {{1, 0, 0, 0, 0}, {0, 1, 1, 1, 2}, {0, 1, 1, 1, 1}},
             false,
             true,
             {{0, 1, 1, 1, 1}, {0, 1, 1, 1, 2}, {1, 0, 0, 0, 0}}},
            {"count above the items", 2, {{0, 1, 1, 1, 1}}, false, false, {{0, 1, 1, 1, 1}}},
            {"count above the items, incremental", 2, {{0, 1, 1, 1, 1}}, true, true, {{0, 1, 1, 1, 1}}},
            {"duplicates",
             3,
             {{0, 1, 1, 1, 1}, {0, 0, 1, 1, 1}, {0, 1, 1, 1, 1}},
             false,
             true,
             {{0, 0, 1, 1, 1}, {0, 1, 1, 1, 1}}},
            {"negative fields",
             3,
             {{0, -1, 1, 1, 1}, {0, 2, 1, 1, 1}, {0, 3, 1, 1, -4}},
             false,
             false,
             {{0, 2, 1, 1, 1}}},
            {"item missing a field", 2, {{0, 2, 1, 1, 1}, {0, 3, 1}}, false, false, {{0, 2, 1, 1, 1}}},
            // A new item missing a field keeps the default -1 there, which no connection may hold.
            {"item missing a field, incremental", 2, {{0, 2, 1, 1, 1}, {0, 3, 1}}, true, true, {{0, 2, 1, 1, 1}}},
            {"negative count", -3, {{0, 2, 1, 1, 1}}, false, false, {}},
        };
        for (const SReadCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CMemDataObject stream;
            WriteRecord(stream, c.count, c.items);
            CMIDIRoutingTable table;
            const MemDataTest::CIncrementalView incremental(stream);
            const IReadDataStream& source = c.incremental ? static_cast<const IReadDataStream&>(incremental) : stream;
            EXPECT_EQ(table.DeSerializeFrom(source), c.result);
            EXPECT_EQ(ListOf(table), c.loaded);
        }
    }

    TEST(MIDIRoutingTableTest, AMissingRecordFailsOnlyOnACompleteStream)
    {
        const CMIDIRoutingTable original = TableOf({{0, 1, 1, 2, 0}});
        CMemDataObject stream;
        CMIDIRoutingTable table(original);
        EXPECT_FALSE(table.DeSerializeFrom(stream));
        EXPECT_TRUE(table.IsEqual(original));
        EXPECT_TRUE(table.DeSerializeFrom(MemDataTest::CIncrementalView(stream)));
        EXPECT_TRUE(table.IsEqual(original));
    }
} // namespace MIDIRoutingTableTest
