#include "MemDataTestSupport.h"

#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Serialization/CDataBuffer.h"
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

namespace DataBufferTest
{
    using MemDataTest::CIncrementalView;
    using MemDataTest::Reader;
    using MemDataTest::Writer;
    using Pellam::Serialization::CDataBuffer;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CMemDataObjectWriter;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;

    constexpr const char* kBufferID = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";

    std::unique_ptr<char[]> Owned(char* text)
    {
        return std::unique_ptr<char[]>(text);
    }

    std::unique_ptr<char[]> Owned(void* data)
    {
        return std::unique_ptr<char[]>(static_cast<char*>(data));
    }

    // Tries every typed read; each one other than the buffer's own type must fail and leave its output alone.
    // Returns the names of the reads that succeeded.
    std::string SucceedingReads(const CDataBuffer& buffer)
    {
        std::string succeeded;
        bool b = true;
        std::int32_t i = 77;
        std::int64_t l = 77;
        float f = 7.5f;
        double d = 7.5;
        char* text = reinterpret_cast<char*>(&succeeded);
        void* data = &succeeded;
        std::uint32_t size = 99;
        auto object = Reader([](const IReadDataStream&) { return true; });

        if (buffer.ReadBool(b))
            succeeded += "Bool ";
        else
            EXPECT_TRUE(b);
        if (buffer.ReadInt32(i))
            succeeded += "Int32 ";
        else
            EXPECT_EQ(i, 77);
        if (buffer.ReadInt64(l))
            succeeded += "Int64 ";
        else
            EXPECT_EQ(l, 77);
        if (buffer.ReadFloat(f))
            succeeded += "Float32 ";
        else
            EXPECT_EQ(f, 7.5f);
        if (buffer.ReadDouble(d))
            succeeded += "Float64 ";
        else
            EXPECT_EQ(d, 7.5);
        if (buffer.ReadString(text))
        {
            succeeded += "String ";
            delete[] text;
        }
        else
            EXPECT_EQ(text, reinterpret_cast<char*>(&succeeded));
        if (buffer.ReadBytes(data, size))
        {
            succeeded += "Bytes ";
            delete[] static_cast<char*>(data);
        }
        else
        {
            EXPECT_EQ(data, &succeeded);
            EXPECT_EQ(size, 99u);
        }
        if (buffer.ReadObject(object))
            succeeded += "Object ";
        return succeeded;
    }

    struct CTypedValue
    {
        const char* m_Name;
        std::int32_t m_Type;
        std::function<void(CDataBuffer&)> m_Write;
        // Checks the value through the reads and the comparisons of its type.
        std::function<void(const CDataBuffer&)> m_Check;
    };

    const unsigned char kBytes[] = {0x00, 0xFF, 0x10, 0x80, 0x7F};

