// Parameter viewers and controls: what a widget draws of a parameter (position, text, gesture state) and how it
// edits it (by position, by typed text, back to the default).

#include "DataModel/DescriptionTestSupport.h"
#include "DataModel/TimerProxyTestSupport.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CConstCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamTextControl.h"
#include "Pellam/DataModel/CParamTextViewer.h"
#include "Pellam/DataModel/CParamViewer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ParamViewerTest
{
    using DescriptionTest::TScopedListener;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Controls::CBaseParamViewer;
    using Pellam::DataModel::Controls::CParamControl;
    using Pellam::DataModel::Controls::CParamTextControl;
    using Pellam::DataModel::Controls::CParamTextViewer;
    using Pellam::DataModel::Controls::CParamViewer;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CConstCaptureParamTimerProxy;

    using Listener = TScopedListener<IEventProvider>;

    // A parameter whose description is set in place, its value then set inside the range.
    std::unique_ptr<CCaptureParam> MakeParam(int type, double min, double max, double value, const char* unit = nullptr)
    {
        auto param = std::make_unique<CCaptureParam>();
        param->GetWritableInfo().SetType(type);
        param->GetWritableInfo().SetMin(min);
        param->GetWritableInfo().SetMax(max);
        // The default sits on the lower bound, so a test of the reset has to set another default
        // to tell a reset from a clamp.
        param->GetWritableInfo().SetDefault(min);
        param->GetWritableInfo().SetUnit(unit);
        param->SetValue(value);
        return param;
    }

    // The position is the value's share of the range times the zoom, held to at most 1. With zoom
    // 2 and range 0 to 10, the value 4 gives 0.4 * 2 = 0.8, and 9 gives 1.8, cut to 1.
    TEST(ParamViewer, FollowsTheValueAndTheMapping)
    {
        auto param = MakeParam(2, 0, 10, 2.5);
        CParamViewer viewer(param.get());
        EXPECT_EQ(viewer.GetParam(), param.get());
        // Equal addresses show that the viewer hands out the parameter's own description and not a
        // copy.
        EXPECT_EQ(viewer.GetParamInfo(), &param->GetInfo());
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.25);

        // Listening starts after construction, so the count holds just the zoom and the later
        // value changes.
        Listener moved(viewer.GetPositionChangedEvent());
        viewer.SetZoom(2);
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.5);
        EXPECT_EQ(moved.m_Count, 1);

        param->SetValue(4);
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.8);
        param->SetValue(9);
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 1.0) << "clamped to the window";
        // 8 maps to 1.6 and is cut to 1 as 9 was. The three notifications are the zoom, the value
        // 4 and the value 9.
        param->SetValue(8);
        EXPECT_EQ(moved.m_Count, 3) << "a value that leaves the position in place notifies nothing";

        // The value is still 8, so the new range gives 8 / 20 * 2 = 0.8, without any call on the
        // viewer.
        param->GetWritableInfo().SetMax(20);
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.8) << "a new range moves the position";
    }

    // Two gesture states live side by side: GetCapture() reports the parameter's, IsCaptured() the
    // viewer's own. Code that asks whether the parameter is held has to read the first.
    TEST(ParamViewer, MirrorsTheParametersGestureButKeepsItsOwn)
    {
        auto param = MakeParam(2, 0, 1, 0);
        CParamViewer viewer(param.get());
        param->Capture();
        EXPECT_TRUE(viewer.GetCapture().IsCaptured());
        EXPECT_FALSE(viewer.IsCaptured()) << "only a control drives the viewer's own gesture state";
        param->Release();
        EXPECT_FALSE(viewer.GetCapture().IsCaptured());
    }

    // Connect replaces the earlier link, so no Disconnect is needed between two parameters. The
    // position is taken from the new one at once: 5 / 10 = 0.5, then 25 / 100 = 0.25.
    TEST(ParamViewer, ConnectingAnotherParameterLeavesTheFirst)
    {
        auto first = MakeParam(2, 0, 10, 5);
        auto second = MakeParam(2, 0, 100, 25);
        CParamViewer viewer;
        EXPECT_EQ(viewer.GetParamInfo(), nullptr);
        viewer.Connect(first.get());
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.5);
        viewer.Connect(second.get());
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.25);

        // Attached after both connections, the listener would count just what still arrives from
        // the first parameter.
        Listener moved(viewer.GetPositionChangedEvent());
        first->SetValue(10);
        first->Capture();
        EXPECT_EQ(moved.m_Count, 0);
        EXPECT_FALSE(viewer.GetCapture().IsCaptured());

        // A null parameter detaches as well. The zero count below covers this call too: letting go
        // of the parameter moves no position and notifies nothing.
        viewer.SetParam(nullptr);
        EXPECT_EQ(viewer.GetParamInfo(), nullptr);
        second->SetValue(100);
        EXPECT_EQ(moved.m_Count, 0);
    }

    TEST(ParamViewer, DisconnectLetsTheParameterGo)
    {
        auto param = MakeParam(2, 0, 10, 5);
        CParamViewer viewer(param.get());
        // Three positions lie at 0, 0.5 and 1, so the value 5 rests on the middle one and is not
        // shifted.
        viewer.SetPositionsCount(3);
        viewer.Disconnect();
        EXPECT_EQ(viewer.GetParam(), nullptr);
        EXPECT_EQ(viewer.GetParamInfo(), nullptr);
        // The parameter is destroyed while the viewer lives on, so a pointer or subscription kept
        // past Disconnect would dangle in the next call.
        param.reset();
        // With the parameter still connected, zoom 3 would give 1.5, cut to 1. The unchanged 0.5
        // shows that nothing was recalculated.
        viewer.SetZoom(3);
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.5) << "without a parameter the position stays";
    }

    TEST(ParamViewer, FollowsATimerProxyOnTheInterfaceThread)
    {
        // The test's thread plays both sides: the parameter changes, and the viewer sees it at the next tick.
        Pellam::Platform::RunLoop::CVirtualClock clock;
        Pellam::Platform::RunLoop::CRunLoop loop;
        Pellam::GUI::COSXTimerProvider timers(&loop);
        auto param = MakeParam(2, 0, 10, 0);
        // The proxy stands between parameter and viewer and uses both the parameter and the
        // timers. It is declared after them, and the viewer after it, so destruction runs from the
        // viewer back to the loop.
        CConstCaptureParamTimerProxy proxy(param.get(), &timers);
        CParamViewer viewer(&proxy);
        Listener moved(viewer.GetPositionChangedEvent());

        param->SetValue(5);
        param->SetValue(7.5);
        // Both values are already set, but the proxy passes nothing on before its timer fires, so
        // the viewer still shows the start value.
        EXPECT_EQ(viewer.GetPosition(), 0.0);
        // One period makes the timer due, and running the loop delivers the tick. The two changes
        // made before it arrive as one notification carrying the last value, 7.5 / 10 = 0.75.
        clock.Advance(TimerProxyTest::kPeriodMs);
        loop.RunUntilIdle();
        EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.75);
        EXPECT_EQ(moved.m_Count, 1);
    }

    // The member order matters: the control is built from the parameter and must be destroyed
    // before it, so m_param stays declared first.
    class ParamControl : public ::testing::Test
    {
    protected:
        std::unique_ptr<CCaptureParam> m_param = MakeParam(2, 0, 10, 5);
        CParamControl m_control{m_param.get()};
    };

    TEST_F(ParamControl, SetsThePositionWithinTheRange)
    {
        struct SCase
        {
            double m_position;
            double m_value;
        };
        // Positions are clamped to 0 to 1 before they are mapped: 1.5 counts as 1 and gives 10, -1
        // counts as 0 and gives 0. The last row leaves 2.5, which the check after the loop relies
        // on.
        const SCase cases[] = {{0.7, 7}, {1.5, 10}, {-1, 0}, {0.25, 2.5}};
        for (const SCase& c : cases)
        {
            m_control.SetPosition(c.m_position);
            EXPECT_DOUBLE_EQ(m_param->GetValue(), c.m_value) << "position " << c.m_position;
        }
        m_control.SetPosition(std::numeric_limits<double>::quiet_NaN());
        EXPECT_DOUBLE_EQ(m_param->GetValue(), 2.5) << "not a number sets nothing";
        // Reversed, the top position stands for the lower bound, so 1 sets 0 where it would
        // otherwise set 10.
        m_control.SetReverse(true);
        m_control.SetPosition(1);
        EXPECT_DOUBLE_EQ(m_param->GetValue(), 0.0);
    }

    TEST_F(ParamControl, ResetsToTheDefault)
    {
        // 3 differs from both the current 5 and the lower bound 0, so no other path could produce
        // it.
        m_param->GetWritableInfo().SetDefault(3);
        m_control.ResetToDefault();
        EXPECT_DOUBLE_EQ(m_param->GetValue(), 3.0);
    }

    TEST_F(ParamControl, DisabledItChangesNothing)
    {
        Listener enabledChanged(m_control.GetEnabledChangedEvent());
        m_control.SetEnabled(false);
        // Repeating the state already set notifies nothing, hence a count of 1 after two calls.
        m_control.SetEnabled(false);
        EXPECT_EQ(enabledChanged.m_Count, 1);
        // Enabled, this would set 7 and the reset below would set 1. The value stays 5, so both
        // edits were dropped.
        m_control.SetPosition(0.7);
        m_param->GetWritableInfo().SetDefault(1);
        m_control.ResetToDefault();
        EXPECT_DOUBLE_EQ(m_param->GetValue(), 5.0);

        m_control.Capture();
        // Enabling in the middle of a gesture neither ends it nor starts a new one; the capture
        // made while disabled is still held.
        m_control.SetEnabled(true);
        EXPECT_TRUE(m_param->IsCaptured()) << "gestures still pass while disabled";
        m_control.Release();
    }

    // The control announces its capture before the parameter's and its release after it, so
    // whoever listens to the control sees the whole of the parameter's gesture inside the
    // control's.
    TEST_F(ParamControl, BracketsTheParametersGestureWithItsOwn)
    {
        // The callbacks write to this vector by reference, so it is declared before the listeners
        // and outlives them.
        std::vector<std::string> log;
        Listener controlCapture(m_control.GetCaptureEvent(), [&] { log.push_back("control capture"); });
        Listener controlRelease(m_control.GetReleaseEvent(), [&] { log.push_back("control release"); });
        Listener paramCapture(m_param->GetCaptureEvent(), [&] { log.push_back("param capture"); });
        Listener paramRelease(m_param->GetReleaseEvent(), [&] { log.push_back("param release"); });

        // Captures nest, whether made through the gesture object or the control itself. Two
        // captures and two releases log just four entries: the first capture and the last release
        // count.
        m_control.GetCapture().Capture();
        m_control.Capture();
        EXPECT_TRUE(m_control.IsCaptured());
        // CParamControl has a GetCapture of its own, so the base class must be named to reach the
        // mirrored state.
        EXPECT_TRUE(m_control.CBaseParamViewer::GetCapture().IsCaptured()) << "the mirror follows the parameter";
        m_control.Release();
        m_control.Release();
        const std::vector<std::string> expected = {"control capture", "param capture", "param release",
                                                   "control release"};
        EXPECT_EQ(log, expected);
    }

    TEST_F(ParamControl, DisconnectForgetsTheTarget)
    {
        m_control.Disconnect();
        EXPECT_EQ(m_control.GetTarget(), nullptr);
        // From here each call runs without a target. The test has no value left to compare and
        // passes by reaching its end.
        m_param.reset();
        m_control.SetPosition(0.5);
        m_control.ResetToDefault();
        m_control.Capture();
        m_control.Release();
        SUCCEED() << "nothing reached the parameter that had gone";
    }

    TEST(ParamControlConnect, ConnectsAfterConstruction)
    {
        auto param = MakeParam(2, 0, 10, 7.5);
        CParamControl control;
        // A position set before there is a target is not kept for later: after Connect the control
        // shows the parameter's 7.5 / 10 = 0.75.
        control.SetPosition(0.5);
        EXPECT_EQ(control.GetTarget(), nullptr);
        control.Connect(param.get());
        EXPECT_EQ(control.GetTarget(), param.get());
        EXPECT_DOUBLE_EQ(control.GetPosition(), 0.75);
        EXPECT_DOUBLE_EQ(control.GetSensitivity(), 5.0);
        EXPECT_EQ(control.GetFineFactor(), 10);
    }

    // Fine mode splits each step, not each position: 11 positions have 10 steps, so factor 10
    // gives 10 * 10 + 1 = 101.
    TEST(ParamControlFinePositions, MultiplyThePositionsCountWhileOn)
    {
        auto param = MakeParam(2, 0, 10, 0);
        CParamControl control(param.get());
        control.SetPositionsCount(11);
        control.SetFinePositions(true);
        EXPECT_TRUE(control.IsFinePositions());
        EXPECT_EQ(control.GetPositionsCount(), 101);
        // With 101 positions the step is 0.01, so 0.123 snaps to 0.12 and the value becomes 1.2.
        // The 11 coarse positions would have given 1.
        control.SetPosition(0.123);
        EXPECT_DOUBLE_EQ(param->GetValue(), 1.2);

        control.SetFineFactor(5);
        EXPECT_EQ(control.GetPositionsCount(), 51) << "a new factor while on applies at once";
        // A factor below 1 is raised to 1, which leaves 10 * 1 + 1 = 11 positions even though fine
        // mode is still on.
        control.SetFineFactor(0);
        EXPECT_EQ(control.GetFineFactor(), 1);
        EXPECT_EQ(control.GetPositionsCount(), 11);
        // Back to 10 first: with factor 1 the count would be 11 in either mode, and switching off
        // would prove nothing.
        control.SetFineFactor(10);

        control.SetFinePositions(false);
        EXPECT_FALSE(control.IsFinePositions());
        EXPECT_EQ(control.GetPositionsCount(), 11);
    }

    // A type 1 parameter from 0 to 10 has 11 values and the control takes that count by itself.
    // Finer positions would fall between the values, so the switch stays off; callers must read
    // IsFinePositions to learn whether it took.
    TEST(ParamControlFinePositions, AreRefusedBeyondTheIntegerSteps)
    {
        auto param = MakeParam(1, 0, 10, 0);
        CParamControl control(param.get());
        EXPECT_EQ(control.GetPositionsCount(), 11);
        control.SetFinePositions(true);
        EXPECT_FALSE(control.IsFinePositions());
        EXPECT_EQ(control.GetPositionsCount(), 11);
    }

    // A count of -1 means no fixed positions, so there are no steps to multiply. The mode is
    // switched on, yet the count stays and no change is announced.
    TEST(ParamControlFinePositions, ChangeNothingOnAContinuousControl)
    {
        auto param = MakeParam(2, 0, 10, 0);
        CParamControl control(param.get());
        Listener changed(control.GetChangedEvent());
        control.SetFinePositions(true);
        EXPECT_TRUE(control.IsFinePositions());
        EXPECT_EQ(control.GetPositionsCount(), -1);
        EXPECT_EQ(changed.m_Count, 0);
    }

    TEST(ParamTextViewer, ShowsTheDescriptionsTextAndTheUnit)
    {
        auto param = MakeParam(2, 0, 100, 42.5, "dB");
        auto unitless = MakeParam(2, 0, 100, 42.5);
        CParamTextViewer viewer(param.get());
        EXPECT_STREQ(viewer.GetValue(), "42.50 dB");

        viewer.Connect(unitless.get());
        // Connecting rebuilds the text at once from the new parameter's value and description.
        EXPECT_STREQ(viewer.GetValue(), "42.50 ") << "the space stays without a unit";
    }

    TEST(ParamTextViewer, CountsInWholeNumbersForBooleansIntegersAndTriggers)
    {
        struct SCase
        {
            int m_type;
            double m_value;
            const char* m_text;
        };
        // Type 2 keeps a decimal, the other types here print whole numbers: 3.25 reads "3.2" under
        // type 2 and "3" under type -1.
        const SCase cases[] = {{0, 1, "1"}, {1, 3, "3"}, {3, 1, "1"}, {-1, 3.25, "3"}, {2, 3.25, "3.2"}};
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.m_type);
            auto param = MakeParam(c.m_type, 0, 10, c.m_value);
            CParamTextViewer viewer(param.get());
            // The bare pattern drops the unit and the space before it, which would otherwise trail
            // the number, as these parameters have no unit.
            viewer.GetTextConverter().SetContent("{value}");
            EXPECT_STREQ(viewer.GetValue(), c.m_text);
        }
    }

    TEST(ParamTextViewer, FollowsValueDescriptionAndGesture)
    {
        auto param = MakeParam(2, 0, 100, 10, "ms");
        CParamTextViewer viewer(param.get());
        Listener changed(viewer.GetValueChangedEvent());
        Listener captured(viewer.GetCaptureEvent());
        Listener released(viewer.GetReleaseEvent());

        param->SetValue(20);
        EXPECT_STREQ(viewer.GetValue(), "20.00 ms");
        EXPECT_EQ(changed.m_Count, 1);
        viewer.Update();
        EXPECT_EQ(changed.m_Count, 1) << "an unchanged text notifies nothing";

        // A change in the description alone rebuilds the text, although the value stays at 20.
        param->GetWritableInfo().SetUnit("s");
        EXPECT_STREQ(viewer.GetValue(), "20.00 s");
        EXPECT_EQ(changed.m_Count, 2);

        // Unlike CParamViewer, the text viewer takes the parameter's gesture as its own:
        // IsCaptured() and its capture and release events follow the parameter directly.
        param->Capture();
        EXPECT_TRUE(viewer.IsCaptured());
        param->Release();
        EXPECT_EQ(captured.m_Count, 1);
        EXPECT_EQ(released.m_Count, 1);

        viewer.Disconnect();
        EXPECT_FALSE(viewer.IsCaptured());
        param->SetValue(30);
        EXPECT_STREQ(viewer.GetValue(), "20.00 s") << "the last text stays";
        EXPECT_EQ(changed.m_Count, 2);
    }

    class ParamTextControl : public ::testing::Test
    {
    protected:
        std::unique_ptr<CCaptureParam> m_param = MakeParam(2, 0, 100, 50, "%");
        CParamTextControl m_control{m_param.get()};
    };

    // The typed number is clamped by the parameter's range, and the text is then rebuilt from the
    // value that was taken, so "150" ends as "100.00 %" and not as typed.
    TEST_F(ParamTextControl, TypingBeyondTheRangeSetsTheBound)
    {
        m_control.SetValue("150");
        EXPECT_DOUBLE_EQ(m_param->GetValue(), 100.0);
        EXPECT_STREQ(m_control.GetValue(), "100.00 %");

        m_control.SetValue("-20");
        EXPECT_DOUBLE_EQ(m_param->GetValue(), 0.0);
        EXPECT_STREQ(m_control.GetValue(), "0.00 %");
    }

    TEST_F(ParamTextControl, TheTypedTextIsShownThenTheValueTheParameterTook)
    {
        std::vector<std::string> texts;
        // Reading the text inside the callback catches the typed text, which is already replaced
        // by the time SetValue returns.
        Listener changed(m_control.GetValueChangedEvent(), [&] { texts.emplace_back(m_control.GetValue()); });
        // The parameter keeps its value: the typed text is announced, then replaced by the formatted value.
        m_control.SetValue("50");
        EXPECT_EQ(texts, (std::vector<std::string>{"50", "50.00 %"}));
        texts.clear();
        m_control.SetValue("50.00 %");
        EXPECT_EQ(texts, std::vector<std::string>{"50.00 %"}) << "a typed text equal to the display updates once";
    }

    TEST_F(ParamTextControl, TextThatDoesNotReadLeavesTheParameter)
    {
        // The cast gives the list a single element type; a bare nullptr beside string literals
        // would not deduce.
        for (const char* text : {"loud", "", "nan", static_cast<const char*>(nullptr)})
        {
            m_control.SetValue(text);
            EXPECT_DOUBLE_EQ(m_param->GetValue(), 50.0) << (text != nullptr ? text : "null");
            EXPECT_STREQ(m_control.GetValue(), "50.00 %") << "the parameter's text returns";
        }
        std::vector<std::string> texts;
        Listener changed(m_control.GetValueChangedEvent(), [&] { texts.emplace_back(m_control.GetValue()); });
        m_control.SetValue("loud");
        EXPECT_EQ(texts, (std::vector<std::string>{"loud", "50.00 %"}));
    }

    TEST_F(ParamTextControl, TypingItsOwnTextIsSafe)
    {
        // The leading number is read and the rest ignored, so this sets 25.
        m_control.SetValue("25 and more text than the buffer held before");
        // The argument may point at the very text the control is about to replace, so SetValue
        // must not read it after overwriting it.
        m_control.SetValue(m_control.GetValue());
        EXPECT_DOUBLE_EQ(m_param->GetValue(), 25.0);
        m_control.SetValue(m_control.GetValue());
        EXPECT_STREQ(m_control.GetValue(), "25.00 %");
    }

    TEST_F(ParamTextControl, PassesGesturesAndForgetsTheTargetOnDisconnect)
    {
        m_control.Capture();
        EXPECT_TRUE(m_param->IsCaptured());
        EXPECT_TRUE(m_control.IsCaptured());
        m_control.Release();
        EXPECT_FALSE(m_param->IsCaptured());

        m_control.Disconnect();
        EXPECT_EQ(m_control.GetTarget(), nullptr);
        m_param.reset();
        // Without a target no parameter reformats the text, so it stays as typed, with neither
        // decimals nor unit.
        m_control.SetValue("10");
        m_control.Capture();
        EXPECT_STREQ(m_control.GetValue(), "10");
    }
} // namespace ParamViewerTest
