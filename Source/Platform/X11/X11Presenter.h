#pragma once

#include "Platform/PlatformAPI.h"

#include <cstddef>
#include <string>

typedef struct _XDisplay Display;

namespace Pellam::Platform::AppKit
{
    class NSWindow;
}

// The display presenter's own objects, for tests that look at the display from a connection of their own.
namespace Pellam::Platform::X11::Testing
{
    // The presenter's connection; null when it does not run.
    PELLAM_PLATFORM_API Display* GetDisplay();
    // The X window of a window of the toolkit; 0 when it has none (yet).
    PELLAM_PLATFORM_API unsigned long GetWindowOf(const AppKit::NSWindow* window);
    // The font cursor the presenter made for a cursor's name; 0 when it made none.
    PELLAM_PLATFORM_API unsigned long GetCursorOf(const std::string& name);
    // Protocol errors logged since the process started.
    PELLAM_PLATFORM_API std::size_t GetErrorCount();
    // Whether display passes put their pixels from shared images (where the server takes them), and whether they
    // may: a server on another machine cannot, and these tests show both ways on the one they have.
    PELLAM_PLATFORM_API bool IsUsingSharedImages();
    PELLAM_PLATFORM_API void AllowSharedImages(bool allow);
} // namespace Pellam::Platform::X11::Testing
