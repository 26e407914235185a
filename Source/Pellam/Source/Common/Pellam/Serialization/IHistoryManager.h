#pragma once

namespace Pellam::Core
{
    class IEventProvider;
}

namespace Pellam::Serialization
{
    // Undo and redo over stored states of one object. The user interface stores a state after each change of its
    // own, and never while IsRestoring is true: that change comes from Undo or Redo themselves.
    class IHistoryManager
    {
    public:
        virtual bool CanRedo() const = 0;
        virtual bool CanUndo() const = 0;
        virtual void Redo() = 0;
        virtual void Undo() = 0;
        // Adds the present state as a new step, unless it equals the current one.
        virtual void StoreState() = 0;
        // Replaces the current step by the present state (stores the first one into an empty history).
        virtual void UpdateCurrentState() = 0;
        virtual void Clear() = 0;
        virtual bool IsRestoring() const = 0;
        // Notified when the answer of CanRedo, or of CanUndo, changes.
        virtual Core::IEventProvider& GetCanRedoChangedEvent() = 0;
        virtual Core::IEventProvider& GetCanUndoChangedEvent() = 0;
        virtual ~IHistoryManager() = default;
        // Notified after each stored step.
        virtual Core::IEventProvider& GetStateStoredEvent() = 0;
    };
} // namespace Pellam::Serialization
