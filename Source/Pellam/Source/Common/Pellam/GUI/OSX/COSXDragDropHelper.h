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
    // The drop target a drag is over, among a widget's targets.
    class CDropTargetManager
    {
    public:
        IDragDropTarget* GetCurrentTarget() const { return m_CurrentTarget; }
        void SetCurrentTarget(IDragDropTarget* target) { m_CurrentTarget = target; }

    private:
        IDragDropTarget* m_CurrentTarget = nullptr;
    };

    // Connects a native widget's drag sources and drop targets to its view: the view's registered drag types, the
    // dragging session started from a source, and the dragging-destination messages routed to the target under the
    // mouse. Each native widget owns one. Sources and targets are borrowed: their owners remove them before
    // destroying them. Interface thread.
    //
    // A session's dragging-source and data-provider objects (classes "ObjCDraggingSourceClass" and
    // "ObjCDataProviderClass") point at this helper and at the dragged source; the system keeps them as long as it
    // likes, so the helper holds them too and unhooks them when it goes or the source is removed: a late end or read
    // then does nothing.
    class COSXDragDropHelper
    {
    public:
        COSXDragDropHelper() = default;
        COSXDragDropHelper(const COSXDragDropHelper&) = delete;
        COSXDragDropHelper& operator=(const COSXDragDropHelper&) = delete;
        ~COSXDragDropHelper();

        bool AddDragSource(IDragDropSource* source);
        bool RemoveDragSource(IDragDropSource* source);
        // With a view, the target's types are registered with it for drops.
        bool AddDropTarget(IDragDropTarget* target);
        // With a view, the target's types are withdrawn unless another target still takes them.
        bool RemoveDropTarget(IDragDropTarget* target);

        // The widget sets its view when it starts observing it and clears it (nil) when it stops.
        void SetNativeView(Platform::ObjC::id view);
        Platform::ObjC::id GetNativeView() const { return m_View; }

        // Called by the widget before its own handling of a left press (which goes on either way): remembers the
        // source under the press; answers whether there is one.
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

        // The session's end, as its dragging-source object reports it (an NSDragOperation).
        void OnDraggingSessionEnded(unsigned long operation);

    private:
        struct CDropContext;

        // The first target hit at the position; null for none.
        IDragDropTarget* FindTarget(const Core::C2DPoint& position) const;
        // Makes found the current target, leaving the previous one and entering the new one.
        void EnterTarget(IDragDropTarget* found, const CDropContext& context);
        void RegisterTypesOf(IDragDropTarget* target);
        // Unhooks the session's objects from this helper and the dragged source, and lets go of them.
        void ReleaseSessionObjects();

        CDragDropUtility m_DragDrop;
        Platform::ObjC::id m_View = nullptr;
        CDropTargetManager m_DropTargets;
        IDragDropSource* m_PendingSource = nullptr;
        Core::C2DPoint m_PressPosition;
        // The last session's objects (retained) and the source it dragged.
        Platform::ObjC::id m_SessionSource = nullptr;
        Platform::ObjC::id m_SessionProvider = nullptr;
        IDragDropSource* m_SessionDragSource = nullptr;
    };
} // namespace Pellam::GUI::Private

namespace Pellam::GUI::OSXGUIUtils
{
    // The run-time classes of a session's objects ("ObjCDraggingSourceClass" and "ObjCDataProviderClass" with this
    // module's suffix), made on first use; nil when they cannot be made.
    Platform::ObjC::Class GetDraggingSourceClass();
    Platform::ObjC::Class GetDataProviderClass();
} // namespace Pellam::GUI::OSXGUIUtils
