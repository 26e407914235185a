#include "Pellam/DataModel/CFunctionPositionMapper.h"
#include "Pellam/DataModel/CLinearPositionMapper.h"
#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>

namespace PositionMapperTest
{
    using Pellam::DataModel::Objects::CFunctionPositionMapper;
    using Pellam::DataModel::Objects::CLinearPositionMapper;
    using Pellam::DataModel::Objects::CLogPositionMapper;
    using Pellam::DataModel::Objects::IParamPositionMapper;
    using Pellam::Math::IFunction;
    using Pellam::Math::TFunction;
    namespace FL = Pellam::Math::FunctionsLibrary;

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();

    template <double (*F)(double)> const IFunction* CloneOf()
    {
        return TFunction<F>::GetStaticInstance().Clone();
    }

    struct CMapperCase
    {
        const char* name;
        double input;
        double expected;
    };

    void ExpectValueToPosition(const IParamPositionMapper& mapper, const CMapperCase* cases, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_DOUBLE_EQ(mapper.ValueToPosition(cases[i].input), cases[i].expected) << cases[i].name;
    }

    void ExpectPositionToValue(const IParamPositionMapper& mapper, const CMapperCase* cases, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_DOUBLE_EQ(mapper.PositionToValue(cases[i].input), cases[i].expected) << cases[i].name;
    }

    TEST(LinearPositionMapperTest, RealRangeMapsBothWaysWithoutClamping)
    {
        const CLinearPositionMapper mapper(2, 0, 10);
        const CMapperCase toPosition[] = {{"2.5", 2.5, 0.25}, {"12", 12, 1.2}, {"-5", -5, -0.5}, {"0", 0, 0}};
        const CMapperCase toValue[] = {{"0.25", 0.25, 2.5}, {"1", 1, 10}, {"1.5", 1.5, 15}, {"-0.1", -0.1, -1}};
        ExpectValueToPosition(mapper, toPosition, std::size(toPosition));
        ExpectPositionToValue(mapper, toValue, std::size(toValue));
    }

    TEST(LinearPositionMapperTest, TypesSnapInBothDirections)
    {
        const CLinearPositionMapper boolean(0, 0, 1);
        const CMapperCase boolToPosition[] = {{"0.3", 0.3, 0}, {"0.7", 0.7, 1}, {"NaN", kNaN, 0}};
        const CMapperCase boolToValue[] = {{"0.5", 0.5, 0}, {"0.51", 0.51, 1}, {"NaN", kNaN, 0}};
        ExpectValueToPosition(boolean, boolToPosition, std::size(boolToPosition));
        ExpectPositionToValue(boolean, boolToValue, std::size(boolToValue));

        const CLinearPositionMapper trigger(3, 10, 20);
        EXPECT_EQ(trigger.PositionToValue(0.2), 10);
        EXPECT_EQ(trigger.PositionToValue(0.8), 20);

        const CLinearPositionMapper integer(1, 0, 4);
        const CMapperCase intToValue[] = {{"0.3", 0.3, 1}, {"0.375", 0.375, 2}, {"1.2", 1.2, 5}};
        const CMapperCase intToPosition[] = {{"1.4", 1.4, 0.25}, {"2.5", 2.5, 0.75}};
        ExpectPositionToValue(integer, intToValue, std::size(intToValue));
        ExpectValueToPosition(integer, intToPosition, std::size(intToPosition));
    }

    TEST(LinearPositionMapperTest, EmptyRangeUsesScaleOne)
    {
        const CLinearPositionMapper mapper(2, 3, 3);
        EXPECT_EQ(mapper.ValueToPosition(5), 2);
        EXPECT_EQ(mapper.PositionToValue(0.7), 3);

        const CLinearPositionMapper nanRange(2, 0, kNaN);
        EXPECT_EQ(nanRange.ValueToPosition(5), 5);
    }

