/*
 * Checks the two-argument library functions once each is wrapped as a TBinaryFunction class: type
 * identity, factory registration, evaluation, cloning and serialization. A table built on first
 * use gives each wrapper one row, pairing what its runtime types report with the expected
 * identifier and an independently written formula. Rows hide the wrapper's static type behind an
 * interface reference and plain function pointers, so one test body serves every template
 * instantiation. The parameterized tests run once per row, while the plain tests at the end check
 * the table as a whole, fixed edge values and the lifetime of a shared instance.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace TBinaryFunctionTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    namespace FL = Pellam::Math::FunctionsLibrary;

    constexpr double kInf = std::numeric_limits<double>::infinity();
    // NaN compares unequal even to itself, so results that may be NaN go through SameDouble
    // instead of EXPECT_EQ.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Owns nothing: the pointers and the reference must stay valid for the whole test run.
    // MakeCase fills it by position, so the field order here and the initializer order there must
    // change together.
    struct BinaryCase
    {
        // Also serves as the test name suffix and as part of the expected type name, so it must
        // match the library function's spelling exactly.
        const char* member;
        // The expected identifier, written by hand in the table; recordID below is what the type
        // information reports for the same class.
        const char* classID;
        // Being a reference, it makes copies of a row refer to the same static instance, which the
        // address comparisons in the tests rely on.
        const IBinaryFunction& shared;
        const char* typeName;
        const char* recordID;
        bool registered;
        Pellam::Runtime::IObjectFactory* factory;
        // Reaches DeleteObject through the concrete factory type, which the row otherwise no
        // longer knows.
        bool (*deleteObject)(const char* interfaceID, void* object);
        // The formula written out with the same operations, so results must match bit for bit.
        double (*reference)(double, double);
    };

    // Truth value used by the And and Or formulas. The isnan test is needed because NaN != 0.0 is
    // true; without it And(NaN, 1) would give 1 instead of 0. Negative zero equals 0.0 and so
    // counts as false.
    bool Truth(double v)
    {
        return v != 0.0 && !std::isnan(v);
    }

    // F is a template argument, so each library function yields its own class C with its own
    // static instance, type information and factory. The formula must be a lambda without
    // captures, since only such a lambda converts to a plain function pointer.
    template <double (*F)(double, double)>
    BinaryCase MakeCase(const char* member, const char* classID, double (*reference)(double, double))
    {
        using C = TBinaryFunction<F>;
        using Factory = Pellam::Runtime::TObjectFactory<C, IBinaryFunction>;
        return BinaryCase{member,
                          classID,
                          C::GetStaticInstance(),
                          Pellam::Runtime::TTypeInfo<C>::GetInstance().GetName(),
                          Pellam::Runtime::TTypeInfo<C>::GetInstance().GetTypeID(),
                          TFunctionClassRegistration<C, IBinaryFunction>::s_Registered,
                          &Factory::GetInstance(),
                          [](const char* interfaceID, void* object) {
                              // Factory is a type alias, not a variable, so nothing is captured
                              // and this lambda can be stored as a function pointer.
                              return Factory::GetInstance().DeleteObject(interfaceID, object);
                          },
                          reference};
    }

// Takes the name and the address from one token, so the two cannot drift apart. The variadic tail
// also lets through a formula with commas outside parentheses, which the preprocessor would
// otherwise split into separate arguments.
#define BINARY_CASE(member, guid, ...) MakeCase<&FL::member>(#member, guid, __VA_ARGS__)

    const std::vector<BinaryCase>& Cases()
    {
        // Built once, on the first call. The operand order in the formulas matters: Max is y > x ?
        // y : x, and a comparison with NaN is false, so x wins. Max(NaN, 1) is therefore NaN but
        // Max(1, NaN) is 1, and Max(-0, +0) stays -0. NotEqual likewise tests x == y, so NaN
        // against NaN gives 1.
        static const std::vector<BinaryCase> cases = {
            BINARY_CASE(Average, "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}",
                        [](double x, double y) { return (x + y) * 0.5; }),
            BINARY_CASE(Max, "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}",
                        [](double x, double y) { return y > x ? y : x; }),
            BINARY_CASE(Min, "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}",
                        [](double x, double y) { return y < x ? y : x; }),
            BINARY_CASE(Sum, "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}", [](double x, double y) { return x + y; }),
            BINARY_CASE(Difference, "{B32E9916-D75D-4a9f-B240-C07B49A87E16}", [](double x, double y) { return x - y; }),
            BINARY_CASE(Product, "{6CD1764A-CCA1-4872-B522-E5D286388A08}", [](double x, double y) { return x * y; }),
            BINARY_CASE(Power, "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}",
                        [](double x, double y) { return std::pow(x, y); }),
            BINARY_CASE(Division, "{B5669294-5F80-4c67-B405-5D4B61363532}", [](double x, double y) { return x / y; }),
            BINARY_CASE(Module, "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}",
                        [](double x, double y) { return std::sqrt(x * x + y * y); }),
            BINARY_CASE(Distance, "{9704DD1D-629D-45ea-AB62-D54657D47EC9}",
                        [](double x, double y) { return std::fabs(x - y); }),
            BINARY_CASE(Equality, "{63B8D979-D152-438a-87B6-B48231AA2B6E}",
                        [](double x, double y) { return x == y ? 1.0 : 0.0; }),
            BINARY_CASE(NotEqual, "{BA4B3571-18B4-41af-90BE-C43889CFB186}",
                        [](double x, double y) { return x == y ? 0.0 : 1.0; }),
            BINARY_CASE(LowerThan, "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}",
                        [](double x, double y) { return x < y ? 1.0 : 0.0; }),
            BINARY_CASE(LowerThanEqual, "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}",
                        [](double x, double y) { return x <= y ? 1.0 : 0.0; }),
            BINARY_CASE(GreaterThan, "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}",
                        [](double x, double y) { return x > y ? 1.0 : 0.0; }),
            BINARY_CASE(GreaterThanEqual, "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}",
                        [](double x, double y) { return x >= y ? 1.0 : 0.0; }),
            BINARY_CASE(And, "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}",
                        [](double x, double y) { return Truth(x) && Truth(y) ? 1.0 : 0.0; }),
            BINARY_CASE(Or, "{31547569-62DE-4f2d-817B-E272ACD7E188}",
                        [](double x, double y) { return Truth(x) || Truth(y) ? 1.0 : 0.0; }),
            BINARY_CASE(Modulo, "{531FD5C1-F795-41af-8E20-BB3B4C1DAEA4}",
                        [](double x, double y) { return std::fmod(x, y); }),
            BINARY_CASE(X, "{665E9CCB-3130-40d1-A010-CF45501EF826}", [](double x, double) { return x; }),
            BINARY_CASE(Y, "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}", [](double, double y) { return y; }),
        };
        return cases;
    }
#undef BINARY_CASE

    // Pairs from the common grid, with infinities and NaN on either side.
    std::vector<double> Axis()
    {
        // The special values go into a local vector, so tests that loop over Grid() directly do
        // not get these additions.
        std::vector<double> points = Grid();
        points.insert(points.end(), {kInf, -kInf, kNaN});
        return points;
    }

    // Needs no setup: the tests share only the table's rows and create any other objects
    // themselves.
    class BinaryFunctionTest : public ::testing::TestWithParam<BinaryCase>
    {};

    TEST_P(BinaryFunctionTest, IsRegisteredUnderItsClassIDAndTheBinaryFunctionIDOnly)
    {
        const BinaryCase& c = GetParam();
        // For Max the expected text is "TBinaryFunction<&FunctionsLibrary::Max>", without the
        // enclosing namespaces.
        EXPECT_EQ(c.typeName, std::string("TBinaryFunction<&FunctionsLibrary::") + c.member + ">");
        EXPECT_STREQ(c.recordID, c.classID);
        // On an object, GetTypeName gives the class identifier, not the readable name checked
        // above.
        EXPECT_STREQ(c.shared.GetTypeName(), c.classID);
        EXPECT_TRUE(c.registered);

        const auto created = Create<IBinaryFunction>(c.classID, kBinaryFunctionID);
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->GetTypeName(), c.classID);
        // The factory has to build a separate object rather than hand out the static instance.
        EXPECT_NE(created.get(), &c.shared);

        // The same class identifier yields nothing when paired with another interface's
        // identifier.
        EXPECT_EQ(Create<IBinaryFunction>(c.classID, kFunctionID), nullptr);
        EXPECT_EQ(Create<IBinaryFunction>(c.classID, kConstantID), nullptr);
        // Identifiers compare as exact texts.
        EXPECT_EQ(Create<IBinaryFunction>(c.classID, "{C3FE0CFA-7AAC-413B-B803-A9B885B86EE1}"), nullptr);
    }

    TEST_P(BinaryFunctionTest, EvaluatesItsFormulaAndSoDoClonesAndFactoryObjects)
    {
        const BinaryCase& c = GetParam();
        const auto created = Create<IBinaryFunction>(c.classID, kBinaryFunctionID);
        ASSERT_NE(created, nullptr);
        // Clone returns a raw pointer that the caller must delete, hence the unique_ptr.
        const std::unique_ptr<IBinaryFunction> clone(c.shared.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), &c.shared);
        EXPECT_STREQ(clone->GetTypeName(), c.classID);

        const std::vector<double> axis = Axis();
        for (const double x : axis)
            for (const double y : axis)
            {
                // An algebraically equal formula is not enough. For two values near the largest
                // double, (x + y) * 0.5 overflows to infinity while x * 0.5 + y * 0.5 stays
                // finite.
                const double expected = c.reference(x, y);
                // ASSERT stops at the first differing pair, so a wrong formula reports one failure
                // instead of one for each pair on the grid.
                ASSERT_TRUE(SameDouble(c.shared.Evaluate(x, y), expected)) << c.member << "(" << x << ", " << y << ")";
                ASSERT_TRUE(SameDouble(created->Evaluate(x, y), expected)) << c.member << "(" << x << ", " << y << ")";
                ASSERT_TRUE(SameDouble(clone->Evaluate(x, y), expected)) << c.member << "(" << x << ", " << y << ")";
            }
    }

    TEST_P(BinaryFunctionTest, RoundTripsAsAnEmptyTypedMember)
    {
        const BinaryCase& c = GetParam();
        const auto stored = Store<IBinaryFunction>(&c.shared);

        const std::string key = Pellam::Serialization::BuildContentKey(c.classID).GetCString();
        // The member f holds an empty object under the key derived from the class identifier, a
        // false isNull flag, and the identifier itself as type. A function without attributes
        // stores nothing else.
        EXPECT_EQ(MemDataTest::ContentOf(*stored),
                  "{f=o:{" + key + "=o:{};isNull=b:0;type=s:" + std::string(c.classID) + ";};}");

        for (const bool incremental : {false, true})
        {
            // Starts as false, so the check below passes only if Load sets it.
            bool result = false;
            const auto read = Load<IBinaryFunction>(*stored, incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(read, nullptr);
            EXPECT_NE(read.get(), &c.shared);
            EXPECT_STREQ(read->GetTypeName(), c.classID);
            // Compares with the shared instance instead of the formula: what matters here is that
            // reading restored the same function. One fixed y is enough for that.
            for (const double x : Grid())
                EXPECT_TRUE(SameDouble(read->Evaluate(x, 2.5), c.shared.Evaluate(x, 2.5)));
        }
    }

    TEST_P(BinaryFunctionTest, ReadsAndWritesNoAttributes)
    {
        const BinaryCase& c = GetParam();
        const auto created = Create<IBinaryFunction>(c.classID, kBinaryFunctionID);
        ASSERT_NE(created, nullptr);
        const Pellam::Serialization::CMemDataObject empty;
        // Reading succeeds on an empty object because there is no attribute to miss; the
        // incremental view must be accepted just the same.
        EXPECT_TRUE(created->DeSerializeFrom(empty));
        EXPECT_TRUE(created->DeSerializeFrom(MemDataTest::CIncrementalView(empty)));
        Pellam::Serialization::CMemDataObject written;
        EXPECT_TRUE(created->SerializeTo(written));
        EXPECT_EQ(MemDataTest::ContentOf(written), "{}");
    }

    TEST_P(BinaryFunctionTest, FactoryIsTheClassOwnAndDeletesOnlyAsABinaryFunction)
    {
        const BinaryCase& c = GetParam();
        // Compares addresses: the lookup by identifiers must find the very factory instance stored
        // in the row.
        EXPECT_EQ(Pellam::Runtime::GetObjectFactory(c.classID, kBinaryFunctionID), c.factory);
        EXPECT_EQ(c.factory->CreateObject(c.classID, kFunctionID), nullptr);
        // An interface identifier in the class position must be refused too, even with the right
        // interface.
        EXPECT_EQ(c.factory->CreateObject(kFunctionID, kBinaryFunctionID), nullptr);
        void* created = c.factory->CreateObject(c.classID, kBinaryFunctionID);
        ASSERT_NE(created, nullptr);
        // The order matters: a refused deletion must leave the object alive, because the next line
        // deletes it under the identifier it was created with.
        EXPECT_FALSE(c.deleteObject(kFunctionID, created));
        EXPECT_TRUE(c.deleteObject(kBinaryFunctionID, created));
        // Deleting null counts as success.
        EXPECT_TRUE(c.deleteObject(kBinaryFunctionID, nullptr));
    }

    // The suffix gives names such as
    // Library/BinaryFunctionTest.RoundTripsAsAnEmptyTypedMember/Power. GoogleTest requires
    // suffixes to be unique and made of letters, digits or underscores.
    INSTANTIATE_TEST_SUITE_P(Library, BinaryFunctionTest, ::testing::ValuesIn(Cases()),
                             [](const ::testing::TestParamInfo<BinaryCase>& info) { return info.param.member; });

    TEST(BinaryFunctionLibrary, HasTwentyOneDistinctClassesAndOneSharedInstanceEach)
    {
        // A new table row needs this count raised as well.
        EXPECT_EQ(Cases().size(), 21u);
        // Starting j at i + 1 compares each pair once and never a row with itself, 210 comparisons
        // for 21 rows.
        for (std::size_t i = 0; i < Cases().size(); ++i)
            for (std::size_t j = i + 1; j < Cases().size(); ++j)
                EXPECT_STRNE(Cases()[i].classID, Cases()[j].classID);
        EXPECT_EQ(&TBinaryFunction<&FL::Average>::GetStaticInstance(),
                  &TBinaryFunction<&FL::Average>::GetStaticInstance());
        // Module is a length and Modulo a remainder.
        EXPECT_EQ(FL::Module(3.0, 4.0), 5.0);
        // 3 / 4 truncates to 0, so the whole 3 remains, whereas Module gives sqrt(9 + 16) = 5.
        EXPECT_EQ(FL::Modulo(3.0, 4.0), 3.0);
    }

    TEST(BinaryFunctionLibrary, EdgeValues)
    {
        struct Edge
        {
            const char* what;
            double actual;
            double expected;
        };
        // The remainder takes the sign of the first operand: -7 / 3 truncates to -2, leaving -7 +
        // 6 = -1, while 7 and -3 leave 1. Division by zero follows IEEE 754, so the sign of the
        // zero decides the sign of the infinity, and 0 / 0 is NaN. Power(-8, 1/3) is NaN because
        // the exponent is not an integer, yet pow gives 1 for exponent 0 even with a NaN base.
        const Edge edges[] = {
            {"Module(3, 4)", FL::Module(3.0, 4.0), 5.0},
            {"Module(-3, -4)", FL::Module(-3.0, -4.0), 5.0},
            {"Distance(3, 4)", FL::Distance(3.0, 4.0), 1.0},
            {"Distance(4, 3)", FL::Distance(4.0, 3.0), 1.0},
            {"Average(1, 2)", FL::Average(1.0, 2.0), 1.5},
            {"Average(inf, 1)", FL::Average(kInf, 1.0), kInf},
            {"Average(NaN, 1)", FL::Average(kNaN, 1.0), kNaN},
            {"X(3, 4)", FL::X(3.0, 4.0), 3.0},
            {"Y(3, 4)", FL::Y(3.0, 4.0), 4.0},
            {"X(3, NaN)", FL::X(3.0, kNaN), 3.0},
            {"Division(1, 0)", FL::Division(1.0, 0.0), kInf},
            {"Division(-1, 0)", FL::Division(-1.0, 0.0), -kInf},
            {"Division(1, -0)", FL::Division(1.0, -0.0), -kInf},
            {"Division(0, 0)", FL::Division(0.0, 0.0), kNaN},
            {"Modulo(5.5, 2)", FL::Modulo(5.5, 2.0), 1.5},
            {"Modulo(-7, 3)", FL::Modulo(-7.0, 3.0), -1.0},
            {"Modulo(7, -3)", FL::Modulo(7.0, -3.0), 1.0},
            {"Modulo(5, 0)", FL::Modulo(5.0, 0.0), kNaN},
            {"Power(2, 10)", FL::Power(2.0, 10.0), 1024.0},
            {"Power(-8, 1/3)", FL::Power(-8.0, 1.0 / 3.0), kNaN},
            {"Power(NaN, 0)", FL::Power(kNaN, 0.0), 1.0},
            {"Power(+0, -1)", FL::Power(0.0, -1.0), kInf},
            {"Power(-2, 3)", FL::Power(-2.0, 3.0), -8.0},
            {"Max(NaN, 1)", FL::Max(kNaN, 1.0), kNaN},
            {"Max(1, NaN)", FL::Max(1.0, kNaN), 1.0},
            {"Max(-0, +0)", FL::Max(-0.0, 0.0), -0.0},
            {"Max(+0, -0)", FL::Max(0.0, -0.0), 0.0},
            {"Max(1, 2)", FL::Max(1.0, 2.0), 2.0},
            {"Min(NaN, 1)", FL::Min(kNaN, 1.0), kNaN},
            {"Min(1, NaN)", FL::Min(1.0, kNaN), 1.0},
            {"Min(-0, +0)", FL::Min(-0.0, 0.0), -0.0},
            {"Min(1, 2)", FL::Min(1.0, 2.0), 1.0},
            {"And(0.001, -5)", FL::And(0.001, -5.0), 1.0},
            {"And(NaN, 1)", FL::And(kNaN, 1.0), 0.0},
            {"And(1, 0)", FL::And(1.0, 0.0), 0.0},
            {"And(-0, 1)", FL::And(-0.0, 1.0), 0.0},
            {"Or(0, NaN)", FL::Or(0.0, kNaN), 0.0},
            {"Or(0, -0)", FL::Or(0.0, -0.0), 0.0},
            {"Or(0, 1e-300)", FL::Or(0.0, 1e-300), 1.0},
            {"Or(NaN, -2)", FL::Or(kNaN, -2.0), 1.0},
            {"Equality(NaN, NaN)", FL::Equality(kNaN, kNaN), 0.0},
            {"Equality(0, -0)", FL::Equality(0.0, -0.0), 1.0},
            {"Equality(2, 2)", FL::Equality(2.0, 2.0), 1.0},
            {"NotEqual(NaN, NaN)", FL::NotEqual(kNaN, kNaN), 1.0},
            {"NotEqual(0, -0)", FL::NotEqual(0.0, -0.0), 0.0},
            {"LowerThan(NaN, 1)", FL::LowerThan(kNaN, 1.0), 0.0},
            {"LowerThan(1, 2)", FL::LowerThan(1.0, 2.0), 1.0},
            {"LowerThanEqual(2, 2)", FL::LowerThanEqual(2.0, 2.0), 1.0},
            {"LowerThanEqual(1, NaN)", FL::LowerThanEqual(1.0, kNaN), 0.0},
            {"GreaterThan(2, 1)", FL::GreaterThan(2.0, 1.0), 1.0},
            {"GreaterThan(NaN, 1)", FL::GreaterThan(kNaN, 1.0), 0.0},
            {"GreaterThanEqual(-0, 0)", FL::GreaterThanEqual(-0.0, 0.0), 1.0},
            {"GreaterThanEqual(NaN, NaN)", FL::GreaterThanEqual(kNaN, kNaN), 0.0},
        };
        for (const Edge& e : edges)
            EXPECT_TRUE(SameDouble(e.actual, e.expected)) << e.what << " = " << e.actual;

        // The logical members give exactly 0 or 1 everywhere.
        for (const BinaryCase& c : Cases())
        {
            // A std::string makes the comparisons below compare text; comparing the char pointers
            // would compare addresses.
            const std::string member = c.member;
            // Selected by name, so a new function with a 0 or 1 result is checked only once it is
            // listed here.
            const bool logical = member == "Equality" || member == "NotEqual" || member == "LowerThan" ||
                                 member == "LowerThanEqual" || member == "GreaterThan" ||
                                 member == "GreaterThanEqual" || member == "And" || member == "Or";
            if (!logical)
                continue;
            // The y values cover both zeros, a positive and a negative number, infinity and NaN,
            // enough to reach both outcomes of the comparisons and of Truth.
            for (const double x : Axis())
                for (const double y : {0.0, -0.0, 1.0, -7.5, kInf, kNaN})
                {
                    const double v = c.shared.Evaluate(x, y);
                    EXPECT_TRUE(SameDouble(v, 0.0) || SameDouble(v, 1.0)) << c.member << "(" << x << ", " << y << ")";
                }
        }
    }

    // Deleting a clone must not touch the static instance it came from, which still has to compute
    // 2 to the power 3 afterwards.
    TEST(BinaryFunctionLibrary, SharedInstancesSurviveWhatTheirClonesGoThrough)
    {
        const IBinaryFunction& shared = TBinaryFunction<&FL::Power>::GetStaticInstance();
        for (int i = 0; i < 3; ++i)
            delete shared.Clone();
        EXPECT_EQ(shared.Evaluate(2.0, 3.0), 8.0);
    }
} // namespace TBinaryFunctionTest
