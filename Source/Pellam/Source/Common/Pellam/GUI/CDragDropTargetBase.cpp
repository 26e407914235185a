/*
 * Serves the target side of a drag: it asks the registered receivers whether they can read the
 * clipboard and answers with one operation. DragEnter, DragOver and PrepareDrop share TrackDrag,
 * which keeps the operation and the drag-over state current. Drop lets the receivers read the data
 * and then resets both, as DragLeave does without reading. The supported type names are gathered
 * from the receivers whenever one is added or removed.
 */
#include "Pellam/GUI/CDragDropTargetBase.h"

#include "Pellam/GUI/CTypeNamesIterator.h"
#include "Pellam/GUI/IClipboardDataReceiver.h"
#include "Pellam/GUI/IEvent.h"

#include <algorithm>

namespace Pellam::GUI
{
    bool CDragDropTargetBase::AddReceiver(IClipboardDataReceiver* receiver, int allowed)
    {
        // A null receiver is stored too, so the loops over the list test for null. The mask holds
        // the operations this receiver accepts.
        m_Receivers.emplace_back(receiver, allowed);
        if (receiver != nullptr)
        {
            ForEachTypeName(receiver->CreateSupportedTypesIterator(),
                            [&](const char* type) { m_SupportedTypes.emplace(type); });
        }
        return true;
    }

    bool CDragDropTargetBase::RemoveReceiver(IClipboardDataReceiver* receiver)
    {
        const auto found = std::find_if(m_Receivers.begin(), m_Receivers.end(),
                                        [&](const CReceiverEntry& entry) { return entry.first == receiver; });
        if (found == m_Receivers.end())
            return false;
        m_Receivers.erase(found);
        // Rebuilt rather than reduced, because another receiver may still list the same type.
        RebuildSupportedTypes();
        return true;
    }

    bool CDragDropTargetBase::HitTest(const Core::C2DPoint&) const
    {
        return IsEnabled();
    }

    Containers::IConstValueIterator<const char*>* CDragDropTargetBase::CreateSupportedTypesIterator() const
    {
        // The iterator gets its own copy of the names, so later changes to the receivers don't
        // affect it.
        return new CTypeNamesIterator(std::vector<Core::CCharString>(m_SupportedTypes.begin(), m_SupportedTypes.end()));
    }

    DragDropOperation CDragDropTargetBase::DragEnter(const System::IClipboard& clipboard, const IMouseEvent& event,
                                                     int allowed)
    {
        return TrackDrag(clipboard, event, allowed);
    }

    DragDropOperation CDragDropTargetBase::DragOver(const System::IClipboard& clipboard, const IMouseEvent& event,
                                                    int allowed)
    {
        return TrackDrag(clipboard, event, allowed);
    }

    void CDragDropTargetBase::DragLeave()
    {
        // The operation is cleared first, so a drag-over listener finds none here; after a
        // successful Drop it can still read the result.
        ChangeOperation(kDragDropNone);
        ChangeDragOver(false);
    }

    DragDropOperation CDragDropTargetBase::PrepareDrop(const System::IClipboard& clipboard, const IMouseEvent& event,
                                                       int allowed)
    {
        return TrackDrag(clipboard, event, allowed);
    }

    DragDropOperation CDragDropTargetBase::Drop(const System::IClipboard& clipboard, const IMouseEvent& event,
                                                int allowed)
    {
        const DragDropOperation operation = ChooseOperation(allowed, event);
        bool read = false;
        // A receiver may remove receivers while it reads: one removed meanwhile is not asked.
        const std::vector<CReceiverEntry> receivers = m_Receivers;
        // The loop doesn't stop at the first success: each receiver still registered that can read
        // the clipboard gets the data, and one successful read is enough for the drop to count.
        for (const CReceiverEntry& entry : receivers)
        {
            IClipboardDataReceiver* receiver = entry.first;
            const bool present = std::any_of(m_Receivers.begin(), m_Receivers.end(),
                                             [&](const CReceiverEntry& live) { return live.first == receiver; });
            if (receiver != nullptr && present && receiver->CanRead(clipboard) && receiver->ReadData(clipboard))
                read = true;
        }
        const DragDropOperation result = read ? operation : kDragDropNone;
        // The result is published while the drag is still over the target, then drag-over ends,
        // then the operation returns to none. With nothing read the result is none, and the last
        // call notifies nobody.
        ChangeOperation(result);
        ChangeDragOver(false);
        ChangeOperation(kDragDropNone);
        return result;
    }

    DragDropOperation CDragDropTargetBase::ChooseOperation(int offered, const IMouseEvent& event)
    {
        // A modifier counts only when its operation is offered. With copy and move offered, Alt
        // gives copy, while Control falls through to move since link is missing. With copy and
        // link offered and both keys down, copy wins because Alt is tested first.
        if ((offered & kDragDropCopy) != 0 && event.IsModifierKeyDown(kModifierAlt))
            return kDragDropCopy;
        if ((offered & kDragDropLink) != 0 && event.IsModifierKeyDown(kModifierControl))
            return kDragDropLink;
        // Without a usable modifier the order is move, copy, link, so a link results only when it
        // is the sole operation offered.
        if ((offered & kDragDropMove) != 0)
            return kDragDropMove;
        if ((offered & kDragDropCopy) != 0)
            return kDragDropCopy;
        if ((offered & kDragDropLink) != 0)
            return kDragDropLink;
        return kDragDropNone;
    }

    DragDropOperation CDragDropTargetBase::TrackDrag(const System::IClipboard& clipboard, const IMouseEvent& event,
                                                     int allowed)
    {
        // Collects the masks of the receivers that can read this clipboard. If one accepts copy
        // and another move, both bits are set; a source allowing only copy then narrows the choice
        // to copy. With no able receiver the mask stays 0 and the result is none.
        int acceptable = 0;
        for (const CReceiverEntry& entry : m_Receivers)
        {
            if (entry.first != nullptr && entry.first->CanRead(clipboard))
                acceptable |= entry.second;
        }
        const DragDropOperation result = ChooseOperation(allowed & acceptable, event);
        ChangeOperation(result);
        // Drag-over is only switched on here. If a later call finds no operation, it stays on
        // until DragLeave or Drop.
        if (result != kDragDropNone)
            ChangeDragOver(true);
        return result;
    }

    void CDragDropTargetBase::RebuildSupportedTypes()
    {
        m_SupportedTypes.clear();
        for (const CReceiverEntry& entry : m_Receivers)
        {
            if (entry.first != nullptr)
            {
                ForEachTypeName(entry.first->CreateSupportedTypesIterator(),
                                [&](const char* type) { m_SupportedTypes.emplace(type); });
            }
        }
    }

    void CDragDropTargetBase::ChangeOperation(DragDropOperation operation)
    {
        if (operation == m_Operation)
            return;
        // Stored before notifying, so a listener that asks for the operation gets the new one.
        m_Operation = operation;
        m_OperationChangedEvent.Notify();
    }

    void CDragDropTargetBase::ChangeDragOver(bool dragOver)
    {
        if (dragOver == m_DragOver)
            return;
        m_DragOver = dragOver;
        m_DragOverChangedEvent.Notify();
    }
} // namespace Pellam::GUI
