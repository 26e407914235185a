#pragma once

#include "Pellam/Core/INotify.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TConstCommand.h"
#include "Pellam/System/CMTEventProvider.h"

#include <atomic>
#include <memory>

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::DataModel
{
    // Re-fires on one thread (the target's) the notifications of an event that lives on another (the source's).
    // Listeners attach to the proxy as to any event and run on the target thread; without a target invoker, or
    // when the source fires on the target thread, they run inside the source's notification.
    //
    // Each source notification that has to cross is posted to the target thread as a command of its own, so
    // several notifications before the target runs give as many re-notifications. The posted commands share a
    // relay with the proxy, which the proxy disarms when it goes: a notification still queued then does nothing,
    // and the proxy may be destroyed on any thread while the target's queue is not drained.
    class CEventProviderMTProxy : public System::CMTEventProvider
    {
    public:
        // Attaches to the source on the source's thread and returns once it listens. Both invokers are borrowed
        // and must outlive the proxy; the source must outlive it too.
        CEventProviderMTProxy(Core::IEventProvider& source, System::IThreadInvoker* targetInvoker,
                              System::IThreadInvoker& sourceInvoker);
        // Detaches from the source on the source's thread, then disarms what is still queued for the target,
        // waiting for a re-notification in progress on the target thread to end.
        ~CEventProviderMTProxy() override;

        CEventProviderMTProxy(const CEventProviderMTProxy&) = delete;
        CEventProviderMTProxy& operator=(const CEventProviderMTProxy&) = delete;

    private:
        struct CRelay;
        class CRelayCommand;

        // The proxy's listener on the source; runs on the source's thread.
        void OnSourceNotified();
        void Attach();
        void Detach();

        System::IThreadInvoker* m_sourceInvoker;
        System::IThreadInvoker* m_targetInvoker;
        Core::IEventProvider& m_source;
        Core::TCommand<CEventProviderMTProxy> m_sourceCommand;
        Core::TConstCommand<Core::INotify> m_notifyCommand;
        std::shared_ptr<CRelay> m_relay;
        // Set on the source's thread while m_sourceCommand is listed on the source.
        std::atomic<bool> m_attached{false};
    };
} // namespace Pellam::DataModel
