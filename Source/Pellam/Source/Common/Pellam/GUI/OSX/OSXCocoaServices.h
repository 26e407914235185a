#pragma once

#include "Platform/ObjC/ObjCTypes.h"

// The system's services the toolkit shares beyond the view and window services: the general message box and cursors.
// Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    // What a message box shows; the owner is not read on this platform.
    struct CMessageBoxRecord
    {
        void* m_Owner = nullptr;
        // Null reads as empty.
        const char* m_InformativeText = nullptr;
        const char* m_MessageText = nullptr;
        const char* m_ButtonTitles[4] = {nullptr, nullptr, nullptr, nullptr};
        // More than 4 counts as 4; negative as 0.
        int m_ButtonCount = 0;
        // Seconds after which the box closes itself; 0 or less: never.
        int m_Timeout = 0;
        // 2 critical, 3 warning, anything else informational.
        int m_Style = 0;
    };

    // A modal alert of the record: the index 0..3 of the button pressed, -1 when it ended otherwise (a timeout), 0
    // for a box without buttons.
    int MessageBox(const CMessageBoxRecord& record);

    // The cursor of a kind (the table of the toolkit's kinds; the arrow outside 1..13), not retained.
    Platform::ObjC::id GetSystemCursor(int kind);
    Platform::ObjC::id GetCurrentCursor();
    // Sets it unless it is already the current one.
    void SetCurrentCursor(Platform::ObjC::id cursor);
    // Always null on this platform.
    void* GetNativeCursor();

} // namespace Pellam::GUI::OSXGUIUtils
