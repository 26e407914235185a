/*
 * Checks the stereo pan module against a balance law in which the channel panned towards stays at
 * unity and the other one fades. Most tests feed constant ones through the harness, so that the
 * output samples are the gains themselves. Settled positions and a ramp are compared within a
 * tolerance, while the value after the ramp must match the law exactly. The remaining tests cover
 * the description, tiny products and the state before any parameters apply.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/Filters/CSimplePan.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace PanTest
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::DSP::Filters::CSimplePan;

    // The law in the module's own arithmetic: position in double, gains stored as floats.
    void Law(double pan, float& left, float& right)
    {
        // The factor is 0.01 as a float, widened to double. Pan 100 therefore gives slightly less
        // than 1 and a left gain of about 1e-8 instead of zero, so an exact comparison needs this
        // same constant.
        const double p = pan * 0.009999999776482582;
        // At pan 50, p is 0.5 and b is 2/3, which gives 1/3 on the left and 1 on the right.
        const double b = 1.0 / (std::fabs(p) + 1.0);
        left = static_cast<float>((1.0 - p) * b);
        right = static_cast<float>((1.0 + p) * b);
    }

    TEST(PanTest, DescribesItsOneParameterAndItsStereoConfiguration)
    {
        const CSimplePan pan;
        ASSERT_EQ(pan.GetParamsInfo().GetCount(), 1);
        const auto& info = pan.GetParamsInfo().GetItem(CSimplePan::kPan);
        EXPECT_STREQ(info.GetName(), "Pan");
        EXPECT_STREQ(info.GetUnit(), "%");
        EXPECT_EQ(info.GetMin(), -100.0);
        EXPECT_EQ(info.GetMax(), 100.0);
        EXPECT_EQ(info.GetDefault(), 0.0);
        // ToText sets the pointer to an array that the caller must release with delete[].
        char* text = nullptr;
        info.GetValueToText()->ToText(50.0, text);
        EXPECT_STREQ(text, "+50");
        delete[] text;

        EXPECT_STREQ(pan.GetProductInfo().GetName(), "Pan");
        EXPECT_STREQ(pan.GetProductInfo().GetVersion(), "1.0");
        EXPECT_EQ(pan.GetProcessInfo().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(pan.GetProcessInfo().GetOutputsInfo().GetCount(), 2);
        EXPECT_EQ(pan.GetProcessInfo().GetIOConfigurations().GetCount(), 0);
    }

    TEST(PanTest, NearChannelStaysAtUnityAndTheFarOneFollowsTheLaw)
    {
        struct Case
        {
            double pan;
            float left;
            float right;
        };
        const Case cases[] = {{0.0, 1.0f, 1.0f},         {100.0, 0.0f, 1.0f},        {-100.0, 1.0f, 0.0f},
                              {50.0, 1.0f / 3.0f, 1.0f}, {-50.0, 1.0f, 1.0f / 3.0f}, {25.0, 0.6f, 1.0f}};
        for (const Case& c : cases)
        {
            CSimplePan pan;
            ModuleTest::CModuleHarness harness(pan);
            harness.Init(44100.0, 64);
            harness.SetParam(CSimplePan::kPan, c.pan);
            const ModuleTest::CSignals out =
                harness.Process({ModuleTest::Constant(64, 1.0f), ModuleTest::Constant(64, 1.0f)});
            EXPECT_NEAR(out[0][63], c.left, 1e-6) << c.pan;
            EXPECT_NEAR(out[1][63], c.right, 1e-6) << c.pan;
        }
    }

    TEST(PanTest, RampAcrossTheRangeMovesTheGainsSampleBySample)
    {
        CSimplePan pan;
        ModuleTest::CModuleHarness harness(pan);
        harness.Init(44100.0, 200);
        harness.SetParam(CSimplePan::kPan, -100.0);
        // A single sample settles the module at -100, so that the ramp starts from there and not
        // from the default.
        harness.Process({ModuleTest::Constant(1, 1.0f), ModuleTest::Constant(1, 1.0f)});
        harness.RampParam(CSimplePan::kPan, 100.0, 200);
        const ModuleTest::CSignals out =
            harness.Process({ModuleTest::Constant(400, 1.0f), ModuleTest::Constant(400, 1.0f)});

        // The step is about 0.01 per sample: p is -0.5 at sample 50, where the right gain is 1/3,
        // and about 0 at sample 100, where both gains are 1.
        const double step = 200.0 / 200 * 0.009999999776482582;
        double p = -100.0 * 0.009999999776482582;
        for (int n = 0; n < 200; ++n)
        {
            const double b = 1.0 / (std::fabs(p) + 1.0);
            EXPECT_NEAR(out[0][n], (1.0 - p) * b, 1e-6) << n;
            EXPECT_NEAR(out[1][n], (1.0 + p) * b, 1e-6) << n;
            // The step is added after the checks, so sample 0 still has the start value.
            p += step;
        }
        // The next block starts exactly on the end value.
        float left;
        float right;
        Law(100.0, left, right);
        EXPECT_EQ(out[0][200], left);
        EXPECT_EQ(out[1][200], right);
    }

    TEST(PanTest, ProductsBelowTheNormalRangeComeOutAsExactZeros)
    {
        CSimplePan pan;
        ModuleTest::CModuleHarness harness(pan);
        harness.Init(44100.0, 4);
        harness.SetParam(CSimplePan::kPan, 50.0);
        // A third of the smallest normal float is subnormal, so the left products must become
        // zero, while the right channel at unity keeps the value.
        const float small = std::numeric_limits<float>::min();
        const ModuleTest::CSignals out = harness.Process({{small, -small, 0.5f}, {small, small, 0.5f}});
        EXPECT_EQ(out[0][0], 0.0f);
        // Negative zero compares equal to zero, so only the sign bit shows that a negative product
        // becomes positive zero.
        EXPECT_FALSE(std::signbit(out[0][1]));
        EXPECT_EQ(out[0][1], 0.0f);
        EXPECT_EQ(out[1][0], small);
        EXPECT_FLOAT_EQ(out[0][2], 0.5f / 3.0f);
    }

    TEST(PanTest, PassesAudioUnchangedUntilItsFirstParameters)
    {
        CSimplePan pan;
        DSP::CFilterProperties values;
        values.SetupFromFilter(pan);
        // Pan 100 would nearly silence the left channel, so getting the noise back exactly shows
        // that this value, handed over before Init, is not in force.
        values.GetParamsValues().SetValue(CSimplePan::kPan, 100.0);
        pan.SetInputProperties(values);
        ModuleTest::CModuleHarness harness(pan);
        harness.Init(44100.0, 16, -1, -1, false);
        const ModuleTest::CSignal noise = ModuleTest::Noise(16, 9);
        const ModuleTest::CSignals out = harness.Process({noise, noise});
        EXPECT_EQ(out[0], noise);
        EXPECT_EQ(out[1], noise);
    }
} // namespace PanTest
