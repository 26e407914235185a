#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Core/INotify.h"

namespace Pellam::Core
{
    // The single-threaded event. Listeners run synchronously in insertion order and are never re-entered: a
    // notification started from inside a listener skips the listeners that are running and calls all the
    // others; the outer notification then resumes where the nested one stopped (the end) and ends.
    // Listeners may add or remove listeners, themselves included, while they run. Embedded by value in every
    // parameter and widget, so the empty state is a few scalars and Notify allocates nothing.
    class CEventProvider : public virtual IEventProvider, public virtual INotify
    {
    public:
        CEventProvider() = default;

        // Listeners are not carried over to a copy.
        CEventProvider(const CEventProvider&) = delete;
        CEventProvider& operator=(const CEventProvider&) = delete;

        // A null listener is not listed.
        void AddListener(ICommand* listener) override;
        void AddListener(ICommand& listener) override;
        void RemoveListener(ICommand*& listener, bool destroy) override;
        void RemoveListener(ICommand& listener) override;
        ~CEventProvider() override;

        void Notify() const override;

        // Notifications that arrive while disabled are counted, then dropped when the event is enabled again.
        void SetEnabled(bool enabled);
        bool IsEnabled() const { return m_Enabled; }
        bool HasListeners() const { return m_First != nullptr; }

    protected:
        struct CEntry
        {
            ICommand* m_Listener;
            CEntry* m_Previous;
            CEntry* m_Next;
            bool m_Running;
        };

        // One per notification in progress, on the notifying thread's stack, innermost first. Removing an
        // entry clears it from every level, so no level touches a freed entry.
        struct CNotification
        {
            CEntry* m_Current;
            CNotification* m_Outer;
            bool m_Calling;
        };

        CEntry* m_First = nullptr;
        CEntry* m_Last = nullptr;
        mutable CEntry* m_Cursor = nullptr;
        mutable CNotification* m_Notifications = nullptr;
        mutable int m_Suppressed = 0;
        bool m_Enabled = true;

    private:
        class CNotificationScope;

        void Unlink(CEntry* entry);
    };
} // namespace Pellam::Core
