#pragma once

#include "Pellam/Core/TIArgCommand.h"
#include "Platform/ObjC/ObjCTypes.h"

// The target of every item of the toolkit's menus and drop-down lists: a small system class whose method
// menuItemSelected: finds the index of the sending item in its menu and hands it to a command. Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    // menuItemSelected:, looked up once at load.
    extern const Platform::ObjC::SEL g_MenuItemSelectedSelector;

    // A new target with one reference for the caller (freed with release) that calls command (not owned) with the
    // index of the chosen item in menu (not retained; nil until SetMenuItemTargetMenu). Nil when the class cannot be
    // made.
    Platform::ObjC::id CreateMenuItemTarget(Core::TIArgCommand<int>* command, Platform::ObjC::id menu);
    void SetMenuItemTargetMenu(Platform::ObjC::id target, Platform::ObjC::id menu);
} // namespace Pellam::GUI::OSXGUIUtils
