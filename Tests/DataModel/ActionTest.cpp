// Actions and the controls that widgets hold to follow them.

#include "DataModel/DescriptionTestSupport.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CActionControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ActionTest
{
    using DescriptionTest::CCountingListener;
    using DescriptionTest::TScopedListener;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CAction;
    using Pellam::DataModel::Objects::CActionControl;
    using Listener = TScopedListener<IEventProvider>;

    // A command that runs a function and counts the instances alive.
    class CFunctionCommand : public Pellam::Core::ICommand
    {
    public:
        // The counter is optional: with a null pointer nothing is counted. Otherwise construction
        // adds one and destruction takes one away, so the counter must outlive the command.
        CFunctionCommand(std::function<void()> body, int* alive = nullptr) : m_Body(std::move(body)), m_Alive(alive)
        {
            if (m_Alive != nullptr)
                ++*m_Alive;
        }
        ~CFunctionCommand() override
        {
            if (m_Alive != nullptr)
                --*m_Alive;
        }
        void Execute() override { m_Body(); }

    private:
        std::function<void()> m_Body;
        int* m_Alive;
    };

    // The outer run raises the event as it starts and as it ends, which makes 2. The run nested
    // inside it adds none, and the action reads as running in both bodies.
    TEST(Action, ANestedRunNotifiesRunningOnlyAtTheOutermostStartAndEnd)
    {
        // The command has to exist before the action that takes its address, so the body reaches
        // the action through this pointer. It is captured by reference and set before the first
        // Execute.
        CAction* self = nullptr;
        int depth = 0;
        std::vector<bool> runningInside;
        CFunctionCommand body([&] {
            runningInside.push_back(self->IsRunning());
            // The old value is compared: the first body sees 0 and runs the action again, the
            // second sees 1 and stops. Without this the recursion would not end.
            if (depth++ == 0)
                self->Execute();
        });
        // The 0 leaves the command with the caller. It is a local object here, so an owning action
        // would delete something that was not made with new.
        CAction action(&body, 0);
        self = &action;
        Listener running(action.GetRunningChangedEvent());
        action.Execute();
        EXPECT_EQ(running.m_Count, 2);
        EXPECT_EQ(runningInside, (std::vector<bool>{true, true}));
        EXPECT_FALSE(action.IsRunning());
    }

    TEST(Action, DisabledOrWithoutACommandItRunsNothingAndNotifiesNothing)
    {
        int runs = 0;
        CFunctionCommand body([&] { ++runs; });
        CAction action(&body, 0);
        Listener running(action.GetRunningChangedEvent());
        Listener enabled(action.GetEnabledChangedEvent());
        // A new action is already enabled, so this call changes nothing. Of the two calls with
        // false below, only the first is a change.
        action.SetEnabled(true);
        EXPECT_EQ(enabled.m_Count, 0) << "no change";
        action.SetEnabled(false);
        action.SetEnabled(false);
        EXPECT_EQ(enabled.m_Count, 1);
        action.Execute();
        EXPECT_EQ(runs, 0);

        CAction empty;
        Listener emptyRunning(empty.GetRunningChangedEvent());
        empty.Execute();
        EXPECT_EQ(running.m_Count + emptyRunning.m_Count, 0);
        EXPECT_FALSE(empty.IsRunning());
    }

    TEST(Action, DisconnectDeletesAnOwnedCommandAndLeavesTheActionIdle)
    {
        int alive = 0;
        int runs = 0;
        CAction action(new CFunctionCommand([&] { ++runs; }, &alive), 1);
        action.Execute();
        EXPECT_EQ(runs, 1);
        // The owned command is deleted here, not when the action goes: alive drops from 1 to 0
        // while the action still exists.
        action.Disconnect();
        EXPECT_EQ(alive, 0);
        // Attached only now, so that the count covers just the Execute after the disconnect.
        Listener running(action.GetRunningChangedEvent());
        action.Execute();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(running.m_Count, 0);

        action.SetCommand(new CFunctionCommand([] {}, &alive), 1);
        // The new command is built before the old one is replaced, so alive goes 1, 2 and back to
        // 1.
        action.SetCommand(new CFunctionCommand([] {}, &alive), 1);
        EXPECT_EQ(alive, 1) << "the replaced owned command is deleted";
    }

    // The three events of a control, counted in one order.
    struct CControlEvents
    {
        // The callbacks keep this object's address, so it must stay where it was built.
        explicit CControlEvents(CActionControl& control)
            : m_Action(control.GetActionChangedEvent(), [this] { m_Order.push_back("action"); }),
              m_Enabled(control.GetEnabledChangedEvent(), [this] { m_Order.push_back("enabled"); }),
              m_Info(control.GetInfoChangedEvent(), [this] { m_Order.push_back("info"); })
        {}

        // Declared ahead of the listeners, so it is built before them and destroyed after them,
        // and their callbacks find it alive.
        std::vector<std::string> m_Order;
        Listener m_Action;
        Listener m_Enabled;
        Listener m_Info;
    };

    using Order = std::vector<std::string>;

    TEST(ActionControl, ConnectingTellsTheActionThenAnEnabledChangeThenTheInformation)
    {
        CAction action;
        CActionControl control;
        // A control without an action reads as disabled. That is why connecting an enabled action
        // counts as an enabled change below.
        EXPECT_FALSE(control.IsEnabled());
        CControlEvents events(control);
        control.Connect(&action);
        EXPECT_EQ(events.m_Order, (Order{"action", "enabled", "info"}));
        EXPECT_EQ(control.GetAction(), &action);

        events.m_Order.clear();
        control.Connect(&action);
        EXPECT_EQ(events.m_Order, (Order{"action", "info"})) << "the same action again: no enabled change";

        events.m_Order.clear();
        // Had the second Connect subscribed again, each of these two changes would be logged
        // twice.
        action.SetEnabled(false);
        action.GetWritableInfo().SetName("Load");
        EXPECT_EQ(events.m_Order, (Order{"enabled", "info"})) << "listening once, not twice";
        EXPECT_FALSE(control.IsEnabled());
    }

    TEST(ActionControl, NullOrDisconnectNotifyNothingAndStopFollowing)
    {
        CAction action;
        CActionControl control(&action);
        CControlEvents events(control);
        // The control reads as disabled afterwards, yet no event reports it.
        control.Connect(nullptr);
        EXPECT_TRUE(events.m_Order.empty());
        EXPECT_FALSE(control.IsEnabled());

        control.Connect(&action);
        // The reconnect has logged its own events, which must not count against Disconnect.
        events.m_Order.clear();
        control.Disconnect();
        action.SetEnabled(false);
        EXPECT_TRUE(events.m_Order.empty());
        EXPECT_EQ(control.GetAction(), nullptr);
    }

    TEST(ActionControl, AListenerMayDisconnectTheControlWhileItIsNotified)
    {
        CAction action;
        CActionControl control(&action);
        // The control drops its action in the middle of the action's own notification. The later
        // SetEnabled(true) must no longer reach it, so the count stays at 1.
        CCountingListener disconnecter([&] { control.Disconnect(); });
        control.GetEnabledChangedEvent().AddListener(disconnecter);
        action.SetEnabled(false);
        EXPECT_EQ(disconnecter.m_Count, 1);
        action.SetEnabled(true);
        EXPECT_EQ(disconnecter.m_Count, 1);

        // Connecting below would also raise the enabled event, so this listener is removed first.
        // The disconnect then has to come from the action event.
        control.GetEnabledChangedEvent().RemoveListener(disconnecter);
        CCountingListener onAction([&] { control.Disconnect(); });
        control.GetActionChangedEvent().AddListener(onAction);
        // The action event comes first, so the listener disconnects while Connect is still at
        // work. Connect must not put the action back afterwards.
        control.Connect(&action);
        EXPECT_EQ(control.GetAction(), nullptr);
        action.SetEnabled(false);
        // The listener is destroyed before the control, being declared after it, so it has to
        // leave the event by hand.
        control.GetActionChangedEvent().RemoveListener(onAction);
    }

    TEST(ActionControl, DestroyingTheControlLeavesTheActionsEventsClean)
    {
        CAction action;
        {
            CActionControl control(&action);
        }
        // The control is gone but the action lives on. The test rests on these two calls
        // completing, since a subscription left behind would call into a destroyed object.
        action.SetEnabled(false);
        action.GetWritableInfo().SetName("after");
        SUCCEED() << "no listener of the gone control was called";
    }
} // namespace ActionTest
