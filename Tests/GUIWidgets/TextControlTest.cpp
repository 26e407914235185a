// The parameter text control and the display-only parameter text: the value's text, edited as a knob and coloured
// by the widget's state. Each is hosted in a window and driven at points of it.

#include "Fixtures/ModelWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "Pellam/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysFineEditDialogs.h"
#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/GUIUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace TextControlTest
{
    using namespace ModelWidgetFixture;

    constexpr const char* kUpArrow = "\xEF\x9C\x80";

    // The colour each state shows in these tests.
    Core::CColor StateColor(int state)
    {
        // Red alone tells the states apart: state 0 gives 20, state 1 gives 60. The cast holds up
        // to state 5 (220); state 6 would come to 260 and wrap to 4.
        return Core::CColor(static_cast<std::uint8_t>(40 * state + 20), 0, 0);
    }

    void Type(const char* keys)
    {
        // Sends one byte at a time as a string of its own, so the keys must be ASCII: a character
        // of several bytes, such as kUpArrow, would be torn apart. An empty string sends nothing.
        for (const char* key = keys; *key != '\0'; ++key)
        {
            const char text[2] = {*key, '\0'};
            Testing::Key(text);
        }
    }

    class TextControlTest : public CWidgetHostTest
    {
    public:
        void Focus(GUI::ILightWidget& widget)
        {
            // The queued events run after the focus is set, so that a test's first key meets a
            // settled focus.
            widget.SetFocus(true);
            Testing::ProcessEvents();
        }
        // The state whose colour the text shows; -1 for none of them.
        static int ShownState(GW::CGUIParamTextControl& control)
        {
            // Works backwards from the drawer's current text colour to the state, so ColourStates
            // must have run on the control first. Before that the states share one system colour
            // and cannot be told apart.
            for (int state = 0; state <= GW::PushableWidget::kPushed; ++state)
                if (control.m_Graphics.GetDrawer().GetTextColor() == StateColor(state))
                    return state;
            return -1;
        }
        static void ColourStates(GW::CGUIParamTextControl& control)
        {
            // The loop takes kPushed as the highest state, as ShownState does. The state on show
            // is among those coloured, so the text changes colour at once.
            for (int state = 0; state <= GW::PushableWidget::kPushed; ++state)
                control.m_Graphics.SetTextColor(state, StateColor(state));
        }
    };

    TEST_F(TextControlTest, TheTextShowsTheValueInTheSystemColoursUntilTheStatesAreColoured)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 100, 0);
        // Unit and value are set before the control exists, so the text checked below is the one
        // it builds at construction, without any change event.
        probe.m_Param.GetWritableInfo().SetUnit("Hz");
        probe.m_Param.SetValue(42);
        GW::CGUIParamTextControl control(&probe.m_Param, true);
        EXPECT_STREQ(control.m_TextViewer.GetValue(), "42 Hz");
        Graphics::CTextDrawer& drawer = control.m_Graphics.GetDrawer();
        EXPECT_TRUE(drawer.IsTransparent());
        EXPECT_EQ(drawer.GetBackgroundColor(), GUI::GUIUtils::GetSystemColor(3));
        // With the same colour in each state, hovering or pressing changes nothing visible until a
        // caller sets colours of its own.
        for (int state = 0; state <= GW::PushableWidget::kPushed; ++state)
            EXPECT_EQ(control.m_Graphics.GetTextColor(state), GUI::GUIUtils::GetSystemColor(0));
        EXPECT_TRUE(control.IsMouseSensitive());
        EXPECT_TRUE(control.IsAutoFocus());
        // The second argument decides the transparency, and a null parameter is accepted.
        GW::CGUIParamTextControl opaque(nullptr, false);
        EXPECT_FALSE(opaque.m_Graphics.IsTransparent());
    }

    // The order of precedence, highest first: disabled, pushed, mouse over, focused, normal. The
    // steps below set two neighbouring conditions at once and check which colour shows.
    TEST_F(TextControlTest, TheColourFollowsTheStateAndDisabledWins)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CGUIParamTextControl control(&probe.m_Param, true);
        ColourStates(control);
        // Declared after the control so that it is destroyed before it: the placement must not
        // outlive the widget it places.
        const auto placed = Place(control, C2DPoint(40, 80));
        EXPECT_EQ(ShownState(control), GW::PushableWidget::kNormal);
        Move(2, 2);
        EXPECT_EQ(ShownState(control), GW::PushableWidget::kMouseOver);
        Down(2, 2);
        EXPECT_EQ(ShownState(control), GW::PushableWidget::kPushed) << "pushed wins over hover and focus";
        // The drag leaves the control by its top edge with the button still down, so the control
        // is disabled in the middle of a gesture.
        Move(2, -10);
        control.SetEnabled(false);
        EXPECT_EQ(ShownState(control), GW::PushableWidget::kDisabled) << "even while dragging";
        // Enabled again before the button comes up, so that the release ends the gesture on a
        // working control.
        control.SetEnabled(true);
        Up(2, -10);
        Move(2, 2);
        EXPECT_EQ(ShownState(control), GW::PushableWidget::kMouseOver) << "hover returns after the release";
        // The pointer is now off the control, but the focus that the press gave it remains, so the
        // text falls back to the focused colour and not to the normal one.
        Move(200, 100);
        EXPECT_EQ(ShownState(control), GW::PushableWidget::kFocused);
        control.SetEnabled(false);
        Move(2, 2);
        EXPECT_EQ(ShownState(control), GW::PushableWidget::kDisabled) << "even with the mouse over it";
    }

    TEST_F(TextControlTest, AColourSetAgainRedrawsNothingAndAnotherOnlyWhenShown)
    {
        GW::CGUIParamTextControl control(nullptr, true);
        ColourStates(control);
        // Attached after the colouring above, whose change of the shown colour would otherwise be
        // counted.
        WidgetTestSupport::CRedrawLog redraws(control.m_Graphics);
        control.m_Graphics.SetTextColor(GW::PushableWidget::kNormal, StateColor(GW::PushableWidget::kNormal));
        EXPECT_TRUE(redraws.rectangles.empty());
        control.m_Graphics.SetTextColor(GW::PushableWidget::kPushed, Core::CColor(1, 2, 3));
        EXPECT_TRUE(redraws.rectangles.empty()) << "the pushed colour is not shown";
        control.m_Graphics.SetTextColor(GW::PushableWidget::kNormal, Core::CColor(1, 2, 3));
        ASSERT_EQ(redraws.rectangles.size(), 1u);
        // The redraw covers the whole control, in coordinates that start at its own corner.
        EXPECT_EQ(redraws.rectangles[0], C2DRectangle(C2DPoint(), control.GetSize()));
        control.m_Graphics.SetTextColor(7, Core::CColor(9, 9, 9));
        EXPECT_EQ(redraws.rectangles.size(), 1u);
    }

    TEST_F(TextControlTest, ALongerTextWidensTheControl)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 100000, 0);
        GW::CGUIParamTextControl control(&probe.m_Param, true);
        const auto placed = Place(control, C2DPoint(40, 80));
        const C2DSize narrow = control.GetSize();
        EXPECT_GT(narrow.width, 0);
        CCounter resized(control.GetSizeChangedEvent());
        // The maximum of 100000 leaves room for this value, so the text grows from one digit to
        // five. The new width is there as soon as SetValue returns: no events are processed before
        // the checks.
        probe.m_Param.SetValue(88888);
        EXPECT_GT(control.GetSize().width, narrow.width);
        EXPECT_EQ(control.GetSize(), control.m_Graphics.GetDrawer().GetSize());
        EXPECT_EQ(resized.m_Count, 1);
        // Auto-size has to go first. While it is on, the size runs from the text to the drawer to
        // the control; with it off, the size set on the control is handed down to the drawer.
        control.m_Graphics.GetDrawer().SetAutoSize(false);
        control.SetSize(C2DSize(90, 30));
        EXPECT_EQ(control.m_Graphics.GetDrawer().GetSize(), C2DSize(90, 30)) << "the drawer takes the size set";
    }

    // A control 60 points over the range at its default, on a real parameter 0..1 (default 0.25) that starts at
    // 0; the control sits low in the window so that drags have room above it.
    TEST_F(TextControlTest, Gestures)
    {
        using T = TextControlTest;
        // m_Setup runs before the control is placed, m_Gesture once it has the focus and the
        // pointer is at (2, 2). m_Edits is the number expected of captures and of releases alike,
        // so an edit left open fails the row.
        const struct
        {
            const char* m_Name;
            std::function<void(GW::CGUIParamTextControl&)> m_Setup;
            std::function<void(T&)> m_Gesture;
            double m_Value;
            int m_Edits;
        } rows[] = {
            {"60 px up: the whole range", [](GW::CGUIParamTextControl&) {},
             [](T& t) {
                 // The distance counts from the press: y goes from 2 to -28 and on to -58, which
                 // is 60 px at 1/60 of the range each, so the value goes from 0 to 1. Both moves
                 // belong to the one edit.
                 t.Down(2, 2);
                 t.Move(2, -28);
                 t.Move(2, -58);
                 t.Up(2, -58);
             },
             1, 1},
            {"pixel range 100: 50 px are half", [](GW::CGUIParamTextControl& c) { c.SetPixelRange(100); },
             [](T& t) {
                 // From 2 to -48 is 50 px, and 50 / 100 of the range is 0.5. At the default of 60
                 // px it would be about 0.83.
                 t.Down(2, 2);
                 t.Move(2, -48);
                 t.Up(2, -48);
             },
             0.5, 1},
            {"horizontal: to the right raises", [](GW::CGUIParamTextControl& c) { c.SetHorizontal(true); },
             [](T& t) {
                 // From x = 2 to 32 is 30 px of the default 60, hence 0.5. The height stays the
                 // same, so the change comes from the horizontal movement alone.
                 t.Down(2, 2);
                 t.Move(32, 2);
                 t.Up(32, 2);
             },
             0.5, 1},
            {"Option-click resets", [](GW::CGUIParamTextControl&) {}, [](T& t) { t.Click(2, 2, 0, kOption); }, 0.25, 1},
            {"Control-click resets with the control key", [](GW::CGUIParamTextControl& c) { c.SetResetModifierKey(3); },
             [](T& t) { t.Click(2, 2, 0, kControl); }, 0.25, 1},
            {"right click resets", [](GW::CGUIParamTextControl&) {}, [](T& t) { t.Click(2, 2, 1); }, 0.25, 1},
            {"a key steps the range's pixel", [](GW::CGUIParamTextControl&) {},
             [](T&) {
                 // The key going down begins the edit and its release ends it, so both are needed
                 // for the capture and the release to match.
                 Testing::KeyDown(kUpArrow);
                 Testing::KeyUp(kUpArrow);
             },
             1.0 / 60, 1},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CParamProbe probe(DM::eParamTypeReal, 0, 1, 0.25);
            // Moved away from the default of 0.25, so that a reset shows as a change of value.
            probe.m_Param.SetValue(0);
            GW::CGUIParamTextControl control(&probe.m_Param, true);
            row.m_Setup(control);
            const auto placed = Place(control, C2DPoint(40, 150));
            // The row that uses a key needs the focus, since no click comes before it to give it.
            Focus(control);
            Move(2, 2);
            row.m_Gesture(*this);
            EXPECT_NEAR(probe.Value(), row.m_Value, 1e-12);
            EXPECT_EQ(probe.m_Captures.m_Count, row.m_Edits);
            EXPECT_EQ(probe.m_Releases.m_Count, row.m_Edits);
            EXPECT_FALSE(control.m_State.IsPushed());
            // The host goes while the control and its placement still exist, and the next row does
            // not inherit it.
            m_Host.reset();
        }
    }

    TEST_F(TextControlTest, TheWholeRectangleTakesTheMouseWhateverTheBackground)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CGUIParamTextControl control(&probe.m_Param, true);
        // Without this the control would shrink to its text, and the clicks below would not be
        // testing empty background.
        control.m_Graphics.GetDrawer().SetAutoSize(false);
        control.SetSize(C2DSize(80, 20));
        const auto placed = Place(control, C2DPoint(40, 80));
        Click(78, 18);
        // The two clicks hit opposite corners, away from the text, and each makes an edit of its
        // own. At 80 x 20 the last point inside is (79, 19).
        Click(0, 0);
        EXPECT_EQ(probe.m_Captures.m_Count, 2);
        EXPECT_TRUE(control.HitTest(C2DPoint(79, 19)));
    }

    // A gesture the control never sees end: it goes mid-drag, or loses the focus while a key is held.
    TEST_F(TextControlTest, AnEditLeftOpenIsClosed)
    {
        for (const bool destroyed : {true, false})
        {
            SCOPED_TRACE(destroyed ? "destroyed mid-drag" : "focus lost mid-key");
            CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
            auto control = std::make_unique<GW::CGUIParamTextControl>(&probe.m_Param, true);
            {
                // The inner block ends the placement before the control is deleted below, in both
                // cases.
                const auto placed = Place(*control, C2DPoint(40, 80));
                Focus(*control);
                if (destroyed)
                {
                    // No release follows: the button is still down when the control goes.
                    Down(2, 2);
                    Move(2, -10);
                }
                else
                {
                    Testing::KeyDown(kUpArrow);
                    // The loss of focus is reported straight to the keyboard target, so the key is
                    // still held when it arrives and the edit has to close right there.
                    control->GetKeyboardTarget().OnFocusLost(GUI::Private::CDummyEvent());
                    EXPECT_EQ(probe.m_Releases.m_Count, 1);
                    // The late key release finds the edit already closed and must not release the
                    // parameter again; the count at the end is still 1.
                    Testing::KeyUp(kUpArrow);
                }
                EXPECT_EQ(probe.m_Captures.m_Count, 1);
            }
            control.reset();
            EXPECT_EQ(probe.m_Releases.m_Count, 1);
        }
    }

    // The fine edit dialog opens where the pointer double-clicked, or at the control for 'E'; the panel is one edit
    // of the parameter, and a value typed with Return sets it.
    TEST_F(TextControlTest, ADoubleClickOrEOpensTheFineEditDialog)
    {
        for (const bool key : {false, true})
        {
            SCOPED_TRACE(key ? "'E'" : "double-click");
            CParamProbe probe(DM::eParamTypeReal, 0, 20, 5);
            probe.m_Param.GetWritableInfo().SetName("Gain");
            probe.m_Param.GetWritableInfo().SetUnit("dB");
            GW::CGUIParamTextControl control(&probe.m_Param, true);
            const auto placed = Place(control, C2DPoint(40, 80));
            Focus(control);
            // The 'E' key opens the panel at the control's corner. The double-click adds the
            // pointer's offset of (3, 4) to it.
            C2DPoint expected = control.GetScreenPosition();
            if (key)
                Testing::Key("e");
            else
            {
                DoubleClick(3, 4);
                expected.x += 3;
                expected.y += 4;
            }
            // The mouse and the keyboard each keep a dialog of their own, so the one to ask
            // depends on how it was opened.
            GW::CGUISysParamFineEditDialog* dialog =
                key ? control.m_KeyboardControl.GetFineEditDialog() : control.m_MouseControl.GetFineEditDialog();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->IsCreated());
            EXPECT_STREQ(dialog->GetTitle(), "Gain");
            EXPECT_EQ(dialog->GetPosition(), expected);
            EXPECT_TRUE(probe.m_Param.IsCaptured());
            // Counted once the panel is open, because the first click of a double-click is an edit
            // of its own and the total differs between the two ways. From here on typing and
            // Return must add no capture.
            const int captures = probe.m_Captures.m_Count;
            Type("12.5");
            Testing::KeyDown("\r");
            Testing::KeyUp("\r");
            // The pointer is still good after the close: the panel is gone, but the dialog object
            // stays with the control that opened it.
            EXPECT_FALSE(dialog->IsCreated());
            EXPECT_DOUBLE_EQ(probe.Value(), 12.5);
            EXPECT_STREQ(control.m_TextViewer.GetValue(), "12.50 dB");
            EXPECT_EQ(probe.m_Captures.m_Count, captures) << "one edit around the panel";
            EXPECT_EQ(probe.m_Releases.m_Count, probe.m_Captures.m_Count);
            m_Host.reset();
        }
    }

    // The control goes while its panel is open: the panel's edit ends with it.
    TEST_F(TextControlTest, AControlDeletedWithItsPanelOpenEndsTheEdit)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 20, 5);
        auto control = std::make_unique<GW::CGUIParamTextControl>(&probe.m_Param, true);
        {
            const auto placed = Place(*control, C2DPoint(40, 80));
            DoubleClick(3, 4);
            ASSERT_NE(control->m_MouseControl.GetFineEditDialog(), nullptr);
            EXPECT_TRUE(probe.m_Param.IsCaptured());
        }
        control.reset();
        // Runs whatever the panel may have left queued, now that the control is gone.
        Testing::ProcessEvents();
        EXPECT_FALSE(probe.m_Param.IsCaptured());
        // Compared with each other and not with a fixed number, since the double-click's first
        // press also captured. Nothing was typed, so the value stays at 5.
        EXPECT_EQ(probe.m_Releases.m_Count, probe.m_Captures.m_Count);
        EXPECT_EQ(probe.Value(), 5);
    }

    TEST_F(TextControlTest, TheDisplayOnlyTextNeverCapturesNorTakesTheFocus)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 10, 0);
        probe.m_Param.GetWritableInfo().SetUnit("dB");
        probe.m_Param.SetValue(7);
        GW::CGUIParamTextWidget text(&probe.m_Param);
        EXPECT_STREQ(text.m_TextViewer.GetValue(), "7 dB");
        EXPECT_FALSE(text.IsMouseSensitive());
        EXPECT_FALSE(text.m_Drawer.IsTransparent());
        EXPECT_EQ(text.m_Drawer.GetTextColor(), GUI::GUIUtils::GetSystemColor(0));
        const auto placed = Place(text, C2DPoint(40, 80));
        EXPECT_EQ(text.GetSize(), text.m_Drawer.GetSize());
        Click(2, 2);
        // Both a click and a wheel turn are tried, as either would change or capture the parameter
        // if the widget took the mouse.
        Testing::Wheel(m_Window, At(2, 2), 1);
        EXPECT_EQ(probe.m_Captures.m_Count, 0);
        EXPECT_FALSE(text.HasFocus());
        EXPECT_EQ(probe.Value(), 7);
        // Taking no input does not stop it from listening: the text follows a change made
        // elsewhere at once.
        probe.m_Param.SetValue(3);
        EXPECT_STREQ(text.m_TextViewer.GetValue(), "3 dB");
    }
} // namespace TextControlTest
