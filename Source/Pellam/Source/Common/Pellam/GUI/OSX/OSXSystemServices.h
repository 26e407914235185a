#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/CColor.h"
#include "Platform/ObjC/ObjCTypes.h"

// Alerts, cursors, colours and the mouse of the system, for the portable side of the toolkit. The system side of the
// toolkit implements them, except CreateNativeCursorFromFile, which lives with the cursor objects. Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    // Application-modal alerts with the informational (1), warning (0) and critical (2) styles; null texts show
    // empty ones. The parent is not used.
    void ShowInformationMessage(Platform::ObjC::id parent, const char* informativeText, const char* messageText);
    void ShowWarningMessage(Platform::ObjC::id parent, const char* informativeText, const char* messageText);
    void ShowErrorMessage(Platform::ObjC::id parent, const char* informativeText, const char* messageText);

    // The system cursor of a kind (0 to 13, the arrow for any other), retained once for the caller.
    Platform::ObjC::id CreateSystemCursor(int kind);
    // A native cursor made from the file, retained for the caller. This platform has no cursor files: nil for every
    // name, and callers fall back to their default cursor.
    Platform::ObjC::id CreateNativeCursorFromFile(const char* fileName);

    // The mouse on screen, top-left screen coordinates.
    Core::C2DPoint GetMousePosition();
    // 0 text, 1 text background, 2 window background, 3 control background.
    Core::CColor GetSystemColor(int index);
} // namespace Pellam::GUI::OSXGUIUtils
