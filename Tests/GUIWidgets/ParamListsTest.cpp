// The parameter lists: the native check box and drop-down list bound to a parameter. Each is made in a window and
// driven by clicks at points of it; menus are answered from the scripted queue.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Platform/AppKit/NSPopUpButton.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ParamListsTest
{
    using namespace ModelWidgetFixture;

    // Runs a function on every change of a parameter's value while it lives.
    class CValueHook
    {
    public:
        // The hook runs inside the parameter's change event, so it sees the new value and acts
        // before the call that set the value has returned.
        CValueHook(DM::Objects::CCaptureParam& param, std::function<void()> hook)
            : m_Param(param), m_Hook(std::move(hook))
        {
            m_Param.GetValueChangedEvent().AddListener(m_Command);
        }
        // The command points at this object, so it must leave the event first. The parameter has
        // to outlive the hook.
        ~CValueHook() { m_Param.GetValueChangedEvent().RemoveListener(m_Command); }
        CValueHook(const CValueHook&) = delete;
        CValueHook& operator=(const CValueHook&) = delete;

    private:
        void Run() { m_Hook(); }

        DM::Objects::CCaptureParam& m_Param;
        std::function<void()> m_Hook;
        Core::TCommand<CValueHook> m_Command{this, &CValueHook::Run};
    };

    class ParamListsTest : public CWidgetHostTest
    {
    public:
        // The base fixture is set up before anything is placed, and TearDown undoes this in
        // reverse.
        void SetUp() override
        {
            CWidgetHostTest::SetUp();
            m_Area.SetSize(C2DSize(200, 100));
            m_Placed = Place(m_Root, C2DPoint(40, 30));
        }
        void TearDown() override
        {
            // Without this the placement would last until the fixture's destructor, which runs
            // after the base TearDown.
            m_Placed.reset();
            CWidgetHostTest::TearDown();
        }

        // Makes a native widget at a place of the area the tests work in.
        void Make(GUI::CWidget& widget, const C2DPoint& at = C2DPoint(10, 10))
        {
            // The position is set before the native control is created. A failed ASSERT leaves
            // this function but not the calling test, which runs on.
            widget.SetPosition(at);
            ASSERT_TRUE(widget.CreateInWidget(*m_Host));
            // Lets pending events run, so the test meets the widget in a settled state.
            Testing::ProcessEvents();
        }

        // Opens a list at (10, 10) and answers its menu.
        void Choose(const std::string& answer)
        {
            m_Clock.Advance(1000);
            // The answer has to be queued before the click, because the click opens the menu and
            // the menu takes its answer from the queue. "item N" counts from 1 whatever the texts
            // are; "dismiss" chooses nothing.
            Testing::QueueModalAnswer(answer);
            Testing::Click(m_Window, At(20, 20));
        }
        // Gives the latest menu as text, one item to a line with "[x] " before the checked one. A
        // menu must have been shown before.
        static std::string ShownMenu() { return Testing::GetShownMenus().back().m_Text; }

        static std::vector<std::string> Items(const GUI::Widgets::CDropDownListWidgetBase& list)
        {
            std::vector<std::string> items;
            // Reads the titles from the native pop-up rather than from the widget. Without a
            // pop-up the result is empty, as for a list that is not created yet.
            auto* popUp = AppKit::NSObjectCast<AppKit::NSPopUpButton>(list.GetNativeHandle());
            for (long index = 0; popUp != nullptr && index < popUp->numberOfItems(); ++index)
                items.push_back(popUp->itemAtIndex(index)->title()->GetText());
            return items;
        }

        Graphics::C2DEmptyGraphics m_Area;
        GUI::LightWidgets::CGraphicsLightWidget m_Root{&m_Area, 0};
        // Declared last, so it also goes before m_Root and m_Area, which it depends on.
        std::unique_ptr<CPlacement> m_Placed;
    };

    TEST_F(ParamListsTest, TheCheckBoxIsCheckedAboveOneHalf)
    {
        const struct
        {
            int m_Type;
            double m_Value;
            bool m_Checked;
        } rows[] = {
            {DM::eParamTypeBoolean, 0, false}, {DM::eParamTypeBoolean, 1, true}, {DM::eParamTypeReal, 0.5, false},
            {DM::eParamTypeReal, 0.51, true},  {DM::eParamTypeReal, 1, true},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_Value);
            CParamProbe probe(row.m_Type, 0, 1, 0);
            // Set before the box exists, so the first check tests what the box reads for itself
            // and the second, after line-up with a new value, what it is told.
            probe.m_Param.SetValue(row.m_Value);
            GW::CGUISysParamCheckBox box(&probe.m_Param);
            Make(box);
            EXPECT_EQ(box.GetChecked(), row.m_Checked);
            probe.m_Param.SetValue(1 - row.m_Value);
            // The mirrored value crosses the threshold for most rows: 0.51 becomes 0.49 and
            // unchecks the box, while 0.5 stays 0.5 and unchecked.
            EXPECT_EQ(box.GetChecked(), 1 - row.m_Value > 0.5) << "follows the parameter";
            EXPECT_EQ(probe.m_Captures.m_Count, 0) << "and tells it nothing back";
        }
    }

    TEST_F(ParamListsTest, AClickOnTheCheckBoxIsOneEditToTheMaximumOrTheMinimum)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 3, 0);
        // One half means half of the range, not the value 0.5: 1 in 0..3 is a third of the way, so
        // the box starts unchecked.
        probe.m_Param.SetValue(1);
        GW::CGUISysParamCheckBox box(&probe.m_Param);
        Make(box);
        EXPECT_FALSE(box.GetChecked());
        std::vector<double> seen;
        // Records the value at each change, so a click that passed through some value in between
        // would leave an extra entry.
        const CValueHook hook(probe.m_Param, [&] { seen.push_back(probe.Value()); });
        Testing::Click(m_Window, At(15, 15));
        EXPECT_EQ(probe.Value(), 3);
        EXPECT_TRUE(box.GetChecked());
        EXPECT_EQ(probe.m_Captures.m_Count, 1);
        EXPECT_EQ(probe.m_Releases.m_Count, 1);
        m_Clock.Advance(1000);
        // Click() on the widget takes the same path as the mouse: checked goes to unchecked, the
        // minimum is written, and one more edit is counted.
        box.Click();
        EXPECT_EQ(probe.Value(), 0);
        EXPECT_FALSE(box.GetChecked());
        EXPECT_EQ(probe.m_Captures.m_Count, 2);
        EXPECT_EQ(seen, (std::vector<double>{3, 0}));
    }

    TEST_F(ParamListsTest, ACheckBoxWhoseParameterDoesNotFollowShowsTheParameterAgain)
    {
        GW::CGUISysParamCheckBox unbound(nullptr);
        Make(unbound);
        unbound.Click();
        // With no parameter there is nothing to hold the new state, so the tick set by the click
        // is taken back.
        EXPECT_FALSE(unbound.GetChecked());

        CParamProbe probe(DM::eParamTypeBoolean, 0, 1, 0);
        GW::CGUISysParamCheckBox disabled(&probe.m_Param);
        // The disabled control keeps the parameter at 0. The click still opens an edit, and the
        // box must return to the parameter's state instead of keeping its own tick.
        disabled.m_Control.SetEnabled(false);
        Make(disabled, C2DPoint(10, 40));
        disabled.Click();
        EXPECT_FALSE(disabled.GetChecked());
        EXPECT_EQ(probe.Value(), 0);
        EXPECT_EQ(probe.m_Releases.m_Count, 1) << "the edit is still closed";
    }

    TEST_F(ParamListsTest, AListFilledFromTheParameterListsItsTextsAndAChoiceIsOneEdit)
    {
        CParamProbe probe(DM::eParamTypeInteger, 1, 4, 1);
        probe.m_Param.GetWritableInfo().SetUnit("x");
        probe.m_Param.SetValue(2);
        // The true asks for items made from the parameter. They appear when the native list is
        // created, so the list is empty until Make.
        GW::CGUISysParamDropDownList list(&probe.m_Param, true);
        EXPECT_TRUE(Items(list).empty());
        Make(list);
        EXPECT_EQ(Items(list), (std::vector<std::string>{"1 x", "2 x", "3 x", "4 x"}));
        // Positions count from 0 at the minimum: value 2 in 1..4 is index 1, and choosing the
        // third item writes 3.
        EXPECT_EQ(list.GetSelectedIndex(), 1);
        Choose("item 3");
        EXPECT_EQ(ShownMenu(), "1 x\n[x] 2 x\n3 x\n4 x\n");
        EXPECT_EQ(probe.Value(), 3);
        EXPECT_EQ(list.GetSelectedIndex(), 2);
        EXPECT_EQ(probe.m_Captures.m_Count, 1);
        EXPECT_EQ(probe.m_Releases.m_Count, 1);
        Choose("item 4");
        EXPECT_EQ(probe.Value(), 4);
        Choose("dismiss");
        EXPECT_EQ(probe.Value(), 4);
        // The two captures belong to the choices of items 3 and 4.
        EXPECT_EQ(probe.m_Captures.m_Count, 2) << "a dismissed list edits nothing";
    }

    TEST_F(ParamListsTest, TheSelectionFollowsTheParameterWithoutTheHandler)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 3, 0);
        GW::CGUISysParamDropDownList list(&probe.m_Param, true);
        Make(list);
        EXPECT_EQ(list.GetSelectedIndex(), 0);
        // Attached after Make, so changes made while the list is set up are not counted.
        CCounter changes(list.m_Control.GetPositionChangedEvent());
        for (const int value : {3, 1, 2})
        {
            probe.m_Param.SetValue(value);
            EXPECT_EQ(list.GetSelectedIndex(), value);
        }
        // One change for each value set. A selection that wrote back to the parameter would show
        // up here or in the captures below.
        EXPECT_EQ(changes.m_Count, 3);
        EXPECT_EQ(probe.m_Captures.m_Count, 0);
        EXPECT_EQ(probe.m_Releases.m_Count, 0);
    }

    TEST_F(ParamListsTest, TheItemsAreRebuiltWhenTheConfigurationOrTheFormatChanges)
    {
        CParamProbe probe(DM::eParamTypeReal, 0, 1, 0);
        probe.m_Param.GetWritableInfo().SetUnit("dB");
        probe.m_Param.SetValue(1);
        GW::CGUISysParamDropDownList list(&probe.m_Param, true);
        Make(list);
        EXPECT_TRUE(Items(list).empty()) << "continuous: no positions to list";
        // The control's count overrides the continuous parameter: 3 positions over 0..1 stand at
        // 0, 0.5 and 1, so the value 1 is index 2.
        list.m_Control.SetPositionsCount(3);
        EXPECT_EQ(Items(list), (std::vector<std::string>{"0.00 dB", "0.50 dB", "1.00 dB"}));
        EXPECT_EQ(list.GetSelectedIndex(), 2);
        list.m_Control.SetPositionsCount(5);
        EXPECT_EQ(Items(list), (std::vector<std::string>{"0.00 dB", "0.25 dB", "0.50 dB", "0.75 dB", "1.00 dB"}));
        list.m_TextViewer.GetTextConverter().SetContent("[{value}]");
        list.m_TextViewer.GetTextConverter().SetFormat("%.1f");
        // Index 3 of 5 is 0.75, which "%.1f" prints as 0.8. The new content has no unit in it, so
        // "dB" is gone.
        EXPECT_EQ(Items(list)[3], "[0.8]");
        // The rebuild keeps the selection on the parameter's value: 1 is the last of five
        // positions.
        EXPECT_EQ(list.GetSelectedIndex(), 4);
        list.m_Control.SetPositionsCount(-1);
        EXPECT_EQ(Items(list).size(), 5u) << "back to continuous: the items stay";
        EXPECT_EQ(probe.m_Captures.m_Count, 0) << "rebuilding reaches the parameter in no way";
    }

    TEST_F(ParamListsTest, AnOwnerFillsTheListAndItsItemsStandForEvenlySpacedPositions)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 2, 0);
        probe.m_Param.SetValue(1);
        GW::CGUISysParamDropDownList list(&probe.m_Param, false);
        Make(list);
        EXPECT_TRUE(Items(list).empty());
        for (const char* text : {"Low", "Mid", "High"})
            list.AddItem(text);
        // The items came after the list was created, so it is refreshed before the selection is
        // read. Value 1 is halfway through 0..2, the middle one of three items.
        list.Invalidate();
        EXPECT_EQ(list.GetSelectedIndex(), 1);
        list.m_Control.SetPositionsCount(2);
        EXPECT_EQ(Items(list).size(), 3u) << "not filled from the parameter: never rebuilt";
        // The control now has 2 positions, but the choice is still spread over the three items:
        // index 2 of 0..2 is the end of the range, so 2 is written.
        Choose("item 3");
        EXPECT_EQ(probe.Value(), 2);
        Choose("item 1");
        EXPECT_EQ(probe.Value(), 0);
        EXPECT_EQ(probe.m_Captures.m_Count, 2);
        EXPECT_EQ(probe.m_Releases.m_Count, 2);
    }

    // A single position stands at 0; more positions than the list takes give no list and a warning.
    TEST_F(ParamListsTest, OnePositionIsPositionZeroAndTooManyPositionsGiveNoList)
    {
        CParamProbe one(DM::eParamTypeReal, 0, 10, 5);
        one.m_Param.GetWritableInfo().SetUnit("s");
        GW::CGUISysParamDropDownList single(&one.m_Param, true);
        single.m_Control.SetPositionsCount(1);
        Make(single);
        // The text belongs to position 0, the minimum, not to the current value 5.
        EXPECT_EQ(Items(single), std::vector<std::string>{"0.00 s"});
        EXPECT_EQ(single.GetSelectedIndex(), 0);
        // The item is already selected, yet choosing it is still an edit: the value goes from 5 to
        // 0.
        Choose("item 1");
        EXPECT_EQ(one.Value(), 0);
        EXPECT_EQ(one.m_Releases.m_Count, 1);

        CParamProbe many(DM::eParamTypeInteger, 0, 2000, 0);
        GW::CGUISysParamDropDownList filled(&many.m_Param, true);
        EXPECT_EQ(filled.GetMaxItemCount(), 1024);
        filled.SetMaxItemCount(3);
        // Set before Make, so the list is first filled with 3 positions and not with the 2001 of
        // 0..2000. Three items with a limit of 3 are still allowed.
        filled.m_Control.SetPositionsCount(3);
        Make(filled, C2DPoint(10, 50));
        EXPECT_EQ(Items(filled).size(), 3u);
        ::testing::internal::CaptureStderr();
        filled.m_Control.SetPositionsCount(4);
        const std::string warning = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Items(filled).empty());
        EXPECT_NE(warning.find("4 positions, more than the 3"), std::string::npos) << warning;
        ::testing::internal::CaptureStderr();
        // Drops the override, so the count is the parameter's own again: 2000 - 0 + 1 = 2001,
        // still over the limit of 3.
        filled.m_Control.ResetPositionsCount();
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("2001 positions"), std::string::npos);
        EXPECT_TRUE(Items(filled).empty());
    }

    // A listener of the parameter (a skin reload) deletes the list while its choice sets the parameter.
    TEST_F(ParamListsTest, AListDeletedByItsOwnChoiceClosesTheEdit)
    {
        CParamProbe probe(DM::eParamTypeInteger, 0, 3, 0);
        auto* list = new GW::CGUISysParamDropDownList(&probe.m_Param, true);
        Make(*list);
        // The exchange clears the pointer before the delete. This hook stays attached for the
        // second half, where it runs again and finds null, which delete ignores.
        const CValueHook hook(probe.m_Param, [&list] { delete std::exchange(list, nullptr); });
        Choose("item 2");
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(probe.Value(), 1);
        EXPECT_EQ(probe.m_Captures.m_Count, 1);
        // The release is counted although the list is gone, so closing the edit must not depend on
        // the list's own members after the value is set.
        EXPECT_EQ(probe.m_Releases.m_Count, 1);

        auto* box = new GW::CGUISysParamCheckBox(&probe.m_Param);
        Make(*box);
        const CValueHook boxHook(probe.m_Param, [&box] { delete std::exchange(box, nullptr); });
        // The box is destroyed inside its own Click(). The value 1 left by the list is under half
        // of 0..3, so this click checks the box and writes 3.
        box->Click();
        EXPECT_EQ(box, nullptr);
        EXPECT_EQ(probe.Value(), 3);
        EXPECT_EQ(probe.m_Captures.m_Count, 2);
        EXPECT_EQ(probe.m_Releases.m_Count, 2);
    }
} // namespace ParamListsTest
