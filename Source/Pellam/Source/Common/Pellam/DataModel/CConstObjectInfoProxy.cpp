#include "Pellam/DataModel/CConstObjectInfoProxy.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/IThreadInvoker.h"

#include <utility>

namespace Pellam::DataModel
{
    // The lock is held while an announcement runs, so disarming waits for one in progress.
    struct CConstObjectInfoProxy::CRelay
    {
        System::CCriticalSection m_lock;
        // Null once the proxy is going.
        Core::ICommand* m_notify = nullptr;
    };

    // One posted announcement; the invoker owns and deletes it.
    class CConstObjectInfoProxy::CRelayCommand : public Core::ICommand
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

    CConstObjectInfoProxy::CConstObjectInfoProxy(const IConstObjectInfo& source, System::IThreadInvoker* notifyInvoker,
                                                 System::IThreadInvoker* sourceInvoker)
        : m_source(&source), m_sourceInvoker(sourceInvoker), m_notifyInvoker(notifyInvoker),
          m_notifyCommand(this, &CConstObjectInfoProxy::NotifyIfStale),
          m_refreshCommand(this, &CConstObjectInfoProxy::Refresh), m_relay(std::make_shared<CRelay>())
    {
        m_relay->m_notify = &m_notifyCommand;
        m_sourceInvoker->SyncInvoke(new Core::TCommand<CConstObjectInfoProxy>(this, &CConstObjectInfoProxy::Connect),
                                    1);
    }

    CConstObjectInfoProxy::~CConstObjectInfoProxy()
    {
        if (m_attached.load(std::memory_order_acquire))
        {
            m_sourceInvoker->SyncInvoke(
                new Core::TCommand<CConstObjectInfoProxy>(this, &CConstObjectInfoProxy::Disconnect), 1);
            // The source's thread no longer runs its invoker's calls: a listener left on the source would be
            // called in freed memory at its next change, so it is taken off from here.
            if (m_attached.load(std::memory_order_acquire))
                Disconnect();
        }
        delete m_sourceListener;
        m_sourceListener = nullptr;
        Core::CAutoLock lock(m_relay->m_lock);
        m_relay->m_notify = nullptr;
    }

    const char* CConstObjectInfoProxy::GetName() const
    {
        RefreshIfStale();
        return m_localInfo.GetName();
    }

    const char* CConstObjectInfoProxy::GetDescription() const
    {
        RefreshIfStale();
        return m_localInfo.GetDescription();
    }

    const Runtime::IClonableNamedObjectsFactory* CConstObjectInfoProxy::GetMetadata() const
    {
        return m_localInfo.GetMetadata();
    }

    Core::IEventProvider& CConstObjectInfoProxy::GetEventProvider() const
    {
        return m_changeEvent;
    }

    void CConstObjectInfoProxy::Connect()
    {
        m_sourceListener = new Core::TCommand<CConstObjectInfoProxy>(this, &CConstObjectInfoProxy::OnSourceInfoChanged);
        m_source->GetEventProvider().AddListener(m_sourceListener);
        m_attached.store(true, std::memory_order_release);
        Refresh();
    }

    void CConstObjectInfoProxy::Disconnect()
    {
        m_source->GetEventProvider().RemoveListener(m_sourceListener, true);
        m_attached.store(false, std::memory_order_release);
    }

    void CConstObjectInfoProxy::OnSourceInfoChanged()
    {
        m_stale.store(true, std::memory_order_release);
        if (m_notifyInvoker == nullptr)
        {
            m_changeEvent.Notify();
            return;
        }
        m_notifyInvoker->AsyncInvoke(new CRelayCommand(m_relay), 1);
    }

    void CConstObjectInfoProxy::Refresh()
    {
        m_localInfo.CopyNameAndDescriptionSilent(*m_source);
        m_localInfo.SetMetadataPointerSilent(m_source->GetMetadata(), false);
        m_stale.store(false, std::memory_order_release);
    }

    void CConstObjectInfoProxy::NotifyIfStale()
    {
        if (m_stale.load(std::memory_order_acquire))
            m_changeEvent.Notify();
    }

    void CConstObjectInfoProxy::RefreshIfStale() const
    {
        if (m_stale.load(std::memory_order_acquire))
            m_sourceInvoker->SyncInvoke(&m_refreshCommand, 0);
    }
} // namespace Pellam::DataModel
