#include "FakeDataStream.h"
#include "TestShapes.h"

#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/Serialization/Base64.h"
#include "Pellam/Serialization/CTypeDeSerializerTester.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/TOwnershipWithCloneTypeDeSerializer.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PolymorphicMemberTest
{
    using namespace Pellam::Serialization;
    using namespace SerializationTest;

    using CShapeReader = TRuntimeDeSerializer<ITestShape>;
    using CShapeMember = Pellam::Core::TOwnershipWithClone<const ITestShape>;

    std::string ContentKey(const char* type)
    {
        return BuildContentKey(type).GetCString();
    }

    // Leak and double-delete checks without relying on the sanitizer alone.
    class PolymorphicMemberTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_LiveAtStart = ITestShape::s_Live; }
        void TearDown() override { EXPECT_EQ(ITestShape::s_Live, m_LiveAtStart); }

        // A stored member as CTypeSerializer writes it.
        static CFakeDataStream& AddMember(CFakeDataStream& stream, const char* name, const char* type,
                                          const char* attribute, double size)
        {
            CFakeDataStream& member = stream.AddChild(name);
            member.WriteBool("isNull", false);
            member.WriteString("type", type);
            member.AddChild(ContentKey(type)).WriteDouble(attribute, size);
            return member;
        }

        int m_LiveAtStart = 0;
    };

    TEST(ContentKey, IsTheNameSafeEncodingOfContentAndType)
    {
        const char* guid = kCircleClassID;
        ASSERT_EQ(std::strlen(guid), 38u);
        const std::string key = ContentKey(guid);
        // 45 bytes make 15 full groups of four characters, so there is no padding to drop.
        EXPECT_EQ(key.size(), 60u);
        for (const char c : key)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_') << c;

        const std::string plain = std::string("content") + guid;
        const std::unique_ptr<char[]> expected(Pellam::Core::EncodeBase64Name(
            reinterpret_cast<const unsigned char*>(plain.data()), static_cast<unsigned>(plain.size())));
        EXPECT_EQ(key, expected.get());
        EXPECT_NE(ContentKey(kCircleClassID), ContentKey(kSquareClassID));
        // "content" alone: 7 bytes, the last group of one byte giving two characters.
        EXPECT_EQ(ContentKey(nullptr), "Y29udGVudA");
    }

    TEST_F(PolymorphicMemberTest, NullMemberWritesOnlyIsNullAndReadsBackEmpty)
    {
        CFakeDataStream stream;
        ASSERT_TRUE(stream.WriteObject("shape", CTypeSerializer(nullptr)));
        const CFakeDataStream* member = stream.GetChild("shape");
        ASSERT_NE(member, nullptr);
        ASSERT_EQ(member->m_Values.size(), 1u);
        EXPECT_TRUE(std::get<bool>(member->m_Values.at("isNull")));

        CCircle held;
        ITestShape* slot = &held;
        CShapeReader reader(&slot);
        EXPECT_TRUE(stream.ReadObject("shape", reader));
        EXPECT_EQ(slot, nullptr);
    }

    TEST_F(PolymorphicMemberTest, MemberIsWrittenWithTypeAndContentKeyAndRecreatedByClass)
    {
        CFakeDataStream stream;
        const CCircle circle(2.5);
        ASSERT_TRUE(stream.WriteObject("shape", CTypeSerializer(&circle)));
        const CFakeDataStream* member = stream.GetChild("shape");
        ASSERT_NE(member, nullptr);
        EXPECT_FALSE(std::get<bool>(member->m_Values.at("isNull")));
        EXPECT_EQ(*std::get<CFakeDataStream::Text>(member->m_Values.at("type")), kCircleClassID);
        const CFakeDataStream* content = member->GetChild(ContentKey(kCircleClassID));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(std::get<double>(content->m_Values.at("radius")), 2.5);

        ITestShape* slot = nullptr;
        CShapeReader reader(&slot);
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        const std::unique_ptr<ITestShape> created(slot);
        ASSERT_NE(dynamic_cast<CCircle*>(slot), nullptr);
        EXPECT_EQ(slot->GetSize(), 2.5);
    }

    TEST_F(PolymorphicMemberTest, MemberOfTheSameClassIsReadInPlace)
    {
        CFakeDataStream stream;
        AddMember(stream, "shape", kCircleClassID, "radius", 4.0);
        CCircle held(1.0);
        ITestShape* slot = &held;
        CShapeReader reader(&slot);
        EXPECT_TRUE(stream.ReadObject("shape", reader));
        EXPECT_EQ(slot, &held);
        EXPECT_EQ(held.GetSize(), 4.0);
    }

    TEST_F(PolymorphicMemberTest, MemberOfAnotherClassIsReplacedWithoutDeletingTheOldOne)
    {
        CFakeDataStream stream;
        AddMember(stream, "shape", kSquareClassID, "side", 3.0);
        CCircle held(1.0);
        ITestShape* slot = &held;
        CShapeReader reader(&slot);
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        const std::unique_ptr<ITestShape> created(slot);
        ASSERT_NE(dynamic_cast<CSquare*>(slot), nullptr);
        EXPECT_EQ(slot->GetSize(), 3.0);
        EXPECT_EQ(held.GetSize(), 1.0);
    }

    TEST_F(PolymorphicMemberTest, UnregisteredClassEmptiesTheSlotAndFails)
    {
        CFakeDataStream stream;
        AddMember(stream, "shape", kUnknownClassID, "radius", 3.0);
        CCircle held;
        ITestShape* slot = &held;
        CShapeReader reader(&slot);
        EXPECT_FALSE(stream.ReadObject("shape", reader));
        EXPECT_EQ(slot, nullptr);
    }

    TEST_F(PolymorphicMemberTest, ContentUnderThePlainNameIsAccepted)
    {
        CFakeDataStream stream;
        CFakeDataStream& member = stream.AddChild("shape");
        member.WriteBool("isNull", false);
        member.WriteString("type", kCircleClassID);
        member.AddChild("content").WriteDouble("radius", 6.0);

        ITestShape* slot = nullptr;
        CShapeReader reader(&slot);
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        const std::unique_ptr<ITestShape> created(slot);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->GetSize(), 6.0);
    }

    TEST_F(PolymorphicMemberTest, ContentOfAnotherClassIsNotReadIntoTheNewObject)
    {
        // The content sits under the square's key, the type says circle: no content for the circle is found.
        CFakeDataStream stream;
        CFakeDataStream& member = stream.AddChild("shape");
        member.WriteBool("isNull", false);
        member.WriteString("type", kCircleClassID);
        member.AddChild(ContentKey(kSquareClassID)).WriteDouble("radius", 6.0);

        ITestShape* slot = nullptr;
        CShapeReader reader(&slot);
        EXPECT_FALSE(stream.ReadObject("shape", reader));
        EXPECT_EQ(slot, nullptr);
    }

    TEST_F(PolymorphicMemberTest, FailedContentDeletesTheNewObject)
    {
        CFakeDataStream stream;
        CFakeDataStream& member = stream.AddChild("shape");
        member.WriteBool("isNull", false);
        member.WriteString("type", kCircleClassID);
        member.AddChild(ContentKey(kCircleClassID));

        ITestShape* slot = nullptr;
        CShapeReader reader(&slot);
        EXPECT_FALSE(stream.ReadObject("shape", reader));
        EXPECT_EQ(slot, nullptr);
    }

    class CCountCreations : public Pellam::Core::TIArgCommand<ITestShape*>
    {
    public:
        void Execute(ITestShape* shape) override
        {
            m_Created.push_back(shape);
            m_SizeSeen = shape->GetSize();
        }
        std::vector<ITestShape*> m_Created;
        double m_SizeSeen = 0;
    };

    TEST_F(PolymorphicMemberTest, CreationCommandSeesTheNewObjectBeforeItIsRead)
    {
        CFakeDataStream stream;
        AddMember(stream, "shape", kCircleClassID, "radius", 9.0);
        CCountCreations command;
        ITestShape* slot = nullptr;
        CShapeReader reader(&slot, &command);
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        const std::unique_ptr<ITestShape> created(slot);
        ASSERT_EQ(command.m_Created.size(), 1u);
        EXPECT_EQ(command.m_Created[0], slot);
        EXPECT_EQ(command.m_SizeSeen, 1.0);
    }

    struct MissingAttributeCase
    {
        const char* label;
        bool incremental;
        bool writeIsNull;
        bool writeType;
        bool slotHoldsObject;
        bool expectedResult;
        double expectedSize;
    };

    class RuntimeDeSerializerMissing : public PolymorphicMemberTest,
                                       public ::testing::WithParamInterface<MissingAttributeCase>
    {};

    TEST_P(RuntimeDeSerializerMissing, FollowsTheStreamKind)
    {
        const MissingAttributeCase& c = GetParam();
        CFakeDataStream stream(c.incremental);
        CFakeDataStream& member = AddMember(stream, "shape", kCircleClassID, "radius", 5.0);
        if (!c.writeIsNull)
            member.Remove("isNull");
        if (!c.writeType)
            member.Remove("type");

        CCircle held(1.0);
        ITestShape* slot = c.slotHoldsObject ? &held : nullptr;
        CShapeReader reader(&slot);
        EXPECT_EQ(stream.ReadObject("shape", reader), c.expectedResult);
        EXPECT_EQ(slot, c.slotHoldsObject ? &held : nullptr);
        EXPECT_EQ(held.GetSize(), c.expectedSize);
    }

    INSTANTIATE_TEST_SUITE_P(
        Cases, RuntimeDeSerializerMissing,
        ::testing::Values(MissingAttributeCase{"CompleteWithoutIsNull", false, false, true, true, false, 1.0},
                          MissingAttributeCase{"IncrementalWithoutIsNull", true, false, true, true, true, 5.0},
                          MissingAttributeCase{"CompleteWithoutType", false, true, false, true, false, 1.0},
                          MissingAttributeCase{"IncrementalWithoutTypeRereadsHeld", true, true, false, true, true, 5.0},
                          MissingAttributeCase{"IncrementalWithoutTypeAndEmptySlot", true, true, false, false, false,
                                               1.0}),
        [](const auto& info) { return std::string(info.param.label); });

    TEST_F(PolymorphicMemberTest, ReaderWithoutSlotFails)
    {
        CFakeDataStream stream;
        AddMember(stream, "shape", kCircleClassID, "radius", 5.0);
        CShapeReader reader(nullptr);
        EXPECT_FALSE(stream.ReadObject("shape", reader));
        EXPECT_EQ(reader.GetObject(), nullptr);
    }

    TEST_F(PolymorphicMemberTest, DefaultReaderKeepsWhatItCreatesAcrossCopies)
    {
        CFakeDataStream stream;
        AddMember(stream, "shape", kSquareClassID, "side", 2.0);
        CShapeReader reader;
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        CShapeReader copy(reader);
        CShapeReader assigned;
        assigned = reader;
        const std::unique_ptr<ITestShape> created(reader.GetObject());
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(copy.GetObject(), created.get());
        // Each copy has its own slot: emptying one leaves the others.
        copy.SetObject(nullptr);
        EXPECT_EQ(assigned.GetObject(), created.get());
        EXPECT_EQ(reader.GetObject(), created.get());
    }

    // TOwnershipWithClone members.

    TEST_F(PolymorphicMemberTest, BorrowedMemberUpdatedIncrementallyGetsAPrivateClone)
    {
        CFakeDataStream stream(true);
        CFakeDataStream& member = stream.AddChild("shape");
        member.AddChild(ContentKey(kCircleClassID)).WriteDouble("radius", 7.0);

        const CCircle shared(1.0);
        CShapeMember holder(&shared, 0);
        TOwnershipWithCloneTypeDeSerializer<ITestShape> reader(holder);
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        EXPECT_EQ(shared.GetSize(), 1.0);
        ASSERT_NE(holder.Get(), &shared);
        EXPECT_EQ(holder.GetOwnership(), 1);
        EXPECT_EQ(holder->GetSize(), 7.0);
    }

    TEST_F(PolymorphicMemberTest, BorrowedMemberEmptiedIncrementallyDropsItsClone)
    {
        CFakeDataStream stream(true);
        stream.AddChild("shape").WriteBool("isNull", true);

        const CCircle shared(1.0);
        CShapeMember holder(&shared, 0);
        TOwnershipWithCloneTypeDeSerializer<ITestShape> reader(holder);
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(holder.GetOwnership(), 1);
    }

    TEST_F(PolymorphicMemberTest, BorrowedMemberReadFromACompleteStreamIsRecreated)
    {
        CFakeDataStream stream;
        AddMember(stream, "shape", kCircleClassID, "radius", 3.0);

        const CCircle shared(1.0);
        CShapeMember holder(&shared, 0);
        TOwnershipWithCloneTypeDeSerializer<ITestShape> reader(holder);
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        EXPECT_NE(holder.Get(), &shared);
        EXPECT_EQ(holder.GetOwnership(), 1);
        EXPECT_EQ(holder->GetSize(), 3.0);
        EXPECT_EQ(shared.GetSize(), 1.0);
    }

    TEST_F(PolymorphicMemberTest, OwnedMemberOfAnotherClassIsReplacedAndDeleted)
    {
        CFakeDataStream stream;
        AddMember(stream, "shape", kSquareClassID, "side", 8.0);

        CShapeMember holder(new CCircle(1.0), 1);
        TOwnershipWithCloneTypeDeSerializer<ITestShape> reader(holder);
        ASSERT_TRUE(stream.ReadObject("shape", reader));
        ASSERT_NE(dynamic_cast<const CSquare*>(holder.Get()), nullptr);
        EXPECT_EQ(holder->GetSize(), 8.0);
        EXPECT_EQ(ITestShape::s_Live, m_LiveAtStart + 1);
    }

    struct FailureCase
    {
        bool incremental;
        bool expectedResult;
    };

    class OwnershipReaderFailure : public PolymorphicMemberTest, public ::testing::WithParamInterface<FailureCase>
    {};

    // A failed read leaves the member as it was; an incremental stream reports no error.
    TEST_P(OwnershipReaderFailure, LeavesTheMemberUnchanged)
    {
        CFakeDataStream stream(GetParam().incremental);
        AddMember(stream, "shape", kUnknownClassID, "radius", 8.0);

        CCircle* owned = new CCircle(2.0);
        CShapeMember holder(owned, 1);
        TOwnershipWithCloneTypeDeSerializer<ITestShape> reader(holder);
        EXPECT_EQ(stream.ReadObject("shape", reader), GetParam().expectedResult);
        EXPECT_EQ(holder.Get(), owned);
        EXPECT_EQ(holder.GetOwnership(), 1);
        EXPECT_EQ(owned->GetSize(), 2.0);
    }

    INSTANTIATE_TEST_SUITE_P(Kinds, OwnershipReaderFailure,
                             ::testing::Values(FailureCase{false, false}, FailureCase{true, true}));

    // CTypeDeSerializerTester.

    struct TesterCase
    {
        bool incremental;
        bool writeIsNull;
        bool writeType;
        bool expectedHasIsNull;
        bool expectedHasType;
    };

    class TypeDeSerializerTester : public ::testing::TestWithParam<TesterCase>
    {};

    TEST_P(TypeDeSerializerTester, RecordsWhatTheMemberCarries)
    {
        const TesterCase& c = GetParam();
        CFakeDataStream stream(c.incremental);
        CFakeDataStream& member = stream.AddChild("shape");
        if (c.writeIsNull)
            member.WriteBool("isNull", false);
        if (c.writeType)
            member.WriteString("type", kCircleClassID);

        CTypeDeSerializerTester tester;
        EXPECT_TRUE(stream.ReadObject("shape", tester));
        EXPECT_TRUE(tester.m_Tested);
        EXPECT_EQ(tester.m_Incremental, c.incremental);
        EXPECT_EQ(tester.m_HasIsNull, c.expectedHasIsNull);
        EXPECT_EQ(tester.m_HasType, c.expectedHasType);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, TypeDeSerializerTester,
                             ::testing::Values(TesterCase{true, true, true, true, true},
                                               TesterCase{true, false, false, false, false},
                                               TesterCase{true, true, false, true, false},
                                               // Only incremental streams are probed for the two attributes.
                                               TesterCase{false, true, true, false, false}));

    TEST(TypeDeSerializerTesterAbsent, IsNotReachedWhenTheMemberIsMissing)
    {
        CFakeDataStream stream(true);
        CTypeDeSerializerTester tester;
        EXPECT_FALSE(stream.ReadObject("shape", tester));
        EXPECT_FALSE(tester.m_Tested);
    }
} // namespace PolymorphicMemberTest
