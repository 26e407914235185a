#pragma once

// Inside the platform library only: what the toolkit's classes share about one another (geometry helpers, the
// regions of the display cycle, the state records behind views and windows, the window server, the event queue).
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/ObjC/Runtime.h"

#include <pixman.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A selector looked up once per place of use.
#define PELLAM_SEL(name)                                                                                               \
    ([]() -> ::Pellam::Platform::ObjC::SEL {                                                                           \
        static const ::Pellam::Platform::ObjC::SEL s_Selector = ::Pellam::Platform::ObjC::sel_registerName(name);      \
        return s_Selector;                                                                                             \
    }())

namespace Pellam::Platform::AppKit::Detail
{
    // A message from the C++ side, so that run-time overrides answer.
    template <class R = void, class... Args> R SendMsg(const NSObject* receiver, SEL selector, Args... args)
    {
        return ObjC::Send<R>(const_cast<NSObject*>(receiver), selector, args...);
    }

    // Holds a reference for the life of the scope, so that a message may end its receiver's other holders.
    class CRetainScope
    {
    public:
        explicit CRetainScope(const NSObject* object) : m_Object(NSRetain(object)) {}
        ~CRetainScope() { NSRelease(m_Object); }
        CRetainScope(const CRetainScope&) = delete;
        CRetainScope& operator=(const CRetainScope&) = delete;

    private:
        const NSObject* m_Object;
    };

    // Coordinates beyond this are taken as this, so that every conversion to pixels stays defined.
    inline constexpr CGFloat kMaxCoordinate = 1.0e6f;

    // NaN reads 0; infinities and huge values are held at kMaxCoordinate.
    CGFloat SaneCoordinate(CGFloat value);
    // As SaneCoordinate, and never negative.
    CGFloat SaneLength(CGFloat value);
    NSPoint SanePoint(NSPoint point);
    NSSize SaneSize(NSSize size);
    NSRect SaneRect(NSRect rect);
    // Rounded to the nearest int, saturated.
    int RoundToInt(double value);

    bool IsEmptyRect(const NSRect& rect);
    NSRect IntersectRects(const NSRect& first, const NSRect& second);
    // Half-open in both directions: the right and top edges are outside.
    bool PointInRect(NSPoint point, const NSRect& rect);
    bool EqualRects(const NSRect& first, const NSRect& second);

    // A view's own coordinates to its window's: x + tx, flip * y + ty. Views only translate and flip.
    struct CViewTransform
    {
        CGFloat m_TX = 0;
        CGFloat m_TY = 0;
        CGFloat m_Flip = 1;

        NSPoint Apply(NSPoint point) const { return NSPoint{point.x + m_TX, m_Flip * point.y + m_TY}; }
        NSPoint Invert(NSPoint point) const { return NSPoint{point.x - m_TX, m_Flip * (point.y - m_TY)}; }
        NSRect Apply(const NSRect& rect) const;
        NSRect Invert(const NSRect& rect) const;
    };

    // A set of whole-point rectangles (pixman's regions).
    class CRegion
    {
    public:
        CRegion();
        CRegion(const CRegion& other);
        CRegion& operator=(const CRegion& other);
        ~CRegion();

        bool IsEmpty() const;
        void Clear();
        // A rectangle grows outwards to whole points.
        void Add(const NSRect& rect);
        void Intersect(const NSRect& rect);
        NSRect GetBounds() const;
        std::vector<NSRect> GetRects() const;

    private:
        pixman_region32_t m_Region;
    };

    struct CViewState
    {
        NSRect m_Frame{};
        // Where the bounds start in the view's own coordinates (a clip view scrolls by moving it).
        NSPoint m_BoundsOrigin{};
        // Not retained: a view is held by its superview, not the other way round.
        NSView* m_Superview = nullptr;
        // Retained.
        std::vector<NSView*> m_Subviews;
        // Not retained; set for every view of a window's tree.
        NSWindow* m_Window = nullptr;
        bool m_Hidden = false;
        bool m_Enabled = true;
        CGFloat m_Alpha = 1;
        bool m_PostsFrameChanged = true;
        bool m_AutoresizesSubviews = true;
        // Set while the view is outside a window and asked to be redrawn.
        bool m_NeedsDisplay = true;
        // Retained.
        std::vector<NSTrackingArea*> m_TrackingAreas;
        // While drawRect: runs: the rectangles being drawn, in the view's coordinates.
        std::vector<NSRect> m_RectsBeingDrawn;
        bool m_Drawing = false;
        // The pasteboard types registered for drops, as given.
        std::vector<std::string> m_DraggedTypes;
    };

