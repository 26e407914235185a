#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/GUI/OSX/CPopupMenu.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

namespace PopupMenuOverWidgetTest
{
    using namespace WidgetFixture;

    using PopupMenuOverWidgetTest = CWidgetTest;

    TEST_F(PopupMenuOverWidgetTest, TheMenuShowsAtTheScreenPointOverTheWidgetsView)
    {
        CTestWidget widget;
        Make(widget, C2DRectangle(20, 30, 100, 50));
        GUI::CPopupMenu menu;
        menu.AddItem("One", nullptr);
        menu.AddItem("Two", nullptr);
        // The point (5, 6) of the widget, on the screen.
        C2DPoint point(5, 6);
        GUI::OSXGUIUtils::ViewToScreen(widget, point);
        Testing::QueueModalAnswer("item 2");
        EXPECT_EQ(menu.Popup(widget, point), 1);
        const Testing::CMenuRecord shown = Testing::GetShownMenus().back();
        EXPECT_TRUE(shown.m_HasView);
        EXPECT_EQ(shown.m_Frame.origin.x, 5);
        // The widget's view is 50 high and not flipped: row 6 and 10 rows down.
        EXPECT_EQ(shown.m_Frame.origin.y, 49 - 6 - 9);
    }
} // namespace PopupMenuOverWidgetTest
