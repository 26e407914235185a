#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/PlatformAPI.h"

#include <string>

namespace Pellam::Platform::AppKit
{
    // The system's pointer shapes. This platform has no cursor images: each cursor is a named object kept for the
    // life of the process, and the current one is what the presenter records (Testing/AppKitTesting.h).
    class PELLAM_PLATFORM_API NSCursor final : public NSObject
    {
    public:
        static Class ClassObject();

        // Kept by the class; no reference for the caller.
        static NSCursor* arrowCursor();
        static NSCursor* pointingHandCursor();
        static NSCursor* crosshairCursor();
        static NSCursor* resizeUpCursor();
        static NSCursor* resizeDownCursor();
        static NSCursor* resizeLeftCursor();
        static NSCursor* resizeRightCursor();
        static NSCursor* resizeLeftRightCursor();
        static NSCursor* resizeUpDownCursor();
        static NSCursor* operationNotAllowedCursor();
        static NSCursor* IBeamCursor();
        static NSCursor* openHandCursor();
        static NSCursor* closedHandCursor();
        static NSCursor* disappearingItemCursor();
        // The cursor set last; the arrow at first.
        static NSCursor* currentCursor();

        // Makes it the current cursor (a message, so that subclasses may override it).
        void set();
        const std::string& GetName() const { return m_Name; }

    private:
        friend struct CCursorAccess;

        NSCursor() = default;
        ~NSCursor() override;

        std::string m_Name;
    };
} // namespace Pellam::Platform::AppKit
