/*
 * Checks the one-argument library functions both as registered classes and as plain formulas.
 * Cases() builds a single table that pairs each wrapped function with its expected class ID and a
 * reference formula, and gtest runs every UnaryFunctionTest body once per row. Those bodies follow
 * an object from creation by ID through cloning, evaluation and storage, comparing it with the
 * shared static instance. The UnaryFunctionLibrary tests then work on the whole table or call the
 * functions directly, for inverse pairs, edge values and the range helpers. The shared instances
 * are used by all tests, so nothing here may change or delete one.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace TFunctionTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    namespace FL = Pellam::Math::FunctionsLibrary;

    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // One row of the table. member and classID are typed by hand, while typeName and recordID are
    // read from the runtime type record, so comparing the two sides catches a class registered
    // with the wrong name or ID.
    struct UnaryCase
    {
        // Also becomes the suffix of the gtest name, so it must be unique in the table and hold
        // only characters gtest accepts there.
        const char* member;
        const char* classID;
        // A reference to the static instance and not a copy, so the tests can compare addresses to
        // tell a new object from the shared one.
        const IFunction& shared;
        const char* typeName;
        const char* recordID;
        // The formula written out with the same operations, so results must match bit for bit.
        double (*reference)(double);
    };

    // F alone selects both the type record and the shared instance, so these cannot drift apart
    // within a row. The lambdas passed as reference must stay without captures, otherwise they no
    // longer convert to a plain function pointer.
    template <double (*F)(double)> UnaryCase Case(const char* member, const char* classID, double (*reference)(double))
    {
        const Pellam::Runtime::IRTTypeInfo& record = Pellam::Runtime::TTypeInfo<TFunction<F>>::GetInstance();
        return {member, classID, TFunction<F>::GetStaticInstance(), record.GetName(), record.GetTypeID(), reference};
    }

    // The table is a function-local static, so it is built on the first call, whenever gtest asks
    // for the parameters, and does not depend on the initialisation order of other globals.
    const std::vector<UnaryCase>& Cases()
    {
        static const std::vector<UnaryCase> cases = {
            Case<&FL::Identity>("Identity", "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}", [](double x) { return x; }),
            Case<&FL::Negate>("Negate", "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}", [](double x) { return -x; }),
            Case<&FL::Square>("Square", "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}", [](double x) { return x * x; }),
            Case<&FL::SquareRoot>("SquareRoot", "{9BA5267D-D300-4315-8C25-BDF46423F139}",
                                  [](double x) { return x < 0 ? 0.0 : std::sqrt(x); }),
            Case<&FL::SignedSquare>("SignedSquare", "{9753A270-3E4D-48B8-AA98-37483A960268}",
                                    [](double x) { return x < 0 ? -(x * x) : x * x; }),
            Case<&FL::SignedSquareRoot>("SignedSquareRoot", "{44A1E876-9610-4AF3-8684-D90A779E2E7B}",
                                        [](double x) { return x < 0 ? -std::sqrt(-x) : std::sqrt(x); }),
            Case<&FL::NormSymSquare>("NormSymSquare", "{A5C847A7-CAE4-4950-AE75-F03245ACDAD9}",
                                     [](double x) {
                                         // Folds a square around the centre 0.5. For x = 0.25, y
                                         // is -0.25 and the result is -2 * 0.0625 + 0.5 = 0.375.
                                         // The factor 2 keeps the ends in place: x = 0 gives -0.5
                                         // + 0.5 = 0, and x = 1 gives 1.
                                         const double y = x - 0.5;
                                         return (y >= 0 ? 2 * y * y : -2 * y * y) + 0.5;
                                     }),
            Case<&FL::NormSymSquareRoot>("NormSymSquareRoot", "{4C6119FA-911C-4C11-80D8-9BA9BBE844DA}",
                                         [](double x) {
                                             // Undoes the folded square. For x = 0.375, y is
                                             // -0.125 * 0.5 = -0.0625, its mirrored root is -0.25,
                                             // and adding 0.5 gives back 0.25. Halving before the
                                             // root cancels the factor 2 of the square.
                                             const double y = (x - 0.5) * 0.5;
                                             return (y >= 0 ? std::sqrt(y) : -std::sqrt(-y)) + 0.5;
                                         }),
            Case<&FL::Exp>("Exp", "{40211AEA-B310-4254-BE94-B7E5B99CE707}", [](double x) { return std::exp(x); }),
            Case<&FL::Log>("Log", "{7367BBAB-A156-48b9-A512-4F1912C56839}", [](double x) { return std::log(x); }),
            Case<&FL::NormExp>("NormExp", "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}",
                               [](double x) { return std::exp(x * 0.6931471805599453) - 1; }),
            Case<&FL::NormLog>("NormLog", "{94E073D9-BACD-49be-B08C-A70980F5E84E}",
                               [](double x) { return std::log(x + 1) * 1.4426950408889634; }),
            Case<&FL::NormExp1>("NormExp1", "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}",
                                [](double x) { return (std::exp(x * 2.3978952727983707) - 1) * 0.1; }),
            Case<&FL::NormLog1>("NormLog1", "{10DF14BD-357A-4458-905B-369AD2FD8B21}",
                                [](double x) { return std::log(x * 10 + 1) * 0.4170323914242463; }),
            Case<&FL::NormExp2>("NormExp2", "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}",
                                [](double x) { return (std::exp(x * 4.61512051684126) - 1) * 0.01; }),
            Case<&FL::NormLog2>("NormLog2", "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}",
                                [](double x) { return std::log(x * 100 + 1) * 0.21667906533553166; }),
            Case<&FL::NormExp3>("NormExp3", "{F9CA1474-22AE-400b-AFC8-D9A077738A81}",
                                [](double x) { return (std::exp(x * 6.90875477931522) - 1) * 0.001; }),
            Case<&FL::NormLog3>("NormLog3", "{7F4CF089-3DF2-40e4-83F3-736603B40160}",
                                [](double x) { return std::log(x * 1000 + 1) * 0.1447438839476537; }),
            Case<&FL::TodB>("TodB", "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}",
                            [](double x) { return 20 * std::log10(x); }),
            Case<&FL::FromdB>("FromdB", "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}",
                              [](double x) { return std::pow(10.0, x * 0.05); }),
            Case<&FL::Not>("Not", "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}",
                           [](double x) { return x == 0 ? 1.0 : 0.0; }),
            Case<&FL::Cos>("Cos", "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}", [](double x) { return std::cos(x); }),
            Case<&FL::Sin>("Sin", "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}", [](double x) { return std::sin(x); }),
            Case<&FL::Tan>("Tan", "{4E0F4888-B561-4e5a-9563-315B667D1E18}", [](double x) { return std::tan(x); }),
            Case<&FL::Cosh>("Cosh", "{83C7C189-D7BB-4b92-899F-892D82545E44}", [](double x) { return std::cosh(x); }),
            Case<&FL::Sinh>("Sinh", "{07429AE8-D018-4df8-B2F3-C9534773818F}", [](double x) { return std::sinh(x); }),
            Case<&FL::Tanh>("Tanh", "{37350F24-0D6A-43ac-BAF2-EC78838DA237}", [](double x) { return std::tanh(x); }),
            Case<&FL::Floor>("Floor", "{D40F8690-718C-4618-8C0F-0557C0DE4093}", [](double x) { return std::floor(x); }),
            Case<&FL::Ceil>("Ceil", "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}", [](double x) { return std::ceil(x); }),
            Case<&FL::Round>("Round", "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}",
                             [](double x) {
                                 // Rounds halves away from zero by shifting before the truncation:
                                 // 2.5 becomes 3.0, and -2.5 becomes -3.0.
                                 const double sum = x > 0 ? x + 0.5 : x - 0.5;
                                 const double truncated = std::trunc(sum);
                                 // NaN and anything outside the signed 32-bit range yield the
                                 // lowest 32-bit integer. The test is on the truncated value, so
                                 // 2147483647.4 still passes (the sum ...647.9 truncates to
                                 // ...647), while 2147483647.5 reaches 2147483648 and falls out.
                                 if (std::isnan(sum) || truncated > 2147483647.0 || truncated < -2147483648.0)
                                     return -2147483648.0;
                                 // Drops the sign of a zero result: -0.4 is shifted to -0.9 and
                                 // truncates to -0.0, which compares equal to 0 and is returned as
                                 // 0.0.
                                 return truncated == 0 ? 0.0 : truncated;
                             }),
            Case<&FL::Abs>("Abs", "{7D162F87-5903-4052-9DE6-1A40211A5812}",
                           [](double x) { return std::signbit(x) ? -x : x; }),
        };
        return cases;
    }

    // Holds no state of its own; everything a test needs comes from its table row through
    // GetParam().
    class UnaryFunctionTest : public ::testing::TestWithParam<UnaryCase>
    {};

    TEST_P(UnaryFunctionTest, IsRegisteredUnderItsClassIDAndTheFunctionIDOnly)
    {
        const UnaryCase& c = GetParam();
        // The std::string on the right makes this a comparison of text; with two const char*
        // operands EXPECT_EQ would compare addresses.
        EXPECT_EQ(c.typeName, std::string("TFunction<&FunctionsLibrary::") + c.member + ">");
        EXPECT_STREQ(c.recordID, c.classID);
        // An object reports its class ID as its type name, unlike the type record, whose GetName
        // gives the readable name.
        EXPECT_STREQ(c.shared.GetTypeName(), c.classID);

        const auto created = Create<IFunction>(c.classID, kFunctionID);
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(created->GetTypeName(), c.classID);
        // The caller owns and deletes what Create returns, so handing out the static instance here
        // would end in deleting it.
        EXPECT_NE(created.get(), &c.shared);

        // A known class ID is not enough to get an object: the requested interface ID has to match
        // as well, and a mismatch gives null.
        EXPECT_EQ(Create<IFunction>(c.classID, kBinaryFunctionID), nullptr);
        EXPECT_EQ(Create<IFunction>(c.classID, kConstantID), nullptr);
        EXPECT_EQ(Create<IFunction>(c.classID, "{EC7456EE-AA8C-421C-B49E-3E5CA6519665}"), nullptr);
    }

    // Runs the same points through three routes, the shared instance, a created object and a
    // clone, and expects identical results from all of them.
    TEST_P(UnaryFunctionTest, EvaluatesItsFormulaAndSoDoClonesAndTheSharedInstance)
    {
        const UnaryCase& c = GetParam();
        const auto created = Create<IFunction>(c.classID, kFunctionID);
        ASSERT_NE(created, nullptr);
        const std::unique_ptr<IFunction> clone(c.shared.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), &c.shared);
        EXPECT_STREQ(clone->GetTypeName(), c.classID);
        // The clone is evaluated through its base interface, so that route to Evaluate is covered
        // too.
        const IBaseFunction& base = *clone;

        std::vector<double> points = Grid();
        // Non-finite inputs reach branches that ordinary numbers miss. NaN fails every ordering
        // comparison, so SquareRoot takes its sqrt branch and stays NaN, while Round turns NaN
        // into -2147483648.
        points.insert(points.end(), {kInf, -kInf, kNaN});
        for (const double x : points)
        {
            // No tolerance is used: the reference repeats the same operations in the same order,
            // so regrouping the arithmetic in a library function can fail here even if it is
            // mathematically equal.
            const double expected = c.reference(x);
            EXPECT_TRUE(SameDouble(c.shared.Evaluate(x), expected)) << c.member << "(" << x << ")";
            EXPECT_TRUE(SameDouble(created->Evaluate(x), expected)) << c.member << "(" << x << ")";
            EXPECT_TRUE(SameDouble(base.Evaluate(x), expected)) << c.member << "(" << x << ")";
        }
    }

    // These functions have no fields, so their type is all that storage has to preserve.
    TEST_P(UnaryFunctionTest, RoundTripsAsAnEmptyTypedMember)
    {
        const UnaryCase& c = GetParam();
        const auto stored = Store<IFunction>(&c.shared);

        // The object's own content lies under a key derived from its class ID, so the expected
        // text needs that key computed first.
        const std::string key = Pellam::Serialization::BuildContentKey(c.classID).GetCString();
        // Pins the stored text exactly: the member f holds the content object, which is empty
        // here, then the null flag and the class ID as type. A failure means that the stored form
        // has changed.
        EXPECT_EQ(MemDataTest::ContentOf(*stored),
                  "{f=o:{" + key + "=o:{};isNull=b:0;type=s:" + std::string(c.classID) + ";};}");

        // Reading has a complete and an incremental mode, and both must build the object from
        // nothing.
        for (const bool incremental : {false, true})
        {
            // Starts as false so that a true seen afterwards must have been set by Load.
            bool result = false;
            const auto read = Load<IFunction>(*stored, incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(read, nullptr);
            EXPECT_NE(read.get(), &c.shared);
            EXPECT_STREQ(read->GetTypeName(), c.classID);
            for (const double x : Grid())
                EXPECT_TRUE(SameDouble(read->Evaluate(x), c.shared.Evaluate(x)));
        }
    }

    // With no fields to miss, reading an empty object succeeds in both modes, and writing leaves
    // the target empty.
    TEST_P(UnaryFunctionTest, ReadsAndWritesNoAttributes)
    {
        const UnaryCase& c = GetParam();
        const auto created = Create<IFunction>(c.classID, kFunctionID);
        ASSERT_NE(created, nullptr);
        const Pellam::Serialization::CMemDataObject empty;
        EXPECT_TRUE(created->DeSerializeFrom(empty));
        EXPECT_TRUE(created->DeSerializeFrom(MemDataTest::CIncrementalView(empty)));
        Pellam::Serialization::CMemDataObject written;
        EXPECT_TRUE(created->SerializeTo(written));
        EXPECT_EQ(MemDataTest::ContentOf(written), "{}");
    }

    // ValuesIn copies the rows, but their references still point to the shared instances. The
    // lambda names each run after its function, which makes a failing row easy to find.
    INSTANTIATE_TEST_SUITE_P(Library, UnaryFunctionTest, ::testing::ValuesIn(Cases()),
                             [](const ::testing::TestParamInfo<UnaryCase>& info) { return info.param.member; });

    TEST(UnaryFunctionLibrary, EveryClassIsRegisteredOnce)
    {
        // Has to be raised together with the table; it catches a row that was dropped by accident.
        EXPECT_EQ(Cases().size(), 31u);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument.
        EXPECT_TRUE((TFunctionClassRegistration<TFunction<&FL::Identity>, IFunction>::s_Registered));
        EXPECT_TRUE((TFunctionClassRegistration<TFunction<&FL::Abs>, IFunction>::s_Registered));
        // Compares each pair of rows once, since j starts above i; 31 rows make 465 comparisons.
        for (std::size_t i = 0; i < Cases().size(); ++i)
            for (std::size_t j = i + 1; j < Cases().size(); ++j)
                EXPECT_STRNE(Cases()[i].classID, Cases()[j].classID);
        // Two calls must return the same object, on which the address checks above rely.
        EXPECT_EQ(&TFunction<&FL::NormLog2>::GetStaticInstance(), &TFunction<&FL::NormLog2>::GetStaticInstance());
    }

    // The normalised pairs against their mathematical definition (b^x - 1) / (b - 1), and each against its inverse.
    TEST(UnaryFunctionLibrary, NormalisedPairsMapTheUnitRangeOntoItselfAndInvertEachOther)
    {
        // A function and its inverse, with the base b of the curve. A base of 0 marks the
        // symmetric square pair, which has no exponential definition.
        struct Pair
        {
            double (*exp)(double);
            double (*log)(double);
            double base;
        };
        // The bases are one above a power of ten (or 2), so b - 1 is 1, 10, 100 or 1000. That is
        // where the factors 0.1, 0.01 and 0.001 in the reference formulas come from.
        const Pair pairs[] = {{&FL::NormExp, &FL::NormLog, 2.0},
                              {&FL::NormExp1, &FL::NormLog1, 11.0},
                              {&FL::NormExp2, &FL::NormLog2, 101.0},
                              {&FL::NormExp3, &FL::NormLog3, 1001.0},
                              {&FL::NormSymSquare, &FL::NormSymSquareRoot, 0.0}};
        for (const Pair& p : pairs)
        {
            // At 0 the result is exact, because exp(0) - 1 and log(1) are exactly 0. At 1 the
            // rounded constants enter, so a small tolerance is needed.
            EXPECT_EQ(p.exp(0.0), 0.0) << p.base;
            EXPECT_EQ(p.log(0.0), 0.0) << p.base;
            EXPECT_NEAR(p.exp(1.0), 1.0, 1e-15) << p.base;
            EXPECT_NEAR(p.log(1.0), 1.0, 1e-15) << p.base;
            for (int i = 0; i <= 100; ++i)
            {
                const double x = i / 100.0;
                // Checks both orders of composition over 101 points, the ends included.
                EXPECT_NEAR(p.log(p.exp(x)), x, 1e-13) << p.base << " at " << x;
                EXPECT_NEAR(p.exp(p.log(x)), x, 1e-13) << p.base << " at " << x;
                // Leaves out the symmetric pair, for which the formulas below would take log(0).
                if (p.base > 0.0)
                {
                    // For b = 11 and x = 0.5 this expects (sqrt(11) - 1) / 10, about 0.2317.
                    EXPECT_NEAR(p.exp(x), (std::pow(p.base, x) - 1) / (p.base - 1), 1e-14) << p.base << " at " << x;
                    EXPECT_NEAR(p.log(x), std::log((p.base - 1) * x + 1) / std::log(p.base), 1e-14)
                        << p.base << " at " << x;
                }
            }
        }
        // The stored factors are ln b and 1 / ln b to the last bit or so.
        const double lnb[] = {0.6931471805599453, 2.3978952727983707, 4.61512051684126, 6.90875477931522};
        const double invLnb[] = {1.4426950408889634, 0.4170323914242463, 0.21667906533553166, 0.1447438839476537};
        const double bases[] = {2.0, 11.0, 101.0, 1001.0};
        // The literals repeat those in the reference formulas of Cases(), so a change there needs
        // the same change here. EXPECT_DOUBLE_EQ allows a difference of four units in the last
        // place.
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_DOUBLE_EQ(lnb[i], std::log(bases[i]));
            EXPECT_DOUBLE_EQ(invLnb[i], 1 / std::log(bases[i]));
        }
        EXPECT_NEAR(FL::NormLog2(FL::NormExp2(0.3)), 0.3, 1e-15);
        EXPECT_EQ(FL::NormExp2(0.0), 0.0);
        EXPECT_DOUBLE_EQ(FL::NormExp2(1.0), 1.0);
        // Outside 0..1 nothing is clamped.
        EXPECT_GT(FL::NormExp1(2.0), 1.0);
        // NormExp(-1) is 2^-1 - 1 = -0.5, and NormExp1(2) above is (121 - 1) / 10 = 12, up to
        // rounding.
        EXPECT_LT(FL::NormExp(-1.0), 0.0);
    }

    TEST(UnaryFunctionLibrary, EdgeValues)
    {
        // what spells out the call for the failure message, since the call itself has already been
        // evaluated when the table is built.
        struct Edge
        {
            const char* what;
            double actual;
            double expected;
        };
        // The expected values are worked out by hand, independent of the reference lambdas.
        // SquareRoot turns negative input into 0, while SignedSquareRoot mirrors it, so -4 gives 0
        // and -2. NormalizeToRange computes (x - first) / (second - first), so (3, 2, 4) gives 1 /
        // 2. With equal limits or a NaN second limit it returns the plain offset, 5 - 2 = 3, and a
        // NaN first limit makes the result NaN.
        const Edge edges[] = {
            {"NormSymSquare(0.25)", FL::NormSymSquare(0.25), 0.375},
            {"NormSymSquare(0.75)", FL::NormSymSquare(0.75), 0.625},
            {"NormSymSquare(0.5)", FL::NormSymSquare(0.5), 0.5},
            {"NormSymSquareRoot(0.375)", FL::NormSymSquareRoot(0.375), 0.25},
            {"SquareRoot(-4)", FL::SquareRoot(-4.0), 0.0},
            {"SquareRoot(NaN)", FL::SquareRoot(kNaN), kNaN},
            {"SignedSquareRoot(-4)", FL::SignedSquareRoot(-4.0), -2.0},
            {"SignedSquareRoot(NaN)", FL::SignedSquareRoot(kNaN), kNaN},
            {"SignedSquare(-3)", FL::SignedSquare(-3.0), -9.0},
            {"Negate(0)", FL::Negate(0.0), -0.0},
            {"Abs(-0)", FL::Abs(-0.0), 0.0},
            {"Log(0)", FL::Log(0.0), -kInf},
            {"Log(-1)", FL::Log(-1.0), kNaN},
            {"NormLog(-2)", FL::NormLog(-2.0), kNaN},
            {"NormLog1(-0.2)", FL::NormLog1(-0.2), kNaN},
            {"NormLog2(-0.02)", FL::NormLog2(-0.02), kNaN},
            {"NormLog3(-0.002)", FL::NormLog3(-0.002), kNaN},
            {"TodB(1)", FL::TodB(1.0), 0.0},
            {"TodB(0)", FL::TodB(0.0), -kInf},
            {"TodB(-1)", FL::TodB(-1.0), kNaN},
            {"FromdB(-20)", FL::FromdB(-20.0), 0.1},
            {"FromdB(0)", FL::FromdB(0.0), 1.0},
            {"Round(2.5)", FL::Round(2.5), 3.0},
            {"Round(-2.5)", FL::Round(-2.5), -3.0},
            {"Round(-0.4)", FL::Round(-0.4), 0.0},
            {"Round(0)", FL::Round(0.0), 0.0},
            {"Round(3e9)", FL::Round(3e9), -2147483648.0},
            {"Round(-3e9)", FL::Round(-3e9), -2147483648.0},
            {"Round(NaN)", FL::Round(kNaN), -2147483648.0},
            {"Round(inf)", FL::Round(kInf), -2147483648.0},
            {"Round(2147483647.4)", FL::Round(2147483647.4), 2147483647.0},
            {"Round(2147483647.5)", FL::Round(2147483647.5), -2147483648.0},
            {"Round(-2147483648.4)", FL::Round(-2147483648.4), -2147483648.0},
            {"Not(0)", FL::Not(0.0), 1.0},
            {"Not(-0)", FL::Not(-0.0), 1.0},
            {"Not(0.001)", FL::Not(0.001), 0.0},
            {"Not(NaN)", FL::Not(kNaN), 0.0},
            {"NormalizeToRange(5, 2, 2)", NormalizeToRange(5.0, 2.0, 2.0), 3.0},
            {"NormalizeToRange(3, 2, 4)", NormalizeToRange(3.0, 2.0, 4.0), 0.5},
            {"NormalizeToRange(5, 2, NaN)", NormalizeToRange(5.0, 2.0, kNaN), 3.0},
            {"NormalizeToRange(5, NaN, 2)", NormalizeToRange(5.0, kNaN, 2.0), kNaN},
            {"DenormalizeFromRange(0.5, 2, 4)", DenormalizeFromRange(0.5, 2.0, 4.0), 3.0},
        };
        // SameDouble is needed because several rows expect NaN, which EXPECT_EQ would never
        // accept.
        for (const Edge& e : edges)
            EXPECT_TRUE(SameDouble(e.actual, e.expected)) << e.what << " = " << e.actual;
        // 10^(6 * 0.05) = 10^0.3 is about 1.99526, so the four decimals written here need a
        // tolerance.
        EXPECT_NEAR(FL::FromdB(6.0), 1.9953, 1e-4);
    }

    TEST(UnaryFunctionLibrary, RangeHelpersCarryValuesBetweenRanges)
    {
        // Mapping to -3..7 and back must return x; 2 goes to 0.5 and back to 2. The tolerance
        // grows with the size of x because rounding errors do: at 1000 it is about 1e-6.
        for (const double x : Grid())
            EXPECT_NEAR(DenormalizeFromRange(NormalizeToRange(x, -3.0, 7.0), -3.0, 7.0), x, 1e-9 * (1 + std::fabs(x)));
    }
} // namespace TFunctionTest
