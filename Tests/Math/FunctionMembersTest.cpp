#include "FunctionTestSupport.h"

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <string>

namespace MathTest
{
    // A function with one parameter, declared and registered the way every function class is; it counts its live
    // objects so that the tests see every deletion.
    class CTestScale : public virtual Pellam::Math::IFunction
    {
    public:
        static inline int s_Live = 0;

        explicit CTestScale(double factor = 1.0) : m_Factor(factor) { ++s_Live; }
        CTestScale(const CTestScale& other) : IFunction(), m_Factor(other.m_Factor) { ++s_Live; }
        ~CTestScale() override { --s_Live; }

        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteDouble("factor", m_Factor);
        }
        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CTestScale>(); }
        double Evaluate(double x) const override { return m_Factor * x; }
        IFunction* Clone() const override { return new CTestScale(*this); }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            return Pellam::Math::ReadValue(stream, "factor", m_Factor, 1.0);
        }

        double m_Factor;
    };
} // namespace MathTest

PELLAM_DECLARE_FUNCTION_CLASS(::MathTest::CTestScale, ::Pellam::Math::IFunction);
PELLAM_DEFINE_FUNCTION_CLASS(::MathTest::CTestScale, ::Pellam::Math::IFunction, "CTestScale",
                             "{5E0B7A24-91C3-4F8D-A6E2-3D7F0C1B9A58}");

