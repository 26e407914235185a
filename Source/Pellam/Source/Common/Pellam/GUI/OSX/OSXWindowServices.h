#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/CCharString.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::GUI
{
    class CWindowRoot;
    class INativeHandleVisitor;
} // namespace Pellam::GUI

// What the portable window does to its native window, under the rules of the view services: toolkit coordinates
// (a window's position is its top-left corner on screen, origin at the top left of the primary screen, y down), and
// a handle that is not a window makes each function do nothing and answer zero. The system side of the toolkit
// implements them. Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    using NativeWindow = Platform::ObjC::id;

    // The frame size, rounded.
    Core::C2DSize GetWindowSize(NativeWindow window);
    // The size of the content area, rounded.
    Core::C2DSize GetWindowClientSize(NativeWindow window);
    Core::C2DRectangle GetWindowClientRect(NativeWindow window);
    Core::C2DPoint GetWindowScreenPosition(NativeWindow window);
    void SetWindowTopLeft(NativeWindow window, const Core::C2DPoint& position);
    // Right and down for positive values.
    void MoveWindowBy(NativeWindow window, const Core::C2DVector& offset);
    // The frame size, keeping the top edge; the window is redisplayed.
    void SetWindowSize(NativeWindow window, const Core::C2DSize& size);
    // The content size, keeping the top edge.
    void SetWindowContentSize(NativeWindow window, const Core::C2DSize& size);
    void ShowWindow(NativeWindow window, bool show);
    // Takes the window out of its parent window first.
    void CloseWindow(NativeWindow window);
    // Orders the window front and makes it key.
    void ActivateWindow(NativeWindow window);
    // The screen-saver level, then front and key.
    void BringWindowToTopLevel(NativeWindow window);
    void MakeKeyWindow(NativeWindow window);
    bool IsKeyWindow(NativeWindow window);
    bool IsWindowVisible(NativeWindow window);
    // The alpha value is 1.
    bool IsWindowOpaque(NativeWindow window);
    void SetWindowAlpha(NativeWindow window, float alpha);
    // UTF-8; null sets an empty title.
    void SetWindowTitle(NativeWindow window, const char* title);
    void GetWindowTitle(NativeWindow window, Core::CCharString& title);
    // The window a framework window names as its owner, else the parent window.
    NativeWindow GetOwningWindow(NativeWindow window);
    // Makes the window a child above the parent (nil: no parent), raised to the parent's level when below it.
    void SetParentWindow(NativeWindow window, NativeWindow parent);
    NativeWindow GetKeyWindow();
    void VisitWindow(NativeWindow window, INativeHandleVisitor& visitor);
    // Sets or clears (null) the window's link to its framework window.
    void SetNativeWindow(NativeWindow window, CWindowRoot* framework);
    // The framework window linked to the window, else the adopted one; null for none.
    CWindowRoot* WindowFromNativeHandle(NativeWindow window);
} // namespace Pellam::GUI::OSXGUIUtils
