#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/PlatformAPI.h"

#include <string>

namespace Pellam::Platform::CoreFoundation
{
    class CBundle;
}

namespace Pellam::Platform::AppKit
{
    // A bundle of loadable code (CoreFoundation/CFBundle.h) as an object: one per bundle for the whole process,
    // kept as long as it lives, like the system's own. Classes come into the runtime as the bundle's code registers
    // them when it loads.
    class PELLAM_PLATFORM_API NSBundle final : public NSObject
    {
    public:
        static Class ClassObject();

        // The bundle at the path, not retained for the caller; nil for a path that names no bundle.
        static NSBundle* bundleWithPath(const NSString* path);

        // Loads the bundle's code, then the class of that name; Nil when the code cannot be loaded or no such class
        // is registered.
        Class classNamed(const NSString* name);
        bool load();
        NSString* bundlePath() const { return m_Path; }

    private:
        NSBundle() = default;
        ~NSBundle() override;

        CoreFoundation::CBundle* m_Bundle = nullptr;
        NSString* m_Path = nullptr;
    };
} // namespace Pellam::Platform::AppKit
