#pragma once

#include "Pellam/GUI/DragDropOperation.h"

// The toolkit's drag-and-drop operations (DragDropOperation bits) and the system's (NSDragOperation masks: 1 Copy,
// 2 Link, 4 Generic, 16 Move, 32 Delete), each way the drag-and-drop helper needs them.
namespace Pellam::GUI::OSXGUIUtils
{
    // What a source allows, as its session's mask: copy 1, link 2, move 16 + 32; all three add Generic (4).
    unsigned long ToNativeSourceMask(int allowed);
    // The mask a destination is offered, as the operations a target may choose from: Generic stands for all three.
    int FromNativeSourceMask(unsigned long mask);
    // The one operation a target chose, as its answer: none 0, copy 1, move 16, link 2; anything else 0.
    unsigned long ToNativeDragAnswer(int operation);
    // The operation a session ended with, for the source: 1 copy, 2 link, 16 or 32 move, anything else none.
    DragDropOperation FromNativeEndOperation(unsigned long operation);
} // namespace Pellam::GUI::OSXGUIUtils
