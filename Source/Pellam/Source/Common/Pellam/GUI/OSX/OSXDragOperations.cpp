/*
 * Translates between the toolkit's drag-and-drop bits and the system's operation masks. Two
 * functions handle sets of operations, for what a source allows and what a target is offered; the
 * other two handle a single operation, for a target's answer and a session's result. All are pure
 * functions without shared state.
 */
#include "Pellam/GUI/OSX/OSXDragOperations.h"

#include "Platform/AppKit/NSDragging.h"

namespace Pellam::GUI::OSXGUIUtils
{
    namespace AppKit = Platform::AppKit;

    unsigned long ToNativeSourceMask(int allowed)
    {
        unsigned long mask = AppKit::NSDragOperationNone;
        if ((allowed & kDragDropCopy) != 0)
            mask |= AppKit::NSDragOperationCopy;
        if ((allowed & kDragDropLink) != 0)
            mask |= AppKit::NSDragOperationLink;
        // Move is announced together with Delete; FromNativeEndOperation accepts either one as a
        // finished move.
        if ((allowed & kDragDropMove) != 0)
            mask |= AppKit::NSDragOperationMove | AppKit::NSDragOperationDelete;
        constexpr int kAll = kDragDropCopy | kDragDropMove | kDragDropLink;
        // The comparison with kAll demands all three bits; a plain non-zero test would add Generic
        // for copy alone.
        if ((allowed & kAll) == kAll)
            mask |= AppKit::NSDragOperationGeneric;
        return mask;
    }

    int FromNativeSourceMask(unsigned long mask)
    {
        // Generic decides alone, whatever other bits are set: a mask of 4 or of 5 both give copy,
        // move and link.
        if ((mask & AppKit::NSDragOperationGeneric) != 0)
            return kDragDropCopy | kDragDropMove | kDragDropLink;
        int allowed = kDragDropNone;
        if ((mask & AppKit::NSDragOperationCopy) != 0)
            allowed |= kDragDropCopy;
        if ((mask & AppKit::NSDragOperationLink) != 0)
            allowed |= kDragDropLink;
        if ((mask & (AppKit::NSDragOperationMove | AppKit::NSDragOperationDelete)) != 0)
            allowed |= kDragDropMove;
        return allowed;
    }

    unsigned long ToNativeDragAnswer(int operation)
    {
        // Indexed by the operation; a set of several (3) is no single answer.
        static constexpr unsigned long kAnswers[] = {
            AppKit::NSDragOperationNone, AppKit::NSDragOperationCopy, AppKit::NSDragOperationMove,
            AppKit::NSDragOperationNone, AppKit::NSDragOperationLink,
        };
        // The table ends at 4 (link), so the combinations 5 to 7 and negative values are caught
        // here before they index outside it.
        if (operation < 0 || operation >= static_cast<int>(sizeof(kAnswers) / sizeof(kAnswers[0])))
            return AppKit::NSDragOperationNone;
        return kAnswers[operation];
    }

    DragDropOperation FromNativeEndOperation(unsigned long operation)
    {
        // The whole value is compared, not its bits, so a combination such as 1 + 16 falls to
        // none.
        switch (operation)
        {
        case AppKit::NSDragOperationCopy:
            return kDragDropCopy;
        case AppKit::NSDragOperationLink:
            return kDragDropLink;
        case AppKit::NSDragOperationMove:
        case AppKit::NSDragOperationDelete:
            return kDragDropMove;
        default:
            return kDragDropNone;
        }
    }
} // namespace Pellam::GUI::OSXGUIUtils
