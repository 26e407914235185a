/*
 * Checks the three holders of binary functions, the proxy, the combination and the composition,
 * for evaluation, cloning, ownership and reading from streams. Results are compared over a grid of
 * points with the same formula written as a lambda, while CCountedPlane counts its live objects to
 * show what a holder deletes or clones. Null members stand for shared static instances that no
 * holder may own, so many tests end by checking that these still answer. Reading follows one rule
 * throughout: a member missing from an incremental stream stays as it is, while one missing from a
 * full stream becomes the default and makes the result false.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/CBinaryFunctionComposition.h"
#include "Pellam/Math/CBinaryFunctionProxy.h"
#include "Pellam/Math/CBinaryFunctionsCombination.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace BinaryHoldersTest
{
    // Used to register the class and, in the proxy test, to recognise a plane that was read back
    // from a stream.
    inline constexpr const char* kCountedPlaneID = "{0B7E1C52-94A3-4F0D-8B61-2D5E7A9C3F18}";

    // a * x + y, counting its live objects so that the holders' deletions can be seen.
    class CCountedPlane : public virtual Pellam::Math::IBinaryFunction
    {
    public:
        // Shared by all the tests in the program, so they compare it with its value at the start
        // of a scope and not with zero.
        static inline int s_Live = 0;

        explicit CCountedPlane(double slope = 1.0) : m_Slope(slope) { ++s_Live; }
        // Written out because an implicit copy would not count: each clone would then add nothing
        // when made but subtract one when deleted. A copy constructor with a body of its own also
        // has to name its base.
        CCountedPlane(const CCountedPlane& other) : IBinaryFunction(), m_Slope(other.m_Slope) { ++s_Live; }
        ~CCountedPlane() override { --s_Live; }

        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            // The same key is written by ContentOnlyMember below, so the two must agree.
            return stream.WriteDouble("slope", m_Slope);
        }
        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CCountedPlane>(); }
        double Evaluate(double x, double y) const override { return m_Slope * x + y; }
        // The caller owns the copy. It goes through the counting constructor, so clones made
        // inside the holders show up in s_Live.
        IBinaryFunction* Clone() const override { return new CCountedPlane(*this); }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            return Pellam::Math::ReadValue(stream, "slope", m_Slope, 1.0);
        }

        // Public so that a test can see directly whether reading into a holder has written to a
        // borrowed plane.
        double m_Slope;
    };

    // Fails the test when the scope ends with another number of live planes than it began with.
    class CLiveGuard
    {
    public:
        // Has to be declared before the planes it watches: locals are destroyed in reverse order,
        // so the guard then compares last. Planes made earlier belong to the starting value.
        CLiveGuard() : m_Start(CCountedPlane::s_Live) {}
        ~CLiveGuard() { EXPECT_EQ(CCountedPlane::s_Live, m_Start); }
        // Counts the planes that the test itself declared after the guard as well as those inside
        // the holders.
        int Made() const { return CCountedPlane::s_Live - m_Start; }

    private:
        int m_Start;
    };
} // namespace BinaryHoldersTest

// Both macros stand outside the namespaces and name the class from the root. The registration is
// what lets a stream that stores only the type ID give back a plane.
PELLAM_DECLARE_FUNCTION_CLASS(::BinaryHoldersTest::CCountedPlane, ::Pellam::Math::IBinaryFunction);
PELLAM_DEFINE_FUNCTION_CLASS(::BinaryHoldersTest::CCountedPlane, ::Pellam::Math::IBinaryFunction, "CCountedPlane",
                             ::BinaryHoldersTest::kCountedPlaneID);

namespace BinaryFunctionHoldersTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    using namespace BinaryHoldersTest;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CTypeSerializer;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;
    namespace FL = Pellam::Math::FunctionsLibrary;

    // The tests create the holders by these IDs and expect GetTypeName to return the same text.
    // EXPECT_STREQ compares exactly, so the case of the letters matters.
    constexpr const char* kProxyID = "{3F409A8F-20F5-4531-80DA-99441215C125}";
    constexpr const char* kCombinationID = "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}";
    constexpr const char* kCompositionID = "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}";
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Returns the one static object. The tests compare its address to tell a borrowed default from
    // a private clone.
    const IBinaryFunction& SharedAverage()
    {
        return TBinaryFunction<&FL::Average>::GetStaticInstance();
    }

    // Gives a raw pointer from new, so it must go to a holder with the owned flag true or into a
    // unique_ptr.
    template <double (*F)(double, double)> IBinaryFunction* New()
    {
        return new TBinaryFunction<F>();
    }

    // Takes a callable as the reference result. NaN is among the points and is not equal to
    // itself, so the values go through SameDouble and not through ==. A failed assertion leaves
    // only this helper; the test that called it goes on.
    template <class D> void ExpectOnGrid(const IBinaryFunction& function, D direct)
    {
        for (const double x : Grid())
            for (const double y : {-2.5, -0.0, 0.0, 0.75, 1.0, 3.0, 1e6, kNaN})
                ASSERT_TRUE(SameDouble(function.Evaluate(x, y), direct(x, y))) << "at (" << x << ", " << y << ")";
    }

    void ExpectSameOnGrid(const IBinaryFunction& actual, const IBinaryFunction& expected)
    {
        ExpectOnGrid(actual, [&expected](double x, double y) { return expected.Evaluate(x, y); });
    }

    // Written out here rather than taken from FunctionsLibrary, so that the expected values do not
    // depend on the function under test.
    double AverageOf(double x, double y)
    {
        return (x + y) * 0.5;
    }

    // The shared average still answers as the average: nobody deleted or changed it.
    void ExpectSharedAverageIntact()
    {
        EXPECT_EQ(SharedAverage().Evaluate(1.0, 2.0), 1.5);
        EXPECT_STREQ(SharedAverage().GetTypeName(), "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}");
    }

    template <class T> std::unique_ptr<T> Make(const char* classID)
    {
        auto created = Create<IBinaryFunction>(classID, kBinaryFunctionID);
        auto* typed = dynamic_cast<T*>(created.get());
        // On a wrong type, created still owns the object and deletes it on return. Only after this
        // check may it let go; typed then points to the same object and takes over.
        if (typed == nullptr)
            return nullptr;
        created.release();
        return std::unique_ptr<T>(typed);
    }

    // The content of a holder as written, for comparing two holders member by member.
    std::string Written(const IBinaryFunction& function)
    {
        // Holders with equal values on the grid can still differ in their member types. The
        // written form shows that too.
        CMemDataObject stored;
        function.SerializeTo(stored);
        return MemDataTest::ContentOf(stored);
    }

    // A member written by hand: "isNull" false and a type, without content.
    auto TypedMember(const char* type)
    {
        // The writer keeps only the pointer to the type text, so the text must live until the
        // member is written. The two values are written in order, and a failure of the first ends
        // the writing.
        return MemDataTest::Writer([type](IWriteDataStream& stream) {
            return stream.WriteBool("isNull", false) && stream.WriteString("type", type);
        });
    }

    // A member as an incremental stream stores changed content of the held object: no "isNull", no "type".
    auto ContentOnlyMember(const char* type, double slope)
    {
        return MemDataTest::Writer([type, slope](IWriteDataStream& stream) {
            const auto content =
                MemDataTest::Writer([slope](IWriteDataStream& inner) { return inner.WriteDouble("slope", slope); });
            // The content lies one level deeper, under a key built from the type, so a reader can
            // tell which class it belongs to. The temporary key lives until the end of this
            // statement and so through the whole call.
            return stream.WriteObject(Pellam::Serialization::BuildContentKey(type).GetCString(), content);
        });
    }

    // ----- Registration of the holder classes.

    TEST(BinaryFunctionHolderClasses, AreCreatedByClassIDUnderTheBinaryFunctionIDOnly)
    {
        struct Case
        {
            const char* classID;
            const char* typeName;
            const char* recordName;
            const char* recordID;
            bool registered;
        };
        using Pellam::Runtime::TTypeInfo;
        const Case cases[] = {
            {kProxyID, "CBinaryFunctionProxy", TTypeInfo<CBinaryFunctionProxy>::GetInstance().GetName(),
             TTypeInfo<CBinaryFunctionProxy>::GetInstance().GetTypeID(),
             TFunctionClassRegistration<CBinaryFunctionProxy, IBinaryFunction>::s_Registered},
            {kCombinationID, "CBinaryFunctionsCombination",
             TTypeInfo<CBinaryFunctionsCombination>::GetInstance().GetName(),
             TTypeInfo<CBinaryFunctionsCombination>::GetInstance().GetTypeID(),
             TFunctionClassRegistration<CBinaryFunctionsCombination, IBinaryFunction>::s_Registered},
            {kCompositionID, "CBinaryFunctionComposition",
             TTypeInfo<CBinaryFunctionComposition>::GetInstance().GetName(),
             TTypeInfo<CBinaryFunctionComposition>::GetInstance().GetTypeID(),
             TFunctionClassRegistration<CBinaryFunctionComposition, IBinaryFunction>::s_Registered},
        };
        // The names and IDs are checked at both ends, in the type record and on an object from the
        // factory, since streams rely on the two agreeing. Asking for the same class under the
        // function or the constant ID must give null.
        for (const Case& c : cases)
        {
            EXPECT_STREQ(c.recordName, c.typeName);
            EXPECT_STREQ(c.recordID, c.classID);
            EXPECT_TRUE(c.registered) << c.typeName;
            const auto created = Create<IBinaryFunction>(c.classID, kBinaryFunctionID);
            ASSERT_NE(created, nullptr) << c.typeName;
            EXPECT_STREQ(created->GetTypeName(), c.classID);
            const std::unique_ptr<IBinaryFunction> clone(created->Clone());
            EXPECT_STREQ(clone->GetTypeName(), c.classID);
            EXPECT_EQ(Create<IFunction>(c.classID, kFunctionID), nullptr) << c.typeName;
            EXPECT_EQ(Create<IConstant>(c.classID, kConstantID), nullptr) << c.typeName;
        }
    }

    // ----- CBinaryFunctionProxy

    TEST(BinaryFunctionProxy, FactoryDefaultAndEmptyPointerBorrowTheSharedAverage)
    {
        const auto made = Make<CBinaryFunctionProxy>(kProxyID);
        ASSERT_NE(made, nullptr);
        // Null combined with the flag true is the risky pair: if the proxy kept the flag, its
        // destructor would delete the static average. IsOwned must therefore be false.
        const CBinaryFunctionProxy fromNull(nullptr, true);
        const CBinaryFunctionProxy* const proxies[] = {made.get(), &fromNull};
        for (const CBinaryFunctionProxy* proxy : proxies)
        {
            EXPECT_EQ(proxy->GetFunction(), &SharedAverage());
            EXPECT_FALSE(proxy->IsOwned());
            ExpectOnGrid(*proxy, AverageOf);
        }

        // A clone owns a clone of the average, not the shared object.
        const std::unique_ptr<IBinaryFunction> clone(made->Clone());
        const auto* clonedProxy = dynamic_cast<const CBinaryFunctionProxy*>(clone.get());
        ASSERT_NE(clonedProxy, nullptr);
        // The source borrows, yet its copy owns, so a clone does not depend on how long the target
        // of the original lives.
        EXPECT_TRUE(clonedProxy->IsOwned());
        EXPECT_NE(clonedProxy->GetFunction(), &SharedAverage());
        EXPECT_STREQ(clonedProxy->GetFunction()->GetTypeName(), SharedAverage().GetTypeName());
        ExpectOnGrid(*clone, AverageOf);
    }

    TEST(BinaryFunctionProxy, ForwardsToItsTargetAndItsCloneOutlivesIt)
    {
        // Stands before clone, so the clone is gone when the guard compares.
        const CLiveGuard guard;
        std::unique_ptr<IBinaryFunction> clone;
        {
            const CBinaryFunctionProxy proxy(new CCountedPlane(3.0), true);
            ExpectOnGrid(proxy, [](double x, double y) { return 3.0 * x + y; });
            clone.reset(proxy.Clone());
            // One plane in the proxy and one in its clone. When the block ends the proxy deletes
            // its own, which leaves 1.
            EXPECT_EQ(guard.Made(), 2);
        }
        EXPECT_EQ(guard.Made(), 1);
        ExpectOnGrid(*clone, [](double x, double y) { return 3.0 * x + y; });

        // A borrowed target is the caller's: the proxy never deletes it.
        const CCountedPlane callers(2.0);
        {
            const CBinaryFunctionProxy borrowing(&callers, false);
            EXPECT_EQ(borrowing.Evaluate(1.0, 1.0), 3.0);
        }
        EXPECT_EQ(callers.Evaluate(1.0, 1.0), 3.0);
    }

    TEST(BinaryFunctionProxy, SetFunctionDeletesOnlyAnOwnedPreviousTarget)
    {
        const CLiveGuard guard;
        const CCountedPlane callers(5.0);
        CBinaryFunctionProxy proxy(new CCountedPlane(2.0), true);
        proxy.SetFunction(&callers, false);
        // The one plane left is callers itself: the owned plane with slope 2 was deleted when the
        // borrowed one replaced it.
        EXPECT_EQ(guard.Made(), 1);
        EXPECT_EQ(proxy.Evaluate(1.0, 0.0), 5.0);
        proxy.SetFunction(new CCountedPlane(7.0), true);
        EXPECT_EQ(guard.Made(), 2);
        EXPECT_EQ(proxy.Evaluate(1.0, 0.0), 7.0);
        proxy.SetFunction(nullptr, true);
        // The plane with slope 7 was owned and is deleted, while callers survives both changes.
        // The flag true is again ignored for null.
        EXPECT_EQ(guard.Made(), 1);
        EXPECT_EQ(proxy.GetFunction(), &SharedAverage());
        EXPECT_FALSE(proxy.IsOwned());
    }

    TEST(BinaryFunctionProxy, RoundTripsCompleteAndIncremental)
    {
        const CLiveGuard guard;
        const CBinaryFunctionProxy source(new CCountedPlane(-1.5), true);
        CMemDataObject stored;
        ASSERT_TRUE(source.SerializeTo(stored));

        for (const bool incremental : {false, true})
        {
            const auto proxy = Make<CBinaryFunctionProxy>(kProxyID);
            const MemDataTest::CIncrementalView view(stored);
            // The cast gives both arms of the conditional the type of the stream interface, so the
            // reference binds to the original object in either case.
            const IReadDataStream& stream = incremental ? static_cast<const IReadDataStream&>(view) : stored;
            EXPECT_TRUE(proxy->DeSerializeFrom(stream));
            EXPECT_TRUE(proxy->IsOwned());
            EXPECT_STREQ(proxy->GetFunction()->GetTypeName(), kCountedPlaneID);
            ExpectSameOnGrid(*proxy, source);
            EXPECT_EQ(Written(*proxy), Written(source));
        }

        // Through the member form of a holder, by type.
        const auto stream = Store<IBinaryFunction>(&source);
        for (const bool incremental : {false, true})
        {
            bool result = false;
            const auto read = Load<IBinaryFunction>(*stream, incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(read, nullptr);
            EXPECT_STREQ(read->GetTypeName(), kProxyID);
            ExpectSameOnGrid(*read, source);
        }
        ExpectSharedAverageIntact();
    }

    TEST(BinaryFunctionProxy, MissingValueFallsBackToTheAverageOnlyOnAFullStream)
    {
        const CLiveGuard guard;
        const CMemDataObject empty;

        CBinaryFunctionProxy proxy(new CCountedPlane(4.0), true);
        // An empty incremental stream means no change: the result is true and the plane still
        // gives 4 * 1 + 1 = 5.
        EXPECT_TRUE(proxy.DeSerializeFrom(MemDataTest::CIncrementalView(empty)));
        EXPECT_EQ(proxy.Evaluate(1.0, 1.0), 5.0);
        EXPECT_EQ(guard.Made(), 1);

        // The same empty content as a full stream is a failure, yet the proxy stays usable: the
        // owned plane is deleted and the shared average takes its place, borrowed.
        EXPECT_FALSE(proxy.DeSerializeFrom(empty));
        EXPECT_EQ(guard.Made(), 0);
        EXPECT_EQ(proxy.GetFunction(), &SharedAverage());
        EXPECT_FALSE(proxy.IsOwned());
        ExpectOnGrid(proxy, AverageOf);

        // A type that no factory makes counts as missing.
        CMemDataObject unknown;
        unknown.WriteObject("value", TypedMember("{00000000-0000-0000-0000-000000000000}"));
        CBinaryFunctionProxy other(new CCountedPlane(4.0), true);
        EXPECT_TRUE(other.DeSerializeFrom(MemDataTest::CIncrementalView(unknown)));
        EXPECT_EQ(other.Evaluate(1.0, 1.0), 5.0);
        EXPECT_FALSE(other.DeSerializeFrom(unknown));
        ExpectOnGrid(other, AverageOf);
    }

    TEST(BinaryFunctionProxy, IncrementalContentGoesIntoAPrivateCloneOfABorrowedTarget)
    {
        const CLiveGuard guard;
        const CCountedPlane callers(2.0);
        CBinaryFunctionProxy proxy(&callers, false);
        CMemDataObject stored;
        // Holds only a new slope and neither a type nor a null mark, so the reader must apply it
        // to the function already held. That one belongs to the caller, so the proxy first
        // replaces it by a clone: the clone gets slope 9 and callers keeps 2.
        stored.WriteObject("value", ContentOnlyMember(kCountedPlaneID, 9.0));

        EXPECT_TRUE(proxy.DeSerializeFrom(MemDataTest::CIncrementalView(stored)));
        EXPECT_EQ(callers.m_Slope, 2.0);
        EXPECT_TRUE(proxy.IsOwned());
        EXPECT_NE(proxy.GetFunction(), &callers);
        EXPECT_EQ(proxy.Evaluate(1.0, 0.0), 9.0);
    }

    // A stored empty member over the borrowed shared average: the proxy must not end up owning the shared object.
    TEST(BinaryFunctionProxy, StoredEmptyMemberNeverMarksTheSharedAverageOwned)
    {
        CMemDataObject stored;
        // An empty member is written out explicitly, which is not the same as a missing one:
        // reading it succeeds on a full stream too.
        stored.WriteObject("value", CTypeSerializer(nullptr));
        for (const bool incremental : {false, true})
        {
            {
                // Lives in an inner block so that its destructor has run before the shared average
                // is checked. A wrongly owned shared object would be deleted just there.
                const auto proxy = Make<CBinaryFunctionProxy>(kProxyID);
                const MemDataTest::CIncrementalView view(stored);
                const IReadDataStream& stream = incremental ? static_cast<const IReadDataStream&>(view) : stored;
                EXPECT_TRUE(proxy->DeSerializeFrom(stream));
                ASSERT_NE(proxy->GetFunction(), nullptr);
                EXPECT_NE(proxy->GetFunction(), &SharedAverage());
                // An own average object has replaced the borrowed one, so the owned flag and the
                // pointer fit together.
                EXPECT_TRUE(proxy->IsOwned());
                ExpectOnGrid(*proxy, AverageOf);
            }
            ExpectSharedAverageIntact();
        }
    }

    // ----- CBinaryFunctionsCombination

    TEST(BinaryFunctionsCombination, FactoryDefaultIsTheAverageOfAverages)
    {
        const auto combination = Make<CBinaryFunctionsCombination>(kCombinationID);
        ASSERT_NE(combination, nullptr);
        // With all three members at their default the inner results are equal, and averaging a
        // value with itself gives it back, so the plain average must match as well.
        ExpectOnGrid(*combination, [](double x, double y) { return AverageOf(AverageOf(x, y), AverageOf(x, y)); });
        ExpectOnGrid(*combination, AverageOf);
    }

    TEST(BinaryFunctionsCombination, CombinesInOrderAndItsCloneOutlivesIt)
    {
        std::unique_ptr<IBinaryFunction> clone;
        {
            // Difference depends on the order of its arguments: swapping the first two members, or
            // their results, would give y - x.
            const CBinaryFunctionsCombination combination(New<&FL::X>(), New<&FL::Y>(), New<&FL::Difference>(), true);
            ExpectOnGrid(combination, [](double x, double y) { return x - y; });
            clone.reset(combination.Clone());
        }
        ExpectOnGrid(*clone, [](double x, double y) { return x - y; });
        EXPECT_STREQ(clone->GetTypeName(), kCombinationID);

        // Borrowed members are the caller's; a copy of a borrowing combination owns clones.
        const CCountedPlane first(2.0);
        const CCountedPlane second(-1.0);
        // Made after the two borrowed planes, so that Made counts only the clones.
        const CLiveGuard guard;
        std::unique_ptr<IBinaryFunction> copy;
        {
            const CBinaryFunctionsCombination borrowing(&first, &second,
                                                        &TBinaryFunction<&FL::Product>::GetStaticInstance(), false);
            ExpectOnGrid(borrowing, [](double x, double y) { return (2.0 * x + y) * (-1.0 * x + y); });
            copy.reset(borrowing.Clone());
            // Both planes were cloned even though the source only borrows them. The clone of
            // Product is not a counted class and does not show here.
            EXPECT_EQ(guard.Made(), 2);
        }
        EXPECT_EQ(guard.Made(), 2);
        EXPECT_EQ(first.Evaluate(1.0, 0.0), 2.0);
        ExpectOnGrid(*copy, [](double x, double y) { return (2.0 * x + y) * (-1.0 * x + y); });
        copy.reset();
        EXPECT_EQ(guard.Made(), 0);
    }

    TEST(BinaryFunctionsCombination, NullMembersStandForTheAverage)
    {
        const CBinaryFunctionsCombination owned(nullptr, nullptr, nullptr, true);
        ExpectOnGrid(owned, AverageOf);
        // Held by the test, because the next combination takes its members as borrowed and will
        // not delete it.
        const std::unique_ptr<const IBinaryFunction> y(New<&FL::Y>());
        const CBinaryFunctionsCombination borrowed(nullptr, y.get(), nullptr, false);
        // Only the middle member is given, so the outer average gets the average of x and y first
        // and y second: 0 and 1 give 0.75.
        ExpectOnGrid(borrowed, [](double x, double yv) { return AverageOf(AverageOf(x, yv), yv); });
        const CBinaryFunctionsCombination tidy(nullptr, nullptr, nullptr, false);
        ExpectOnGrid(tidy, AverageOf);
        ExpectSharedAverageIntact();
    }

    TEST(BinaryFunctionsCombination, RoundTripsCompleteAndIncremental)
    {
        // The three members have different classes, one with a value of its own, so a mix-up in
        // reading shows: 1 and 3 give (1 + 3) * 2 = 8.
        const CBinaryFunctionsCombination source(New<&FL::Sum>(), new CConstantBinaryFunction(2.0), New<&FL::Product>(),
                                                 true);
        CMemDataObject stored;
        ASSERT_TRUE(source.SerializeTo(stored));
        for (const bool incremental : {false, true})
        {
            const auto combination = Make<CBinaryFunctionsCombination>(kCombinationID);
            const MemDataTest::CIncrementalView view(stored);
            const IReadDataStream& stream = incremental ? static_cast<const IReadDataStream&>(view) : stored;
            EXPECT_TRUE(combination->DeSerializeFrom(stream));
            ExpectOnGrid(*combination, [](double x, double y) { return (x + y) * 2.0; });
            EXPECT_EQ(Written(*combination), Written(source));
        }
        const auto member = Store<IBinaryFunction>(&source);
        const auto read = Load<IBinaryFunction>(*member, false);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->GetTypeName(), kCombinationID);
        ExpectSameOnGrid(*read, source);
        ExpectSharedAverageIntact();
    }

    TEST(BinaryFunctionsCombination, FullStreamWithoutCombineFunctionReadsTheOthersAndFallsBackToTheAverage)
    {
        CMemDataObject stored;
        const CBinaryFunctionsCombination source(New<&FL::X>(), New<&FL::Y>(), New<&FL::Difference>(), true);
        ASSERT_TRUE(source.SerializeTo(stored));
        stored.RemoveAttribute("combineFunction");

        CBinaryFunctionsCombination combination(New<&FL::Min>(), New<&FL::Max>(), New<&FL::Product>(), true);
        // One missing member is enough for false, but the members present are still read. The old
        // Product must not survive either, or the result would be x * y.
        EXPECT_FALSE(combination.DeSerializeFrom(stored));
        ExpectOnGrid(combination, AverageOf);

        // Missing func1 from a full stream: its default is the average too.
        stored.RemoveAttribute("func1");
        const CMemDataObject copy(stored);
        CBinaryFunctionsCombination second(New<&FL::X>(), New<&FL::X>(), New<&FL::Difference>(), true);
        // Only func2 is left in the stream. X and Difference, which the object held before, both
        // give way to averages: 0 and 1 now give 0.75 and not -1.
        EXPECT_FALSE(second.DeSerializeFrom(copy));
        ExpectOnGrid(second, [](double x, double y) { return AverageOf(AverageOf(x, y), y); });
        ExpectSharedAverageIntact();
    }

    TEST(BinaryFunctionsCombination, IncrementalChangeOfOneMemberLeavesTheSharedAverageAlone)
    {
        const CLiveGuard guard;
        const auto combination = Make<CBinaryFunctionsCombination>(kCombinationID);
        CMemDataObject stored;
        // Only the second member is in the stream, so on an incremental read the other two stay
        // averages: 2 and 4 give the average of 3 and 8, which is 5.5.
        stored.WriteObject("func2", CTypeSerializer(&TBinaryFunction<&FL::Product>::GetStaticInstance()));

        EXPECT_TRUE(combination->DeSerializeFrom(MemDataTest::CIncrementalView(stored)));
        ExpectOnGrid(*combination, [](double x, double y) { return AverageOf(AverageOf(x, y), x * y); });
        ExpectSharedAverageIntact();

        // Content-only change of a member it now owns is read in place.
        const CCountedPlane plane(1.0);
        // The same plane is borrowed for two members, so a write to the original would change
        // both.
        CBinaryFunctionsCombination withPlane(&plane, &plane, &SharedAverage(), false);
        CMemDataObject change;
        change.WriteObject("func1", ContentOnlyMember(kCountedPlaneID, 3.0));
        EXPECT_TRUE(withPlane.DeSerializeFrom(MemDataTest::CIncrementalView(change)));
        EXPECT_EQ(plane.m_Slope, 1.0);
        // The plane itself and a private clone for each of func1 and func2: the first change makes
        // the combination own all its members, not just the one that changed.
        EXPECT_EQ(guard.Made(), 3);
        ExpectOnGrid(withPlane, [](double x, double y) { return AverageOf(3.0 * x + y, x + y); });

        // A full stream lacking everything gives the default and false.
        EXPECT_FALSE(withPlane.DeSerializeFrom(CMemDataObject()));
        // Both clones have been deleted, and only the caller's plane remains.
        EXPECT_EQ(guard.Made(), 1);
        ExpectOnGrid(withPlane, AverageOf);
    }

    TEST(BinaryFunctionsCombination, StoredEmptyMemberNeverMarksTheSharedAverageOwned)
    {
        CMemDataObject stored;
        stored.WriteObject("func1", CTypeSerializer(nullptr));
        stored.WriteObject("func2", CTypeSerializer(&TBinaryFunction<&FL::Y>::GetStaticInstance()));
        stored.WriteObject("combineFunction", CTypeSerializer(nullptr));
        {
            const auto combination = Make<CBinaryFunctionsCombination>(kCombinationID);
            // True on a full stream, because the empty members are present. They are read as
            // averages, and only func2 has a function of its own.
            EXPECT_TRUE(combination->DeSerializeFrom(stored));
            ExpectOnGrid(*combination, [](double x, double y) { return AverageOf(AverageOf(x, y), y); });
        }
        ExpectSharedAverageIntact();
    }

    // ----- CBinaryFunctionComposition

    TEST(BinaryFunctionComposition, FactoryDefaultIsTheIdentityOfTheAverage)
    {
        auto composition = Make<CBinaryFunctionComposition>(kCompositionID);
        ASSERT_NE(composition, nullptr);
        ExpectOnGrid(*composition, AverageOf);
        // Cloned while the composition still borrows its defaults, then used after the composition
        // is deleted, so the clone must not refer back to it.
        const std::unique_ptr<IBinaryFunction> clone(composition->Clone());
        composition.reset();
        ExpectOnGrid(*clone, AverageOf);
        ExpectSharedAverageIntact();
    }

    TEST(BinaryFunctionComposition, AppliesTheOuterFunctionAndItsCloneOutlivesIt)
    {
        const CLiveGuard guard;
        std::unique_ptr<IBinaryFunction> clone;
        {
            const CBinaryFunctionComposition composition(new TFunction<&FL::Exp>(), new CCountedPlane(2.0), true);
            ExpectOnGrid(composition, [](double x, double y) { return std::exp(2.0 * x + y); });
            clone.reset(composition.Clone());
            EXPECT_EQ(guard.Made(), 2);
        }
        EXPECT_EQ(guard.Made(), 1);
        ExpectOnGrid(*clone, [](double x, double y) { return std::exp(2.0 * x + y); });
        // Deleted here so that the last count covers only the plane declared next.
        clone.reset();

        // Null members give the shared defaults; borrowed members are never deleted.
        const CCountedPlane plane(1.0);
        {
            const CBinaryFunctionComposition borrowing(nullptr, &plane, false);
            ExpectOnGrid(borrowing, [](double x, double y) { return x + y; });
            // The owned flag is true but the binary member is null, so the composition must delete
            // Negate and leave the shared average alone.
            const CBinaryFunctionComposition defaults(new TFunction<&FL::Negate>(), nullptr, true);
            ExpectOnGrid(defaults, [](double x, double y) { return -AverageOf(x, y); });
        }
        EXPECT_EQ(guard.Made(), 1);
        EXPECT_EQ(TFunction<&FL::Negate>::GetStaticInstance().Evaluate(1.0), -1.0);
    }

    TEST(BinaryFunctionComposition, ExpOfSumRoundTripsCompleteAndIncremental)
    {
        const CBinaryFunctionComposition source(new TFunction<&FL::Exp>(), New<&FL::Sum>(), true);
        CMemDataObject stored;
        ASSERT_TRUE(source.SerializeTo(stored));
        for (const bool incremental : {false, true})
        {
            const auto composition = Make<CBinaryFunctionComposition>(kCompositionID);
            const MemDataTest::CIncrementalView view(stored);
            const IReadDataStream& stream = incremental ? static_cast<const IReadDataStream&>(view) : stored;
            EXPECT_TRUE(composition->DeSerializeFrom(stream));
            ExpectOnGrid(*composition, [](double x, double y) { return std::exp(x + y); });
            EXPECT_EQ(Written(*composition), Written(source));
        }
        const auto member = Store<IBinaryFunction>(&source);
        const auto read = Load<IBinaryFunction>(*member, true);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->GetTypeName(), kCompositionID);
        ExpectSameOnGrid(*read, source);
        ExpectSharedAverageIntact();
        // The composition from the factory starts with the shared identity as its outer function,
        // and reading replaced it. It must have been let go, not deleted or overwritten.
        EXPECT_EQ(TFunction<&FL::Identity>::GetStaticInstance().Evaluate(2.0), 2.0);
    }

    TEST(BinaryFunctionComposition, MissingMembersFollowTheIncrementalRule)
    {
        const CLiveGuard guard;
        CBinaryFunctionComposition composition(new TFunction<&FL::Negate>(), new CCountedPlane(3.0), true);
        const CMemDataObject empty;
        EXPECT_TRUE(composition.DeSerializeFrom(MemDataTest::CIncrementalView(empty)));
        // The incremental read left both members in place, with the sign from Negate and the slope
        // 3 from the plane.
        ExpectOnGrid(composition, [](double x, double y) { return -(3.0 * x + y); });

        // Only "function" stored: the binary member falls back alone.
        CMemDataObject onlyFunction;
        onlyFunction.WriteObject("function", CTypeSerializer(&TFunction<&FL::Square>::GetStaticInstance()));
        EXPECT_FALSE(composition.DeSerializeFrom(onlyFunction));
        // The owned plane was deleted when the binary member fell back to the shared average.
        // Square was read and is applied to it, so 1 and 3 give 2 * 2 = 4.
        EXPECT_EQ(guard.Made(), 0);
        ExpectOnGrid(composition, [](double x, double y) { return AverageOf(x, y) * AverageOf(x, y); });

        EXPECT_FALSE(composition.DeSerializeFrom(empty));
        ExpectOnGrid(composition, AverageOf);
    }

    TEST(BinaryFunctionComposition, StoredEmptyMembersNeverMarkSharedInstancesOwned)
    {
        CMemDataObject stored;
        stored.WriteObject("function", CTypeSerializer(nullptr));
        stored.WriteObject("binaryFunction", CTypeSerializer(nullptr));
        for (const bool incremental : {false, true})
        {
            {
                const auto composition = Make<CBinaryFunctionComposition>(kCompositionID);
                const MemDataTest::CIncrementalView view(stored);
                const IReadDataStream& stream = incremental ? static_cast<const IReadDataStream&>(view) : stored;
                // Empty members count as present, so the result is true in both modes.
                EXPECT_TRUE(composition->DeSerializeFrom(stream));
                ExpectOnGrid(*composition, AverageOf);
                // What it holds now is its own: writing shows typed members, not empty ones.
                CMemDataObject rewritten;
                EXPECT_TRUE(composition->SerializeTo(rewritten));
                const auto again = Make<CBinaryFunctionComposition>(kCompositionID);
                // A full read gives false as soon as one member is missing, so true shows that
                // both were written.
                EXPECT_TRUE(again->DeSerializeFrom(rewritten));
            }
            ExpectSharedAverageIntact();
            // Checked after the block, when the destructors of both compositions have run.
            EXPECT_EQ(TFunction<&FL::Identity>::GetStaticInstance().Evaluate(2.0), 2.0);
        }
    }
} // namespace BinaryFunctionHoldersTest
