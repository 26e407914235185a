/*
 * Tests the operations that combine a list of function slots with one binary operator: sum,
 * difference, product and ratio. The parameterised tests create each operation through the
 * factory, fill its slots and check the fold, cloning and storage. The tests after them build
 * operations directly to pin down empty slots, division by zero and ownership. Ownership runs
 * through all of it: an operation either borrows its slot functions or deletes them, so Shared()
 * goes with borrowing operations and New() with owning ones.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Math/TFunctionsOperation.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace TFunctionsOperationTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    namespace FL = Pellam::Math::FunctionsLibrary;

    using CSum = TFunctionsOperation<&FL::Sum>;
    using CDiff = TFunctionsOperation<&FL::Difference>;
    using CProduct = TFunctionsOperation<&FL::Product>;
    using CRatio = TFunctionsOperation<&FL::Division>;

    // Returns the static instance, which must never end up in an operation that owns its slots,
    // since that would delete it.
    template <double (*F)(double)> const IFunction& Shared()
    {
        return TFunction<F>::GetStaticInstance();
    }

    // Returns a heap copy that the receiver has to delete, as an operation constructed with true
    // does.
    template <double (*F)(double)> const IFunction* New()
    {
        return Shared<F>().Clone();
    }

    // Used to recognise the slot functions after reading, when their addresses have changed.
    const char* kSinID = "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}";
    const char* kSquareID = "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}";

    // One operation with its hand-written name and ID, next to the name and ID found in its type
    // record.
    struct OperationCase
    {
        const char* typeName;
        const char* classID;
        const char* recordName;
        const char* recordID;
        // The expected values are computed with this same library function, so the tests check the
        // order of the fold and the treatment of empty slots, not the arithmetic of the operator.
        double (*op)(double, double);
    };

    // Takes the record strings from C, while the other three arguments are given separately so
    // that the two sides can be compared.
    template <class C> OperationCase Case(const char* typeName, const char* classID, double (*op)(double, double))
    {
        return {typeName, classID, Pellam::Runtime::TTypeInfo<C>::GetInstance().GetName(),
                Pellam::Runtime::TTypeInfo<C>::GetInstance().GetTypeID(), op};
    }

    class FunctionsOperationTest : public ::testing::TestWithParam<OperationCase>
    {
    protected:
        // Creates the operation as a function and passes it on as an aggregate, which gives access
        // to the slots. Returns null if either the creation or the cast fails, so callers check
        // the result first.
        std::unique_ptr<TNFunctionsAggregate<IFunction>> Make() const
        {
            auto created = Create<IFunction>(GetParam().classID, kFunctionID);
            auto* aggregate = dynamic_cast<TNFunctionsAggregate<IFunction>*>(created.get());
            // Ownership moves only after a successful cast. Without the release both pointers
            // would delete the object; releasing after a failed cast would leak it.
            if (aggregate != nullptr)
                created.release();
            return std::unique_ptr<TNFunctionsAggregate<IFunction>>(aggregate);
        }
    };

    TEST_P(FunctionsOperationTest, IsRegisteredUnderItsClassIDAndTheFunctionIDOnly)
    {
        const OperationCase& c = GetParam();
        EXPECT_STREQ(c.recordName, c.typeName);
        EXPECT_STREQ(c.recordID, c.classID);
        const auto operation = Make();
        ASSERT_NE(operation, nullptr);
        EXPECT_STREQ(operation->GetTypeName(), c.classID);
        EXPECT_EQ(Create<IFunction>(c.classID, kBinaryFunctionID), nullptr);
        EXPECT_EQ(Create<IFunction>(c.classID, kConstantID), nullptr);
    }

    TEST_P(FunctionsOperationTest, WithoutSlotsIsZeroAndFactoryDefaultBorrows)
    {
        const auto operation = Make();
        ASSERT_NE(operation, nullptr);
        // The result is 0 for all four operators, with no neutral 1 for product or ratio.
        EXPECT_EQ(operation->GetCount(), 0);
        EXPECT_FALSE(operation->IsOwned());
        for (const double x : Grid())
            EXPECT_TRUE(SameDouble(operation->Evaluate(x), 0.0)) << x;
        // Slots that exist but are empty change nothing: the ratio still gives 0 and not the NaN
        // of 0 / 0.
        operation->SetCount(2);
        for (const double x : Grid())
            EXPECT_TRUE(SameDouble(operation->Evaluate(x), 0.0)) << x;
    }

    // Each operator folds [Sin, Square, empty, Exp] from the left, the empty slot taking no part.
    TEST_P(FunctionsOperationTest, FoldsTheNonEmptySlotsInOrder)
    {
        const OperationCase& c = GetParam();
        const auto operation = Make();
        ASSERT_NE(operation, nullptr);
        // Slot 2 is never set and stays empty, which puts a gap in front of Exp.
        operation->SetCount(4);
        operation->SetFunction(0, &Shared<&FL::Sin>());
        operation->SetFunction(1, &Shared<&FL::Square>());
        operation->SetFunction(3, &Shared<&FL::Exp>());
        const std::unique_ptr<IFunction> clone(operation->Clone());
        for (const double x : Grid())
        {
            // The grouping matters for difference and ratio: (sin x - x^2) - e^x is not sin x -
            // (x^2 - e^x). SameDouble is used because the ratio yields NaN for 0 / 0, and NaN does
            // not equal itself.
            const double expected = c.op(c.op(std::sin(x), x * x), std::exp(x));
            EXPECT_TRUE(SameDouble(operation->Evaluate(x), expected)) << c.typeName << " at " << x;
            EXPECT_TRUE(SameDouble(clone->Evaluate(x), expected)) << c.typeName << " at " << x;
        }
    }

    TEST_P(FunctionsOperationTest, RoundTripsWithItsSlotsCompleteAndIncremental)
    {
        const OperationCase& c = GetParam();
        const auto operation = Make();
        ASSERT_NE(operation, nullptr);
        // Slot 1 is left empty on purpose: it must come back as a null slot, not be skipped so
        // that Square moves up.
        operation->SetCount(3);
        operation->SetFunction(0, &Shared<&FL::Sin>());
        operation->SetFunction(2, &Shared<&FL::Square>());
        const auto stored = Store<IFunction>(operation.get());

        for (const bool incremental : {false, true})
        {
            bool result = false;
            const auto read = Load<IFunction>(*stored, incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(read, nullptr);
            EXPECT_STREQ(read->GetTypeName(), c.classID);
            // Only a view of the object; read keeps the ownership.
            const auto* aggregate = dynamic_cast<const TNFunctionsAggregate<IFunction>*>(read.get());
            ASSERT_NE(aggregate, nullptr);
            // An assertion and not an expectation, because the slot accesses below rely on this
            // count.
            ASSERT_EQ(aggregate->GetCount(), 3);
            ASSERT_NE(aggregate->GetFunction(0), nullptr);
            EXPECT_STREQ(aggregate->GetFunction(0)->GetTypeName(), kSinID);
            EXPECT_EQ(aggregate->GetFunction(1), nullptr);
            ASSERT_NE(aggregate->GetFunction(2), nullptr);
            EXPECT_STREQ(aggregate->GetFunction(2)->GetTypeName(), kSquareID);
            // The slot has to hold a newly created object, not the shared instance that was
            // written.
            EXPECT_NE(aggregate->GetFunction(0), &Shared<&FL::Sin>());
            for (const double x : Grid())
                EXPECT_TRUE(SameDouble(read->Evaluate(x), operation->Evaluate(x)));
        }
    }

    // Each row names its operator twice, in the type alias and as a pointer, and the two must
    // agree or the fold test fails. The type name serves as test name.
    INSTANTIATE_TEST_SUITE_P(
        Operations, FunctionsOperationTest,
        ::testing::Values(Case<CSum>("CFunctionsSum", "{B8280134-87FF-44ae-809E-1B645160B214}", &FL::Sum),
                          Case<CDiff>("CFunctionsDiff", "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}", &FL::Difference),
                          Case<CProduct>("CFunctionsProduct", "{3D5E106B-C306-476c-8817-24E755168A5C}", &FL::Product),
                          Case<CRatio>("CFunctionsRatio", "{41B8F3B2-540C-4c85-B874-FFA435C71129}", &FL::Division)),
        [](const ::testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.typeName); });

    TEST(FunctionsOperation, EdgeCases)
    {
        // This one owns its slots, so it gets fresh clones.
        CDiff diff(3, true);
        diff.SetFunction(0, New<&FL::Identity>());
        diff.SetFunction(1, New<&FL::Square>());
        diff.SetFunction(2, New<&FL::Identity>());
        // 3 - 9 - 3 = -9 when folded from the left; from the right it would be 3 - (9 - 3) = -3.
        EXPECT_EQ(diff.Evaluate(3.0), -9.0);

        // An empty first slot is not skipped like a later one: the fold starts from 0, so this
        // product is 0 * e^x. withGap has its gap in the middle and still gives e^x * x.
        CProduct emptyFirst(2, false);
        emptyFirst.SetFunction(1, &Shared<&FL::Exp>());
        CProduct expOnly(1, false);
        expOnly.SetFunction(0, &Shared<&FL::Exp>());
        CProduct withGap(3, false);
        withGap.SetFunction(0, &Shared<&FL::Exp>());
        withGap.SetFunction(2, &Shared<&FL::Identity>());
        for (const double x : Grid())
        {
            // 0 wherever e^x is finite; 0 times infinity stays NaN.
            EXPECT_TRUE(SameDouble(emptyFirst.Evaluate(x), 0.0 * std::exp(x))) << x;
            // e^x overflows to infinity a little above x = 709, so below 700 the product is a true
            // 0.
            if (x < 700.0)
            {
                EXPECT_EQ(emptyFirst.Evaluate(x), 0.0) << x;
            }
            // With a single slot the operator is not applied at all.
            EXPECT_EQ(expOnly.Evaluate(x), std::exp(x)) << x;
            EXPECT_TRUE(SameDouble(withGap.Evaluate(x), std::exp(x) * x)) << x;
        }

        CRatio ratio(2, false);
        ratio.SetFunction(0, &Shared<&FL::Identity>());
        ratio.SetFunction(1, &Shared<&FL::Identity>());
        // Division by zero follows the floating-point rules without special handling: 0 / 0 is NaN
        // here, and e^0 / sin 0 = 1 / 0 is infinity below.
        EXPECT_TRUE(std::isnan(ratio.Evaluate(0.0)));
        EXPECT_EQ(ratio.Evaluate(2.5), 1.0);
        CRatio byZero(2, false);
        byZero.SetFunction(0, &Shared<&FL::Exp>());
        byZero.SetFunction(1, &Shared<&FL::Sin>());
        EXPECT_EQ(byZero.Evaluate(0.0), std::numeric_limits<double>::infinity());
    }

    // Copies and clones own fresh clones, so they outlive the operation they were made from.
    TEST(FunctionsOperation, ClonesAndAssignmentsAreIndependent)
    {
        // Kept on the heap so that it can be destroyed before its copies are evaluated.
        auto source = std::make_unique<CSum>(2, true);
        source->SetFunction(0, New<&FL::Sin>());
        source->SetFunction(1, New<&FL::Cos>());
        const std::unique_ptr<IFunction> clone(source->Clone());
        const CSum copy(*source);
        CSum assigned(1, true);
        assigned.SetFunction(0, New<&FL::Exp>());
        assigned = *source;
        // Starts out borrowing a shared instance, so the assignment has to change count, contents
        // and ownership together.
        CSum fromAggregate(1, false);
        fromAggregate.SetFunction(0, &Shared<&FL::Exp>());
        // The cast selects the assignment from the aggregate base instead of the one from another
        // CSum.
        fromAggregate = static_cast<const TNFunctionsAggregate<IFunction>&>(*source);
        // Deletes the original Sin and Cos clones. A copy that had taken over only the pointers
        // would now refer to deleted objects.
        source.reset();

        for (const double x : Grid())
        {
            const double expected = std::sin(x) + std::cos(x);
            EXPECT_EQ(clone->Evaluate(x), expected);
            EXPECT_EQ(copy.Evaluate(x), expected);
            EXPECT_EQ(assigned.Evaluate(x), expected);
            EXPECT_EQ(fromAggregate.Evaluate(x), expected);
        }
        EXPECT_TRUE(copy.IsOwned());
        EXPECT_TRUE(fromAggregate.IsOwned());
        EXPECT_EQ(fromAggregate.GetCount(), 2);
        // The borrowed Exp was replaced by the assignment and must not have been deleted with it.
        EXPECT_EQ(Shared<&FL::Exp>().Evaluate(0.0), 1.0);
    }

    // Reading over slots that borrow shared instances: a stored empty item must not leave a shared instance
    // marked as owned, and an incremental read never changes a shared instance.
    TEST(FunctionsOperation, ReadingOverBorrowedSlotsNeverTakesTheSharedInstances)
    {
        // Slot 0 stays empty, so the stored data holds one empty item and one Exp.
        CSum written(2, false);
        written.SetFunction(1, &Shared<&FL::Exp>());
        const auto stored = Store<IFunction>(&written);

        for (const bool incremental : {false, true})
        {
            auto reader = std::make_unique<CSum>(2, false);
            reader->SetFunction(0, &Shared<&FL::Sin>());
            reader->SetFunction(1, &Shared<&FL::Cos>());
            // The stored type is the reader's own, so its content is read in place.
            IFunction* slot = reader.get();
            Pellam::Serialization::TRuntimeDeSerializer<IFunction> member(&slot);
            const MemDataTest::CIncrementalView view(*stored);
            EXPECT_TRUE(incremental ? view.ReadObject("f", member) : stored->ReadObject("f", member));
            // The reader must not have been replaced by a new object, as its unique_ptr would then
            // hold the wrong one.
            EXPECT_EQ(slot, reader.get());
            ASSERT_EQ(reader->GetCount(), 2);
            // After the read the operation owns its slots, so none of them may still be a shared
            // instance; the three checks below cover that.
            EXPECT_TRUE(reader->IsOwned());
            EXPECT_NE(reader->GetFunction(0), &Shared<&FL::Sin>());
            EXPECT_NE(reader->GetFunction(1), &Shared<&FL::Exp>());
            EXPECT_NE(reader->GetFunction(1), &Shared<&FL::Cos>());
            for (const double x : Grid())
            {
                // An incremental stream keeps the slot whose item it stores empty.
                const double expected = incremental ? std::sin(x) + std::exp(x) : written.Evaluate(x);
                // A complete read empties slot 0, leaving 0 + e^x; the incremental one keeps its
                // Sin, giving sin x + e^x.
                EXPECT_TRUE(SameDouble(reader->Evaluate(x), expected)) << x;
            }
            // Destroying the reader deletes its slots. The shared instances are evaluated
            // afterwards to show that they were not among them.
            reader.reset();
            EXPECT_EQ(Shared<&FL::Sin>().Evaluate(0.0), 0.0);
            EXPECT_EQ(Shared<&FL::Cos>().Evaluate(0.0), 1.0);
            EXPECT_EQ(Shared<&FL::Exp>().Evaluate(0.0), 1.0);
        }
    }
} // namespace TFunctionsOperationTest
