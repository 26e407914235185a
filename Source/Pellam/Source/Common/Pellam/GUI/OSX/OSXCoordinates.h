#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/ObjC/ObjCTypes.h"

// Toolkit coordinates (integers, origin at the top left, y down) and system coordinates (floats, origin at the
// bottom left unless a view is flipped). The flip maps pixel rows: row y of a reference of height H is row
// max(H - 1, 0) - y. Floats become integers by truncation (positions) or by rounding half up (sizes), held within the
// range of int; NaN reads 0. Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    using Platform::AppKit::NSPoint;
    using Platform::AppKit::NSRect;
    using Platform::AppKit::NSSize;

    // Float to int: truncated toward zero, or rounded half up; saturated, NaN 0.
    int TruncateToInt(double value);
    int RoundToInt(double value);

    // The reference is a view (flipped with the height of its frame unless it is flipped itself), or any object
    // answering frame (a window, a screen) with the height of that frame; nil does not flip.
    NSPoint ToNativePoint(Platform::ObjC::id reference, const Core::C2DPoint& point);
    Core::C2DPoint FromNativePoint(Platform::ObjC::id reference, const NSPoint& point);
    NSRect ToNativeRect(Platform::ObjC::id reference, const Core::C2DRectangle& rect);
    Core::C2DRectangle FromNativeRect(Platform::ObjC::id reference, const NSRect& rect);

    // With an explicit height.
    NSPoint ToNativePoint(float height, const Core::C2DPoint& point);
    Core::C2DPoint FromNativePoint(float height, const NSPoint& point);
    NSRect ToNativeRect(float height, const Core::C2DRectangle& rect);
    Core::C2DRectangle FromNativeRect(float height, const NSRect& rect);

    // A system size in integers (rounded).
    Core::C2DSize FromNativeSize(const NSSize& size);
} // namespace Pellam::GUI::OSXGUIUtils
