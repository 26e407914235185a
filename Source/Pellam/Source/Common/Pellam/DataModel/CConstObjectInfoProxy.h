#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/System/CMTEventProvider.h"

#include <atomic>
#include <memory>

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::DataModel
{
    // The description of an object that belongs to another thread (the source's), seen from the thread that
    // uses the proxy. Name and description are local copies, fetched again on the source's thread, while the
    // caller waits, the first time they are read after the source changed. A change of the source is announced
    // on the proxy's event: posted to the notify invoker's thread when there is one, else at once on the
    // source's thread. The metadata is the source's own object, shared, not copied.
    class CConstObjectInfoProxy : public virtual IConstObjectInfo
    {
    public:
        // Listens to the source, on the source's thread, before it returns. The source and both invokers are
        // borrowed and must outlive the proxy; the source invoker must not be null.
        CConstObjectInfoProxy(const IConstObjectInfo& source, System::IThreadInvoker* notifyInvoker,
                              System::IThreadInvoker* sourceInvoker);
        // Stops listening on the source's thread. An announcement still queued for the notify invoker then does
        // nothing, and one running on that thread is waited for.
        ~CConstObjectInfoProxy() override;

        CConstObjectInfoProxy(const CConstObjectInfoProxy&) = delete;
        CConstObjectInfoProxy& operator=(const CConstObjectInfoProxy&) = delete;

        // Valid until the next read that fetches the texts again, or the proxy's end.
        const char* GetName() const override;
        const char* GetDescription() const override;
        // What the last fetch found; reading it fetches nothing.
        const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override;
        Core::IEventProvider& GetEventProvider() const override;

    private:
        struct CRelay;
        class CRelayCommand;

        // On the source's thread.
        void Connect();
        void Disconnect();
        void OnSourceInfoChanged();
        void Refresh();
        // On the notify invoker's thread.
        void NotifyIfStale();

        void RefreshIfStale() const;

        const IConstObjectInfo* m_source;
        System::IThreadInvoker* m_sourceInvoker;
        CObjectInfo m_localInfo;
        System::IThreadInvoker* m_notifyInvoker;
        mutable System::CMTEventProvider m_changeEvent;
        // Owned; listed on the source's event while m_attached is set.
        Core::ICommand* m_sourceListener = nullptr;
        std::atomic<bool> m_attached{false};
        std::atomic<bool> m_stale{true};
        Core::TCommand<CConstObjectInfoProxy> m_notifyCommand;
        mutable Core::TCommand<CConstObjectInfoProxy> m_refreshCommand;
        // Shared with the announcements posted to the notify invoker, which may outlive the proxy.
        std::shared_ptr<CRelay> m_relay;
    };
} // namespace Pellam::DataModel
