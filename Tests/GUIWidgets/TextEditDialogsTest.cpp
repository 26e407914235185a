// System text fields and tooltips bound to parameters and strings, and the fine edit dialogs that the knob, the
// scratch pad and the editable string viewer open: typed in, closed by keys, by the focus and by other windows,
// and deleted at awkward times.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysFineEditDialogs.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysTextEditBoxes.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysTooltips.h"
#include "Pellam/DataModel/GUIWidgets/CParamScratchPad.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Platform/AppKit/NSTextField.h"
#include "Platform/AppKit/Testing/ToolTipsTesting.h"
#include "Support/GoldenImage.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TextEditDialogsTest
{
    using namespace ModelWidgetFixture;
    using DM::Objects::CCaptureString;
    using DM::Objects::CStringInfo;

    // What a parameter heard, in order: captures, releases and the values it took.
    class CParamLog
    {
    public:
        explicit CParamLog(DM::Objects::CCaptureParam& param) : m_Param(param)
        {
            m_Param.GetCaptureEvent().AddListener(m_Captured);
            m_Param.GetReleaseEvent().AddListener(m_Released);
            m_Param.GetValueChangedEvent().AddListener(m_Changed);
        }
        ~CParamLog()
        {
            m_Param.GetCaptureEvent().RemoveListener(m_Captured);
            m_Param.GetReleaseEvent().RemoveListener(m_Released);
            m_Param.GetValueChangedEvent().RemoveListener(m_Changed);
        }
        CParamLog(const CParamLog&) = delete;
        CParamLog& operator=(const CParamLog&) = delete;

        std::vector<std::string> Take() { return std::exchange(m_Entries, {}); }

    private:
        void Captured() { m_Entries.emplace_back("capture"); }
        void Released() { m_Entries.emplace_back("release"); }
        void Changed()
        {
            char text[32];
            std::snprintf(text, sizeof text, "set %g", m_Param.GetValue());
            m_Entries.emplace_back(text);
        }

        DM::Objects::CCaptureParam& m_Param;
        std::vector<std::string> m_Entries;
        Core::TCommand<CParamLog> m_Captured{this, &CParamLog::Captured};
        Core::TCommand<CParamLog> m_Released{this, &CParamLog::Released};
        Core::TCommand<CParamLog> m_Changed{this, &CParamLog::Changed};
    };

    // The same for a string.
    class CStringLog
    {
    public:
        explicit CStringLog(CCaptureString& string) : m_String(string)
        {
            m_String.GetCaptureEvent().AddListener(m_Captured);
            m_String.GetReleaseEvent().AddListener(m_Released);
            m_String.GetValueChangedEvent().AddListener(m_Changed);
        }
        ~CStringLog()
        {
            m_String.GetCaptureEvent().RemoveListener(m_Captured);
            m_String.GetReleaseEvent().RemoveListener(m_Released);
            m_String.GetValueChangedEvent().RemoveListener(m_Changed);
        }
        CStringLog(const CStringLog&) = delete;
        CStringLog& operator=(const CStringLog&) = delete;

        std::vector<std::string> Take() { return std::exchange(m_Entries, {}); }

    private:
        void Captured() { m_Entries.emplace_back("capture"); }
        void Released() { m_Entries.emplace_back("release"); }
        void Changed() { m_Entries.push_back(std::string("write ") + m_String.GetValue()); }

        CCaptureString& m_String;
        std::vector<std::string> m_Entries;
        Core::TCommand<CStringLog> m_Captured{this, &CStringLog::Captured};
        Core::TCommand<CStringLog> m_Released{this, &CStringLog::Released};
        Core::TCommand<CStringLog> m_Changed{this, &CStringLog::Changed};
    };

    using Strings = std::vector<std::string>;

    void Type(const char* keys)
    {
        for (const char* key = keys; *key != '\0'; ++key)
        {
            const char text[2] = {*key, '\0'};
            Testing::Key(text);
        }
    }

    AppKit::NSWindow* PanelOf(GUI::IWindow& dialog)
    {
        return AppKit::NSObjectCast<AppKit::NSWindow>(dialog.GetNativeHandle());
    }

    // A real parameter 0..20 named "Cutoff" at 5, and the text its value shows as.
    struct CCutoff : CParamProbe
    {
        CCutoff() : CParamProbe(DM::eParamTypeReal, 0, 20, 5) { m_Param.GetWritableInfo().SetName("Cutoff"); }
    };

    class TextFieldsTest : public CWidgetHostTest
    {
    public:
        void SetUp() override
        {
            CWidgetHostTest::SetUp();
            m_Background.SetSize(C2DSize(300, 200));
            m_Placement = Place(m_Background, C2DPoint(0, 0));
        }
        void TearDown() override
        {
            m_Placement.reset();
            CWidgetHostTest::TearDown();
        }

        void Create(GUI::Widgets::CTextEditBoxBase& box)
        {
            box.SetPosition(C2DPoint(10, 10));
            ASSERT_TRUE(box.CreateInWidget(*m_Host));
            Testing::ProcessEvents();
        }
        // The pointer rests over a point of the window.
        void Rest(double x, double y)
        {
            Move(x, y);
            m_Clock.Advance(Testing::kToolTipDelayMs);
            Testing::ProcessEvents();
        }

        GUI::LightWidgets::CGraphicsLightWidget m_Background{nullptr, 0};
        std::unique_ptr<CPlacement> m_Placement;
    };

    // A parameter's field: what is typed and ended with Return, and what the parameter and the field show then.
    TEST_F(TextFieldsTest, AParameterFieldSetsTheParameterWhenTheEditEnds)
    {
        struct CRow
        {
            const char* m_Keys;
            double m_Value;
            Strings m_Log;
        };
        const CRow rows[] = {
            {"12.5", 12.5, {"capture", "set 12.5", "release"}},
            // No number: the parameter stays and its text comes back.
            {"abc", 5, {"capture", "release"}},
            {"99", 20, {"capture", "set 20", "release"}},
            {"-7", 0, {"capture", "set 0", "release"}},
        };
        for (const CRow& row : rows)
        {
            SCOPED_TRACE(row.m_Keys);
            CCutoff cutoff;
            GW::CGUISysParamTextEditBox box(&cutoff.m_Param);
            Create(box);
            const std::string shown = box.GetText();
            EXPECT_EQ(shown, box.GetTextControl().GetValue());
            CParamLog log(cutoff.m_Param);
            Click(20, 20);
            box.SelectAll();
            Type(row.m_Keys);
            // Nothing is written while typing.
            EXPECT_DOUBLE_EQ(cutoff.Value(), 5);
            Testing::Key("\r");
            EXPECT_DOUBLE_EQ(cutoff.Value(), row.m_Value);
            EXPECT_EQ(log.Take(), row.m_Log);
            EXPECT_FALSE(cutoff.m_Param.IsCaptured());
            EXPECT_STREQ(box.GetText(), box.GetTextControl().GetValue());
            if (row.m_Value == 5)
            {
                EXPECT_EQ(std::string(box.GetText()), shown);
            }
        }
    }

    TEST_F(TextFieldsTest, AStringFieldWritesTheStringAtEveryKeystroke)
    {
        CCaptureString string("");
        GW::CGUISysStringEditBox box(&string);
        Create(box);
        CStringLog log(string);
        Click(20, 20);
        Type("ab");
        EXPECT_STREQ(string.GetValue(), "ab");
        Testing::Key("\t");
        EXPECT_EQ(log.Take(), (Strings{"capture", "write a", "write ab", "release"}));
        // The string's own change reaches the field.
        string.SetValue("Pad");
        EXPECT_STREQ(box.GetText(), "Pad");
    }

    // A field that goes in the middle of an edit ends it: what was typed is written and the gesture released.
    TEST_F(TextFieldsTest, AFieldGoneInTheMiddleOfAnEditEndsIt)
    {
        CCutoff cutoff;
        CCaptureString string("");
        {
            GW::CGUISysParamTextEditBox paramBox(&cutoff.m_Param);
            Create(paramBox);
            Click(20, 20);
            paramBox.SelectAll();
            Type("8");
            EXPECT_TRUE(cutoff.m_Param.IsCaptured());
        }
        EXPECT_DOUBLE_EQ(cutoff.Value(), 8);
        EXPECT_FALSE(cutoff.m_Param.IsCaptured());
        {
            GW::CGUISysStringEditBox stringBox(&string);
            Create(stringBox);
            Click(20, 20);
            Type("z");
            EXPECT_TRUE(string.IsCaptured());
        }
        EXPECT_STREQ(string.GetValue(), "z");
        EXPECT_FALSE(string.IsCaptured());
        // Keys reach nothing that is gone.
        Type("q");
    }

    TEST_F(TextFieldsTest, UnboundFieldsShowNothingAndWriteNothing)
    {
        GW::CGUISysParamTextEditBox paramBox;
        Create(paramBox);
        EXPECT_STREQ(paramBox.GetText(), "");
        Click(20, 20);
        Type("3");
        Testing::Key("\r");
        EXPECT_EQ(paramBox.GetTextControl().GetParam(), nullptr);
        paramBox.DestroySystemObject();

        GW::CGUISysStringEditBox stringBox;
        Create(stringBox);
        EXPECT_STREQ(stringBox.GetText(), "");
        Click(20, 20);
        Type("x");
        Testing::Key("\t");
        EXPECT_EQ(stringBox.GetStringControl().GetValue(), nullptr);
    }

    // A tooltip asks for its text as it shows: the value's text of that moment, in the viewer's format.
    TEST_F(TextFieldsTest, TooltipsShowTheTextCurrentWhenTheyShow)
    {
        CCutoff cutoff;
        CCaptureString string("Lead");
        GW::CGUISysParamTooltip paramTip(&cutoff.m_Param, true);
        paramTip.GetTextViewer().GetTextConverter().SetFormat("%.2f");
        GW::CGUISysStringTooltip stringTip(nullptr);
        stringTip.GetStringViewer().Connect(&string);
        // Tooltips show only where their widget takes the mouse.
        Graphics::C2DEmptyGraphics leftArea(true);
        Graphics::C2DEmptyGraphics rightArea(true);
        GUI::LightWidgets::CGraphicsLightWidget left(&leftArea, 0);
        GUI::LightWidgets::CGraphicsLightWidget right(&rightArea, 0);
        for (auto* widget : {&left, &right})
        {
            widget->SetSize(C2DSize(50, 50));
            m_Background.AddChild(widget, 0, nullptr);
        }
        right.SetPosition(C2DPoint(100, 0));
        ASSERT_TRUE(paramTip.CreateInLightWidget(left));
        ASSERT_TRUE(stringTip.CreateInLightWidget(right));

        Rest(20, 20);
        EXPECT_TRUE(Testing::GetToolTip().m_Shown);
        EXPECT_EQ(Testing::GetToolTip().m_Text, paramTip.GetTextViewer().GetValue());
        EXPECT_NE(Testing::GetToolTip().m_Text.find("5.00"), std::string::npos);
        cutoff.m_Param.SetValue(7.25);
        Rest(120, 20);
        EXPECT_EQ(Testing::GetToolTip().m_Text, "Lead");
        string.SetValue("Bass");
        Rest(21, 21);
        EXPECT_NE(Testing::GetToolTip().m_Text.find("7.25"), std::string::npos);
        Rest(121, 21);
        EXPECT_EQ(Testing::GetToolTip().m_Text, "Bass");
        paramTip.DestroySystemObject();
        stringTip.DestroySystemObject();
        m_Background.RemoveChild(&left);
        m_Background.RemoveChild(&right);
    }

    // The fine edit dialogs, opened by the widgets that keep them.

    constexpr int kSide = 20;

    // One 20 x 20 frame per state, so that the knob can be hit everywhere.
    void GiveStrips(GW::CParamFilmStripGraphics& graphics)
    {
        graphics.SetFramesCount(1);
        for (int state = 0; state <= GW::PushableWidget::kPushed; ++state)
        {
            Graphics::CDIBBitmap strip(C2DSize(kSide, kSide), 32);
            std::unique_ptr<Graphics::IDrawSurface> surface(strip.CreateDrawSurface());
            Graphics::SetSourceColor(*surface, Core::CColor(static_cast<std::uint8_t>(StateRed(state)), 200, 0), 1);
            Graphics::FillRectangle(*surface, C2DRectangle(C2DPoint(), C2DSize(kSide, kSide)));
            surface.reset();
            graphics.SetStateImage(state, strip);
        }
        graphics.FitSizeToImages();
    }

    class FineEditDialogTest : public CWidgetHostTest
    {
    public:
        // The knob at (100, 100) of the window.
        static constexpr int kAt = 100;

        // Until the placement goes, which must be before the knob.
        [[nodiscard]] std::unique_ptr<CPlacement> PlaceKnob(GW::CGUIImageParamKnob& knob)
        {
            GiveStrips(knob.m_Graphics);
            return Place(knob, C2DPoint(kAt, kAt));
        }
    };

    TEST_F(FineEditDialogTest, DoubleClickTypeReturnSetsTheValueInOneCaptureAroundThePanel)
    {
        CCutoff cutoff;
        CParamLog log(cutoff.m_Param);
        GW::CGUIImageParamKnob knob(&cutoff.m_Param);
        const auto placed = PlaceKnob(knob);
        DoubleClick(5, 6);
        GW::CGUISysParamFineEditDialog* dialog = knob.m_MouseControl.GetFineEditDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsCreated());
        AppKit::NSWindow* panel = PanelOf(*dialog);
        ASSERT_NE(panel, nullptr);
        // The first click was an edit of its own; the panel's begins.
        EXPECT_EQ(log.Take(), (Strings{"capture", "release", "capture"}));
        EXPECT_TRUE(cutoff.m_Param.IsCaptured());
        // A titled utility panel without window buttons, key, with its name and its field at 110 x 23, all
        // its text selected, where the pointer was.
        EXPECT_EQ(panel->styleMask(), 17u);
        EXPECT_TRUE(dialog->HasFocus());
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_STREQ(dialog->GetTitle(), "Cutoff");
        EXPECT_EQ(dialog->GetEditBox().GetSize(), C2DSize(110, 23));
        EXPECT_EQ(dialog->GetClientSize(), C2DSize(110, 23));
        C2DPoint pointer = knob.GetScreenPosition();
        pointer.x += 5;
        pointer.y += 6;
        EXPECT_EQ(dialog->GetPosition(), pointer);
        EXPECT_STREQ(dialog->GetEditBox().GetText(), dialog->GetEditBox().GetTextControl().GetValue());
        auto* field = AppKit::NSObjectCast<AppKit::NSTextField>(dialog->GetEditBox().GetNativeHandle());
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->currentEditor(), nullptr);
        EXPECT_EQ(field->currentEditor()->GetSelectionStart(), 0u);
        EXPECT_EQ(field->currentEditor()->GetSelectionLength(),
                  std::string(dialog->GetEditBox().GetText()).size());

        Type("12.5");
        Testing::KeyDown("\r");
        EXPECT_DOUBLE_EQ(cutoff.Value(), 12.5);
        Testing::KeyUp("\r");
        EXPECT_FALSE(dialog->IsCreated());
        EXPECT_EQ(log.Take(), (Strings{"set 12.5", "release"}));
        EXPECT_FALSE(cutoff.m_Param.IsCaptured());
        EXPECT_FALSE(knob.m_Control.IsCaptured());
        // The dialog object stays with its opener.
        EXPECT_EQ(knob.m_MouseControl.GetFineEditDialog(), dialog);
    }

    // Every way the panel closes ends its capture; the value is what was written before.
    TEST_F(FineEditDialogTest, ThePanelClosesOnEscapeFocusAndOtherWindows)
    {
        struct CRow
        {
            const char* m_Name;
            std::function<void(FineEditDialogTest&)> m_Close;
            double m_Value;
        };
        const CRow rows[] = {
            {"Escape", [](FineEditDialogTest&) { Testing::Key("\x1b"); }, 5},
            {"a click in the plug-in window", [](FineEditDialogTest& t) { t.Click(-50, -50); }, 5},
            {"Tab takes the focus from the field", [](FineEditDialogTest&) { Testing::Key("\t"); }, 5},
            {"Return after a text that is no number", [](FineEditDialogTest&) {
                 Type("abc");
                 Testing::Key("\r");
             }, 5},
            {"Return after a value above the maximum", [](FineEditDialogTest&) {
                 Type("250");
                 Testing::Key("\r");
             }, 20},
        };
        for (const CRow& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CCutoff cutoff;
            GW::CGUIImageParamKnob knob(&cutoff.m_Param);
            const auto placed = PlaceKnob(knob);
            DoubleClick(5, 5);
            GW::CGUISysParamFineEditDialog* dialog = knob.m_MouseControl.GetFineEditDialog();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->IsCreated());
            row.m_Close(*this);
            Testing::ProcessEvents();
            EXPECT_FALSE(dialog->IsCreated());
            EXPECT_DOUBLE_EQ(cutoff.Value(), row.m_Value);
            EXPECT_EQ(cutoff.m_Captures.m_Count, 2);
            EXPECT_EQ(cutoff.m_Releases.m_Count, 2);
            EXPECT_FALSE(cutoff.m_Param.IsCaptured());
        }
    }

    // The panel closes through its own invoker once the focus went: deleting the opener before that runs takes
    // the close with it.
    TEST_F(FineEditDialogTest, AFocusLostClosesLaterAndTheOpenerMayGoMeanwhile)
    {
        for (const bool deleteOpener : {false, true})
        {
            SCOPED_TRACE(deleteOpener ? "opener deleted" : "close runs");
            CCutoff cutoff;
            auto knob = std::make_unique<GW::CGUIImageParamKnob>(&cutoff.m_Param);
            auto placed = PlaceKnob(*knob);
            DoubleClick(5, 5);
            GW::CGUISysParamFineEditDialog* dialog = knob->m_MouseControl.GetFineEditDialog();
            ASSERT_NE(dialog, nullptr);
            // The plug-in window takes the key status back, without the run loop running.
            m_Window->makeKeyWindow();
            EXPECT_FALSE(dialog->HasFocus());
            EXPECT_TRUE(dialog->IsCreated()) << "closed later, not inside the focus change";
            if (deleteOpener)
            {
                placed.reset();
                knob.reset();
            }
            else
                Testing::ProcessEvents();
            if (!deleteOpener)
            {
                EXPECT_FALSE(dialog->IsCreated());
            }
            Testing::ProcessEvents();
            EXPECT_EQ(cutoff.m_Captures.m_Count, 2);
            EXPECT_EQ(cutoff.m_Releases.m_Count, 2);
            EXPECT_FALSE(cutoff.m_Param.IsCaptured());
            placed.reset();
        }
    }

    // Tells whether an object that announces its end has gone; it never leaves the event, which goes with it.
    struct CGoneFlag
    {
        void Gone() { m_Gone = true; }

        bool m_Gone = false;
        Core::TCommand<CGoneFlag> m_Command{this, &CGoneFlag::Gone};
    };

    // The plug-in window closes with the panel open: the panel goes with it and lets go of the value, and the knob
    // may go after.
    TEST_F(FineEditDialogTest, ThePanelClosesWithThePlugInWindow)
    {
        CCutoff cutoff;
        auto knob = std::make_unique<GW::CGUIImageParamKnob>(&cutoff.m_Param);
        auto placed = PlaceKnob(*knob);
        DoubleClick(5, 5);
        GW::CGUISysParamFineEditDialog* dialog = knob->m_MouseControl.GetFineEditDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsCreated());
        placed.reset();
        m_Window->close();
        Testing::ProcessEvents();
        EXPECT_FALSE(dialog->IsCreated());
        EXPECT_FALSE(cutoff.m_Param.IsCaptured());
        EXPECT_EQ(cutoff.m_Captures.m_Count, cutoff.m_Releases.m_Count);
        knob.reset();
        Testing::ProcessEvents();
    }

    TEST_F(FineEditDialogTest, ASecondOpeningReplacesTheFirstDialog)
    {
        CCutoff cutoff;
        GW::CGUIImageParamKnob knob(&cutoff.m_Param);
        const auto placed = PlaceKnob(knob);
        DoubleClick(5, 5);
        GW::CGUISysParamFineEditDialog* first = knob.m_MouseControl.GetFineEditDialog();
        ASSERT_NE(first, nullptr);
        CGoneFlag firstGone;
        first->GetDeletedEvent().AddListener(firstGone.m_Command);
        // Again, where the panel does not cover the knob: the first press only makes the plug-in window key
        // again, and the panel, losing the focus, closes; the double-click deletes it and opens the next.
        DoubleClick(1, 1);
        EXPECT_TRUE(firstGone.m_Gone);
        GW::CGUISysParamFineEditDialog* second = knob.m_MouseControl.GetFineEditDialog();
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->IsCreated());
        EXPECT_EQ(cutoff.m_Captures.m_Count, 3);
        EXPECT_EQ(cutoff.m_Releases.m_Count, 2);
        // The 'E' key opens a dialog of the keyboard's own, at the knob's corner, beside the mouse's.
        m_Window->makeKeyWindow();
        knob.SetFocus(true);
        Testing::ProcessEvents();
        EXPECT_FALSE(second->IsCreated());
        Testing::Key("e");
        GW::CGUISysParamFineEditDialog* keyed = knob.m_KeyboardControl.GetFineEditDialog();
        ASSERT_NE(keyed, nullptr);
        EXPECT_TRUE(keyed->IsCreated());
        EXPECT_EQ(keyed->GetPosition(), knob.GetScreenPosition());
        EXPECT_EQ(knob.m_MouseControl.GetFineEditDialog(), second);
        Testing::Key("\x1b");
        EXPECT_FALSE(keyed->IsCreated());
        EXPECT_FALSE(cutoff.m_Param.IsCaptured());
        EXPECT_EQ(cutoff.m_Captures.m_Count, cutoff.m_Releases.m_Count);
    }

    // A dialog deleted with its panel open lets go of the value, whether the field was typed in or not.
    TEST_F(FineEditDialogTest, ADialogDeletedWhileOpenEndsItsEdit)
    {
        for (const char* keys : {"", "7"})
        {
            SCOPED_TRACE(keys);
            CCutoff cutoff;
            DM::Controls::CParamControl control(&cutoff.m_Param);
            std::unique_ptr<GW::CGUISysParamFineEditDialog> dialog;
            GW::ShowFineEditDialog(dialog, control, nullptr, C2DPoint(300, 300));
            ASSERT_TRUE(dialog->IsCreated());
            Type(keys);
            AppKit::NSWindow* panel = PanelOf(*dialog);
            panel->retain();
            dialog.reset();
            EXPECT_EQ(panel->isVisible(), ObjC::NO);
            panel->release();
            EXPECT_FALSE(control.IsCaptured());
            EXPECT_FALSE(cutoff.m_Param.IsCaptured());
            EXPECT_EQ(cutoff.m_Captures.m_Count, 1);
            EXPECT_EQ(cutoff.m_Releases.m_Count, 1);
            EXPECT_DOUBLE_EQ(cutoff.Value(), 5);
            Testing::ProcessEvents();
        }
    }

    TEST_F(FineEditDialogTest, AControlWithoutParameterGivesAnUntitledPanelThatWritesNothing)
    {
        DM::Controls::CParamControl control;
        std::unique_ptr<GW::CGUISysParamFineEditDialog> dialog;
        GW::ShowFineEditDialog(dialog, control, nullptr, C2DPoint(300, 300));
        ASSERT_TRUE(dialog->IsCreated());
        EXPECT_STREQ(dialog->GetTitle(), "");
        EXPECT_TRUE(control.IsCaptured());
        Type("3");
        Testing::Key("\r");
        EXPECT_FALSE(dialog->IsCreated());
        EXPECT_FALSE(control.IsCaptured());
    }

    // The field follows the control to another parameter while the panel is open.
    TEST_F(FineEditDialogTest, TheFieldFollowsTheControlsParameter)
    {
        CCutoff cutoff;
        CParamProbe other(DM::eParamTypeReal, 0, 1, 0.5);
        DM::Controls::CParamControl control(&cutoff.m_Param);
        std::unique_ptr<GW::CGUISysParamFineEditDialog> dialog;
        GW::ShowFineEditDialog(dialog, control, nullptr, C2DPoint(300, 300));
        control.Connect(&other.m_Param);
        EXPECT_EQ(dialog->GetEditBox().GetTextControl().GetParam(), &other.m_Param);
        EXPECT_STREQ(dialog->GetEditBox().GetText(), dialog->GetEditBox().GetTextControl().GetValue());
        control.Connect(&cutoff.m_Param);
        EXPECT_EQ(dialog->GetEditBox().GetTextControl().GetParam(), &cutoff.m_Param);
        Testing::Key("\x1b");
        EXPECT_FALSE(cutoff.m_Param.IsCaptured());
    }

    TEST_F(FineEditDialogTest, TheScratchPadOpensTheDialogOfItsZParameter)
    {
        CParamProbe x(DM::eParamTypeReal, 0, 1, 0);
        CCutoff z;
        GW::CParamScratchPad pad(&x.m_Param, nullptr, &z.m_Param);
        pad.SetSize(C2DSize(100, 100));
        const auto placed = Place(pad, C2DPoint(50, 50));
        DoubleClick(10, 10);
        GW::CGUISysParamFineEditDialog* dialog = pad.m_MouseControl.GetFineEditDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(dialog->GetTitle(), "Cutoff");
        Type("3");
        Testing::Key("\r");
        EXPECT_DOUBLE_EQ(z.Value(), 3);
        EXPECT_DOUBLE_EQ(x.Value(), 0);
        EXPECT_EQ(z.m_Captures.m_Count, 1);
        EXPECT_EQ(z.m_Releases.m_Count, 1);
    }

    // The open panel: the parameter's name in a title bar without buttons over the field, its text selected.
    TEST_F(FineEditDialogTest, GoldenOfAnOpenPanel)
    {
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            OpenWindow(scale);
            CCutoff cutoff;
            cutoff.m_Param.SetValue(12.5);
            DM::Controls::CParamControl control(&cutoff.m_Param);
            std::unique_ptr<GW::CGUISysParamFineEditDialog> dialog;
            GW::ShowFineEditDialog(dialog, control, nullptr, C2DPoint(300, 300));
            ASSERT_TRUE(dialog->IsCreated());
            Testing::ProcessEvents();
            cairo_surface_t* picture = Testing::ComposeWindow(PanelOf(*dialog));
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_GUIWIDGETS_GOLDENS_DIR, PELLAM_GUIWIDGETS_OUTPUT_DIR,
                                                   "FineEditPanel_" + std::to_string(scale) + "x"));
            cairo_surface_destroy(picture);
        }
    }

    // The string dialog writes while typing; Escape closes it with the text written.
    TEST_F(FineEditDialogTest, AStringDialogWritesWhileTypingAndEscapeKeepsTheText)
    {
        CCaptureString string("Lead");
        string.GetWritableInfo().CopyFrom(CStringInfo("Preset", nullptr, "Init"));
        CStringLog log(string);
        std::unique_ptr<GW::CGUISysStringFineEditDialog> dialog;
        GW::ShowFineEditDialog(dialog, &string, nullptr, C2DPoint(300, 300));
        ASSERT_TRUE(dialog->IsCreated());
        EXPECT_STREQ(dialog->GetTitle(), "Preset");
        EXPECT_STREQ(dialog->GetEditBox().GetText(), "Lead");
        Type("Pa");
        EXPECT_STREQ(string.GetValue(), "Pa");
        Testing::Key("\x1b");
        EXPECT_FALSE(dialog->IsCreated());
        EXPECT_EQ(log.Take(), (Strings{"capture", "write P", "write Pa", "release"}));
        EXPECT_STREQ(string.GetValue(), "Pa");
        // A string dialog without a string opens and writes nothing.
        GW::ShowFineEditDialog(dialog, nullptr, nullptr, C2DPoint(300, 300));
        ASSERT_TRUE(dialog->IsCreated());
        EXPECT_STREQ(dialog->GetTitle(), "");
        Type("x");
        Testing::Key("\r");
        EXPECT_FALSE(dialog->IsCreated());
        EXPECT_TRUE(log.Take().empty());
    }
} // namespace TextEditDialogsTest
