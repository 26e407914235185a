#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CColor.h"
#include "Pellam/GUI/OSX/OSXCocoaServices.h"
#include "Platform/ObjC/ObjCTypes.h"

// The native window system for code outside the toolkit: message boxes, the mouse, system colours, and the size and
// visibility of native windows and views that may or may not belong to a framework object (the framework object
// answers when there is one). Interface thread.
namespace Pellam::GUI::GUIUtils
{
    // Application-modal alerts with the informational, warning and critical styles and the default button only;
    // either text may be null (empty). The parent is not used.
    void ShowInformationMessage(Platform::ObjC::id nativeParent, const char* informativeText, const char* messageText);
    void ShowWarningMessage(Platform::ObjC::id nativeParent, const char* informativeText, const char* messageText);
    void ShowErrorMessage(Platform::ObjC::id nativeParent, const char* informativeText, const char* messageText);

    // The mouse on screen, origin at the top left of the primary screen. The handle is not used.
    Core::C2DPoint GetMousePosition(Platform::ObjC::id nativeHandle);
    // 0 text, 1 text background, 2 window background, 3 control background.
    Core::CColor GetSystemColor(int index);
    // IsShown of the framework window bound to the handle, else whether the native window is visible.
    bool IsWindowVisible(Platform::ObjC::id nativeWindow);
    // GetSize of the framework widget bound to the view, else the view's frame size rounded.
    Core::C2DSize GetWindowSize(Platform::ObjC::id nativeView);
    Core::C2DPoint GetRectPosition(const Core::C2DRectangle& rectangle);

    // Native views and windows held by handle only (a hosted plug-in's editor, the host's window, a skin's view).
    // Each function asks the toolkit for the framework widget or window bound to the handle and calls that
    // object's own operation, so that its state stays consistent; for a foreign view or window the system does it
    // directly. Toolkit coordinates: integers, top-left origin. A handle that is not a view (or window) where one
    // is expected, nil included, does nothing and answers zero, false or nil; so does a view without a window
    // where a window is needed.

    // Moves the view's frame within its superview; a foreign view is not moved to (0, 0).
    void SetWidgetPosition(Platform::ObjC::id view, const Core::C2DPoint& position);
    void ShowWidget(Platform::ObjC::id view, bool show);
    // A foreign view that cannot be enabled is left alone.
    void EnableWidget(Platform::ObjC::id view, bool enable);
    // Keeps the top-left corner. A foreign view keeps its origin in the system's coordinates (its bottom edge)
    // when it answers qmaExtShouldNotMoveWhileResize with YES or does not answer it, as the system's views do.
    void SetWidgetSize(Platform::ObjC::id view, const Core::C2DSize& size);
    // Takes the view out of its parent.
    void RemoveWidget(Platform::ObjC::id view);
    // Above its siblings; a window's content view has none.
    void BringWidgetToFront(Platform::ObjC::id view);
    // Directly above a sibling.
    void PlaceWidgetAbove(Platform::ObjC::id view, Platform::ObjC::id other);
    // The view takes the keyboard focus and its window becomes key; false for a view without a window.
    bool SetWidgetFocus(Platform::ObjC::id view);
    // A point of the screen into the view's coordinates and back, in place.
    void ScreenToWidget(Platform::ObjC::id view, Core::C2DPoint& point);
    void WidgetToScreen(Platform::ObjC::id view, Core::C2DPoint& point);
    // Moves the view into the new parent (at the same position for a foreign view). Refused, changing nothing,
    // when the parent is the view itself or lies inside it: the view tree would become a cycle.
    void SetWidgetParent(Platform::ObjC::id view, Platform::ObjC::id parent);
    // Neither the view nor an ancestor hidden.
    bool IsWidgetVisible(Platform::ObjC::id view);
    bool IsWidgetOpaque(Platform::ObjC::id view);
    // The top-left corner in the superview; (0, 0) for a window's content view.
    Core::C2DPoint GetWidgetPosition(Platform::ObjC::id view);
    Core::C2DPoint GetWidgetScreenPosition(Platform::ObjC::id view);
    Core::C2DSize GetWidgetSize(Platform::ObjC::id view);
    // Position and size.
    Core::C2DRectangle GetWidgetRect(Platform::ObjC::id view);
    // The superview; nil for a window's content view.
    Platform::ObjC::id GetParentWidgetHandle(Platform::ObjC::id view);
    Platform::ObjC::id GetWidgetWindowHandle(Platform::ObjC::id view);
    // The view is its window's first responder and the window is key.
    bool WidgetHasFocus(Platform::ObjC::id view);
    // Whether something of the view lies at the point (in the view's coordinates).
    bool WidgetHitTest(Platform::ObjC::id view, const Core::C2DPoint& point);

    // The window's top-left corner on screen.
    void SetWindowPosition(Platform::ObjC::id window, const Core::C2DPoint& position);
    // Right and down for positive values.
    void MoveWindowBy(Platform::ObjC::id window, const Core::C2DVector& offset);
    // The whole frame, or the content area, keeping the top edge.
    void SetWindowFrameSize(Platform::ObjC::id window, const Core::C2DSize& size);
    void SetWindowClientSize(Platform::ObjC::id window, const Core::C2DSize& size);
    void ShowWindow(Platform::ObjC::id window, bool show);
    // Takes the window out of its parent window, then closes it.
    void CloseWindow(Platform::ObjC::id window);
    void SetWindowOpacity(Platform::ObjC::id window, float alpha);
    bool IsWindowOpaque(Platform::ObjC::id window);
    // The frame size, each side rounded.
    Core::C2DSize GetWindowFrameSize(Platform::ObjC::id window);
    // The top-left corner on screen.
    Core::C2DPoint GetWindowScreenPosition(Platform::ObjC::id window);
    // The window that owns it (for a foreign window, its parent window).
    Platform::ObjC::id GetOwningWindow(Platform::ObjC::id window);
    // Makes the window a child above the parent (nil: none), raised to the parent's level when below it.
    void SetParentWindow(Platform::ObjC::id window, Platform::ObjC::id parent);
    // The key window; nil for none.
    Platform::ObjC::id GetActiveWindow();
    // UTF-8; empty for no window.
    void GetWindowTitle(Platform::ObjC::id window, Core::CCharString& title);

    using CMessageBoxRecord = OSXGUIUtils::CMessageBoxRecord;
    // A modal alert of the record (style 2 critical, 3 warning, any other informational; at most four buttons;
    // closed by itself after the time-out when it is 1 second or more): the index 0 to 3 of the button pressed, -1
    // when it ended otherwise while it had buttons, 0 for a box without buttons.
    int ShowMessageBox(const CMessageBoxRecord& record);

    // Native cursors (NSCursor). The current one, not retained.
    Platform::ObjC::id GetCurrentCursor();
    // Makes the cursor current unless it already is.
    void SetCurrentCursor(Platform::ObjC::id cursor);
    // One of the toolkit's system cursors by index 1 to 13 (the kinds of CreateSystemCursor), the arrow for any
    // other index; retained for the caller.
    Platform::ObjC::id GetStandardCursor(int index);
    // The arrow, retained for the caller.
    Platform::ObjC::id GetDefaultCursor();
} // namespace Pellam::GUI::GUIUtils
