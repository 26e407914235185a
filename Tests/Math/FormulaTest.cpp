/*
 * Drives the formula parser from text to evaluated result, for constants, functions of one and two
 * variables, and formulas with parameters that are set by name. Small helpers wrap the raw
 * pointers the parser returns in unique_ptr, so a test owns the tree it asked for and a null
 * result means the text was refused. Results are checked against literal numbers, against library
 * functions called directly on the points of Grid(), or against trees put together by hand.
 * Parametrized formulas take a longer path: names are listed, values are set, and the same root is
 * evaluated again. The last groups cover limits on nesting, tree depth and length, bytes outside
 * ASCII, and parsing in several threads.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/CBinaryFunctionComposition.h"
#include "Pellam/Math/CBinaryFunctionsCombination.h"
#include "Pellam/Math/CConstant.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantComposition.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CConstantsCombination.h"
#include "Pellam/Math/CFormulaParser.h"
#include "Pellam/Math/CFunctionsCombination.h"
#include "Pellam/Math/CFunctionsComposition.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace FormulaTest
{
    using namespace Pellam::Math;
    namespace Library = Pellam::Math::FunctionsLibrary;
    using MathTest::Grid;
    using MathTest::SameDouble;
    using CNameIterator = Pellam::Containers::IConstValueIterator<const char*>;

    // Has to be the very double the parser gives for "pi", since the tests compare with EXPECT_EQ
    // and without a tolerance.
    constexpr double kPi = 3.141592653589793;

    // The parser is a temporary that is gone when this returns, and callers often pass the c_str()
    // of a temporary string too. The returned tree therefore has to stand without either of them.
    std::unique_ptr<IConstant> Constant(const char* formula)
    {
        return std::unique_ptr<IConstant>(CFormulaParser().ParseConstant(formula));
    }

    // The variable name is passed on as it is, null included, so a test can check how the parser
    // treats a missing name.
    std::unique_ptr<IFunction> Function(const char* formula, const char* variable = "x")
    {
        return std::unique_ptr<IFunction>(CFormulaParser().ParseFunction(formula, variable));
    }

    std::unique_ptr<IBinaryFunction> Binary(const char* formula, const char* x = "x", const char* y = "y")
    {
        return std::unique_ptr<IBinaryFunction>(CFormulaParser().ParseBinaryFunction(formula, x, y));
    }

    // Owner of a parametrized formula. The function reached through its GetFunction() is borrowed
    // from it and must not be deleted or used after it.
    template <class I> using TParametrized = std::unique_ptr<TIParametrizedFunction<I>>;

    TParametrized<IFunction> ParametrizedFunction(const char* formula, const char* variable = "x")
    {
        return TParametrized<IFunction>(CFormulaParser().ParseParametrizedFunction(formula, variable));
    }

    // Takes ownership of the iterator, so a CreateXxxIterator() call can be passed straight in.
    // Collecting into a set drops the order, so callers depend only on which names are listed,
    // while a name listed twice still fails because insert() then reports false. An iterator with
    // nothing to list gives an empty set.
    std::set<std::string> Names(CNameIterator* created)
    {
        const std::unique_ptr<CNameIterator> iterator(created);
        std::set<std::string> names;
        for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            EXPECT_TRUE(names.insert(iterator->GetValue()).second) << "listed twice: " << iterator->GetValue();
        return names;
    }

    // GetStaticInstance() is shared by the whole program, whereas a composite that owns its parts
    // deletes them. Cloning gives it an object of its own; handing over the shared instance would
    // end in deleting a static object.
    template <double (*F)(double)> const IFunction* NewFunction()
    {
        return TFunction<F>::GetStaticInstance().Clone();
    }

    // The two-argument counterpart, used for operators such as Sum and for the leaves of a binary
    // tree. The same ownership rule holds: the caller must give the clone to an owner.
    template <double (*F)(double, double)> const IBinaryFunction* NewBinary()
    {
        return TBinaryFunction<F>::GetStaticInstance().Clone();
    }

    // Repeat("1+", 3) gives "1+1+1+", so callers add the last operand or the closing parentheses
    // themselves. A count of zero gives an empty text.
    std::string Repeat(const std::string& part, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += part;
        return text;
    }

    // Formulas whose value tells the grouping apart: each would give another number if an operator bound more
    // or less tightly, or grouped to the right.
    struct CConstantCase
    {
        const char* m_Formula;
        double m_Value;
    };

    // Some groupings worked out: 2^3^2 is (2^3)^2 = 64, where grouping to the right would give
    // 512. -2^2 is (-2)^2 = 4, as the minus binds before the power. 2 = 1 < 3 is 2 = (1 < 3), that
    // is 2 = 1, hence 0; grouped from the left it would be 0 < 3, hence 1. 1 or 0 and 0 is 1 or (0
    // and 0) = 1, where the other grouping gives 0. A change to the grammar's levels should show
    // up here first.
    const CConstantCase kConstantCases[] = {
        {"1+2*3", 7.0},
        {"(1+2)*3", 9.0},
        {"2+3*4", 14.0},
        {"(2+3)*4", 20.0},
        {"10-4-3", 3.0},
        {"8/4/2", 1.0},
        {"7%4%2", 1.0},
        {"2^3^2", 64.0},
        {"2*3^2", 18.0},
        {"-2^2", 4.0},
        {"-(2+3)", -5.0},
        {"2*-3", -6.0},
        {"2--3", 5.0},
        {"!0+1", 2.0},
        {"not 0", 1.0},
        {"!2", 0.0},
        {"1+2<4", 1.0},
        {"1<2=1", 1.0},
        {"2 = 1 < 3", 0.0},
        {"1 or 0 and 0", 1.0},
        {"0 and 1 or 1", 1.0},
        {"1 = 1 and 0 = 0", 1.0},
        {"1 || 0", 1.0},
        {"1 && 0", 0.0},
        {"2 == 2", 1.0},
        {"1 <> 2", 1.0},
        {"1 != 1", 0.0},
        {"2 <= 2", 1.0},
        {"3 >= 4", 0.0},
        {"2 > 1", 1.0},
        {"2 < 1", 0.0},
        {"min(3, 2)", 2.0},
        {"max(1, 2)", 2.0},
        {"max(1, min(4, 3)) ^ 2", 9.0},
        {"pi", kPi},
        {"true", 1.0},
        {"false", 0.0},
        {"true + true", 2.0},
        {".5", 0.5},
        {"12.25", 12.25},
        {"007", 7.0},
        {"((((1))))", 1.0},
        {" 1 +\t2\n*\r3\f", 7.0},
        {"sqrt(16)", 4.0},
        {"sqrt(-4)", 0.0},
        {"abs(-2)", 2.0},
        {"floor(2.5)", 2.0},
        {"ceil(2.1)", 3.0},
        {"round(2.5)", 3.0},
        {"round(-2.5)", -3.0},
        {"exp(0)", 1.0},
        {"log(1)", 0.0},
        {"cos(0)", 1.0},
        {"sin(0)", 0.0},
        {"tan(0)", 0.0},
        {"cosh(0)", 1.0},
        {"sinh(0)", 0.0},
        {"tanh(0)", 0.0},
        // Lexical errors do not count: the stray character is dropped and what remains is a formula.
        {"2 ?", 2.0},
    };

    TEST(FormulaConstant, PrecedenceAssociativityAndLibrary)
    {
        for (const CConstantCase& c : kConstantCases)
        {
            const auto constant = Constant(c.m_Formula);
            // Stops at the first formula that is refused, because the next line dereferences the
            // result. A wrong value is only recorded, so the remaining rows still run.
            ASSERT_NE(constant, nullptr) << c.m_Formula;
            EXPECT_TRUE(SameDouble(constant->GetValue(), c.m_Value)) << c.m_Formula << " = " << constant->GetValue();
        }
    }

    TEST(FormulaConstant, ModuloByZeroAndDivisionFollowTheLibrary)
    {
        EXPECT_TRUE(std::isnan(Constant("5 % 0")->GetValue()));
        EXPECT_EQ(Constant("1 / 0")->GetValue(), INFINITY);
        // The remainder takes the sign of the dividend: -7 is -2 * 3 - 1. A modulo that rounds the
        // quotient down would give 2.
        EXPECT_EQ(Constant("-7 % 3")->GetValue(), -1.0);
    }

    // Every cause gives the same answer: null.
    const char* const kInvalidConstants[] = {
        // No variable in a constant, no function of three arguments, no value for strings and dates.
        "x",
        "if(1, 2, 3)",
        "'xyz'",
        "#1#",
        "1 + 'a'",
        "#2020-01-01# > 1",
        // Unknown calls and wrong argument counts.
        "foo(1)",
        "pi(1)",
        "sin()",
        "f()",
        "min(1)",
        "sin(1, 2)",
        "max(1, 2, 3)",
        // 1e3 is 1 then the name e3; a unary operand is a primary.
        "1e3",
        "2x",
        "--1",
        "!!1",
        "-!1",
        "f(1,)",
        "",
        "   ",
        "1 2",
        "(1",
        "1)",
        "()",
        "1 +",
        "* 2",
        ",",
        // Lexical errors that leave no token, or a broken formula: 5., an unterminated string or date.
        "5.",
        "'xyz",
        "#1",
        "2.5.3",
        // Whitespace splits operators.
        "1 < = 2",
        // Keywords are case-sensitive: these are names, or a keyword alone.
        "OR",
        "True",
        "NOT 1",
        "or",
    };

    // The loop uses EXPECT, so one run reports each entry that was wrongly accepted. A null text
    // is checked apart from the table and must be refused like a malformed one, not dereferenced.
    TEST(FormulaConstant, InvalidFormulasGiveNull)
    {
        for (const char* formula : kInvalidConstants)
            EXPECT_EQ(Constant(formula), nullptr) << formula;
        EXPECT_EQ(Constant(nullptr), nullptr);
    }

    TEST(FormulaConstant, ResultIsMadeOfConstantCompositesOwningLibraryClones)
    {
        // The outermost operation decides the type of the root. Here that is the unary minus, so
        // the root is a composition of a function over the inner sum, while 2*3 below gives a
        // combination of two constants and a lone 2 a plain constant.
        const auto built = Constant("-(1 + 2)");
        const auto* composition = dynamic_cast<const CConstantComposition*>(built.get());
        ASSERT_NE(composition, nullptr);
        EXPECT_EQ(composition->GetValue(), -3.0);
        // The temporary tree lives until the end of the full expression, so the pointer from the
        // cast is still valid while it is compared.
        EXPECT_NE(dynamic_cast<const CConstant*>(Constant("2").get()), nullptr);
        EXPECT_NE(dynamic_cast<const CConstantsCombination*>(Constant("2*3").get()), nullptr);
    }

    // The name must match in full and in case. A name that is neither the variable nor known to
    // the language makes the whole formula null; it is not taken as zero.
    TEST(FormulaFunction, VariableNamesAreExact)
    {
        EXPECT_EQ(Function("x^2")->Evaluate(3.0), 9.0);
        EXPECT_EQ(Function("t*2", "t")->Evaluate(3.0), 6.0);
        EXPECT_EQ(Function("t", "x"), nullptr);
        EXPECT_EQ(Function("X", "x"), nullptr);
        EXPECT_EQ(Function("y", "x"), nullptr);
        // "pi" is tried before the variable.
        const auto pi = Function("pi", "pi");
        ASSERT_NE(pi, nullptr);
        // Evaluated at 2 so that the two readings differ: the variable would give 2, the library
        // constant gives pi.
        EXPECT_EQ(pi->Evaluate(2.0), kPi);
        // A called name is never the variable.
        EXPECT_EQ(Function("x(1)"), nullptr);
        // With a null variable name there is nothing for x to match; the result is null, not a
        // function of some default variable.
        EXPECT_EQ(Function("x", nullptr), nullptr);
    }

    // Names that look like keywords, or hold the characters a name may continue with.
    TEST(FormulaFunction, NamesAndKeywords)
    {
        const char* const names[] = {"order", "nothing", "note", "true1", "and_", "falsey", "x.y",  "band[2]",
                                     "$gain", "_",       "OR",   "True",  "NOT",  "a1",     "notx", "pi2"};
        // Each name serves both as the variable and as the start of the formula, so 3 * 2 = 6 is
        // reached only if the scanner reads it as one token. If "order" were split after "or", or
        // "pi2" after "pi", the rest would no longer match the variable.
        for (const char* name : names)
        {
            const auto function = Function((std::string(name) + " * 2").c_str(), name);
            ASSERT_NE(function, nullptr) << name;
            EXPECT_EQ(function->Evaluate(3.0), 6.0) << name;
        }
        // Keywords are never the variable.
        const char* const operators[] = {"or", "and", "not"};
        // Giving a keyword as the variable name does not turn it into a name: "or * 2" is still an
        // operator without a left operand.
        for (const char* keyword : operators)
            EXPECT_EQ(Function((std::string(keyword) + " * 2").c_str(), keyword), nullptr) << keyword;
        // The literal wins over a variable of the same name: at 3 the result is 1 * 2 = 2, where
        // the variable would give 6.
        EXPECT_EQ(Function("true * 2", "true")->Evaluate(3.0), 2.0);
        EXPECT_EQ(Function("false * 2", "false")->Evaluate(3.0), 0.0);
        // A keyword needs no space before a name that follows it.
        EXPECT_EQ(Function("not x")->Evaluate(0.0), 1.0);
        EXPECT_EQ(Function("!x")->Evaluate(2.0), 0.0);
        // Logical operators give 0 or 1 and not an operand: 2 counts as true, so the result is 1
        // and not 2.
        EXPECT_EQ(Function("x or 0")->Evaluate(2.0), 1.0);
        EXPECT_EQ(Function("x and 0")->Evaluate(2.0), 0.0);
        // 2x is the number 2 then the name x: not a product.
        EXPECT_EQ(Function("2x"), nullptr);
        EXPECT_EQ(Function("x-1")->Evaluate(3.0), 2.0);
    }

    struct CFunctionCase
    {
        const char* m_Formula;
        // Takes the value of the variable and returns the exact result the formula must have
        // there. The order of operations matters, since regrouping floating-point sums or products
        // can change the last bits.
        std::function<double(double)> m_Expected;
    };

    // Each formula against the library functions applied in the same order, so equality is exact.
    const std::vector<CFunctionCase>& FunctionCases()
    {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid for the loops over it.
        static const std::vector<CFunctionCase> cases = {
            {"x^2", [](double x) { return Library::Power(x, 2.0); }},
            {"-x^2", [](double x) { return Library::Power(Library::Negate(x), 2.0); }},
            {"2*-x", [](double x) { return 2.0 * Library::Negate(x); }},
            {"x - x*x/3", [](double x) { return x - x * x / 3.0; }},
            {"x % 0.75", [](double x) { return Library::Modulo(x, 0.75); }},
            {"sqrt(abs(x)) + floor(x) - ceil(x)",
             [](double x) { return Library::SquareRoot(Library::Abs(x)) + Library::Floor(x) - Library::Ceil(x); }},
            {"exp(-x) * cos(x)", [](double x) { return Library::Exp(Library::Negate(x)) * Library::Cos(x); }},
            {"tan(x) + sinh(x) - cosh(x) * tanh(x)",
             [](double x) { return Library::Tan(x) + Library::Sinh(x) - Library::Cosh(x) * Library::Tanh(x); }},
            {"log(x) / sin(x)", [](double x) { return Library::Log(x) / Library::Sin(x); }},
            {"round(x) <> x", [](double x) { return Library::NotEqual(Library::Round(x), x); }},
            {"not x or x >= 2",
             [](double x) { return Library::Or(Library::Not(x), Library::GreaterThanEqual(x, 2.0)); }},
            {"x > 0 and x <= 1 || x == 2.5",
             [](double x) {
                 // Spells out that "and" binds tighter than "||". At 0.5 the And part gives 1; at
                 // 2.5 it gives 0, since 2.5 <= 1 fails, and the equality makes the result 1.
                 return Library::Or(Library::And(Library::GreaterThan(x, 0.0), Library::LowerThanEqual(x, 1.0)),
                                    Library::Equality(x, 2.5));
             }},
            {"max(x, 0.5) - min(x, -0.5)", [](double x) { return Library::Max(x, 0.5) - Library::Min(x, -0.5); }},
            {"pi * x", [](double x) { return kPi * x; }},
            {"true + x", [](double x) { return 1.0 + x; }},
            {"7", [](double) { return 7.0; }},
        };
        return cases;
    }

    TEST(FormulaFunction, EvaluatesLikeTheLibraryOnAGrid)
    {
        for (const CFunctionCase& c : FunctionCases())
        {
            // Parsed once and then evaluated at each grid point, so evaluation must leave nothing
            // behind in the tree that would affect the next point.
            const auto function = Function(c.m_Formula);
            ASSERT_NE(function, nullptr) << c.m_Formula;
            for (const double x : Grid())
                EXPECT_TRUE(SameDouble(function->Evaluate(x), c.m_Expected(x))) << c.m_Formula << " at " << x;
        }
    }

    // sin(x)*0.5+0.5 made by hand the way the builder makes it.
    std::unique_ptr<IFunction> HandBuiltSine()
    {
        // Slot 0 is applied first and its result goes into slot 1, so the operand x, as Identity,
        // comes before Sin. The true passed to each composite makes it the owner of its parts,
        // which is why nothing in this function deletes them.
        auto* sine = new CFunctionsComposition(2, true);
        sine->SetFunction(0, NewFunction<&Library::Identity>());
        sine->SetFunction(1, NewFunction<&Library::Sin>());
        // The operands come first and the operator that joins them last. At x = 0 the sine gives
        // 0, this step 0 * 0.5 = 0, and the final sum 0.5.
        auto* scaled =
            new CFunctionsCombination(sine, new CConstantFunction(0.5), NewBinary<&Library::Product>(), true);
        return std::make_unique<CFunctionsCombination>(scaled, new CConstantFunction(0.5), NewBinary<&Library::Sum>(),
                                                       true);
    }

    TEST(FormulaFunction, EqualsTheHandBuiltCompositionAndOwnsItsTree)
    {
        const auto expected = HandBuiltSine();
        auto built = Function("sin(x)*0.5+0.5");
        ASSERT_NE(built, nullptr);
        const std::unique_ptr<IFunction> clone(built->Clone());
        // Both copies have to be taken while the original still exists. They are evaluated only
        // after it has been deleted, so a copy that kept a pointer into the old tree would be
        // caught.
        const auto stored = MathTest::Store<IFunction>(built.get());
        // The clone and the stored form must not lean on the original's objects.
        built.reset();
        const auto loaded = MathTest::Load<IFunction>(*stored, false);
        ASSERT_NE(loaded, nullptr);
        for (const double x : Grid())
        {
            EXPECT_TRUE(SameDouble(clone->Evaluate(x), expected->Evaluate(x))) << x;
            EXPECT_TRUE(SameDouble(loaded->Evaluate(x), expected->Evaluate(x))) << x;
        }
    }

    TEST(FormulaFunction, CompositionHoldsTheOperandFirstAndOwnedClonesOfLibraryFunctions)
    {
        const auto built = Function("sin(x)");
        const auto* composition = dynamic_cast<const CFunctionsComposition*>(built.get());
        ASSERT_NE(composition, nullptr);
        ASSERT_EQ(composition->GetCount(), 2);
        EXPECT_TRUE(composition->IsOwned());
        const IFunction& sharedSin = TFunction<&Library::Sin>::GetStaticInstance();
        const IFunction& sharedIdentity = TFunction<&Library::Identity>::GetStaticInstance();
        // Clones are separate objects, so the functions are identified by type name; comparing
        // addresses could not show which function a slot holds.
        EXPECT_STREQ(composition->GetFunction(0)->GetTypeName(), sharedIdentity.GetTypeName());
        EXPECT_STREQ(composition->GetFunction(1)->GetTypeName(), sharedSin.GetTypeName());
        // The composition owns what it holds and deletes it. If a slot held the shared instance
        // itself, deleting this one formula would destroy a function that other trees are cloned
        // from.
        EXPECT_NE(composition->GetFunction(0), &sharedIdentity);
        EXPECT_NE(composition->GetFunction(1), &sharedSin);
        // Deleting trees must have left the shared instances alive (the sanitizer sees a use after free).
        Function("min(x, 1) + abs(-x) - 2 ^ x").reset();
        // Min, Sum and Negate are operations that the tree just deleted had used, reached here
        // through their shared instances.
        EXPECT_EQ(TBinaryFunction<&Library::Min>::GetStaticInstance().Evaluate(1.0, 2.0), 1.0);
        EXPECT_EQ(TBinaryFunction<&Library::Sum>::GetStaticInstance().Evaluate(1.0, 2.0), 3.0);
        EXPECT_EQ(TFunction<&Library::Negate>::GetStaticInstance().Evaluate(1.0), -1.0);
    }

    TEST(FormulaBinaryFunction, VariablesAndEvaluation)
    {
        EXPECT_EQ(Binary("x*y+1")->Evaluate(2.0, 3.0), 7.0);
        EXPECT_EQ(Binary("X"), nullptr);
        EXPECT_EQ(Binary("z"), nullptr);
        // Subtraction tells the arguments apart: 5 - 2 = 3, whereas swapped variables would give
        // -3.
        EXPECT_EQ(Binary("a-b", "a", "b")->Evaluate(5.0, 2.0), 3.0);
        // With both names alike the x name is tried first.
        EXPECT_EQ(Binary("t", "t", "t")->Evaluate(5.0, 2.0), 5.0);
        EXPECT_EQ(Binary("pi", "pi", "y")->Evaluate(5.0, 2.0), kPi);
        // A formula that uses neither variable is still a valid function of two variables, the
        // same at each point.
        EXPECT_EQ(Binary("2.5")->Evaluate(5.0, 2.0), 2.5);
        EXPECT_EQ(Binary("if(x, y, 1)"), nullptr);
    }

    // min(x, y)^2 - abs(x) / (y + 1), made by hand the way the builder makes it.
    std::unique_ptr<IBinaryFunction> HandBuiltSurface()
    {
        // The tree grows from the leaves up, each node handed to the next as an owned part. At (2,
        // 3): min is 2, its square 4, the magnitude 2, the shifted divisor 3 + 1 = 4, the ratio
        // 0.5, and the result 4 - 0.5 = 3.5.
        auto* smaller = new CBinaryFunctionsCombination(NewBinary<&Library::X>(), NewBinary<&Library::Y>(),
                                                        NewBinary<&Library::Min>(), true);
        auto* squared = new CBinaryFunctionsCombination(smaller, new CConstantBinaryFunction(2.0),
                                                        NewBinary<&Library::Power>(), true);
        // The outer function is the first argument and the inner one the second. This is the
        // reverse of the slots in CFunctionsComposition, where the operand comes first.
        auto* magnitude = new CBinaryFunctionComposition(NewFunction<&Library::Abs>(), NewBinary<&Library::X>(), true);
        auto* shifted = new CBinaryFunctionsCombination(NewBinary<&Library::Y>(), new CConstantBinaryFunction(1.0),
                                                        NewBinary<&Library::Sum>(), true);
        auto* ratio = new CBinaryFunctionsCombination(magnitude, shifted, NewBinary<&Library::Division>(), true);
        return std::make_unique<CBinaryFunctionsCombination>(squared, ratio, NewBinary<&Library::Difference>(), true);
    }

    TEST(FormulaBinaryFunction, EqualsTheHandBuiltCompositionOnAGrid)
    {
        const auto expected = HandBuiltSurface();
        auto built = Binary("min(x, y)^2 - abs(x) / (y + 1)");
        ASSERT_NE(built, nullptr);
        const std::unique_ptr<IBinaryFunction> clone(built->Clone());
        // From here on only the clone is evaluated, so it must own a full copy of the tree and not
        // share nodes with the original.
        built.reset();
        // Fetched once because the loops pair each point with each other point, itself included.
        const std::vector<double> grid = Grid();
        for (const double x : grid)
        {
            for (const double y : grid)
                EXPECT_TRUE(SameDouble(clone->Evaluate(x, y), expected->Evaluate(x, y))) << x << ", " << y;
        }
    }

    TEST(FormulaParametrized, NumericParametersAreListedOnceAndStartAtZero)
    {
        const auto linear = ParametrizedFunction("a*x+b");
        ASSERT_NE(linear, nullptr);
        EXPECT_EQ(Names(linear->CreateConstantsIterator()), (std::set<std::string>{"a", "b"}));
        EXPECT_TRUE(Names(linear->CreateFunctionsIterator()).empty());
        EXPECT_TRUE(Names(linear->CreateBinaryFunctionsIterator()).empty());
        // Fetched once and used across the SetConstant calls below: setting a parameter must act
        // on the existing tree, not replace the root that callers may be holding.
        const IFunction* root = linear->GetFunction();
        ASSERT_NE(root, nullptr);
        // With a and b both at zero the formula is 0 * x + 0. This needs finite grid points, since
        // zero times infinity is NaN and would compare unequal.
        for (const double x : Grid())
            EXPECT_EQ(root->Evaluate(x), 0.0) << x;
        EXPECT_TRUE(linear->SetConstant("a", 2.0));
        EXPECT_EQ(root->Evaluate(3.0), 6.0);
        EXPECT_TRUE(linear->SetConstant("b", 1.0));
        EXPECT_EQ(root->Evaluate(3.0), 7.0);
        // The setter reports false for a name it does not list as a parameter: x is the variable
        // and c does not occur in the formula.
        EXPECT_FALSE(linear->SetConstant("x", 1.0));
        EXPECT_FALSE(linear->SetConstant("c", 1.0));
    }

    TEST(FormulaParametrized, EveryOccurrenceOfANameIsSet)
    {
        const auto square = ParametrizedFunction("a*a + a");
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(Names(square->CreateConstantsIterator()), (std::set<std::string>{"a"}));
        EXPECT_TRUE(square->SetConstant("a", 3.0));
        // 3 * 3 + 3 = 12. An occurrence left at its default of zero would give another number, and
        // the argument 100 has no influence because the formula does not use x.
        EXPECT_EQ(square->GetFunction()->Evaluate(100.0), 12.0);
    }

    TEST(FormulaParametrized, FunctionParametersStandForTheirDefaultsUntilSet)
    {
        const auto called = ParametrizedFunction("g(x)");
        ASSERT_NE(called, nullptr);
        EXPECT_EQ(Names(called->CreateFunctionsIterator()), (std::set<std::string>{"g"}));
        EXPECT_TRUE(Names(called->CreateConstantsIterator()).empty());
        // Until it is set, a one-argument function parameter returns its argument unchanged, so
        // g(3) is 3.
        EXPECT_EQ(called->GetFunction()->Evaluate(3.0), 3.0);
        // Numbers and functions are set through separate calls: g is listed as a function only, so
        // there is no number g to set.
        EXPECT_FALSE(called->SetConstant("g", 1.0));
        EXPECT_TRUE(called->SetFunction("g", TFunction<&Library::Square>::GetStaticInstance()));
        EXPECT_EQ(called->GetFunction()->Evaluate(3.0), 9.0);

        const auto binary = ParametrizedFunction("h(x, 1)");
        ASSERT_NE(binary, nullptr);
        EXPECT_EQ(Names(binary->CreateBinaryFunctionsIterator()), (std::set<std::string>{"h"}));
        // An unset two-argument parameter gives the average of its arguments: (3 + 1) / 2 = 2.
        // Once Product is set, the same root gives 3 * 1 = 3.
        EXPECT_EQ(binary->GetFunction()->Evaluate(3.0), 2.0);
        EXPECT_TRUE(binary->SetBinaryFunction("h", TBinaryFunction<&Library::Product>::GetStaticInstance()));
        EXPECT_EQ(binary->GetFunction()->Evaluate(3.0), 3.0);
    }

    TEST(FormulaParametrized, NestedAndRepeatedCallsShareOneFunction)
    {
        // The clone set under g serves all three proxies and is deleted once with the tree (the sanitizer checks).
        const auto nested = ParametrizedFunction("g(g(x)) + g(1)");
        ASSERT_NE(nested, nullptr);
        EXPECT_TRUE(nested->SetFunction("g", TFunction<&Library::Square>::GetStaticInstance()));
        // Square reaches the inner, outer and separate calls alike: g(g(2)) is 16 and g(1) is 1,
        // together 17.
        EXPECT_EQ(nested->GetFunction()->Evaluate(2.0), 17.0);
        EXPECT_TRUE(nested->SetFunction("g", TFunction<&Library::Negate>::GetStaticInstance()));
        // Setting the name again replaces the earlier function in each place: negating 2 twice
        // gives 2, and g(1) gives -1, so the sum is 1. A call still bound to Square would give
        // another total.
        EXPECT_EQ(nested->GetFunction()->Evaluate(2.0), 1.0);
    }

    TEST(FormulaParametrized, OneNameMayBeANumberAndAFunction)
    {
        const auto both = ParametrizedFunction("g(x) + g");
        ASSERT_NE(both, nullptr);
        EXPECT_EQ(Names(both->CreateConstantsIterator()), (std::set<std::string>{"g"}));
        EXPECT_EQ(Names(both->CreateFunctionsIterator()), (std::set<std::string>{"g"}));
        EXPECT_TRUE(both->SetConstant("g", 10.0));
        // Only the number was set, so the function g still returns its argument: 2 + 10 = 12.
        EXPECT_EQ(both->GetFunction()->Evaluate(2.0), 12.0);
    }

    TEST(FormulaParametrized, LanguageNamesKeepTheirMeaning)
    {
        const auto sine = ParametrizedFunction("sin(x) + pi + min(x, 0)");
        ASSERT_NE(sine, nullptr);
        EXPECT_TRUE(Names(sine->CreateConstantsIterator()).empty());
        EXPECT_TRUE(Names(sine->CreateFunctionsIterator()).empty());
        EXPECT_TRUE(Names(sine->CreateBinaryFunctionsIterator()).empty());
        // sin(0) and min(0, 0) are both 0, which leaves pi by itself and allows an exact
        // comparison.
        EXPECT_EQ(sine->GetFunction()->Evaluate(0.0), kPi);

        // Called, "pi" is a function parameter like any unknown name.
        const auto called = ParametrizedFunction("pi(x)");
        ASSERT_NE(called, nullptr);
        EXPECT_EQ(Names(called->CreateFunctionsIterator()), (std::set<std::string>{"pi"}));

        // A constant has no variable, so x becomes a parameter like another unknown name and
        // starts at zero: first 0 + 1, then 2 + 1 once it is set.
        const TParametrized<IConstant> constant(CFormulaParser().ParseParametrizedConstant("x+1"));
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(Names(constant->CreateConstantsIterator()), (std::set<std::string>{"x"}));
        EXPECT_EQ(constant->GetFunction()->GetValue(), 1.0);
        EXPECT_TRUE(constant->SetConstant("x", 2.0));
        EXPECT_EQ(constant->GetFunction()->GetValue(), 3.0);
    }

    TEST(FormulaParametrized, BinaryFormulaMixesVariablesAndParameters)
    {
        const TParametrized<IBinaryFunction> surface(
            CFormulaParser().ParseParametrizedBinaryFunction("k*u + m(v) + n(u, v)", "u", "v"));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(Names(surface->CreateConstantsIterator()), (std::set<std::string>{"k"}));
        EXPECT_EQ(Names(surface->CreateFunctionsIterator()), (std::set<std::string>{"m"}));
        EXPECT_EQ(Names(surface->CreateBinaryFunctionsIterator()), (std::set<std::string>{"n"}));
        // 0*u + v + average(u, v)
        EXPECT_EQ(surface->GetFunction()->Evaluate(2.0, 4.0), 7.0);
        EXPECT_TRUE(surface->SetConstant("k", 10.0));
        EXPECT_TRUE(surface->SetFunction("m", TFunction<&Library::Square>::GetStaticInstance()));
        EXPECT_TRUE(surface->SetBinaryFunction("n", TBinaryFunction<&Library::Difference>::GetStaticInstance()));
        // 10 * 2 is 20, m(4) is now 4 squared = 16, and n(2, 4) is 2 - 4 = -2. A swap of u and v
        // would change the total.
        EXPECT_EQ(surface->GetFunction()->Evaluate(2.0, 4.0), 20.0 + 16.0 - 2.0);
    }

    TEST(FormulaParametrized, FailuresLeaveNothingAllocated)
    {
        // What the builder listed before the failing part goes with the parametrized function; the leak checker
        // sees anything left behind.
        const char* const formulas[] = {"f()",  "if(x, 1, 2)",  "a + 'str'",     "g(a, b, c)", "g(h(x), #1#)",
                                        "a * ", "sin(a + 'x')", "m(a, b) + 'q'", "x y"};
        // Several of these fail only after valid parameters have been read, such as a before the
        // string in "a + 'str'". Each text goes through the three parametrized entry points, as
        // each of them has to clean up for its own kind of tree.
        for (const char* formula : formulas)
        {
            EXPECT_EQ(ParametrizedFunction(formula), nullptr) << formula;
            EXPECT_EQ(TParametrized<IConstant>(CFormulaParser().ParseParametrizedConstant(formula)), nullptr)
                << formula;
            EXPECT_EQ(TParametrized<IBinaryFunction>(CFormulaParser().ParseParametrizedBinaryFunction(formula)),
                      nullptr)
                << formula;
        }
        EXPECT_EQ(ParametrizedFunction(nullptr), nullptr);
    }

    TEST(FormulaParametrized, FailingArgumentsOfNestedCallsAreBuiltOnce)
    {
        // Retrying every failed library call as a parameter would build the argument twice per level: 2^60
        // builds here.
        const std::string formula = Repeat("sin(", 60) + "'s'" + std::string(60, ')');
        EXPECT_EQ(ParametrizedFunction(formula.c_str()), nullptr);
        // Here the nested call is the second argument, so each level also has a valid first
        // argument, 1, next to the one that fails.
        const std::string binary = Repeat("min(1, ", 60) + "'s'" + std::string(60, ')');
        EXPECT_EQ(ParametrizedFunction(binary.c_str()), nullptr);
    }

    // The six entry operations on one text: all null or all built.
    void ExpectEveryBuilderRejects(const std::string& formula)
    {
        // One const parser serves the six calls, so a refusal must not leave anything behind that
        // affects the next one.
        const CFormulaParser parser;
        const char* text = formula.c_str();
        // The wrapper matters when the check fails: a tree that was built by mistake is then
        // deleted instead of leaked.
        EXPECT_EQ(std::unique_ptr<IConstant>(parser.ParseConstant(text)), nullptr);
        EXPECT_EQ(std::unique_ptr<IFunction>(parser.ParseFunction(text)), nullptr);
        EXPECT_EQ(std::unique_ptr<IBinaryFunction>(parser.ParseBinaryFunction(text)), nullptr);
        EXPECT_EQ(TParametrized<IConstant>(parser.ParseParametrizedConstant(text)), nullptr);
        EXPECT_EQ(TParametrized<IFunction>(parser.ParseParametrizedFunction(text)), nullptr);
        EXPECT_EQ(TParametrized<IBinaryFunction>(parser.ParseParametrizedBinaryFunction(text)), nullptr);
    }

    TEST(FormulaHostile, DeepNestingIsRefusedBeforeTheParserRecurses)
    {
        ExpectEveryBuilderRejects(std::string(100000, '('));
        // This text is balanced and would be a valid formula at a smaller depth, so it is the
        // nesting itself that has to be refused. Recursing once per parenthesis would exhaust the
        // stack.
        ExpectEveryBuilderRejects(std::string(100000, '(') + "1" + std::string(100000, ')'));
        ExpectEveryBuilderRejects(Repeat("sin(", 100000) + "x" + std::string(100000, ')'));
        ExpectEveryBuilderRejects(Repeat("-(", 50000) + "1" + std::string(50000, ')'));

        // The limit is the last depth still accepted: that many parentheses around 1 give 1, and
        // one more pair, at the end of this test, gives null.
        const int limit = CFormulaParser::kMaxNesting;
        const auto atLimit = Constant((std::string(limit, '(') + "1" + std::string(limit, ')')).c_str());
        ASSERT_NE(atLimit, nullptr);
        EXPECT_EQ(atLimit->GetValue(), 1.0);
        // The parentheses of calls count like plain ones, and a formula at the limit must also
        // evaluate. abs(-2) is 2, and the outer calls leave it there.
        const auto calls = Function((Repeat("abs(", limit) + "x" + std::string(limit, ')')).c_str());
        ASSERT_NE(calls, nullptr);
        EXPECT_EQ(calls->Evaluate(-2.0), 2.0);
        EXPECT_EQ(Constant((std::string(limit + 1, '(') + "1" + std::string(limit + 1, ')')).c_str()), nullptr);
    }

    // The nesting is that of the tokens: a ')' inside a string or date literal closes nothing, so a text whose
    // literals hide one closing parenthesis per level still nests thousands of calls deep and is refused.
    TEST(FormulaHostile, LiteralsNeitherHideNorAddNesting)
    {
        // Each repeat opens one call, and its only closing parenthesis is within the string. A
        // count over raw characters would see each call closed at once and never find the depth.
        ExpectEveryBuilderRejects(Repeat("f(')',", 2500) + "1");
        ExpectEveryBuilderRejects(Repeat("f(#)#,", 2500) + "1");
        // The quote after the backslash belongs to the string, which runs on to the next quote and
        // so holds the parenthesis. A scan that ended the string at the escaped quote would count
        // a closing parenthesis that is no token.
        ExpectEveryBuilderRejects(Repeat("f('\\')',", 2000) + "1");
        // Two parentheses are opened per repeat and the quoted one closes neither, so the depth is
        // 5000 and not the 2500 a raw count would give.
        ExpectEveryBuilderRejects(Repeat("((')'", 2500) + "1");

        // Parentheses swallowed by a literal cut short at the end are no tokens either.
        const auto swallowed = Constant(("1 '" + std::string(1000, '(')).c_str());
        // The unterminated string is dropped as a lexical error together with the parentheses in
        // it, so 1 is all that remains and the formula is valid.
        ASSERT_NE(swallowed, nullptr);
        EXPECT_EQ(swallowed->GetValue(), 1.0);
    }

    TEST(FormulaHostile, DeepTreesAreRefusedBeforeTheyAreBuilt)
    {
        // n terms chained by one operator make a tree n deep: the operators down the left, the first term last.
        const int limit = CFormulaParser::kMaxTreeDepth;
        // limit - 1 ones and the x make exactly limit terms. The value at 0.5 is (limit - 1) + 0.5
        // = limit - 0.5, which a double holds exactly.
        const auto atLimit = Function((Repeat("1+", limit - 1) + "x").c_str());
        ASSERT_NE(atLimit, nullptr);
        EXPECT_EQ(atLimit->Evaluate(0.5), limit - 0.5);
        // One more term goes past the limit. There is no parenthesis in the text, so the nesting
        // check cannot catch this and the depth needs a limit of its own.
        EXPECT_EQ(Function((Repeat("1+", limit) + "x").c_str()), nullptr);
        ExpectEveryBuilderRejects("1" + Repeat("-1", 8000));
    }

    TEST(FormulaHostile, OverlongTextsAreRefused)
    {
        const int limit = CFormulaParser::kMaxFormulaLength;
        // Spaces count towards the length although they do not change the value, which makes it
        // possible to reach the limit exactly with a formula that is otherwise trivial.
        std::string padded = "1" + std::string(limit - 1, ' ');
        ASSERT_EQ(padded.size(), static_cast<size_t>(limit));
        const auto atLimit = Constant(padded.c_str());
        ASSERT_NE(atLimit, nullptr);
        EXPECT_EQ(atLimit->GetValue(), 1.0);
        // A single further space turns an accepted text into a refused one, so the limit is
        // inclusive.
        padded += ' ';
        EXPECT_EQ(Constant(padded.c_str()), nullptr);
        // This text has 2 * 524288 + 1 = 1048577 characters, and the next one has 1048576 bytes,
        // none of which forms a token.
        ExpectEveryBuilderRejects(Repeat("1+", 1 << 19) + "1");
        ExpectEveryBuilderRejects(std::string(1 << 20, '\xff'));
    }

    TEST(FormulaHostile, ManyLexicalErrorsWriteBoundedMessages)
    {
        // Every message names the formula and shows the rest of it: unbounded, this writes gigabytes.
        const std::string formula = "1" + std::string(CFormulaParser::kMaxFormulaLength - 1, '?');
        // Standard error is collected from here until GetCapturedStderr(). The ASSERT comes after
        // that call because it returns from the test when it fails, which would leave the capture
        // switched on for later tests.
        testing::internal::CaptureStderr();
        const auto constant = Constant(formula.c_str());
        const std::string written = testing::internal::GetCapturedStderr();
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(constant->GetValue(), 1.0);
        // The bound is 1 MiB, 1048576 bytes, for the messages of the whole parse taken together,
        // not for each of them.
        EXPECT_LT(written.size(), size_t(1) << 20);
    }

    TEST(FormulaHostile, BytesOutsideAsciiAndEmbeddedNul)
    {
        // Bytes above 127 make a string (which has no value) or a lexical error.
        const char* const invalid[] = {"'\xc3\x28'", "'\xff\xfe'", "\xff",      "\xe2\x82\xac",
                                       "\xc3\x28",   "#\xff#",     "x\xc3\xa9", "(\x80"};
        // The quoted entries are read as literals without a value. In the others the stray bytes
        // are dropped, and what is left is nothing, a lone x that a constant does not know, or an
        // open parenthesis.
        for (const char* formula : invalid)
            EXPECT_EQ(Constant(formula), nullptr) << formula;
        // Names cannot hold such bytes, so a variable name with the same bytes as the formula does
        // not help.
        EXPECT_EQ(Function("\xc3\xa9", "\xc3\xa9"), nullptr);
        const auto dropped = Function("x \xff");
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(dropped->Evaluate(4.0), 4.0);

        // The text ends at its first NUL.
        const std::string withNul("1+2\0+junk'", 10);
        // The string was built with an explicit length, so it really holds the characters after
        // the NUL. The parser receives only a pointer and stops at 1+2.
        const auto sum = Constant(withNul.c_str());
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->GetValue(), 3.0);
        // The literal is split because "\02" would be read as one octal escape. The four
        // characters are 1, +, NUL and 2; the parser sees "1+", which lacks its right operand.
        EXPECT_EQ(Constant(std::string("1+\0"
                                       "2",
                                       4)
                               .c_str()),
                  nullptr);
    }

    TEST(FormulaParser, ThreadsParseIndependently)
    {
        std::vector<std::thread> threads;
        // One counter per thread, so no two threads write to the same element. The vector must not
        // be resized while they run, as that would move the counters.
        std::vector<int> wrong(4, 0);
        for (int t = 0; t < 4; ++t)
        {
            // t is captured by value because the loop changes it while earlier threads may still
            // be running. The counters are captured by reference and outlive the threads, which
            // are joined below.
            threads.emplace_back([t, &wrong] {
                const CFormulaParser parser;
                for (int i = 0; i < 50; ++i)
                {
                    const std::string formula = std::to_string(t) + " * x + " + std::to_string(i);
                    const std::unique_ptr<IFunction> function(parser.ParseFunction(formula.c_str()));
                    // The numbers are small integers, so the comparison is exact: for t = 3 and i
                    // = 49 the formula "3 * x + 49" gives 55 at 2. Failures are counted here and
                    // checked on the main thread.
                    if (function == nullptr || function->Evaluate(2.0) != 2.0 * t + i)
                        ++wrong[t];
                }
            });
        }
        // Joining must come before the counters are read, and before the vector of threads is
        // destroyed, since destroying a thread that is still joinable terminates the program.
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong, std::vector<int>(4, 0));
    }
} // namespace FormulaTest
