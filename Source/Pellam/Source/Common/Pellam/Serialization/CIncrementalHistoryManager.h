#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/IHistoryManager.h"

#include <list>
#include <memory>

namespace Pellam::Serialization
{
    class CIncrementalMemDataObject;
    class ISerializable;

    // The undo history of one object: each stored state is a snapshot written against the one before it, so
    // unchanged values are shared and an unchanged state is recognised while it is written. Snapshots and
    // difference streams carry the context "ApplicativeContext" = "Undo". Used by one thread at a time.
    class CIncrementalHistoryManager : public virtual IHistoryManager
    {
    public:
        // The target is borrowed; null stores and restores nothing.
        explicit CIncrementalHistoryManager(ISerializable* target);
        ~CIncrementalHistoryManager() override;

        CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
        CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;

        bool CanRedo() const override;
        bool CanUndo() const override;
        void Redo() override;
        void Undo() override;
        void StoreState() override;
        void UpdateCurrentState() override;
        void Clear() override;
        bool IsRestoring() const override;
        Core::IEventProvider& GetCanRedoChangedEvent() override;
        Core::IEventProvider& GetCanUndoChangedEvent() override;
        Core::IEventProvider& GetStateStoredEvent() override;

        // The largest number of snapshots kept, the starting state included, so N allows N - 1 undo steps; -1 is
        // unlimited and 0 stores nothing. Applied at the next store.
        void SetCapacity(int capacity);
        // Restore only the values that differ from the present state instead of the whole snapshot.
        void SetDifferentialRestore(bool differential);
        // Clears the history, then follows the new target (borrowed).
        void SetTarget(ISerializable* target);

        // Fills out (empty) with the values of to that a reader holding the state of from must receive to reach
        // the state of to: the values whose records differ, nested objects as nested differences. out is
        // incremental when it leaves values out. False, leaving out untouched, when neither snapshot is the
        // other's base.
        static bool ComputeDifference(const CIncrementalMemDataObject& from, const CIncrementalMemDataObject& to,
                                      CIncrementalMemDataObject& out);

    private:
        using CSnapshots = std::list<std::unique_ptr<CIncrementalMemDataObject>>;

        // Brings the target from the state of from to the state of to.
        void Restore(const CIncrementalMemDataObject& from, const CIncrementalMemDataObject& to);

        // Oldest first; each one's base is the one before it when it was stored.
        CSnapshots m_Snapshots;
        // The snapshot that matches the target's present state; end() when the history is empty.
        CSnapshots::iterator m_Current;
        ISerializable* m_pTarget;
        Core::CEventProvider m_CanUndoChangedEvent;
        Core::CEventProvider m_CanRedoChangedEvent;
        Core::CEventProvider m_StateStoredEvent;
        Containers::CNamedAttributes m_Context;
        int m_Count = 0;
        int m_Capacity = -1;
        bool m_bDifferential = false;
        bool m_bRestoring = false;
    };
} // namespace Pellam::Serialization
