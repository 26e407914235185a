/*
 * Drives a parameter animation with virtual timers, so a glide advances by exact amounts of time.
 * A write to the animation shows there at once while the target follows in timer steps; a write to
 * the target comes back through its events and ends a running glide. The step values checked here
 * rest on the defaults of 250 for the duration and 50 for the refresh period. The last test lets
 * the animation and the target go away in either order.
 */
#include "DataModel/LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureParamAnimation.h"

#include <gtest/gtest.h>

#include <memory>

namespace CaptureParamAnimationTest
{
    using LinkTest::CScopedCounter;
    using LinkTest::CTestParam;
    using LinkTest::CVirtualTimers;
    using Pellam::DataModel::Objects::CCaptureParamAnimation;

    // The animation keeps pointers to the timers and the target, so it is declared last: members
    // are destroyed in reverse order, and it is gone before what it points to.
    class ParamAnimation : public ::testing::Test
    {
    protected:
        CVirtualTimers m_timers;
        CTestParam m_target{0.0, 1.0};
        CCaptureParamAnimation m_animation{&m_timers, &m_target};
    };

    TEST_F(ParamAnimation, TakesTheValueAtOnceWhileTheTargetGlidesAtTheRefreshPeriod)
    {
        CScopedCounter changed(m_animation.GetValueChangedEvent());
        m_animation.SetValue(1.0);
        EXPECT_EQ(m_animation.GetValue(), 1.0);
        EXPECT_EQ(changed.m_count, 1);
        EXPECT_EQ(m_target.GetValue(), 0.0);

        // With 250 in total and a step per 50, the target gains a fifth each time: 0.2, 0.4, 0.6,
        // 0.8. These are compared with a tolerance, the fifth exactly, so rounding from the
        // interpolation must not reach the end value.
        for (int step = 1; step <= 4; ++step)
        {
            m_timers.Advance(50);
            EXPECT_NEAR(m_target.GetValue(), 0.2 * step, 1e-12);
            EXPECT_EQ(m_animation.GetValue(), 1.0) << "the glide's own steps are not followed";
        }
        m_timers.Advance(50);
        EXPECT_EQ(m_target.GetValue(), 1.0);
        EXPECT_EQ(changed.m_count, 1);
    }

    TEST_F(ParamAnimation, StartsWhereTheTargetIsAndMirrorsItsDescription)
    {
        CTestParam target(-2.0, 2.0, 1.5);
        target.GetWritableInfo().SetUnit("dB");
        CCaptureParamAnimation animation(&m_timers, &target);
        EXPECT_EQ(animation.GetTarget(), &target);
        EXPECT_EQ(animation.GetValue(), 1.5);
        EXPECT_EQ(animation.GetInfo().GetMin(), -2.0);
        EXPECT_STREQ(animation.GetInfo().GetUnit(), "dB");
        // 300 is longer than a whole default glide, so one started by connecting would have ended
        // by now.
        m_timers.Advance(300);
        EXPECT_EQ(target.GetValue(), 1.5) << "connecting starts no glide";

        CScopedCounter infoChanged(animation.GetInfo().GetEventProvider());
        target.GetWritableInfo().SetMax(8.0);
        EXPECT_EQ(animation.GetInfo().GetMax(), 8.0);
        EXPECT_GE(infoChanged.m_count, 1);
    }

    TEST_F(ParamAnimation, DisabledItMovesTheTargetInTheSameCall)
    {
        CScopedCounter enabledChanged(m_animation.GetEnabledChangedEvent());
        m_animation.SetEnabled(false);
        EXPECT_EQ(enabledChanged.m_count, 1);
        m_animation.SetValue(1.0);
        EXPECT_EQ(m_target.GetValue(), 1.0);

        m_animation.SetEnabled(true);
        m_animation.SetValue(0.0);
        EXPECT_EQ(m_target.GetValue(), 1.0) << "enabled again, it glides";
        m_timers.Advance(250);
        EXPECT_EQ(m_target.GetValue(), 0.0);
    }

    TEST_F(ParamAnimation, DisablingDuringAGlideCompletesIt)
    {
        m_animation.SetValue(1.0);
        // 100 of 250 puts the target at about 0.4, so the 1.0 below is the work of SetEnabled and
        // not of the timers.
        m_timers.Advance(100);
        m_animation.SetEnabled(false);
        EXPECT_EQ(m_target.GetValue(), 1.0);
    }

    TEST_F(ParamAnimation, FollowsTheHostAtOnceWithoutGliding)
    {
        CScopedCounter targetChanged(m_target.GetValueChangedEvent());
        m_target.SetValue(0.3);
        EXPECT_EQ(m_animation.GetValue(), 0.3);
        // 500 covers two full glides, yet the change count stays at the host's own one: following
        // the target must not turn into a write that moves it again.
        m_timers.Advance(500);
        EXPECT_EQ(m_target.GetValue(), 0.3);
        EXPECT_EQ(targetChanged.m_count, 1);

        // The host moves the target during a glide: the glide gives way.
        m_animation.SetValue(1.0);
        // After one step the target is at 0.2 on its way to 1.0. Had the glide survived the host's
        // 0.1, the 500 below would carry it to 1.0.
        m_timers.Advance(50);
        m_target.SetValue(0.1);
        EXPECT_EQ(m_animation.GetValue(), 0.1);
        m_timers.Advance(500);
        EXPECT_EQ(m_target.GetValue(), 0.1);
    }

