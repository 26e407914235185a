#pragma once

#include "Platform/AppKit/NSDragging.h"
#include "Platform/PlatformAPI.h"

#include <string>
#include <vector>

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
    // The operations the destinations are offered now: the source's, cut by the modifier keys of flags unless the
    // source ignores them; NSDragOperationNone without a session.
    PELLAM_PLATFORM_API NSDragOperation OfferedOperations(unsigned long flags = 0);

    // A drag that another process began, entering a window of this one: one "public.file-url" item per path (a
    // file URL of it), offering mask. Points are of the window's content with the origin at its top left (y
    // downwards); the destinations hear of it as of any drag. False, reporting a fault, while a session runs.
    PELLAM_PLATFORM_API bool EnterForeignFileDrag(NSWindow* window, NSPoint point, const std::vector<std::string>& paths,
                                                  NSDragOperation mask, unsigned long flags = 0);
    PELLAM_PLATFORM_API bool MoveForeignDrag(NSWindow* window, NSPoint point, unsigned long flags = 0);
    // The release: the operation the destination performed (none when it refused or there is none); the session
    // ends. NSDragOperationNone, reporting a fault, without a foreign session.
    PELLAM_PLATFORM_API NSDragOperation DropForeignDrag(NSWindow* window, NSPoint point, unsigned long flags = 0);
} // namespace Pellam::Platform::AppKit::Testing
