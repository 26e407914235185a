#pragma once

#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/AppKit/NSMenu.h"
#include "Platform/AppKit/NSPopUpButton.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/RuntimeFaults.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the windowing tests share: a run-time view class that records the messages it gets and draws a colour,
// windows that go at the end of the test, texts and events for the application's queue, a look at the key window
// from within a modal session, and a menu whose items' choices are recorded.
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
        // What isOpaque answers.
        bool m_Opaque = false;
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

    // A string of the text, autoreleased.
    AppKit::NSString* Text(const std::string& text);
    // An array of strings of the texts, autoreleased.
    AppKit::NSArray* TextArray(const std::vector<const char*>& texts);

    // U+F700 to U+F703 in UTF-8: the arrow keys' characters.
    constexpr const char* kUp = "\xEF\x9C\x80";
    constexpr const char* kDown = "\xEF\x9C\x81";
    constexpr const char* kLeft = "\xEF\x9C\x82";
    constexpr const char* kRight = "\xEF\x9C\x83";

    // A key pressed and released, through the application's queue.
    void PostKey(const char* characters);
    // Clicks of the left button at a point of the screen, through the application's queue.
    void PostClick(NSPoint screen, int clicks = 1);

    // What a timer of a modal session sees at the session's first "wait" answer: the key window (an alert's or a
    // panel's), its frame and picture; then what the user does, given the window (the events it posts are taken
    // next).
    struct CAtKeyWindow
    {
        explicit CAtKeyWindow(std::function<void(NSWindow*)> then = {});
        ~CAtKeyWindow();
        CAtKeyWindow(const CAtKeyWindow&) = delete;
        CAtKeyWindow& operator=(const CAtKeyWindow&) = delete;

        std::function<void(NSWindow*)> m_Then;
        NSRect m_Frame{};
        cairo_surface_t* m_Picture = nullptr;
        std::shared_ptr<Pellam::Platform::RunLoop::CRunLoopTimer> m_Timer;
    };

    // Every test starts and ends with the windowing in its first state, on the virtual clock.
    class CAppKitTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Testing::Reset(); }
        void TearDown() override { Testing::Reset(); }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        ObjC::CAutoreleaseScope m_Pool;
    };

    // A pop-up cell whose menu's items send "chosen:" to a target that records their titles in m_Chosen.
    class CMenuTest : public CAppKitTest
    {
    protected:
        // "One" (with the key equivalent given), a separator, "Grey" (disabled), "More" with "Deep" and "Deeper"
        // (with "Deepest", on) under it.
        void SetUpMenu(const char* oneKey = "");
        void TearDown() override;

        // An item sending "chosen:" to the target.
        AppKit::NSMenuItem* Add(AppKit::NSMenu* menu, const char* title, const char* key = "");

        std::vector<std::string> m_Chosen;
        ObjC::id m_Target = nullptr;
        AppKit::NSPopUpButtonCell* m_Cell = nullptr;
    };
} // namespace AppKitFixture
