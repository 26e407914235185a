// The parameter menu buttons and the invisible parameter controls: the image drop-down button, whose menu lists the
// parameter's positions, and the click areas that behave as the parameter button, the toggle switch and the
// drop-down button without drawing. Each is hosted in a window and driven at points of it; menus are answered from
// the scripted queue. Every gesture row gives the value reached and the edits the parameter saw.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "Pellam/DataModel/GUIWidgets/CGUIInvisibleParamControls.h"
#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ParamMenuButtonsTest
{
    using namespace ModelWidgetFixture;

    // The arrow keys as the keyboard sends them.
    constexpr const char* kUpArrow = "\xEF\x9C\x80";
    constexpr const char* kDownArrow = "\xEF\x9C\x81";
    constexpr const char* kRightArrow = "\xEF\x9C\x83";

    // Runs a function on every change of an event while it lives.
    class CHook
    {
    public:
        // Registers in the body, once every member exists: m_Command is declared last, so the
        // reference and the function it leads to through Run are ready before the first event can
        // arrive.
        CHook(Core::IEventProvider& event, std::function<void()> hook) : m_Event(event), m_Hook(std::move(hook))
        {
            m_Event.AddListener(m_Command);
        }
        // The event is held by reference and is used once more here, so it must outlive the hook.
        // In the tests the probe that owns the event is declared before the hook and therefore
        // goes after it.
        ~CHook() { m_Event.RemoveListener(m_Command); }
        // m_Command carries the address of its own hook. A copied hook would hold a command that
        // still runs the first one, so copying is ruled out.
        CHook(const CHook&) = delete;
        CHook& operator=(const CHook&) = delete;

    private:
        void Run() { m_Hook(); }

        Core::IEventProvider& m_Event;
        std::function<void()> m_Hook;
        Core::TCommand<CHook> m_Command{this, &CHook::Run};
    };

    // Adds the gestures shared by the tests below to the hosting fixture. Points are relative to
    // the placed widget, with (0, 0) at its top-left corner.
    class ParamMenuButtonsTest : public CWidgetHostTest
    {
    public:
        void Focus(GUI::ILightWidget& widget)
        {
            // The key gestures only reach a widget that has the focus. The pending events are
            // processed at once, so the focus change is complete before the next simulated key.
            widget.SetFocus(true);
            Testing::ProcessEvents();
        }
        // Turns the wheel over (5, 5). The tests move the pointer there first, so that the widget
        // is the one under the mouse.
        void Wheel(double delta, unsigned long flags = 0) { Testing::Wheel(m_Window, At(5, 5), delta, flags); }
        // Clicks the button at (5, 5) with an answer for the menu it may open.
        void ClickWith(const std::string& answer)
        {
            // The answer has to be queued before the click: the menu opens and is answered inside
            // the click, so the value is already final when Click returns.
            Testing::QueueModalAnswer(answer);
            Click(5, 5);
        }
        // Counts the menus shown so far. Most tests compare it with a count taken before the
        // gesture, so that only menus opened by the gesture matter.
        static std::size_t MenuCount() { return Testing::GetShownMenus().size(); }
        // Text of the latest menu, one line for each item, with [x] before the checked one. At
        // least one menu must have been shown, as back() has no meaning on an empty list.
        static std::string ShownMenu() { return Testing::GetShownMenus().back().m_Text; }
    };

    // A parameter 1..4 in whole numbers, with a unit to tell its texts.
    struct CIntegerProbe : CParamProbe
    {
        // The range 1..4 gives four positions, so item n of the menu is value n. The default is 1
        // unless a test needs a reset that differs from the lowest value.
        explicit CIntegerProbe(double value, double defaultValue = 1)
            : CParamProbe(DM::eParamTypeInteger, 1, 4, defaultValue)
        {
            m_Param.GetWritableInfo().SetUnit("x");
            // Set directly on the parameter, not through a control, so no edit is opened and the
            // capture and release counts still stand at 0 when a gesture begins.
            m_Param.SetValue(value);
        }
    };

    // Opens the menu three times: for a new value, for the value already set, and to be dismissed.
    // Each opening has to give one capture and one release, whatever the answer.
    TEST_F(ParamMenuButtonsTest, TheMenuListsEveryPositionWithItsTextAndTheChoiceIsOneEdit)
    {
        CIntegerProbe probe(2);
        GW::CGUIImageParamDropDownList list(&probe.m_Param);
        SetStatePictures(list.m_Graphics, C2DSize(20, 20));
        const auto placed = Place(list, C2DPoint(40, 30));
        // While the menu is open: the edit is open, the action runs and the button shows pushed.
        std::vector<std::string> during;
        // Looks at the button from inside the capture event, the moment the edit opens. The
        // expected text shows that the action is already running and the button already pushed by
        // then; a check after the click would find both over.
        const CHook hook(probe.m_Param.GetCaptureEvent(), [&] {
            during.push_back(std::string(list.GetAction().IsRunning() ? "running" : "idle") +
                             (list.m_State.IsPushed() ? " pushed" : ""));
        });
        CCounter running(list.GetAction().GetRunningChangedEvent());
        ClickWith("item 3");
        EXPECT_EQ(ShownMenu(), "1 x\n[x] 2 x\n3 x\n4 x\n");
        EXPECT_EQ(probe.Value(), 3);
        EXPECT_EQ(probe.m_Captures.m_Count, 1);
        EXPECT_EQ(probe.m_Releases.m_Count, 1);
        EXPECT_EQ(during, std::vector<std::string>{"running pushed"});
        // One change when the action starts and one when it ends.
        EXPECT_EQ(running.m_Count, 2);
        EXPECT_FALSE(list.GetAction().IsRunning());
        EXPECT_FALSE(list.m_State.IsPushed());
        // Centred on the button: its top-left corner plus half its size, in the host's view.
        const AppKit::NSRect frame = Testing::GetShownMenus().back().m_Frame;
        EXPECT_TRUE(Testing::GetShownMenus().back().m_HasView);
        // The button is 20 wide and high, so its centre is 10 from the left and 10 from the top.
        // The view's y axis runs upwards, so the top edge of the menu's frame, origin plus height,
        // lies at the host's height less 10.
        EXPECT_EQ(frame.origin.x, 10);
        EXPECT_EQ(frame.origin.y + frame.size.height, m_Host->GetSize().height - 10);

        ClickWith("item 3");
        EXPECT_EQ(ShownMenu(), "1 x\n2 x\n[x] 3 x\n4 x\n") << "the checked item follows the value";
        EXPECT_EQ(probe.Value(), 3);
        ClickWith("dismiss");
        EXPECT_EQ(probe.Value(), 3);
        EXPECT_EQ(probe.m_Captures.m_Count, 3) << "a dismissed menu still is one edit";
        EXPECT_EQ(probe.m_Releases.m_Count, 3);
    }

    // Three positions on 0..1 are 0, 0.5 and 1. Reversed, the list begins with 1, so the current
    // value 0 is the last item and choosing item 1 sets 1.
    TEST_F(ParamMenuButtonsTest, TheMenuShowsTheFormatOfTheItemTextViewerAndAReversedOrder)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CGUIImageParamDropDownList list(&probe.m_Param);
        list.GetAction().GetParamControl().SetPositionsCount(3);
        list.GetAction().GetParamControl().SetReverse(true);
        // {value} stands for the number and the rest is kept as written; together with the format
        // %.2f, a value of 0.5 reads "0.50 %".
        list.GetAction().GetItemTextViewer().GetTextConverter().SetContent("{value} %");
        list.GetAction().GetItemTextViewer().GetTextConverter().SetFormat("%.2f");
        SetStatePictures(list.m_Graphics, C2DSize(20, 20));
        const auto placed = Place(list, C2DPoint(40, 30));
        ClickWith("item 1");
        EXPECT_EQ(ShownMenu(), "1.00 %\n0.50 %\n[x] 0.00 %\n");
        EXPECT_EQ(probe.Value(), 1);
    }

    TEST_F(ParamMenuButtonsTest, WithoutPositionsOrWithTooManyNoMenuOpens)
    {
        CParamProbe continuous(DM::eParamTypeReal, 0, 1, 0);
        CParamProbe many(DM::eParamTypeInteger, 0, 2000, 0);
        // Neither an end of the range nor the default, so a click that stepped or reset the
        // parameter would show.
        continuous.m_Param.SetValue(0.3);
        GW::CGUIImageParamDropDownList list(&continuous.m_Param);
        SetStatePictures(list.m_Graphics, C2DSize(20, 20));
        const auto placed = Place(list, C2DPoint(40, 30));
        const std::size_t menus = MenuCount();
        Click(5, 5);
        EXPECT_EQ(MenuCount(), menus);
        EXPECT_EQ(continuous.Value(), 0.3);
        // The positions are checked before the edit opens, so a refused menu leaves no empty edit
        // behind.
        EXPECT_EQ(continuous.m_Captures.m_Count, 0);

        // The same button is given another parameter. Whole numbers 0..2000 have 2001 positions,
        // which is above the limit of 1024 and draws a warning in place of a menu.
        list.GetAction().GetParamControl().Connect(&many.m_Param);
        EXPECT_EQ(list.GetAction().GetMaxItemCount(), 1024);
        ::testing::internal::CaptureStderr();
        Click(5, 5);
        const std::string warning = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("2001 positions, more than the 1024"), std::string::npos) << warning;
        EXPECT_EQ(MenuCount(), menus);
        EXPECT_EQ(many.m_Captures.m_Count, 0);
        // With the limit above 2001 the same parameter gets its menu. The range starts at 0, so
        // item 2 is value 1.
        list.GetAction().SetMaxItemCount(3000);
        ClickWith("item 2");
        EXPECT_EQ(MenuCount(), menus + 1);
        EXPECT_EQ(many.Value(), 1);
        // The menu took the queued answer, so none is left over to answer a later one.
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
    }

    // A single position stands at 0: one item, checked, whose choice sets position 0; the wheel does not move.
    TEST_F(ParamMenuButtonsTest, OnePositionIsPositionZero)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 10, 5);
        probe.m_Param.GetWritableInfo().SetUnit("s");
        probe.m_Param.SetValue(7);
        GW::CGUIImageParamDropDownList list(&probe.m_Param);
        list.GetAction().GetParamControl().SetPositionsCount(1);
        SetStatePictures(list.m_Graphics, C2DSize(20, 20));
        const auto placed = Place(list, C2DPoint(40, 30));
        Move(5, 5);
        // With one position there is nowhere to step to and 7 stays, yet the turn still opens and
        // closes an edit. That is the first of the two edits counted at the end; the menu choice
        // is the second.
        Wheel(1);
        EXPECT_EQ(probe.Value(), 7);
        ClickWith("item 1");
        // The item shows the value of position 0, the minimum, and is checked although the
        // parameter stands at 7. Choosing it therefore does change the value.
        EXPECT_EQ(ShownMenu(), "[x] 0.00 s\n");
        EXPECT_EQ(probe.Value(), 0);
        EXPECT_EQ(probe.m_Captures.m_Count, 2);
        EXPECT_EQ(probe.m_Releases.m_Count, 2);
    }

    // Runs each step gesture on a fresh button over 1..4 with the default 2. None of them may open
    // a menu, and a gesture that cannot move the value still counts as an edit.
    TEST_F(ParamMenuButtonsTest, StepGestures)
    {
        using T = ParamMenuButtonsTest;
        const struct
        {
            const char* m_Name;
            double m_Start;
            // Turns the order of the list round. The arrows follow the list, while '+' and '-'
            // follow the value, so the reversed rows differ: from 2, Down gives 1 but '+' gives 3.
            bool m_Reverse;
            std::function<void(T&)> m_Gesture;
            double m_Value;
            // Edits expected from the gesture. It is checked against the releases as well, since
            // each edit opened must also be closed.
            int m_Captures;
        } rows[] = {
            {"wheel up one position", 2, false, [](T& t) { t.Wheel(1); }, 3, 1},
            {"wheel down one position", 2, false, [](T& t) { t.Wheel(-1); }, 1, 1},
            {"wheel stops at the last position", 4, false, [](T& t) { t.Wheel(1); }, 4, 1},
            {"wheel with Shift: no finer positions for whole numbers", 2, false, [](T& t) { t.Wheel(1, kShift); }, 3,
             1},
            {"right click: the default", 3, false, [](T& t) { t.Click(5, 5, 1); }, 2, 1},
            {"Down: the next item", 2, false,
             [](T&) {
                 Testing::KeyDown(kDownArrow);
                 Testing::KeyUp(kDownArrow);
             },
             3, 1},
            {"Down on a reversed list: still the next item", 2, true,
             [](T&) {
                 // Reversed, the items run 4, 3, 2, 1, so the item after 2 is 1 and Down lowers
                 // the value.
                 Testing::KeyDown(kDownArrow);
                 Testing::KeyUp(kDownArrow);
             },
             1, 1},
            {"Up stops at the first item", 1, false,
             [](T&) {
                 // Value 1 is the first item already: the key opens and closes an edit without
                 // changing anything.
                 Testing::KeyDown(kUpArrow);
                 Testing::KeyUp(kUpArrow);
             },
             1, 1},
            {"Right held: one edit", 1, false,
             [](T&) {
                 Testing::KeyDown(kRightArrow);
                 // The last argument marks this as a repeat of the held key. It steps again, from
                 // 2 to 3, but within the edit opened by the first key down, which only the key up
                 // closes.
                 Testing::KeyDown(kRightArrow, 0, nullptr, 0, true);
                 Testing::KeyUp(kRightArrow);
             },
             3, 1},
            {"'+' raises", 2, false, [](T&) { Testing::Key("+"); }, 3, 1},
            {"'+' on a reversed list still raises", 2, true, [](T&) { Testing::Key("+"); }, 3, 1},
            {"'-' on a reversed list lowers", 2, true, [](T&) { Testing::Key("-"); }, 1, 1},
            {"'d': the default", 4, false, [](T&) { Testing::Key("d"); }, 2, 1},
            {"other keys pass", 3, false, [](T&) { Testing::Key("x"); }, 3, 0},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CIntegerProbe probe(row.m_Start, 2);
            GW::CGUIImageParamDropDownList list(&probe.m_Param);
            list.GetAction().GetParamControl().SetReverse(row.m_Reverse);
            SetStatePictures(list.m_Graphics, C2DSize(20, 20));
            const auto placed = Place(list, C2DPoint(40, 30));
            // The key rows need the focus and the wheel rows need the pointer over the button.
            // Both are set up for every row, so that the rows hold nothing but their gesture.
            Focus(list);
            Move(5, 5);
            const std::size_t menus = MenuCount();
            row.m_Gesture(*this);
            EXPECT_EQ(probe.Value(), row.m_Value);
            EXPECT_EQ(probe.m_Captures.m_Count, row.m_Captures);
            EXPECT_EQ(probe.m_Releases.m_Count, row.m_Captures);
            EXPECT_EQ(MenuCount(), menus) << "no menu";
            // Shift must not leave the finer positions switched on after the gesture, or the next
            // step would be a finer one.
            EXPECT_FALSE(list.GetAction().GetParamControl().IsFinePositions());
            EXPECT_FALSE(list.m_State.IsPushed());
            // The host belongs to the fixture, while the button is local to this pass. The host is
            // dropped first, so that it never refers to a button that is gone.
            m_Host.reset();
        }
    }

    // Five positions on 0..1 lie 0.25 apart. With Shift there are (5 - 1) x 10 + 1 = 41 positions,
    // 0.025 apart, so the second turn goes from 0.25 to 0.275.
    TEST_F(ParamMenuButtonsTest, AShiftWheelStepsByAFinePosition)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        GW::CGUIImageParamDropDownList list(&probe.m_Param);
        list.GetAction().GetParamControl().SetPositionsCount(5);
        SetStatePictures(list.m_Graphics, C2DSize(20, 20));
        const auto placed = Place(list, C2DPoint(40, 30));
        Move(5, 5);
        Wheel(1);
        EXPECT_DOUBLE_EQ(probe.Value(), 0.25);
        Wheel(1, kShift);
        EXPECT_DOUBLE_EQ(probe.Value(), 0.275);
        EXPECT_EQ(list.GetAction().GetParamControl().GetPositionsCount(), 5);
        // Were the fine positions still on, item 5 would be 4 / 40 = 0.1. The value 1 shows that
        // the menu counts the coarse ones.
        ClickWith("item 5");
        EXPECT_EQ(probe.Value(), 1) << "the menu lists the five positions";
    }

    TEST_F(ParamMenuButtonsTest, AReturnKeyOpensTheMenuAtKeyUp)
    {
        CIntegerProbe probe(1);
        GW::CGUIImageParamDropDownList list(&probe.m_Param);
        SetStatePictures(list.m_Graphics, C2DSize(20, 20));
        const auto placed = Place(list, C2DPoint(40, 30));
        Focus(list);
        // Queued before the key down, so that a menu opening too early would be answered and show
        // up in the count, not wait for an answer.
        Testing::QueueModalAnswer("item 4");
        Testing::KeyDown("\r");
        EXPECT_EQ(MenuCount(), 0u);
        Testing::KeyUp("\r");
        EXPECT_EQ(MenuCount(), 1u);
        EXPECT_EQ(probe.Value(), 4);
        EXPECT_EQ(probe.m_Captures.m_Count, 1);
        EXPECT_EQ(probe.m_Releases.m_Count, 1);
    }

    // A step key's edit whose key up never comes: the focus goes, or the widget does.
    TEST_F(ParamMenuButtonsTest, AKeyEditLeftOpenIsClosedOnFocusLossAndDestruction)
    {
        for (const bool destroyed : {false, true})
        {
            SCOPED_TRACE(destroyed ? "destroyed" : "focus lost");
            CIntegerProbe probe(1);
            auto list = std::make_unique<GW::CGUIImageParamDropDownList>(&probe.m_Param);
            SetStatePictures(list->m_Graphics, C2DSize(20, 20));
            {
                // The hosting ends with this inner block, before the button is deleted below. The
                // button's own destructor is thus what closes the edit in the destroyed case.
                const auto placed = Place(*list, C2DPoint(40, 30));
                Focus(*list);
                // The value steps at the key down and the edit stays open for repeats, waiting for
                // a key up.
                Testing::KeyDown(kDownArrow);
                EXPECT_EQ(probe.Value(), 2);
                EXPECT_EQ(probe.m_Releases.m_Count, 0);
                if (!destroyed)
                {
                    // The loss is reported straight to the button's keyboard target. The late key
                    // up after it finds no open edit, and the final count shows that it does not
                    // release a second time.
                    list->GetKeyboardTarget().OnFocusLost(GUI::Private::CDummyEvent());
                    EXPECT_EQ(probe.m_Releases.m_Count, 1);
                    Testing::KeyUp(kDownArrow);
                }
            }
            list.reset();
            EXPECT_EQ(probe.m_Captures.m_Count, 1);
            EXPECT_EQ(probe.m_Releases.m_Count, 1);
        }
    }

    // A skin reload run by the choice deletes the button while its menu is being handled: nothing of the button is
    // touched afterwards, and its edit is closed.
    TEST_F(ParamMenuButtonsTest, AButtonDeletedByItsChoiceEndsTheEdit)
    {
        const struct
        {
            const char* m_Name;
            bool m_Invisible;
            bool m_WhenCaptured;
        } rows[] = {
            {"image button, deleted as the value changes", false, false},
            {"image button, deleted as the edit starts", false, true},
            {"invisible button, deleted as the value changes", true, false},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CIntegerProbe probe(1);
            // The button is a child of this area, not the hosted widget itself, so it can be
            // deleted during its own click while the host keeps a living root.
            Graphics::C2DEmptyGraphics area(true);
            area.SetSize(C2DSize(100, 100));
            GUI::LightWidgets::CGraphicsLightWidget root(&area, 0);
            GUI::CLightWidget* button = nullptr;
            if (row.m_Invisible)
            {
                auto* invisible = new GW::CGUIInvisibleParamDropDownList(&probe.m_Param);
                invisible->SetSize(C2DSize(20, 20));
                button = invisible;
            }
            else
            {
                auto* image = new GW::CGUIImageParamDropDownList(&probe.m_Param);
                SetStatePictures(image->m_Graphics, C2DSize(20, 20));
                button = image;
            }
            root.AddChild(button, 1, nullptr);
            // The button leaves its parent before it is deleted, so the root keeps no pointer to
            // it. The variable is cleared before the destructor runs, so a further event raised by
            // the deletion finds null and returns.
            const auto remove = [&] {
                if (button == nullptr)
                    return;
                root.RemoveChild(button);
                delete std::exchange(button, nullptr);
            };
            const CHook hook(
                row.m_WhenCaptured ? probe.m_Param.GetCaptureEvent() : probe.m_Param.GetValueChangedEvent(), remove);
            const auto placed = Place(root, C2DPoint(40, 30));
            ClickWith("item 3");
            EXPECT_EQ(button, nullptr);
            EXPECT_EQ(probe.m_Captures.m_Count, 1);
            EXPECT_EQ(probe.m_Releases.m_Count, 1);
            // Deleted as the edit starts, the button is gone before the choice is applied and 1
            // stays. Deleted on the value change, it has already set 3. The edit is closed once
            // either way.
            EXPECT_EQ(probe.Value(), row.m_WhenCaptured ? 1 : 3);
            m_Host.reset();
        }
    }

    TEST_F(ParamMenuButtonsTest, AnInvisibleButtonStepsWithOrWithoutLoop)
    {
        for (const bool loop : {true, false})
        {
            SCOPED_TRACE(loop);
            CParamProbe probe(DM::eParamTypeInteger, 0, 2, 0);
            GW::CGUIInvisibleParamButton button(&probe.m_Param);
            EXPECT_TRUE(button.IsLoop());
            button.SetLoop(loop);
            button.SetSize(C2DSize(30, 30));
            const auto placed = Place(button, C2DPoint(40, 30));
            std::vector<double> values;
            for (int click = 0; click < 3; ++click)
            {
                // The clicks fall at x = 2, 12 and 22, near the lower edge: any point of the area
                // counts, not just one spot.
                Click(click * 10 + 2, 25);
                values.push_back(probe.Value());
            }
            // Three positions, 0 to 2: the third click goes round to 0 with the loop and stays at
            // 2 without it. The click that stays is still an edit, hence three captures in both
            // passes.
            EXPECT_EQ(values, loop ? (std::vector<double>{1, 2, 0}) : (std::vector<double>{1, 2, 2}));
            EXPECT_EQ(probe.m_Captures.m_Count, 3);
            EXPECT_EQ(probe.m_Releases.m_Count, 3);
            m_Host.reset();
        }
    }

    TEST_F(ParamMenuButtonsTest, AnInvisibleSwitchHoldsTheMaximumWhileHeldOfAnyParameter)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 10, 3);
        GW::CGUIInvisibleParamToggleSwitch toggle(&probe.m_Param);
        // The switch brings its own count of two, although 0..10 in whole numbers has eleven
        // positions. That is why holding gives 10 and letting go gives 0, not the 3 it started
        // from.
        EXPECT_EQ(toggle.m_Control.GetPositionsCount(), 2);
        toggle.SetSize(C2DSize(30, 30));
        const auto placed = Place(toggle, C2DPoint(40, 30));
        Move(5, 5);
        Down(5, 5);
        EXPECT_EQ(probe.Value(), 10);
        EXPECT_EQ(toggle.m_State.GetValue(), GW::PushableWidget::kPushed);
        Up(5, 5);
        EXPECT_EQ(probe.Value(), 0);
        Focus(toggle);
        // The key behaves as the mouse button does: the maximum from key down to key up, in one
        // edit of its own.
        Testing::KeyDown("\r");
        EXPECT_EQ(probe.Value(), 10);
        Testing::KeyUp("\r");
        EXPECT_EQ(probe.Value(), 0);
        EXPECT_EQ(probe.m_Captures.m_Count, 2);
        EXPECT_EQ(probe.m_Releases.m_Count, 2);
    }

    // An invisible control that goes mid-gesture ends the edit; the switch lets go first.
    TEST_F(ParamMenuButtonsTest, AnInvisibleControlDestroyedWhileHeldEndsTheEdit)
    {
        for (const bool toggle : {false, true})
        {
            SCOPED_TRACE(toggle ? "switch" : "button");
            CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
            std::unique_ptr<GUI::CLightWidget> widget;
            if (toggle)
                widget = std::make_unique<GW::CGUIInvisibleParamToggleSwitch>(&probe.m_Param);
            else
                widget = std::make_unique<GW::CGUIInvisibleParamButton>(&probe.m_Param);
            widget->SetSize(C2DSize(30, 30));
            {
                const auto placed = Place(*widget, C2DPoint(40, 30));
                Down(5, 5);
                // The switch acts at the press, so it already stands at 1. The button steps only
                // at the release, which never comes, so it stays at 0.
                EXPECT_EQ(probe.Value(), toggle ? 1 : 0);
            }
            widget.reset();
            // For the switch this is a change made by its destructor, which sets the minimum
            // before it closes the edit; for the button it shows that no step was made.
            EXPECT_EQ(probe.Value(), 0);
            EXPECT_EQ(probe.m_Captures.m_Count, 1);
            EXPECT_EQ(probe.m_Releases.m_Count, 1);
        }
    }

    TEST_F(ParamMenuButtonsTest, InvisibleControlsDrawNothingInAnyStateAndTakeTheWholeRectangle)
    {
        CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
        GW::CGUIInvisibleParamButton button(&probe.m_Param);
        GW::CGUIInvisibleParamToggleSwitch toggle(&probe.m_Param);
        GW::CGUIInvisibleParamDropDownList list(&probe.m_Param);
        for (GUI::CLightWidget* widget : std::vector<GUI::CLightWidget*>{&button, &toggle, &list})
        {
            widget->SetSize(C2DSize(30, 30));
            const auto placed = Place(*widget, C2DPoint(40, 30));
            // A point outside the area gives the colour of the bare window, which the area must
            // show in each state.
            const std::uint32_t background = PixelAt(-5, -5);
            EXPECT_EQ(PixelAt(15, 15), background);
            Move(15, 15);
            EXPECT_EQ(PixelAt(15, 15), background) << "hovered";
            // The last point inside a 30 x 30 area. With no picture to hit, the rectangle alone
            // decides what belongs to the widget.
            Down(29, 29);
            EXPECT_TRUE(widget->IsMouseOver()) << "the corner belongs to it";
            EXPECT_EQ(PixelAt(15, 15), background) << "pushed";
            // Needed for the drop-down button, whose menu opens at the release. The other two only
            // step or let go there.
            Testing::QueueModalAnswer("dismiss");
            Up(29, 29);
            EXPECT_TRUE(widget->GetGraphics().IsTransparent());
            m_Host.reset();
        }
        // One edit from each of the three widgets, which share the parameter; the dismissed menu
        // counts too.
        EXPECT_EQ(probe.m_Captures.m_Count, 3);
        EXPECT_EQ(probe.m_Releases.m_Count, 3);
    }

    TEST_F(ParamMenuButtonsTest, AnInvisibleMenuButtonOpensTheSameMenu)
    {
        CIntegerProbe probe(4);
        GW::CGUIInvisibleParamDropDownList list(&probe.m_Param);
        // The action is tied to the widget it serves, here the invisible button itself.
        EXPECT_EQ(list.GetAction().GetWidget(), &list);
        list.SetSize(C2DSize(20, 20));
        const auto placed = Place(list, C2DPoint(40, 30));
        ClickWith("item 2");
        EXPECT_EQ(ShownMenu(), "1 x\n2 x\n3 x\n[x] 4 x\n");
        EXPECT_EQ(probe.Value(), 2);
        Move(5, 5);
        // Besides the menu, the wheel steps from 2 to 3 and the right click resets to the default
        // 1, as on the image button. That makes three edits in all.
        Wheel(1);
        EXPECT_EQ(probe.Value(), 3);
        Click(5, 5, 1);
        EXPECT_EQ(probe.Value(), 1);
        EXPECT_EQ(probe.m_Captures.m_Count, 3);
        EXPECT_EQ(probe.m_Releases.m_Count, 3);
    }
} // namespace ParamMenuButtonsTest
