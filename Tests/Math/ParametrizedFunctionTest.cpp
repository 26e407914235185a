#include "CompositionTestSupport.h"
#include "FunctionTestSupport.h"

#include "Pellam/Math/CBinaryFunctionProxy.h"
#include "Pellam/Math/CBinaryFunctionsCombination.h"
#include "Pellam/Math/CConstant.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CConstantsCombination.h"
#include "Pellam/Math/CFunctionProxy.h"
#include "Pellam/Math/CFunctionsCombination.h"
#include "Pellam/Math/CFunctionsComposition.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Math/TParametrizedFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace ParametrizedFunctionTest
{
    using namespace Pellam::Math;
    using namespace CompositionTest;
    using CNameIterator = Pellam::Containers::IConstValueIterator<const char*>;

    template <double (*F)(double)> IFunction* NewFunction()
    {
        return TFunction<F>::GetStaticInstance().Clone();
    }

    template <double (*F)(double, double)> IBinaryFunction* NewBinary()
    {
        return TBinaryFunction<F>::GetStaticInstance().Clone();
    }

    template <class I> std::multiset<std::string> Names(CNameIterator* created)
    {
        const std::unique_ptr<CNameIterator> iterator(created);
        std::multiset<std::string> names;
        for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            names.insert(iterator->GetValue());
        return names;
    }

    // The tree a builder makes of "a*x + b": every parameter object made with value 0 and listed by name.
    std::unique_ptr<TParametrizedFunction<IFunction>> MakeLinear()
    {
        auto function = std::make_unique<TParametrizedFunction<IFunction>>();
        auto* a = new CConstantFunction(0.0);
        auto* b = new CConstantFunction(0.0);
        function->AddConstant("a", a);
        function->AddConstant("b", b);
        auto* ax = new CFunctionsCombination(a, NewFunction<&FunctionsLibrary::Identity>(),
                                             NewBinary<&FunctionsLibrary::Product>(), true);
        function->SetRootFunction(new CFunctionsCombination(ax, b, NewBinary<&FunctionsLibrary::Sum>(), true));
        return function;
    }

    // "g(x) + g(x^2)": two proxies under one name, each built standing for the shared identity.
    std::unique_ptr<TParametrizedFunction<IFunction>> MakeTwoCallsOfG()
    {
        auto function = std::make_unique<TParametrizedFunction<IFunction>>();
        auto* first = new CFunctionProxy(nullptr, false);
        auto* second = new CFunctionProxy(nullptr, false);
        function->AddFunction("g", first);
        function->AddFunction("g", second);
        auto* outer = new CFunctionsComposition(1, true);
        outer->SetFunction(0, first);
        auto* inner = new CFunctionsComposition(2, true);
        inner->SetFunction(0, NewFunction<&FunctionsLibrary::Square>());
        inner->SetFunction(1, second);
        function->SetRootFunction(new CFunctionsCombination(outer, inner, NewBinary<&FunctionsLibrary::Sum>(), true));
        return function;
    }

    TEST(ParametrizedFunction, NumericParametersStartAtZeroAndAreSetByName)
    {
        const auto linear = MakeLinear();
        const IFunction* root = linear->GetFunction();
        ASSERT_NE(root, nullptr);
        ExpectOnGrid(*root, [](double x) { return 0.0 * x + 0.0; });
        EXPECT_TRUE(linear->SetConstant("a", 2.0));
        EXPECT_EQ(root->Evaluate(3.0), 6.0);
        EXPECT_TRUE(linear->SetConstant("b", 1.0));
        ExpectOnGrid(*root, [](double x) { return 2.0 * x + 1.0; });
        EXPECT_EQ(Names<IFunction>(linear->CreateConstantsIterator()), (std::multiset<std::string>{"a", "b"}));

        EXPECT_FALSE(linear->SetConstant("c", 5.0));
        EXPECT_FALSE(linear->SetConstant(nullptr, 5.0));
        EXPECT_FALSE(linear->SetConstant("A", 5.0));
        // Numeric names are no function names.
        EXPECT_FALSE(linear->SetFunction("a", TFunction<&FunctionsLibrary::Sin>::GetStaticInstance()));
        EXPECT_FALSE(linear->SetBinaryFunction("b", TBinaryFunction<&FunctionsLibrary::Sum>::GetStaticInstance()));
        ExpectOnGrid(*root, [](double x) { return 2.0 * x + 1.0; });
    }

    TEST(ParametrizedFunction, OneNameSetsEveryOccurrenceAndIsListedOnce)
    {
        // "a*a*a", each occurrence its own object.
        TParametrizedFunction<IFunction> cube;
        CConstantFunction* occurrences[3] = {new CConstantFunction(0.0), new CConstantFunction(0.0),
                                             new CConstantFunction(0.0)};
        for (CConstantFunction* occurrence : occurrences)
            cube.AddConstant("a", occurrence);
        auto* square =
            new CFunctionsCombination(occurrences[0], occurrences[1], NewBinary<&FunctionsLibrary::Product>(), true);
        cube.SetRootFunction(
            new CFunctionsCombination(square, occurrences[2], NewBinary<&FunctionsLibrary::Product>(), true));

        EXPECT_TRUE(cube.SetConstant("a", 2.0));
        for (const CConstantFunction* occurrence : occurrences)
            EXPECT_EQ(occurrence->GetValue(), 2.0);
        ExpectOnGrid(*cube.GetFunction(), [](double) { return 8.0; });
        EXPECT_EQ(Names<IFunction>(cube.CreateConstantsIterator()), (std::multiset<std::string>{"a"}));
    }

    TEST(ParametrizedFunction, FunctionParameterTakesOneCloneForAllOccurrences)
    {
        const CLiveCountGuard guard;
        {
            const auto function = MakeTwoCallsOfG();
            const IFunction& root = *function->GetFunction();
            ExpectOnGrid(root, [](double x) { return x + x * x; });
            EXPECT_EQ(Names<IFunction>(function->CreateFunctionsIterator()), (std::multiset<std::string>{"g"}));

            EXPECT_TRUE(function->SetFunction("g", TFunction<&FunctionsLibrary::Sin>::GetStaticInstance()));
            ExpectOnGrid(root, [](double x) { return std::sin(x) + std::sin(x * x); });

            const CCountedScale triple(3.0);
            EXPECT_TRUE(function->SetFunction("g", triple));
            EXPECT_EQ(guard.Made(), 2);
            ExpectOnGrid(root, [](double x) { return 3.0 * x + 3.0 * (x * x); });
            // Setting the name again deletes the previous clone; the given function stays the caller's.
            const CCountedScale quadruple(4.0);
            EXPECT_TRUE(function->SetFunction("g", quadruple));
            EXPECT_EQ(guard.Made(), 3);
            ExpectOnGrid(root, [](double x) { return 4.0 * x + 4.0 * (x * x); });

            // A clone of the tree holds clones of its own in both proxies and outlives the parametrized function.
            const std::unique_ptr<IFunction> clone(root.Clone());
            EXPECT_EQ(guard.Made(), 5);
            EXPECT_FALSE(function->SetConstant("g", 1.0));
            EXPECT_FALSE(function->SetFunction("h", triple));
            EXPECT_FALSE(function->SetFunction(nullptr, triple));
            auto* detached = clone.get();
            {
                const auto other = MakeTwoCallsOfG();
                other->SetFunction("g", triple);
            }
            ExpectOnGrid(*detached, [](double x) { return 4.0 * x + 4.0 * (x * x); });
        }
        // The one clone was deleted exactly once with the tree.
        EXPECT_EQ(guard.Made(), 0);
    }

    TEST(ParametrizedFunction, BinaryFunctionParameterStandsForTheAverageUntilSet)
    {
        // "h(x, 1)".
        TParametrizedFunction<IFunction> function;
        auto* h = new CBinaryFunctionProxy(nullptr, false);
        function.AddBinaryFunction("h", h);
        function.SetRootFunction(
            new CFunctionsCombination(NewFunction<&FunctionsLibrary::Identity>(), new CConstantFunction(1.0), h, true));
        const IFunction& root = *function.GetFunction();
        ExpectOnGrid(root, [](double x) { return (x + 1.0) * 0.5; });
        EXPECT_TRUE(
            function.SetBinaryFunction("h", TBinaryFunction<&FunctionsLibrary::Difference>::GetStaticInstance()));
        ExpectOnGrid(root, [](double x) { return x - 1.0; });
        EXPECT_TRUE(function.SetBinaryFunction("h", TBinaryFunction<&FunctionsLibrary::Product>::GetStaticInstance()));
        ExpectOnGrid(root, [](double x) { return x * 1.0; });
        EXPECT_EQ(Names<IFunction>(function.CreateBinaryFunctionsIterator()), (std::multiset<std::string>{"h"}));
        EXPECT_FALSE(function.SetFunction("h", TFunction<&FunctionsLibrary::Sin>::GetStaticInstance()));
        EXPECT_FALSE(function.SetConstant("h", 1.0));
        EXPECT_FALSE(function.SetBinaryFunction(nullptr, TBinaryFunction<&FunctionsLibrary::Sum>::GetStaticInstance()));
    }

    TEST(ParametrizedFunction, ConstantResult)
    {
        // "x + 1" as a constant formula: x is a numeric parameter.
        TParametrizedFunction<IConstant> function;
        auto* x = new CConstant(0.0);
        function.AddConstant("x", x);
        function.SetRootFunction(
            new CConstantsCombination(x, new CConstant(1.0), NewBinary<&FunctionsLibrary::Sum>(), true));
        EXPECT_EQ(function.GetFunction()->GetValue(), 1.0);
        EXPECT_TRUE(function.SetConstant("x", 2.0));
        EXPECT_EQ(function.GetFunction()->GetValue(), 3.0);
    }

    TEST(ParametrizedFunction, BinaryFunctionResult)
    {
        // "a*x + y".
        TParametrizedFunction<IBinaryFunction> function;
        auto* a = new CConstantBinaryFunction(0.0);
        function.AddConstant("a", a);
        auto* ax = new CBinaryFunctionsCombination(a, NewBinary<&FunctionsLibrary::X>(),
                                                   NewBinary<&FunctionsLibrary::Product>(), true);
        function.SetRootFunction(new CBinaryFunctionsCombination(ax, NewBinary<&FunctionsLibrary::Y>(),
                                                                 NewBinary<&FunctionsLibrary::Sum>(), true));
        const IBinaryFunction& root = *function.GetFunction();
        EXPECT_TRUE(function.SetConstant("a", 2.0));
        for (const double x : MathTest::Grid())
            for (const double y : {-1.5, 0.0, 2.0})
                ExpectSameValue(root.Evaluate(x, y), 2.0 * x + y, x);
    }

    TEST(ParametrizedFunction, WithoutParametersTheIteratorsAreEmpty)
    {
        TParametrizedFunction<IFunction> function;
        EXPECT_EQ(function.GetFunction(), nullptr);
        function.SetRootFunction(NewFunction<&FunctionsLibrary::Sin>());
        ASSERT_NE(function.GetFunction(), nullptr);
        for (CNameIterator* created : {function.CreateConstantsIterator(), function.CreateFunctionsIterator(),
                                       function.CreateBinaryFunctionsIterator()})
        {
            const std::unique_ptr<CNameIterator> iterator(created);
            EXPECT_TRUE(iterator->IsAtEnd());
            iterator->MoveToFirst();
            EXPECT_TRUE(iterator->IsAtEnd());
            EXPECT_EQ(iterator->GetValue(), nullptr);
        }
        EXPECT_FALSE(function.SetConstant("a", 1.0));
    }

    TEST(ParametrizedFunction, NewIteratorStandsAtTheEndUntilMoveToFirst)
    {
        const auto linear = MakeLinear();
        const std::unique_ptr<CNameIterator> iterator(linear->CreateConstantsIterator());
        EXPECT_TRUE(iterator->IsAtEnd());
        iterator->MoveToFirst();
        EXPECT_FALSE(iterator->IsAtEnd());
        iterator->MoveToEnd();
        EXPECT_TRUE(iterator->IsAtEnd());
    }

    // The listed objects live in the tree: once a root is replaced they are gone, and setting them must not
    // write into deleted objects.
    TEST(ParametrizedFunction, ReplacingTheRootForgetsTheParametersOfTheOldTree)
    {
        const CLiveCountGuard guard;
        auto function = MakeTwoCallsOfG();
        const CCountedScale triple(3.0);
        EXPECT_TRUE(function->SetFunction("g", triple));
        function->SetRootFunction(NewFunction<&FunctionsLibrary::Exp>());
        EXPECT_EQ(guard.Made(), 1);
        EXPECT_FALSE(function->SetFunction("g", triple));
        EXPECT_EQ(Names<IFunction>(function->CreateFunctionsIterator()), std::multiset<std::string>{});
        ExpectOnGrid(*function->GetFunction(), [](double x) { return std::exp(x); });
        function->SetRootFunction(const_cast<IFunction*>(function->GetFunction()));
        ExpectOnGrid(*function->GetFunction(), [](double x) { return std::exp(x); });
    }
} // namespace ParametrizedFunctionTest