    TEST_F(ParamAnimation, TheCurrentValueNotifiesNothingAndStartsNoGlide)
    {
        m_animation.SetValue(0.5);
        m_timers.Advance(250);
        // The counters start after the first glide has finished, with both sides at 0.5, so they
        // see nothing but the repeated write.
        CScopedCounter changed(m_animation.GetValueChangedEvent());
        CScopedCounter written(m_target.GetValueSetEvent());
        m_animation.SetValue(0.5);
        m_timers.Advance(250);
        EXPECT_EQ(changed.m_count, 0);
        EXPECT_EQ(written.m_count, 0);
    }

    TEST_F(ParamAnimation, TheDurationAppliesWhileEnabled)
    {
        m_animation.SetDuration(100);
        EXPECT_EQ(m_animation.GetDuration(), 100);
        m_animation.SetValue(1.0);
        m_timers.Advance(50);
        EXPECT_NEAR(m_target.GetValue(), 0.5, 1e-12);
        m_timers.Advance(50);
        EXPECT_EQ(m_target.GetValue(), 1.0);

        m_animation.SetEnabled(false);
        // The duration is stored while disabled and does not delay the immediate write. After
        // enabling, 250 of the 500 leads half way from 0.0 to 1.0.
        m_animation.SetDuration(500);
        m_animation.SetValue(0.0);
        EXPECT_EQ(m_target.GetValue(), 0.0) << "the setting waits for enabling";
        m_animation.SetEnabled(true);
        m_animation.SetValue(1.0);
        m_timers.Advance(250);
        EXPECT_NEAR(m_target.GetValue(), 0.5, 1e-12);
    }

    TEST_F(ParamAnimation, ForwardsItsGestureAndHoldsTheReleaseUntilTheGlideEnds)
    {
        CScopedCounter captured(m_animation.GetCaptureEvent());
        m_animation.Capture();
        // Capture does not nest: the second call raises no event, and the single Release below
        // ends the gesture.
        m_animation.Capture();
        EXPECT_EQ(captured.m_count, 1);
        EXPECT_TRUE(m_animation.IsCaptured());
        EXPECT_TRUE(m_target.IsCaptured());
        m_animation.SetValue(1.0);
        // The glide still has writes to make, and they belong inside the gesture, so the target
        // stays captured until the 250 are over.
        m_animation.Release();
        EXPECT_FALSE(m_animation.IsCaptured());
        EXPECT_TRUE(m_target.IsCaptured());
        m_timers.Advance(250);
        EXPECT_FALSE(m_target.IsCaptured());
    }

    TEST_F(ParamAnimation, RefreshTimeAndPauseReachTheGlide)
    {
        EXPECT_EQ(m_animation.GetRefreshTime(), 50);
        m_animation.SetRefreshTime(125);
        EXPECT_EQ(m_animation.GetRefreshTime(), 125);
        // A period of 125 cuts the 250 into two steps, so the first gives 0.5.
        m_animation.SetValue(1.0);
        m_timers.Advance(125);
        EXPECT_NEAR(m_target.GetValue(), 0.5, 1e-12);
        m_animation.Pause(true);
        m_animation.SetValue(0.0);
        m_timers.Advance(500);
        m_animation.Pause(false);
        m_timers.Advance(250);
        EXPECT_EQ(m_target.GetValue(), 0.0);
    }

    TEST(ParamAnimationLifetime, NeverOwnsItsTargetAndLeavesItsEventsBeforeItGoes)
    {
        CVirtualTimers timers;
        auto target = std::make_unique<CTestParam>(0.0, 1.0);
        {
            // The inner scope destroys the animation 100 into its glide with the gesture still
            // open, so the destructor has a running timer, listeners and a capture to undo.
            CCaptureParamAnimation animation(&timers, target.get());
            animation.Capture();
            animation.SetValue(1.0);
            timers.Advance(100);
        }
        EXPECT_EQ(timers.GetTimerCount(), 0);
        EXPECT_TRUE(LinkTest::IsUnobserved(*target));
        EXPECT_FALSE(target->IsCaptured()) << "the animation's gesture ended with it";
        // Fires the target's value and description events and lets time pass; a listener or timer
        // left behind would run on a destroyed animation.
        target->SetValue(0.9);
        target->GetWritableInfo().SetMax(2.0);
        timers.Advance(500);

        CCaptureParamAnimation animation(&timers, nullptr);
        EXPECT_EQ(animation.GetInfo().GetMax(), 0.0) << "the default description while unconnected";
        animation.Connect(target.get());
        EXPECT_EQ(animation.GetValue(), 0.9);
        animation.Disconnect();
        EXPECT_EQ(animation.GetTarget(), nullptr);
        EXPECT_TRUE(LinkTest::IsUnobserved(*target));
        // The target goes first this time. The disconnected animation holds no pointer to it, so
        // the write below changes just its own value.
        target.reset();
        animation.SetValue(0.2);
        timers.Advance(500);
        EXPECT_EQ(animation.GetValue(), 0.2);
    }
} // namespace CaptureParamAnimationTest
