#pragma once

#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/Core/TIArgEventProvider.h"
#include "Pellam/Core/TIArgNotify.h"

namespace Pellam::Core
{
    // The event that hands an argument to its listeners. Listeners run in insertion order and are never
    // re-entered; a notification started from inside a listener skips the running ones, and afterwards the
    // outer notification goes on with the successor of its running entry. Listeners added during a
    // notification are reached in it. A listener may remove any entry, its own included: a running entry
    // leaves the list when its call returns.
    template <class Arg>
    class TArgEventProvider : public virtual TIArgEventProvider<Arg>, public virtual TIArgNotify<Arg>
    {
    public:
        TArgEventProvider() = default;

        TArgEventProvider(const TArgEventProvider&) = delete;
        TArgEventProvider& operator=(const TArgEventProvider&) = delete;

        // A null listener is not listed.
        void AddListener(TIArgCommand<Arg>* listener) override
        {
            if (listener == nullptr)
                return;
            CEntry* entry = new CEntry{listener, m_Last, nullptr, false, false};
            if (m_Last != nullptr)
                m_Last->m_Next = entry;
            else
                m_First = entry;
            m_Last = entry;
        }

        void AddListener(TIArgCommand<Arg>& listener) override { AddListener(&listener); }

        // Removes every entry of listener; with destroy, deletes it and nulls the caller's pointer.
        void RemoveListener(TIArgCommand<Arg>*& listener, bool destroy) override
        {
            if (listener == nullptr)
                return;
            RemoveListener(*listener);
            if (destroy)
            {
                delete listener;
                listener = nullptr;
            }
        }

        void RemoveListener(TIArgCommand<Arg>& listener) override
        {
            CEntry* entry = m_First;
            while (entry != nullptr)
            {
                CEntry* next = entry->m_Next;
                if (entry->m_Listener == &listener)
                {
                    if (entry->m_Running)
                    {
                        // The notification running it unlinks it when the call returns.
                        entry->m_Listener = nullptr;
                        entry->m_Removed = true;
                    }
                    else
                        Unlink(entry);
                }
                entry = next;
            }
        }

        ~TArgEventProvider() override
        {
            CEntry* entry = m_First;
            while (entry != nullptr)
            {
                CEntry* next = entry->m_Next;
                delete entry;
                entry = next;
            }
        }

        void Notify(Arg argument) const override
        {
            CEntry* entry = m_First;
            while (entry != nullptr)
            {
                if (entry->m_Running)
                {
                    entry = entry->m_Next;
                    continue;
                }
                CCall call(*this, entry);
                entry->m_Listener->Execute(argument);
                entry = call.Finish();
            }
        }

    private:
        struct CEntry
        {
            TIArgCommand<Arg>* m_Listener;
            CEntry* m_Previous;
            CEntry* m_Next;
            bool m_Running;
            bool m_Removed;
        };

        // Marks an entry running for one listener call and, on every exit (an exception included), clears
        // the mark and unlinks the entry if it was removed meanwhile.
        class CCall
        {
        public:
            CCall(const TArgEventProvider& provider, CEntry* entry) : m_Provider(provider), m_Entry(entry)
            {
                m_Entry->m_Running = true;
            }

            CCall(const CCall&) = delete;
            CCall& operator=(const CCall&) = delete;

            ~CCall()
            {
                if (m_Entry != nullptr)
                    Finish();
            }

            // The entry to visit next: the successor the entry has now.
            CEntry* Finish()
            {
                CEntry* entry = m_Entry;
                m_Entry = nullptr;
                entry->m_Running = false;
                CEntry* next = entry->m_Next;
                if (entry->m_Removed)
                    m_Provider.Unlink(entry);
                return next;
            }

        private:
            const TArgEventProvider& m_Provider;
            CEntry* m_Entry;
        };

        void Unlink(CEntry* entry) const
        {
            if (entry->m_Previous != nullptr)
                entry->m_Previous->m_Next = entry->m_Next;
            else
                m_First = entry->m_Next;
            if (entry->m_Next != nullptr)
                entry->m_Next->m_Previous = entry->m_Previous;
            else
                m_Last = entry->m_Previous;
            delete entry;
        }

        // Mutable because a notification unlinks the entries removed while they ran.
        mutable CEntry* m_First = nullptr;
        mutable CEntry* m_Last = nullptr;
    };
} // namespace Pellam::Core
