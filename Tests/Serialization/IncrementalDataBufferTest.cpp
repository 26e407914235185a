/*
 * Tests a buffer that holds one typed value, and a snapshot that stores values by name and can
 * compare itself with a base snapshot. The buffer tests check that a value comes back only through
 * the getter of its own type, and pin down sizes, nulls, copies and ownership. Small helper
 * classes supply objects that serialize, fail halfway or read back. The snapshot tests write equal
 * or changed values against a base and look at whether the result counts as identical. Texts and
 * bytes returned by the getters are new arrays, which the tests free with delete[].
 */
#include "Pellam/Serialization/CIncrementalDataBuffer.h"
#include "Pellam/Serialization/CIncrementalMemDataObject.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>

namespace IncrementalDataBufferTest
{
    using Pellam::Serialization::CIncrementalDataBuffer;
    using Pellam::Serialization::CIncrementalMemDataObject;
    using Pellam::Serialization::IDeSerialize;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::ISerialize;
    using Pellam::Serialization::IWriteDataStream;

    // Tries every getter; each one must succeed only for the type that was set.
    struct CGetResults
    {
        // This order is shared by the initialiser in TryEveryGetter and the lists in kTypes. All
        // members are bool, so a reordering would still compile but compare the wrong types.
        bool m_Bool, m_Int32, m_Int64, m_Float, m_Double, m_String, m_Bytes;

        bool operator==(const CGetResults&) const = default;
    };

    // Calls every getter whatever the buffer holds, and frees what the text and byte getters
    // allocate. Both pointers start as null, so delete[] does nothing where a getter has set none.
    CGetResults TryEveryGetter(const CIncrementalDataBuffer& buffer)
    {
        bool b = false;
        std::int32_t i32 = 0;
        std::int64_t i64 = 0;
        float f = 0;
        double d = 0;
        char* text = nullptr;
        void* data = nullptr;
        std::uint32_t size = 0;
        CGetResults results{buffer.GetBool(b),   buffer.GetInt32(i32),   buffer.GetInt64(i64),       buffer.GetFloat(f),
                            buffer.GetDouble(d), buffer.GetString(text), buffer.GetBytes(data, size)};
        delete[] text;
        delete[] static_cast<char*>(data);
        return results;
    }

    struct CTypeCase
    {
        const char* m_Name;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*m_Set)(CIncrementalDataBuffer&);
        int m_Type;
        CGetResults m_Expected;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // CTypeCase. It makes a failure show the case name instead of raw bytes.
    void PrintTo(const CTypeCase& test, std::ostream* os)
    {
        *os << test.m_Name;
    }

    class IncrementalDataBufferTypes : public ::testing::TestWithParam<CTypeCase>
    {};

    TEST_P(IncrementalDataBufferTypes, OnlyTheMatchingGetterSucceeds)
    {
        CIncrementalDataBuffer buffer(0, nullptr);
        GetParam().m_Set(buffer);
        EXPECT_EQ(GetParam().m_Type, buffer.GetType());
        EXPECT_EQ(GetParam().m_Expected, TryEveryGetter(buffer));
    }

