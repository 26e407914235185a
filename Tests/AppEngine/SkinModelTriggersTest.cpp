// Action triggers, timers and what every model gets when MODEL starts.

#include "Pellam/AppEngine/CActionTrigger.h"
#include "Pellam/AppEngine/CAppEngineTimer.h"
#include "Pellam/AppEngine/TParametrizedCaptureObject.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/ExposureHolders.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/Math/CFormulaParser.h"
#include "Pellam/Runtime/CDynamicObject.h"

#include "AppEngine/SkinModelFactoryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace SkinModelTriggersTest
{
    using namespace SkinModelFactoryTestSupport;
    namespace DMO = Pellam::DataModel::Objects;

    // A trigger on its own: an event, a counting action, a GUI capture and a queue invoker.
    struct CTriggerBench
    {
        // The lambda keeps this bench's address and reads the capture level at the moment the
        // command runs, so a bench must stay where it was built and must not be copied or moved.
        CTriggerBench()
            : m_Command(new PellamTest::CCountingCommand([this] { m_LevelAtRun = m_Gui.m_Level; })),
              m_Action(m_Command, 1)
        {
            // The trigger gets plain pointers to the invoker and the GUI capture, and below to the
            // event and the action, so these four must outlive it.
            m_Trigger = std::make_unique<AE::CActionTrigger>(&m_Invoker, &m_Gui);
            m_Trigger->SetEventProvider(&m_Event);
            m_Trigger->SetAction(&m_Action);
        }
        int Runs() const { return m_Command->m_Runs.load(); }

        PellamTest::CQueueInvoker m_Invoker;
        CCountingCapture m_Gui;
        Pellam::Core::CEventProvider m_Event;
        // Raw pointer kept beside the action so that Runs() can still read the counter after a
        // test takes the action away from the trigger.
        PellamTest::CCountingCommand* m_Command;
        DMO::CAction m_Action;
        // Declared after the objects it points to, so it is destroyed before them. It is a pointer
        // rather than a plain member so that a test can delete the trigger while runs are still
        // queued in the invoker.
        std::unique_ptr<AE::CActionTrigger> m_Trigger;
        // -1 means that the command has not run yet, which keeps that case apart from a run at
        // capture level 0.
        int m_LevelAtRun = -1;
    };

    // A paused trigger remembers that something happened, not how often: three notifications give
    // one run on resume. The steps also check that pausing twice neither runs the held action nor
    // needs a second resume.
    TEST(ActionTrigger, RunsHeldWhilePausedBecomeOneRunOnResume)
    {
        CTriggerBench bench;
        bench.m_Trigger->Pause(true);
        for (int i = 0; i < 3; ++i)
            bench.m_Event.Notify();
        EXPECT_EQ(bench.Runs(), 0);
        // Pause is a switch and not a counter: after two calls with true, the single call with
        // false below is enough to resume.
        bench.m_Trigger->Pause(true);
        EXPECT_EQ(bench.Runs(), 0);
        bench.m_Trigger->Pause(false);
        EXPECT_EQ(bench.Runs(), 1);
        // The held run was used up by the first resume, so another pause and resume without a
        // notification in between must leave the count at 1.
        bench.m_Trigger->Pause(true);
        bench.m_Trigger->Pause(false);
        EXPECT_EQ(bench.Runs(), 1);
    }

    // Runs one trigger for each formula: 0 is false, 0/0 gives NaN and counts as false, and 0.5 is
    // true because a condition holds for a non-zero number and not just for 1. In all three cases
    // the trigger takes one capture level and returns it.
    TEST(ActionTrigger, FalseOrNaNConditionRunsNothingButTakesAndGivesBackItsCaptureLevel)
    {
        for (const char* formula : {"0", "0/0", "0.5"})
        {
            CTriggerBench bench;
            DMO::CFormulaConstant condition(Pellam::Math::CFormulaParser().ParseParametrizedConstant(formula));
            const double value = condition.GetValue();
            bench.m_Trigger->SetCondition(&condition);
            // The test holds a level of its own, so the counts below are its share plus the
            // trigger's: two captures, one release, and a final level of 1. A missing release
            // would leave 2, an extra one 0.
            bench.m_Gui.Capture();
            bench.m_Event.Notify();
            SCOPED_TRACE(value);
            // NaN needs its own check, because NaN compares unequal to 0.0 and would otherwise be
            // expected to run.
            const bool runs = !std::isnan(value) && value != 0.0;
            EXPECT_EQ(bench.Runs(), runs ? 1 : 0);
            if (runs)
            {
                // Level 2 is the test's own level plus the trigger's, which shows that the trigger
                // captures before the action starts and releases only after it has ended.
                EXPECT_EQ(bench.m_LevelAtRun, 2);
            }
            EXPECT_EQ(bench.m_Gui.m_Captures, 2);
            EXPECT_EQ(bench.m_Gui.m_Releases, 1);
            EXPECT_EQ(bench.m_Gui.m_Level, 1);
        }
    }

    // The bench's trigger stays connected to the event with a null action while a second trigger,
    // without invoker or capture, listens to the same event. The single run at the end can
    // therefore only come from the second one.
    TEST(ActionTrigger, WithoutGuiCaptureOrActionNothingBreaks)
    {
        CTriggerBench bench;
        bench.m_Trigger->SetAction(nullptr);
        bench.m_Event.Notify();
        EXPECT_EQ(bench.Runs(), 0);
        // Created after the bench and so destroyed before it, while the event and the action that
        // it points to still exist.
        AE::CActionTrigger bare(nullptr, nullptr);
        bare.SetEventProvider(&bench.m_Event);
        bare.SetAction(&bench.m_Action);
        bare.SetAsync(true);
        bench.m_Event.Notify();
        EXPECT_EQ(bench.Runs(), 1) << "async without an invoker runs at once";
    }

    // In async mode the notification takes the capture level at once but the action waits in the
    // queue. The level goes from 1 (the test) to 2 (the queued run), back to 1 when the test
    // releases, and to 0 after the run.
    TEST(ActionTrigger, AsyncRunsWhenTheInvokerFlushesAndHoldsTheCaptureUntilThen)
    {
        CTriggerBench bench;
        bench.m_Trigger->SetAsync(true);
        bench.m_Gui.Capture();
        bench.m_Event.Notify();
        EXPECT_EQ(bench.Runs(), 0);
        EXPECT_EQ(bench.m_Gui.m_Level, 2);
        bench.m_Gui.Release();
        EXPECT_TRUE(bench.m_Gui.IsCaptured()) << "the queued run still holds its level";
        EXPECT_EQ(bench.m_Invoker.RunQueued(), 1);
        EXPECT_EQ(bench.Runs(), 1);
        // Only the queued run's own level is left when the action executes, as the test gave its
        // level back before flushing. If the trigger captured only at the flush, the check on
        // IsCaptured above would fail.
        EXPECT_EQ(bench.m_LevelAtRun, 1);
        EXPECT_EQ(bench.m_Gui.m_Level, 0);
    }

    // The pause comes between queuing and flushing. The queued run then must not execute the
    // action, must return its capture level, and must leave a held run behind for the resume.
    TEST(ActionTrigger, AsyncRunThatFindsTheTriggerPausedBecomesPendingAndGivesBackItsLevel)
    {
        CTriggerBench bench;
        bench.m_Trigger->SetAsync(true);
        bench.m_Gui.Capture();
        bench.m_Event.Notify();
        bench.m_Trigger->Pause(true);
        bench.m_Invoker.RunQueued();
        EXPECT_EQ(bench.Runs(), 0);
        EXPECT_EQ(bench.m_Gui.m_Level, 1);
        bench.m_Trigger->Pause(false);
        // The trigger is still async after the resume, so the queue is flushed again before the
        // held run is counted. The level of 1 at the end is the test's own.
        bench.m_Invoker.RunQueued();
        EXPECT_EQ(bench.Runs(), 1);
        EXPECT_EQ(bench.m_Gui.m_Level, 1);
    }

    // Queue entries outlive the trigger that made them: two notifications leave two entries, the
    // trigger is disconnected and deleted, and both entries are then still executed by the
    // invoker. They must find out that the trigger is gone without touching it.
    TEST(ActionTrigger, QueuedRunOfADisconnectedOrDeletedTriggerDoesNothing)
    {
        CTriggerBench bench;
        bench.m_Trigger->SetAsync(true);
        bench.m_Gui.Capture();
        bench.m_Event.Notify();
        bench.m_Event.Notify();
        // The levels come back here and not at the flush, so a queue that is flushed late or not
        // at all does not keep the GUI captured.
        bench.m_Trigger->Disconnect();
        EXPECT_EQ(bench.m_Gui.m_Level, 1) << "disconnecting gives back the queued runs' levels";
        bench.m_Trigger.reset();
        // The result counts executed queue entries, not action runs: two entries are worked off
        // while Runs() stays at 0. It also shows that async notifications, unlike those held by a
        // pause, are queued one by one.
        EXPECT_EQ(bench.m_Invoker.RunQueued(), 2);
        EXPECT_EQ(bench.Runs(), 0);
        EXPECT_EQ(bench.m_Gui.m_Level, 1);
    }

    // Follows a timer from disabled to destroyed and checks what it asks of its provider at each
    // step, as well as which calls raise its two events.
    TEST(AppEngineTimer, PeriodEnabledStateAndEvents)
    {
        PellamTest::CManualTimerProvider timers;
        int enabledChanges = 0;
        int ticks = 0;
        PellamTest::CCountingCommand onEnabled([&] { ++enabledChanges; });
        PellamTest::CCountingCommand onElapsed([&] { ++ticks; });
        {
            // The inner scope ends the timer's life before the provider's, so the last check can
            // look at what the provider still has registered.
            AE::CAppEngineTimer timer(&timers);
            timer.GetEnabledChangedEvent().AddListener(onEnabled);
            timer.GetElapsedEvent().AddListener(onElapsed);
            timer.SetRefreshTime(30);
            EXPECT_TRUE(timers.m_Calls.empty()) << "disabled: only the value is stored";
            // The timer starts disabled, so this call changes nothing and must not raise the
            // enabled-changed event.
            timer.SetEnabled(false);
            EXPECT_EQ(enabledChanges, 0);
            timer.SetEnabled(true);
            EXPECT_EQ(timers.PeriodOf(&timer), 30);
            EXPECT_EQ(enabledChanges, 1);
            timer.SetEnabled(true);
            EXPECT_EQ(enabledChanges, 1);
            // Forgets the calls made so far, so that the checks below see only what a period
            // change causes. Setting the same period of 30 again must cause no call at all.
            timers.m_Calls.clear();
            timer.SetRefreshTime(30);
            EXPECT_TRUE(timers.m_Calls.empty());
            timer.SetRefreshTime(50);
            // A new period on a running timer reaches the provider as a stop followed by a start,
            // in that order. PeriodOf then gives 50, so only the new registration is left.
            ASSERT_EQ(timers.m_Calls.size(), 2u);
            EXPECT_FALSE(timers.m_Calls[0].m_Start);
            EXPECT_TRUE(timers.m_Calls[1].m_Start);
            EXPECT_EQ(timers.PeriodOf(&timer), 50);
            timers.TickAll();
            EXPECT_EQ(ticks, 1);
            // The events belong to the timer and the listeners to the outer scope, so the
            // listeners are taken off while the timer still exists.
            timer.GetEnabledChangedEvent().RemoveListener(onEnabled);
            timer.GetElapsedEvent().RemoveListener(onElapsed);
        }
        EXPECT_TRUE(timers.m_Timers.empty()) << "destruction stops the timer";
    }

    // Without attributes a TIMER is enabled and has period 0. A disabled one is not started with
    // the provider, yet its elapsed event can be looked up like that of a running one, so triggers
    // can refer to it.
    TEST(SkinModelTimerElement, StartsAtZeroAndRegistersItsElapsedEventWhateverTheFilter)
    {
        CModelBench bench;
        EXPECT_TRUE(bench.Parse(Model(R"(<TIMER id="t"/><TIMER id="u" enabled="false" refresh_time_ms="25"/>)"
                                      R"(<PARAM id="p"/>)"),
                                true));
        // Only t is registered: u has enabled="false", and its 25 ms therefore do not show up
        // here.
        ASSERT_EQ(bench.m_Timers.m_Timers.size(), 1u);
        EXPECT_EQ(bench.m_Timers.m_Timers.front().second, 0);
        auto* elapsed = bench.Get<Pellam::Core::IEventProvider>("t.elapsed");
        ASSERT_NE(elapsed, nullptr);
        EXPECT_NE(bench.Get<Pellam::Core::IEventProvider>("u.elapsed"), nullptr);
        EXPECT_FALSE(bench.Parse(Model(R"(<TIMER id=""/>)")));
        EXPECT_TRUE(bench.Logged("Cannot create timer, id field is empty."));
    }

    // One trigger listens to the elapsed events of two timers, given as a list separated by a
    // semicolon, and runs a script action. Both timers are disabled, so only the test's own
    // notifications count.
    TEST(SkinModelActionTrigger, FiresItsActionAfterTheBuildAndOnceForHeldRuns)
    {
        CModelBench bench;
        bench.m_Factory->SetScriptEngineFactory(nullptr);
        CCountingEngineFactory engines;
        bench.m_Factory->SetScriptEngineFactory(&engines);
        const bool parsed = bench.Parse(Model(R"(<TIMER id="t" enabled="false"/><TIMER id="u" enabled="false"/>)"
                                              R"(<ACTION_TRIGGER event_ids="t.elapsed;u.elapsed" script="go();"/>)"));
        ASSERT_TRUE(parsed);
        auto* t = bench.Get<Pellam::Core::IEventProvider>("t.elapsed");
        auto* u = bench.Get<Pellam::Core::IEventProvider>("u.elapsed");
        ASSERT_TRUE(t != nullptr && u != nullptr);
        // The model hands out the listening side of the event, and the cast across to INotify
        // reaches the raising side without a timer tick. As a cast to a reference it throws
        // std::bad_cast if the object has no such interface.
        dynamic_cast<Pellam::Core::INotify&>(*t).Notify();
        dynamic_cast<Pellam::Core::INotify&>(*u).Notify();
        EXPECT_EQ(engines.m_Runs, 2);
        // Disabling the model pauses its triggers. The three notifications that follow collapse
        // into one run when it is enabled again, so the total goes from 2 to 3 and not to 5.
        bench.m_Model.SetEnabled(false);
        for (int i = 0; i < 3; ++i)
            dynamic_cast<Pellam::Core::INotify&>(*t).Notify();
        bench.m_Model.SetEnabled(true);
        EXPECT_EQ(engines.m_Runs, 3);
    }

    // A trigger needs something to run and something to listen to, a condition that can be parsed,
    // and a script engine if it has a script. Each case breaks one of these and must both fail the
    // parse and log its message.
    TEST(SkinModelActionTrigger, ElementErrors)
    {
        struct CCase
        {
            const char* m_Body;
            bool m_Ok;
            const char* m_Message;
        };
        const CCase cases[] = {
            {R"(<ACTION_TRIGGER event_id="e"/>)", false,
             "Cannot create action trigger: empty 'action_id' and 'script' attributes."},
            {R"(<ACTION_TRIGGER action_id="a"/>)", false, "Cannot create action trigger: 'event_id' field is empty."},
            {R"(<TIMER id="e"/><ACTION_TRIGGER action_id="a" event_id="e.elapsed" condition_formula="(("/>)", false,
             "Cannot create action trigger, invalid condition formula."},
            {R"(<TIMER id="e"/><ACTION_TRIGGER script="x();" action_id="a" event_id="e.elapsed"/>)", false,
             "no script engine available, cannot use script actions."},
        };
        for (const CCase& c : cases)
        {
            CModelBench bench;
            SCOPED_TRACE(c.m_Body);
            EXPECT_EQ(bench.Parse(Model(c.m_Body)), c.m_Ok);
            EXPECT_TRUE(bench.Logged(c.m_Message));
        }
    }

    // Here the trigger belongs to a model, and the model is emptied while a run is queued. The
    // capture level must come back with the clearing, and the queue entry left behind must not
    // reach the script engine.
    TEST(SkinModelActionTrigger, QueuedAsyncRunAfterClearDoesNothing)
    {
        // Declared before the bench so that it outlives the factory and the model's trigger, which
        // work with it by pointer.
        CCountingCapture gui;
        CModelBench bench;
        bench.m_Factory->SetGuiCapture(&gui);
        CCountingEngineFactory engines;
        bench.m_Factory->SetScriptEngineFactory(&engines);
        ASSERT_TRUE(bench.Parse(Model(R"(<TIMER id="t" enabled="false"/>)"
                                      R"(<ACTION_TRIGGER event_id="t.elapsed" script="go();" async="true"/>)")));
        gui.Capture();
        dynamic_cast<Pellam::Core::INotify&>(*bench.Get<Pellam::Core::IEventProvider>("t.elapsed")).Notify();
        // One level is the test's and one is the queued run's. Only the second may go when the
        // model is cleared, hence the 1 further down.
        EXPECT_EQ(gui.m_Level, 2);
        bench.m_Model.DisconnectAll();
        bench.m_Model.Clear();
        EXPECT_EQ(gui.m_Level, 1);
        EXPECT_EQ(bench.m_Invoker.RunQueued(), 1);
        EXPECT_EQ(engines.m_Runs, 0);
    }

    // A refresh-time object registered before MODEL starts.
    struct CPeriodic : Pellam::Core::IRefreshTime
    {
        void SetRefreshTime(int ms) override { m_Ms = ms; }
        int GetRefreshTime() override { return m_Ms; }
        // 7 appears in none of the attributes used below, so finding it after the parse proves
        // that the period was not touched.
        int m_Ms = 7;
    };

    // The MODEL attributes set the periods of objects that were registered earlier.
    // refresh_time_ms applies to them in general and a_refresh_time only to the object with the id
    // "a", where it wins: 40 and 100 together give b 40 and a 100.
    TEST(SkinModelStart, RefreshPeriodsOfObjectsAlreadyInTheModel)
    {
        struct CCase
        {
            const char* m_Attributes;
            int m_A;
            int m_B;
        };
        const CCase cases[] = {
            {R"(refresh_time_ms="40" a_refresh_time="100")", 100, 40},
            {R"(a_refresh_time="100")", 100, 7},
            {"", 7, 7},
        };
        for (const CCase& c : cases)
        {
            CModelBench bench;
            CPeriodic a;
            CPeriodic b;
            for (auto [id, object] : {std::pair{"a", &a}, std::pair{"b", &b}})
            {
                // The periodic objects live on the stack, so the model gets a heap object that
                // exposes each of them through its IRefreshTime interface. They have to be added
                // before the parse, because the periods are handed out when MODEL starts.
                auto* exposed = new Pellam::Runtime::CDynamicObject();
                Pellam::DataModel::Exposure::AddHolder<Pellam::Core::IRefreshTime>(*exposed, object, false);
                bench.m_Model.GetObjects().AddObject(id, exposed, 1);
            }
            SCOPED_TRACE(c.m_Attributes);
            EXPECT_TRUE(bench.Parse(std::string("<MODEL ") + c.m_Attributes + "/>"));
            EXPECT_EQ(a.m_Ms, c.m_A);
            EXPECT_EQ(b.m_Ms, c.m_B);
        }
    }

    // The id of MODEL becomes the model's name, and the "alive" parameter is a switch for the
    // model itself: writing 0 disables it, and the parameter's text changes from "alive" to
    // "asleep".
    TEST(SkinModelStart, AliveSwitchesTheModelAndNamesIt)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(R"(<MODEL id="main"/>)"));
        EXPECT_STREQ(bench.m_Model.GetName(), "main");
        auto* alive = bench.Param("alive");
        ASSERT_NE(alive, nullptr);
        EXPECT_EQ(CModelBench::Text(*alive), "alive");
        EXPECT_TRUE(bench.m_Model.IsEnabled());
        alive->SetValue(0.0);
        EXPECT_FALSE(bench.m_Model.IsEnabled());
        EXPECT_EQ(CModelBench::Text(*alive), "asleep");
    }

    // Three setups, each in its own scope: without a GUI capture there are no gui objects, with
    // one they appear and follow it, and a model built with another model behind it gets neither
    // the gui objects nor "alive".
    TEST(SkinModelStart, GuiObjectsOnlyWithAGuiCaptureAndNoOverrideModel)
    {
        {
            CModelBench bench;
            ASSERT_TRUE(bench.Parse(Model("")));
            EXPECT_EQ(bench.Get<Pellam::Runtime::IDynamicObject>("gui.capturing"), nullptr);
            EXPECT_EQ(bench.Get<Pellam::Runtime::IDynamicObject>("gui.BeginCapture"), nullptr);
        }
        {
            // Declared before the bench, so the capture is still there when the model's objects
            // that use it are destroyed.
            CCountingCapture gui;
            CModelBench bench;
            bench.m_Factory->SetGuiCapture(&gui);
            ASSERT_TRUE(bench.Parse(Model("")));
            auto* capturing = bench.ConstParam("gui.capturing");
            auto* begin = bench.Get<DMO::IConstAction>("gui.BeginCapture");
            auto* end = bench.Get<DMO::IConstAction>("gui.EndCapture");
            ASSERT_TRUE(capturing != nullptr && begin != nullptr && end != nullptr);
            EXPECT_STREQ(capturing->GetInfo().GetName(), "User Capture");
            int changes = 0;
            PellamTest::CCountingCommand listener([&] { ++changes; });
            capturing->GetValueChangedEvent().AddListener(listener);
            // The action and the parameter share one capture: executing it raises the level, which
            // the parameter reports as 1, and EndCapture brings it back to 0. That makes two value
            // changes in total.
            begin->Execute();
            EXPECT_EQ(capturing->GetValue(), 1.0);
            end->Execute();
            EXPECT_EQ(capturing->GetValue(), 0.0);
            EXPECT_EQ(changes, 2);
            capturing->GetValueChangedEvent().RemoveListener(listener);
        }
        {
            CCountingCapture gui;
            CModelBench parent;
            PellamTest::CManualTimerProvider timers;
            AE::CSkinModel own(&timers, nullptr, nullptr, nullptr);
            // The fourth argument is the other model, which exposes its objects with "*" below.
            // The factory is declared after the model it fills and is therefore destroyed before
            // it.
            AE::CSkinModelFactory factory(&parent.m_Log, &parent.m_Parser, &own, &parent.m_Model);
            factory.SetGuiCapture(&gui);
            parent.m_Model.GetExposure().Expose("*");
            EXPECT_TRUE(factory.BeginModel(Pellam::Containers::CNamedAttributes(), true));
            EXPECT_EQ(own.GetObjects().GetObject("gui.capturing"), nullptr);
            EXPECT_EQ(own.GetObjects().GetObject("alive"), nullptr);
            // Empties the model while its factory, the capture and the timer provider are still
            // alive.
            own.Clear();
        }
    }
} // namespace SkinModelTriggersTest