    const CTypedValue kTypedValues[] = {
        {"None", CDataBuffer::eNone, [](CDataBuffer&) {}, [](const CDataBuffer&) {}},
        {"Object", CDataBuffer::eObject,
         [](CDataBuffer& b) {
             EXPECT_TRUE(b.WriteObject(Writer([](IWriteDataStream& s) { return s.WriteInt32("x", 5); })));
         },
         [](const CDataBuffer& b) {
             std::int32_t x = 0;
             auto reader = Reader([&x](const IReadDataStream& s) { return s.ReadInt32("x", x); });
             EXPECT_TRUE(b.ReadObject(reader));
             EXPECT_EQ(x, 5);
         }},
        {"Bool", CDataBuffer::eBool, [](CDataBuffer& b) { EXPECT_TRUE(b.WriteBool(true)); },
         [](const CDataBuffer& b) {
             bool v = false;
             EXPECT_TRUE(b.ReadBool(v));
             EXPECT_TRUE(v);
             EXPECT_TRUE(b.IsEqual(true));
             EXPECT_FALSE(b.IsEqual(false));
         }},
        {"Int32", CDataBuffer::eInt32, [](CDataBuffer& b) { EXPECT_TRUE(b.WriteInt32(-123456)); },
         [](const CDataBuffer& b) {
             std::int32_t v = 0;
             EXPECT_TRUE(b.ReadInt32(v));
             EXPECT_EQ(v, -123456);
             EXPECT_TRUE(b.IsEqual(std::int32_t{-123456}));
             EXPECT_FALSE(b.IsEqual(std::int32_t{123456}));
             EXPECT_FALSE(b.IsEqual(std::int64_t{-123456}));
         }},
        {"Float32", CDataBuffer::eFloat32, [](CDataBuffer& b) { EXPECT_TRUE(b.WriteFloat(0.1f)); },
         [](const CDataBuffer& b) {
             float v = 0.0f;
             EXPECT_TRUE(b.ReadFloat(v));
             EXPECT_EQ(v, 0.1f);
             EXPECT_TRUE(b.IsEqual(0.1f));
             EXPECT_FALSE(b.IsEqual(0.1));
         }},
        {"Float64", CDataBuffer::eFloat64, [](CDataBuffer& b) { EXPECT_TRUE(b.WriteDouble(-2.5e300)); },
         [](const CDataBuffer& b) {
             double v = 0.0;
             EXPECT_TRUE(b.ReadDouble(v));
             EXPECT_EQ(v, -2.5e300);
             EXPECT_TRUE(b.IsEqual(-2.5e300));
             EXPECT_FALSE(b.IsEqual(static_cast<float>(-2.5)));
         }},
        {"String", CDataBuffer::eString,
         [](CDataBuffer& b) {
             EXPECT_TRUE(b.WriteString("gr\xC3\xBC\xC3\x9F"
                                       "e"));
         },
         [](const CDataBuffer& b) {
             char* v = nullptr;
             EXPECT_TRUE(b.ReadString(v));
             auto owned = Owned(v);
             ASSERT_NE(v, nullptr);
             EXPECT_STREQ(v, "gr\xC3\xBC\xC3\x9F"
                             "e");
             EXPECT_EQ(b.GetSize(), 8u);
             EXPECT_TRUE(b.IsEqual("gr\xC3\xBC\xC3\x9F"
                                   "e"));
             EXPECT_FALSE(b.IsEqual("gr\xC3\xBC\xC3\x9F"));
             EXPECT_FALSE(b.IsEqual(static_cast<const char*>(nullptr)));
         }},
        {"Bytes", CDataBuffer::eBytes, [](CDataBuffer& b) { EXPECT_TRUE(b.WriteBytes(kBytes, sizeof(kBytes))); },
         [](const CDataBuffer& b) {
             void* v = nullptr;
             std::uint32_t size = 0;
             EXPECT_TRUE(b.ReadBytes(v, size));
             auto owned = Owned(v);
             ASSERT_EQ(size, sizeof(kBytes));
             EXPECT_EQ(std::memcmp(v, kBytes, size), 0);
             EXPECT_TRUE(b.IsEqual(kBytes, sizeof(kBytes)));
             EXPECT_FALSE(b.IsEqual(kBytes, sizeof(kBytes) - 1));
             const unsigned char other[] = {0x00, 0xFF, 0x10, 0x80, 0x7E};
             EXPECT_FALSE(b.IsEqual(other, sizeof(other)));
         }},
        {"Int64", CDataBuffer::eInt64,
         [](CDataBuffer& b) { EXPECT_TRUE(b.WriteInt64(std::numeric_limits<std::int64_t>::min())); },
         [](const CDataBuffer& b) {
             std::int64_t v = 0;
             EXPECT_TRUE(b.ReadInt64(v));
             EXPECT_EQ(v, std::numeric_limits<std::int64_t>::min());
             EXPECT_TRUE(b.IsEqual(std::numeric_limits<std::int64_t>::min()));
             EXPECT_FALSE(b.IsEqual(std::int32_t{0}));
         }},
    };

    void PrintTo(const CTypedValue& c, std::ostream* os)
    {
        *os << c.m_Name;
    }

    class DataBufferTyped : public ::testing::TestWithParam<CTypedValue>
    {};

