#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    // The process's one application object.
    class PELLAM_PLATFORM_API NSApplication : public NSObject
    {
    public:
        static Class ClassObject();

        // Made on first use, on any thread, and kept for the life of the process (no reference for the caller).
        static NSApplication* sharedApplication();

    protected:
        NSApplication() = default;
        ~NSApplication() override;
    };

    // The application object once sharedApplication made it; null before.
    PELLAM_PLATFORM_API extern NSApplication* NSApp;

    // Makes the application object, as a host that is not an application of this toolkit must before using it;
    // true.
    PELLAM_PLATFORM_API bool NSApplicationLoad();

    // The release of this toolkit that the process reports. A setting: 1389.0 unless a program sets another.
    PELLAM_PLATFORM_API extern double NSAppKitVersionNumber;
} // namespace Pellam::Platform::AppKit