namespace FunctionMembersTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    using MemDataTest::CIncrementalView;
    using MemDataTest::Writer;
    using Pellam::Serialization::BuildContentKey;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IWriteDataStream;
    using CMember = Pellam::Core::TOwnershipWithClone<const IFunction>;

    constexpr const char* kTestScaleID = "{5E0B7A24-91C3-4F8D-A6E2-3D7F0C1B9A58}";
    constexpr const char* kIdentityID = "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}";
    constexpr const char* kSquareID = "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}";

    const IFunction& SharedIdentity()
    {
        return TFunction<&FunctionsLibrary::Identity>::GetStaticInstance();
    }

    // A stored member "f" holding only the content of a CTestScale, as an incremental stream carries a change of
    // the same class; with the type when asked.
    void StoreScaleContent(CMemDataObject& stored, double factor, bool withType)
    {
        stored.WriteObject("f", Writer([=](IWriteDataStream& member) {
                               if (withType)
                                   member.WriteString("type", kTestScaleID);
                               return member.WriteObject(BuildContentKey(kTestScaleID).GetCString(),
                                                         Writer([=](IWriteDataStream& content) {
                                                             return content.WriteDouble("factor", factor);
                                                         }));
                           }));
    }

    class FunctionMemberTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_LiveAtStart = CTestScale::s_Live; }
        void TearDown() override
        {
            // The shared instance must have survived whatever the test did to members borrowing it.
            EXPECT_EQ(SharedIdentity().Evaluate(2.0), 2.0);
            EXPECT_STREQ(SharedIdentity().GetTypeName(), kIdentityID);
            EXPECT_EQ(CTestScale::s_Live, m_LiveAtStart);
        }

        int m_LiveAtStart = 0;
    };

    TEST(FunctionClass, DeclaredClassIsCreatedByItsIDAndTheFunctionIDOnly)
    {
        EXPECT_TRUE((TFunctionClassRegistration<CTestScale, IFunction>::s_Registered));
        EXPECT_STREQ(Pellam::Runtime::TTypeInfo<CTestScale>::GetInstance().GetName(), "CTestScale");
        EXPECT_STREQ(Pellam::Runtime::TTypeInfo<CTestScale>::GetInstance().GetTypeID(), kTestScaleID);
        // The first registration of a pair stays.
        EXPECT_FALSE((TFunctionClassRegistration<CTestScale, IFunction>::Register()));

        const auto created = Create<IFunction>(kTestScaleID, kFunctionID);
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->GetTypeName(), kTestScaleID);
        EXPECT_EQ(created->Evaluate(3.0), 3.0);
        EXPECT_EQ(Create<IFunction>(kTestScaleID, kBinaryFunctionID), nullptr);

        const auto identity = Create<IFunction>(kIdentityID, kFunctionID);
        ASSERT_NE(identity, nullptr);
        EXPECT_EQ(identity->Evaluate(-7.25), -7.25);
        EXPECT_EQ(Create<IFunction>(kIdentityID, kBinaryFunctionID), nullptr);
        EXPECT_EQ(Create<IFunction>(kIdentityID, "{00000000-0000-0000-0000-000000000000}"), nullptr);
        EXPECT_EQ(Create<IFunction>("{00000000-0000-0000-0000-000000000000}", kFunctionID), nullptr);
    }

    TEST_F(FunctionMemberTest, ParametersRoundTripCompleteAndIncremental)
    {
        const CTestScale scale(2.5);
        const auto stored = Store<IFunction>(&scale);
        for (const bool incremental : {false, true})
        {
            bool result = false;
            const auto read = Load<IFunction>(*stored, incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(read, nullptr);
            EXPECT_STREQ(read->GetTypeName(), kTestScaleID);
            for (const double x : Grid())
                EXPECT_EQ(read->Evaluate(x), scale.Evaluate(x));
        }
        const std::unique_ptr<IFunction> clone(scale.Clone());
        for (const double x : Grid())
            EXPECT_EQ(clone->Evaluate(x), scale.Evaluate(x));
    }

    TEST_F(FunctionMemberTest, EmptyMemberReadsBackEmptyAndDeletesOnlyWhatWasOwned)
    {
        const auto stored = Store<IFunction>(nullptr);
        EXPECT_EQ(MemDataTest::ContentOf(*stored), "{f=o:{isNull=b:1;};}");

        CMember owned(new CTestScale(3.0), 1);
        EXPECT_TRUE(ReadMember(*stored, "f", owned));
        EXPECT_EQ(owned.Get(), nullptr);

        CMember borrowed(&SharedIdentity(), 0);
        EXPECT_TRUE(ReadMember(*stored, "f", borrowed));
        EXPECT_EQ(borrowed.Get(), nullptr);
        EXPECT_EQ(borrowed.GetOwnership(), 1);
    }

    // A member that may not be empty gets an owned default in place of a stored empty member, so the shared
    // instance it borrowed is never marked as owned and deleted later.
    TEST_F(FunctionMemberTest, StoredEmptyMemberOverSharedInstanceGivesAnOwnedDefault)
    {
        const auto stored = Store<IFunction>(nullptr);
        for (const bool incremental : {false, true})
        {
            const CIncrementalView view(*stored);
            auto member = std::make_unique<CMember>(&SharedIdentity(), 0);
            EXPECT_TRUE(incremental ? ReadMember(view, "f", *member, SharedIdentity())
                                    : ReadMember(*stored, "f", *member, SharedIdentity()));
            ASSERT_NE(member->Get(), nullptr);
            EXPECT_NE(member->Get(), &SharedIdentity());
            EXPECT_EQ(member->GetOwnership(), 1);
            EXPECT_STREQ(member->Get()->GetTypeName(), kIdentityID);
            member.reset();
        }
    }

    TEST_F(FunctionMemberTest, MemberOfAnotherClassReplacesTheHeldObject)
    {
        const auto stored = Store<IFunction>(&TFunction<&FunctionsLibrary::Square>::GetStaticInstance());

        CMember owned(new CTestScale(3.0), 1);
        ASSERT_EQ(CTestScale::s_Live, m_LiveAtStart + 1);
        EXPECT_TRUE(ReadMember(*stored, "f", owned, SharedIdentity()));
        EXPECT_EQ(CTestScale::s_Live, m_LiveAtStart);
        ASSERT_NE(owned.Get(), nullptr);
        EXPECT_STREQ(owned.Get()->GetTypeName(), kSquareID);
        EXPECT_EQ(owned.GetOwnership(), 1);

        const CTestScale callers(4.0);
        CMember borrowed(&callers, 0);
        EXPECT_TRUE(ReadMember(CIncrementalView(*stored), "f", borrowed, SharedIdentity()));
        EXPECT_STREQ(borrowed.Get()->GetTypeName(), kSquareID);
        EXPECT_EQ(borrowed.GetOwnership(), 1);
        EXPECT_EQ(callers.m_Factor, 4.0);
        EXPECT_EQ(CTestScale::s_Live, m_LiveAtStart + 1);
    }

    TEST_F(FunctionMemberTest, IncrementalChangeOfABorrowedObjectGoesIntoAnOwnedClone)
    {
        for (const bool withType : {false, true})
        {
            CMemDataObject stored;
            StoreScaleContent(stored, 3.0, withType);
            const CTestScale callers(2.0);
            CMember member(&callers, 0);
            EXPECT_TRUE(ReadMember(CIncrementalView(stored), "f", member));
            ASSERT_NE(member.Get(), nullptr);
            EXPECT_NE(member.Get(), &callers);
            EXPECT_EQ(member.GetOwnership(), 1);
            EXPECT_EQ(member.Get()->Evaluate(1.0), 3.0);
            EXPECT_EQ(callers.m_Factor, 2.0);
        }

        // The shared identity instance, given content of its own type only: a private clone, shared untouched.
        CMemDataObject stored;
        stored.WriteObject("f", Writer([](IWriteDataStream& member) {
                               return member.WriteObject(BuildContentKey(kIdentityID).GetCString(),
                                                         Writer([](IWriteDataStream&) { return true; }));
                           }));
        CMember member(&SharedIdentity(), 0);
        EXPECT_TRUE(ReadMember(CIncrementalView(stored), "f", member, SharedIdentity()));
        EXPECT_NE(member.Get(), &SharedIdentity());
        EXPECT_EQ(member.GetOwnership(), 1);
        EXPECT_STREQ(member.Get()->GetTypeName(), kIdentityID);
    }

    TEST_F(FunctionMemberTest, IncrementalChangeOfAnOwnedObjectIsReadInPlace)
    {
        CMemDataObject stored;
        StoreScaleContent(stored, 3.0, false);
        auto* own = new CTestScale(2.0);
        CMember member(own, 1);
        EXPECT_TRUE(ReadMember(CIncrementalView(stored), "f", member));
        EXPECT_EQ(member.Get(), own);
        EXPECT_EQ(own->m_Factor, 3.0);
    }

    // Missing member, unregistered class, or a content the class cannot read: a full stream gives the default and
    // false, an incremental one keeps the value and gives true.
    TEST_F(FunctionMemberTest, UnreadableMemberFollowsTheIncrementalRule)
    {
        CMemDataObject missing;
        CMemDataObject unknown;
        unknown.WriteObject("f", Writer([](IWriteDataStream& member) {
                                member.WriteBool("isNull", false);
                                return member.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
                            }));
        CMemDataObject notAnObject;
        notAnObject.WriteDouble("f", 1.0);
        CMemDataObject noContent;
        noContent.WriteObject("f", Writer([](IWriteDataStream& member) {
                                  member.WriteBool("isNull", false);
                                  member.WriteString("type", kTestScaleID);
                                  return member.WriteObject(BuildContentKey(kTestScaleID).GetCString(),
                                                            Writer([](IWriteDataStream&) { return true; }));
                              }));
        const CMemDataObject* streams[] = {&missing, &unknown, &notAnObject, &noContent};

        for (const CMemDataObject* stream : streams)
        {
            CMember full(new CTestScale(5.0), 1);
            EXPECT_FALSE(ReadMember(*stream, "f", full, SharedIdentity()));
            EXPECT_EQ(full.Get(), &SharedIdentity());
            EXPECT_EQ(full.GetOwnership(), 0);

            auto* own = new CTestScale(5.0);
            CMember incremental(own, 1);
            EXPECT_TRUE(ReadMember(CIncrementalView(*stream), "f", incremental, SharedIdentity()));
            EXPECT_EQ(incremental.Get(), own);
            EXPECT_EQ(incremental.GetOwnership(), 1);

            if (stream == &noContent)
                continue;
            CMember borrowed(&SharedIdentity(), 0);
            EXPECT_TRUE(ReadMember(CIncrementalView(*stream), "f", borrowed));
            EXPECT_EQ(borrowed.Get(), &SharedIdentity());
            EXPECT_EQ(borrowed.GetOwnership(), 0);
        }

        // Without a default a member that cannot be read stays as it is, the result telling the failure.
        auto* own = new CTestScale(5.0);
        CMember member(own, 1);
        EXPECT_FALSE(ReadMember(missing, "f", member));
        EXPECT_EQ(member.Get(), own);
    }

    TEST(FunctionMembers, ScalarAttributesFollowTheIncrementalRule)
    {
        CMemDataObject stored;
        stored.WriteDouble("d", 2.5);
        stored.WriteInt32("i", 7);
        stored.WriteBool("b", true);

        double d = 0.0;
        std::int32_t i = 0;
        bool b = false;
        EXPECT_TRUE(ReadValue(stored, "d", d, -1.0));
        EXPECT_TRUE(ReadValue(stored, "i", i, -1));
        EXPECT_TRUE(ReadValue(stored, "b", b, false));
        EXPECT_EQ(d, 2.5);
        EXPECT_EQ(i, 7);
        EXPECT_TRUE(b);

        const CIncrementalView view(stored);
        // Missing, or stored with another type.
        for (const char* name : {"none", "i"})
        {
            d = 4.0;
            EXPECT_TRUE(ReadValue(view, name, d, -1.0));
            EXPECT_EQ(d, 4.0);
            EXPECT_FALSE(ReadValue(stored, name, d, -1.0));
            EXPECT_EQ(d, -1.0);
        }
        EXPECT_FALSE(ReadValue(stored, "d", i, 9));
        EXPECT_EQ(i, 9);
        EXPECT_FALSE(ReadValue(stored, "d", b, true));
        EXPECT_TRUE(b);
        EXPECT_TRUE(IncrementalResult(false, view));
        EXPECT_FALSE(IncrementalResult(false, stored));
        EXPECT_TRUE(IncrementalResult(true, stored));
    }

    TEST_F(FunctionMemberTest, MakeOwnedClonesOnlyBorrowedObjects)
    {
        const CTestScale callers(2.0);
        CMember borrowed(&callers, 0);
        MakeOwned(borrowed);
        EXPECT_NE(borrowed.Get(), &callers);
        EXPECT_EQ(borrowed.GetOwnership(), 1);
        EXPECT_EQ(borrowed.Get()->Evaluate(1.0), 2.0);

        auto* own = new CTestScale(3.0);
        CMember owned(own, 1);
        MakeOwned(owned);
        EXPECT_EQ(owned.Get(), own);

        CMember empty(nullptr, 0);
        MakeOwned(empty);
        EXPECT_EQ(empty.Get(), nullptr);
    }

    TEST_F(FunctionMemberTest, HolderCopiesOwnFreshClones)
    {
        const CMember borrowed(&SharedIdentity(), 0);
        const CMember copy(borrowed);
        EXPECT_NE(copy.Get(), &SharedIdentity());
        EXPECT_EQ(copy.GetOwnership(), 1);
        EXPECT_STREQ(copy.Get()->GetTypeName(), kIdentityID);
    }
} // namespace FunctionMembersTest
