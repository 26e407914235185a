// The histories recorded on the interface thread's timer: a parameter over time as a curve, a curve over time as
// a surface. The timers run on the virtual clock, which also times the samples.

#include "FunctionValueTestSupport.h"
#include "LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureSurfaceFromCurveOverTime.h"
#include "Pellam/DataModel/CCurveFromParamOverTime.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/Math/CSweptCurvesFunction.h"
#include "Pellam/Math/CSweptValues.h"

#include <gtest/gtest.h>

#include <string>

namespace CaptureOverTimeTest
{
    using namespace Pellam::DataModel::Objects;
    using FunctionValueTest::CCountedCurve;
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using LinkTest::HasListeners;

    // The cast to a reference throws if the curve holds another class, so a wrong type fails the
    // test and does not lead to a null access.
    const Pellam::Math::CSweptValues& HistoryOf(CCurveFromParamOverTime& curve)
    {
        return dynamic_cast<const Pellam::Math::CSweptValues&>(curve.GetValue());
    }

    const Pellam::Math::CSweptCurvesFunction& HistoryOf(CCaptureSurfaceFromCurveOverTime& surface)
    {
        return dynamic_cast<const Pellam::Math::CSweptCurvesFunction&>(surface.GetValue());
    }

    // The time axis counts backwards: 0 is the newest moment and -seconds the oldest. A history of
    // 10000 ms therefore runs from -10.0 to 0.0.
    void ExpectTimeAxis(const IConstParamInfo& axis, double seconds)
    {
        EXPECT_EQ(axis.GetType(), 2);
        EXPECT_DOUBLE_EQ(axis.GetMin(), -seconds);
        EXPECT_EQ(axis.GetMax(), 0.0);
        EXPECT_EQ(axis.GetDefault(), 0.0);
        EXPECT_STREQ(axis.GetName(), "time");
        EXPECT_STREQ(axis.GetUnit(), "s");
    }

    // Every step the skin or the owner may take on the sampling settings, and the ring it leaves.
    struct SizingCase
    {
        int refreshMs;
        int durationMs;
        // Selects which of the two setters is called first. The result must not depend on it.
        bool durationFirst;
        // The refresh time reported afterwards, which differs from the one set when that was 0 or
        // less.
        int refreshRead;
        // The expected capacity. The table fits the smallest power of two above duration / refresh
        // time: 10000 / 50 = 200 gives 256, 1000 / 1000 = 1 gives 2, and a duration of 0 gives 1.
        int points;
    };

    class CurveOverTimeSizingTest : public ::testing::TestWithParam<SizingCase>
    {};

    TEST_P(CurveOverTimeSizingTest, SizesTheRingToTheDurationOverTheRefreshTime)
    {
        const SizingCase& c = GetParam();
        LinkTest::CVirtualTimers timers;
        CTestParam param(0.0, 1.0);
        CCurveFromParamOverTime curve(&param, &timers);
        // Each setter works with the current value of the other setting, so the first call sizes
        // the ring with a default still in place and the second must correct it.
        if (c.durationFirst)
        {
            curve.SetDuration(c.durationMs);
            curve.SetRefreshTime(c.refreshMs);
        }
        else
        {
            curve.SetRefreshTime(c.refreshMs);
            curve.SetDuration(c.durationMs);
        }
        EXPECT_EQ(curve.GetRefreshTime(), c.refreshRead);
        EXPECT_EQ(curve.GetDuration(), c.durationMs);
        EXPECT_EQ(HistoryOf(curve).GetCapacity(), c.points);
        ExpectTimeAxis(curve.GetInfo().GetXInfo(), c.durationMs * 0.001);
        // A changed refresh time has to replace the running timer. A second timer beside it would
        // record twice.
        EXPECT_EQ(timers.GetTimerCount(), 1);
    }

