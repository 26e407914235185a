/*
 * Implements the view, window, cursor, alert and mouse functions of OSXGUIUtils on plain objects
 * in memory, so that code above them runs without a window system. One shared state owns the fake
 * views and windows, and a handle is simply the address of one of them. Most functions first look
 * the handle up and do nothing, or return a default, when it is unknown. Many changes also add a
 * line to a call log that tests can count. Call Reset between tests, and keep no handle or pointer
 * across it.
 */
#include "FakeSystemSide.h"

#include "Pellam/GUI/CWidgetRoot.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/ISystemObject.h"
#include "Pellam/GUI/OSX/OSXCocoaServices.h"
#include "Pellam/GUI/OSX/OSXSystemServices.h"
#include "Pellam/GUI/OSX/OSXViewServices.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"
#include "Platform/AppKit/NSObject.h"

#include <algorithm>
#include <map>
#include <memory>

namespace Pellam::Tests::FakeSystemSide
{
    namespace
    {
        // Owns every fake view and window until Reset. The links between them, such as superview,
        // content and key window, are plain pointers, so detaching a view or closing a window
        // frees nothing.
        struct CState
        {
            // Held through unique_ptr so that an object's address, which is also its handle, stays
            // the same when the vector grows.
            std::vector<std::unique_ptr<CFakeView>> m_Views;
            std::vector<std::unique_ptr<CFakeWindow>> m_Windows;
            std::vector<std::string> m_Calls;
            CFakeWindow* m_KeyWindow = nullptr;
            Core::C2DPoint m_Mouse;
            std::vector<CAlert> m_Alerts;
        };

        CState& State()
        {
            // Built on first use, so it is ready even for a call made while other globals are
            // being initialised.
            static CState state;
            return state;
        }

        void Log(const std::string& call)
        {
            State().m_Calls.push_back(call);
        }

        // Climbs to the view marked as a window's content. Gives null for a null view and for a
        // tree that is attached to no window.
        CFakeWindow* WindowOf(CFakeView* view)
        {
            while (view != nullptr && view->m_ContentOf == nullptr)
                view = view->m_Superview;
            return view != nullptr ? view->m_ContentOf : nullptr;
        }

        // The view's top-left corner in its window's content (or its topmost ancestor's) coordinates.
        Core::C2DPoint OffsetInRoot(CFakeView* view)
        {
            // Sums the frame origins on the way up: a view at (5, 6) inside one at (10, 20) inside
            // the content gives (15, 26). The content view's own origin is left out. Without a
            // window, the topmost view's origin is added as well.
            Core::C2DPoint offset;
            for (; view != nullptr && view->m_ContentOf == nullptr; view = view->m_Superview)
                offset += Core::C2DVector(Core::C2DPoint(), view->m_Frame.origin);
            return offset;
        }

        // Clears both sides of the link, since the superview's list and m_Superview must agree.
        // The view itself lives on and its handle stays valid.
        void Detach(CFakeView* view)
        {
            if (view->m_Superview == nullptr)
                return;
            auto& siblings = view->m_Superview->m_Subviews;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
            view->m_Superview = nullptr;
        }

        // Moves a view within its superview's list, where a later place means nearer the front.
        // Without a sibling it goes to the very front or back. Content views and views without a
        // superview stay where they are.
        void Place(CFakeView* view, CFakeView* sibling, bool above)
        {
            CFakeView* superview = view->m_Superview;
            if (superview == nullptr || view->m_ContentOf != nullptr)
                return;
            auto& siblings = superview->m_Subviews;
            // Erasing must come before the target place is looked up, because it shifts the list
            // and invalidates iterators. Placing A above B in [A, B, C] gives [B, C] first and
            // then [B, A, C].
            siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
            auto at = siblings.end();
            if (sibling != nullptr)
            {
                // A sibling that is not in this list leaves the place at the end, so the view goes
                // to the front whichever side was asked for. The check also keeps the iterator
                // from being stepped past the end.
                at = std::find(siblings.begin(), siblings.end(), sibling);
                if (at != siblings.end() && above)
                    ++at;
            }
            else if (!above)
                at = siblings.begin();
            siblings.insert(at, view);
        }
    } // namespace

