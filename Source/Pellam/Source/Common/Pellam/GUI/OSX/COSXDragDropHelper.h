#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/GUI/CDragDropUtility.h"
#include "Platform/ObjC/ObjCTypes.h"


namespace Pellam::GUI
{
    class IDragDropSource;
    class IDragDropTarget;
    class IMouseEvent;
} // namespace Pellam::GUI

namespace Pellam::GUI::Private
{
    // Connects a native widget's drag sources and drop targets to its view: the view's registered drag types, the
    // dragging session started from a source, and the dragging-destination messages routed to the target under the
    // mouse. Each native widget owns one. Interface thread.
    class COSXDragDropHelper
    {
    public:
        COSXDragDropHelper() = default;
        COSXDragDropHelper(const COSXDragDropHelper&) = delete;
        COSXDragDropHelper& operator=(const COSXDragDropHelper&) = delete;
        ~COSXDragDropHelper();

        bool AddDragSource(IDragDropSource* source);
        bool RemoveDragSource(IDragDropSource* source);
        bool AddDropTarget(IDragDropTarget* target);
        bool RemoveDropTarget(IDragDropTarget* target);

        // The widget sets its view when it starts observing it and clears it (nil) when it stops.
        void SetNativeView(Platform::ObjC::id view);
        Platform::ObjC::id GetNativeView() const { return m_View; }

        // Called by the widget before its own handling of a left press; answers whether it took the event.
        bool OnMouseDown(const IMouseEvent& event);
        // Called by the widget on a left release.
        void ClearPendingSource();
        // Called by the widget when its mouse target did not take a drag; true when a native drag started.
        bool OnMouseDrag(const IMouseEvent& event);

        // The view's dragging-destination messages; `info` is the NSDraggingInfo, answers are NSDragOperation masks.
        unsigned long DraggingEntered(Platform::ObjC::id info);
        unsigned long DraggingUpdated(Platform::ObjC::id info);
        void DraggingExited(Platform::ObjC::id info);
        bool PrepareForDragOperation(Platform::ObjC::id info);
        bool PerformDragOperation(Platform::ObjC::id info);

    private:
        CDragDropUtility m_DragDrop;
        Platform::ObjC::id m_View = nullptr;
        IDragDropTarget* m_CurrentTarget = nullptr;
        IDragDropSource* m_PendingSource = nullptr;
        Core::C2DPoint m_PressPosition;
    };
} // namespace Pellam::GUI::Private
