#include "Pellam/Core/CEventProvider.h"

namespace Pellam::Core
{
    // Closes a notification level on every exit, a listener's exception included, so that the provider stays
    // usable: the level leaves the chain and an interrupted listener loses its running mark.
    class CEventProvider::CNotificationScope
    {
    public:
        CNotificationScope(CNotification*& chain, CNotification& level) : m_Chain(chain), m_Level(level)
        {
            m_Chain = &m_Level;
        }

        CNotificationScope(const CNotificationScope&) = delete;
        CNotificationScope& operator=(const CNotificationScope&) = delete;

        ~CNotificationScope()
        {
            if (m_Level.m_Calling && m_Level.m_Current != nullptr)
                m_Level.m_Current->m_Running = false;
            m_Chain = m_Level.m_Outer;
        }

    private:
        CNotification*& m_Chain;
        CNotification& m_Level;
    };

    CEventProvider::~CEventProvider()
    {
        CEntry* entry = m_First;
        while (entry != nullptr)
        {
            CEntry* next = entry->m_Next;
            delete entry;
            entry = next;
        }
        m_First = nullptr;
        m_Last = nullptr;
    }

    void CEventProvider::AddListener(ICommand* listener)
    {
        if (listener == nullptr)
            return;
        CEntry* entry = new CEntry{listener, m_Last, nullptr, false};
        if (m_Last != nullptr)
            m_Last->m_Next = entry;
        else
            m_First = entry;
        m_Last = entry;
    }

    void CEventProvider::AddListener(ICommand& listener)
    {
        AddListener(&listener);
    }

    void CEventProvider::RemoveListener(ICommand*& listener, bool destroy)
    {
        if (listener == nullptr)
            return;
        for (CEntry* entry = m_First; entry != nullptr; entry = entry->m_Next)
        {
            if (entry->m_Listener == listener)
            {
                Unlink(entry);
                break;
            }
        }
        if (destroy)
        {
            delete listener;
            listener = nullptr;
        }
    }

    void CEventProvider::RemoveListener(ICommand& listener)
    {
        CEntry* entry = m_First;
        while (entry != nullptr)
        {
            CEntry* next = entry->m_Next;
            if (entry->m_Listener == &listener)
                Unlink(entry);
            entry = next;
        }
    }

    void CEventProvider::Notify() const
    {
        if (!m_Enabled)
        {
            ++m_Suppressed;
            return;
        }

        CNotification level{nullptr, m_Notifications, false};
        CNotificationScope scope(m_Notifications, level);
        m_Cursor = m_First;
        while (m_Cursor != nullptr)
        {
            CEntry* entry = m_Cursor;
            level.m_Current = entry;
            m_Cursor = entry->m_Next;
            if (entry->m_Running)
                continue;
            entry->m_Running = true;
            level.m_Calling = true;
            entry->m_Listener->Execute();
            level.m_Calling = false;
            // Null when the listener's entry was removed during the call.
            if (level.m_Current != nullptr)
                level.m_Current->m_Running = false;
        }
    }

    void CEventProvider::SetEnabled(bool enabled)
    {
        if (enabled == m_Enabled)
            return;
        m_Enabled = enabled;
        if (enabled)
            m_Suppressed = 0;
    }

    void CEventProvider::Unlink(CEntry* entry)
    {
        if (m_Cursor == entry)
            m_Cursor = entry->m_Next;
        for (CNotification* level = m_Notifications; level != nullptr; level = level->m_Outer)
        {
            if (level->m_Current == entry)
                level->m_Current = nullptr;
        }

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
} // namespace Pellam::Core