    // Destroys all fake views and windows, so older handles and pointers to them become invalid.
    // The cursor objects and the current cursor live outside this state and are kept.
    void Reset()
    {
        State() = CState();
    }

    CFakeView* MakeView(const Core::C2DRectangle& frame, CFakeView* superview)
    {
        auto view = std::make_unique<CFakeView>();
        view->m_Frame = frame;
        view->m_Superview = superview;
        if (superview != nullptr)
            superview->m_Subviews.push_back(view.get());
        State().m_Views.push_back(std::move(view));
        // The local pointer was emptied by the move, so the address is read back from the list.
        return State().m_Views.back().get();
    }

    // The frame is the outer one and includes the title bar; the content view gets what is left
    // below it, never less than 0. With a title bar of 22, a height of 300 leaves 278.
    CFakeWindow* MakeWindow(const Core::C2DRectangle& frame)
    {
        auto window = std::make_unique<CFakeWindow>();
        window->m_Frame = frame;
        CFakeView* content =
            MakeView(Core::C2DRectangle(0, 0, frame.size.width, std::max(frame.size.height - window->m_TitleBar, 0)));
        // This mark makes the view the root of the window's tree: WindowOf and OffsetInRoot stop
        // climbing here.
        content->m_ContentOf = window.get();
        window->m_Content = content;
        State().m_Windows.push_back(std::move(window));
        return State().m_Windows.back().get();
    }

    // The handle is a cast address with no Objective-C object behind it, so it can be passed to
    // the functions here but must never be sent a message. A null view gives a null handle.
    id Handle(CFakeView* view)
    {
        return reinterpret_cast<id>(view);
    }

    id Handle(CFakeWindow* window)
    {
        return reinterpret_cast<id>(window);
    }

    // Compares addresses without following the handle, so null, a window's handle or any other
    // unknown pointer simply gives null.
    CFakeView* View(id handle)
    {
        for (auto& view : State().m_Views)
            if (reinterpret_cast<id>(view.get()) == handle)
                return view.get();
        return nullptr;
    }

    // Closed windows are still found, because closing does not take them off the list.
    CFakeWindow* Window(id handle)
    {
        for (auto& window : State().m_Windows)
            if (reinterpret_cast<id>(window.get()) == handle)
                return window.get();
        return nullptr;
    }

    // Returned by reference, so a test can clear the log halfway through and count afresh.
    std::vector<std::string>& Calls()
    {
        return State().m_Calls;
    }

