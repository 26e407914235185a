#include "Pellam/GUI/OSX/COSXDragDropHelper.h"

// Until native drag and drop is wired, the helper keeps its lists and its view and starts and accepts no drag.
namespace Pellam::GUI::Private
{
    COSXDragDropHelper::~COSXDragDropHelper() = default;

    bool COSXDragDropHelper::AddDragSource(IDragDropSource* source) { return m_DragDrop.AddDragSource(source); }
    bool COSXDragDropHelper::RemoveDragSource(IDragDropSource* source) { return m_DragDrop.RemoveDragSource(source); }
    bool COSXDragDropHelper::AddDropTarget(IDragDropTarget* target) { return m_DragDrop.AddDropTarget(target); }
    bool COSXDragDropHelper::RemoveDropTarget(IDragDropTarget* target) { return m_DragDrop.RemoveDropTarget(target); }

    void COSXDragDropHelper::SetNativeView(Platform::ObjC::id view) { m_View = view; }

    bool COSXDragDropHelper::OnMouseDown(const IMouseEvent&)
    {
        m_PendingSource = nullptr;
        return false;
    }

    void COSXDragDropHelper::ClearPendingSource() { m_PendingSource = nullptr; }
    bool COSXDragDropHelper::OnMouseDrag(const IMouseEvent&) { return false; }

    unsigned long COSXDragDropHelper::DraggingEntered(Platform::ObjC::id) { return 0; }
    unsigned long COSXDragDropHelper::DraggingUpdated(Platform::ObjC::id) { return 0; }
    void COSXDragDropHelper::DraggingExited(Platform::ObjC::id) { m_CurrentTarget = nullptr; }
    bool COSXDragDropHelper::PrepareForDragOperation(Platform::ObjC::id) { return false; }
    bool COSXDragDropHelper::PerformDragOperation(Platform::ObjC::id) { return false; }
} // namespace Pellam::GUI::Private
