// The light widgets that show a model string, and the one that edits it through the string's fine edit dialog.

#include "Fixtures/ModelWidgetFixture.h"

#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/GUIWidgets/CGUIStringEditableViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUIStringViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysFineEditDialogs.h"
#include "Pellam/GUI/CDummyEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace StringWidgetsTest
{
    using namespace ModelWidgetFixture;
    using DM::Objects::CCaptureString;
    using DM::Objects::CStringInfo;
    using Strings = std::vector<std::string>;

    // What a string heard, in order.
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

        Strings Take() { return std::exchange(m_Entries, {}); }

    private:
        void Captured() { m_Entries.emplace_back("capture"); }
        void Released() { m_Entries.emplace_back("release"); }
        void Changed() { m_Entries.push_back(std::string("write ") + m_String.GetValue()); }

        CCaptureString& m_String;
        Strings m_Entries;
        Core::TCommand<CStringLog> m_Captured{this, &CStringLog::Captured};
        Core::TCommand<CStringLog> m_Released{this, &CStringLog::Released};
        Core::TCommand<CStringLog> m_Changed{this, &CStringLog::Changed};
    };

    // Tells whether an object that announces its end has gone; it never leaves the event, which goes with it.
    struct CGoneFlag
    {
        void Gone() { m_Gone = true; }

        bool m_Gone = false;
        Core::TCommand<CGoneFlag> m_Command{this, &CGoneFlag::Gone};
    };

    // A string "Lead" named "Preset" whose default text is "Init".
    struct CPreset
    {
        CPreset() { m_String.GetWritableInfo().CopyFrom(CStringInfo("Preset", nullptr, "Init")); }

        CCaptureString m_String{"Lead"};
    };

    // A mouse event at a point of a widget, with no button or key down, for calling a target directly.
    class CMouseAt final : public GUI::Private::CDummyEvent, public virtual GUI::IMouseEvent
    {
    public:
        explicit CMouseAt(const C2DPoint& point) : m_Point(point) {}

        C2DPoint GetPosition() const override { return m_Point; }
        bool IsModifierKeyDown(int) const override { return false; }
        bool IsButtonDown(int) const override { return false; }
        bool IsAnyButtonDown() const override { return false; }

    private:
        C2DPoint m_Point;
    };

    using StringWidgetsTest = CWidgetHostTest;

    TEST_F(StringWidgetsTest, AStringViewerShowsTheTextOfTheStringItIsConnectedTo)
    {
        CPreset preset;
        GW::CGUIStringViewer viewer;
        EXPECT_EQ(viewer.m_Viewer.GetValue(), nullptr);
        EXPECT_TRUE(viewer.GetGraphics().IsTransparent());
        viewer.m_Drawer.SetTextColor(Core::CColor(0, 0, 0));
        viewer.m_Viewer.Connect(&preset.m_String);
        const C2DSize lead = viewer.GetSize();
        EXPECT_GT(lead.width, 0);
        const auto placed = Place(viewer, C2DPoint(20, 20));
        // Some of the text is dark over the white window.
        bool dark = false;
        for (int x = 0; x < lead.width && !dark; ++x)
            for (int y = 0; y < lead.height && !dark; ++y)
                dark = (PixelAt(x, y) & 0xFF) < 0x80;
        EXPECT_TRUE(dark);
        preset.m_String.SetValue("A longer preset name");
        EXPECT_GT(viewer.GetSize().width, lead.width);
        EXPECT_STREQ(viewer.m_Viewer.GetValue(), "A longer preset name");
        viewer.m_Viewer.Disconnect();
        EXPECT_EQ(viewer.m_Viewer.GetValue(), nullptr);
    }

    // When a click opens the editor, and when a double-click does.
    TEST_F(StringWidgetsTest, TheEditorOpensOnAClickOrADoubleClickAsSet)
    {
        struct CRow
        {
            const char* m_Name;
            bool m_EditOnClick;
            bool m_Double;
            bool m_Opens;
        };
        const CRow rows[] = {
            {"click, edit on click", true, false, true},
            {"double-click, edit on click", true, true, true},
            {"click, edit on double-click", false, false, false},
            {"double-click, edit on double-click", false, true, true},
        };
        for (const CRow& row : rows)
        {
            SCOPED_TRACE(row.m_Name);
            CPreset preset;
            GW::CGUIStringEditableViewer viewer(&preset.m_String);
            EXPECT_TRUE(viewer.IsEditOnClick());
            viewer.SetEditOnClick(row.m_EditOnClick);
            const auto placed = Place(viewer, C2DPoint(20, 20));
            if (row.m_Double)
                DoubleClick(3, 4);
            else
                Click(3, 4);
            GW::CGUISysStringFineEditDialog* dialog = viewer.m_MouseEvents.GetDialog();
            EXPECT_EQ(dialog != nullptr, row.m_Opens);
            if (dialog == nullptr)
                continue;
            EXPECT_TRUE(dialog->IsCreated());
            EXPECT_STREQ(dialog->GetTitle(), "Preset");
            C2DPoint pointer = viewer.GetScreenPosition();
            pointer.x += 3;
            pointer.y += 4;
            EXPECT_EQ(dialog->GetPosition(), pointer);
            EXPECT_TRUE(preset.m_String.IsCaptured());
            Testing::Key("\x1b");
            EXPECT_FALSE(preset.m_String.IsCaptured());
        }
    }

    TEST_F(StringWidgetsTest, TypingInTheEditorWritesTheStringAndASecondOpeningClosesTheFirst)
    {
        CPreset preset;
        CStringLog log(preset.m_String);
        GW::CGUIStringEditableViewer viewer(&preset.m_String);
        const auto placed = Place(viewer, C2DPoint(20, 20));
        Click(3, 4);
        GW::CGUISysStringFineEditDialog* first = viewer.m_MouseEvents.GetDialog();
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->GetEditBox().GetText(), "Lead");
        Testing::Key("P");
        EXPECT_STREQ(preset.m_String.GetValue(), "P");
        EXPECT_STREQ(viewer.m_Control.GetValue(), "P");
        CGoneFlag firstGone;
        first->GetDeletedEvent().AddListener(firstGone.m_Command);
        // Opened again from the code, as a click would, while the first is still open.
        viewer.m_MouseEvents.OnLeftClick(CMouseAt(C2DPoint(3, 4)));
        EXPECT_TRUE(firstGone.m_Gone);
        GW::CGUISysStringFineEditDialog* second = viewer.m_MouseEvents.GetDialog();
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->IsCreated());
        // Its text is all selected: what is typed replaces it.
        Testing::Key("Q");
        Testing::Key("\r");
        EXPECT_FALSE(second->IsCreated());
        EXPECT_EQ(log.Take(), (Strings{"capture", "write P", "release", "capture", "write Q", "release"}));
    }

    // A right click sets the default text back as one edit, with or without a string.
    TEST_F(StringWidgetsTest, ARightClickRestoresTheDefaultTextAsOneEdit)
    {
        CPreset preset;
        CStringLog log(preset.m_String);
        GW::CGUIStringEditableViewer viewer(&preset.m_String);
        const auto placed = Place(viewer, C2DPoint(20, 20));
        Click(3, 4, 1);
        EXPECT_EQ(log.Take(), (Strings{"capture", "write Init", "release"}));
        EXPECT_EQ(viewer.m_MouseEvents.GetDialog(), nullptr);

        viewer.m_Control.Disconnect();
        CCounter captures(viewer.m_Control.GetCaptureEvent());
        CCounter releases(viewer.m_Control.GetReleaseEvent());
        Click(3, 4, 1);
        EXPECT_EQ(captures.m_Count, 1);
        EXPECT_EQ(releases.m_Count, 1);
        EXPECT_TRUE(log.Take().empty());
    }

    // The viewer goes with its editor open: the editor goes with it and lets go of the string.
    TEST_F(StringWidgetsTest, AViewerDeletedWithItsEditorOpenEndsTheEdit)
    {
        CPreset preset;
        {
            GW::CGUIStringEditableViewer viewer(&preset.m_String);
            const auto placed = Place(viewer, C2DPoint(20, 20));
            Click(3, 4);
            ASSERT_NE(viewer.m_MouseEvents.GetDialog(), nullptr);
            Testing::Key("X");
        }
        Testing::ProcessEvents();
        EXPECT_FALSE(preset.m_String.IsCaptured());
        EXPECT_STREQ(preset.m_String.GetValue(), "X");
    }
} // namespace StringWidgetsTest