    // The settings 50/5000 and 25/10000 appear in both orders with the same result. For 0 ms the
    // period becomes 1, so 100 / 1 = 100 gives 128 points.
    INSTANTIATE_TEST_SUITE_P(Settings, CurveOverTimeSizingTest,
                             ::testing::Values(SizingCase{50, 10000, true, 50, 256},
                                               SizingCase{50, 5000, true, 50, 128},
                                               SizingCase{50, 5000, false, 50, 128},
                                               SizingCase{25, 10000, true, 25, 512},
                                               SizingCase{25, 10000, false, 25, 512},
                                               // A period of 0 or less counts as 1 ms.
                                               SizingCase{0, 100, true, 1, 128}, SizingCase{-20, 100, false, 1, 128},
                                               SizingCase{1000, 1000, true, 1000, 2}, SizingCase{50, 0, false, 50, 1}));

    class CurveOverTimeTest : public ::testing::Test
    {
    protected:
        // The timers and the parameter are members and so outlive the curves, which are locals of
        // the tests.
        LinkTest::CVirtualTimers m_timers;
        CTestParam m_param{0.0, 10.0, 2.0};
    };

    TEST_F(CurveOverTimeTest, StartsWithATenSecondHistoryAtFiftyMillisecondsOverTheParametersAxis)
    {
        // The default, 4.0, is set apart from the current value, 2.0, so the test can tell which
        // of them an empty history reads.
        m_param.GetWritableInfo().SetDefault(4.0);
        CCurveFromParamOverTime curve(&m_param, &m_timers);
        EXPECT_EQ(curve.GetRefreshTime(), 50);
        EXPECT_EQ(curve.GetDuration(), 10000);
        EXPECT_EQ(HistoryOf(curve).GetCapacity(), 256);
        ExpectTimeAxis(curve.GetInfo().GetXInfo(), 10.0);
        EXPECT_EQ(curve.GetInfo().GetYInfo().GetMax(), 10.0);
        // Without samples the curve reads the parameter's default.
        EXPECT_EQ(curve.GetValue().Evaluate(0.0), 4.0);
        EXPECT_FALSE(curve.IsCaptured());
        EXPECT_FALSE(curve.IsPaused());
    }

    TEST_F(CurveOverTimeTest, SamplesTheParameterOnEveryTickAndAnnouncesEachTick)
    {
        CCurveFromParamOverTime curve(&m_param, &m_timers);
        CScopedCounter changed(curve.GetValueChangedEvent());
        // 40 ms are short of the 50 ms period. The next 10 ms complete it and give the first
        // record.
        m_timers.Advance(40);
        EXPECT_EQ(changed.m_count, 0);
        m_timers.Advance(10);
        EXPECT_EQ(changed.m_count, 1);
        EXPECT_EQ(curve.GetValue().Evaluate(0.0), 2.0);

        // A change of the parameter is not announced by itself. The curve picks it up at the next
        // tick, as one sample.
        m_param.SetValue(6.0);
        EXPECT_EQ(changed.m_count, 1);
        m_timers.Advance(50);
        EXPECT_EQ(changed.m_count, 2);
        EXPECT_EQ(curve.GetValue().Evaluate(0.0), 6.0);
        // Between two records the curve is linear: 2.0 at -0.05 s and 6.0 at 0 give 4.0 halfway.
        // The tolerance leaves room for rounding of the times.
        EXPECT_NEAR(curve.GetValue().Evaluate(-0.025), 4.0, 1e-3);
        EXPECT_NEAR(curve.GetValue().Evaluate(-0.05), 2.0, 1e-3);

        // 900 / 50 = 18 more ticks on top of the two so far make 20. The value no longer changes,
        // yet each tick is still announced, because the history moves on in time.
        m_timers.Advance(900);
        EXPECT_EQ(changed.m_count, 20);
        EXPECT_EQ(HistoryOf(curve).GetPointsCount(), 20);
    }