    // The value reads back through its own read only, serializes as its type's name and comes back from the
    // stored form with the same type and value.
    TEST_P(DataBufferTyped, RoundTripsThroughTheHolderAndTheStoredForm)
    {
        const CTypedValue& typed = GetParam();
        CDataBuffer buffer;
        typed.m_Write(buffer);
        EXPECT_EQ(buffer.GetType(), typed.m_Type);
        typed.m_Check(buffer);
        const std::string own = typed.m_Type == CDataBuffer::eNone ? "" : std::string(typed.m_Name) + " ";
        EXPECT_EQ(SucceedingReads(buffer), own);

        CMemDataObject stored;
        EXPECT_TRUE(buffer.SerializeTo(stored));
        char* typeName = nullptr;
        ASSERT_TRUE(stored.ReadString("type", typeName));
        EXPECT_STREQ(Owned(typeName).get(), typed.m_Name);
        EXPECT_EQ(stored.HasAttribute("value"), typed.m_Type != CDataBuffer::eNone);

        CDataBuffer restored;
        restored.WriteString("something else");
        EXPECT_TRUE(restored.DeSerializeFrom(stored));
        EXPECT_EQ(restored.GetType(), typed.m_Type);
        typed.m_Check(restored);

        // And through a whole memory object, serialized and read back.
        CMemDataObject holder;
        ASSERT_EQ(buffer.WriteTo(holder, "v"), typed.m_Type != CDataBuffer::eNone);
        CMemDataObject document;
        ASSERT_TRUE(holder.SerializeTo(document));
        CMemDataObject copy;
        ASSERT_TRUE(copy.DeSerializeFrom(document));
        EXPECT_EQ(MemDataTest::ContentOf(copy), MemDataTest::ContentOf(holder));
    }

    INSTANTIATE_TEST_SUITE_P(AllTypes, DataBufferTyped, ::testing::ValuesIn(kTypedValues),
                             [](const auto& info) { return std::string(info.param.m_Name); });

    // Each write replaces the value whatever the type held before; reads never convert.
    TEST(DataBuffer, WritesChangeTheTypeAndReadsNeverConvert)
    {
        CDataBuffer buffer;
        for (const CTypedValue& from : kTypedValues)
        {
            for (const CTypedValue& to : kTypedValues)
            {
                if (to.m_Type == CDataBuffer::eNone)
                    continue;
                SCOPED_TRACE(std::string(from.m_Name) + " -> " + to.m_Name);
                from.m_Write(buffer);
                to.m_Write(buffer);
                EXPECT_EQ(buffer.GetType(), to.m_Type);
                to.m_Check(buffer);
                EXPECT_EQ(SucceedingReads(buffer), std::string(to.m_Name) + " ");
            }
        }
    }

    TEST(DataBuffer, NullTextKeepsTheStringTypeWithoutText)
    {
        CDataBuffer buffer;
        buffer.WriteInt32(4);
        EXPECT_TRUE(buffer.WriteString(nullptr));
        EXPECT_EQ(buffer.GetType(), CDataBuffer::eString);
        EXPECT_EQ(buffer.GetSize(), 0u);
        char* text = reinterpret_cast<char*>(&buffer);
        EXPECT_TRUE(buffer.ReadString(text));
        EXPECT_EQ(text, nullptr);
        EXPECT_TRUE(buffer.IsEqual(static_cast<const char*>(nullptr)));
        EXPECT_FALSE(buffer.IsEqual(""));

        CMemDataObject target;
        EXPECT_FALSE(buffer.WriteTo(target, "s"));
        EXPECT_FALSE(target.HasAttribute("s"));

        // The stored form carries the text as null, and reads back as a String without text.
        CMemDataObject stored;
        EXPECT_TRUE(buffer.SerializeTo(stored));
        CDataBuffer restored;
        EXPECT_TRUE(restored.DeSerializeFrom(stored));
        EXPECT_EQ(restored.GetType(), CDataBuffer::eString);
        EXPECT_TRUE(restored.IsEqual(static_cast<const char*>(nullptr)));
    }