    TEST(LinearPositionMapperTest, SettersRecomputeTheScale)
    {
        CLinearPositionMapper mapper(2, 0, 10);
        mapper.SetMax(20);
        EXPECT_EQ(mapper.GetMax(), 20);
        EXPECT_DOUBLE_EQ(mapper.ValueToPosition(1), 0.05);
        mapper.SetMin(10);
        EXPECT_EQ(mapper.GetMin(), 10);
        EXPECT_DOUBLE_EQ(mapper.ValueToPosition(15), 0.5);
        mapper.SetMax(10);
        EXPECT_EQ(mapper.ValueToPosition(15), 5);
        mapper.SetType(1);
        mapper.SetMax(20);
        EXPECT_EQ(mapper.PositionToValue(0.44), 14);

        const std::unique_ptr<IParamPositionMapper> clone(mapper.Clone());
        EXPECT_EQ(clone->PositionToValue(0.44), 14);
        EXPECT_DOUBLE_EQ(clone->ValueToPosition(15), 0.5);
    }

    TEST(LogPositionMapperTest, FrequencyRange)
    {
        const CLogPositionMapper mapper(2, 20, 22000);
        EXPECT_DOUBLE_EQ(mapper.ValueToPosition(20), 0);
        EXPECT_NEAR(mapper.ValueToPosition(22000), 1, 1e-12);
        EXPECT_NEAR(mapper.PositionToValue(0.5), std::sqrt(20.0 * 22000.0), 1e-9);
        EXPECT_NEAR(mapper.PositionToValue(0.5), 663.3, 0.05);
        EXPECT_NEAR(mapper.PositionToValue(0), 20, 1e-12);
        EXPECT_NEAR(mapper.PositionToValue(1), 22000, 1e-9);
        for (const double v : {20.0, 50.0, 440.0, 1000.0, 15000.0, 40000.0, 5.0})
            EXPECT_NEAR(mapper.PositionToValue(mapper.ValueToPosition(v)), v, v * 1e-12) << v;
        // Nothing clamps: below min gives a negative position.
        EXPECT_LT(mapper.ValueToPosition(10), 0);
        EXPECT_EQ(mapper.ValueToPosition(0), -kInf);

        const CLogPositionMapper integer(1, 1, 100);
        EXPECT_EQ(integer.PositionToValue(0.5), 10);
        EXPECT_EQ(integer.PositionToValue(0.51), 10);
    }

    TEST(LogPositionMapperTest, ZeroMinMapsOnlyMaxToOne)
    {
        const CLogPositionMapper mapper(2, 0, 1);
        EXPECT_EQ(mapper.ValueToPosition(1), 1);
        EXPECT_EQ(mapper.ValueToPosition(0.5), 0);
        EXPECT_EQ(mapper.ValueToPosition(kNaN), 0);
        EXPECT_EQ(mapper.PositionToValue(0.5), 0);
        EXPECT_EQ(mapper.PositionToValue(1), 1);

        const CLogPositionMapper nanMin(2, kNaN, 1);
        EXPECT_EQ(nanMin.ValueToPosition(1), 1);
        EXPECT_EQ(nanMin.ValueToPosition(2), 0);
    }

    TEST(LogPositionMapperTest, DegenerateRangesGiveNaNOrScaleOneButNeverTrap)
    {
        const CLogPositionMapper opposite(2, -1, 1);
        EXPECT_TRUE(std::isnan(opposite.ValueToPosition(0.5)));
        EXPECT_TRUE(std::isnan(opposite.PositionToValue(0.5)));

        const CLogPositionMapper empty(2, 5, 5);
        EXPECT_DOUBLE_EQ(empty.ValueToPosition(5 * std::exp(1.0)), 1);
        EXPECT_DOUBLE_EQ(empty.PositionToValue(0.3), 5);

        const CLogPositionMapper mapper(2, 20, 22000);
        EXPECT_TRUE(std::isnan(mapper.ValueToPosition(kNaN)));
        EXPECT_EQ(mapper.ValueToPosition(kInf), kInf);
        // max^p * min^(1 - p) is infinity times zero at either infinite end.
        EXPECT_TRUE(std::isnan(mapper.PositionToValue(kInf)));
        EXPECT_TRUE(std::isnan(mapper.PositionToValue(-kInf)));
        EXPECT_DOUBLE_EQ(mapper.PositionToValue(2), 22000.0 * 22000.0 / 20.0);
    }

