#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/GUI/DragDropOperation.h"
#include "Pellam/GUI/IClipboardDataProvider.h"

namespace Pellam::Graphics
{
    class I2DGraphics;
}

namespace Pellam::GUI
{
    class IMouseEvent;

    // Where a widget's drags start. The widget (or its drag-and-drop helper) asks HitTest on a press, BeginDrag once
    // the mouse has moved far enough, SetOperation as the operation under the mouse changes, and EndDrag with the
    // operation the drop performed (none when it was refused). The data is written through the provider operations
    // only when the destination reads it. Interface thread.
    class IDragDropSource : public virtual IClipboardDataProvider
    {
    public:
        // Whether a drag may start at this point of the widget.
        virtual bool HitTest(const Core::C2DPoint& point) const = 0;
        // What the drag shows under the mouse, not owned; null for no image.
        virtual Graphics::I2DGraphics* GetDragImage() const = 0;
        // The image's top-left corner relative to the widget.
        virtual Core::C2DPoint GetDragImageOffset() const = 0;
        virtual bool HasDataType(const char* type) const = 0;
        // The operations the drag allows (DragDropOperation bits); 0 starts no drag.
        virtual int BeginDrag(const IMouseEvent& event) = 0;
        virtual void SetOperation(DragDropOperation operation) = 0;
        virtual void EndDrag(DragDropOperation operation) = 0;
    };
} // namespace Pellam::GUI