    TEST_F(CurveOverTimeTest, PausedCurveRecordsNothingAndResumesWithTheRealElapsedTime)
    {
        CCurveFromParamOverTime curve(&m_param, &m_timers);
        m_timers.Advance(500);
        ASSERT_EQ(HistoryOf(curve).GetPointsCount(), 10);

        // Pausing keeps the 10 records of the first 500 ms and adds none.
        curve.SetPaused(true);
        EXPECT_TRUE(curve.IsPaused());
        CScopedCounter changed(curve.GetValueChangedEvent());
        m_timers.Advance(500);
        EXPECT_EQ(changed.m_count, 0);
        EXPECT_EQ(HistoryOf(curve).GetPointsCount(), 10);

        curve.SetPaused(false);
        m_param.SetValue(6.0);
        // The record after the pause is placed by the clock and not by the number of ticks: 500 ms
        // of pause and one period of 50 ms put it 0.55 s after the last one.
        m_timers.Advance(50);
        EXPECT_EQ(changed.m_count, 1);
        // The new record lies 0.55 s after the one before the pause: halfway back the line is halfway between.
        EXPECT_NEAR(curve.GetValue().Evaluate(-0.55), 2.0, 1e-3);
        EXPECT_NEAR(curve.GetValue().Evaluate(-0.275), 4.0, 1e-3);
    }

    TEST_F(CurveOverTimeTest, FollowsTheSourceDescriptionAndLetsGoOfItWhenDisconnected)
    {
        CCurveFromParamOverTime curve(&m_param, &m_timers);
        // The curve listens to the parameter's description, so a new range or default reaches it
        // without connecting again.
        m_param.GetWritableInfo().SetMax(20.0);
        m_param.GetWritableInfo().SetDefault(5.0);
        EXPECT_EQ(curve.GetInfo().GetYInfo().GetMax(), 20.0);
        EXPECT_EQ(HistoryOf(curve).GetDefaultValue(), 5.0);

        CScopedCounter changed(curve.GetValueChangedEvent());
        // Disconnecting resets the default to 0.0 but keeps the axis last seen, so the later
        // change of the maximum to 30.0 leaves it at 20.0.
        curve.Disconnect();
        EXPECT_EQ(changed.m_count, 0);
        EXPECT_EQ(HistoryOf(curve).GetDefaultValue(), 0.0);
        m_param.GetWritableInfo().SetMax(30.0);
        EXPECT_EQ(curve.GetInfo().GetYInfo().GetMax(), 20.0);
        // The timer goes on, idle.
        EXPECT_EQ(m_timers.GetTimerCount(), 1);
        // Four periods pass without a source: no record is added and nothing is announced.
        m_timers.Advance(200);
        EXPECT_EQ(changed.m_count, 0);
        EXPECT_EQ(HistoryOf(curve).GetPointsCount(), 0);
    }

    TEST_F(CurveOverTimeTest, ConnectingAnotherSourceMovesTheDescriptionListener)
    {
        CTestParam other(-1.0, 1.0, 0.5);
        // A curve can start without a source. Its timer then runs without recording.
        CCurveFromParamOverTime curve(nullptr, &m_timers);
        m_timers.Advance(100);
        EXPECT_EQ(HistoryOf(curve).GetPointsCount(), 0);

        curve.Connect(m_param);
        // Connecting a second source replaces the first without a Disconnect in between. The
        // listener on the first description has to go, which the change to -5.0 below checks.
        curve.Connect(other);
        EXPECT_EQ(curve.GetInfo().GetYInfo().GetMin(), -1.0);
        m_param.GetWritableInfo().SetMin(-5.0);
        EXPECT_EQ(curve.GetInfo().GetYInfo().GetMin(), -1.0);
        other.GetWritableInfo().SetMin(-2.0);
        EXPECT_EQ(curve.GetInfo().GetYInfo().GetMin(), -2.0);
        m_timers.Advance(50);
        EXPECT_EQ(curve.GetValue().Evaluate(0.0), 0.5);
    }

