#pragma once

#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/RuntimeFaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the windowing tests share: a run-time view class that records the messages it gets and draws a colour, and
// windows that go at the end of the test.
namespace AppKitFixture
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    using AppKit::NSPoint;
    using AppKit::NSRect;
    using AppKit::NSView;
    using AppKit::NSWindow;

    // What a recording view does and what it got.
    struct CViewLog
    {
        std::vector<std::string> m_Messages;
        // Drawn as a fill of its bounds, 0xRRGGBB; negative draws nothing.
        long m_Color = -1;
        bool m_AcceptsFirstResponder = false;
        bool m_AcceptsFirstMouse = false;
        bool m_Flipped = false;
        bool m_TakesKeyEquivalent = false;
        // keyDown: handled here, or passed on to super.
        bool m_HandlesKeys = true;
        // drawRect: calls and the rectangles being drawn in each.
        int m_Draws = 0;
        std::vector<NSRect> m_RectsBeingDrawn;
        std::function<void()> m_OnClick;
        std::function<void(AppKit::NSEvent*)> m_OnMouseDown;
        std::function<void(AppKit::NSEvent*)> m_OnKeyDown;
        int* m_Deallocs = nullptr;
    };

    // The recording view class (NSView subclass "AppKitTestView"), made once.
    ObjC::Class TestViewClass();
    // A new recording view with one reference for the caller; log must outlive it.
    NSView* MakeView(CViewLog& log, NSRect frame);

    struct CWindowRelease
    {
        void operator()(NSWindow* window) const;
    };
    // Closes the window and lets go of it.
    using CWindowPtr = std::unique_ptr<NSWindow, CWindowRelease>;
    // A window kept by the test (not released when closed); shown unless said otherwise.
    CWindowPtr MakeWindow(NSRect contentRect,
                          unsigned long styleMask = AppKit::NSWindowStyleMaskTitled | AppKit::NSWindowStyleMaskClosable,
                          bool show = true, ObjC::Class cls = nullptr);

    // Every test starts and ends with the windowing in its first state, on the virtual clock.
    class CAppKitTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Testing::Reset(); }
        void TearDown() override { Testing::Reset(); }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        ObjC::CAutoreleaseScope m_Pool;
    };
} // namespace AppKitFixture
