#pragma once

#include "Pellam/Core/C2DSize.h"
#include "Platform/HIToolbox/MacWindows.h"
#include "Platform/ObjC/ObjCTypes.h"

// Windows of the older toolkit for editors of hosted plug-ins that draw through it: such a window sits over a
// framework widget as a child of the widget's window. Its sizes and positions are 16-bit numbers: values beyond
// them are held at the ends, never wrapped. Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    // The older toolkit's record of a window; null for anything that is not a window.
    Platform::HIToolbox::WindowRef GetWindowRef(Platform::ObjC::id window);

    // A borderless window of the older toolkit, of the class of the view's window, with a content of the size at
    // (0, 0), wrapped in a window of this toolkit that is a child ordered above the view's window, and hidden: the
    // caller shows it (ShowWindow of GetWindowRef, or orderFront:) and fits it to the widget. The wrapping window,
    // one reference for the caller, which takes the older window with it as it goes; nil for a nil view or a view
    // outside any window.
    Platform::ObjC::id CreateCarbonChildWindow(Platform::ObjC::id view, const Core::C2DSize& size);

    // The older window behind the window takes the widget size of the view and moves, brought to the front of its
    // siblings, to the view's top-left corner on screen.
    void FitCarbonWindowToWidget(Platform::ObjC::id window, Platform::ObjC::id view);
} // namespace Pellam::GUI::OSXGUIUtils
