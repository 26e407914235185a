#include "Pellam/DataModel/CEventProviderMTProxy.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/IThreadInvoker.h"

#include <utility>

namespace Pellam::DataModel
{
    // Outlives the proxy as long as a posted command holds it. The lock is held while a re-notification runs,
    // so disarming waits for one in progress.
    struct CEventProviderMTProxy::CRelay
    {
        System::CCriticalSection m_lock;
        // Null once the proxy is going.
        Core::ICommand* m_notify = nullptr;
    };

    // What the target thread runs for one source notification; the invoker owns and deletes it.
    class CEventProviderMTProxy::CRelayCommand : public Core::ICommand
    {
    public:
        explicit CRelayCommand(std::shared_ptr<CRelay> relay) : m_relay(std::move(relay)) {}

        void Execute() override
        {
            Core::CAutoLock lock(m_relay->m_lock);
            if (m_relay->m_notify != nullptr)
                m_relay->m_notify->Execute();
        }

    private:
        std::shared_ptr<CRelay> m_relay;
    };

    CEventProviderMTProxy::CEventProviderMTProxy(Core::IEventProvider& source, System::IThreadInvoker* targetInvoker,
                                                 System::IThreadInvoker& sourceInvoker)
        : m_sourceInvoker(&sourceInvoker), m_targetInvoker(targetInvoker), m_source(source),
          m_sourceCommand(this, &CEventProviderMTProxy::OnSourceNotified),
          m_notifyCommand(static_cast<const Core::INotify*>(this), &Core::INotify::Notify),
          m_relay(std::make_shared<CRelay>())
    {
        m_relay->m_notify = &m_notifyCommand;
        m_sourceInvoker->SyncInvoke(new Core::TCommand<CEventProviderMTProxy>(this, &CEventProviderMTProxy::Attach), 1);
    }

    CEventProviderMTProxy::~CEventProviderMTProxy()
    {
        if (m_attached.load(std::memory_order_acquire))
        {
            m_sourceInvoker->SyncInvoke(new Core::TCommand<CEventProviderMTProxy>(this, &CEventProviderMTProxy::Detach),
                                        1);
            // The source's thread no longer runs its invoker's calls: leaving the listener on the source would
            // have the next notification call into freed memory, so it is removed from here.
            if (m_attached.load(std::memory_order_acquire))
                Detach();
        }
        Core::CAutoLock lock(m_relay->m_lock);
        m_relay->m_notify = nullptr;
    }

    void CEventProviderMTProxy::Attach()
    {
        m_source.AddListener(m_sourceCommand);
        m_attached.store(true, std::memory_order_release);
    }

    void CEventProviderMTProxy::Detach()
    {
        m_source.RemoveListener(m_sourceCommand);
        m_attached.store(false, std::memory_order_release);
    }

    void CEventProviderMTProxy::OnSourceNotified()
    {
        if (m_targetInvoker == nullptr || m_targetInvoker->IsInvokerThread())
        {
            m_notifyCommand.Execute();
            return;
        }
        m_targetInvoker->AsyncInvoke(new CRelayCommand(m_relay), 1);
    }
} // namespace Pellam::DataModel
