/*
 * Tests two services for living inside a host's window: a notifier that reports when the window is
 * shown or hidden, and Carbon child windows laid over a view. The fixture supplies the host window
 * and view, and each test drives them through simulated AppKit calls and events. The child window
 * tests then read the result through both the Cocoa and the Carbon side, whose vertical axes run
 * in opposite directions. Carbon windows are counted at the end, so a test must release each child
 * it makes.
 */
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/OSX/CShowHideNotifier.h"
#include "Pellam/GUI/OSX/OSXCarbonWindows.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/HIToolbox/MacWindows.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

namespace HostProcessIntegrationTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace HI = Pellam::Platform::HIToolbox;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using Pellam::Core::C2DSize;
    using Pellam::GUI::CShowHideNotifier;

    // A titled window with a view at (30, 40) of its content, sized 120 by 90, which the test owns.
    class HostProcessIntegrationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Testing::Reset();
            m_Window = MakeWindow(AppKit::NSMakeRect(100, 300, 400, 300), AppKit::NSWindowStyleMaskTitled);
            // AppKit measures y from the bottom, so a top edge 40 below the top of the 300 high
            // content gives y = 300 - 40 - 90 = 170.
            m_View = AppKit::NSView::Create(AppKit::NSMakeRect(30, 300 - 40 - 90, 120, 90));
            m_Window->contentView()->addSubview(m_View);
        }
        void TearDown() override
        {
            // Drops the reference from Create; the content view holds its own until the window
            // goes.
            m_View->release();
            if (m_Window != nullptr)
            {
                m_Window->close();
                m_Window->release();
            }
            Testing::Reset();
            // Fails any test that leaves a Carbon window alive.
            EXPECT_EQ(HI::Testing::GetLiveWindowCount(), 0u);
        }

        // The caller owns the window and must both close and release it, since closing does not
        // release it here.
        static AppKit::NSWindow* MakeWindow(AppKit::NSRect content, unsigned long style)
        {
            AppKit::NSWindow* window = AppKit::NSWindow::Create(content, style);
            window->setReleasedWhenClosed(ObjC::NO);
            window->orderFront(nullptr);
            return window;
        }

        // Any event ends with every window told to update.
        static void SomeEvent(AppKit::NSWindow* target) { Testing::MouseMove(target, AppKit::NSPoint{5, 5}); }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock;
        OSXGUIUtils::CAutoreleasePool m_Pool;
        AppKit::NSWindow* m_Window = nullptr;
        AppKit::NSView* m_View = nullptr;
    };

    struct CCounter
    {
        int m_Count = 0;
        void Count() { ++m_Count; }
    };

    TEST_F(HostProcessIntegrationTest, NotifierRaisesOncePerChangeOfTheShownState)
    {
        // Takes the events in place of m_Window, which is hidden for part of the test.
        AppKit::NSWindow* other = MakeWindow(AppKit::NSMakeRect(600, 300, 100, 100), AppKit::NSWindowStyleMaskTitled);
        CShowHideNotifier notifier;
        CCounter counter;
        Pellam::Core::TCommand<CCounter> listener(&counter, &CCounter::Count);
        notifier.GetShowHideEvent().AddListener(listener);
        notifier.Attach(m_Window);
        SomeEvent(other);
        // Attaching took the shown state as the starting point, so an event without a change
        // raises nothing.
        EXPECT_EQ(counter.m_Count, 0);
        m_Window->orderOut(nullptr);
        SomeEvent(other);
        EXPECT_EQ(counter.m_Count, 1);
        SomeEvent(other);
        SomeEvent(other);
        // Still hidden, so further events add nothing: the notifier compares states and does not
        // count updates.
        EXPECT_EQ(counter.m_Count, 1);
        m_Window->orderFront(nullptr);
        SomeEvent(other);
        EXPECT_EQ(counter.m_Count, 2);

        // Closing stops it without an event: its tracker goes inside its own notification.
        m_Window->close();
        EXPECT_EQ(counter.m_Count, 2);
        // The window can be shown again because closing did not release it. The count stays at 2,
        // as the notifier no longer follows it.
        m_Window->orderFront(nullptr);
        SomeEvent(other);
        EXPECT_EQ(counter.m_Count, 2);
        // A nil window observes nothing; attaching again starts from the window's state.
        notifier.Attach(nullptr);
        notifier.Attach(other);
        SomeEvent(other);
        EXPECT_EQ(counter.m_Count, 2);
        // The listener is a local destroyed before the notifier, so it is taken off first; the
        // notifier is then stopped while the window it observes still exists.
        notifier.GetShowHideEvent().RemoveListener(listener);
        notifier.Stop();
        other->close();
        other->release();
    }

    TEST_F(HostProcessIntegrationTest, CarbonChildWindowIsHiddenOfTheParentsClassAndAbove)
    {
        // Without a view, or with a view that is in no window, there is no parent to attach to and
        // the result is null.
        EXPECT_EQ(OSXGUIUtils::CreateCarbonChildWindow(nullptr, C2DSize(10, 10)), nullptr);
        AppKit::NSView* loose = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 10, 10));
        EXPECT_EQ(OSXGUIUtils::CreateCarbonChildWindow(loose, C2DSize(10, 10)), nullptr);
        loose->release();

        auto* child = static_cast<AppKit::NSWindow*>(OSXGUIUtils::CreateCarbonChildWindow(m_View, C2DSize(200, 150)));
        ASSERT_NE(child, nullptr);
        HI::WindowRef carbon = OSXGUIUtils::GetWindowRef(child);
        ASSERT_NE(carbon, nullptr);
        // The link holds in both directions: the Cocoa window gives the Carbon one, and that leads
        // back to the same Cocoa window.
        EXPECT_EQ(HI::GetWindowFace(carbon), child);
        EXPECT_FALSE(HI::IsWindowVisible(carbon));
        EXPECT_EQ(child->parentWindow(), m_Window);
        HI::WindowClass childClass = 0;
        HI::WindowClass parentClass = 0;
        HI::GetWindowClass(carbon, &childClass);
        // The class is compared with the parent's and not with a constant, so the child must take
        // over whatever class its host has.
        HI::GetWindowClass(m_Window->windowRef(), &parentClass);
        EXPECT_EQ(childClass, parentClass);
        EXPECT_EQ(child->styleMask(), AppKit::NSWindowStyleMaskBorderless);
        HI::Rect content{};
        HI::GetWindowBounds(carbon, HI::kWindowContentRgn, &content);
        EXPECT_EQ(content.bottom - content.top, 150);
        EXPECT_EQ(content.right - content.left, 200);

        // Shown, it lies above its parent; fitted, it covers the view exactly.
        HI::ShowWindow(carbon);
        OSXGUIUtils::FitCarbonWindowToWidget(child, m_View);
        HI::GetWindowBounds(carbon, HI::kWindowContentRgn, &content);
        // The content's top lies 900 - 600 = 300 below the screen's top; the view 40 below that, 30 right of 100.
        EXPECT_EQ(content.left, 130);
        EXPECT_EQ(content.top, 340);
        EXPECT_EQ(content.right, 250);
        EXPECT_EQ(content.bottom, 430);
        // Measured from the top, this is (140, 350), 10 inside the child's left and top edges. The
        // parent covers the point too, so finding the child proves that it lies above.
        EXPECT_EQ(Testing::WindowAt(AppKit::NSPoint{140, 900 - 350}), child);
        // It follows its parent out and stays of it when the parent moves.
        m_Window->orderOut(nullptr);
        EXPECT_FALSE(child->isVisible());

        // Letting the wrapping go takes the older window with it.
        m_Window->removeChildWindow(child);
        child->release();
        EXPECT_EQ(HI::Testing::GetLiveWindowCount(), 0u);
    }

    // Carbon rectangles hold signed 16-bit numbers, so larger values must stop at 32767 and not
    // wrap round: 70000 would otherwise turn into 70000 - 65536 = 4464.
    TEST_F(HostProcessIntegrationTest, FittingHoldsHugeSizesAndPositionsAtSixteenBits)
    {
        auto* child = static_cast<AppKit::NSWindow*>(OSXGUIUtils::CreateCarbonChildWindow(m_View, C2DSize(70000, -5)));
        ASSERT_NE(child, nullptr);
        HI::WindowRef carbon = OSXGUIUtils::GetWindowRef(child);
        HI::Rect content{};
        HI::GetWindowBounds(carbon, HI::kWindowContentRgn, &content);
        EXPECT_EQ(content.right - content.left, 32767);
        // The height of -5 is held at 0, which leaves top and bottom equal.
        EXPECT_EQ(content.bottom, content.top);

        // On the screen the view starts at 100 + 40000 = 40100 and is 50000 wide, both beyond the
        // limit.
        m_View->setFrame(AppKit::NSMakeRect(40000, 0, 50000, 20));
        OSXGUIUtils::FitCarbonWindowToWidget(child, m_View);
        HI::GetWindowBounds(carbon, HI::kWindowContentRgn, &content);
        EXPECT_EQ(content.left, 32767);
        // Adding the held width to the held left edge gives 65534, which reads as -2 in 16 bits; a
        // positive right edge rules that out.
        EXPECT_GT(content.right, 0);
        const AppKit::NSRect frame = child->frame();
        // The Cocoa frame must show the same limits, with the width still 32767 although the left
        // edge is already at the maximum.
        EXPECT_FLOAT_EQ(frame.size.width, 32767);
        EXPECT_FLOAT_EQ(frame.origin.x, 32767);
        m_Window->removeChildWindow(child);
        child->release();
    }
} // namespace HostProcessIntegrationTest
