#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::GUI
{
    class CWidgetRoot;
    class INativeHandleVisitor;
    class IWidget;
} // namespace Pellam::GUI

// What the portable widget does to its native view: it never sends a system message itself, it calls one of these.
// Points and rectangles are toolkit coordinates (integers, top-left origin, y down): in the view's own for its
// content, in its superview's for its frame, on the screen with the origin at the top left of the primary screen.
// A window's content view is the root: it has no superview here, its position is (0, 0) and it takes no part in
// z-order changes. A handle that is not a view (nil included) makes each function do nothing and answer zero.
// The system side of the toolkit implements them. Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    using NativeView = Platform::ObjC::id;

    void InvalidateView(NativeView view);
    void InvalidateViewRect(NativeView view, const Core::C2DRectangle& rectangle);
    // The frame size, rounded.
    Core::C2DSize GetViewSize(NativeView view);
    // The frame's top-left corner in the superview; (0, 0) for a content view.
    Core::C2DPoint GetViewPosition(NativeView view);
    // (0, 0) and the rounded frame size.
    Core::C2DRectangle GetViewClientRect(NativeView view);
    Core::C2DPoint GetViewScreenPosition(NativeView view);
    // Keeps the size and marks the view for redraw; nothing for a content view.
    void SetViewPosition(NativeView view, const Core::C2DPoint& position);
    // Right and down for positive values; nothing for (0, 0).
    void MoveViewBy(NativeView view, const Core::C2DVector& offset);
    // Keeps the top-left corner; a content view resizes its window's content.
    void SetViewSize(NativeView view, const Core::C2DSize& size);
    void ShowView(NativeView view, bool show);
    // Only for views that answer setEnabled:.
    void EnableView(NativeView view, bool enable);
    // Neither the view nor an ancestor hidden.
    bool IsViewVisible(NativeView view);
    bool IsViewOpaque(NativeView view);
    void RemoveViewFromSuperview(NativeView view);
    // Nil for a content view.
    NativeView GetSuperview(NativeView view);
    Platform::ObjC::id GetViewWindow(NativeView view);
    void BringViewToFront(NativeView view);
    void SendViewToBack(NativeView view);
    void MoveViewAbove(NativeView view, NativeView other);
    void MoveViewBelow(NativeView view, NativeView other);
    // Moves the view into the parent at the same top-left position and redraws both; nothing when it is there.
    void SetViewParent(NativeView view, NativeView parent);
    // Makes the view its window's first responder and the window key.
    void FocusView(NativeView view);
    // The view is its window's first responder and the window is key.
    bool ViewHasFocus(NativeView view);
    // When the view is its window's first responder, the window's first responder becomes none.
    void UnfocusView(NativeView view);
    // Whether the view's hit test at the point (in the view) finds a view.
    bool HitTestView(NativeView view, const Core::C2DPoint& point);
    // A point of the view to screen coordinates, in place, and back.
    void ViewToScreen(NativeView view, Core::C2DPoint& point);
    void ScreenToView(NativeView view, Core::C2DPoint& point);
    void ViewToScreen(IWidget& widget, Core::C2DPoint& point);
    void ScreenToView(IWidget& widget, Core::C2DPoint& point);
    // Calls the visitor with the handle when it is not nil.
    void VisitView(NativeView view, INativeHandleVisitor& visitor);
    // Tells a view that answers the convention that it stays put when its superview resizes.
    void SetShouldNotMoveWhileResize(NativeView view);
    // The framework widget bound to the view (its link variable, else the adopted views), null for none.
    CWidgetRoot* WidgetFromNativeHandle(NativeView view);
    bool IsFrameworkView(NativeView view);
    // The widget's owning native window is the key window.
    bool IsInKeyWindow(IWidget& widget);
} // namespace Pellam::GUI::OSXGUIUtils
