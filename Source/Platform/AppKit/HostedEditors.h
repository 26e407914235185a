#pragma once

#include "Platform/PlatformAPI.h"

// The handles a host gives the editors of the plug-ins it loads. A module built for this platform's windowing
// exports the marker symbol below, and its editors take the platform's own objects: the NSView or the WindowRef
// pointer. Any other module's editor expects a window of the display server (an X11 window id), which exists only
// while a presenter shows the windows on a display; without one such an editor gets no handle and is not opened.
namespace Pellam::Platform::AppKit
{
    inline constexpr const char* kNativeEditorsMarkerName = "PellamPlatformNativeEditors";

    // The handle for the editor of the plug-in whose code or data contains codeAddress, given the native parent
    // (an NSView or a WindowRef): native for a module that exports the marker, else null (also for an address in
    // no module and for a null native parent).
    PELLAM_PLATFORM_API void* GetHostedEditorHandle(const void* codeAddress, void* native);
} // namespace Pellam::Platform::AppKit

// A module whose editors take the platform's objects defines the marker once, with this, and exports it.
#define PELLAM_PLATFORM_NATIVE_EDITORS_MARKER()                                                                        \
    extern "C" __attribute__((visibility("default"), used)) const int PellamPlatformNativeEditors = 1