    TEST(DataBuffer, EmptyTextIsATextNotANullText)
    {
        CDataBuffer buffer;
        buffer.WriteString("");
        EXPECT_EQ(buffer.GetSize(), 1u);
        EXPECT_TRUE(buffer.IsEqual(""));
        EXPECT_FALSE(buffer.IsEqual(static_cast<const char*>(nullptr)));
    }

    TEST(DataBuffer, ZeroBytesAreAValue)
    {
        CDataBuffer buffer;
        EXPECT_TRUE(buffer.WriteBytes(nullptr, 0));
        EXPECT_EQ(buffer.GetType(), CDataBuffer::eBytes);
        EXPECT_EQ(buffer.GetSize(), 0u);

        std::uint32_t size = 55;
        EXPECT_TRUE(buffer.ReadBytesInto(nullptr, size));
        EXPECT_EQ(size, 0u);
        void* data = &size;
        std::int32_t signedSize = 55;
        EXPECT_TRUE(buffer.ReadBytes(data, signedSize));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(signedSize, 0);
        EXPECT_TRUE(buffer.IsEqual(nullptr, 0));

        CMemDataObject target;
        EXPECT_TRUE(buffer.WriteTo(target, "b"));
        EXPECT_TRUE(target.HasAttribute("b"));
    }

    TEST(DataBuffer, ReadBytesIntoReportsTheSizeAndCopiesOnlyIntoRoom)
    {
        CDataBuffer buffer;
        buffer.WriteBytes(kBytes, sizeof(kBytes));

        std::uint32_t size = 0;
        EXPECT_TRUE(buffer.ReadBytesInto(nullptr, size));
        EXPECT_EQ(size, sizeof(kBytes));

        unsigned char target[8] = {};
        size = sizeof(kBytes) - 1;
        EXPECT_FALSE(buffer.ReadBytesInto(target, size));
        EXPECT_EQ(size, sizeof(kBytes));
        EXPECT_EQ(target[0], 0);

        size = sizeof(target);
        EXPECT_TRUE(buffer.ReadBytesInto(target, size));
        EXPECT_EQ(size, sizeof(kBytes));
        EXPECT_EQ(std::memcmp(target, kBytes, sizeof(kBytes)), 0);

        // Not a Bytes value: nothing is reported.
        buffer.WriteInt32(1);
        size = 3;
        EXPECT_FALSE(buffer.ReadBytesInto(nullptr, size));
        EXPECT_EQ(size, 3u);
    }

    TEST(DataBuffer, SignedAndUnsignedByteReadsAgree)
    {
        CDataBuffer buffer;
        buffer.WriteBytes(kBytes, sizeof(kBytes));
        void* first = nullptr;
        std::int32_t signedSize = 0;
        void* second = nullptr;
        std::uint32_t unsignedSize = 0;
        ASSERT_TRUE(buffer.ReadBytes(first, signedSize));
        ASSERT_TRUE(buffer.ReadBytes(second, unsignedSize));
        auto a = Owned(first);
        auto b = Owned(second);
        EXPECT_EQ(static_cast<std::uint32_t>(signedSize), unsignedSize);
        EXPECT_EQ(std::memcmp(first, second, unsignedSize), 0);
    }

    TEST(DataBuffer, InvalidByteWritesChangeNothing)
    {
        CDataBuffer buffer;
        buffer.WriteInt32(9);
        EXPECT_FALSE(buffer.WriteBytes(kBytes, -1));
        EXPECT_FALSE(buffer.WriteBytes(nullptr, 4));
        EXPECT_TRUE(buffer.IsEqual(std::int32_t{9}));
        EXPECT_FALSE(buffer.IsEqual(kBytes, -1));
    }

