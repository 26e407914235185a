/*
 * Exercises the functions through which framework code reaches views, windows, message boxes,
 * cursors, the mouse and system colours, on an AppKit layer with testing hooks. The fixture resets
 * that layer around each test and opens one window; alerts are answered by queueing the answer
 * before the call that shows them. Most of the position arithmetic comes from one flip: the
 * framework counts down from the top left, AppKit up from the bottom left, on a screen 900 high.
 */
#include "Pellam/GUI/OSX/OSXCocoaServices.h"
#include "Pellam/GUI/OSX/OSXSystemServices.h"
#include "Pellam/GUI/OSX/OSXViewServices.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSCursor.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

namespace OSXServicesTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DSize;
    using Pellam::Core::CColor;

    class OSXServicesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Testing::Reset();
            m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 200), 1);
            // Otherwise close would already give up the window's reference, and the release in
            // TearDown would be one too many.
            m_Window->setReleasedWhenClosed(ObjC::NO);
            m_Window->makeKeyAndOrderFront(nullptr);
        }
        void TearDown() override
        {
            m_Window->close();
            m_Window->release();
            Testing::Reset();
        }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock;
        // Declared after the clock and so destroyed before it, once TearDown has let the window
        // go.
        OSXGUIUtils::CAutoreleasePool m_Pool;
        AppKit::NSWindow* m_Window = nullptr;
    };

    TEST_F(OSXServicesTest, ViewsArePlacedInTopLeftCoordinates)
    {
        AppKit::NSView* content = m_Window->contentView();
        AppKit::NSView* view = AppKit::NSView::Create(AppKit::NSRect{});
        content->addSubview(view);
        // The superview keeps its own reference, so the view pointer stays usable below.
        view->release();
        OSXGUIUtils::SetViewSize(view, C2DSize(40, 30));
        OSXGUIUtils::SetViewPosition(view, C2DPoint(10, 20));
        EXPECT_EQ(OSXGUIUtils::GetViewPosition(view), C2DPoint(10, 20));
        EXPECT_EQ(OSXGUIUtils::GetViewSize(view), C2DSize(40, 30));
        // In a content view 200 high, a top at 20 and a height of 30 put the bottom edge at 150.
        EXPECT_EQ(view->frame().origin.y, 200 - 20 - 30);
        // A view without a framework widget keeps its place in the system's coordinates, so it grows upwards.
        OSXGUIUtils::SetViewSize(view, C2DSize(40, 50));
        // The bottom edge stays at 150, so with a height of 50 the top moves to 200 - 150 - 50 =
        // 0.
        EXPECT_EQ(OSXGUIUtils::GetViewPosition(view), C2DPoint(10, 0));
        // The content view is the root.
        EXPECT_EQ(OSXGUIUtils::GetSuperview(content), nullptr);
        EXPECT_EQ(OSXGUIUtils::GetViewPosition(content), C2DPoint());
        // Screen: the window's content top left is at (100, 900 - 200 - 200) from the screen's top left.
        C2DPoint point(1, 2);
        OSXGUIUtils::ViewToScreen(view, point);
        // Comes to (111, 502): window offset, view offset and the point itself added up.
        EXPECT_EQ(point, C2DPoint(100 + 10 + 1, 900 - 400 + 0 + 2));
        OSXGUIUtils::ScreenToView(view, point);
        EXPECT_EQ(point, C2DPoint(1, 2));
        // Nil and wrong handles.
        EXPECT_EQ(OSXGUIUtils::GetViewSize(m_Window), C2DSize());
        OSXGUIUtils::SetViewPosition(nullptr, C2DPoint(1, 1));
    }

    TEST_F(OSXServicesTest, WindowsKeepTheirTopEdgeAndTakeTheirParentsLevel)
    {
        // What is set reads back, again and again.
        for (int round = 0; round < 3; ++round)
        {
            OSXGUIUtils::SetWindowTopLeft(m_Window, C2DPoint(50, 60));
            EXPECT_EQ(OSXGUIUtils::GetWindowScreenPosition(m_Window), C2DPoint(50, 60));
            EXPECT_EQ(m_Window->frame().origin.y + m_Window->frame().size.height, 900 - 60);
        }
        OSXGUIUtils::SetWindowContentSize(m_Window, C2DSize(320, 240));
        EXPECT_EQ(OSXGUIUtils::GetWindowClientSize(m_Window), C2DSize(320, 240));
        // Resizing moves the bottom edge; the top left set above must hold.
        EXPECT_EQ(OSXGUIUtils::GetWindowScreenPosition(m_Window), C2DPoint(50, 60));
        AppKit::NSWindow* floating = AppKit::NSWindow::Create(AppKit::NSMakeRect(0, 0, 10, 10), 0);
        AppKit::NSWindow* normal = AppKit::NSWindow::Create(AppKit::NSMakeRect(0, 0, 10, 10), 0);
        floating->setLevel(3);
        m_Window->setLevel(2);
        // A child is raised to its parent's level but never lowered: 3 stays 3 over a parent at 2,
        // while the window left at its default comes up to 2.
        OSXGUIUtils::SetParentWindow(floating, m_Window);
        OSXGUIUtils::SetParentWindow(normal, m_Window);
        EXPECT_EQ(floating->level(), 3);
        EXPECT_EQ(normal->level(), 2);
        EXPECT_EQ(normal->parentWindow(), m_Window);
        OSXGUIUtils::CloseWindow(floating);
        OSXGUIUtils::CloseWindow(normal);
        // Closing a child must also unhook it from the parent, whose list is then null, not an
        // empty array.
        EXPECT_EQ(m_Window->childWindows(), nullptr);
    }

    TEST_F(OSXServicesTest, MessageBoxesAnswerByButtonOrTimeout)
    {
        const char* titles[] = {"A", "B", "C", "D"};
        OSXGUIUtils::CMessageBoxRecord record;
        std::copy(std::begin(titles), std::end(titles), record.m_ButtonTitles);
        // Larger than the number of titles; the alert still ends up with four buttons.
        record.m_ButtonCount = 6;
        Testing::QueueModalAnswer("button 2");
        // The queued answer counts buttons from 1, the result from 0.
        EXPECT_EQ(OSXGUIUtils::MessageBox(record), 1);
        EXPECT_EQ(Testing::GetAlerts().back().m_Buttons.size(), 4u);
        record.m_Timeout = 2;
        // Waiting 2000 lets the timeout of 2 run out, which is reported as -1 and not as a button.
        Testing::QueueModalAnswer("wait 2000");
        EXPECT_EQ(OSXGUIUtils::MessageBox(record), -1);
        struct CCase
        {
            int m_Style;
            unsigned long m_AlertStyle;
        };
        // Pairs a record's style with the alert style it must produce: 2 gives 2, 3 gives 0 and 0
        // gives 1.
        for (const CCase test : {CCase{2, 2}, CCase{3, 0}, CCase{0, 1}})
        {
            record.m_Style = test.m_Style;
            record.m_Timeout = 0;
            // An answer serves one alert, so each pass queues its own.
            Testing::QueueModalAnswer("button 1");
            EXPECT_EQ(OSXGUIUtils::MessageBox(record), 0);
            EXPECT_EQ(Testing::GetAlerts().back().m_Style, test.m_AlertStyle);
        }
    }

    TEST_F(OSXServicesTest, CursorsMouseAndColours)
    {
        // These kinds, the negative one included, all end up as the arrow.
        for (const int kind : {0, 3, 14, -1})
            EXPECT_EQ(OSXGUIUtils::GetSystemCursor(kind), AppKit::NSCursor::arrowCursor()) << kind;
        EXPECT_EQ(OSXGUIUtils::GetSystemCursor(12), AppKit::NSCursor::IBeamCursor());
        Testing::MouseMove(nullptr, AppKit::NSPoint{100, 0});
        // The bottom row, 0, is the last of 900 rows counted from the top, hence 899 and not 900.
        EXPECT_EQ(OSXGUIUtils::GetMousePosition(), C2DPoint(100, 899));
        EXPECT_EQ(OSXGUIUtils::GetSystemColor(0), CColor(0, 0, 0));
        EXPECT_EQ(OSXGUIUtils::GetSystemColor(1), CColor(255, 255, 255));
        EXPECT_EQ(OSXGUIUtils::GetSystemColor(2), CColor(236, 236, 236));
        EXPECT_EQ(OSXGUIUtils::GetSystemColor(3), CColor(255, 255, 255));
    }
} // namespace OSXServicesTest
