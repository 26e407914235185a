#pragma once

#include "Platform/AppKit/NSDragging.h"
#include "Platform/PlatformAPI.h"

// What tests use to drive a dragging session beyond the pointer's moves and the release (AppKitTesting.h), which
// reach the session as a user's would. Interface thread only.
namespace Pellam::Platform::AppKit::Testing
{
    // Whether a dragging session runs.
    PELLAM_PLATFORM_API bool IsDragging();
    // Releases the button outside every view of this process, where something else takes the drop and reports
    // operation (NSDragOperationDelete: it went to the bin): the destination under the pointer hears
    // draggingExited: and the source the end with operation. False, reporting a fault, without a session.
    PELLAM_PLATFORM_API bool DropOutside(NSDragOperation operation, unsigned long flags = 0);
} // namespace Pellam::Platform::AppKit::Testing
