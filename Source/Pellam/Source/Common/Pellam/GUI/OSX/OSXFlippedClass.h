#pragma once

#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::GUI::OSXGUIUtils
{
    // The class "OSXGUIUtils_Flipped" + this module's suffix + "_" + the base class's name: derived from the base
    // class, its views answer isFlipped with YES. Made and registered once, then found again. Nil for Nil, or when
    // it cannot be made.
    Platform::ObjC::Class GetFlippedClass(Platform::ObjC::Class baseClass);
} // namespace Pellam::GUI::OSXGUIUtils
