/*
 * Gives a target object undo and redo by keeping a list of snapshots and a position in it.
 * StoreState appends a snapshot built on the current one, and Undo and Redo move the position one
 * step and let the target read the state found there. Each snapshot has its predecessor as base
 * and can share unchanged values with it, so ComputeDifference finds changes between neighbours by
 * comparing value pointers. The position equals the list's end only while the list is empty.
 */
#include "Pellam/Serialization/CIncrementalHistoryManager.h"

#include "Pellam/Serialization/CIncrementalMemDataObject.h"
#include "Pellam/Serialization/CIncrementalValue.h"
#include "Pellam/Serialization/ISerializable.h"

#include <boost/unordered/unordered_map.hpp>

#include <iterator>

namespace Pellam::Serialization
{
    namespace
    {
        // Keeps IsRestoring true while the target reads and the state events go out, also when the target throws.
        class CRestoringScope
        {
        public:
            explicit CRestoringScope(bool& restoring) : m_Restoring(restoring) { m_Restoring = true; }
            ~CRestoringScope() { m_Restoring = false; }

            // A copy would clear the flag when destroyed, while the restore is still running.
            CRestoringScope(const CRestoringScope&) = delete;
            CRestoringScope& operator=(const CRestoringScope&) = delete;

        private:
            bool& m_Restoring;
        };
    } // namespace