    TEST(LogPositionMapperTest, SettersRecomputeTheScaleAndCloneKeepsIt)
    {
        CLogPositionMapper mapper(2, 0, 100);
        EXPECT_EQ(mapper.ValueToPosition(10), 0);
        mapper.SetMin(1);
        EXPECT_EQ(mapper.GetMin(), 1);
        EXPECT_DOUBLE_EQ(mapper.ValueToPosition(10), 0.5);
        mapper.SetMax(10000);
        EXPECT_EQ(mapper.GetMax(), 10000);
        EXPECT_DOUBLE_EQ(mapper.ValueToPosition(10), 0.25);
        mapper.SetType(1);

        const std::unique_ptr<IParamPositionMapper> clone(mapper.Clone());
        EXPECT_DOUBLE_EQ(clone->ValueToPosition(10), 0.25);
        EXPECT_EQ(clone->PositionToValue(0.26), 11);
    }

    TEST(FunctionPositionMapperTest, IdentityBothWaysBehavesAsLinear)
    {
        for (const int type : {0, 1, 2, 3})
        {
            const CLinearPositionMapper linear(type, -2000, 2000);
            const CFunctionPositionMapper mapped(type, -2000, 2000, CloneOf<&FL::Identity>(), CloneOf<&FL::Identity>());
            for (const double v : {-2500.0, -2000.0, -0.4, 0.0, 0.6, 1234.5, 2000.0, kInf})
                EXPECT_EQ(mapped.ValueToPosition(v), linear.ValueToPosition(v)) << type << " " << v;
            for (const double p : {-0.5, 0.0, 0.3, 0.5, 0.51, 1.0, 1.7})
                EXPECT_EQ(mapped.PositionToValue(p), linear.PositionToValue(p)) << type << " " << p;
        }
    }

    TEST(FunctionPositionMapperTest, ShapedCurveRoundTrips)
    {
        const CFunctionPositionMapper mapper(2, 0, 20, CloneOf<&FL::NormExp2>(), CloneOf<&FL::NormLog2>());
        EXPECT_NEAR(mapper.PositionToValue(0), 0, 1e-12);
        EXPECT_NEAR(mapper.PositionToValue(1), 20, 1e-9);
        EXPECT_NEAR(mapper.ValueToPosition(20), 1, 1e-12);
        // The curve spends most of the travel on small values.
        EXPECT_LT(mapper.PositionToValue(0.5), 2.5);
        for (const double v : {0.0, 0.1, 1.0, 5.0, 19.0, 20.0})
            EXPECT_NEAR(mapper.PositionToValue(mapper.ValueToPosition(v)), v, 1e-9) << v;
    }

    TEST(FunctionPositionMapperTest, CloneOwnsItsOwnFunctionsAndSettersFollow)
    {
        auto* original = new CFunctionPositionMapper(2, 0, 20, CloneOf<&FL::NormExp2>(), CloneOf<&FL::NormLog2>());
        original->SetMax(40);
        EXPECT_EQ(original->GetMax(), 40);
        const std::unique_ptr<IParamPositionMapper> clone(original->Clone());
        const double expected = original->PositionToValue(0.5);
        delete original;
        EXPECT_DOUBLE_EQ(clone->PositionToValue(0.5), expected);
        EXPECT_NEAR(clone->ValueToPosition(40), 1, 1e-12);

        CFunctionPositionMapper integer(2, 0, 10, CloneOf<&FL::Identity>(), CloneOf<&FL::Identity>());
        integer.SetType(1);
        integer.SetMin(5);
        EXPECT_EQ(integer.GetMin(), 5);
        EXPECT_EQ(integer.PositionToValue(0.33), 7);
    }

    TEST(FunctionPositionMapperTest, MissingFunctionsActAsIdentity)
    {
        const CFunctionPositionMapper mapper(2, 0, 10, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(mapper.ValueToPosition(2.5), 0.25);
        EXPECT_DOUBLE_EQ(mapper.PositionToValue(0.25), 2.5);
        const std::unique_ptr<IParamPositionMapper> clone(mapper.Clone());
        EXPECT_DOUBLE_EQ(clone->PositionToValue(0.25), 2.5);
    }
} // namespace PositionMapperTest