    TEST(DataBuffer, WritingAnObjectOverAnObjectKeepsWhatTheNewWriteLeavesOut)
    {
        CDataBuffer buffer;
        buffer.WriteObject(Writer([](IWriteDataStream& s) { return s.WriteInt32("a", 1) && s.WriteInt32("b", 2); }));
        buffer.WriteObject(Writer([](IWriteDataStream& s) { return s.WriteInt32("b", 3); }));
        std::int32_t a = 0;
        std::int32_t b = 0;
        auto reader = Reader([&](const IReadDataStream& s) { return s.ReadInt32("a", a) && s.ReadInt32("b", b); });
        EXPECT_TRUE(buffer.ReadObject(reader));
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 3);
    }

    TEST(DataBuffer, FailedObjectWriteStillGivesAnObjectValue)
    {
        CDataBuffer buffer;
        EXPECT_TRUE(buffer.WriteObject(Writer([](IWriteDataStream& s) { return s.WriteInt32("a", 1) && false; })));
        EXPECT_EQ(buffer.GetType(), CDataBuffer::eObject);
    }

    TEST(DataBuffer, NestedObjectsTakeTheBufferContext)
    {
        Pellam::Containers::CNamedAttributes context;
        context.SetValue("ApplicativeContext", "Undo");
        CDataBuffer buffer(0, &context);
        EXPECT_EQ(buffer.GetContext(), &context);
        buffer.WriteObject(Writer([](IWriteDataStream&) { return true; }));
        const Pellam::Containers::IConstNamedAttributes* seen = nullptr;
        auto reader = Reader([&seen](const IReadDataStream& s) {
            seen = s.GetContext();
            return true;
        });
        EXPECT_TRUE(buffer.ReadObject(reader));
        EXPECT_EQ(seen, &context);
    }

    TEST(DataBuffer, InitialSizeAllocatesButHoldsNoValue)
    {
        CDataBuffer buffer(16, nullptr);
        EXPECT_EQ(buffer.GetType(), CDataBuffer::eNone);
        EXPECT_EQ(SucceedingReads(buffer), "");
        buffer.WriteInt32(3);
        EXPECT_TRUE(buffer.IsEqual(std::int32_t{3}));
        EXPECT_FALSE(buffer.IsIncremental());
    }

    // Reading the stored form: what a complete and an incremental stream do with a missing or unknown part.
    struct CStoredFormCase
    {
        const char* m_Name;
        bool m_Incremental;
        // The value the buffer holds before the read.
        std::function<void(CDataBuffer&)> m_Before;
        // The stored form.
        std::function<void(CMemDataObject&)> m_Stored;
        bool m_Result;
        std::int32_t m_TypeAfter;
        // Checks the value after the read.
        std::function<void(const CDataBuffer&)> m_After;
    };

    void HoldInt32(CDataBuffer& b)
    {
        b.WriteInt32(41);
    }

    void HoldText(CDataBuffer& b)
    {
        b.WriteString("kept");
    }

    void HoldBytes(CDataBuffer& b)
    {
        b.WriteBytes(kBytes, sizeof(kBytes));
    }

    void HoldObject(CDataBuffer& b)
    {
        b.WriteObject(Writer([](IWriteDataStream& s) { return s.WriteInt32("inner", 8); }));
    }

    void ExpectInt32(const CDataBuffer& b)
    {
        EXPECT_TRUE(b.IsEqual(std::int32_t{41}));
    }

    void ExpectText(const CDataBuffer& b)
    {
        EXPECT_TRUE(b.IsEqual("kept"));
    }

    void ExpectBytes(const CDataBuffer& b)
    {
        EXPECT_TRUE(b.IsEqual(kBytes, sizeof(kBytes)));
    }

    void ExpectObject(const CDataBuffer& b)
    {
        std::int32_t inner = 0;
        auto reader = Reader([&inner](const IReadDataStream& s) { return s.ReadInt32("inner", inner); });
        EXPECT_TRUE(b.ReadObject(reader));
        EXPECT_EQ(inner, 8);
    }

    void ExpectNothing(const CDataBuffer& b)
    {
        EXPECT_EQ(SucceedingReads(b), "");
    }

    std::function<void(CMemDataObject&)> TypeOnly(const char* type)
    {
        return [type](CMemDataObject& s) { s.WriteString("type", type); };
    }

    const CStoredFormCase kStoredFormCases[] = {
        {"IncrementalKeepsInt32ButFails", true, HoldInt32, TypeOnly("Int32"), false, CDataBuffer::eInt32, ExpectInt32},
        {"CompleteClearsInt32", false, HoldInt32, TypeOnly("Int32"), false, CDataBuffer::eNone, ExpectNothing},
        {"IncrementalKeepsText", true, HoldText, TypeOnly("String"), true, CDataBuffer::eString, ExpectText},
        {"CompleteClearsText", false, HoldText, TypeOnly("String"), false, CDataBuffer::eNone, ExpectNothing},
        {"IncrementalKeepsBytes", true, HoldBytes, TypeOnly("Bytes"), true, CDataBuffer::eBytes, ExpectBytes},
        {"IncrementalKeepsObject", true, HoldObject, TypeOnly("Object"), true, CDataBuffer::eObject, ExpectObject},
        {"CompleteClearsObject", false, HoldObject, TypeOnly("Object"), false, CDataBuffer::eNone, ExpectNothing},
        {"IncrementalOtherTypeClears", true, HoldText, TypeOnly("Int32"), false, CDataBuffer::eNone, ExpectNothing},
        {"UnknownTypeOnCompleteKeepsTheValue", false, HoldInt32,
         [](CMemDataObject& s) {
             s.WriteString("type", "int32");
             s.WriteInt32("value", 5);
         },
         false, CDataBuffer::eInt32, ExpectInt32},
        {"MissingTypeOnCompleteKeepsTheValue", false, HoldInt32, [](CMemDataObject& s) { s.WriteInt32("value", 5); },
         false, CDataBuffer::eInt32, ExpectInt32},
        {"MissingTypeOnIncrementalReadsTheHeldType", true, HoldInt32,
         [](CMemDataObject& s) { s.WriteInt32("value", 5); }, true, CDataBuffer::eInt32,
         [](const CDataBuffer& b) { EXPECT_TRUE(b.IsEqual(std::int32_t{5})); }},
        {"MissingTypeOnIncrementalTextKeepsTheFailure", true, HoldText,
         [](CMemDataObject& s) { s.WriteString("value", "new"); }, false, CDataBuffer::eString,
         [](const CDataBuffer& b) { EXPECT_TRUE(b.IsEqual("new")); }},
        {"ValueOfAnotherTypeClears", false, HoldInt32,
         [](CMemDataObject& s) {
             s.WriteString("type", "Int32");
             s.WriteString("value", "5");
         },
         false, CDataBuffer::eNone, ExpectNothing},
        {"ScalarOverAnObjectDeletesIt", false, HoldObject,
         [](CMemDataObject& s) {
             s.WriteString("type", "Float64");
             s.WriteDouble("value", 0.5);
         },
         true, CDataBuffer::eFloat64, [](const CDataBuffer& b) { EXPECT_TRUE(b.IsEqual(0.5)); }},
        {"NoneClears", false, HoldBytes, TypeOnly("None"), true, CDataBuffer::eNone, ExpectNothing},
        {"NullTypeTextIsUnknown", false, HoldInt32, [](CMemDataObject& s) { s.WriteString("type", nullptr); }, false,
         CDataBuffer::eInt32, ExpectInt32},
    };

    void PrintTo(const CStoredFormCase& c, std::ostream* os)
    {
        *os << c.m_Name;
    }

    class DataBufferStoredForm : public ::testing::TestWithParam<CStoredFormCase>
    {};

    TEST_P(DataBufferStoredForm, ReadFollowsTheStreamKind)
    {
        const CStoredFormCase& c = GetParam();
        CDataBuffer buffer;
        c.m_Before(buffer);
        CMemDataObject stored;
        c.m_Stored(stored);
        bool result = false;
        if (c.m_Incremental)
            result = buffer.DeSerializeFrom(CIncrementalView(stored));
        else
            result = buffer.DeSerializeFrom(stored);
        EXPECT_EQ(result, c.m_Result);
        EXPECT_EQ(buffer.GetType(), c.m_TypeAfter);
        c.m_After(buffer);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, DataBufferStoredForm, ::testing::ValuesIn(kStoredFormCases),
                             [](const auto& info) { return std::string(info.param.m_Name); });

    TEST(DataBuffer, ObjectIsReadInPlaceWhenOneIsHeld)
    {
        CDataBuffer buffer;
        buffer.WriteObject(Writer([](IWriteDataStream& s) { return s.WriteInt32("a", 1) && s.WriteInt32("b", 2); }));

        // An incremental stored object that lists both names but carries only "b" updates "b" and keeps "a".
        CMemDataObject ids;
        ids.WriteInt32("idCount", 2);
        ids.WriteString("id0", "a");
        ids.WriteString("id1", "b");
        CMemDataObject valueOfB;
        valueOfB.WriteString("type", "Int32");
        valueOfB.WriteInt32("value", 20);
        CMemDataObject data;
        data.WriteObject("b", CMemDataObjectWriter(&valueOfB));
        CMemDataObject nested;
        nested.WriteObject("ids", CMemDataObjectWriter(&ids));
        nested.WriteObject("data", CMemDataObjectWriter(&data));
        CMemDataObject stored;
        stored.WriteString("type", "Object");
        stored.WriteObject("value", CMemDataObjectWriter(&nested));
        EXPECT_TRUE(buffer.DeSerializeFrom(CIncrementalView(stored)));

        std::int32_t a = 0;
        std::int32_t b = 0;
        auto reader = Reader([&](const IReadDataStream& s) { return s.ReadInt32("a", a) && s.ReadInt32("b", b); });
        EXPECT_TRUE(buffer.ReadObject(reader));
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 20);
    }

    TEST(DataBuffer, SerializeWritesTheTypeNameAndTheValueWithItsOwnWrite)
    {
        CDataBuffer buffer;
        buffer.WriteInt64(std::int64_t{1} << 40);
        CMemDataObject stored;
        EXPECT_TRUE(buffer.SerializeTo(stored));
        std::int64_t value = 0;
        std::int32_t narrow = 0;
        EXPECT_TRUE(stored.ReadInt64("value", value));
        EXPECT_EQ(value, std::int64_t{1} << 40);
        EXPECT_FALSE(stored.ReadInt32("value", narrow));
    }

    TEST(DataBuffer, FactoryCreatesAnEmptyBufferOnlyForItsOwnIdentifiers)
    {
        EXPECT_STREQ(CDataBuffer().GetTypeID(), kBufferID);
        EXPECT_STREQ(Pellam::Runtime::TTypeInfo<CDataBuffer>::GetInstance().GetName(), "Serialization::CDataBuffer");
        ASSERT_TRUE(Pellam::Runtime::IsObjectFactoryRegistered(kBufferID, kBufferID));

        auto* created = static_cast<CDataBuffer*>(Pellam::Runtime::CreateObject(kBufferID, kBufferID));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->GetType(), CDataBuffer::eNone);
        EXPECT_EQ(created->GetSize(), 0u);
        EXPECT_EQ(created->GetContext(), nullptr);
        EXPECT_FALSE(created->IsIncremental());
        auto& factory = Pellam::Runtime::TObjectFactory<CDataBuffer, CDataBuffer>::GetInstance();
        EXPECT_FALSE(factory.DeleteObject("{1DADCCFF-B8D2-4C7D-9AAD-952FAAA2269E}", created));
        EXPECT_TRUE(factory.DeleteObject(kBufferID, created));

        EXPECT_EQ(Pellam::Runtime::CreateObject(kBufferID, "{1DADCCFF-B8D2-4C7D-9AAD-952FAAA2269E}"), nullptr);
        EXPECT_EQ(Pellam::Runtime::CreateObject("{e39ef26d-bed5-40a7-8e3f-f563b4fc5cce}",
                                                "{e39ef26d-bed5-40a7-8e3f-f563b4fc5cce}"),
                  nullptr);
    }
} // namespace DataBufferTest
