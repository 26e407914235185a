/*
 * Serves the source side of a drag: it offers the types of its registered providers, writes the
 * requested one, and publishes the progress of the drag. BeginDrag opens the drag, SetOperation
 * follows the operation while it lasts, and EndDrag runs the move commands and resets the state.
 * State changes go through ChangeOperation and ChangeDragging, which notify only when the value
 * differs.
 */
#include "Pellam/GUI/CDragDropSourceBase.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/GUI/CTypeNamesIterator.h"

#include <algorithm>

namespace Pellam::GUI
{
    bool CDragDropSourceBase::AddDataProvider(IClipboardDataProvider& provider)
    {
        bool added = false;
        ForEachTypeName(provider.CreateSupportedTypesIterator(), [&](const char* type) {
            // The emplace stands left of the || so that it runs for each type, also after one was
            // added. It leaves a type that is mapped already with its first provider.
            added = m_Providers.emplace(Core::CCharString(type), &provider).second || added;
        });
        return added;
    }

    bool CDragDropSourceBase::RemoveDataProvider(IClipboardDataProvider& provider)
    {
        // Every entry of the provider goes, also one of a type it no longer lists: the map must not keep a
        // provider its owner is about to destroy.
        return std::erase_if(m_Providers, [&](const auto& entry) { return entry.second == &provider; }) != 0;
    }

    void CDragDropSourceBase::AddMoveCommand(Core::ICommand* command)
    {
        // Not checked for duplicates: a command added twice runs twice. Null is accepted here and
        // skipped by EndDrag.
        m_MoveCommands.push_back(command);
    }

    void CDragDropSourceBase::RemoveMoveCommand(Core::ICommand* command)
    {
        const auto found = std::find(m_MoveCommands.begin(), m_MoveCommands.end(), command);
        if (found != m_MoveCommands.end())
            m_MoveCommands.erase(found);
    }

    Containers::IConstValueIterator<const char*>* CDragDropSourceBase::CreateSupportedTypesIterator() const
    {
        // The names are copied, so the iterator doesn't depend on the map and providers may change
        // while it is in use.
        std::vector<Core::CCharString> names;
        names.reserve(m_Providers.size());
        for (const auto& entry : m_Providers)
            names.push_back(entry.first);
        return new CTypeNamesIterator(std::move(names));
    }

    bool CDragDropSourceBase::WriteData(System::IClipboard& clipboard, const char* type)
    {
        if (type == nullptr)
            return false;
        const auto found = m_Providers.find(Core::CCharString(type));
        return found != m_Providers.end() && found->second->WriteData(clipboard, type);
    }

    bool CDragDropSourceBase::HitTest(const Core::C2DPoint&) const
    {
        return IsEnabled();
    }

    bool CDragDropSourceBase::HasDataType(const char* type) const
    {
        return type != nullptr && m_Providers.find(Core::CCharString(type)) != m_Providers.end();
    }

    int CDragDropSourceBase::BeginDrag(const IMouseEvent&)
    {
        // Reset before dragging is announced, so a listener to the start of the drag doesn't read
        // an old operation.
        ChangeOperation(kDragDropNone);
        ChangeDragging(true);
        return m_AllowedOperations;
    }

    void CDragDropSourceBase::SetOperation(DragDropOperation operation)
    {
        ChangeOperation(operation);
    }

    void CDragDropSourceBase::EndDrag(DragDropOperation operation)
    {
        ChangeOperation(operation);
        // Both must hold: a move reported while only copy is allowed is still published as the
        // operation, but runs no command.
        if (operation == kDragDropMove && (m_AllowedOperations & kDragDropMove) != 0)
        {
            // A command may remove itself or others while the list runs: one removed meanwhile is not run.
            const std::vector<Core::ICommand*> commands = m_MoveCommands;
            for (Core::ICommand* command : commands)
            {
                if (command != nullptr &&
                    std::find(m_MoveCommands.begin(), m_MoveCommands.end(), command) != m_MoveCommands.end())
                    command->Execute();
            }
        }
        // Dragging ends after the commands and before the operation is reset, so commands still
        // see a running drag and dragging listeners can read how it ended.
        ChangeDragging(false);
        ChangeOperation(kDragDropNone);
    }

    void CDragDropSourceBase::ChangeOperation(DragDropOperation operation)
    {
        if (operation == m_Operation)
            return;
        m_Operation = operation;
        m_OperationChangedEvent.Notify();
    }

    void CDragDropSourceBase::ChangeDragging(bool dragging)
    {
        if (dragging == m_Dragging)
            return;
        m_Dragging = dragging;
        m_DraggingChangedEvent.Notify();
    }
} // namespace Pellam::GUI