    // Each row but the last expects exactly one true, at the position of its own type. The "None"
    // row sets nothing and shows that a new buffer answers no getter.
    const CTypeCase kTypes[] = {
        {"Bool",
         [](CIncrementalDataBuffer& b) { b.SetBool(true); },
         CIncrementalDataBuffer::eBool,
         {true, false, false, false, false, false, false}},
        {"Int32",
         [](CIncrementalDataBuffer& b) { b.SetInt32(-7); },
         CIncrementalDataBuffer::eInt32,
         {false, true, false, false, false, false, false}},
        {"Int64",
         [](CIncrementalDataBuffer& b) { b.SetInt64(1LL << 40); },
         CIncrementalDataBuffer::eInt64,
         {false, false, true, false, false, false, false}},
        {"Float",
         [](CIncrementalDataBuffer& b) { b.SetFloat(0.5f); },
         CIncrementalDataBuffer::eFloat32,
         {false, false, false, true, false, false, false}},
        {"Double",
         [](CIncrementalDataBuffer& b) { b.SetDouble(0.25); },
         CIncrementalDataBuffer::eFloat64,
         {false, false, false, false, true, false, false}},
        {"String",
         [](CIncrementalDataBuffer& b) { b.SetString("abc"); },
         CIncrementalDataBuffer::eString,
         {false, false, false, false, false, true, false}},
        {"Bytes",
         [](CIncrementalDataBuffer& b) { b.SetBytes("xy", 2); },
         CIncrementalDataBuffer::eBytes,
         {false, false, false, false, false, false, true}},
        {"None",
         [](CIncrementalDataBuffer&) {},
         CIncrementalDataBuffer::eNone,
         {false, false, false, false, false, false, false}},
    };

    // The names become part of the test names, so each must be unique and made of letters, digits
    // or underscores.
    INSTANTIATE_TEST_SUITE_P(Types, IncrementalDataBufferTypes, ::testing::ValuesIn(kTypes),
                             [](const ::testing::TestParamInfo<CTypeCase>& info) { return info.param.m_Name; });

    TEST(IncrementalDataBuffer, ScalarsAndTextsComeBackAsStored)
    {
        CIncrementalDataBuffer buffer(0, nullptr);
        std::int64_t i64 = 0;
        buffer.SetInt64(-(1LL << 40));
        ASSERT_TRUE(buffer.GetInt64(i64));
        EXPECT_EQ(-(1LL << 40), i64);

        buffer.SetString("hello");
        // The length counts the terminator: five letters and one zero byte.
        EXPECT_EQ(6u, buffer.GetLength());
        char* text = nullptr;
        ASSERT_TRUE(buffer.GetString(text));
        EXPECT_STREQ("hello", text);
        delete[] text;

        // A null text is a value of its own: the type is eString although there is no data, and it
        // does not equal an empty text.
        buffer.SetString(nullptr);
        EXPECT_EQ(CIncrementalDataBuffer::eString, buffer.GetType());
        EXPECT_EQ(nullptr, buffer.GetData());
        // Points text at something real first, so the null found afterwards must come from
        // GetString.
        char sentinel = 'x';
        text = &sentinel;
        ASSERT_TRUE(buffer.GetString(text));
        EXPECT_EQ(nullptr, text);
        EXPECT_TRUE(buffer.IsEqualString(nullptr));
        EXPECT_FALSE(buffer.IsEqualString(""));
    }

    TEST(IncrementalDataBuffer, FailedGettersLeaveTheirOutput)
    {
        CIncrementalDataBuffer buffer(0, nullptr);
        buffer.SetInt32(5);
        double d = 1.5;
        EXPECT_FALSE(buffer.GetDouble(d));
        EXPECT_EQ(1.5, d);

        void* data = &buffer;
        std::int32_t signedSize = 99;
        EXPECT_FALSE(buffer.GetBytes(data, signedSize));
        EXPECT_EQ(&buffer, data);
        EXPECT_EQ(0, signedSize) << "the signed form reports size 0 also on a type mismatch";

        // Unlike the signed form, the unsigned one leaves the size as it was, so 99 survives.
        std::uint32_t unsignedSize = 99;
        EXPECT_FALSE(buffer.GetBytes(data, unsignedSize));
        EXPECT_EQ(99u, unsignedSize);
    }

