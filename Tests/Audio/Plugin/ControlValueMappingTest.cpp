/*
 * Checks the conversion between a parameter's value and a control's 0..1 value, in both
 * directions. The expected numbers follow one rule: value and range ends are turned into positions
 * on the parameter's scale, and the control value is the share of the range covered, clamped to
 * 0..1. The tests cover reversed, collapsed and oversized ranges, NaN, a logarithmic scale and the
 * round trip through every response curve.
 */
#include "Pellam/Audio/Plugin/ControlValueMapping.h"
#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ControlValueMappingTest
{
    using Pellam::Audio::Plugin::CMIDICCSetting;
    using Pellam::Audio::Plugin::ParamValueFromControlValue;
    using Pellam::Audio::Plugin::ParamValueToControlValue;
    using Pellam::DataModel::Objects::CParamInfo;

    // Minimum and maximum are in the parameter's own units, not in control positions. Their order
    // is free: a minimum above the maximum is a valid reversed range.
    CMIDICCSetting MakeSetting(double min, double max, Pellam::DataModel::EResponseCurve curve)
    {
        CMIDICCSetting setting;
        setting.SetMin(min);
        setting.SetMax(max);
        setting.SetCurve(curve);
        return setting;
    }

    // A real parameter from 0 to 10 with the linear scale.
    const CParamInfo& LinearTen()
    {
        // Static because the function returns a reference: the object is built on the first call
        // and outlives every test. On this scale the position of a value v is v / 10.
        static const CParamInfo info(2, 0.0, 10.0, 0.0, "Level");
        return info;
    }

    TEST(ControlValueMappingTest, LinearCurveOverTheWholeRangeMapsBothWaysAndClamps)
    {
        const CMIDICCSetting setting = MakeSetting(0.0, 10.0, Pellam::DataModel::eResponseCurveLinear);
        EXPECT_DOUBLE_EQ(ParamValueToControlValue(LinearTen(), setting, 2.5), 0.25);
        EXPECT_DOUBLE_EQ(ParamValueFromControlValue(LinearTen(), setting, 0.25), 2.5);
        EXPECT_EQ(ParamValueToControlValue(LinearTen(), setting, 12.0), 1.0);
        EXPECT_EQ(ParamValueToControlValue(LinearTen(), setting, -1.0), 0.0);
        // NaN has no place in the range, yet the result is still a usable control value: the upper
        // end, exactly 1.
        EXPECT_EQ(ParamValueToControlValue(LinearTen(), setting, std::numeric_limits<double>::quiet_NaN()), 1.0);
    }

    TEST(ControlValueMappingTest, RangesReverseOrCollapse)
    {
        // Worked for 10..0 at 2.5: positions 1, 0 and 0.25 give (0.25 - 1) / (0 - 1) = 0.75. For
        // 5..5 at 8 the difference 0.8 - 0.5 = 0.3 is the result itself.
        const struct
        {
            double min, max, value, control;
        } cases[] = {
            // Minimum above maximum runs the other way.
            {10.0, 0.0, 2.5, 0.75},
            {10.0, 0.0, 10.0, 0.0},
            // A range of one position is not divided: p(v) - p(5), clamped.
            {5.0, 5.0, 8.0, 0.3},
            {5.0, 5.0, 2.0, 0.0},
            {5.0, 5.0, 5.0, 0.0},
            // A sub-range: 2..4 spans 0..1.
            {2.0, 4.0, 3.0, 0.5},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.value);
            const CMIDICCSetting setting = MakeSetting(c.min, c.max, Pellam::DataModel::eResponseCurveLinear);
            EXPECT_NEAR(ParamValueToControlValue(LinearTen(), setting, c.value), c.control, 1e-12);
        }
        const CMIDICCSetting reversed = MakeSetting(10.0, 0.0, Pellam::DataModel::eResponseCurveLinear);
        EXPECT_DOUBLE_EQ(ParamValueFromControlValue(LinearTen(), reversed, 0.75), 2.5);
    }

    // A setting read from a saved state may reach past the parameter's range; what a control sends does not.
    TEST(ControlValueMappingTest, ValuesFromAControlStayWithinTheParametersRange)
    {
        const CMIDICCSetting wide = MakeSetting(-100.0, 100.0, Pellam::DataModel::eResponseCurveLinear);
        EXPECT_EQ(ParamValueFromControlValue(LinearTen(), wide, 1.0), 10.0);
        EXPECT_EQ(ParamValueFromControlValue(LinearTen(), wide, 0.0), 0.0);
        // The range ends are used as they stand and only the result is limited: -100 + 0.52 * 200
        // = 4. Cutting the range to 0..10 first would give 5.2.
        EXPECT_DOUBLE_EQ(ParamValueFromControlValue(LinearTen(), wide, 0.52), 4.0);
        const CMIDICCSetting broken =
            MakeSetting(std::numeric_limits<double>::quiet_NaN(), 10.0, Pellam::DataModel::eResponseCurveLinear);
        // The limiting to the parameter's range does not hide a NaN end: it comes out as NaN, so
        // callers have to expect it.
        EXPECT_TRUE(std::isnan(ParamValueFromControlValue(LinearTen(), broken, 0.5)));
    }

    TEST(ControlValueMappingTest, CurvesAndPositionMappersInvertEachOtherOverTheRange)
    {
        // A logarithmic frequency parameter: a controller half way lands half way on its scale.
        const CParamInfo frequency(2, 20.0, 20000.0, 1000.0, "Frequency", "Hz", nullptr, nullptr,
                                   new Pellam::DataModel::Objects::CLogPositionMapper(2, 20.0, 20000.0));
        const CMIDICCSetting whole = MakeSetting(20.0, 20000.0, Pellam::DataModel::eResponseCurveLinear);
        // Half way on a logarithmic scale is the geometric mean: sqrt(20 * 20000) = 632.4555. A
        // linear scale would give 10010.
        EXPECT_NEAR(ParamValueFromControlValue(frequency, whole, 0.5), 632.455532, 1e-5);

        for (int curve = 0; curve < Pellam::DataModel::eResponseCurveCount; ++curve)
        {
            SCOPED_TRACE(curve);
            // The range 1..9 lies inside the parameter's 0..10, so no value is cut off. With
            // clamping, several control values would share one parameter value and the way back
            // could not recover them.
            const CMIDICCSetting setting = MakeSetting(1.0, 9.0, static_cast<Pellam::DataModel::EResponseCurve>(curve));
            for (double control : {0.0, 0.2, 0.5, 0.9, 1.0})
            {
                const double value = ParamValueFromControlValue(LinearTen(), setting, control);
                EXPECT_NEAR(ParamValueToControlValue(LinearTen(), setting, value), control, 1e-9);
            }
        }
    }
} // namespace ControlValueMappingTest
