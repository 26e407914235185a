#pragma once

#include "Platform/Foundation/NSGeometry.h"
#include "Platform/PlatformAPI.h"

#include <string>

// Where the windows show. Every window is composed into its backing store and can be taken as a picture
// (Testing/AppKitTesting.h); a process that asks for it, with a display at hand, also sees its windows on that
// display, and takes its input from there, through the same event queue as every other event. Interface thread only.
namespace Pellam::Platform::AppKit
{
    class NSWindow;

    namespace Presenter
    {
        // Shows the windows on the display that DISPLAY names, from now on; the screen becomes the display's,
        // at scale (1 or 2) pixels per point. False, with why, when there is no display to reach: the windows stay
        // pictures only. True at once when already showing.
        PELLAM_PLATFORM_API bool StartDisplay(std::string* why = nullptr, CGFloat scale = 1);
        PELLAM_PLATFORM_API bool IsDisplayRunning();
        // Back to pictures only; the windows stay.
        PELLAM_PLATFORM_API void StopDisplay();
        // Brings the display up to date with the windows (placement, order, pixels drawn, cursor) and returns once
        // the display has it.
        PELLAM_PLATFORM_API void SynchroniseDisplay();
        // The display's own handle of the window, for an editor of another windowing that is given it as its parent
        // (the presenter never paints that window); 0 without a display.
        PELLAM_PLATFORM_API unsigned long GetForeignParentHandle(NSWindow* window);

        // Around every call into a hosted editor's code: what the call changed of the process's display handling
        // is put back as it ends.
        class PELLAM_PLATFORM_API CHostedEditorCallScope
        {
        public:
            CHostedEditorCallScope() = default;
            ~CHostedEditorCallScope();
            CHostedEditorCallScope(const CHostedEditorCallScope&) = delete;
            CHostedEditorCallScope& operator=(const CHostedEditorCallScope&) = delete;
        };
    } // namespace Presenter
} // namespace Pellam::Platform::AppKit
