// The small wrappers the plug-in GUI builds its commands from: synchronous and deferred actions over member
// functions, argument commands of dynamic menus, and the values its dialogs edit.

#include "DataModel/DescriptionTestSupport.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TArgCommandWrapper.h"
#include "Pellam/DataModel/DefaultEqualFunctor.h"
#include "Pellam/DataModel/TActionWrapper.h"
#include "Pellam/DataModel/TConstAsyncActionWrapper.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/System/IThreadInvoker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GUIActionWrappersTest
{
    using Pellam::Core::CEventProvider;
    using Pellam::Core::ICommand;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::TActionWrapper;
    using Pellam::DataModel::Objects::TConstAsyncActionWrapper;
    using Listener = DescriptionTest::TScopedListener<IEventProvider>;

    // The GUI thread's queue, run by hand; Drop deletes what is queued unrun, as a view's invoker does when the
    // view goes.
    class CQueueInvoker : public Pellam::System::IThreadInvoker
    {
    public:
        ~CQueueInvoker() override { Drop(); }
        bool SyncInvoke(ICommand* command, int ownership) override
        {
            command->Execute();
            if (ownership == 1)
                delete command;
            return true;
        }
        bool AsyncInvoke(ICommand* command, int ownership) override
        {
            m_Queue.emplace_back(command, ownership);
            return true;
        }
        bool IsInvokerThread() override { return true; }
        void Drain()
        {
            while (!m_Queue.empty())
            {
                const auto [command, ownership] = m_Queue.front();
                m_Queue.pop_front();
                command->Execute();
                if (ownership == 1)
                    delete command;
            }
        }
        void Drop()
        {
            for (const auto& [command, ownership] : m_Queue)
                if (ownership == 1)
                    delete command;
            m_Queue.clear();
        }
        std::size_t GetQueued() const { return m_Queue.size(); }

    private:
        std::deque<std::pair<ICommand*, int>> m_Queue;
    };

    // A skin's hold on user gestures: captures nest.
    class CNestingCapture : public Pellam::Core::ICapture
    {
    public:
        IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
        bool IsCaptured() const override { return m_Depth > 0; }
        void Capture() override { ++m_Depth; }
        void Release() override { --m_Depth; }

        int m_Depth = 0;

    private:
        CEventProvider m_CaptureEvent;
        CEventProvider m_ReleaseEvent;
    };

    // The object whose member functions the actions run.
    class CTarget
    {
    public:
        void Run()
        {
            ++m_Runs;
            if (m_OnRun)
                m_OnRun();
        }
        bool IsOn() const { return m_On; }
        void SetOn(bool on) { m_On = on; }
        IEventProvider& GetOnChangedEvent() { return m_OnChanged; }
        void Take(int value) { m_Taken.push_back(value); }

        int m_Runs = 0;
        bool m_On = true;
        std::function<void()> m_OnRun;
        std::vector<int> m_Taken;
        CEventProvider m_OnChanged;
    };

    using CAsyncAction = TConstAsyncActionWrapper<CTarget>;

    struct CCase
    {
        const char* m_Name;
        std::function<void()> m_Check;
    };

    const CCase kCases[] = {
        {"ANestedRunNotifiesRunningAtTheOuterStartAndEndOnly",
         [] {
             CTarget target;
             TActionWrapper<CTarget> action(&target, &CTarget::Run);
             std::vector<bool> runningInside;
             target.m_OnRun = [&] {
                 runningInside.push_back(action.IsRunning());
                 if (target.m_Runs == 1)
                     action.Execute();
             };
             Listener running(action.GetRunningChangedEvent());
             action.Execute();
             EXPECT_EQ(running.m_Count, 2);
             EXPECT_EQ(runningInside, (std::vector<bool>{true, true}));
             EXPECT_FALSE(action.IsRunning());
         }},
        {"AnAsyncActionTriggeredTwiceRunsTwiceAndRunsUntilBothCompleted",
         [] {
             CQueueInvoker invoker;
             CTarget target;
             CAsyncAction action(&invoker, &target, &CTarget::Run);
             Listener running(action.GetRunningChangedEvent());
             action.Execute();
             action.Execute();
             EXPECT_EQ(target.m_Runs, 0) << "Execute returns before the call";
             EXPECT_TRUE(action.IsRunning());
             EXPECT_EQ(running.m_Count, 1);
             std::vector<bool> runningAfterEach;
             target.m_OnRun = [&] { runningAfterEach.push_back(action.IsRunning()); };
             invoker.Drain();
             EXPECT_EQ(target.m_Runs, 2);
             EXPECT_EQ(runningAfterEach, (std::vector<bool>{true, true})) << "running while each call runs";
             EXPECT_FALSE(action.IsRunning());
             EXPECT_EQ(running.m_Count, 2);
         }},
        {"AnAsyncActionKeepsTheSkinCapturedUntilItsCallHasRun",
         [] {
             CQueueInvoker invoker;
             CTarget target;
             CNestingCapture skin;
             CAsyncAction action(&invoker, &target, &CTarget::Run, nullptr, nullptr, &skin);
             skin.Capture();
             action.Execute();
             skin.Release(); // the gesture ends before the queue runs
             EXPECT_TRUE(skin.IsCaptured());
             int depthDuringCall = -1;
             target.m_OnRun = [&] { depthDuringCall = skin.m_Depth; };
             invoker.Drain();
             EXPECT_EQ(depthDuringCall, 1);
             EXPECT_EQ(skin.m_Depth, 0);
             EXPECT_EQ(action.GetHeldCaptures(), 0);
         }},
        {"AnAsyncActionTriggeredWithoutACaptureReleasesNothingEvenIfCapturedMeanwhile",
         [] {
             CQueueInvoker invoker;
             CTarget target;
             CNestingCapture skin;
             CAsyncAction action(&invoker, &target, &CTarget::Run, nullptr, nullptr, &skin);
             action.Execute();
             skin.Capture();
             invoker.Drain();
             EXPECT_EQ(skin.m_Depth, 1);
             skin.Release();
         }},
        {"AStepTriggeredUncapturedDoesNotGiveBackTheHoldOfALaterCapturedOne",
         [] {
             CQueueInvoker invoker;
             CTarget target;
             CNestingCapture skin;
             CAsyncAction action(&invoker, &target, &CTarget::Run, nullptr, nullptr, &skin);
             action.Execute(); // uncaptured
             skin.Capture();
             action.Execute(); // captured: holds
             skin.Release();
             std::vector<int> depths;
             target.m_OnRun = [&] { depths.push_back(skin.m_Depth); };
             invoker.Drain();
             EXPECT_EQ(depths, (std::vector<int>{1, 1}));
             EXPECT_EQ(skin.m_Depth, 0);
         }},
        {"ADroppedCompletionEndsTheRunAndGivesTheHoldBackWithoutCalling",
         [] {
             CQueueInvoker invoker;
             CTarget target;
             CNestingCapture skin;
             CAsyncAction action(&invoker, &target, &CTarget::Run, nullptr, nullptr, &skin);
             Listener running(action.GetRunningChangedEvent());
             skin.Capture();
             action.Execute();
             skin.Release();
             invoker.Drop();
             EXPECT_EQ(target.m_Runs, 0);
             EXPECT_FALSE(action.IsRunning());
             EXPECT_EQ(running.m_Count, 2);
             EXPECT_EQ(skin.m_Depth, 0);
         }},
        {"AWrapperGoneBeforeItsStepRanGivesTheHoldBackAndTheStepRunsNothing",
         [] {
             CQueueInvoker invoker;
             CTarget target;
             CNestingCapture skin;
             {
                 CAsyncAction action(&invoker, &target, &CTarget::Run, nullptr, nullptr, &skin);
                 skin.Capture();
                 action.Execute();
                 skin.Release();
             }
             EXPECT_EQ(skin.m_Depth, 0);
             invoker.Drain();
             EXPECT_EQ(target.m_Runs, 0);
         }},
        {"AnAsyncActionFollowsItsTargetsEnabledState",
         [] {
             CQueueInvoker invoker;
             CTarget target;
             CAsyncAction action(&invoker, &target, &CTarget::Run, &CTarget::IsOn, &CTarget::GetOnChangedEvent);
             Listener enabled(action.GetEnabledChangedEvent());
             target.m_On = false;
             target.m_OnChanged.Notify();
             EXPECT_FALSE(action.IsEnabled());
             EXPECT_EQ(enabled.m_Count, 1);
         }},
        {"SetEnabledWithTheCurrentValueNotifiesNothingAndANewValueOnce",
         [] {
             CTarget target;
             TActionWrapper<CTarget> action(&target, &CTarget::Run);
             Listener enabled(action.GetEnabledChangedEvent());
             action.SetEnabled(true);
             EXPECT_EQ(enabled.m_Count, 0);
             action.SetEnabled(false);
             EXPECT_EQ(enabled.m_Count, 1);
             EXPECT_FALSE(action.IsEnabled());
         }},
        {"SetEnabledThroughATargetThatReportsItselfNotifiesOnceThroughTheRelay",
         [] {
             CTarget target;
             TActionWrapper<CTarget> action(&target, &CTarget::Run, &CTarget::IsOn, &CTarget::SetOn,
                                            &CTarget::GetOnChangedEvent);
             Listener enabled(action.GetEnabledChangedEvent());
             target.m_OnRun = nullptr;
             action.SetEnabled(false);
             EXPECT_FALSE(target.m_On);
             EXPECT_EQ(enabled.m_Count, 0) << "the target raises its own event";
             target.m_OnChanged.Notify();
             EXPECT_EQ(enabled.m_Count, 1);
         }},
        {"AnArgumentCommandWithoutTargetOrFunctionDoesNothing",
         [] {
             using Command = Pellam::Core::TArgCommand<CTarget, int>;
             CTarget target;
             Pellam::Core::TArgCommandWrapper<Command> noTarget(Command(nullptr, &CTarget::Take), 3);
             Pellam::Core::TArgCommandWrapper<Command> noFunction(Command(&target, nullptr), 3);
             noTarget.Execute();
             noFunction.Execute();
             EXPECT_TRUE(target.m_Taken.empty());
             Pellam::Core::TArgCommandWrapper<Command> bound(Command(&target, &CTarget::Take), 3);
             bound.Execute();
             EXPECT_EQ(target.m_Taken, (std::vector<int>{3}));
         }},
        {"ADoubleValueNotifiesItsFirstStoreAndNoEqualOneButEveryNaN",
         [] {
             Pellam::Core::TValue<double, CEventProvider, Pellam::Core::DefaultEqualFunctor<double>> value;
             Listener changed(value.GetValueChangedEvent());
             value.SetValue(0.0);
             EXPECT_EQ(changed.m_Count, 1) << "the first store always notifies, even of the initial value";
             value.SetValue(0.0);
             EXPECT_EQ(changed.m_Count, 1);
             value.SetValue(60.0);
             EXPECT_EQ(changed.m_Count, 2);
             const double nan = std::numeric_limits<double>::quiet_NaN();
             EXPECT_FALSE(value.IsEqual(nan));
             value.SetValue(nan);
             value.SetValue(nan);
             EXPECT_EQ(changed.m_Count, 4) << "a NaN is never equal";
             EXPECT_TRUE(std::isnan(value.GetValue()));
         }},
        {"ABoolValueNotifiesOnlyChanges",
         [] {
             Pellam::Core::TValue<bool, CEventProvider, Pellam::Core::DefaultEqualFunctor<bool>> value;
             Listener changed(value.GetValueChangedEvent());
             value.SetValue(false);
             value.SetValue(false);
             value.SetValue(true);
             EXPECT_EQ(changed.m_Count, 2);
         }},
    };

    class GUIActionWrappers : public testing::TestWithParam<CCase>
    {};

    TEST_P(GUIActionWrappers, EdgeCase)
    {
        GetParam().m_Check();
    }

    INSTANTIATE_TEST_SUITE_P(Cases, GUIActionWrappers, testing::ValuesIn(kCases),
                             [](const testing::TestParamInfo<CCase>& info) { return std::string(info.param.m_Name); });
} // namespace GUIActionWrappersTest
