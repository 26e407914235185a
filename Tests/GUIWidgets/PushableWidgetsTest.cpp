// The pushable widgets: the pushed state and its pictures, the parameter button's gestures, the action buttons and
// the toggle switch, each hosted in a window and driven at points of the window. Every gesture row gives the value
// reached, the edits the parameter saw and the state shown afterwards.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CButtonUserControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"
#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/Graphics/IRGBPixelAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace PushableWidgetsTest
{
    using namespace ModelWidgetFixture;
    using DM::Objects::CAction;

    // A parameter button as the skin builds one: a control, the pushed state, its pictures and the button's
    // gestures.
    class CTestParamButton : public GUI::CLightWidget
    {
    public:
        // The picture of the skipped state is left out.
        explicit CTestParamButton(DM::ICaptureParam* param, int skipped = -1)
            : m_Control(param), m_UserControl(nullptr, nullptr, this, &m_Control, &m_State)
        {
            // The widget's handlers pass mouse and keyboard events on to the user control, which
            // turns them into changes of m_Control and m_State.
            GetMouseHandler().SetNextTarget(&m_UserControl);
            GetKeyboardHandler().SetNextTarget(&m_UserControl);
            SetStatePictures(m_Graphics, C2DSize(20, 20), skipped);
            ConnectGraphics();
        }
        // The handlers belong to the base class and outlive the members declared here. The
        // graphics and both targets are taken off first, so that nothing points to a member
        // already destroyed.
        ~CTestParamButton() override
        {
            DisconnectGraphics();
            GetMouseHandler().SetNextTarget(nullptr);
            GetKeyboardHandler().SetNextTarget(nullptr);
        }

        // Overriding one GetGraphics hides the base class's others by name; the using declaration
        // after it brings them back.
        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        // The order of these members matters: m_Graphics is built on m_State, and m_UserControl
        // takes the addresses of m_Control and m_State. Declared last, the user control is also
        // the first to go, while both still exist.
        DM::Controls::CParamControl m_Control;
        GW::CPushableWidgetState m_State{this};
        GW::CPushableImageWidgetGraphics m_Graphics{m_State};
        GW::CButtonUserControl m_UserControl;
    };

    // Counts its runs; may run a hook as well.
    struct CCountingCommand : Core::ICommand
    {
        void Execute() override
        {
            // Counted before the hook runs, so the run is on record even when the hook deletes the
            // button that started it.
            ++m_Runs;
            if (m_Hook)
                m_Hook();
        }
        int m_Runs = 0;
        std::function<void()> m_Hook;
    };

    class PushableWidgetsTest : public CWidgetHostTest
    {
    public:
        // Reads the state from the screen: each state picture has a colour of its own, and StateOf
        // turns the pixel's colour back into the state. It thus checks the drawing as well as the
        // state object.
        int ShownState(double x = 2, double y = 2) { return StateOf(PixelAt(x, y)); }
        void Focus(GUI::ILightWidget& widget)
        {
            widget.SetFocus(true);
            Testing::ProcessEvents();
        }
        // The arrow keys as the keyboard sends them.
        static constexpr const char* kUpArrow = "\xEF\x9C\x80";
    };

    // One gesture on a widget at (0, 0)-(19, 19); the widget is at its top-left corner in the window at (40, 30).
    struct CGestureRow
    {
        const char* m_Name;
        // Runs once the widget is placed and focused, but before the counts are read, so edits
        // made here are left out of the row's numbers. Only the button test calls it.
        std::function<void(PushableWidgetsTest&)> m_Setup;
        std::function<void(PushableWidgetsTest&)> m_Gesture;
        // The value once the gesture is over. For the switch it is 0 in every row, since each
        // gesture ends with letting go.
        double m_Value;
        int m_Captures;
        int m_Releases;
    };

    TEST_F(PushableWidgetsTest, TheStateFollowsTheWidgetAndDisabledWinsOverPushed)
    {
        CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
        CTestParamButton button(&probe.m_Param);
        const auto placed = Place(button, C2DPoint(40, 30));
        EXPECT_EQ(ShownState(), GW::PushableWidget::kNormal);
        Move(5, 5);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kMouseOver);
        Down(5, 5);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kPushed);
        // Made after the press, so it sees only later changes of the pushed flag. The one it
        // counts is the release: disabling and enabling change the state shown but leave the flag
        // alone.
        CCounter pushedChanged(button.m_State.GetPushedChangedEvent());
        button.SetEnabled(false);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kDisabled) << "disabled while still pushed";
        EXPECT_TRUE(button.m_State.IsPushed());
        button.SetEnabled(true);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kPushed) << "pushed again once enabled";
        Up(5, 5);
        EXPECT_EQ(pushedChanged.m_Count, 1);
        // With the pointer away, hovering no longer hides the focus state underneath.
        Move(100, 100);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kFocused) << "the press gave it the focus";
    }

    // The button is built without the picture for the focused state. It is drawn once in the
    // normal state, which has a picture, and once focused, to tell a missing picture from a
    // drawing that never works.
    TEST_F(PushableWidgetsTest, AStateWithoutAPictureDrawsNothing)
    {
        CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
        CTestParamButton button(&probe.m_Param, GW::PushableWidget::kFocused);
        const auto placed = Place(button, C2DPoint(40, 30));
        Move(100, 100);
        // Draws the graphics alone into a bitmap of its own, so the window's background plays no
        // part in the pixel read back.
        const auto drawn = [&button] {
            Graphics::CDIBBitmap target(C2DSize(20, 20), 32);
            std::unique_ptr<Graphics::IDrawSurface> surface(target.CreateDrawSurface());
            button.m_Graphics.Draw(*surface);
            // The surface is given up before the pixels are read, so the drawing is finished and
            // the bitmap is not held by both at once.
            surface.reset();
            std::unique_ptr<Graphics::IRGBPixelAccess> pixels(target.CreatePixelAccess());
            return pixels->GetPixel(C2DPoint(10, 10));
        };
        // The red part carries the state; green and blue are the same in the pictures.
        EXPECT_EQ(drawn(), Core::CColor(static_cast<std::uint8_t>(StateRed(GW::PushableWidget::kNormal)), 200, 100));
        Focus(button);
        EXPECT_EQ(button.m_State.GetValue(), GW::PushableWidget::kFocused);
        EXPECT_TRUE(button.m_Graphics.IsTransparent());
        // Black is the bitmap's untouched content, so nothing at all was drawn. The hit test
        // agrees: where there is no picture, the point does not belong to the button.
        EXPECT_EQ(drawn(), Core::CColor(0, 0, 0));
        EXPECT_FALSE(button.m_Graphics.HitTest(C2DPoint(10, 10)));
    }

    // The parameter has the positions 0 to 3 and the default 2, so a step from 0 gives 1 and a
    // reset gives 2. The two can be told apart by the value alone.
    TEST_F(PushableWidgetsTest, ButtonGestures)
    {
        using T = PushableWidgetsTest;
        const auto none = [](T&) {};
        const CGestureRow rows[] = {
            {"click steps", none, [](T& t) { t.Click(5, 5); }, 1, 1, 1},
            {"click at the last loops", [](T&) {}, [](T& t) { t.Click(5, 5); }, 0, 1, 1},
            {"released outside: unchanged", none,
             [](T& t) {
                 t.Down(5, 5);
                 // Leaving with the button held already takes the push back, and the release
                 // outside steps nothing. The edit opened by the press is still closed.
                 t.Move(50, 50);
                 t.Up(50, 50);
             },
             0, 1, 1},
            {"dragged back in before the release", none,
             [](T& t) {
                 t.Down(5, 5);
                 // Leaving closes the first edit and coming back opens a second. That makes two
                 // captures and two releases, but only the release inside steps, once, from 0 to
                 // 1.
                 t.Move(50, 50);
                 t.Move(6, 6);
                 t.Up(6, 6);
             },
             1, 2, 2},
            {"Option-click resets", none, [](T& t) { t.Click(5, 5, 0, kOption); }, 2, 1, 1},
            {"right click resets", none, [](T& t) { t.Click(5, 5, 1); }, 2, 1, 1},
            {"double-click steps twice", none, [](T& t) { t.DoubleClick(5, 5); }, 2, 2, 2},
            {"Return steps at key up", none,
             [](T&) {
                 Testing::KeyDown("\r");
                 // A repeat of the held key. The step waits for the key up, so holding the key
                 // neither steps again nor opens another edit.
                 Testing::KeyDown("\r", 0, nullptr, 0, true);
                 Testing::KeyUp("\r");
             },
             1, 1, 1},
            {"an arrow steps forwards", none,
             [](T&) {
                 Testing::KeyDown(kUpArrow);
                 Testing::KeyUp(kUpArrow);
             },
             1, 1, 1},
            {"'d' resets", none, [](T&) { Testing::Key("d"); }, 2, 1, 1},
        };
        for (const CGestureRow& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            // Integer 0..3: four positions; default 2. The second row starts at the last position.
            CParamProbe probe(DM::eParamTypeInteger, 0, 3, 2);
            // The row is picked out by its name, so the name here and in the table must stay the
            // same. Otherwise the row would start at 0 and its click would give 1 where 0 is
            // expected.
            probe.m_Param.SetValue(std::string(row.m_Name) == "click at the last loops" ? 3 : 0);
            CTestParamButton button(&probe.m_Param);
            const auto placed = Place(button, C2DPoint(40, 30));
            Focus(button);
            row.m_Setup(*this);
            Move(5, 5);
            // Read after the focus, the setup and the move, so the differences below count only
            // the gesture's edits.
            const int captures = probe.m_Captures.m_Count;
            const int releases = probe.m_Releases.m_Count;
            row.m_Gesture(*this);
            EXPECT_EQ(probe.Value(), row.m_Value);
            EXPECT_EQ(probe.m_Captures.m_Count - captures, row.m_Captures);
            EXPECT_EQ(probe.m_Releases.m_Count - releases, row.m_Releases);
            EXPECT_FALSE(button.m_State.IsPushed());
            // The host is a member of the fixture and would outlive this pass's button, so it is
            // dropped while the button still exists.
            m_Host.reset();
        }
    }

    // Starts from the last position with the loop off. A plain click then leaves 3 and a reset
    // gives the default 1, so the value tells which of the two a click was.
    TEST_F(PushableWidgetsTest, WithoutLoopTheLastPositionStaysAndTheControlKeyCanReset)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 3, 1);
        probe.m_Param.SetValue(3);
        CTestParamButton button(&probe.m_Param);
        button.m_UserControl.SetLoop(false);
        const auto placed = Place(button, C2DPoint(40, 30));
        Click(5, 5);
        EXPECT_EQ(probe.Value(), 3);
        Click(5, 5, 0, kOption);
        EXPECT_EQ(probe.Value(), 1) << "Option resets by default";
        probe.m_Param.SetValue(3);
        // Replaces the reset key and does not add a second one: after this, Option has no effect
        // and Control resets.
        button.m_UserControl.SetResetModifierKey(GUI::kModifierControl);
        Click(5, 5, 0, kOption);
        EXPECT_EQ(probe.Value(), 3) << "Option is a plain click now";
        Click(5, 5, 0, kControl);
        EXPECT_EQ(probe.Value(), 1);
    }

    // Shift turns fine positions on: n positions become (n - 1) x 10 + 1, and the step keys keep the last click's
    // mode.
    TEST_F(PushableWidgetsTest, AShiftClickStepsByAFineStep)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        CTestParamButton button(&probe.m_Param);
        // Five positions on 0..1 lie 0.25 apart. The fine ones number 41 and lie 0.025 apart, so
        // the Shift-click goes from 0.25 to 0.275 and the Return after it to 0.3.
        button.m_Control.SetPositionsCount(5);
        const auto placed = Place(button, C2DPoint(40, 30));
        Move(5, 5);
        Click(5, 5);
        EXPECT_DOUBLE_EQ(probe.Value(), 0.25);
        Click(5, 5, 0, kShift);
        EXPECT_DOUBLE_EQ(probe.Value(), 0.275);
        Focus(button);
        Testing::KeyDown("\r");
        Testing::KeyUp("\r");
        EXPECT_DOUBLE_EQ(probe.Value(), 0.3) << "still fine";
        // A click without Shift switches the fine positions off again. From 0.3, which is no
        // coarse position, it goes to the coarse position 0.5 and not to 0.3 + 0.25 = 0.55.
        Click(5, 5);
        EXPECT_DOUBLE_EQ(probe.Value(), 0.5);
    }

    // A real parameter with no positions count has nothing to step through, so the release keeps
    // the value. The push is still shown, and still is one edit.
    TEST_F(PushableWidgetsTest, AContinuousParameterOnlyShowsThePush)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        probe.m_Param.SetValue(0.3);
        CTestParamButton button(&probe.m_Param);
        const auto placed = Place(button, C2DPoint(40, 30));
        Down(5, 5);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kPushed);
        Up(5, 5);
        EXPECT_EQ(probe.Value(), 0.3);
        EXPECT_EQ(probe.m_Captures.m_Count, 1);
        EXPECT_EQ(probe.m_Releases.m_Count, 1);
    }

    // Checks what is left after each gesture: the value back at 0, the edits closed and the switch
    // no longer down. The values during the hold are checked in the next test.
    TEST_F(PushableWidgetsTest, ToggleSwitchGestures)
    {
        using T = PushableWidgetsTest;
        const auto none = [](T&) {};
        const CGestureRow rows[] = {
            {"press and release", none, [](T& t) { t.Click(5, 5); }, 0, 1, 1},
            {"leave, come back and release outside", none,
             [](T& t) {
                 t.Down(5, 5);
                 t.Move(50, 50);
                 // Coming back presses the switch again and opens a second edit, which the second
                 // leaving closes. The release outside then finds nothing to do.
                 t.Move(6, 6);
                 t.Move(50, 50);
                 t.Up(50, 50);
             },
             0, 2, 2},
            {"held Return", none,
             [](T&) {
                 Testing::KeyDown("\r");
                 // The repeat of a held key must not press a second time, or the edit count would
                 // be two.
                 Testing::KeyDown("\r", 0, nullptr, 0, true);
                 Testing::KeyUp("\r");
             },
             0, 1, 1},
            {"double-click", none, [](T& t) { t.DoubleClick(5, 5); }, 0, 2, 2},
        };
        for (const CGestureRow& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
            GW::CGUIImageParamToggleSwitch toggle(&probe.m_Param);
            SetStatePictures(toggle.m_Graphics, C2DSize(20, 20));
            const auto placed = Place(toggle, C2DPoint(40, 30));
            // Needed by the Return row; the mouse rows work with or without it.
            Focus(toggle);
            Move(5, 5);
            row.m_Gesture(*this);
            EXPECT_EQ(probe.Value(), row.m_Value);
            EXPECT_EQ(probe.m_Captures.m_Count, row.m_Captures);
            EXPECT_EQ(probe.m_Releases.m_Count, row.m_Releases);
            EXPECT_FALSE(toggle.m_UserControl.IsDown());
            m_Host.reset();
        }
    }

    // Reads the value at each point of the gesture, which the table of switch gestures cannot
    // show, since every one of its rows ends at 0.
    TEST_F(PushableWidgetsTest, TheToggleSwitchHoldsTheMaximumExactlyWhileHeld)
    {
        CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
        GW::CGUIImageParamToggleSwitch toggle(&probe.m_Param);
        SetStatePictures(toggle.m_Graphics, C2DSize(20, 20));
        const auto placed = Place(toggle, C2DPoint(40, 30));
        Move(5, 5);
        Down(5, 5);
        EXPECT_EQ(probe.Value(), 1);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kPushed);
        Move(50, 50);
        EXPECT_EQ(probe.Value(), 0) << "leaving lets go";
        Move(6, 6);
        EXPECT_EQ(probe.Value(), 1) << "coming back presses again";
        Up(6, 6);
        EXPECT_EQ(probe.Value(), 0);

        Focus(toggle);
        // An arrow key acts as Return does, holding the maximum until its key up.
        Testing::KeyDown(kUpArrow);
        EXPECT_EQ(probe.Value(), 1);
        Testing::KeyUp(kUpArrow);
        EXPECT_EQ(probe.Value(), 0);
    }

    TEST_F(PushableWidgetsTest, ActionButtonGestures)
    {
        const struct
        {
            const char* m_Name;
            // Makes the action run at the press and not at the release.
            bool m_OnPress;
            // Gets the left command so that a row can store its runs between press and release. A
            // row that does not look leaves the count at 0.
            std::function<void(PushableWidgetsTest&, const CCountingCommand& left, int& runsAtPress)> m_Gesture;
            int m_Runs;
            int m_RightRuns;
            // Tells a run at the press from one at the release: the total is 1 in both cases, but
            // this is 1 only when the press did it.
            int m_RunsAtPress;
        } rows[] = {
            {"click: at the release", false,
             [](PushableWidgetsTest& t, const CCountingCommand& left, int& atPress) {
                 t.Down(5, 5);
                 atPress = left.m_Runs;
                 t.Up(5, 5);
             },
             1, 0, 0},
            {"released outside: never", false,
             [](PushableWidgetsTest& t, const CCountingCommand&, int&) {
                 t.Down(5, 5);
                 t.Move(50, 50);
                 t.Up(50, 50);
             },
             0, 0, 0},
            {"left and come back: once at the release", false,
             [](PushableWidgetsTest& t, const CCountingCommand&, int&) {
                 t.Down(5, 5);
                 t.Move(50, 50);
                 t.Move(6, 6);
                 t.Up(6, 6);
             },
             1, 0, 0},
            {"execute on press: at the press only", true,
             [](PushableWidgetsTest& t, const CCountingCommand& left, int& atPress) {
                 t.Down(5, 5);
                 // The action has run by now. The release that follows must not run it again,
                 // which the total of 1 shows.
                 atPress = left.m_Runs;
                 t.Up(5, 5);
             },
             1, 0, 1},
            {"right click: the right action", false,
             [](PushableWidgetsTest& t, const CCountingCommand&, int&) { t.Click(5, 5, 1); }, 0, 1, 0},
            {"Return: at key up", false,
             [](PushableWidgetsTest&, const CCountingCommand& left, int& atPress) {
                 Testing::KeyDown("\r");
                 atPress = left.m_Runs;
                 Testing::KeyUp("\r");
             },
             1, 0, 0},
            {"double-click: twice", false,
             [](PushableWidgetsTest& t, const CCountingCommand&, int&) { t.DoubleClick(5, 5); }, 2, 0, 0},
            {"other keys pass", false, [](PushableWidgetsTest&, const CCountingCommand&, int&) { Testing::Key("x"); },
             0, 0, 0},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            // The test keeps plain pointers to both commands to read their runs after the gesture.
            // Left and right have separate commands, so a click that ran the wrong side would
            // show.
            auto* left = new CCountingCommand();
            auto* right = new CCountingCommand();
            CAction action(left, 1);
            CAction rightAction(right, 1);
            GW::CGUIImageActionButton button(&action, &rightAction);
            SetStatePictures(button.m_Graphics, C2DSize(20, 20));
            button.m_UserControl.SetExecuteOnMouseDown(row.m_OnPress);
            // The left control's captures and the right control's captures and releases are
            // counted. The checks compare them with each other and not with fixed numbers, so a
            // row without a push passes with 0 throughout.
            CCounter captures(button.m_ActionControl.GetCaptureEvent());
            CCounter rightCaptures(button.m_RightActionControl.GetCaptureEvent());
            CCounter releases(button.m_RightActionControl.GetReleaseEvent());
            const auto placed = Place(button, C2DPoint(40, 30));
            Focus(button);
            int runsAtPress = 0;
            Move(5, 5);
            row.m_Gesture(*this, *left, runsAtPress);
            EXPECT_EQ(left->m_Runs, row.m_Runs);
            EXPECT_EQ(right->m_Runs, row.m_RightRuns);
            EXPECT_EQ(runsAtPress, row.m_RunsAtPress);
            EXPECT_EQ(captures.m_Count, rightCaptures.m_Count) << "both controls are captured for every push";
            EXPECT_EQ(releases.m_Count, rightCaptures.m_Count);
            EXPECT_FALSE(button.m_State.IsPushed());
            m_Host.reset();
        }
    }

    // The button takes its enabled state from the action, in both directions and without any
    // input: a change of the action alone repaints it.
    TEST_F(PushableWidgetsTest, AnActionButtonIsEnabledWhileItsActionIs)
    {
        CAction action;
        GW::CGUIImageActionButton button(&action, nullptr);
        SetStatePictures(button.m_Graphics, C2DSize(20, 20));
        const auto placed = Place(button, C2DPoint(40, 30));
        EXPECT_EQ(ShownState(), GW::PushableWidget::kNormal);
        action.SetEnabled(false);
        EXPECT_FALSE(button.IsEnabled());
        EXPECT_EQ(ShownState(), GW::PushableWidget::kDisabled);
        action.SetEnabled(true);
        EXPECT_EQ(ShownState(), GW::PushableWidget::kNormal);

        GW::CGUIImageActionButton unbound(nullptr, nullptr);
        EXPECT_FALSE(unbound.IsEnabled()) << "no action, nothing to run";
        // A button built without an action is disabled, not broken. Connecting an enabled action
        // later is enough to switch it on.
        unbound.m_ActionControl.Connect(&action);
        EXPECT_TRUE(unbound.IsEnabled());
    }

    TEST_F(PushableWidgetsTest, AnInvisibleActionButtonDrawsNothingAndTakesClicksEverywhere)
    {
        auto* command = new CCountingCommand();
        CAction action(command, 1);
        GW::CGUIInvisibleActionButton button(&action, nullptr);
        button.SetSize(C2DSize(30, 30));
        const auto placed = Place(button, C2DPoint(40, 30));
        // Taken outside the area, as the colour the area must show when nothing is drawn.
        const std::uint32_t background = PixelAt(-5, -5);
        EXPECT_EQ(PixelAt(15, 15), background);
        // Opposite corners of the 30 x 30 area, its first and last points. Both must run the
        // action, although there is no picture to hit.
        Click(0, 0);
        Click(29, 29);
        EXPECT_EQ(command->m_Runs, 2);
        action.SetEnabled(false);
        EXPECT_FALSE(button.IsEnabled());
        // The state is still kept up although no picture shows it; the click after it has to be
        // ignored for that reason.
        EXPECT_EQ(button.m_State.GetValue(), GW::PushableWidget::kDisabled);
        Click(15, 15);
        EXPECT_EQ(command->m_Runs, 2);
        action.SetEnabled(true);
        EXPECT_TRUE(button.IsEnabled());
    }

    // An action that reloads the skin deletes the button while its click is being handled.
    TEST_F(PushableWidgetsTest, AnActionThatDeletesItsButtonEndsTheGesture)
    {
        for (const bool onPress : {false, true})
        {
            SCOPED_TRACE(onPress);
            Graphics::C2DEmptyGraphics area(true);
            area.SetSize(C2DSize(100, 100));
            // The button hangs below this root and not directly in the host, so deleting it in
            // mid-click leaves the hosted widget in place.
            GUI::LightWidgets::CGraphicsLightWidget root(&area, 0);
            auto* command = new CCountingCommand();
            CAction action(command, 1);
            auto* button = new GW::CGUIImageActionButton(&action, nullptr);
            SetStatePictures(button->m_Graphics, C2DSize(20, 20));
            button->m_UserControl.SetExecuteOnMouseDown(onPress);
            root.AddChild(button, 1, nullptr);
            // Runs inside the command, called from the button's own handling of the click. Once it
            // returns, that handling may touch nothing of the button. The button leaves the root
            // before it is deleted, and the cleared pointer proves that the hook ran.
            command->m_Hook = [&] {
                root.RemoveChild(button);
                delete button;
                button = nullptr;
            };
            const auto placed = Place(root, C2DPoint(40, 30));
            Click(5, 5);
            EXPECT_EQ(button, nullptr);
            EXPECT_EQ(command->m_Runs, 1);
            // Only the empty root is under the pointer now. The click must reach nothing, so the
            // count stays at 1.
            Click(5, 5);
            EXPECT_EQ(command->m_Runs, 1);
            m_Host.reset();
        }
    }

    // A gesture the widget never sees end: the widget goes, or it loses the focus during a key gesture. The
    // parameter's edit is closed and a switch lets go first.
    TEST_F(PushableWidgetsTest, GesturesLeftOpenAreClosedOnDestructionAndFocusLoss)
    {
        enum class EEnd
        {
            kDestroyed,
            kFocusLost
        };
        const struct
        {
            const char* m_Name;
            bool m_Toggle;
            // Only begins the gesture: a press or key down whose end is left to m_End.
            std::function<void(PushableWidgetsTest&)> m_Start;
            EEnd m_End;
        } rows[] = {
            {"button held by the mouse, destroyed", false, [](PushableWidgetsTest& t) { t.Down(5, 5); },
             EEnd::kDestroyed},
            {"button right-held, destroyed", false, [](PushableWidgetsTest& t) { t.Down(5, 5, 1); }, EEnd::kDestroyed},
            {"button on Return, focus lost", false, [](PushableWidgetsTest&) { Testing::KeyDown("\r"); },
             EEnd::kFocusLost},
            {"switch held by the mouse, destroyed", true, [](PushableWidgetsTest& t) { t.Down(5, 5); },
             EEnd::kDestroyed},
            {"switch on Return, focus lost", true, [](PushableWidgetsTest&) { Testing::KeyDown("\r"); },
             EEnd::kFocusLost},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
            std::unique_ptr<GUI::CLightWidget> widget;
            if (row.m_Toggle)
            {
                auto toggle = std::make_unique<GW::CGUIImageParamToggleSwitch>(&probe.m_Param);
                SetStatePictures(toggle->m_Graphics, C2DSize(20, 20));
                // The pictures have to be set through the switch's own type; after that the base
                // pointer lets both kinds share the rest of the pass.
                widget = std::move(toggle);
            }
            else
                widget = std::make_unique<CTestParamButton>(&probe.m_Param);
            const auto placed = Place(*widget, C2DPoint(40, 30));
            Focus(*widget);
            row.m_Start(*this);
            EXPECT_EQ(probe.m_Captures.m_Count, 1);
            // The edit is still open here, so the release counted below can only come from the way
            // the gesture was ended.
            EXPECT_EQ(probe.m_Releases.m_Count, 0);
            if (row.m_End == EEnd::kDestroyed)
            {
                // The host goes before the widget it shows, so the widget is destroyed with no
                // window still referring to it.
                m_Host.reset();
                widget.reset();
            }
            else
                widget->GetKeyboardTarget().OnFocusLost(GUI::Private::CDummyEvent());
            EXPECT_EQ(probe.m_Releases.m_Count, 1);
            EXPECT_EQ(probe.Value(), 0) << "a switch lets go; a button completes no click";
            // Only the focus rows still have a widget. They send the key up that belongs to the
            // earlier key down, which must neither release again nor step the value.
            if (widget != nullptr)
            {
                Testing::KeyUp("\r");
                EXPECT_EQ(probe.m_Releases.m_Count, 1) << "the late key up changes nothing";
                EXPECT_EQ(probe.Value(), 0);
            }
            m_Host.reset();
        }
    }
    // The action button's push holds both action controls; a push that never sees its end releases them and runs
    // nothing.
    TEST_F(PushableWidgetsTest, AnActionButtonLeftPushedReleasesWithoutRunning)
    {
        for (const bool destroyed : {true, false})
        {
            SCOPED_TRACE(destroyed ? "destroyed" : "focus lost");
            auto* command = new CCountingCommand();
            CAction action(command, 1);
            // Both sides get the same action, so the one command would count a run from either of
            // them.
            auto button = std::make_unique<GW::CGUIImageActionButton>(&action, &action);
            SetStatePictures(button->m_Graphics, C2DSize(20, 20));
            // Never taken off: the controls' events go with the button, the counts stay.
            CCountingCommand releases;
            CCountingCommand rightReleases;
            // The listeners are declared after the button and would go before it at the end of the
            // pass. The explicit reset below destroys the button, and its events with it, while
            // they still exist.
            button->m_ActionControl.GetReleaseEvent().AddListener(releases);
            button->m_RightActionControl.GetReleaseEvent().AddListener(rightReleases);
            {
                // The hosting ends with the inner block, so in the destroyed case the button goes
                // with the key push still open.
                const auto placed = Place(*button, C2DPoint(40, 30));
                Focus(*button);
                Testing::KeyDown("\r");
                EXPECT_TRUE(button->m_ActionControl.IsCaptured());
                if (!destroyed)
                {
                    button->GetKeyboardTarget().OnFocusLost(GUI::Private::CDummyEvent());
                    EXPECT_FALSE(button->m_ActionControl.IsCaptured());
                    EXPECT_FALSE(button->m_RightActionControl.IsCaptured());
                    // The push is over but the focus state stays, because the loss was reported to
                    // the keyboard target alone and the widget itself was not told to give up the
                    // focus.
                    EXPECT_EQ(button->m_State.GetValue(), GW::PushableWidget::kFocused);
                    Testing::KeyUp("\r");
                }
            }
            button.reset();
            // In the focus case the release came from the loss, and neither the late key up nor
            // the destructor may add another. In the other case the destructor itself makes it.
            EXPECT_EQ(releases.m_Runs, 1) << "once, whatever ended the push";
            EXPECT_EQ(rightReleases.m_Runs, 1);
            EXPECT_EQ(command->m_Runs, 0);
        }
    }

} // namespace PushableWidgetsTest