    TEST(IncrementalDataBuffer, BytesAndBytesInto)
    {
        CIncrementalDataBuffer buffer(0, nullptr);
        // A negative size, and null data with a non-zero size, are both refused, and the buffer
        // keeps the type it had, here eNone.
        EXPECT_FALSE(buffer.SetBytes("x", -1));
        EXPECT_FALSE(buffer.SetBytes(nullptr, 3));
        EXPECT_EQ(CIncrementalDataBuffer::eNone, buffer.GetType());

        ASSERT_TRUE(buffer.SetBytes("abcd", 4));
        std::uint32_t size = 0;
        EXPECT_TRUE(buffer.GetBytesInto(nullptr, size));
        EXPECT_EQ(4u, size);

        // One byte too small: the call fails but still reports 4, so a caller can allocate that
        // much and try again.
        char small[3] = {};
        size = sizeof(small);
        EXPECT_FALSE(buffer.GetBytesInto(small, size));
        EXPECT_EQ(4u, size);

        char exact[4] = {};
        size = sizeof(exact);
        EXPECT_TRUE(buffer.GetBytesInto(exact, size));
        EXPECT_EQ(0, std::memcmp(exact, "abcd", 4));

        void* data = nullptr;
        std::int32_t signedSize = 0;
        ASSERT_TRUE(buffer.GetBytes(data, signedSize));
        EXPECT_EQ(4, signedSize);
        delete[] static_cast<char*>(data);

        // Null data is valid with size 0 and gives an empty value. The size passed in as 10 then
        // comes back as 0.
        ASSERT_TRUE(buffer.SetBytes(nullptr, 0));
        size = 10;
        EXPECT_TRUE(buffer.GetBytesInto(exact, size));
        EXPECT_EQ(0u, size);
        EXPECT_TRUE(buffer.IsEqualBytes(nullptr, 0));
        EXPECT_FALSE(buffer.IsEqualBytes("a", 1));
    }

    // With ==, a NaN would differ from itself and look changed at every comparison, while 0.0 and
    // -0.0 would look the same. Comparing bits gives the opposite in both cases.
    TEST(IncrementalDataBuffer, FloatsCompareByTheirBits)
    {
        CIncrementalDataBuffer buffer(0, nullptr);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        buffer.SetDouble(nan);
        EXPECT_TRUE(buffer.IsEqualDouble(nan));
        buffer.SetDouble(0.0);
        EXPECT_FALSE(buffer.IsEqualDouble(-0.0));
        EXPECT_FALSE(buffer.IsEqualFloat(0.0f)) << "types are never converted";
        buffer.SetFloat(std::nanf(""));
        EXPECT_TRUE(buffer.IsEqualFloat(std::nanf("")));
    }

    class CPair : public virtual ISerialize
    {
    public:
        CPair(std::int32_t a, std::int32_t b) : m_A(a), m_B(b) {}

        bool SerializeTo(IWriteDataStream& stream) const override
        {
            return stream.WriteInt32("a", m_A) && stream.WriteInt32("b", m_B);
        }

        std::int32_t m_A, m_B;
    };