    // What a press in a window's frame (outside its content) is doing until the release.
    enum class EFrameGesture
    {
        kNone,
        kMove,
        kResize,
        kCloseBox,
    };

    struct CWindowState
    {
        // The record of the older toolkit that is this window (Platform/HIToolbox/MacWindows.cpp): held by the
        // window when made for it (windowRef), holding the window when the window was made for the record.
        HIToolbox::OpaqueWindowPtr* m_WindowRef = nullptr;
        bool m_MadeForWindowRef = false;
        // References to the record that wrappings took over (initWithWindowRef:), given back as they are let go.
        long m_AdoptedWindowRefs = 0;
        NSRect m_Frame{};
        unsigned long m_StyleMask = 0;
        long m_Level = 0;
        long m_Number = 0;
        // Retained.
        NSView* m_ContentView = nullptr;
        NSString* m_Title = nullptr;
        NSColor* m_BackgroundColor = nullptr;
        id m_DefaultButtonCell = nullptr;
        // Close, minimise and zoom buttons of a titled window; retained.
        NSView* m_StandardButtons[3] = {nullptr, nullptr, nullptr};
        CGFloat m_Alpha = 1;
        bool m_Visible = false;
        bool m_ReleasedWhenClosed = true;
        bool m_Closing = false;
        bool m_Closed = false;
        bool m_HasShadow = true;
        bool m_ExcludedFromWindowsMenu = false;
        bool m_AutorecalculatesKeyViewLoop = false;
        // The window itself or a view of its tree; not retained.
        NSResponder* m_FirstResponder = nullptr;
        // Not retained either way: a child leaves its parent as it goes, and the parent's children as it goes.
        NSWindow* m_Parent = nullptr;
        std::vector<NSWindow*> m_Children;
        std::uint64_t m_OrderStamp = 0;
        // The display cycle's backing store, in the pixels of the window's screen.
        CoreGraphics::CGContextRef m_BackingStore = nullptr;
        CGFloat m_BackingScale = 0;
        std::size_t m_BackingWidth = 0;
        std::size_t m_BackingHeight = 0;
        // In window coordinates (points).
        CRegion m_Dirty;
        // The view that took the press and gets the drags and the release (retained), and a frame gesture.
        NSView* m_PressedView = nullptr;
        EFrameGesture m_Gesture = EFrameGesture::kNone;
        NSPoint m_GestureStart{};
        NSRect m_GestureFrame{};
    };

    struct CTrackingAreaFields
    {
        // Whether the pointer was inside when the area last looked.
        static bool& Inside(NSTrackingArea* area) { return area->m_Inside; }
        // The view the area is added to; null when none.
        static NSView* View(const NSTrackingArea* area) { return area->m_View; }
    };

    CViewState& StateOf(const NSView* view);
    CWindowState& StateOf(const NSWindow* window);
    // The transformation of the view's coordinates into its window's.
    CViewTransform GetViewTransform(const NSView* view);
    // The view's bounds in window coordinates, cut by its ancestors' bounds; empty when it or an ancestor is hidden.
    NSRect GetVisibleRectInWindow(const NSView* view);
    // Sets the window of the view and its subviews, telling each (viewWillMoveToWindow:, viewDidMoveToWindow).
    void MoveViewTreeToWindow(NSView* view, NSWindow* window);
    // Whether responder is view or one of its subviews (at any depth).
    bool IsInViewTree(const NSResponder* responder, const NSView* view);
    // Marks a rectangle of the view (its own coordinates) for the display cycle.
    void InvalidateViewRect(NSView* view, const NSRect& rect);
    // Moves the bounds' origin, redrawing what shows.
    void SetBoundsOrigin(NSView* view, NSPoint origin);
    // The tooltips of a view (NSToolTips.cpp): the messages views answer, and what goes with a view's end.
    void AddToolTipMethods(Class viewClass);
    void ForgetToolTipsOf(NSView* view);
    // Every dispatched input event passes here, so that a shown tooltip goes and a resting pointer shows one.
    void ToolTipsSawEvent(NSEvent* event);
    void ResetToolTipsForTests();
    // What goes with a view's end: its accessibility children (NSAccessibility.cpp).
    void ForgetAccessibilityOf(const NSView* view);

    // Windows.
    CGFloat TitleBarHeight(unsigned long styleMask);
    CGFloat GetWindowScale(const NSWindow* window);
    void InvalidateWindow(NSWindow* window, const NSRect& rectInWindow);
    void InvalidateWholeWindow(NSWindow* window);
    // In window coordinates; empty when the window has no such part.
    NSRect GetCloseBoxRect(const NSWindow* window);
    NSRect GetTitleBarRect(const NSWindow* window);
    NSRect GetResizeGripRect(const NSWindow* window);
    // Forgets a view that is about to leave the window (grab, first responder, tracking).
    void ForgetViewInWindow(NSWindow* window, NSView* view);

