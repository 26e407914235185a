#include "Pellam/Audio/Plugin/MIDICCSettingsSerializers.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include "../../Serialization/MemDataTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

namespace MIDICCSettingsSerializerTest
{
    using Pellam::Audio::Plugin::CInputMIDICCSettings;
    using Pellam::Audio::Plugin::CMIDICCSetting;
    using Pellam::Audio::Plugin::CMIDICCSettings;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CXmlDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;
    using Pellam::Serialization::TVectorDeSerializer;
    using Pellam::Serialization::TVectorSerializer;

    // Distinct, non-default values per index, with fractions that a comma locale would garble.
    void Fill(CMIDICCSetting& setting, int i)
    {
        setting.SetChannel(i + 1);
        setting.SetNumber(10 + i);
        setting.SetMidiEnabled(true);
        setting.SetAutomationEnabled(i % 2 == 0);
        setting.SetMin(0.25 + i);
        setting.SetMax(100.5 + i);
    }

    template <class Vector> void FillAll(Vector& vector, int count)
    {
        vector.SetCount(count, false);
        for (int i = 0; i < count; ++i)
            Fill(vector[i], i);
    }

    bool SameAssignment(const CMIDICCSetting& a, const CMIDICCSetting& b)
    {
        return a.GetChannel() == b.GetChannel() && a.GetNumber() == b.GetNumber() &&
               a.IsMidiEnabled() == b.IsMidiEnabled() && a.IsAutomationEnabled() == b.IsAutomationEnabled() &&
               a.GetMin() == b.GetMin() && a.GetMax() == b.GetMax() && a.GetType() == b.GetType() &&
               a.GetCurve() == b.GetCurve();
    }

    // Writes, prints and reparses an XML document so that the read goes through text.
    std::unique_ptr<CXmlDataObject> ThroughXml(const Pellam::Serialization::ISerialize& writer)
    {
        CXmlDataObject document("Global", 0);
        EXPECT_TRUE(writer.SerializeTo(document));
        char* text = nullptr;
        EXPECT_TRUE(document.SaveToString(text));
        const std::unique_ptr<char[]> owned(text);
        auto reparsed = std::make_unique<CXmlDataObject>("Global", 0);
        EXPECT_TRUE(reparsed->LoadFromString(text, -1));
        return reparsed;
    }

    TEST(MIDICCSettingsSerializerTest, WritesCountAndPrefixedItems)
    {
        CMIDICCSettings settings;
        FillAll(settings, 3);
        const TVectorSerializer<CMIDICCSettings> writer(settings, "item");
        CMemDataObject memory;
        ASSERT_TRUE(writer.SerializeTo(memory));
        const auto xml = ThroughXml(writer);

        const IReadDataStream* streams[] = {&memory, xml.get()};
        for (const IReadDataStream* stream : streams)
        {
            std::int32_t count = -1;
            ASSERT_TRUE(stream->ReadInt32("itemCount", count));
            EXPECT_EQ(3, count);
            for (const char* name : {"item0", "item1", "item2"})
            {
                CMIDICCSetting probe;
                EXPECT_TRUE(stream->ReadObject(name, probe)) << name;
            }
            CMIDICCSetting probe;
            EXPECT_FALSE(stream->ReadObject("item3", probe));
            EXPECT_FALSE(stream->ReadObject("Item0", probe));
        }
    }

    TEST(MIDICCSettingsSerializerTest, EmptyVectorWritesOnlyZeroCount)
    {
        CInputMIDICCSettings settings;
        CMemDataObject stored;
        ASSERT_TRUE(TVectorSerializer<CInputMIDICCSettings>(settings, "in").SerializeTo(stored));
        std::int32_t count = -1;
        ASSERT_TRUE(stored.ReadInt32("inCount", count));
        EXPECT_EQ(0, count);
        CMIDICCSetting probe;
        EXPECT_FALSE(stored.ReadObject("in0", probe));

        CInputMIDICCSettings target;
        EXPECT_TRUE(TVectorDeSerializer<CInputMIDICCSettings>(target, "in").DeSerializeFrom(CMemDataObject()));
    }

    TEST(MIDICCSettingsSerializerTest, RoundTripsThroughMemoryAndXml)
    {
        CInputMIDICCSettings source;
        FillAll(source, 3);
        const TVectorSerializer<CInputMIDICCSettings> writer(source, "item");

        CMemDataObject memory;
        ASSERT_TRUE(writer.SerializeTo(memory));
        const auto xml = ThroughXml(writer);

        const IReadDataStream* streams[] = {&memory, xml.get()};
        for (const IReadDataStream* stream : streams)
        {
            CInputMIDICCSettings target;
            target.SetCount(3, false);
            ASSERT_TRUE(TVectorDeSerializer<CInputMIDICCSettings>(target, "item").DeSerializeFrom(*stream));
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(SameAssignment(source[i], target[i])) << i;
        }
    }

