#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/C2DPoint.h"
#include "Pellam/GUI/DragDropOperation.h"

namespace Pellam::System
{
    class IClipboard;
}

namespace Pellam::GUI
{
    class IMouseEvent;

    // Where a widget takes drops. While a drag passes over the widget the target under the mouse gets DragEnter,
    // then DragOver on each move, and DragLeave when the mouse goes or another target takes over; on release
    // PrepareDrop, then Drop. Each answers the one operation it would perform with the data on the clipboard, given
    // the operations the source allows (DragDropOperation bits); none refuses. Interface thread.
    class IDragDropTarget
    {
    public:
        // Whether this point of the widget takes drops.
        virtual bool HitTest(const Core::C2DPoint& point) const = 0;
        // A new iterator over the accepted type names, deleted by the caller; null when there are none.
        virtual Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const = 0;
        virtual DragDropOperation DragEnter(const System::IClipboard& clipboard, const IMouseEvent& event,
                                            int allowed) = 0;
        virtual DragDropOperation DragOver(const System::IClipboard& clipboard, const IMouseEvent& event,
                                           int allowed) = 0;
        virtual void DragLeave() = 0;
        virtual DragDropOperation PrepareDrop(const System::IClipboard& clipboard, const IMouseEvent& event,
                                              int allowed) = 0;
        // Reads the data; the operation performed, none when nothing was read.
        virtual DragDropOperation Drop(const System::IClipboard& clipboard, const IMouseEvent& event, int allowed) = 0;
        virtual ~IDragDropTarget() = default;
    };
} // namespace Pellam::GUI