    // The window server: every live window; the visible ones front to back; the key window.
    const std::vector<NSWindow*>& GetAllWindows();
    std::vector<NSWindow*> GetOrderedWindows();
    // The same into a list of the caller's, whose room is kept.
    void GetOrderedWindows(std::vector<NSWindow*>& ordered);
    void AddWindow(NSWindow* window);
    void RemoveWindow(NSWindow* window);
    NSWindow* GetKeyWindow();
    // Tells the windows (resignKeyWindow, becomeKeyWindow) and posts the notifications.
    void SetKeyWindow(NSWindow* window);
    // While the window is key after its last left press: the number of the window that had the keys before that
    // press made it key (0 when it had them itself, or none did).
    long GetKeysTakenByLastPress(const NSWindow* window);
    // The front visible window whose frame holds the screen point; null for none.
    NSWindow* FindWindowAt(NSPoint screenPoint);
    NSWindow* FindWindowByNumber(long number);
    std::uint64_t NextOrderStamp();
    // The screens, the first primary: frames and scales.
    void SetScreens(const std::vector<std::pair<NSRect, CGFloat>>& settings);

    // The display cycle: a pass is queued on the main run loop whenever something is marked; it redraws what is
    // marked in every visible window.
    void ScheduleDisplay();
    void DisplayWindow(NSWindow* window);
    void RunDisplayPass();
    void ReleaseBackingStore(NSWindow* window);
    // Draws the view and its subtree (its ancestors' clips and its own hidden state aside) into a context whose user
    // space is in points with the origin at the bottom left of rect (in the view's coordinates), as
    // cacheDisplayInRect:toBitmapImageRep: does.
    void DrawViewTreeInto(NSView* view, const NSRect& rect, CoreGraphics::CGContextRef context, CGFloat scale);
    // Inside drawRect: of the view.
    bool GetRectsBeingDrawn(const NSView* view, const NSRect** rects, long* count);

    // Events (EventQueue.cpp).
    bool IsPressType(NSEventType type);
    bool IsReleaseType(NSEventType type);
    bool IsDragType(NSEventType type);
    // Every type but keys and modifier changes.
    bool IsMouseEventType(NSEventType type);
    // Where a mouse event lies on the screen, routed or not.
    NSPoint ScreenLocationOf(const NSEvent* event);
    void PostInputEvent(NSEvent* event, bool atStart);
    void DiscardQueuedEvents();
    bool HasQueuedEvents();
    // Queues the dispatch of what is queued on the main run loop (once).
    void ScheduleEventDispatch();
    // Dispatches the next queued event, to the innermost modal session or else the application; false when there
    // was none.
    bool DispatchNextEvent();
    // The event being dispatched (the innermost dispatch's); null outside any.
    NSEvent* GetCurrentEvent();
    // The application's sendEvent:: to the window the event lies in (a mouse event) or the key window.
    void RouteEvent(NSEvent* event);
    // Tells tracking areas of the window where the pointer is.
    void UpdateTrackingAreas(NSWindow* window, NSEvent* cause);
    // Ends every session of the window (it is going) with the abort code (ModalSession.cpp).
    void AbortModalSessionsOf(NSWindow* window);
    // The window's dispatch of an event (NSWindow's sendEvent:).
    void WindowSendEvent(NSWindow* window, NSEvent* event);
    // Counted (Testing::GetBeepCount).
    void Beep();

    // Reports a fault of the toolkit's use (the test programs fail the running test).
    void ReportFault(const std::string& message);

    // The older toolkit's records of windows (Platform/HIToolbox/MacWindows.cpp).
    HIToolbox::OpaqueWindowPtr* GetOrMakeWindowRef(NSWindow* window);
    // initWithWindowRef: of a fresh window: answers the record's window (a reference for the caller, one of the
    // record's taken over) and lets the fresh one go; nil for a record whose window went.
    NSWindow* WrapWindowRef(NSWindow* fresh, HIToolbox::OpaqueWindowPtr* windowRef);
    // As the window goes: the record forgets it, and the references the window held or took over go.
    void ForgetWindowRef(NSWindow* window);
    // A window made for a record that nothing of this toolkit wraps: not among the application's windows.
    bool IsUnwrappedCarbonWindow(const NSWindow* window);

    // Testing.
    void ResetWindowServerForTests();
    void ResetEventsForTests();
    void ResetCursorForTests();
} // namespace Pellam::Platform::AppKit::Detail