    int CountCalls(const std::string& prefix)
    {
        // rfind with position 0 matches only at the start of an entry. The prefix ShowView
        // therefore counts both ShowView 1 and ShowView 0, and SetWindow counts SetWindowSize as
        // well as SetWindowAlpha.
        return static_cast<int>(std::count_if(
            Calls().begin(), Calls().end(), [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }

    // Returns a reference to the pointer itself, so callers both read and assign the key window
    // through it.
    CFakeWindow*& KeyWindow()
    {
        return State().m_KeyWindow;
    }

    Core::C2DPoint& MousePosition()
    {
        return State().m_Mouse;
    }

    std::vector<CAlert>& Alerts()
    {
        return State().m_Alerts;
    }

    // The same name gives the same object each time, so cursors can be compared by address. The
    // table keeps its own reference; a caller that wants to hold the cursor must retain it. The
    // name must not be null, as it becomes a string key.
    id SystemCursorObject(const char* name)
    {
        // Kept for the whole run, as the system keeps its cursors, and let go at exit.
        struct CCursors
        {
            ~CCursors()
            {
                for (auto& entry : m_Objects)
                    Platform::AppKit::NSRelease(entry.second);
            }
            std::map<std::string, Platform::AppKit::NSString*> m_Objects;
        };
        static CCursors cursors;
        // Looking up a new name inserts a null entry, and the reference lets the assignment below
        // fill it in place.
        auto& cursor = cursors.m_Objects[name];
        if (cursor == nullptr)
            cursor = Platform::AppKit::NSString::Create(name);
        return cursor;
    }
} // namespace Pellam::Tests::FakeSystemSide

namespace Pellam::GUI::OSXGUIUtils
{
    using namespace Tests::FakeSystemSide;

    void InvalidateView(NativeView handle)
    {
        if (CFakeView* view = View(handle))
            ++view->m_Redraws;
    }

    // Recorded apart from m_Redraws, so a test can tell a partial redraw from a full one.
    void InvalidateViewRect(NativeView handle, const Core::C2DRectangle& rectangle)
    {
        if (CFakeView* view = View(handle))
            view->m_InvalidRects.push_back(rectangle);
    }

    Core::C2DSize GetViewSize(NativeView handle)
    {
        const CFakeView* view = View(handle);
        return view != nullptr ? view->m_Frame.size : Core::C2DSize();
    }

    // A content view reports (0, 0) whatever its frame says, because its place is set by the
    // window.
    Core::C2DPoint GetViewPosition(NativeView handle)
    {
        const CFakeView* view = View(handle);
        return view != nullptr && view->m_ContentOf == nullptr ? view->m_Frame.origin : Core::C2DPoint();
    }

    Core::C2DRectangle GetViewClientRect(NativeView handle)
    {
        return Core::C2DRectangle(Core::C2DPoint(), GetViewSize(handle));
    }

    // Converts the view's own corner, (0, 0), to the screen. An unknown handle leaves it at (0,
    // 0).
    Core::C2DPoint GetViewScreenPosition(NativeView handle)
    {
        Core::C2DPoint point;
        ViewToScreen(handle, point);
        return point;
    }

    // Ignored for a content view, without a redraw or a log entry. Setting the position a view
    // already has still counts as a move.
    void SetViewPosition(NativeView handle, const Core::C2DPoint& position)
    {
        CFakeView* view = View(handle);
        if (view == nullptr || view->m_ContentOf != nullptr)
            return;
        view->m_Frame.origin = position;
        ++view->m_Redraws;
        Log("SetViewPosition");
    }

    // A zero offset leaves no trace, neither a redraw nor a log entry, unlike SetViewPosition with
    // an unchanged position.
    void MoveViewBy(NativeView handle, const Core::C2DVector& offset)
    {
        CFakeView* view = View(handle);
        if (view == nullptr || offset == Core::C2DVector())
            return;
        view->m_Frame.origin += offset;
        ++view->m_Redraws;
        Log("MoveViewBy");
    }

    void SetViewSize(NativeView handle, const Core::C2DSize& size)
    {
        CFakeView* view = View(handle);
        if (view == nullptr)
            return;
        view->m_Frame.size = size;
        // Resizing a content view resizes its window around it. That call logs first, so the log
        // shows SetWindowContentSize and then SetViewSize.
        if (view->m_ContentOf != nullptr)
            SetWindowContentSize(Handle(view->m_ContentOf), size);
        Log("SetViewSize");
    }

    void ShowView(NativeView handle, bool show)
    {
        if (CFakeView* view = View(handle))
        {
            view->m_Hidden = !show;
            Log(show ? "ShowView 1" : "ShowView 0");
        }
    }

    void EnableView(NativeView handle, bool enable)
    {
        // A view whose m_AnswersSetEnabled is off keeps its state and logs nothing, so a test can
        // tell that the request did not apply.
        CFakeView* view = View(handle);
        if (view == nullptr || !view->m_AnswersSetEnabled)
            return;
        view->m_Enabled = enable;
        Log(enable ? "EnableView 1" : "EnableView 0");
    }

    // One hidden ancestor is enough to hide a view. The window's own visibility is not consulted,
    // so a view in a window that is not shown can still count as visible.
    bool IsViewVisible(NativeView handle)
    {
        CFakeView* view = View(handle);
        // Needed before the loop, which would otherwise fall through to true for an unknown
        // handle.
        if (view == nullptr)
            return false;
        for (; view != nullptr; view = view->m_Superview)
            if (view->m_Hidden)
                return false;
        return true;
    }

    bool IsViewOpaque(NativeView handle)
    {
        const CFakeView* view = View(handle);
        return view != nullptr && view->m_Opaque;
    }

    // Logged even when the view had no superview to leave.
    void RemoveViewFromSuperview(NativeView handle)
    {
        if (CFakeView* view = View(handle))
        {
            Detach(view);
            Log("RemoveViewFromSuperview");
        }
    }

    // A content view is the top of its tree here, so its superview is reported as null.
    NativeView GetSuperview(NativeView handle)
    {
        CFakeView* view = View(handle);
        return view != nullptr && view->m_ContentOf == nullptr ? Handle(view->m_Superview) : nullptr;
    }

    Platform::ObjC::id GetViewWindow(NativeView handle)
    {
        CFakeWindow* window = WindowOf(View(handle));
        return window != nullptr ? Handle(window) : nullptr;
    }

    // Changes the order alone; the four ordering functions add nothing to the log.
    void BringViewToFront(NativeView handle)
    {
        if (CFakeView* view = View(handle))
            Place(view, nullptr, true);
    }

    void SendViewToBack(NativeView handle)
    {
        if (CFakeView* view = View(handle))
            Place(view, nullptr, false);
    }

    // Both views should share a superview; otherwise Place puts the view in front of all its
    // siblings.
    void MoveViewAbove(NativeView handle, NativeView other)
    {
        CFakeView* view = View(handle);
        CFakeView* sibling = View(other);
        if (view != nullptr && sibling != nullptr)
            Place(view, sibling, true);
    }

    void MoveViewBelow(NativeView handle, NativeView other)
    {
        CFakeView* view = View(handle);
        CFakeView* sibling = View(other);
        if (view != nullptr && sibling != nullptr)
            Place(view, sibling, false);
    }

    // A view that already has this parent keeps its place in the order. A null or unknown parent
    // is ignored, so this cannot be used to detach a view; RemoveViewFromSuperview does that.
    void SetViewParent(NativeView handle, NativeView parentHandle)
    {
        CFakeView* view = View(handle);
        CFakeView* parent = View(parentHandle);
        if (view == nullptr || parent == nullptr || view->m_Superview == parent)
            return;
        // Must come before the new link, since Detach finds the old list through m_Superview. The
        // view then joins the end of the new list, in front of its siblings.
        Detach(view);
        view->m_Superview = parent;
        parent->m_Subviews.push_back(view);
        ++view->m_Redraws;
        ++parent->m_Redraws;
        Log("SetViewParent");
    }

    // Also makes the view's window the key window, since ViewHasFocus asks for both. A view
    // outside any window is ignored.
    void FocusView(NativeView handle)
    {
        CFakeView* view = View(handle);
        CFakeWindow* window = WindowOf(view);
        if (window == nullptr)
            return;
        window->m_FirstResponder = view;
        KeyWindow() = window;
        Log("FocusView");
    }

    // The first responder is kept per window, so making another window key takes the focus away,
    // and making this one key again brings it back.
    bool ViewHasFocus(NativeView handle)
    {
        CFakeView* view = View(handle);
        CFakeWindow* window = WindowOf(view);
        return window != nullptr && window->m_FirstResponder == view && KeyWindow() == window;
    }

    // Clears the first responder only if it is this view, so focus that has moved elsewhere is not
    // disturbed. The window stays key.
    void UnfocusView(NativeView handle)
    {
        CFakeView* view = View(handle);
        CFakeWindow* window = WindowOf(view);
        if (window != nullptr && window->m_FirstResponder == view)
        {
            window->m_FirstResponder = nullptr;
            Log("UnfocusView");
        }
    }

    // The point is in the view's own coordinates. Tests can clear m_Hits to make a view miss
    // everywhere.
    bool HitTestView(NativeView handle, const Core::C2DPoint& point)
    {
        const CFakeView* view = View(handle);
        return view != nullptr && view->m_Hits &&
               point.IsInside(Core::C2DRectangle(Core::C2DPoint(), view->m_Frame.size));
    }

    // Adds the view's offset, the window's origin and the title bar height. For a view at (10, 20)
    // in a window at (100, 50) with a title bar of 22, the point (1, 2) becomes (111, 94).
    void ViewToScreen(NativeView handle, Core::C2DPoint& point)
    {
        CFakeView* view = View(handle);
        if (view == nullptr)
            return;
        point += Core::C2DVector(Core::C2DPoint(), OffsetInRoot(view));
        // A view without a window gets no window offset, so its point stays in the coordinates of
        // its own tree.
        if (CFakeWindow* window = WindowOf(view))
            point += Core::C2DVector(window->m_Frame.origin.x, window->m_Frame.origin.y + window->m_TitleBar);
    }

    // Finds where the view's corner lies on the screen and subtracts it, which makes this the
    // exact inverse of ViewToScreen: (111, 94) minus (110, 92) is (1, 2). An unknown handle leaves
    // the point unchanged.
    void ScreenToView(NativeView handle, Core::C2DPoint& point)
    {
        Core::C2DPoint origin;
        ViewToScreen(handle, origin);
        point += Core::C2DVector(origin, Core::C2DPoint());
    }

    void ViewToScreen(IWidget& widget, Core::C2DPoint& point)
    {
        ViewToScreen(widget.GetNativeHandle(), point);
    }

    void ScreenToView(IWidget& widget, Core::C2DPoint& point)
    {
        ScreenToView(widget.GetNativeHandle(), point);
    }

    // Only null is filtered out. The handle is not looked up, so the visitor also sees handles
    // that belong to no fake view.
    void VisitView(NativeView handle, INativeHandleVisitor& visitor)
    {
        if (handle != nullptr)
            visitor.VisitNativeHandle(handle);
    }

    void SetShouldNotMoveWhileResize(NativeView) {}

    CWidgetRoot* WidgetFromNativeHandle(NativeView handle)
    {
        const CFakeView* view = View(handle);
        return view != nullptr ? view->m_Widget : nullptr;
    }

    // A view counts as the framework's once a widget has been attached to it.
    bool IsFrameworkView(NativeView handle)
    {
        return WidgetFromNativeHandle(handle) != nullptr;
    }

    bool IsInKeyWindow(IWidget& widget)
    {
        CFakeWindow* window = WindowOf(View(widget.GetNativeHandle()));
        return window != nullptr && KeyWindow() == window;
    }

    // The outer size, title bar included; GetWindowClientSize leaves the title bar out.
    Core::C2DSize GetWindowSize(NativeWindow handle)
    {
        const CFakeWindow* window = Window(handle);
        return window != nullptr ? window->m_Frame.size : Core::C2DSize();
    }

    Core::C2DSize GetWindowClientSize(NativeWindow handle)
    {
        return GetWindowClientRect(handle).size;
    }

    // Uses the same subtraction and lower limit of 0 as MakeWindow, so the result matches the
    // content view's size.
    Core::C2DRectangle GetWindowClientRect(NativeWindow handle)
    {
        const CFakeWindow* window = Window(handle);
        if (window == nullptr)
            return Core::C2DRectangle();
        return Core::C2DRectangle(0, 0, window->m_Frame.size.width,
                                  std::max(window->m_Frame.size.height - window->m_TitleBar, 0));
    }

    Core::C2DPoint GetWindowScreenPosition(NativeWindow handle)
    {
        const CFakeWindow* window = Window(handle);
        return window != nullptr ? window->m_Frame.origin : Core::C2DPoint();
    }

    void SetWindowTopLeft(NativeWindow handle, const Core::C2DPoint& position)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Frame.origin = position;
            Log("SetWindowTopLeft");
        }
    }

    void MoveWindowBy(NativeWindow handle, const Core::C2DVector& offset)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Frame.origin += offset;
            Log("MoveWindowBy");
        }
    }

    void SetWindowSize(NativeWindow handle, const Core::C2DSize& size)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Frame.size = size;
            // Reads the frame size set just above, so the order matters. The content view has to
            // follow, or GetViewSize would still report the old size.
            window->m_Content->m_Frame.size = GetWindowClientSize(handle);
            Log("SetWindowSize");
        }
    }

    // Works outwards, unlike SetWindowSize: with a title bar of 22, a content of 200 by 100 gives
    // a frame of 200 by 122.
    void SetWindowContentSize(NativeWindow handle, const Core::C2DSize& size)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Frame.size = Core::C2DSize(size.width, size.height + window->m_TitleBar);
            window->m_Content->m_Frame.size = size;
            Log("SetWindowContentSize");
        }
    }

    void ShowWindow(NativeWindow handle, bool show)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Visible = show;
            Log(show ? "ShowWindow 1" : "ShowWindow 0");
        }
    }

    // The object stays on the list with m_Closed set, so its handle remains valid and a test can
    // look at it afterwards.
    void CloseWindow(NativeWindow handle)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Parent = nullptr;
            window->m_Visible = false;
            window->m_Closed = true;
            Log("CloseWindow");
        }
    }

    // Shows the window as well as making it key, whereas MakeKeyWindow changes only the key window
    // and logs nothing.
    void ActivateWindow(NativeWindow handle)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Visible = true;
            KeyWindow() = window;
            Log("ActivateWindow");
        }
    }

    void BringWindowToTopLevel(NativeWindow handle)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Level = 1000;
            // The log shows this as ActivateWindow; m_Level is what tells the two apart.
            ActivateWindow(handle);
        }
    }

    void MakeKeyWindow(NativeWindow handle)
    {
        if (CFakeWindow* window = Window(handle))
            KeyWindow() = window;
    }

    bool IsKeyWindow(NativeWindow handle)
    {
        const CFakeWindow* window = Window(handle);
        return window != nullptr && KeyWindow() == window;
    }

    bool IsWindowVisible(NativeWindow handle)
    {
        const CFakeWindow* window = Window(handle);
        return window != nullptr && window->m_Visible;
    }

    bool IsWindowOpaque(NativeWindow handle)
    {
        const CFakeWindow* window = Window(handle);
        // An exact comparison: any alpha other than 1, however close, counts as not opaque.
        return window != nullptr && window->m_Alpha == 1.0f;
    }

    void SetWindowAlpha(NativeWindow handle, float alpha)
    {
        if (CFakeWindow* window = Window(handle))
        {
            window->m_Alpha = alpha;
            Log("SetWindowAlpha");
        }
    }

    void SetWindowTitle(NativeWindow handle, const char* title)
    {
        // A null title becomes an empty one, because a string cannot be assigned from a null
        // pointer.
        if (CFakeWindow* window = Window(handle))
            window->m_Title = title != nullptr ? title : "";
    }

    // Leaves the caller's title untouched when the window is unknown.
    void GetWindowTitle(NativeWindow handle, Core::CCharString& title)
    {
        if (const CFakeWindow* window = Window(handle))
            title = window->m_Title.c_str();
    }

    NativeWindow GetOwningWindow(NativeWindow handle)
    {
        const CFakeWindow* window = Window(handle);
        return window != nullptr && window->m_Parent != nullptr ? Handle(window->m_Parent) : nullptr;
    }

    void SetParentWindow(NativeWindow handle, NativeWindow parent)
    {
        if (CFakeWindow* window = Window(handle))
            window->m_Parent = Window(parent);
    }

    NativeWindow GetKeyWindow()
    {
        return KeyWindow() != nullptr ? Handle(KeyWindow()) : nullptr;
    }

    void VisitWindow(NativeWindow handle, INativeHandleVisitor& visitor)
    {
        if (handle != nullptr)
            visitor.VisitNativeHandle(handle);
    }

    // Stores the link that WindowFromNativeHandle reads back. Passing null clears it.
    void SetNativeWindow(NativeWindow handle, CWindowRoot* framework)
    {
        if (CFakeWindow* window = Window(handle))
            window->m_Framework = framework;
    }

    CWindowRoot* WindowFromNativeHandle(NativeWindow handle)
    {
        const CFakeWindow* window = Window(handle);
        return window != nullptr ? window->m_Framework : nullptr;
    }

    namespace
    {
        // Shared by the three message functions, which differ in the style number alone. Null
        // texts are stored as empty strings, and the window passed to those functions is not
        // recorded.
        void Alert(int style, const char* informativeText, const char* messageText)
        {
            Alerts().push_back(CAlert{style, informativeText != nullptr ? informativeText : "",
                                      messageText != nullptr ? messageText : ""});
        }
    } // namespace

    void ShowInformationMessage(Platform::ObjC::id, const char* informativeText, const char* messageText)
    {
        Alert(1, informativeText, messageText);
    }

    void ShowWarningMessage(Platform::ObjC::id, const char* informativeText, const char* messageText)
    {
        Alert(0, informativeText, messageText);
    }

    void ShowErrorMessage(Platform::ObjC::id, const char* informativeText, const char* messageText)
    {
        Alert(2, informativeText, messageText);
    }

    // The caller receives a reference of its own and must release it; the cached one stays in
    // place. Kinds outside 0 to 13 give the arrow.
    Platform::ObjC::id CreateSystemCursor(int kind)
    {
        // Indexed by kind, so the order matters. Kinds that share a name, such as 5 and 6, give
        // the same object.
        static const char* const names[] = {
            "arrowCursor",    "pointingHandCursor",    "crosshairCursor",           "arrowCursor",
            "resizeUpCursor", "resizeLeftRightCursor", "resizeLeftRightCursor",     "resizeUpDownCursor",
            "arrowCursor",    "arrowCursor",           "operationNotAllowedCursor", "arrowCursor",
            "IBeamCursor",    "openHandCursor"};
        // The limit must match the number of names above, or a larger kind would read past the
        // table.
        const char* name = kind >= 0 && kind < 14 ? names[kind] : "arrowCursor";
        return Platform::AppKit::NSRetain(SystemCursorObject(name));
    }

    // Message boxes and the current cursor: only logged and kept, for the portable functions that pass them on.
    int MessageBox(const CMessageBoxRecord&)
    {
        // The record is not kept and the result is fixed at 0, so a test can see that a box was
        // asked for but not what it said.
        Log("MessageBox");
        return 0;
    }

    namespace
    {
        // Kept apart from CState, so Reset does not clear it and a cursor set in one test is still
        // current in the next.
        Platform::ObjC::id& CurrentCursor()
        {
            static Platform::ObjC::id cursor = nullptr;
            return cursor;
        }
    } // namespace

    Platform::ObjC::id GetCurrentCursor()
    {
        return CurrentCursor();
    }

    void SetCurrentCursor(Platform::ObjC::id cursor)
    {
        // Stores the bare pointer without retaining it, so whoever set the cursor must keep it
        // alive while it is current.
        CurrentCursor() = cursor;
    }

    // Reports whatever a test has assigned through MousePosition.
    Core::C2DPoint GetMousePosition()
    {
        return MousePosition();
    }

    Core::CColor GetSystemColor(int index)
    {
        // Each index from 0 to 3 gets its own grey, 10, 20, 30 or 40, so a test can tell which
        // index was asked for: index 2 gives 30. Any other index gives black.
        const auto level = static_cast<unsigned char>(index >= 0 && index < 4 ? 10 * (index + 1) : 0);
        return Core::CColor(level, level, level);
    }
} // namespace Pellam::GUI::OSXGUIUtils