    TEST_F(CurveOverTimeTest, DestructionStopsTheTimerAndLeavesTheSource)
    {
        {
            CCurveFromParamOverTime curve(&m_param, &m_timers);
            // Restarts the timer, so the destructor has to stop the current timer and not the one
            // started at construction.
            curve.SetRefreshTime(10);
            EXPECT_EQ(m_timers.GetTimerCount(), 1);
        }
        EXPECT_EQ(m_timers.GetTimerCount(), 0);
        // A listener left behind would be called here on a dead object.
        m_param.GetWritableInfo().SetMax(20.0);
        m_timers.Advance(100);
    }

    TEST_F(CurveOverTimeTest, ChangingTheRefreshTimeRestartsTheTimerAndEmptiesTheHistory)
    {
        CCurveFromParamOverTime curve(&m_param, &m_timers);
        m_timers.Advance(100);
        ASSERT_EQ(HistoryOf(curve).GetPointsCount(), 2);
        // The old records are dropped together with the old ring. 100 ms at 20 ms then give five
        // new ones, where 50 ms gave two.
        curve.SetRefreshTime(20);
        EXPECT_EQ(HistoryOf(curve).GetPointsCount(), 0);
        m_timers.Advance(100);
        EXPECT_EQ(HistoryOf(curve).GetPointsCount(), 5);
    }

    TEST(CurveOverTimeWithoutTimersTest, NeverSamplesButKeepsItsSettings)
    {
        CTestParam param(0.0, 1.0, 0.5);
        // Without timers nothing can be sampled, but the settings still take effect: 10000 / 25 =
        // 400 gives a ring of 512.
        CCurveFromParamOverTime curve(&param, nullptr);
        curve.SetRefreshTime(25);
        EXPECT_EQ(curve.GetRefreshTime(), 25);
        EXPECT_EQ(HistoryOf(curve).GetCapacity(), 512);
    }

    class SurfaceOverTimeTest : public ::testing::Test
    {
    protected:
        SurfaceOverTimeTest()
        {
            // The axes get distinct names and the y axis a default other than 0, so the tests can
            // see which of them ends up where in the surface.
            const CParamInfo x(2, 20.0, 20000.0, 1000.0, "frequency", "Hz");
            const CParamInfo y(2, -96.0, 0.0, -48.0, "level", "dB");
            m_curve.GetWritableInfo().SetXInfo(x);
            m_curve.GetWritableInfo().SetYInfo(y);
        }

        LinkTest::CVirtualTimers m_timers;
        CCaptureCurve m_curve{new CCountedCurve(2.0), true};
    };

    TEST_F(SurfaceOverTimeTest, StartsWithATenSecondHistoryAtAHundredMillisecondsOverTheCurvesAxes)
    {
        CCaptureSurfaceFromCurveOverTime surface(&m_curve, &m_timers);
        EXPECT_EQ(surface.GetRefreshTime(), 100);
        EXPECT_EQ(surface.GetDuration(), 10000);
        EXPECT_EQ(HistoryOf(surface).GetCapacity(), 128);
        // Time takes the surface's x axis, and the curve's axes move up by one: its x becomes the
        // surface's y and its y the surface's z.
        ExpectTimeAxis(surface.GetInfo().GetXInfo(), 10.0);
        EXPECT_STREQ(surface.GetInfo().GetYInfo().GetName(), "frequency");
        EXPECT_STREQ(surface.GetInfo().GetZInfo().GetName(), "level");
        // Before any record the surface is flat at the curve's y default.
        EXPECT_EQ(surface.GetValue().Evaluate(0.0, 500.0), -48.0);
        EXPECT_FALSE(surface.IsCaptured());
    }

