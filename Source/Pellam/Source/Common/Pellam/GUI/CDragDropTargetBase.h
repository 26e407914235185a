#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEnable.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/GUI/IDragDropTarget.h"

#include <set>
#include <utility>
#include <vector>

namespace Pellam::GUI
{
    class IClipboardDataReceiver;

    // The drop target widgets use: receivers, each with the operations it accepts, and events that follow a drag
    // passing over. Receivers are borrowed; their owners remove them before destroying them. Interface thread.
    //
    // The operation is chosen among those the source allows and the receivers able to read the data accept: copy
    // with Alt (Option) down, link with Control down, else move, copy, link in that order of preference.
    class CDragDropTargetBase : public Core::CEnable, public virtual IDragDropTarget
    {
    public:
        CDragDropTargetBase() = default;
        CDragDropTargetBase(const CDragDropTargetBase&) = delete;
        CDragDropTargetBase& operator=(const CDragDropTargetBase&) = delete;
        ~CDragDropTargetBase() override = default;

        // allowed: the DragDropOperation bits the receiver accepts.
        bool AddReceiver(IClipboardDataReceiver* receiver, int allowed);
        // Removes the first entry of receiver; false when it was not there.
        bool RemoveReceiver(IClipboardDataReceiver* receiver);

        bool IsDragOver() const { return m_DragOver; }
        Core::IEventProvider& GetDragOverChangedEvent() { return m_DragOverChangedEvent; }
        DragDropOperation GetOperation() const { return m_Operation; }
        Core::IEventProvider& GetOperationChangedEvent() { return m_OperationChangedEvent; }

        // The target's enabled state, wherever the point is.
        bool HitTest(const Core::C2DPoint& point) const override;
        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override;
        DragDropOperation DragEnter(const System::IClipboard& clipboard, const IMouseEvent& event,
                                    int allowed) override;
        DragDropOperation DragOver(const System::IClipboard& clipboard, const IMouseEvent& event, int allowed) override;
        void DragLeave() override;
        DragDropOperation PrepareDrop(const System::IClipboard& clipboard, const IMouseEvent& event,
                                      int allowed) override;
        DragDropOperation Drop(const System::IClipboard& clipboard, const IMouseEvent& event, int allowed) override;

        // One operation out of the offered ones, as the modifier keys of event prefer.
        static DragDropOperation ChooseOperation(int offered, const IMouseEvent& event);

    private:
        using CReceiverEntry = std::pair<IClipboardDataReceiver*, int>;

        DragDropOperation TrackDrag(const System::IClipboard& clipboard, const IMouseEvent& event, int allowed);
        void RebuildSupportedTypes();
        void ChangeOperation(DragDropOperation operation);
        void ChangeDragOver(bool dragOver);

        std::vector<CReceiverEntry> m_Receivers;
        std::set<Core::CCharString> m_SupportedTypes;
        DragDropOperation m_Operation = kDragDropNone;
        bool m_DragOver = false;
        Core::CEventProvider m_DragOverChangedEvent;
        Core::CEventProvider m_OperationChangedEvent;
    };
} // namespace Pellam::GUI
