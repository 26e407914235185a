#pragma once

#include "Platform/AppKit/NSResponder.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::HIToolbox
{
    class OpaqueWindowPtr;
}

namespace Pellam::Platform::AppKit
{
    class NSColor;
    class NSEvent;
    class NSScreen;
    class NSView;

    namespace Detail
    {
        struct CWindowState;
    }

    // Style masks.
    enum : unsigned long
    {
        NSWindowStyleMaskBorderless = 0,
        NSWindowStyleMaskTitled = 1,
        NSWindowStyleMaskClosable = 2,
        NSWindowStyleMaskMiniaturizable = 4,
        NSWindowStyleMaskResizable = 8,
        NSWindowStyleMaskUtilityWindow = 16,
    };

    enum : unsigned long
    {
        NSBackingStoreBuffered = 2,
    };

    // The buttons of standardWindowButton:.
    enum : long
    {
        NSWindowCloseButton = 0,
        NSWindowMiniaturizeButton = 1,
        NSWindowZoomButton = 2,
    };

    // Window levels; windows stand in order of level, then of ordering.
    enum : long
    {
        NSNormalWindowLevel = 0,
        NSFloatingWindowLevel = 3,
    };

    // A window on a screen: a frame in screen coordinates (origin at the bottom left of the first screen), a title
    // bar of 22 points at its top when titled (16 for utility windows), no border, and a content view filling the
    // rest. Its base coordinates start at the bottom left of its frame. It holds its content view; the window
    // server does not hold the window, and a window released when closed (the default) goes when it closes.
    // Messages a run-time subclass may override: sendEvent:, becomeKeyWindow, resignKeyWindow,
    // canBecomeKeyWindow, close, keyDown: and the rest of NSResponder, and windowShouldClose: (which the window
    // asks itself before the close box closes it).
    class PELLAM_PLATFORM_API NSWindow : public NSResponder
    {
    public:
        static Class ClassObject();

        // alloc and initWithContentRect:styleMask:backing:defer: of the class (NSWindow, NSPanel or a run-time
        // subclass); one reference for the caller, nil for a class that is not a kind of NSWindow.
        static NSWindow* Create(NSRect contentRect, unsigned long styleMask, Class cls = nullptr);
        // alloc and initWithWindowRef: of NSWindow: the window of the older toolkit seen as a window of this one
        // (Platform/HIToolbox/MacWindows.h). It is the same window: every wrapping of one record answers the same
        // object, with one reference for the caller. The record's reference is not taken but taken over: the caller
        // retains the record first, and the window gives that reference back once the caller lets it go. Nil for a
        // record whose window went.
        static NSWindow* CreateWithWindowRef(HIToolbox::OpaqueWindowPtr* windowRef);

        static NSRect contentRectForFrameRect(NSRect frame, unsigned long styleMask);
        static NSRect frameRectForContentRect(NSRect content, unsigned long styleMask);
        NSRect contentRectForFrameRect(NSRect frame) const;
        NSRect frameRectForContentRect(NSRect content) const;

        NSRect frame() const;
        void setFrame(NSRect frame, BOOL display);
        void setFrameOrigin(NSPoint origin);
        void setFrameTopLeftPoint(NSPoint point);
        void center();
        unsigned long styleMask() const;
        long windowNumber() const;
        // The screen holding the window's middle (the first one when none does); not retained.
        NSScreen* screen() const;

        NSView* contentView() const;
        void setContentView(NSView* view);
        // The same window seen through the older toolkit's functions, made as first asked for; not retained.
        HIToolbox::OpaqueWindowPtr* windowRef() const;

        void orderFront(id sender);
        void orderOut(id sender);
        void makeKeyAndOrderFront(id sender);
        // place 1 above, -1 below the window of that number (0: the top or bottom of its level); 0 orders out.
        void orderWindow(long place, long relativeTo);
        void makeKeyWindow();
        BOOL isKeyWindow() const;
        BOOL canBecomeKeyWindow() const;
        BOOL isVisible() const;
        // As the close box: asks windowShouldClose: of the window when it answers it, then closes.
        void performClose(id sender);
        void close();
        void setReleasedWhenClosed(BOOL released);
        BOOL isReleasedWhenClosed() const;

        void setTitle(const NSString* title);
        // Never nil.
        NSString* title() const;
        void setAlphaValue(CGFloat alpha);
        CGFloat alphaValue() const;
        void setLevel(long level);
        long level() const;
        void setBackgroundColor(NSColor* color);
        NSColor* backgroundColor() const;
        void setHasShadow(BOOL hasShadow);
        void setExcludedFromWindowsMenu(BOOL excluded);
        void setAutorecalculatesKeyViewLoop(BOOL autorecalculates);
        void recalculateKeyViewLoop();

        // The child stays above its parent, moves with it and is ordered out with it.
        void addChildWindow(NSWindow* child, long place);
        void removeChildWindow(NSWindow* child);
        NSWindow* parentWindow() const;
        // Autoreleased; nil without children.
        NSArray* childWindows() const;
        // A plain view standing for the title bar's button (close, minimise, zoom), which setHidden: and
        // setEnabled: affect; nil for a window without a title bar.
        NSView* standardWindowButton(long which) const;

        NSResponder* firstResponder() const;
        // nil makes the window its own first responder. NO when the responder refuses, or the one before refuses
        // to resign.
        BOOL makeFirstResponder(NSResponder* responder);
        // Any object answering performClick: (a button cell); retained.
        void setDefaultButtonCell(id cell);
        id defaultButtonCell() const;

        void sendEvent(NSEvent* event);
        void displayIfNeeded();
        void display();

        NSPoint convertBaseToScreen(NSPoint point) const;
        NSPoint convertScreenToBase(NSPoint point) const;

    protected:
        NSWindow();
        ~NSWindow() override;

    private:
        friend struct CWindowAccess;

        Detail::CWindowState* const m_State;
    };

    // A window that floats above normal windows when it is a utility window.
    class PELLAM_PLATFORM_API NSPanel : public NSWindow
    {
    public:
        static Class ClassObject();

    protected:
        NSPanel() = default;
        ~NSPanel() override;

    private:
        friend struct CWindowAccess;
    };

    // A display: its frame in screen coordinates and its points' pixels. The first is the primary screen (1440 by
    // 900 points at scale 1 unless a test sets others).
    class PELLAM_PLATFORM_API NSScreen final : public NSObject
    {
    public:
        static Class ClassObject();

        // Autoreleased; never nil, may be empty.
        static NSArray* screens();
        // The first screen; nil when there is none.
        static NSScreen* mainScreen();

        NSRect frame() const;
        NSRect visibleFrame() const;
        CGFloat backingScaleFactor() const;

    private:
        friend struct CScreenAccess;

        NSScreen() = default;
        ~NSScreen() override;

        NSRect m_Frame{};
        CGFloat m_Scale = 1;
    };

    // The level of a kind of window; 13 (modal panels' key) gives 1000, others 0.
    PELLAM_PLATFORM_API long CGWindowLevelForKey(int key);

    PELLAM_PLATFORM_API extern NSString* const NSWindowDidResizeNotification;
    PELLAM_PLATFORM_API extern NSString* const NSWindowDidMoveNotification;
    PELLAM_PLATFORM_API extern NSString* const NSWindowWillCloseNotification;
    PELLAM_PLATFORM_API extern NSString* const NSWindowDidUpdateNotification;
    PELLAM_PLATFORM_API extern NSString* const NSWindowDidBecomeKeyNotification;
    PELLAM_PLATFORM_API extern NSString* const NSWindowDidResignKeyNotification;
} // namespace Pellam::Platform::AppKit
