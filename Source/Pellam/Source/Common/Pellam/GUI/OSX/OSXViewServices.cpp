/*
 * Carries out the toolkit's view operations on native NSViews: geometry, visibility, stacking,
 * parenting, focus and screen conversion. Nearly every function first turns its handle into a view
 * through View and does nothing, or returns an empty value, when that gives null. Positions are
 * those of the top-left corner relative to the framework superview, and the conversion to native
 * frames goes through the coordinate functions. Content views are a special case throughout: they
 * count as having no superview and a fixed position, and their size is tied to the window's.
 * Interface thread.
 */
#include "Pellam/GUI/OSX/OSXViewServices.h"

#include "Pellam/GUI/CWidgetRoot.h"
#include "Pellam/GUI/ISystemObject.h"
#include "Pellam/GUI/IWidget.h"
#include "Pellam/GUI/OSX/OSXCoordinates.h"
#include "Pellam/GUI/OSX/OSXNativeLinks.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/GUI/OSXRuntime/OSXConversions.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/ObjC/Runtime.h"

#include <algorithm>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace ObjC = Platform::ObjC;
        using AppKit::NSView;
        using AppKit::NSWindow;

        NSView* View(NativeView handle)
        {
            return static_cast<NSView*>(AsNSView(handle));
        }

        bool IsContentView(const NSView* view)
        {
            const NSWindow* window = view->window();
            return window != nullptr && window->contentView() == view;
        }

        // The superview as the framework sees it: none for a content view.
        NSView* FrameworkSuperview(const NSView* view)
        {
            // AppKit puts a window's content view inside a private frame view. Hiding that parent
            // keeps the other functions from positioning against it or reordering views within it.
            return IsContentView(view) ? nullptr : view->superview();
        }

        ObjC::SEL ShouldNotMoveSelector()
        {
            static const ObjC::SEL selector = ObjC::sel_registerName("qmaExtShouldNotMoveWhileResize");
            return selector;
        }

        // Whether a subview keeps its place in Cocoa coordinates as its superview resizes: it says so, or it does
        // not answer the question and is not a framework view.
        bool StaysInPlace(NSView* view)
        {
            // The view's own answer wins, even for a framework view; the link lookup only decides
            // for views that do not know the selector.
            if (view->respondsToSelector(ShouldNotMoveSelector()) != ObjC::NO)
                return ObjC::Send<ObjC::BOOL>(view, ShouldNotMoveSelector()) != ObjC::NO;
            return WidgetFromNativeHandle(view) == nullptr;
        }

        // The frame for a top-left position and a size, in the superview's coordinates.
        AppKit::NSRect FrameFor(const NSView* view, const Core::C2DPoint& position, const Core::C2DSize& size)
        {
            // Without a framework superview the reference is nil, so y passes through without a
            // flip.
            return ToNativeRect(FrameworkSuperview(view), Core::C2DRectangle(position, size));
        }
    } // namespace

    void InvalidateView(NativeView handle)
    {
        if (NSView* view = View(handle))
            view->setNeedsDisplay(ObjC::YES);
    }

    void InvalidateViewRect(NativeView handle, const Core::C2DRectangle& rectangle)
    {
        // The rectangle is in the view's own coordinates, so the view itself is the flip
        // reference, not its superview.
        if (NSView* view = View(handle))
            view->setNeedsDisplayInRect(ToNativeRect(view, rectangle));
    }

    Core::C2DSize GetViewSize(NativeView handle)
    {
        const NSView* view = View(handle);
        return view != nullptr ? FromNativeSize(view->frame().size) : Core::C2DSize();
    }

    Core::C2DPoint GetViewPosition(NativeView handle)
    {
        const NSView* view = View(handle);
        if (view == nullptr || IsContentView(view))
            return Core::C2DPoint();
        // In an unflipped superview of height 100, a frame at y 70 with height 20 reads as row 99
        // - 70 - 19 = 10.
        return FromNativeRect(FrameworkSuperview(view), view->frame()).origin;
    }

    Core::C2DRectangle GetViewClientRect(NativeView handle)
    {
        const NSView* view = View(handle);
        return view != nullptr ? Core::C2DRectangle(Core::C2DPoint(), FromNativeSize(view->frame().size))
                               : Core::C2DRectangle();
    }

    Core::C2DPoint GetViewScreenPosition(NativeView handle)
    {
        Core::C2DPoint point;
        // A null view leaves the point untouched, so the caller gets the default point.
        ViewToScreen(handle, point);
        return point;
    }

    void SetViewPosition(NativeView handle, const Core::C2DPoint& position)
    {
        NSView* view = View(handle);
        if (view == nullptr || IsContentView(view))
            return;
        // The whole frame is set, since the native origin depends on the height as well as the
        // position. The size takes a round trip through integers, so a fractional size is rounded
        // by a move.
        view->setFrame(FrameFor(view, position, FromNativeSize(view->frame().size)));
        view->setNeedsDisplay(ObjC::YES);
    }

    void MoveViewBy(NativeView handle, const Core::C2DVector& offset)
    {
        NSView* view = View(handle);
        if (view == nullptr || (offset.dx == 0 && offset.dy == 0))
            return;
        const AppKit::NSPoint origin = view->frame().origin;
        // Moving down lowers y where the origin is at the bottom left: y 70 with dy 5 becomes 65.
        // Working on the float origin keeps any fraction, unlike SetViewPosition.
        view->setFrameOrigin(
            AppKit::NSPoint{origin.x + static_cast<float>(offset.dx), origin.y - static_cast<float>(offset.dy)});
        view->setNeedsDisplay(ObjC::YES);
    }

    // Resizes while keeping the top-left corner where the toolkit expects it. Cocoa anchors frames
    // at the bottom left, so a change of height needs the view's own origin, and possibly those of
    // its subviews, to be corrected.
    void SetViewSize(NativeView handle, const Core::C2DSize& size)
    {
        NSView* view = View(handle);
        if (view == nullptr)
            return;
        // Heights are compared as max(height - 1, 0), the top row used by the flip, so the shift
        // below matches it: 50 to 80 gives 30, but 0 to 50 gives 49. The old value must be read
        // before the frame changes.
        const int newRows = std::max(size.height - 1, 0);
        const int oldRows = std::max(RoundToInt(view->frame().size.height) - 1, 0);
        const bool content = IsContentView(view);
        // These views keep their native origin, so only the size is set. The others get a new
        // frame from their current top-left position: in a superview of height 100, row 10 growing
        // from height 20 to 30 moves the native y from 70 to 60.
        if (content || StaysInPlace(view))
            view->setFrameSize(AppKit::NSSize{static_cast<float>(size.width), static_cast<float>(size.height)});
        else
            view->setFrame(FrameFor(view, GetViewPosition(view), size));
        // Only an unflipped foreign view needs its subviews moved here; in a flipped one y already
        // counts from the top.
        if (newRows != oldRows && view->isFlipped() == ObjC::NO && WidgetFromNativeHandle(view) == nullptr)
        {
            AppKit::NSArray* subviews = view->subviews();
            for (std::size_t index = 0; index < subviews->count(); ++index)
            {
                auto* subview = static_cast<NSView*>(subviews->objectAtIndex(index));
                // The same rule as StaysInPlace: subviews that say so, and foreign ones that do
                // not answer, are skipped and keep their native origin.
                const bool answers = subview->respondsToSelector(ShouldNotMoveSelector()) != ObjC::NO;
                if (answers ? ObjC::Send<ObjC::BOOL>(subview, ShouldNotMoveSelector()) != ObjC::NO
                            : WidgetFromNativeHandle(subview) == nullptr)
                    continue;
                const AppKit::NSPoint origin = subview->frame().origin;
                // Shifting by the change in rows keeps the distance to the top: when the height
                // goes from 50 to 80, a subview at y 10 moves to 40.
                subview->setFrameOrigin(AppKit::NSPoint{origin.x, origin.y + static_cast<float>(newRows - oldRows)});
                subview->setNeedsDisplay(ObjC::YES);
            }
        }
        // A resized content view takes its window along, so that the two sizes agree.
        if (content)
            SetWindowContentSize(view->window(), size);
        view->setNeedsDisplay(ObjC::YES);
    }

    void ShowView(NativeView handle, bool show)
    {
        if (NSView* view = View(handle))
            view->setHidden(show ? ObjC::NO : ObjC::YES);
    }

    void EnableView(NativeView handle, bool enable)
    {
        static const ObjC::SEL setEnabled = ObjC::sel_registerName("setEnabled:");
        NSView* view = View(handle);
        // Plain NSViews have no setEnabled:, which controls do; a view that does not answer is
        // left alone.
        if (view != nullptr && view->respondsToSelector(setEnabled) != ObjC::NO)
            ObjC::Send<void>(view, setEnabled, enable ? ObjC::YES : ObjC::NO);
    }

    bool IsViewVisible(NativeView handle)
    {
        const NSView* view = View(handle);
        // A hidden ancestor counts as hidden too, but the window is not considered: a view in a
        // closed window can still be visible here.
        return view != nullptr && view->isHiddenOrHasHiddenAncestor() == ObjC::NO;
    }

    bool IsViewOpaque(NativeView handle)
    {
        const NSView* view = View(handle);
        return view != nullptr && view->isOpaque() != ObjC::NO;
    }

    void RemoveViewFromSuperview(NativeView handle)
    {
        if (NSView* view = View(handle))
        {
            // Objects autoreleased during the removal are released when the pool ends, not at the
            // end of the event. The superview's reference goes away as well, so a view nobody else
            // retains may be gone after this call.
            const CAutoreleasePool pool;
            view->removeFromSuperview();
        }
    }

    NativeView GetSuperview(NativeView handle)
    {
        const NSView* view = View(handle);
        return view != nullptr ? FrameworkSuperview(view) : nullptr;
    }

    Platform::ObjC::id GetViewWindow(NativeView handle)
    {
        const NSView* view = View(handle);
        return view != nullptr ? view->window() : nullptr;
    }

    namespace
    {
        // Shared by the four stacking functions. A content view or a view without a superview has
        // no siblings the framework knows, so nothing happens.
        void Reposition(NativeView handle, long place, NativeView other)
        {
            NSView* view = View(handle);
            if (view == nullptr)
                return;
            NSView* superview = FrameworkSuperview(view);
            if (superview == nullptr)
                return;
            NSView* relative = other != nullptr ? View(other) : nullptr;
            // The other view must be a different view with the same superview. An invalid handle
            // is refused here instead of becoming a null relative, which would mean all siblings.
            if (other != nullptr && (relative == nullptr || relative->superview() != superview || relative == view))
                return;
            // Adding a view to the superview it already has only changes its place in the order; a
            // null relative puts it above or below all the others.
            superview->addSubview(view, place, relative);
        }
    } // namespace

    void BringViewToFront(NativeView view)
    {
        Reposition(view, AppKit::NSWindowAbove, nullptr);
    }

    void SendViewToBack(NativeView view)
    {
        Reposition(view, AppKit::NSWindowBelow, nullptr);
    }

    void MoveViewAbove(NativeView view, NativeView other)
    {
        Reposition(view, AppKit::NSWindowAbove, other);
    }

    void MoveViewBelow(NativeView view, NativeView other)
    {
        Reposition(view, AppKit::NSWindowBelow, other);
    }

    void SetViewParent(NativeView handle, NativeView parentHandle)
    {
        NSView* view = View(handle);
        NSView* parent = View(parentHandle);
        if (view == nullptr || parent == nullptr || view->superview() == parent)
            return;
        // Read before the removal, because the position is computed from the old superview's
        // height and flip.
        const Core::C2DPoint position = GetViewPosition(view);
        // The superview may hold the only reference, and removing the view would then destroy it.
        // This extra one lasts until the new parent has retained the view.
        view->retain();
        view->removeFromSuperview();
        parent->addSubview(view);
        view->release();
        // The native frame came from the old parent, so the same top-left position is converted
        // again with the new parent's height.
        SetViewPosition(view, position);
        view->setNeedsDisplay(ObjC::YES);
        parent->setNeedsDisplay(ObjC::YES);
    }

    void FocusView(NativeView handle)
    {
        NSView* view = View(handle);
        NSWindow* window = view != nullptr ? view->window() : nullptr;
        if (window == nullptr)
            return;
        window->makeFirstResponder(view);
        window->makeKeyWindow();
    }

    bool ViewHasFocus(NativeView handle)
    {
        const NSView* view = View(handle);
        const NSWindow* window = view != nullptr ? view->window() : nullptr;
        // The view itself must be first responder in the key window; focus on one of its subviews
        // does not count.
        return window != nullptr && window->firstResponder() == view && window->isKeyWindow() != ObjC::NO;
    }

    void UnfocusView(NativeView handle)
    {
        const NSView* view = View(handle);
        NSWindow* window = view != nullptr ? view->window() : nullptr;
        // Focus is dropped only if this view holds it, so that another view's focus is not taken
        // away. A nil responder leaves the window itself as first responder.
        if (window != nullptr && window->firstResponder() == view)
            window->makeFirstResponder(nullptr);
    }

    bool HitTestView(NativeView handle, const Core::C2DPoint& point)
    {
        NSView* view = View(handle);
        if (view == nullptr)
            return false;
        // hitTest: takes the point in the superview's coordinates.
        const AppKit::NSPoint local = ToNativePoint(view, point);
        // For a view without a superview, a nil target converts to window coordinates instead.
        const AppKit::NSPoint inSuperview = view->superview() != nullptr
                                                ? view->convertPointToView(local, view->superview())
                                                : view->convertPointToView(local, nullptr);
        // A hit on a subview counts as well, since hitTest: returns the deepest view under the
        // point.
        return view->hitTest(inSuperview) != nullptr;
    }

    void ViewToScreen(NativeView handle, Core::C2DPoint& point)
    {
        NSView* view = View(handle);
        if (view == nullptr)
            return;
        // The point goes from toolkit to native view coordinates, then to the window's, then to
        // the screen's, and is flipped only at the end.
        const AppKit::NSPoint inWindow = view->convertPointToView(ToNativePoint(view, point), nullptr);
        NSWindow* window = view->window();
        if (window == nullptr)
        {
            // Without a window there is no screen position: the converted point is returned
            // truncated to integers and not flipped.
            point = FromNativePoint(nullptr, inWindow);
            return;
        }
        // The flip uses the main screen's height whichever screen the window is on: at height 900,
        // native y 899 becomes row 0.
        point = FromNativePoint(GetMainScreen(), window->convertBaseToScreen(inWindow));
    }

    void ScreenToView(NativeView handle, Core::C2DPoint& point)
    {
        NSView* view = View(handle);
        if (view == nullptr)
            return;
        NSWindow* window = view->window();
        // The steps of ViewToScreen in reverse, with the same main screen as reference, so the two
        // undo each other apart from truncation.
        const AppKit::NSPoint inWindow = window != nullptr
                                             ? window->convertScreenToBase(ToNativePoint(GetMainScreen(), point))
                                             : ToNativePoint(nullptr, point);
        point = FromNativePoint(view, view->convertPointFromView(inWindow, nullptr));
    }

    void ViewToScreen(IWidget& widget, Core::C2DPoint& point)
    {
        ViewToScreen(widget.GetNativeHandle(), point);
    }

    void ScreenToView(IWidget& widget, Core::C2DPoint& point)
    {
        ScreenToView(widget.GetNativeHandle(), point);
    }

    void VisitView(NativeView view, INativeHandleVisitor& visitor)
    {
        // Only null is filtered out; the handle goes to the visitor without the view check used
        // elsewhere.
        if (view != nullptr)
            visitor.VisitNativeHandle(view);
    }

    void SetShouldNotMoveWhileResize(NativeView handle)
    {
        // Sets the flag that StaysInPlace and SetViewSize ask for. Views without the setter are
        // skipped, and nothing here clears the flag again.
        static const ObjC::SEL selector = ObjC::sel_registerName("qmaExtSetShouldNotMoveWhileResize:");
        NSView* view = View(handle);
        if (view != nullptr && view->respondsToSelector(selector) != ObjC::NO)
            ObjC::Send<void>(view, selector, ObjC::YES);
    }

    bool IsFrameworkView(NativeView view)
    {
        // True for views linked by variable and for adopted ones alike, since the lookup covers
        // both.
        return WidgetFromNativeHandle(view) != nullptr;
    }

    bool IsInKeyWindow(IWidget& widget)
    {
        return IsKeyWindow(widget.GetOwningNativeWindow());
    }
} // namespace Pellam::GUI::OSXGUIUtils
