#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/GUI/IObject.h"

namespace Pellam::GUI
{
    class ICursor;
    class IDragDropSource;
    class IDragDropTarget;

    // What native widgets and light widgets share.
    class IWidgetBase : public virtual IObject
    {
    public:
        enum EWidgetState : int
        {
            kStateDisabled = 0,
            kStateNormal = 1,
            kStateFocused = 2,
            kStateMouseOver = 3,
        };

        virtual void SetAcceptFocus(bool accept) = 0;
        virtual bool AcceptsFocus() const = 0;
        // With true the widget takes the keyboard focus while the mouse is over it.
        virtual void SetAutoFocus(bool autoFocus) = 0;
        virtual bool IsAutoFocus() const = 0;
        virtual bool IsMouseOver() const = 0;
        virtual bool HitTest(const Core::C2DPoint& point) const = 0;
        virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetPointEvent() = 0;
        virtual Core::IEventProvider& GetMouseOverChangedEvent() = 0;
        // With false the widget receives no mouse events: they reach what lies below it.
        virtual void SetMouseSensitive(bool sensitive) = 0;
        virtual bool IsMouseSensitive() const = 0;
        virtual bool AddDragSource(IDragDropSource* source) = 0;
        virtual bool RemoveDragSource(IDragDropSource* source) = 0;
        virtual bool AddDropTarget(IDragDropTarget* target) = 0;
        virtual bool RemoveDropTarget(IDragDropTarget* target) = 0;
        // A rectangle in the widget's coordinates to repaint.
        virtual void InvalidateRect(const Core::C2DRectangle& rectangle) = 0;
        virtual void Invalidate() = 0;
        // Keeps a copy of the cursor (none for null); the caller keeps its own.
        virtual void SetCursor(const ICursor* cursor) = 0;
        virtual const ICursor* GetCursor() const = 0;
        // The top-left corner in the coordinates of the hosting native widget.
        virtual Core::C2DPoint GetAbsolutePosition() const = 0;
        virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
    };
} // namespace Pellam::GUI