    // Writes one value before it fails, so the tests meet an object that is already partly written
    // when SerializeTo returns false.
    class CFailing : public virtual ISerialize
    {
    public:
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            stream.WriteInt32("partial", 1);
            return false;
        }
    };

    class CPairReader : public virtual IDeSerialize
    {
    public:
        // If "a" is read and "b" is not, the result is false but m_A already has the new value.
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            return stream.ReadInt32("a", m_A) && stream.ReadInt32("b", m_B);
        }

        std::int32_t m_A = 0, m_B = 0;
    };

    TEST(IncrementalDataBuffer, ObjectValuesNestASnapshot)
    {
        CIncrementalDataBuffer first(0, nullptr);
        // Starts as true, so the false expected below must have been set by SetObject.
        bool identical = true;
        ASSERT_TRUE(first.SetObject(CPair(1, 2), nullptr, identical));
        EXPECT_FALSE(identical) << "without a previous value there is nothing to be identical to";
        ASSERT_NE(nullptr, first.GetObject());
        EXPECT_NE(0u, first.GetLength());

        CIncrementalDataBuffer same(0, nullptr);
        ASSERT_TRUE(same.SetObject(CPair(1, 2), &first, identical));
        EXPECT_TRUE(identical);
        // The new snapshot takes the previous buffer's snapshot as its base, which links the two
        // although each buffer holds a snapshot of its own.
        EXPECT_EQ(first.GetObject(), same.GetObject()->GetBase());

        CIncrementalDataBuffer changed(0, nullptr);
        ASSERT_TRUE(changed.SetObject(CPair(1, 3), &first, identical));
        EXPECT_FALSE(identical);

        CPairReader reader;
        ASSERT_TRUE(changed.DeSerializeObject(reader));
        EXPECT_EQ(1, reader.m_A);
        EXPECT_EQ(3, reader.m_B);

        EXPECT_FALSE(first.IsEqual(same)) << "object values are equal only when they are one snapshot";
        EXPECT_TRUE(first.IsEqual(first));

        CIncrementalDataBuffer failed(0, nullptr);
        EXPECT_FALSE(failed.SetObject(CFailing(), nullptr, identical));

        // Copying does not carry an object over: the copy comes up with type eNone and no
        // snapshot, so reading an object from it fails.
        CIncrementalDataBuffer copy(first);
        EXPECT_EQ(CIncrementalDataBuffer::eNone, copy.GetType());
        EXPECT_EQ(nullptr, copy.GetObject());
        EXPECT_FALSE(copy.DeSerializeObject(reader));
    }

    TEST(IncrementalDataBuffer, ACopyOwnsItsBytes)
    {
        CIncrementalDataBuffer source(0, nullptr);
        source.SetString("abc");
        CIncrementalDataBuffer copy(source);
        // The two arrays are separate, which is why the later SetString on source can't reach the
        // copy.
        EXPECT_NE(source.GetData(), copy.GetData());
        EXPECT_TRUE(copy.IsEqual(source));
        source.SetString("xyz");
        EXPECT_TRUE(copy.IsEqualString("abc"));
    }

    TEST(IncrementalDataBuffer, AttachTakesOverTheData)
    {
        CIncrementalDataBuffer buffer(4, nullptr);
        // Comes from new char[] and is not freed here, since Attach hands it to the buffer; the
        // same goes for the snapshot attached next.
        char* bytes = new char[2]{'o', 'k'};
        buffer.Attach(bytes, 2, CIncrementalDataBuffer::eBytes);
        EXPECT_TRUE(buffer.IsEqualBytes("ok", 2));

        // Objects are attached with the constant kObjectLength in place of a byte count.
        buffer.Attach(new CIncrementalMemDataObject(nullptr), CIncrementalDataBuffer::kObjectLength,
                      CIncrementalDataBuffer::eObject);
        EXPECT_NE(nullptr, buffer.GetObject());
    }

    TEST(IncrementalSnapshot, ReadsNeverConvertTypes)
    {
        CIncrementalMemDataObject snapshot(nullptr);
        ASSERT_TRUE(snapshot.WriteInt32("count", 4));
        std::int64_t wide = 77;
        EXPECT_FALSE(snapshot.ReadInt64("count", wide));
        EXPECT_EQ(77, wide);
        std::int32_t narrow = 0;
        EXPECT_TRUE(snapshot.ReadInt32("count", narrow));
        EXPECT_EQ(4, narrow);
        EXPECT_FALSE(snapshot.ReadInt32("absent", narrow));
        EXPECT_FALSE(snapshot.ReadInt32(nullptr, narrow));
        EXPECT_FALSE(snapshot.IsIncremental());

        ASSERT_TRUE(snapshot.WriteString("count", "four"));
        EXPECT_FALSE(snapshot.ReadInt32("count", narrow)) << "a name holds one value, the last written";
    }

    // Null and empty names are both refused for writing, which is stricter than the fake stream,
    // where only null is.
    TEST(IncrementalSnapshot, NamesMustBeGiven)
    {
        CIncrementalMemDataObject snapshot(nullptr);
        EXPECT_FALSE(snapshot.WriteInt32(nullptr, 1));
        EXPECT_FALSE(snapshot.WriteInt32("", 1));
        EXPECT_FALSE(snapshot.WriteObject("", CPair(1, 2)));
        EXPECT_FALSE(snapshot.HasAttribute(""));
        EXPECT_FALSE(snapshot.HasAttribute(nullptr));
        // Removal reports success even when there was nothing to remove, for a null name as well
        // as an unknown one.
        EXPECT_TRUE(snapshot.RemoveAttribute(nullptr));
        EXPECT_TRUE(snapshot.RemoveAttribute("absent"));
    }

    // Identity to the base is what decides whether a state is stored; it covers values and names alike.
    TEST(IncrementalSnapshot, IdentityToTheBase)
    {
        CIncrementalMemDataObject base(nullptr);
        base.WriteInt32("a", 1);
        base.WriteString("s", "text");
        base.WriteObject("o", CPair(1, 2));
        EXPECT_FALSE(base.IsIdenticalToBase());

        CIncrementalMemDataObject same(&base, false, nullptr);
        EXPECT_FALSE(same.IsIdenticalToBase()) << "nothing written differs, but the base's values are missing";
        // The values are written in another order than in the base, which shows that the order of
        // writes does not matter.
        same.WriteString("s", "text");
        same.WriteObject("o", CPair(1, 2));
        same.WriteInt32("a", 1);
        EXPECT_TRUE(same.IsIdenticalToBase());

        CIncrementalMemDataObject fewer(&base, false, nullptr);
        fewer.WriteInt32("a", 1);
        fewer.WriteString("s", "text");
        EXPECT_FALSE(fewer.IsIdenticalToBase()) << "a value of the base is missing";

        CIncrementalMemDataObject nested(&base, false, nullptr);
        nested.WriteInt32("a", 1);
        nested.WriteString("s", "text");
        // The top-level names all match; the one changed number inside the nested pair is enough
        // to break identity.
        nested.WriteObject("o", CPair(1, 3));
        EXPECT_FALSE(nested.IsIdenticalToBase());

        // After Clear the answer is false. The flag is reset before the same three values are
        // written again, and with the full set in place the answer is true once more.
        same.Clear();
        EXPECT_FALSE(same.IsIdenticalToBase());
        same.ResetIdenticalFlag();
        same.WriteInt32("a", 1);
        same.WriteString("s", "text");
        same.WriteObject("o", CPair(1, 2));
        EXPECT_TRUE(same.IsIdenticalToBase());
        // Dropping the base ends identity even though the values have not changed.
        same.Rebase(nullptr);
        EXPECT_FALSE(same.IsIdenticalToBase());
        EXPECT_EQ(nullptr, same.GetBase());
    }

    // The failed write also drops the pair stored before, so the name ends up absent and does not
    // keep its old value.
    TEST(IncrementalSnapshot, AFailingObjectIsNotStored)
    {
        CIncrementalMemDataObject snapshot(nullptr);
        snapshot.WriteObject("o", CPair(1, 2));
        EXPECT_FALSE(snapshot.WriteObject("o", CFailing()));
        EXPECT_FALSE(snapshot.HasAttribute("o"));
    }

    TEST(IncrementalSnapshot, SharedValuesOutliveTheirFirstSnapshot)
    {
        auto base = std::make_unique<CIncrementalMemDataObject>(nullptr);
        base->WriteString("s", "kept");
        base->WriteObject("o", CPair(5, 6));
        CIncrementalMemDataObject next(base.get(), false, nullptr);
        next.WriteString("s", "kept");
        next.WriteObject("o", CPair(5, 6));
        // Destroys the base before anything is read from next, so the values the two have in
        // common must not depend on the base's lifetime.
        base.reset();

        char* text = nullptr;
        ASSERT_TRUE(next.ReadString("s", text));
        EXPECT_STREQ("kept", text);
        delete[] text;
        CPairReader reader;
        ASSERT_TRUE(next.ReadObject("o", reader));
        EXPECT_EQ(6, reader.m_B);
    }
} // namespace IncrementalDataBufferTest
