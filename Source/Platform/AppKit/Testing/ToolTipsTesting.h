#pragma once

#include "Platform/Foundation/NSGeometry.h"
#include "Platform/PlatformAPI.h"

#include <string>

// As cairo declares it.
typedef struct _cairo_surface cairo_surface_t;

// What tests read of tooltips. A tooltip shows once the pointer has rested kToolTipDelayMs on the virtual clock in
// a tooltip rectangle of a view (addToolTipRect:owner:userData:), when the owner answers
// view:stringForToolTip:point:userData: with a text (nil shows none). Moving out of the rectangle, a press, a key
// or the wheel hides it; after a press the same rectangle shows nothing more until the pointer has left it.
// Interface thread only.
namespace Pellam::Platform::AppKit::Testing
{
    inline constexpr int kToolTipDelayMs = 1000;

    struct CToolTipRecord
    {
        bool m_Shown = false;
        std::string m_Text;
        // Where the pointer rested, on the screen (bottom-left based).
        NSPoint m_ScreenLocation{};
        // How many times the owners were asked for a text since the start.
        int m_Requests = 0;
    };
    PELLAM_PLATFORM_API CToolTipRecord GetToolTip();

    // The tooltip shown, drawn plainly: DejaVu Sans 11 points on pale yellow in a grey border, 4 points of margin.
    // A new ARGB32 surface at the scale (1 or 2) for the caller; null when none shows.
    PELLAM_PLATFORM_API cairo_surface_t* ComposeToolTip(CGFloat scale);
} // namespace Pellam::Platform::AppKit::Testing
