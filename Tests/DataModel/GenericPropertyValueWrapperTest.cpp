/*
 * Runs the same checks on two property value wrappers, one holding a curve and one a surface, each
 * through a reference-counted item that clones share. The tests build a wrapper around a new
 * function, store it in an in-memory data object or clone it, and then look at the function
 * through GetInterface. Streams are read back in two modes, directly as a full read or through
 * CIncrementalView, and the modes differ when the stream has nothing usable: the full read empties
 * the wrapper and fails, the incremental one keeps the function and succeeds. Around each typed
 * test the number of live functions must come out unchanged.
 */
#include "FunctionValueTestSupport.h"
#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Core/RefCountItem.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/GenericPropertyValueWrapper.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace GenericPropertyValueWrapperTest
{
    using namespace FunctionValueTest;
    using MemDataTest::CIncrementalView;
    using MemDataTest::ContentOf;
    using MemDataTest::Writer;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::GenericPropertyValueWrapper;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Math::IBinaryFunction;
    using Pellam::Math::IFunction;
    using Pellam::Serialization::BuildContentKey;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IWriteDataStream;

    // The interface the registry is asked for when it makes a wrapper. The wrapper's own
    // GetInterface answers null for it.
    constexpr const char* kPropertyValueID = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";
    // Each kind below takes one of these two as the interface of its function and the other as the
    // foreign one that its wrapper must refuse.
    constexpr const char* kFunctionID = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
    constexpr const char* kBinaryFunctionID = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";

    // Gives the typed tests the interface, constant function and IDs of one wrapper. At and
    // Counted are also used through the kind and come from its base, so a further kind needs a
    // base with both.
    struct FunctionWrapperKind : CurveKind
    {
        using I = IFunction;
        using Constant = Pellam::Math::CConstantFunction;
        static constexpr const char* kClassID = "{60E838D9-DCCA-411A-ACB4-8467D45379C0}";
        static constexpr const char* kName = "GenericPropertyValueWrapper<Math::IFunction>";
        static constexpr const char* kInterfaceID = kFunctionID;
        static constexpr const char* kOtherInterfaceID = kBinaryFunctionID;
        // Serves twice: it is the type name a constant reports after reading, and BuildContentKey
        // turns it into the name of the member that holds the constant's content.
        static constexpr const char* kConstantID = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";
    };

    // Mirrors the kind above with the two interface IDs swapped, so that each wrapper is also
    // asked for the other's function.
    struct BinaryWrapperKind : SurfaceKind
    {
        using I = IBinaryFunction;
        using Constant = Pellam::Math::CConstantBinaryFunction;
        static constexpr const char* kClassID = "{07CCE9DC-E06A-43B9-B552-9D297CC5ED98}";
        static constexpr const char* kName = "GenericPropertyValueWrapper<Math::IBinaryFunction>";
        static constexpr const char* kInterfaceID = kBinaryFunctionID;
        static constexpr const char* kOtherInterfaceID = kFunctionID;
        static constexpr const char* kConstantID = "{D21815E0-885C-4996-B493-90E08E953055}";
    };

    // Shared by both kinds. Members that depend on Kind have to be reached through TestFixture or
    // this-> inside the tests, because the base class is a dependent type there.
    template <class Kind> class WrapperTest : public ::testing::Test
    {
    protected:
        using I = typename Kind::I;
        using Wrapper = GenericPropertyValueWrapper<I>;

        void SetUp() override { m_liveAtStart = LiveFunctions(); }
        // Compared with the count at the start, not with zero, so that only functions of this test
        // matter. The locals of the test body are destroyed before TearDown runs, so each wrapper
        // has let go of its item by then.
        void TearDown() override { EXPECT_EQ(LiveFunctions(), m_liveAtStart); }

        // A wrapper around a new item owning function, as a caller storing a function as a property value makes.
        static std::unique_ptr<Wrapper> Wrap(I* function)
        {
            // The wrapper takes over the reference the new item starts with. Nothing here releases
            // it, and a function left behind would show up in TearDown.
            return std::make_unique<Wrapper>(new Pellam::Core::MTRefCountItem<I*>(function));
        }

        static const I* FunctionOf(const Wrapper& wrapper)
        {
            // GetInterface returns an untyped pointer, so the cast must name exactly the type that
            // belongs to kInterfaceID. Null stays null, which is how the tests recognise an empty
            // wrapper. The function still belongs to the wrapper's item.
            return static_cast<const I*>(wrapper.GetInterface(Kind::kInterfaceID));
        }

        // The member "object" of a stored wrapper holding only new content for a constant, as the undo history
        // carries a change of the same class; no type.
        static void StoreConstantContent(CMemDataObject& stored, double value)
        {
            // With value 7.0 this gives an "object" member holding one member, named by the
            // content key, in which "value" is 7. Neither "isNull" nor "type" is written, so the
            // reader has to take the class from the function it already holds.
            stored.WriteObject("object", Writer([=](IWriteDataStream& member) {
                                   return member.WriteObject(BuildContentKey(Kind::kConstantID).GetCString(),
                                                             Writer([=](IWriteDataStream& content) {
                                                                 return content.WriteDouble("value", value);
                                                             }));
                               }));
        }

        int m_liveAtStart = 0;
    };

    using WrapperKinds = ::testing::Types<FunctionWrapperKind, BinaryWrapperKind>;
    TYPED_TEST_SUITE(WrapperTest, WrapperKinds);

    TYPED_TEST(WrapperTest, RegistryMakesEmptyWrappersForThePropertyValueInterfaceOnly)
    {
        using Wrapper = typename TestFixture::Wrapper;
        EXPECT_STREQ(Pellam::Runtime::TTypeInfo<Wrapper>::GetInstance().GetName(), TypeParam::kName);
        EXPECT_STREQ(Pellam::Runtime::TTypeInfo<Wrapper>::GetInstance().GetTypeID(), TypeParam::kClassID);

        // The cast from the untyped pointer is right only because the object was requested under
        // the property value interface; both must change together.
        const std::unique_ptr<IDynamicPropertyValue> created(
            static_cast<IDynamicPropertyValue*>(Pellam::Runtime::CreateObject(TypeParam::kClassID, kPropertyValueID)));
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->GetTypeName(), TypeParam::kClassID);
        EXPECT_NE(created->GetInterface(TypeParam::kClassID), nullptr);
        // A wrapper fresh from the registry holds no function, so it answers for its class but
        // gives null for the function's interface.
        EXPECT_EQ(created->GetInterface(TypeParam::kInterfaceID), nullptr);
        // The wrapper hands out a function but cannot be created as one: the same class ID under
        // the function's interface yields null.
        EXPECT_EQ(Pellam::Runtime::CreateObject(TypeParam::kClassID, TypeParam::kInterfaceID), nullptr);
    }

    TYPED_TEST(WrapperTest, GetInterfaceAnswersItsClassAndTheFunction)
    {
        // The raw pointer is kept only to compare addresses. The wrapper owns the function through
        // its item, so it stays valid as long as the wrapper lives.
        auto* function = new typename TypeParam::Counted(2.0);
        const auto wrapper = TestFixture::Wrap(function);
        const typename TestFixture::Wrapper empty;
        // Calling through a const reference selects the const overload of GetInterface, which has
        // to give the same answers as the other one.
        const auto& constWrapper = *wrapper;

        // The address must be that of the wrapper object itself, since a caller casts the untyped
        // pointer straight back to the wrapper class.
        EXPECT_EQ(wrapper->GetInterface(TypeParam::kClassID), static_cast<void*>(wrapper.get()));
        EXPECT_EQ(constWrapper.GetInterface(TypeParam::kClassID), static_cast<const void*>(wrapper.get()));
        EXPECT_EQ(wrapper->GetInterface(TypeParam::kInterfaceID), static_cast<void*>(function));
        EXPECT_EQ(constWrapper.GetInterface(TypeParam::kInterfaceID), static_cast<const void*>(function));
        EXPECT_EQ(empty.GetInterface(TypeParam::kInterfaceID), nullptr);
        EXPECT_EQ(empty.GetInterface(TypeParam::kClassID), static_cast<const void*>(&empty));

        // IDs are matched with regard to case, so the class ID in lower case must find nothing.
        // The cast to unsigned char is needed because std::tolower is undefined for negative char
        // values.
        const std::string lowerCase = [] {
            std::string id = TypeParam::kClassID;
            for (char& c : id)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return id;
        }();
        // The cast on nullptr gives all elements the type const char*; without it the braced list
        // has no common element type and the loop does not compile.
        for (const char* id : {static_cast<const char*>(nullptr), TypeParam::kOtherInterfaceID, kPropertyValueID,
                               "{161949FE-1A10-44e5-80F6-0B946CA65F5B}", lowerCase.c_str(), ""})
        {
            EXPECT_EQ(wrapper->GetInterface(id), nullptr) << (id != nullptr ? id : "null");
            EXPECT_EQ(constWrapper.GetInterface(id), nullptr) << (id != nullptr ? id : "null");
        }
    }

    // Equal means sharing one item; functions are never compared by value.
    TYPED_TEST(WrapperTest, EqualExactlyWhenSharingTheItem)
    {
        const auto wrapper = TestFixture::Wrap(new typename TypeParam::Constant(1.5));
        const std::unique_ptr<IDynamicPropertyValue> clone(wrapper->Clone());
        const auto sameValues = TestFixture::Wrap(new typename TypeParam::Constant(1.5));
        const typename TestFixture::Wrapper empty;
        const typename TestFixture::Wrapper otherEmpty;
        const CEmptyDynamicPropertyValue emptyValue;

        EXPECT_TRUE(wrapper->IsEqual(*clone));
        EXPECT_TRUE(clone->IsEqual(*wrapper));
        EXPECT_TRUE(wrapper->IsEqual(*wrapper));
        // The clone hands out the very same function, not a copy of it.
        EXPECT_EQ(clone->GetInterface(TypeParam::kInterfaceID), wrapper->GetInterface(TypeParam::kInterfaceID));
        // Both constants are 1.5, but each call of Wrap makes an item of its own, so the values do
        // not count.
        EXPECT_FALSE(wrapper->IsEqual(*sameValues));
        EXPECT_TRUE(empty.IsEqual(otherEmpty));
        EXPECT_FALSE(empty.IsEqual(*wrapper));
        // Having no function is not enough to be equal. Two empty wrappers of one class match,
        // while an empty wrapper and the empty property value differ, whichever side is asked.
        EXPECT_FALSE(empty.IsEqual(emptyValue));
        EXPECT_FALSE(emptyValue.IsEqual(empty));
        EXPECT_FALSE(wrapper->IsEqual(emptyValue));
    }

    TYPED_TEST(WrapperTest, FunctionGoesWithTheLastHolder)
    {
        const int start = LiveFunctions();
        auto wrapper = TestFixture::Wrap(new typename TypeParam::Counted(3.0));
        std::unique_ptr<IDynamicPropertyValue> clone(wrapper->Clone());
        // Two wrappers but one function more than at the start: Clone adds a holder, not a
        // function.
        EXPECT_EQ(LiveFunctions(), start + 1);
        const auto* function =
            static_cast<const typename TestFixture::I*>(clone->GetInterface(TypeParam::kInterfaceID));
        wrapper.reset();
        // An assertion that stops the test, because the next line calls the function and would
        // read freed memory if it had gone with the first holder.
        ASSERT_EQ(LiveFunctions(), start + 1);
        // The expected number comes from a temporary function that is gone at the end of the
        // statement, so it does not disturb the count checked below.
        EXPECT_EQ(TypeParam::At(*function, 1.0), TypeParam::At(typename TypeParam::Counted(3.0), 1.0));
        clone.reset();
        EXPECT_EQ(LiveFunctions(), start);
    }

    TYPED_TEST(WrapperTest, RoundTripsThroughTheRegistryAsAPropertyValue)
    {
        const auto wrapper = TestFixture::Wrap(new typename TypeParam::Constant(2.5));
        CMemDataObject stored;
        ASSERT_TRUE(Pellam::Math::WriteMember(stored, "p", wrapper.get()));

        IDynamicPropertyValue* read = nullptr;
        Pellam::Serialization::TRuntimeDeSerializer<IDynamicPropertyValue> reader(&read);
        ASSERT_TRUE(stored.ReadObject("p", reader));
        // Ownership is taken only after ReadObject, because the reader sets read through its
        // address; before that there is only null to take.
        const std::unique_ptr<IDynamicPropertyValue> owner(read);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->GetTypeName(), TypeParam::kClassID);
        const auto* function = static_cast<const typename TestFixture::I*>(read->GetInterface(TypeParam::kInterfaceID));
        ASSERT_NE(function, nullptr);
        EXPECT_STREQ(function->GetTypeName(), TypeParam::kConstantID);
        EXPECT_EQ(TypeParam::At(*function, 0.75), 2.5);
        // Read back, it is a new item: not equal to the wrapper it was written from.
        EXPECT_FALSE(read->IsEqual(*wrapper));
    }

    TYPED_TEST(WrapperTest, EmptyWrapperWritesAnEmptyMemberAndReadsBackEmpty)
    {
        const typename TestFixture::Wrapper empty;
        CMemDataObject stored;
        EXPECT_TRUE(empty.SerializeTo(stored));
        // The member is written even without a function, and it says explicitly that the object is
        // null. That makes it different from a missing member, which the tests below cover.
        EXPECT_EQ(ContentOf(stored), "{object=o:{isNull=b:1;};}");

        // A stored null is a definite answer, so here both modes do the same: even the incremental
        // read drops the function and reports success. The wrapper is made anew in each pass,
        // since it must hold a function for the read to remove.
        for (const bool incremental : {false, true})
        {
            const auto wrapper = TestFixture::Wrap(new typename TypeParam::Counted(1.0));
            EXPECT_TRUE(incremental ? wrapper->DeSerializeFrom(CIncrementalView(stored))
                                    : wrapper->DeSerializeFrom(stored));
            EXPECT_EQ(TestFixture::FunctionOf(*wrapper), nullptr);
            EXPECT_TRUE(wrapper->IsEqual(empty));
        }
    }

    TYPED_TEST(WrapperTest, FullStreamWithoutAReadableObjectEmptiesAndFails)
    {
        CMemDataObject missing;
        CMemDataObject unknownType;
        unknownType.WriteObject("object", Writer([](IWriteDataStream& member) {
                                    return member.WriteBool("isNull", false) &&
                                           member.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
                                }));
        // One stream lacks the member altogether, the other has one that claims an object but
        // names a type nothing can be made for. In both cases the old function goes although the
        // read reports failure.
        for (const CMemDataObject* stored : {&missing, &unknownType})
        {
            const auto wrapper = TestFixture::Wrap(new typename TypeParam::Counted(1.0));
            EXPECT_FALSE(wrapper->DeSerializeFrom(*stored));
            EXPECT_EQ(TestFixture::FunctionOf(*wrapper), nullptr);
        }
    }

    // The undo history reads property values incrementally: a read that finds nothing usable there must keep the
    // function rather than drop it, and reports as the function proxy does.
    TYPED_TEST(WrapperTest, FailedIncrementalReadKeepsTheFunction)
    {
        CMemDataObject missing;
        CMemDataObject noTypeNoContent;
        noTypeNoContent.WriteObject("object",
                                    Writer([](IWriteDataStream& member) { return member.WriteBool("isNull", false); }));
        CMemDataObject unknownType;
        unknownType.WriteObject("object", Writer([](IWriteDataStream& member) {
                                    return member.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
                                }));
        // Three ways to find nothing usable: no member, a member that is not null but has neither
        // type nor content, and a type for which nothing can be made.
        for (const CMemDataObject* stored : {&missing, &noTypeNoContent, &unknownType})
        {
            const auto wrapper = TestFixture::Wrap(new typename TypeParam::Counted(4.0));
            // This clone shares the item, so the IsEqual below shows that the wrapper kept the
            // item itself and not just an equal function.
            const std::unique_ptr<IDynamicPropertyValue> before(wrapper->Clone());
            const auto* function = TestFixture::FunctionOf(*wrapper);
            EXPECT_TRUE(wrapper->DeSerializeFrom(CIncrementalView(*stored)));
            EXPECT_EQ(TestFixture::FunctionOf(*wrapper), function);
            EXPECT_TRUE(wrapper->IsEqual(*before));
            // The wrapper and its clone share one function, so exactly one more than at the start
            // is alive. A second one would be a leftover of the failed read.
            EXPECT_EQ(LiveFunctions(), this->m_liveAtStart + 1);
        }
    }

    // New content without a type goes into a copy: holders of the old item keep the old function.
    TYPED_TEST(WrapperTest, IncrementalContentChangeLeavesEarlierClonesAlone)
    {
        const auto wrapper = TestFixture::Wrap(new typename TypeParam::Constant(1.0));
        const std::unique_ptr<IDynamicPropertyValue> earlier(wrapper->Clone());
        const auto* oldFunction = TestFixture::FunctionOf(*wrapper);

        CMemDataObject stored;
        TestFixture::StoreConstantContent(stored, 7.0);
        EXPECT_TRUE(wrapper->DeSerializeFrom(CIncrementalView(stored)));

        const auto* newFunction = TestFixture::FunctionOf(*wrapper);
        ASSERT_NE(newFunction, nullptr);
        EXPECT_NE(newFunction, oldFunction);
        EXPECT_EQ(TypeParam::At(*newFunction, 0.5), 7.0);
        // The old function can still be called here only because the earlier clone holds its item;
        // the wrapper itself has moved on to a new one.
        EXPECT_EQ(TypeParam::At(*oldFunction, 0.5), 1.0);
        EXPECT_EQ(earlier->GetInterface(TypeParam::kInterfaceID), static_cast<const void*>(oldFunction));
        EXPECT_FALSE(wrapper->IsEqual(*earlier));
    }

    // Not a typed test, since it needs both wrapper classes at once. Both are empty, so only the
    // class can tell them apart.
    TEST(GenericPropertyValueWrapperTest, FunctionAndSurfaceWrappersAreNeverEqual)
    {
        const GenericPropertyValueWrapper<IFunction> curve;
        const GenericPropertyValueWrapper<IBinaryFunction> surface;
        EXPECT_FALSE(curve.IsEqual(surface));
        EXPECT_FALSE(surface.IsEqual(curve));
    }
} // namespace GenericPropertyValueWrapperTest
