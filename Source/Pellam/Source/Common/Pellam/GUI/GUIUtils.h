#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/CColor.h"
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
} // namespace Pellam::GUI::GUIUtils