    TEST_F(SurfaceOverTimeTest, RecordsAClonedCurveOnEveryTick)
    {
        CCaptureSurfaceFromCurveOverTime surface(&m_curve, &m_timers);
        CScopedCounter changed(surface.GetValueChangedEvent());
        // The first record is the curve of slope 2.0, so the surface at the newest moment reads
        // 2.0 * 3.0 = 6.0.
        m_timers.Advance(100);
        EXPECT_EQ(changed.m_count, 1);
        EXPECT_EQ(surface.GetValue().Evaluate(0.0, 3.0), 6.0);

        // The new slope, 4.0, gives 12.0 at the newest moment. Halfway back to the first record
        // the surface lies between 6.0 and 12.0, at 9.0.
        m_curve.SetValue(CCountedCurve(4.0));
        m_timers.Advance(100);
        EXPECT_EQ(changed.m_count, 2);
        EXPECT_EQ(surface.GetValue().Evaluate(0.0, 3.0), 12.0);
        // The earlier record kept its own copy of the curve it saw.
        EXPECT_NEAR(surface.GetValue().Evaluate(-0.1, 3.0), 6.0, 1e-3);
        EXPECT_NEAR(surface.GetValue().Evaluate(-0.05, 3.0), 9.0, 1e-3);

        // Three periods pass while paused, with neither a record nor an announcement.
        surface.SetPaused(true);
        m_timers.Advance(300);
        EXPECT_EQ(changed.m_count, 2);
        EXPECT_EQ(HistoryOf(surface).GetPointsCount(), 2);
    }

    TEST_F(SurfaceOverTimeTest, AnnouncesEveryChangeOfItsShape)
    {
        // The surface starts without a source so that the counter can be attached before Connect
        // and catch its announcement.
        CCaptureSurfaceFromCurveOverTime surface(nullptr, &m_timers);
        CScopedCounter changed(surface.GetValueChangedEvent());
        surface.Connect(m_curve);
        EXPECT_EQ(changed.m_count, 1);
        EXPECT_EQ(surface.GetValue().Evaluate(0.0, 1.0), -48.0);

        // At the default refresh time of 100 ms, 5000 / 100 = 50 gives a ring of 64.
        surface.SetDuration(5000);
        EXPECT_EQ(changed.m_count, 2);
        ExpectTimeAxis(surface.GetInfo().GetXInfo(), 5.0);
        EXPECT_EQ(HistoryOf(surface).GetCapacity(), 64);

        // A change of the curve's description reaches the axes and the flat default without an announcement.
        const CParamInfo y(2, -60.0, 6.0, -12.0, "gain", "dB");
        m_curve.GetWritableInfo().SetYInfo(y);
        EXPECT_EQ(changed.m_count, 2);
        EXPECT_STREQ(surface.GetInfo().GetZInfo().GetName(), "gain");
        EXPECT_EQ(surface.GetValue().Evaluate(0.0, 1.0), -12.0);

        // Disconnecting is announced because the flat surface drops from -12.0 to 0.0, and the
        // listener leaves the curve's description.
        surface.Disconnect();
        EXPECT_EQ(changed.m_count, 3);
        EXPECT_EQ(surface.GetValue().Evaluate(0.0, 1.0), 0.0);
        EXPECT_FALSE(HasListeners(m_curve.GetInfo().GetEventProvider()));
        // Two further periods without a source announce nothing, so the count stays at 3.
        m_timers.Advance(200);
        EXPECT_EQ(changed.m_count, 3);
    }

    TEST_F(SurfaceOverTimeTest, DestructionStopsTheTimerAndLeavesTheSource)
    {
        {
            CCaptureSurfaceFromCurveOverTime surface(&m_curve, &m_timers);
            // A refresh time of 0 counts as 1 ms, so the 5 ms below give five records.
            surface.SetRefreshTime(0);
            EXPECT_EQ(surface.GetRefreshTime(), 1);
            m_timers.Advance(5);
            EXPECT_EQ(HistoryOf(surface).GetPointsCount(), 5);
        }
        EXPECT_EQ(m_timers.GetTimerCount(), 0);
        // The surface listens to the description of a curve that outlives it, so its destructor
        // has to take that listener off.
        EXPECT_FALSE(HasListeners(m_curve.GetInfo().GetEventProvider()));
    }
} // namespace CaptureOverTimeTest
