#pragma once

#include "Pellam/Core/ICommand.h"
#include "Platform/ObjC/ObjCTypes.h"

// The target of the toolkit's controls: a small system class whose method onAction: executes a framework command.
// Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    // onAction:, looked up once at load.
    extern const Platform::ObjC::SEL g_OnActionSelector;

    // A new target with one reference for the caller (freed with release) that executes command (not owned) on
    // onAction:; nil when the class cannot be made.
    Platform::ObjC::id CreateActionTarget(Core::ICommand* command);
    // Replaces the command; null makes onAction: do nothing.
    void SetActionTargetCommand(Platform::ObjC::id target, Core::ICommand* command);
} // namespace Pellam::GUI::OSXGUIUtils
