/*
 * Checks that a read or write attribute adapter, built from a stream and a name, makes one slot of
 * that stream look like a single value holder. A value object hands itself to the holder, the
 * holder calls back its SerializeTo or DeSerializeFrom with a stream, and several tests then look
 * into the fake stream to see where the data landed. Each holder uses a stream declared before it,
 * so the stream outlives it. One further test compares the runtime type records of the
 * serialization interfaces with fixed names and IDs.
 */
#include "FakeDataStream.h"

#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CReadDataStreamAttribute.h"
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerializable.h"
#include "Pellam/Serialization/IValueSerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace DataStreamTest
{
    using namespace Pellam::Serialization;
    using Pellam::Runtime::TTypeInfo;
    using SerializationTest::CFakeContext;
    using SerializationTest::CFakeDataStream;

    struct TypeRecordCase
    {
        const Pellam::Runtime::IRTTypeInfo* record;
        const char* name;
        const char* typeID;
    };

    // Names are expected without the outer Pellam namespace. Both strings are compared character
    // by character, so the braces and the upper case of the ID count as well.
    TEST(DataStreamTypeRecords, NamesAndInterfaceIDs)
    {
        const TypeRecordCase cases[] = {
            {&TTypeInfo<ISerialize>::GetInstance(), "Serialization::ISerialize",
             "{E7814C1C-DB6D-48FA-8D2B-67DC13DBC0DA}"},
            {&TTypeInfo<IDeSerialize>::GetInstance(), "Serialization::IDeSerialize",
             "{0BF16DF5-090B-4790-BA52-56969B108685}"},
            {&TTypeInfo<IValueSerialize>::GetInstance(), "Serialization::IValueSerialize",
             "{953AB8FA-6848-432F-8E73-D4F694BF659F}"},
            {&TTypeInfo<IValueDeSerialize>::GetInstance(), "Serialization::IValueDeSerialize",
             "{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}"},
            {&TTypeInfo<IValueSerializable>::GetInstance(), "Serialization::IValueSerializable",
             "{4D6801CB-A793-4C49-ABD4-A1DC158287FA}"},
            {&TTypeInfo<IReadDataStream>::GetInstance(), "Serialization::IReadDataStream",
             "{1DADCCFF-B8D2-4C7D-9AAD-952FAAA2269E}"},
            {&TTypeInfo<IWriteDataStream>::GetInstance(), "Serialization::IWriteDataStream",
             "{CD005E7F-EAE4-446C-9C58-0792258FEE3A}"},
        };
        for (const TypeRecordCase& c : cases)
        {
            EXPECT_STREQ(c.record->GetName(), c.name);
            EXPECT_STREQ(c.record->GetTypeID(), c.typeID);
        }
    }

    // A value object stored as one nested object: a gain with a default, read by the incremental rule.
    class CGainValue : public virtual IValueSerializable, public virtual ISerialize, public virtual IDeSerialize
    {
    public:
        static constexpr double kDefault = 0.5;
        double m_Gain = kDefault;
        // Counts calls of DeSerializeFrom, so a test can tell an object that was never read from
        // one whose read failed.
        int m_Reads = 0;

        bool SerializeValueTo(IWriteDataHolder& holder) const override { return holder.WriteObject(*this); }
        bool DeSerializeValueFrom(const IReadDataHolder& holder) override { return holder.ReadObject(*this); }

        bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteDouble("gain", m_Gain); }
        // Has three outcomes: a stored gain is taken, a missing one is accepted on an incremental
        // stream, and on a complete stream a missing one brings back the default and reports
        // failure. With m_Gain at 0.9 and nothing stored, an incremental stream leaves 0.9 and
        // gives true, a complete one leaves 0.5 and gives false.
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            ++m_Reads;
            if (stream.ReadDouble("gain", m_Gain))
                return true;
            // Relies on ReadDouble leaving m_Gain alone when it fails; otherwise the current value
            // would already be lost here.
            if (stream.IsIncremental())
                return true;
            m_Gain = kDefault;
            return false;
        }
    };

    TEST(DataStreamAttribute, NamedAdapterPutsTheValueUnderItsName)
    {
        CFakeDataStream stream;
        CGainValue value;
        value.m_Gain = 0.25;
        {
            // The scope ends the writing holder before the stream is inspected, so the checks see
            // what stays in the stream without it.
            CWriteDataStreamAttribute holder(stream, "level");
            ASSERT_TRUE(value.SerializeValueTo(holder));
        }
        ASSERT_NE(stream.GetChild("level"), nullptr);
        EXPECT_FALSE(stream.Has("gain"));

        CGainValue read;
        CReadDataStreamAttribute holder(stream, "level");
        EXPECT_TRUE(read.DeSerializeValueFrom(holder));
        EXPECT_EQ(read.m_Gain, 0.25);
    }

    TEST(DataStreamAttribute, EmptyNameMakesTheWholeStreamTheValue)
    {
        CFakeDataStream stream;
        CGainValue value;
        value.m_Gain = 0.75;
        {
            CWriteDataStreamAttribute holder(stream, "");
            ASSERT_TRUE(value.SerializeValueTo(holder));
        }
        EXPECT_TRUE(stream.Has("gain"));
        // A count of one shows that the gain was written directly, with no child stream around it.
        EXPECT_EQ(stream.m_Values.size(), 1u);

        CGainValue read;
        CReadDataStreamAttribute holder(stream, "");
        EXPECT_TRUE(read.DeSerializeValueFrom(holder));
        EXPECT_EQ(read.m_Gain, 0.75);
    }

    TEST(DataStreamAttribute, NullNameBehavesAsEmpty)
    {
        CFakeDataStream stream;
        stream.WriteDouble("gain", 0.125);
        CGainValue read;
        EXPECT_TRUE(read.DeSerializeValueFrom(CReadDataStreamAttribute(stream, nullptr)));
        EXPECT_EQ(read.m_Gain, 0.125);
    }

    // With no object stored under the name, the holder fails before it reaches DeSerializeFrom.
    // That differs from a stored object that lacks its gain, which would be read and, on this
    // complete stream, reset to 0.5.
    TEST(DataStreamAttribute, AbsentNestedObjectIsNotRead)
    {
        CFakeDataStream stream;
        CGainValue read;
        read.m_Gain = 0.9;
        EXPECT_FALSE(read.DeSerializeValueFrom(CReadDataStreamAttribute(stream, "level")));
        EXPECT_EQ(read.m_Reads, 0);
        EXPECT_EQ(read.m_Gain, 0.9);
    }

    struct IncrementalCase
    {
        bool incremental;
        bool expectedResult;
        double expectedGain;
    };

    class DataStreamIncremental : public ::testing::TestWithParam<IncrementalCase>
    {};

    // A missing attribute keeps the current value on an incremental stream, resets it on a complete one.
    TEST_P(DataStreamIncremental, MissingAttributeFollowsTheStreamKind)
    {
        const IncrementalCase& c = GetParam();
        CFakeDataStream stream(c.incremental);
        // The child has to exist but stay empty: without it the read would fail before the stream
        // kind matters, as in the test of the absent object.
        stream.AddChild("level");
        CGainValue value;
        // Differs from the default of 0.5, so keeping the value and resetting it give different
        // results.
        value.m_Gain = 0.9;
        CReadDataStreamAttribute holder(stream, "level");
        EXPECT_EQ(holder.IsIncremental(), c.incremental);
        EXPECT_EQ(value.DeSerializeValueFrom(holder), c.expectedResult);
        EXPECT_EQ(value.m_Gain, c.expectedGain);
    }

    INSTANTIATE_TEST_SUITE_P(Kinds, DataStreamIncremental,
                             ::testing::Values(IncrementalCase{true, true, 0.9},
                                               IncrementalCase{false, false, CGainValue::kDefault}));

    TEST(DataStreamAttribute, ScalarsTextsAndBytesGoThroughUnderTheStoredName)
    {
        CFakeContext context;
        context.m_Values["ApplicativeContext"] = "Undo";
        // The incremental flag and the context both differ from the constructor defaults, so the
        // last checks can show that the adapter passes them on.
        CFakeDataStream stream(true, &context);
        {
            CWriteDataStreamAttribute b(stream, "b");
            CWriteDataStreamAttribute i(stream, "i");
            CWriteDataStreamAttribute l(stream, "l");
            CWriteDataStreamAttribute f(stream, "f");
            CWriteDataStreamAttribute d(stream, "d");
            CWriteDataStreamAttribute s(stream, "s");
            CWriteDataStreamAttribute bytes(stream, "bytes");
            EXPECT_TRUE(b.WriteBool(true));
            EXPECT_TRUE(i.WriteInt32(-7));
            // Needs more than 32 bits, so a value cut down to an int32 would not compare equal
            // below.
            EXPECT_TRUE(l.WriteInt64(INT64_C(1) << 40));
            EXPECT_TRUE(f.WriteFloat(1.5f));
            EXPECT_TRUE(d.WriteDouble(-2.25));
            EXPECT_TRUE(s.WriteString("text"));
            EXPECT_TRUE(bytes.WriteBytes("\x01\x02\x03", 3));
        }
        EXPECT_EQ(stream.m_Values.size(), 7u);

        bool b = false;
        std::int32_t i = 0;
        std::int64_t l = 0;
        float f = 0;
        double d = 0;
        char* s = nullptr;
        EXPECT_TRUE(CReadDataStreamAttribute(stream, "b").ReadBool(b));
        EXPECT_TRUE(CReadDataStreamAttribute(stream, "i").ReadInt32(i));
        EXPECT_TRUE(CReadDataStreamAttribute(stream, "l").ReadInt64(l));
        EXPECT_TRUE(CReadDataStreamAttribute(stream, "f").ReadFloat(f));
        EXPECT_TRUE(CReadDataStreamAttribute(stream, "d").ReadDouble(d));
        EXPECT_TRUE(CReadDataStreamAttribute(stream, "s").ReadString(s));
        // ReadString hands over an array made with new char[], which this pointer frees; s stays
        // usable beside it until the end of the test.
        const std::unique_ptr<char[]> text(s);
        EXPECT_TRUE(b);
        EXPECT_EQ(i, -7);
        EXPECT_EQ(l, INT64_C(1) << 40);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -2.25);
        EXPECT_STREQ(s, "text");

        // Both byte reads give the same data and size.
        const CReadDataStreamAttribute bytes(stream, "bytes");
        void* signedData = nullptr;
        // Neither starting size is 3, so the checks below show that each call has set its own.
        std::int32_t signedSize = -1;
        void* unsignedData = nullptr;
        std::uint32_t unsignedSize = 0;
        EXPECT_TRUE(bytes.ReadBytes(signedData, signedSize));
        EXPECT_TRUE(bytes.ReadBytes(unsignedData, unsignedSize));
        const std::unique_ptr<char[]> signedCopy(static_cast<char*>(signedData));
        const std::unique_ptr<char[]> unsignedCopy(static_cast<char*>(unsignedData));
        // Stops the test on a wrong size, as the strings below take exactly three bytes from each
        // copy.
        ASSERT_EQ(signedSize, 3);
        ASSERT_EQ(unsignedSize, 3u);
        EXPECT_EQ(std::string(signedCopy.get(), 3), "\x01\x02\x03");
        EXPECT_EQ(std::string(unsignedCopy.get(), 3), "\x01\x02\x03");

        EXPECT_TRUE(bytes.IsIncremental());
        ASSERT_EQ(bytes.GetContext(), &context);
        EXPECT_STREQ(bytes.GetContext()->GetValue("ApplicativeContext"), "Undo");
    }

    TEST(DataStreamAttribute, ReadOfAnotherTypeLeavesTheOutputUnchanged)
    {
        CFakeDataStream stream;
        stream.WriteDouble("x", 1.0);
        // Writing the name again with another type keeps only the second value.
        stream.WriteInt32("x", 3);
        // Matches neither 1.0 nor 3, so a leftover of the first write or a converted integer would
        // both show.
        double d = 7.0;
        std::int32_t i = 0;
        const CReadDataStreamAttribute holder(stream, "x");
        EXPECT_FALSE(holder.ReadDouble(d));
        EXPECT_EQ(d, 7.0);
        EXPECT_TRUE(holder.ReadInt32(i));
        EXPECT_EQ(i, 3);
    }
} // namespace DataStreamTest