    TEST(MIDICCSettingsSerializerTest, ReadsOnlyTheTargetsCurrentCount)
    {
        CMIDICCSettings source;
        FillAll(source, 3);
        CMemDataObject stored;
        ASSERT_TRUE(TVectorSerializer<CMIDICCSettings>(source, "item").SerializeTo(stored));

        CMIDICCSettings target;
        target.SetCount(2, false);
        ASSERT_TRUE(TVectorDeSerializer<CMIDICCSettings>(target, "item").DeSerializeFrom(stored));
        EXPECT_EQ(2, target.GetCount());
        EXPECT_TRUE(SameAssignment(source[0], target[0]));
        EXPECT_TRUE(SameAssignment(source[1], target[1]));
    }

    // A stored list shorter than the target: complete streams report the miss, incremental ones do not; either
    // way the unstored items keep their values and the vector keeps its size.
    TEST(MIDICCSettingsSerializerTest, MissingItemFailsOnlyOnCompleteStreams)
    {
        CMIDICCSettings source;
        FillAll(source, 2);
        const TVectorSerializer<CMIDICCSettings> writer(source, "item");
        CMemDataObject memory;
        ASSERT_TRUE(writer.SerializeTo(memory));
        const auto xml = ThroughXml(writer);

        const IReadDataStream* streams[] = {&memory, xml.get()};
        for (const IReadDataStream* stream : streams)
        {
            for (const bool incremental : {false, true})
            {
                CMIDICCSettings target;
                target.SetCount(3, false);
                target[2].SetNumber(77);
                const MemDataTest::CIncrementalView view(*stream);
                const IReadDataStream& from = incremental ? static_cast<const IReadDataStream&>(view) : *stream;
                EXPECT_EQ(incremental, TVectorDeSerializer<CMIDICCSettings>(target, "item").DeSerializeFrom(from));
                EXPECT_EQ(3, target.GetCount());
                EXPECT_TRUE(SameAssignment(source[1], target[1]));
                EXPECT_EQ(77, target[2].GetNumber());
            }
        }
    }

    bool WriteOneItemWithCount(IWriteDataStream& stream, std::int32_t count)
    {
        CMIDICCSetting item;
        Fill(item, 0);
        return stream.WriteInt32("itemCount", count) && stream.WriteObject("item0", item);
    }

    // The stored count is never trusted: a negative or huge one neither resizes the target nor bounds the loop.
    TEST(MIDICCSettingsSerializerTest, MalformedInputIsRefusedWithoutHarm)
    {
        struct Case
        {
            const char* what;
            bool (*write)(IWriteDataStream&);
            bool expected;
        };
        const Case cases[] = {
            {"negative count", [](IWriteDataStream& s) { return WriteOneItemWithCount(s, -5); }, true},
            {"huge count", [](IWriteDataStream& s) { return WriteOneItemWithCount(s, INT_MAX); }, true},
            {"item is a number", [](IWriteDataStream& s) { return s.WriteInt32("item0", 3); }, false},
            {"item is a text", [](IWriteDataStream& s) { return s.WriteString("item0", "x"); }, false},
        };
        for (const Case& c : cases)
        {
            CMemDataObject memory;
            ASSERT_TRUE(c.write(memory)) << c.what;
            const auto xml = ThroughXml(MemDataTest::Writer(c.write));
            const IReadDataStream* streams[] = {&memory, xml.get()};
            for (const IReadDataStream* stream : streams)
            {
                CMIDICCSettings target;
                target.SetCount(1, false);
                EXPECT_EQ(c.expected, TVectorDeSerializer<CMIDICCSettings>(target, "item").DeSerializeFrom(*stream))
                    << c.what;
                EXPECT_EQ(1, target.GetCount()) << c.what;
                if (c.expected)
                {
                    EXPECT_EQ(10, target[0].GetNumber()) << c.what;
                }
                const MemDataTest::CIncrementalView view(*stream);
                EXPECT_TRUE(TVectorDeSerializer<CMIDICCSettings>(target, "item").DeSerializeFrom(view)) << c.what;
            }
        }
    }
} // namespace MIDICCSettingsSerializerTest
