#pragma once

namespace Pellam::GUI
{
    // One drag-and-drop operation, or a set of them as a bit mask (the operations a source allows, a receiver
    // accepts or a target is offered).
    enum DragDropOperation : int
    {
        kDragDropNone = 0,
        kDragDropCopy = 1,
        kDragDropMove = 2,
        kDragDropLink = 4,
    };
} // namespace Pellam::GUI
