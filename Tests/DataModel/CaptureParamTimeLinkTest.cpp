#include "DataModel/LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureParamTimeLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace CaptureParamTimeLinkTest
{
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using LinkTest::CVirtualTimers;
    using Pellam::DataModel::Objects::CCaptureParamTimeLink;

    class ParamTimeLink : public ::testing::Test
    {
    protected:
        CVirtualTimers m_timers;
        CTestParam m_source{0.0, 1.0};
        CTestParam m_destination{0.0, 1.0};
        CCaptureParamTimeLink m_link{&m_timers, &m_source, &m_destination};
    };

    TEST_F(ParamTimeLink, ItsTimerRunsFromConstructionUntilDestruction)
    {
        EXPECT_EQ(m_link.GetRefreshTime(), 50);
        EXPECT_EQ(m_timers.GetTimerCount(), 1);
        {
            CCaptureParamTimeLink other(&m_timers, &m_source, &m_destination);
            EXPECT_EQ(m_timers.GetTimerCount(), 2);
            other.SetRefreshTime(20);
            EXPECT_EQ(other.GetRefreshTime(), 20);
        }
        EXPECT_EQ(m_timers.GetTimerCount(), 1);
        m_timers.Advance(200);
    }

    TEST_F(ParamTimeLink, AGlideTakesOneStepPerPeriodAndArrivesAfterTheDuration)
    {
        m_link.SetEnabled(true);
        CScopedCounter changed(m_destination.GetValueChangedEvent());
        m_source.SetValue(1.0);
        EXPECT_EQ(m_destination.GetValue(), 0.0) << "no jump";
        EXPECT_TRUE(m_link.IsAnimating());

        const double expected[] = {0.2, 0.4, 0.6, 0.8};
        for (const double value : expected)
        {
            m_timers.Advance(49);
            EXPECT_NEAR(m_destination.GetValue(), value - 0.2, 1e-12) << "nothing between ticks";
            m_timers.Advance(1);
            EXPECT_NEAR(m_destination.GetValue(), value, 1e-12);
        }
        m_timers.Advance(50);
        EXPECT_EQ(m_destination.GetValue(), 1.0) << "exactly the target after 250 ms";
        EXPECT_FALSE(m_link.IsAnimating());
        EXPECT_EQ(changed.m_count, 5);
        m_timers.Advance(500);
        EXPECT_EQ(changed.m_count, 5) << "the idle timer writes nothing";
    }

    TEST_F(ParamTimeLink, StepsFollowTheRefreshPeriod)
    {
        m_link.SetEnabled(true);
        m_link.SetRefreshTime(125);
        m_source.SetValue(1.0);
        m_timers.Advance(124);
        EXPECT_EQ(m_destination.GetValue(), 0.0);
        m_timers.Advance(1);
        EXPECT_NEAR(m_destination.GetValue(), 0.5, 1e-12);
        m_timers.Advance(125);
        EXPECT_EQ(m_destination.GetValue(), 1.0);
    }

    TEST_F(ParamTimeLink, StartsDisabledAndGlidesToTheSourceWhenEnabled)
    {
        m_source.SetValue(0.5);
        m_timers.Advance(300);
        EXPECT_EQ(m_destination.GetValue(), 0.0);
        m_link.SetEnabled(true);
        m_timers.Advance(250);
        EXPECT_EQ(m_destination.GetValue(), 0.5);
    }

    TEST_F(ParamTimeLink, AReleaseDuringAGlideReachesTheDestinationWhenItEnds)
    {
        m_link.SetEnabled(true);
        m_source.Capture();
        EXPECT_TRUE(m_destination.IsCaptured());
        m_source.SetValue(1.0);
        m_timers.Advance(100);
        m_source.Release();
        EXPECT_TRUE(m_destination.IsCaptured()) << "held until the glide ends";
        m_timers.Advance(100);
        EXPECT_TRUE(m_destination.IsCaptured());
        m_timers.Advance(50);
        EXPECT_EQ(m_destination.GetValue(), 1.0);
        EXPECT_FALSE(m_destination.IsCaptured());
    }

    TEST_F(ParamTimeLink, ARecaptureDuringAGlideKeepsTheDestinationCaptured)
    {
        m_link.SetEnabled(true);
        m_source.Capture();
        m_source.SetValue(1.0);
        m_timers.Advance(50);
        CScopedCounter released(m_destination.GetReleaseEvent());
        CScopedCounter captured(m_destination.GetCaptureEvent());
        m_source.Release();
        m_source.Capture();
        m_timers.Advance(250);
        EXPECT_TRUE(m_destination.IsCaptured());
        EXPECT_EQ(released.m_count, 0);
        EXPECT_EQ(captured.m_count, 0);
        m_source.Release();
        EXPECT_FALSE(m_destination.IsCaptured());
    }

    TEST_F(ParamTimeLink, AZeroDurationJumpsInTheSameCall)
    {
        m_link.SetDuration(0);
        m_link.SetEnabled(true);
        m_source.SetValue(0.7);
        EXPECT_EQ(m_destination.GetValue(), 0.7);
        EXPECT_FALSE(m_link.IsAnimating());
    }

    TEST_F(ParamTimeLink, DroppingTheDurationToZeroCompletesARunningGlide)
    {
        m_link.SetEnabled(true);
        m_source.Capture();
        m_source.SetValue(1.0);
        m_timers.Advance(50);
        m_source.Release();
        m_link.SetDuration(0);
        EXPECT_EQ(m_destination.GetValue(), 1.0);
        EXPECT_FALSE(m_destination.IsCaptured());
    }

    // The destination clamps short of the target: the glide ends at full progress, and the release deferred
    // during it is delivered then.
    TEST_F(ParamTimeLink, AGlideThatCannotArriveStillEndsAndDeliversItsRelease)
    {
        CTestParam narrow(0.0, 0.5);
        m_link.ConnectDestination(&narrow);
        m_link.SetEnabled(true);
        m_source.Capture();
        m_source.SetValue(1.0);
        m_source.Release();
        EXPECT_TRUE(narrow.IsCaptured());
        m_timers.Advance(250);
        EXPECT_EQ(narrow.GetValue(), 0.5);
        EXPECT_FALSE(m_link.IsAnimating());
        EXPECT_FALSE(narrow.IsCaptured());
        m_link.Disconnect();
    }

    TEST_F(ParamTimeLink, WithoutForwardingNoGestureReachesTheDestination)
    {
        m_link.SetForwardCapture(false);
        m_link.SetEnabled(true);
        m_source.Capture();
        EXPECT_FALSE(m_destination.IsCaptured());
        m_destination.Capture();
        m_source.SetValue(1.0);
        m_source.Release();
        m_timers.Advance(250);
        EXPECT_TRUE(m_destination.IsCaptured()) << "a deferred release follows the switch too";
        m_destination.Release();
    }

    TEST_F(ParamTimeLink, APausedLinkDoesNotGlideAndResumingGlidesToTheSource)
    {
        m_link.SetEnabled(true);
        m_link.Pause(true);
        m_source.SetValue(1.0);
        m_timers.Advance(250);
        EXPECT_EQ(m_destination.GetValue(), 0.0);
        m_link.Pause(false);
        m_timers.Advance(250);
        EXPECT_EQ(m_destination.GetValue(), 1.0);
    }

    TEST(ParamTimeLinkWithoutTimers, JumpsSinceNothingCouldStepAGlide)
    {
        CTestParam source(0.0, 1.0);
        CTestParam destination(0.0, 1.0);
        CCaptureParamTimeLink link(nullptr, &source, &destination);
        link.SetEnabled(true);
        source.Capture();
        source.SetValue(0.6);
        EXPECT_EQ(destination.GetValue(), 0.6);
        source.Release();
        EXPECT_FALSE(destination.IsCaptured());
    }

    TEST(ParamTimeLinkLifetime, NeverOwnsItsEndsAndLeavesTheirEventsBeforeItGoes)
    {
        CVirtualTimers timers;
        auto source = std::make_unique<CTestParam>(0.0, 1.0);
        auto destination = std::make_unique<CTestParam>(0.0, 1.0);
        {
            CCaptureParamTimeLink link(&timers, source.get(), destination.get());
            link.SetEnabled(true);
            source->Capture();
            source->SetValue(1.0);
            timers.Advance(100);
        }
        EXPECT_EQ(timers.GetTimerCount(), 0) << "the timer stopped with the link";
        EXPECT_TRUE(LinkTest::IsUnobserved(*source));
        EXPECT_FALSE(destination->IsCaptured());
        timers.Advance(500);
        source->SetValue(0.0);
        source->Release();
        EXPECT_NEAR(destination->GetValue(), 0.4, 1e-12);
    }
} // namespace CaptureParamTimeLinkTest
