/*
 * Checks the stereo strip by running constant signals through it on the module harness and
 * comparing the output with known levels. Settings carries the values of the controls, Apply hands
 * them to the harness, and Expected computes the two output levels from the same values in double
 * arithmetic. Fixed settings are compared with a table worked out by hand, ramps with Expected
 * sample by sample. The remaining tests read the declared parameter tables and check that a
 * parameter vector of another length changes nothing. Strips are created inside the test or case
 * that uses them, so no setting carries over.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/Filters/CSimpleStereoStrip.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace StereoStripTest
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::DSP::Filters::CSimpleStereoStrip;

    // Values are in the units of the parameters, percent rather than fractions. The initial values
    // equal the defaults asserted for the module, so an empty initialiser means an untouched
    // strip. The cases below fill the struct by position, so the order of the members must stay as
    // it is.
    struct Settings
    {
        double xtalk = 0.0;
        double spread = 100.0;
        double level = 100.0;
        double pan = 0.0;
    };

    // The module's formulas in double arithmetic, for one frame.
    void Expected(const Settings& settings, double left, double right, double& outLeft, double& outRight)
    {
        const double x = settings.xtalk * 0.01;
        const double s = settings.spread * 0.01 - 1.0;
        const double l = settings.level * 0.01;
        const double p = settings.pan * 0.01;
        // The divisor keeps widening and panning from raising the level. Spread 200 gives s = 1
        // and c = 1/2, so the left output is (0.8 - 0.2) × 0.5 = 0.3. Pan 100 gives p = 1 and
        // again c = 1/2, so the right channel gets 0.2 × 2 × 0.5 = 0.2. Level enters squared, so
        // 50 % is a factor of 0.25.
        const double c = l * l / ((std::fabs(s) + 1.0) * (std::fabs(p) + 1.0));
        // Here a is the right channel and b the left after crosstalk. With x = 0.5 both become the
        // mean, 0.2 + 0.5 × 0.6 = 0.5, and with x = 1 they have changed places.
        const double a = right + x * (left - right);
        const double b = left + x * (right - left);
        outLeft = (b - s * a) * (1.0 - p) * c;
        outRight = (a - s * b) * (1.0 + p) * c;
    }

    void Apply(ModuleTest::CModuleHarness& harness, const Settings& settings)
    {
        harness.SetParam(CSimpleStereoStrip::kXtalk, settings.xtalk);
        harness.SetParam(CSimpleStereoStrip::kSpread, settings.spread);
        harness.SetParam(CSimpleStereoStrip::kLevel, settings.level);
        harness.SetParam(CSimpleStereoStrip::kPan, settings.pan);
    }

    TEST(StereoStripTest, DescribesFourParametersAndOneStereoConfiguration)
    {
        const CSimpleStereoStrip strip;
        const char* names[] = {"Xtalk", "Spread", "Level", "Pan"};
        const double defaults[] = {0.0, 100.0, 100.0, 0.0};
        // A wrong count ends the test here, before the loop asks for items by index.
        ASSERT_EQ(strip.GetParamsInfo().GetCount(), CSimpleStereoStrip::kParamsCount);
        for (int i = 0; i < CSimpleStereoStrip::kParamsCount; ++i)
        {
            EXPECT_STREQ(strip.GetParamsInfo().GetItem(i).GetName(), names[i]);
            EXPECT_EQ(strip.GetParamsInfo().GetItem(i).GetDefault(), defaults[i]);
        }
        EXPECT_EQ(strip.GetParamsInfo().GetItem(CSimpleStereoStrip::kSpread).GetMax(), 200.0);
        EXPECT_STREQ(strip.GetProductInfo().GetName(), "Stereo Strip");
        const DSP::IProcessInfo& info = strip.GetProcessInfo();
        ASSERT_EQ(info.GetIOConfigurations().GetCount(), 1);
        EXPECT_STREQ(info.GetIOConfigurations().GetItem(0).GetName(), "Stereo");
        EXPECT_EQ(info.GetDefaultIOConfigurationIndex(), 0);
        EXPECT_EQ(info.GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(info.GetOutputsInfo().GetCount(), 2);
    }

    TEST(StereoStripTest, ControlsShapeTheImageAsTheirFormulasSay)
    {
        struct Case
        {
            const char* name;
            Settings settings;
            double left;
            double right;
        };
        // Input L = 0.8, R = 0.2.
        const Case cases[] = {{"defaults", {}, 0.8, 0.2},
                              {"spread 0 %: mono", {0.0, 0.0, 100.0, 0.0}, 0.5, 0.5},
                              {"spread 200 %: side only", {0.0, 200.0, 100.0, 0.0}, 0.3, -0.3},
                              {"xtalk 100 %: swapped", {100.0, 100.0, 100.0, 0.0}, 0.2, 0.8},
                              {"xtalk 50 %: both the mean", {50.0, 100.0, 100.0, 0.0}, 0.5, 0.5},
                              {"level 50 %: a quarter", {0.0, 100.0, 50.0, 0.0}, 0.2, 0.05},
                              {"level 0 %: silence", {0.0, 100.0, 0.0, 0.0}, 0.0, 0.0},
                              {"pan +100 %: left silent", {0.0, 100.0, 100.0, 100.0}, 0.0, 0.2},
                              {"pan -50 %", {0.0, 100.0, 100.0, -50.0}, 0.8, 0.2 / 3.0}};
        // A new strip and harness per case keep the settings of one row out of the next.
        for (const Case& c : cases)
        {
            CSimpleStereoStrip strip;
            ModuleTest::CModuleHarness harness(strip);
            harness.Init(44100.0, 8);
            Apply(harness, c.settings);
            const ModuleTest::CSignals out =
                harness.Process({ModuleTest::Constant(8, 0.8f), ModuleTest::Constant(8, 0.2f)});
            // The last of the eight frames is compared. For pan -50 the right channel is 0.2 × 0.5
            // / 1.5 = 0.2 / 3, while the left keeps 0.8 × 1.5 / 1.5 = 0.8.
            EXPECT_NEAR(out[0][7], c.left, 1e-6) << c.name;
            EXPECT_NEAR(out[1][7], c.right, 1e-6) << c.name;
        }
    }

    TEST(StereoStripTest, RampsMoveEverySettingPerSampleAndEndOnTheirEndValues)
    {
        CSimpleStereoStrip strip;
        ModuleTest::CModuleHarness harness(strip);
        harness.Init(44100.0, 100);
        const Settings start;
        const Settings end{40.0, 150.0, 50.0, -30.0};
        harness.RampParam(CSimpleStereoStrip::kXtalk, end.xtalk, 100);
        harness.RampParam(CSimpleStereoStrip::kSpread, end.spread, 100);
        harness.RampParam(CSimpleStereoStrip::kLevel, end.level, 100);
        harness.RampParam(CSimpleStereoStrip::kPan, end.pan, 100);
        const ModuleTest::CSignals out =
            harness.Process({ModuleTest::Constant(200, 0.8f), ModuleTest::Constant(200, 0.2f)});

        for (int n = 0; n < 100; ++n)
        {
            // Sample n is expected at n / 100 of the way, so sample 0 still has the start values
            // and sample 99 is one step short of the end. The settings are interpolated, not the
            // outputs, because the formula is not linear in them.
            const double t = n / 100.0;
            const Settings at{start.xtalk + (end.xtalk - start.xtalk) * t,
                              start.spread + (end.spread - start.spread) * t,
                              start.level + (end.level - start.level) * t, start.pan + (end.pan - start.pan) * t};
            double left;
            double right;
            Expected(at, 0.8f, 0.2f, left, right);
            EXPECT_NEAR(out[0][n], left, 1e-6) << n;
            EXPECT_NEAR(out[1][n], right, 1e-6) << n;
        }
        double left;
        double right;
        Expected(end, 0.8f, 0.2f, left, right);
        // From sample 100 on the match must be exact after rounding to float, so an end value that
        // is only nearly reached can fail here. The inputs are float literals for the same reason:
        // 0.8f widened to double is not 0.8.
        EXPECT_EQ(out[0][100], static_cast<float>(left));
        EXPECT_EQ(out[1][199], static_cast<float>(right));
    }

    TEST(StereoStripTest, AVectorOfAnotherLengthLeavesTheSettings)
    {
        CSimpleStereoStrip strip;
        ModuleTest::CModuleHarness harness(strip);
        harness.Init(44100.0, 8);
        harness.SetParam(CSimpleStereoStrip::kLevel, 50.0);
        harness.Process({ModuleTest::Constant(8, 1.0f), ModuleTest::Constant(8, 1.0f)});

        DSP::CFilterProperties shorter;
        shorter.SetupFromFilter(strip);
        // Three values do not match the strip's four parameters. The zero level written next would
        // silence the output if the vector were taken over.
        shorter.GetParamsValues().SetCount(3);
        shorter.GetParamsValues().SetValue(CSimpleStereoStrip::kLevel, 0.0);
        strip.SetInputProperties(shorter);
        const ModuleTest::CSignals out =
            harness.Process({ModuleTest::Constant(8, 1.0f), ModuleTest::Constant(8, 1.0f)});
        // The level of 50 % set earlier still holds: 0.5 squared is 0.25.
        EXPECT_FLOAT_EQ(out[0][0], 0.25f);
    }
} // namespace StereoStripTest
