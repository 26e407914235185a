/*
 * Tests a wave-shaping curve made of three straight segments, with optional rounded knees at its
 * two break points, and an asymmetric version that uses one such curve for each sign of the input.
 * Shaped() builds a curve from its shape arguments, and Field() reads a derived value back by
 * serialising it, so slopes and knee widths can be compared with hand calculations. Further tests
 * check that the segments join smoothly and that clones and stored curves evaluate exactly alike.
 * Reading does not require complete data: a missing field is reported but keeps its old value.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/CAsymWaveShapingFunction.h"
#include "Pellam/Math/CWaveShapingFunction.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace WaveShapingTest
{
    using namespace Pellam::Audio::DSP::Functions;
    using MathTest::Create;
    using MathTest::kFunctionID;
    using MathTest::SameDouble;
    using MemDataTest::CIncrementalView;
    using Pellam::Math::IFunction;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::CMemDataObject;

    constexpr const char* kShapeID = "{F85A01EE-14A2-433e-B0B0-1C0D7E087306}";
    constexpr const char* kAsymID = "{F1C8A05E-D89E-4400-85C0-5983F727E7AF}";
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // A stored field of a curve, as it writes it.
    double Field(const CWaveShapingFunction& curve, const char* name)
    {
        // Goes through the stored form, so the names passed in must be the attribute names that
        // the curve writes.
        CMemDataObject stored;
        curve.SerializeTo(stored);
        // If the field is missing, the NaN is returned and makes the caller's comparison fail too.
        double value = kNaN;
        EXPECT_TRUE(stored.ReadDouble(name, value)) << name;
        return value;
    }

    // Passes the arguments on in the order of SetShape: the lower point, the upper point, the knee
    // as a fraction of the available room, the scale for x, and the height aimed at for x = 1.
    CWaveShapingFunction Shaped(double xDown, double yDown, double xUp, double yUp, double knee, double scale,
                                double yAtOne)
    {
        CWaveShapingFunction curve;
        curve.SetShape(xDown, yDown, xUp, yUp, knee, scale, yAtOne);
        return curve;
    }

    // Adds 601 points from -1.4987 to 1.5013 in steps of 0.005. The offset of 0.0013 keeps them
    // off round values, where the break points lie.
    std::vector<double> Points()
    {
        std::vector<double> points = MathTest::Grid();
        for (int i = -300; i <= 300; ++i)
            points.push_back(i / 200.0 + 0.0013);
        return points;
    }

    // Requires the same class and identical results, without tolerance.
    void ExpectSameCurve(const IFunction& actual, const IFunction& expected)
    {
        EXPECT_STREQ(actual.GetTypeName(), expected.GetTypeName());
        for (const double x : Points())
            EXPECT_TRUE(SameDouble(actual.Evaluate(x), expected.Evaluate(x))) << "at x = " << x;
    }

    // ---- Classes ----

    TEST(WaveShapingClasses, AreCreatedByClassIDAsFunctionsAndAsThemselves)
    {
        EXPECT_STREQ(TTypeInfo<CWaveShapingFunction>::GetInstance().GetName(), "CWaveShapingFunction");
        EXPECT_STREQ(TTypeInfo<CWaveShapingFunction>::GetInstance().GetTypeID(), kShapeID);
        EXPECT_STREQ(TTypeInfo<CAsymWaveShapingFunction>::GetInstance().GetName(), "CAsymWaveShapingFunction");
        EXPECT_STREQ(TTypeInfo<CAsymWaveShapingFunction>::GetInstance().GetTypeID(), kAsymID);

        for (const char* id : {kShapeID, kAsymID})
        {
            SCOPED_TRACE(id);
            const auto function = Create<IFunction>(id, kFunctionID);
            ASSERT_NE(function, nullptr);
            EXPECT_STREQ(function->GetTypeName(), id);
            // A curve fresh from the factory returns its input unchanged.
            for (const double x : Points())
                EXPECT_TRUE(SameDouble(function->Evaluate(x), x)) << x;
        }
        // Each class can also be requested under its own ID as the interface, but not under that
        // of the other class, as the last two checks show.
        const auto shape = Create<CWaveShapingFunction>(kShapeID, kShapeID);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Evaluate(0.25), 0.25);
        const auto asym = Create<CAsymWaveShapingFunction>(kAsymID, kAsymID);
        ASSERT_NE(asym, nullptr);
        EXPECT_EQ(asym->Evaluate(-0.25), -0.25);
        EXPECT_EQ(Create<IFunction>(kShapeID, kAsymID), nullptr);
        EXPECT_EQ(Create<IFunction>(kAsymID, kShapeID), nullptr);
    }

    TEST(WaveShapingClasses, DefaultsAreTheIdentityAndNaNPassesThrough)
    {
        const CWaveShapingFunction shape;
        const CAsymWaveShapingFunction asym;
        for (const double x : Points())
        {
            EXPECT_TRUE(SameDouble(shape.Evaluate(x), x)) << x;
            EXPECT_TRUE(SameDouble(asym.Evaluate(x), x)) << x;
        }
        EXPECT_TRUE(std::isnan(shape.Evaluate(kNaN)));
        EXPECT_TRUE(std::isnan(asym.Evaluate(kNaN)));
        // The identity shows in the stored values too: a slope of 1 and a break point at height 0.
        EXPECT_EQ(Field(shape, "upRatio"), 1.0);
        EXPECT_EQ(Field(shape, "yDown"), 0.0);
    }

    // ---- SetShape ----

    TEST(WaveShapingFunction, BreakPointsWithoutKnees)
    {
        // The points (0.5, 0.5) and (0.8, 0.9) give slopes of 0.5 / 0.5 = 1, 0.4 / 0.3 = 1.333
        // and, towards (1, 1), 0.1 / 0.2 = 0.5.
        const CWaveShapingFunction curve = Shaped(0.5, 0.5, 0.8, 0.9, 0.0, 1.0, 1.0);
        EXPECT_EQ(Field(curve, "downRatio"), 1.0);
        EXPECT_EQ(Field(curve, "midRatio"), (0.9 - 0.5) / (0.8 - 0.5));
        EXPECT_NEAR(Field(curve, "upRatio"), 0.5, 1e-15);
        EXPECT_EQ(Field(curve, "upKnee"), 0.0);
        EXPECT_EQ(Field(curve, "downKnee"), 0.0);
        // The lowest segment runs through the origin and continues below 0, so -0.4 maps to
        // itself.
        const double points[][2] = {{0.0, 0.0}, {0.25, 0.25}, {0.5, 0.5}, {0.8, 0.9}, {1.0, 1.0}, {-0.4, -0.4}};
        for (const auto& p : points)
            EXPECT_NEAR(curve.Evaluate(p[0]), p[1], 1e-15) << p[0];
        // Halfway along the middle segment: 0.5 + 0.15 * 1.333 = 0.7.
        EXPECT_NEAR(curve.Evaluate(0.65), 0.5 + 0.15 * 4.0 / 3.0, 1e-15);
        // The upper segment continues past 1 without a limit: 0.9 + 1.2 * 0.5 = 1.5.
        EXPECT_NEAR(curve.Evaluate(2.0), 1.5, 1e-15);
    }

    TEST(WaveShapingFunction, ScaleMovesOnlyPointsOffTheIdentityAndOrdersThem)
    {
        // The point (0.5, 0.5) lies on the identity and stays, while (0.6, 0.8) has its x scaled
        // to 0.3 and keeps its y. It is now left of the other point, so the two change roles. The
        // middle slope becomes (0.5 - 0.8) / (0.5 - 0.3) = -1.5.
        const CWaveShapingFunction curve = Shaped(0.5, 0.5, 0.6, 0.8, 0.0, 0.5, 1.0);
        EXPECT_EQ(Field(curve, "xDown"), 0.3);
        EXPECT_EQ(Field(curve, "yDown"), 0.8);
        EXPECT_EQ(Field(curve, "xUp"), 0.5);
        EXPECT_EQ(Field(curve, "yUp"), 0.5);
        EXPECT_NEAR(Field(curve, "downRatio"), 0.8 / 0.3, 1e-15);
        EXPECT_NEAR(Field(curve, "midRatio"), -1.5, 1e-14);
        EXPECT_NEAR(Field(curve, "upRatio"), 1.0, 1e-15);
        EXPECT_NEAR(curve.Evaluate(0.3), 0.8, 1e-15);
        EXPECT_NEAR(curve.Evaluate(0.5), 0.5, 1e-15);
        EXPECT_NEAR(curve.Evaluate(1.0), 1.0, 1e-15);
    }

    TEST(WaveShapingFunction, UpperPointAtOneTakesTheMiddleSlope)
    {
        for (const double yAtOne : {0.0, 1.0, 7.5})
        {
            // From an upper point at x = 1 there is no distance left to (1, yAtOne), so no slope
            // can be computed and the middle one continues. yAtOne then has no influence, even
            // though the scale moves the point to 0.7 afterwards.
            const CWaveShapingFunction curve = Shaped(0.2, 0.4, 1.0, 0.9, 0.3, 0.7, yAtOne);
            EXPECT_EQ(Field(curve, "upRatio"), Field(curve, "midRatio")) << yAtOne;
        }
        // Only an argument of exactly 1 counts; a point scaled from elsewhere aims at yAtOne.
        const CWaveShapingFunction scaled = Shaped(0.2, 0.4, 0.9, 0.6, 0.0, 0.5, 1.0);
        // The upper x is scaled to 0.9 * 0.5 = 0.45, so the slope is 0.4 / 0.55, about 0.727.
        EXPECT_NEAR(Field(scaled, "upRatio"), (1.0 - 0.6) / (1.0 - 0.45), 1e-15);
    }

    TEST(WaveShapingFunction, UpperPointScaledOntoOneGivesAFiniteCurve)
    {
        // Scaling moves the points to x = 0.4 and x = 1.0. The distance 1 - xUp is then 0, and
        // dividing by it would spoil the curve, so the middle slope is used here as well.
        const CWaveShapingFunction curve = Shaped(0.2, 0.3, 0.5, 0.9, 0.2, 2.0, 1.0);
        EXPECT_EQ(Field(curve, "xUp"), 1.0);
        EXPECT_EQ(Field(curve, "upRatio"), Field(curve, "midRatio"));
        for (const double x : Points())
            EXPECT_TRUE(std::isfinite(curve.Evaluate(x))) << x;
    }

    // Shapes with knees: wide and narrow, compressing and expanding, ordered and swapped, one with overlapping
    // knee limits.
    struct SShape
    {
        // The arguments of Shaped() in the same order.
        double m_XDown, m_YDown, m_XUp, m_YUp, m_Knee, m_Scale, m_YAtOne;
    };

    const SShape kKneeShapes[] = {
        {0.5, 0.5, 0.8, 0.9, 0.2, 1.0, 1.0}, {0.2, 0.5, 0.6, 0.8, 0.2, 1.0, 0.9}, {0.3, 0.1, 0.7, 0.95, 0.5, 0.8, 1.2},
        {0.5, 0.5, 0.6, 0.8, 0.2, 0.5, 1.0}, {0.1, 0.4, 0.9, 0.6, 1.0, 1.0, 0.2}, {0.25, 0.05, 0.5, 0.5, 0.2, 1.0, 2.0},
    };

    TEST(WaveShapingFunction, KneesJoinTheSegmentsWithoutAJumpOrAKink)
    {
        for (const SShape& s : kKneeShapes)
        {
            // The joints are computed from the stored values and not from the arguments, because
            // scaling and ordering may have moved or swapped the points.
            const CWaveShapingFunction curve =
                Shaped(s.m_XDown, s.m_YDown, s.m_XUp, s.m_YUp, s.m_Knee, s.m_Scale, s.m_YAtOne);
            const double xUp = Field(curve, "xUp");
            const double xDown = Field(curve, "xDown");
            const double upKnee = Field(curve, "upKnee");
            const double downKnee = Field(curve, "downKnee");
            // With a knee of width 0 the joints would fall on the break point itself, where the
            // slope does change.
            ASSERT_GT(upKnee, 0.0);
            ASSERT_GT(downKnee, 0.0);
            // The shape is not a straight line, so a joint that did not meet would show.
            ASSERT_NE(Field(curve, "upRatio"), Field(curve, "midRatio"));

            for (const double joint : {xUp + upKnee, xUp - upKnee, xDown + downKnee, xDown - downKnee})
            {
                SCOPED_TRACE(testing::Message() << "shape " << (&s - kKneeShapes) << ", joint " << joint);
                // The two points are 2e-9 apart, so a continuous curve with a moderate slope stays
                // far below the limit, while a real step does not.
                const double jump = curve.Evaluate(joint + 1e-9) - curve.Evaluate(joint - 1e-9);
                EXPECT_LT(std::abs(jump), 1e-7);
                const double h = 1e-6;
                // Compares the slopes just left and right of the joint. They may differ slightly
                // because the knee is curved, hence the wider tolerance.
                const double left = (curve.Evaluate(joint) - curve.Evaluate(joint - h)) / h;
                const double right = (curve.Evaluate(joint + h) - curve.Evaluate(joint)) / h;
                EXPECT_NEAR(left, right, 1e-4);
            }
            // Outside the knees the segments are the straight lines through the break points.
            const double yUp = Field(curve, "yUp");
            const double yDown = Field(curve, "yDown");
            // Measured from the break point: 0.1 beyond the knee the height is yUp plus the whole
            // distance times the upper slope. The lower line needs no offset, as it passes through
            // the origin.
            EXPECT_NEAR(curve.Evaluate(xUp + upKnee + 0.1), yUp + (upKnee + 0.1) * Field(curve, "upRatio"), 1e-12);
            EXPECT_NEAR(curve.Evaluate(xDown - downKnee - 0.01), (xDown - downKnee - 0.01) * Field(curve, "downRatio"),
                        1e-12);
            // If the knees meet, no straight middle part is left to test.
            if (xUp - upKnee > xDown + downKnee)
            {
                // Takes the centre of the straight part. Its distance from xDown is half the
                // length of that part plus downKnee.
                EXPECT_NEAR(curve.Evaluate((xUp - upKnee + xDown + downKnee) / 2),
                            yDown + ((xUp - upKnee - xDown - downKnee) / 2 + downKnee) * Field(curve, "midRatio"),
                            1e-12);
            }
        }
    }

    TEST(WaveShapingFunction, KneeWidthsAreLimitedByTheRoomAroundTheBreakPoints)
    {
        // Half the distance between the points is 0.2; the room above xUp is 0.4, below xDown 0.2.
        const CWaveShapingFunction wide = Shaped(0.2, 0.3, 0.6, 0.8, 1.0, 1.0, 1.0);
        // A knee of 1 asks for the whole room, 0.4 above and 0.2 below, and half the distance
        // between the points limits both to 0.2.
        EXPECT_NEAR(Field(wide, "upKnee"), 0.2, 1e-15);
        EXPECT_NEAR(Field(wide, "downKnee"), 0.2, 1e-15);
        // The fraction applies to the room, before the limit: 0.25 * 0.4 = 0.1 and 0.25 * 0.2 =
        // 0.05. Taking a quarter of the limit instead would give 0.05 for both.
        const CWaveShapingFunction narrow = Shaped(0.2, 0.3, 0.6, 0.8, 0.25, 1.0, 1.0);
        EXPECT_NEAR(Field(narrow, "upKnee"), 0.1, 1e-15);
        EXPECT_NEAR(Field(narrow, "downKnee"), 0.05, 1e-15);
    }

    TEST(WaveShapingFunction, BreakPointsJoinWithoutKnees)
    {
        for (const SShape& s : kKneeShapes)
        {
            const CWaveShapingFunction curve =
                Shaped(s.m_XDown, s.m_YDown, s.m_XUp, s.m_YUp, 0.0, s.m_Scale, s.m_YAtOne);
            // Without knees only the height has to agree at the break points; the slope may jump.
            for (const char* name : {"xUp", "xDown"})
            {
                const double joint = Field(curve, name);
                EXPECT_LT(std::abs(curve.Evaluate(joint + 1e-9) - curve.Evaluate(joint - 1e-9)), 1e-7) << name;
            }
        }
    }

    // ---- Asymmetric curve ----

    TEST(AsymWaveShapingFunction, HalvesApplyBySign)
    {
        CAsymWaveShapingFunction asym;
        asym.m_PositiveFunction.SetShape(0.2, 0.5, 0.6, 0.8, 0.2, 1.0, 0.9);
        const CWaveShapingFunction& positive = asym.m_PositiveFunction;
        for (const double x : Points())
        {
            // The negative half still has its default shape, so input below 0 passes unchanged.
            const double expected = x < 0.0 ? x : positive.Evaluate(x);
            EXPECT_EQ(asym.Evaluate(x), expected) << x;
        }
        // Makes sure that the positive half really bends here; otherwise a curve that ignored it
        // could pass.
        EXPECT_NE(asym.Evaluate(0.5), 0.5);

        // With the same curve in both halves the result must be odd: the negative half is
        // evaluated at -x and its result negated.
        asym.m_NegativeFunction = asym.m_PositiveFunction;
        for (const double x : Points())
            EXPECT_EQ(asym.Evaluate(-x), -asym.Evaluate(x)) << x;
    }

    // ---- Stored form ----

    CAsymWaveShapingFunction ShapedAsym()
    {
        // The halves get different shapes, so mixing them up in storage would change the curve.
        CAsymWaveShapingFunction asym;
        asym.m_PositiveFunction.SetShape(0.3, 0.1, 0.7, 0.95, 0.5, 0.8, 1.2);
        asym.m_NegativeFunction.SetShape(0.2, 0.5, 0.6, 0.8, 0.2, 1.0, 0.9);
        return asym;
    }

    TEST(WaveShapingClasses, RoundTripsAndClonesEvaluateExactlyTheSame)
    {
        // Both classes go through the same steps as IFunction, so the right type has to be
        // restored from the stored data.
        std::vector<std::unique_ptr<IFunction>> curves;
        curves.push_back(std::make_unique<CWaveShapingFunction>(Shaped(0.5, 0.5, 0.6, 0.8, 0.2, 0.5, 1.0)));
        curves.push_back(std::make_unique<CAsymWaveShapingFunction>(ShapedAsym()));
        for (const auto& curve : curves)
        {
            SCOPED_TRACE(curve->GetTypeName());
            const auto stored = MathTest::Store<IFunction>(curve.get());
            for (const bool incremental : {false, true})
            {
                bool result = false;
                const auto read = MathTest::Load<IFunction>(*stored, incremental, &result);
                EXPECT_TRUE(result);
                ASSERT_NE(read, nullptr);
                // The comparison is exact, so the stored numbers must not lose any digits.
                ExpectSameCurve(*read, *curve);
            }
            const std::unique_ptr<IFunction> clone(curve->Clone());
            ExpectSameCurve(*clone, *curve);

            // Into a factory default: the knee coefficients are rebuilt from the ratios read.
            CMemDataObject own;
            // Writes only the curve's own fields, without the member and type information that
            // Store adds.
            EXPECT_TRUE(curve->SerializeTo(own));
            const auto fresh = Create<IFunction>(curve->GetTypeName(), kFunctionID);
            ASSERT_NE(fresh, nullptr);
            EXPECT_TRUE(fresh->DeSerializeFrom(own));
            ExpectSameCurve(*fresh, *curve);
        }
    }

    TEST(WaveShapingFunction, MissingFieldKeepsItsValueAndReportsFalseOnAnyStream)
    {
        const CWaveShapingFunction source = Shaped(0.2, 0.5, 0.6, 0.8, 0.2, 1.0, 0.9);
        CMemDataObject stored;
        source.SerializeTo(stored);
        stored.RemoveAttribute("upRatio");
        for (const bool incremental : {false, true})
        {
            // The old shape is chosen to differ clearly: its upper slope is (3 - 0.6) / (1 - 0.9)
            // = 24, that of the source 0.1 / 0.4 = 0.25, so a kept value cannot be mistaken for a
            // read one.
            CWaveShapingFunction read = Shaped(0.1, 0.4, 0.9, 0.6, 1.0, 1.0, 3.0);
            const double upRatio = Field(read, "upRatio");
            const CIncrementalView view(stored);
            // The missing field counts as a failure on the incremental stream too, but the
            // remaining fields are still read, as midRatio shows.
            EXPECT_FALSE(incremental ? read.DeSerializeFrom(view) : read.DeSerializeFrom(stored));
            EXPECT_EQ(Field(read, "upRatio"), upRatio);
            EXPECT_EQ(Field(read, "midRatio"), Field(source, "midRatio"));
            // The knee above xUp follows the kept upper slope and the read middle one: still a smooth joint.
            const double joint = Field(read, "xUp") + Field(read, "upKnee");
            // Even the steep slope of 24 changes the height by only about 5e-8 over this distance,
            // so the limit still separates a joint from a step.
            EXPECT_LT(std::abs(read.Evaluate(joint + 1e-9) - read.Evaluate(joint - 1e-9)), 1e-7);
        }
    }

    TEST(AsymWaveShapingFunction, ReadingNeedsBothHalves)
    {
        const CAsymWaveShapingFunction source = ShapedAsym();
        CMemDataObject stored;
        EXPECT_TRUE(source.SerializeTo(stored));
        stored.RemoveAttribute("positiveFunction");

        // Starts as the identity in both halves, so it shows which half has been read.
        CAsymWaveShapingFunction read;
        EXPECT_FALSE(read.DeSerializeFrom(stored));
        for (const double x : Points())
        {
            // The negative half is taken from the stream although the positive one is missing, and
            // the latter keeps its default.
            const double expected = x < 0.0 ? source.Evaluate(x) : x;
            EXPECT_TRUE(SameDouble(read.Evaluate(x), expected)) << x;
        }
    }
} // namespace WaveShapingTest