    // Taking end() here requires m_Snapshots to be constructed before m_Current, which depends on
    // their declaration order in the class.
    CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* target)
        : m_Current(m_Snapshots.end()), m_pTarget(target)
    {
        m_Context.SetValue("ApplicativeContext", "Undo");
    }

    CIncrementalHistoryManager::~CIncrementalHistoryManager()
    {
        // Destroys the snapshots while m_Context, to which they were given a pointer, still
        // exists. Listeners are told if undo or redo was possible until now.
        Clear();
    }

    bool CIncrementalHistoryManager::CanRedo() const
    {
        // The first test also protects std::next, which must not be applied to the end iterator.
        return m_Current != m_Snapshots.end() && std::next(m_Current) != m_Snapshots.end();
    }

    bool CIncrementalHistoryManager::CanUndo() const
    {
        // The first snapshot has no earlier state to return to: with A, B, C stored, undo is
        // possible at B and C but not at A.
        return m_Current != m_Snapshots.end() && m_Current != m_Snapshots.begin();
    }

    bool CIncrementalHistoryManager::IsRestoring() const
    {
        return m_bRestoring;
    }

    Core::IEventProvider& CIncrementalHistoryManager::GetCanRedoChangedEvent()
    {
        return m_CanRedoChangedEvent;
    }

    Core::IEventProvider& CIncrementalHistoryManager::GetCanUndoChangedEvent()
    {
        return m_CanUndoChangedEvent;
    }

    Core::IEventProvider& CIncrementalHistoryManager::GetStateStoredEvent()
    {
        return m_StateStoredEvent;
    }

    // A negative capacity means no limit and 0 turns storing off. Changing it drops nothing by
    // itself; the loop in StoreState trims on a later store.
    void CIncrementalHistoryManager::SetCapacity(int capacity)
    {
        m_Capacity = capacity;
    }

    void CIncrementalHistoryManager::SetDifferentialRestore(bool differential)
    {
        m_bDifferential = differential;
    }

    void CIncrementalHistoryManager::SetTarget(ISerializable* target)
    {
        // The snapshots describe the old target, so none may remain for Undo to feed to the new
        // one.
        Clear();
        m_pTarget = target;
    }

    void CIncrementalHistoryManager::StoreState()
    {
        const bool couldRedo = CanRedo();
        const bool couldUndo = CanUndo();
        if (m_pTarget == nullptr || m_Capacity == 0)
            return;

        const CIncrementalMemDataObject* base = m_Current != m_Snapshots.end() ? m_Current->get() : nullptr;
        auto snapshot = std::make_unique<CIncrementalMemDataObject>(base, false, &m_Context);
        m_pTarget->SerializeTo(*snapshot);
        // Returning before the redo branch is erased means that storing an unchanged state does
        // not cost the user the redo steps.
        if (snapshot->IsIdenticalToBase())
            return;

        if (m_Current != m_Snapshots.end())
        {
            // With A, B, C stored and B current, a store drops C and appends the new state after
            // B, whose base is B.
            const auto redoBranch = std::next(m_Current);
            m_Count -= static_cast<int>(std::distance(redoBranch, m_Snapshots.end()));
            m_Snapshots.erase(redoBranch, m_Snapshots.end());
        }
        m_Snapshots.push_back(std::move(snapshot));
        m_Current = std::prev(m_Snapshots.end());
        ++m_Count;

        // A loop rather than one step, so that a capacity lowered after some stores takes effect at once.
        while (m_Capacity > 0 && m_Count > m_Capacity)
        {
            const bool droppedCurrent = m_Current == m_Snapshots.begin();
            m_Snapshots.pop_front();
            --m_Count;
            // The new front was built on the snapshot just dropped, so it must stop referring to
            // it as its base.
            m_Snapshots.front()->Rebase(nullptr);
            if (droppedCurrent)
                m_Current = m_Snapshots.begin();
        }

        m_StateStoredEvent.Notify();
        // Compared after trimming: with capacity 1 the new snapshot is the only one left, undo
        // stays impossible and no event goes out.
        if (couldUndo != CanUndo())
            m_CanUndoChangedEvent.Notify();
        if (couldRedo != CanRedo())
            m_CanRedoChangedEvent.Notify();
    }

    // Rewrites the current snapshot in place, so the position, the count and any redo branch stay
    // and no undo or redo event is sent. With an empty list it acts as a first StoreState.
    void CIncrementalHistoryManager::UpdateCurrentState()
    {
        if (m_pTarget == nullptr)
            return;
        if (m_Snapshots.empty())
        {
            StoreState();
            return;
        }
        CIncrementalMemDataObject& current = **m_Current;
        current.Clear();
        current.ResetIdenticalFlag();
        m_pTarget->SerializeTo(current);
    }

    void CIncrementalHistoryManager::Restore(const CIncrementalMemDataObject& from, const CIncrementalMemDataObject& to)
    {
        if (m_bDifferential)
        {
            CIncrementalMemDataObject difference(&m_Context);
            if (ComputeDifference(from, to, difference))
            {
                m_pTarget->DeSerializeFrom(difference);
                return;
            }
        }
        // Reached when differential restore is off or the two snapshots have no usable difference;
        // the target then reads the whole state.
        m_pTarget->DeSerializeFrom(to);
    }

    void CIncrementalHistoryManager::Undo()
    {
        if (!CanUndo() || m_pTarget == nullptr)
            return;
        const bool couldRedo = CanRedo();
        CRestoringScope restoring(m_bRestoring);

        const CIncrementalMemDataObject& from = **m_Current;
        // Moved before the target reads, so CanUndo and CanRedo already give the new answers
        // during the read.
        --m_Current;
        Restore(from, **m_Current);

        if (!CanUndo())
            m_CanUndoChangedEvent.Notify();
        // A step back always makes redo possible, so only the earlier answer needs testing.
        if (!couldRedo)
            m_CanRedoChangedEvent.Notify();
    }

    void CIncrementalHistoryManager::Redo()
    {
        if (!CanRedo() || m_pTarget == nullptr)
            return;
        const bool couldUndo = CanUndo();
        CRestoringScope restoring(m_bRestoring);

        const CIncrementalMemDataObject& from = **m_Current;
        ++m_Current;
        Restore(from, **m_Current);

        if (!CanRedo())
            m_CanRedoChangedEvent.Notify();
        if (!couldUndo)
            m_CanUndoChangedEvent.Notify();
    }

    void CIncrementalHistoryManager::Clear()
    {
        const bool couldRedo = CanRedo();
        const bool couldUndo = CanUndo();
        // The old answers are taken before this, and the events go out only once the list,
        // position and count agree again.
        m_Snapshots.clear();
        m_Current = m_Snapshots.end();
        m_Count = 0;
        if (couldRedo)
            m_CanRedoChangedEvent.Notify();
        if (couldUndo)
            m_CanUndoChangedEvent.Notify();
    }

    bool CIncrementalHistoryManager::ComputeDifference(const CIncrementalMemDataObject& from,
                                                       const CIncrementalMemDataObject& to,
                                                       CIncrementalMemDataObject& out)
    {
        // Only direct neighbours qualify: on undo, to is the base of from; on redo, from is the
        // base of to. Returning here leaves out untouched.
        if (from.m_pBase != &to && to.m_pBase != &from)
            return false;

        // An incremental stream cannot take a value away: when from holds a name that to lacks, only the whole of
        // to, as a complete stream, brings the reader to that state.
        bool whole = false;
        for (const auto& entry : *from.m_Values)
        {
            if (to.FindValue(entry.first) == nullptr)
            {
                whole = true;
                break;
            }
        }

        bool complete = true;
        for (const auto& [name, value] : *to.m_Values)
        {
            // With whole set, each value counts as new, so nothing is skipped and out ends up
            // complete.
            const CIncrementalValue* previous = whole ? nullptr : from.FindValue(name);
            // The same pointer means a shared, unchanged value. From {a, b} to {a, c} with a
            // shared, a is left out, which makes the result incremental.
            if (previous == value)
            {
                complete = false;
                continue;
            }
            const CIncrementalMemDataObject* previousObject =
                previous != nullptr ? previous->GetBuffer().GetObject() : nullptr;
            const CIncrementalMemDataObject* object = value->GetBuffer().GetObject();
            if (previousObject != nullptr && object != nullptr)
            {
                auto nested = std::make_unique<CIncrementalMemDataObject>(out.m_pContext);
                // Nested snapshots that are not each other's base (one of them was rewritten by
                // UpdateCurrentState) have no difference: the whole nested value below serves instead.
                if (ComputeDifference(*previousObject, *object, *nested))
                {
                    // A partial nested value makes the outer stream partial too, even if no value
                    // was skipped at this level.
                    complete = complete && !nested->IsIncremental();
                    CIncrementalValuePtr record(new CIncrementalValue(out.m_pContext));
                    record->GetBuffer().Attach(nested.release(), CIncrementalDataBuffer::kObjectLength,
                                               CIncrementalDataBuffer::eObject);
                    out.AddValue(name, record.release());
                    continue;
                }
            }
            // The value now belongs to both to and out, so out needs a reference of its own.
            value->AddRef();
            out.AddValue(name, value);
        }
        out.SetIncremental(!complete);
        return true;
    }
} // namespace Pellam::Serialization
