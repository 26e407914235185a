/*
 * Checks constants, and functions that are constant, through their value, their clones and their
 * stored form, including constants built from other constants. Objects are made either directly or
 * by class ID, then changed through their members or read from an in-memory stream, and judged by
 * the value they give next. A composition or combination takes a last constructor argument that is
 * true when it owns its members and false when it borrows them. Borrowed static function instances
 * are shared between tests, so several tests evaluate them again after the borrower is gone.
 * Streams are read in two ways: a full read resets what is missing and returns false, an
 * incremental one keeps it and returns true.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/CConstant.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantComposition.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CConstantsCombination.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace ConstantsTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CTypeSerializer;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::ISerialize;
    using Pellam::Serialization::IWriteDataStream;
    namespace FL = Pellam::Math::FunctionsLibrary;

    // The IDs are written out instead of being taken from the classes, so a class whose ID changes
    // no longer matches and the tests fail.
    constexpr const char* kConstantClassID = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";
    constexpr const char* kCompositionID = "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}";
    constexpr const char* kCombinationID = "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}";
    constexpr const char* kConstantFunctionID = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";
    constexpr const char* kConstantBinaryFunctionID = "{D21815E0-885C-4996-B493-90E08E953055}";
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Turns everything an object stores into text. Two objects with equal text agree in member
    // types and structure too, which equal values alone would not show.
    std::string Written(const ISerialize& object)
    {
        CMemDataObject stored;
        object.SerializeTo(stored);
        return MemDataTest::ContentOf(stored);
    }

    // A stream read completely or through an incremental view.
    class CStreamChoice
    {
    public:
        // Builds the incremental view whether or not it is wanted, so Get() only has to pick. The
        // stream is held by reference and must outlive this object.
        CStreamChoice(const IReadDataStream& stored, bool incremental)
            : m_Stored(stored), m_View(stored), m_Incremental(incremental)
        {}
        // The result refers to a member or to the stored stream, never to a copy. Calling it on a
        // temporary is fine as long as the reference is used within the same full expression, as
        // in DeSerializeFrom(CStreamChoice(stored, incremental).Get()).
        const IReadDataStream& Get() const
        {
            return m_Incremental ? static_cast<const IReadDataStream&>(m_View) : m_Stored;
        }

    private:
        const IReadDataStream& m_Stored;
        const MemDataTest::CIncrementalView m_View;
        bool m_Incremental;
    };

    // The caller owns the result. Tests compare it with nullptr before use where creation itself
    // is being checked.
    template <class I> std::unique_ptr<I> Make(const char* classID, const char* interfaceID)
    {
        return Create<I>(classID, interfaceID);
    }

    // ----- Registration

    TEST(ConstantClasses, AreCreatedByClassIDUnderTheirOwnInterfaceIDOnly)
    {
        // One row per class: the first three fields hold what is expected, the record fields what
        // the type record reports.
        struct Case
        {
            const char* classID;
            const char* interfaceID;
            const char* typeName;
            const char* recordName;
            const char* recordID;
            bool registered;
        };
        using Pellam::Runtime::TTypeInfo;
// #C turns the class name into text, so the expected name is the identifier as spelled here and
// cannot drift from the type used in the same row.
#define CONSTANT_CASE(C, classID, interfaceID, I)                                                                      \
    Case                                                                                                               \
    {                                                                                                                  \
        classID, interfaceID, #C, TTypeInfo<C>::GetInstance().GetName(), TTypeInfo<C>::GetInstance().GetTypeID(),      \
            TFunctionClassRegistration<C, I>::s_Registered                                                             \
    }
        const Case cases[] = {
            CONSTANT_CASE(CConstant, kConstantClassID, kConstantID, IConstant),
            CONSTANT_CASE(CConstantComposition, kCompositionID, kConstantID, IConstant),
            CONSTANT_CASE(CConstantsCombination, kCombinationID, kConstantID, IConstant),
            CONSTANT_CASE(CConstantFunction, kConstantFunctionID, kFunctionID, IFunction),
            CONSTANT_CASE(CConstantBinaryFunction, kConstantBinaryFunctionID, kBinaryFunctionID, IBinaryFunction),
        };
#undef CONSTANT_CASE
        for (const Case& c : cases)
        {
            EXPECT_STREQ(c.recordName, c.typeName);
            EXPECT_STREQ(c.recordID, c.classID);
            EXPECT_TRUE(c.registered) << c.typeName;
            // Five classes under three interface IDs make fifteen requests, of which exactly five
            // may give an object.
            for (const char* interfaceID : {kConstantID, kFunctionID, kBinaryFunctionID})
            {
                // The result is an untyped pointer, so it must be cast to the very interface whose
                // ID was asked for. That is why the branches below go by interfaceID, and why each
                // one hands the object to a unique_ptr at once.
                void* created = Pellam::Runtime::CreateObject(c.classID, interfaceID);
                if (std::strcmp(interfaceID, c.interfaceID) != 0)
                {
                    EXPECT_EQ(created, nullptr) << c.typeName << " as " << interfaceID;
                    continue;
                }
                ASSERT_NE(created, nullptr) << c.typeName;
                const char* typeName = nullptr;
                if (std::strcmp(interfaceID, kConstantID) == 0)
                {
                    const std::unique_ptr<IConstant> object(static_cast<IConstant*>(created));
                    typeName = object->GetTypeName();
                    // A newly made object has value 0 before anything is read into it. This also
                    // holds for the composition and the combination, whose members nobody has set
                    // here.
                    EXPECT_EQ(object->GetValue(), 0.0) << c.typeName;
                }
                else if (std::strcmp(interfaceID, kFunctionID) == 0)
                {
                    const std::unique_ptr<IFunction> object(static_cast<IFunction*>(created));
                    typeName = object->GetTypeName();
                    EXPECT_EQ(object->Evaluate(3.0), 0.0) << c.typeName;
                }
                else
                {
                    const std::unique_ptr<IBinaryFunction> object(static_cast<IBinaryFunction*>(created));
                    typeName = object->GetTypeName();
                    EXPECT_EQ(object->Evaluate(3.0, 4.0), 0.0) << c.typeName;
                }
                // By now the object has been deleted, so this also relies on GetTypeName()
                // returning a string that outlives the object.
                EXPECT_STREQ(typeName, c.classID);
            }
        }
    }

    // ----- The three leaves

    TEST(ConstantLeaves, GiveTheirValueWhateverTheArguments)
    {
        const CConstantFunction curve(2.0);
        const CConstantBinaryFunction surface(2.0);
        // NaN and infinity show that the argument takes no part in the result: a formula such as
        // 2.0 + 0.0 * x would give NaN for both.
        for (const double x : {-1e300, 0.0, kNaN, kInf, -0.0})
        {
            EXPECT_EQ(curve.Evaluate(x), 2.0);
            for (const double y : {-1e300, 0.0, kNaN, 7.0})
                EXPECT_EQ(surface.Evaluate(x, y), 2.0);
        }
        for (const double x : Grid())
        {
            EXPECT_EQ(curve.Evaluate(x), 2.0);
            EXPECT_EQ(surface.Evaluate(x, -x), 2.0);
        }

        // Constructed with one value and then set to another, so that a result of -3.5 can only
        // come from SetValue.
        CConstant constant(1.25);
        CConstantFunction function(1.25);
        CConstantBinaryFunction binary(1.25);
        constant.SetValue(-3.5);
        function.SetValue(-3.5);
        binary.SetValue(-3.5);
        EXPECT_EQ(constant.GetValue(), -3.5);
        EXPECT_EQ(function.GetValue(), -3.5);
        EXPECT_EQ(function.Evaluate(1.0), -3.5);
        EXPECT_EQ(binary.GetValue(), -3.5);
        EXPECT_EQ(binary.Evaluate(1.0, 2.0), -3.5);

        // Clones are independent copies.
        const std::unique_ptr<IConstant> constantClone(constant.Clone());
        const std::unique_ptr<IFunction> functionClone(function.Clone());
        const std::unique_ptr<IBinaryFunction> binaryClone(binary.Clone());
        // Changing the originals after cloning is what proves independence: a clone that shared
        // its value with the original would now give 0.
        constant.SetValue(0.0);
        function.SetValue(0.0);
        binary.SetValue(0.0);
        EXPECT_EQ(constantClone->GetValue(), -3.5);
        EXPECT_EQ(functionClone->Evaluate(kNaN), -3.5);
        EXPECT_EQ(binaryClone->Evaluate(kNaN, 0.0), -3.5);
        // The clones are held through their interfaces, so the type name is what shows that the
        // concrete class was kept.
        EXPECT_STREQ(constantClone->GetTypeName(), kConstantClassID);
        EXPECT_STREQ(functionClone->GetTypeName(), kConstantFunctionID);
        EXPECT_STREQ(binaryClone->GetTypeName(), kConstantBinaryFunctionID);
    }

    TEST(ConstantLeaves, StoreOneValueAndReadItByTheIncrementalRule)
    {
        // Values that a careless text or float conversion would damage: 0.1 has no exact binary
        // form, 1e-310 is subnormal, and -0.0 can lose its sign. They are compared with SameDouble
        // because NaN never equals itself and -0.0 == 0.0 holds.
        const double values[] = {0.1, -0.0, 1e-310, -1e300, kInf, kNaN};
        for (const double value : values)
        {
            const CConstant constant(value);
            const CConstantFunction function(value);
            const CConstantBinaryFunction binary(value);
            for (const bool incremental : {false, true})
            {
                bool result = false;
                // Load is given only the interface, not the class, so the class has to come from
                // the stored data. The temporary that Store returns lives until the end of the
                // statement, long enough for the read.
                const auto c = Load<IConstant>(*Store<IConstant>(&constant), incremental, &result);
                EXPECT_TRUE(result);
                ASSERT_NE(c, nullptr);
                EXPECT_TRUE(SameDouble(c->GetValue(), value));
                const auto f = Load<IFunction>(*Store<IFunction>(&function), incremental, &result);
                EXPECT_TRUE(result);
                ASSERT_NE(f, nullptr);
                EXPECT_TRUE(SameDouble(f->Evaluate(1.0), value));
                const auto b = Load<IBinaryFunction>(*Store<IBinaryFunction>(&binary), incremental, &result);
                EXPECT_TRUE(result);
                ASSERT_NE(b, nullptr);
                EXPECT_TRUE(SameDouble(b->Evaluate(1.0, 2.0), value));
            }
        }

        const CMemDataObject empty;
        const MemDataTest::CIncrementalView incrementalEmpty(empty);
        CConstant constant(5.0);
        CConstantFunction function(5.0);
        CConstantBinaryFunction binary(5.0);
        // The incremental reads have to come first: they must leave the 5.0 in place, while the
        // full reads further down replace it with 0.
        EXPECT_TRUE(constant.DeSerializeFrom(incrementalEmpty));
        EXPECT_TRUE(function.DeSerializeFrom(incrementalEmpty));
        EXPECT_TRUE(binary.DeSerializeFrom(incrementalEmpty));
        EXPECT_EQ(constant.GetValue(), 5.0);
        EXPECT_EQ(function.GetValue(), 5.0);
        EXPECT_EQ(binary.GetValue(), 5.0);
        // A failed full read still changes the object: it returns false and leaves the default 0,
        // not the earlier 5.0.
        EXPECT_FALSE(constant.DeSerializeFrom(empty));
        EXPECT_FALSE(function.DeSerializeFrom(empty));
        EXPECT_FALSE(binary.DeSerializeFrom(empty));
        EXPECT_EQ(constant.GetValue(), 0.0);
        EXPECT_EQ(function.GetValue(), 0.0);
        EXPECT_EQ(binary.GetValue(), 0.0);

        // "value" of another type counts as missing.
        CMemDataObject wrongType;
        wrongType.WriteFloat("value", 3.0f);
        // The reads above left 0 here. Without a new non-zero value, the 0 expected below would
        // not show that the read had reset anything.
        constant.SetValue(5.0);
        EXPECT_FALSE(constant.DeSerializeFrom(wrongType));
        EXPECT_EQ(constant.GetValue(), 0.0);

        CMemDataObject written;
        EXPECT_TRUE(CConstant(0.25).SerializeTo(written));
        double stored = 0.0;
        // Reads the entry directly by name, which pins the stored name and type as well as the
        // number.
        EXPECT_TRUE(written.ReadDouble("value", stored));
        EXPECT_EQ(stored, 0.25);
    }

    // ----- CConstantComposition

    TEST(ConstantComposition, IsTheFunctionOfTheConstantComputedOnEveryCall)
    {
        const std::unique_ptr<IFunction> exp(new TFunction<&FL::Exp>());
        CConstant inner(0.0);
        // The composition borrows both members, so they are declared before it and outlive it. The
        // test keeps access to inner and can change it between calls: exp(0) = 1 first, then
        // exp(1), which a cached result would miss.
        const CConstantComposition composition(exp.get(), &inner, false);
        EXPECT_EQ(composition.GetValue(), 1.0);
        inner.SetValue(1.0);
        EXPECT_EQ(composition.GetValue(), std::exp(1.0));
        for (const double x : Grid())
        {
            inner.SetValue(x);
            EXPECT_TRUE(SameDouble(composition.GetValue(), std::exp(x))) << x;
        }

        const auto made = Make<IConstant>(kCompositionID, kConstantID);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetValue(), 0.0);
    }

    // The clone must be taken while the borrowed members are alive, and is used after they are
    // deleted. A clone that copied only the pointers would then read freed memory instead of
    // giving 3 * 3 = 9.
    TEST(ConstantComposition, CloneOfABorrowingCompositionOwnsItsOwnMembers)
    {
        std::unique_ptr<IConstant> clone;
        {
            const std::unique_ptr<IFunction> square(new TFunction<&FL::Square>());
            const std::unique_ptr<CConstant> inner(new CConstant(3.0));
            const CConstantComposition composition(square.get(), inner.get(), false);
            clone.reset(composition.Clone());
        }
        EXPECT_EQ(clone->GetValue(), 9.0);
        EXPECT_STREQ(clone->GetTypeName(), kCompositionID);

        // An owning one deletes its members exactly once (the sanitizer sees any other count).
        std::unique_ptr<IConstant> second;
        {
            // Passing true hands both new objects to the composition, which deletes them at the
            // end of the block. The clone must go on giving -2 from its own copies.
            const CConstantComposition owning(new TFunction<&FL::Negate>(), new CConstant(2.0), true);
            second.reset(owning.Clone());
            EXPECT_EQ(owning.GetValue(), -2.0);
        }
        EXPECT_EQ(second->GetValue(), -2.0);
    }

    // A complete stream has to give the same object in both reading modes, since nothing is
    // missing for the incremental rule to act on.
    TEST(ConstantComposition, RoundTripsCompleteAndIncremental)
    {
        const CConstantComposition source(new TFunction<&FL::Exp>(), new CConstant(0.5), true);
        CMemDataObject stored;
        ASSERT_TRUE(source.SerializeTo(stored));
        for (const bool incremental : {false, true})
        {
            const auto composition = Make<IConstant>(kCompositionID, kConstantID);
            // Reads into an object that already exists and was made by class ID, while the Load
            // below also has to find the class from the stored data.
            EXPECT_TRUE(composition->DeSerializeFrom(CStreamChoice(stored, incremental).Get()));
            EXPECT_EQ(composition->GetValue(), std::exp(0.5));
            EXPECT_EQ(Written(*composition), Written(source));

            bool result = false;
            const auto read = Load<IConstant>(*Store<IConstant>(&source), incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(read, nullptr);
            EXPECT_STREQ(read->GetTypeName(), kCompositionID);
            EXPECT_EQ(read->GetValue(), std::exp(0.5));
        }
    }

    // The reads on the composition build on one another, so their order matters. Its value goes
    // from exp(2) to exp(1), then to 1, 0 and 3.
    TEST(ConstantComposition, MissingMembersTakeTheirDefaultsOnlyFromAFullStream)
    {
        const CMemDataObject empty;
        const auto made = Make<IConstant>(kCompositionID, kConstantID);
        EXPECT_FALSE(made->DeSerializeFrom(empty));
        EXPECT_EQ(made->GetValue(), 0.0);

        CConstantComposition composition(new TFunction<&FL::Exp>(), new CConstant(2.0), true);
        EXPECT_TRUE(composition.DeSerializeFrom(MemDataTest::CIncrementalView(empty)));
        EXPECT_EQ(composition.GetValue(), std::exp(2.0));

        // Only the constant changed: the function is kept and the change is taken.
        CMemDataObject onlyConstant;
        // The temporary constant lives until the end of the statement, so the serializer can still
        // use it while the object is written.
        onlyConstant.WriteObject("constFunction", CTypeSerializer(std::make_unique<CConstant>(1.0).get()));
        EXPECT_TRUE(composition.DeSerializeFrom(MemDataTest::CIncrementalView(onlyConstant)));
        EXPECT_EQ(composition.GetValue(), std::exp(1.0));

        // From a full stream the missing function becomes the identity.
        EXPECT_FALSE(composition.DeSerializeFrom(onlyConstant));
        // A value of 1 tells the identity apart from a kept Exp, which would give about 2.718. The
        // constant in the stream was taken although the read returned false.
        EXPECT_EQ(composition.GetValue(), 1.0);
        EXPECT_FALSE(composition.DeSerializeFrom(empty));
        EXPECT_EQ(composition.GetValue(), 0.0);
        // The shared identity must still work after the composition has replaced its members more
        // than once.
        EXPECT_EQ(TFunction<&FL::Identity>::GetStaticInstance().Evaluate(4.0), 4.0);

        // A stored type that no factory makes counts as missing.
        CMemDataObject unknown;
        // Written by hand because no object of an unknown type exists to be stored. The record
        // says it is not null, so the failure comes from its type alone.
        unknown.WriteObject("function", MemDataTest::Writer([](IWriteDataStream& stream) {
                                return stream.WriteBool("isNull", false) &&
                                       stream.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
                            }));
        unknown.WriteObject("constFunction", CTypeSerializer(std::make_unique<CConstant>(3.0).get()));
        EXPECT_FALSE(composition.DeSerializeFrom(unknown));
        // The identity applied to 3 gives 3, so the constant is still read after the function
        // could not be made.
        EXPECT_EQ(composition.GetValue(), 3.0);
    }

    TEST(ConstantComposition, StoredEmptyMembersLeaveItAtZeroWithoutHarm)
    {
        CMemDataObject stored;
        // Stores an explicit empty member, which is not the same as a missing one: the read
        // succeeds and the function stays empty, giving 0. Had the identity been put in its place,
        // the value would be 3.
        stored.WriteObject("function", CTypeSerializer(nullptr));
        stored.WriteObject("constFunction", CTypeSerializer(std::make_unique<CConstant>(3.0).get()));
        {
            CConstantComposition composition(&TFunction<&FL::Negate>::GetStaticInstance(), nullptr, false);
            EXPECT_EQ(composition.GetValue(), 0.0);
            EXPECT_TRUE(composition.DeSerializeFrom(stored));
            EXPECT_EQ(composition.GetValue(), 0.0);
            // Cloning and writing must both cope with the empty function rather than call through
            // it.
            const std::unique_ptr<IConstant> clone(composition.Clone());
            EXPECT_EQ(clone->GetValue(), 0.0);
            // The empty member is written back as an empty member and read again as one.
            CMemDataObject rewritten;
            EXPECT_TRUE(composition.SerializeTo(rewritten));
            EXPECT_NE(MemDataTest::ContentOf(rewritten).find("function=o:{isNull=b:1;}"), std::string::npos);
            const auto again = Make<IConstant>(kCompositionID, kConstantID);
            EXPECT_TRUE(again->DeSerializeFrom(rewritten));
            EXPECT_EQ(again->GetValue(), 0.0);
        }
        // The composition has been destroyed, yet the Negate instance it borrowed at first must
        // still work. It would not if reading had made the composition its owner.
        EXPECT_EQ(TFunction<&FL::Negate>::GetStaticInstance().Evaluate(1.0), -1.0);
    }

    // ----- CConstantsCombination

    TEST(ConstantsCombination, CombinesTheTwoValuesOnEveryCall)
    {
        CConstant first(3.0);
        CConstant second(4.0);
        // Module gives the length of the pair, sqrt(3 * 3 + 4 * 4) = 5.
        const CConstantsCombination combination(&first, &second, &TBinaryFunction<&FL::Module>::GetStaticInstance(),
                                                false);
        EXPECT_EQ(combination.GetValue(), 5.0);
        for (const double x : Grid())
        {
            first.SetValue(x);
            second.SetValue(-x);
            // The expected value uses the plain square root formula because std::hypot may round
            // differently, and the comparison allows no such difference.
            EXPECT_TRUE(SameDouble(combination.GetValue(), std::sqrt(x * x + (-x) * (-x)))) << x;
        }

        const auto made = Make<IConstant>(kCombinationID, kConstantID);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetValue(), 0.0);

        // Null members stand for 0 and the average, owned or borrowed.
        const CConstantsCombination owned(nullptr, new CConstant(6.0), nullptr, true);
        EXPECT_EQ(owned.GetValue(), 3.0);
        const CConstantsCombination borrowed(&second, nullptr, nullptr, false);
        second.SetValue(-8.0);
        EXPECT_EQ(borrowed.GetValue(), -4.0);
    }

    // As for the composition, all borrowed members are deleted before the clone is used. The
    // result also fixes the argument order: 2 to the power 10 is 1024, while the reverse would
    // give 100.
    TEST(ConstantsCombination, CloneOfABorrowingCombinationOwnsItsOwnMembers)
    {
        std::unique_ptr<IConstant> clone;
        {
            const std::unique_ptr<CConstant> first(new CConstant(2.0));
            const std::unique_ptr<CConstant> second(new CConstant(10.0));
            const std::unique_ptr<IBinaryFunction> power(new TBinaryFunction<&FL::Power>());
            const CConstantsCombination combination(first.get(), second.get(), power.get(), false);
            clone.reset(combination.Clone());
        }
        EXPECT_EQ(clone->GetValue(), 1024.0);
        EXPECT_STREQ(clone->GetTypeName(), kCombinationID);
    }

    TEST(ConstantsCombination, RoundTripsValueMemberTypesAndCombineFunction)
    {
        // The first member is itself a composition, so ownership and storage are checked through
        // two levels. Its value is exp(0) = 1, and fmod(1, -7) = 1 because the result takes the
        // sign of the first argument.
        const CConstantsCombination source(
            new CConstantComposition(new TFunction<&FL::Exp>(), new CConstant(0.0), true), new CConstant(-7.0),
            new TBinaryFunction<&FL::Modulo>(), true);
        EXPECT_EQ(source.GetValue(), std::fmod(1.0, -7.0));
        CMemDataObject stored;
        ASSERT_TRUE(source.SerializeTo(stored));
        for (const bool incremental : {false, true})
        {
            const auto combination = Make<IConstant>(kCombinationID, kConstantID);
            EXPECT_TRUE(combination->DeSerializeFrom(CStreamChoice(stored, incremental).Get()));
            EXPECT_EQ(combination->GetValue(), source.GetValue());
            // The value 1 could also come from a plain constant or another function, so the stored
            // text is compared to confirm the nested types.
            EXPECT_EQ(Written(*combination), Written(source));

            bool result = false;
            const auto read = Load<IConstant>(*Store<IConstant>(&source), incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(Written(*read), Written(source));
        }
    }

    TEST(ConstantsCombination, MissingMembersFollowTheIncrementalRule)
    {
        const CMemDataObject empty;
        const auto made = Make<IConstant>(kCombinationID, kConstantID);
        EXPECT_FALSE(made->DeSerializeFrom(empty));
        EXPECT_EQ(made->GetValue(), 0.0);

        CConstantsCombination combination(new CConstant(1.0), new CConstant(2.0), new TBinaryFunction<&FL::Sum>(),
                                          true);
        // Nothing is stored, so all three members stay and 1 + 2 = 3. The full read of the same
        // empty stream then replaces them and gives 0.
        EXPECT_TRUE(combination.DeSerializeFrom(MemDataTest::CIncrementalView(empty)));
        EXPECT_EQ(combination.GetValue(), 3.0);
        EXPECT_FALSE(combination.DeSerializeFrom(empty));
        EXPECT_EQ(combination.GetValue(), 0.0);
    }

    // Changing a borrowed member in place would alter an object that belongs to someone else, so
    // the combination has to switch to copies of its own first.
    TEST(ConstantsCombination, IncrementalChangeOfABorrowedMemberGoesIntoPrivateCopies)
    {
        CConstant first(1.0);
        CConstant second(2.0);
        CConstantsCombination combination(&first, &second, &TBinaryFunction<&FL::Difference>::GetStaticInstance(),
                                          false);
        CMemDataObject change;
        // A partial change built by hand: it holds only the new value, filed under a key made from
        // the class ID, with neither a null flag nor a type. It therefore applies to the member
        // already there.
        change.WriteObject("func2", MemDataTest::Writer([](IWriteDataStream& stream) {
                               const auto content = MemDataTest::Writer(
                                   [](IWriteDataStream& inner) { return inner.WriteDouble("value", 5.0); });
                               return stream.WriteObject(
                                   Pellam::Serialization::BuildContentKey(kConstantClassID).GetCString(), content);
                           }));
        EXPECT_TRUE(combination.DeSerializeFrom(MemDataTest::CIncrementalView(change)));
        EXPECT_EQ(second.GetValue(), 2.0);
        // 1 - 5 = -4, while second itself still holds 2.
        EXPECT_EQ(combination.GetValue(), -4.0);
        // The unchanged first member was copied as well: were it still borrowed, the result would
        // now be 100 - 5 = 95.
        first.SetValue(100.0);
        EXPECT_EQ(combination.GetValue(), -4.0);
        EXPECT_EQ(TBinaryFunction<&FL::Difference>::GetStaticInstance().Evaluate(3.0, 1.0), 2.0);
    }

    // A stored empty member over borrowed members: the combination must not end up owning (and later deleting)
    // what it borrowed.
    TEST(ConstantsCombination, StoredEmptyMembersNeverMarkBorrowedObjectsOwned)
    {
        // Both func1 and the combining function are stored as empty, and only func2 has a value.
        CMemDataObject stored;
        stored.WriteObject("func1", CTypeSerializer(nullptr));
        stored.WriteObject("func2", CTypeSerializer(std::make_unique<CConstant>(4.0).get()));
        stored.WriteObject("combineFunction", CTypeSerializer(nullptr));
        // A local object, not one made with new, so a combination that wrongly took ownership
        // would try to delete something that was never allocated. It is passed twice below, which
        // would even mean two deletions.
        const CConstant first(9.0);
        {
            CConstantsCombination combination(&first, &first, &TBinaryFunction<&FL::Sum>::GetStaticInstance(), false);
            EXPECT_TRUE(combination.DeSerializeFrom(stored));
            // An empty member counts as 0 and an empty combining function as the average: (0 + 4)
            // / 2 = 2. Keeping the old 9 would give 6.5 instead.
            EXPECT_EQ(combination.GetValue(), 2.0);
        }
        // Checked after the block because wrong ownership would only take effect when the
        // combination is destroyed.
        EXPECT_EQ(first.GetValue(), 9.0);
        EXPECT_EQ(TBinaryFunction<&FL::Sum>::GetStaticInstance().Evaluate(3.0, 1.0), 4.0);
    }
} // namespace ConstantsTest
