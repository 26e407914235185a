#pragma once

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CaptureCurveTraits.h"
#include "Pellam/DataModel/CaptureCustomPropertyTraits.h"
#include "Pellam/DataModel/CaptureSurfaceTraits.h"
#include "Pellam/DataModel/IProxyValueUpdate.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObjectProxy.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/IThreadInvoker.h"

#include <atomic>
#include <memory>
#include <type_traits>

namespace Pellam::DataModel
{
    // The value type and the description interface of a capture interface (a TIConstCaptureObject).
    template <class Source> struct TCaptureSourceTraits;

    template <class T, class IInfo> struct TCaptureSourceTraits<TIConstCaptureObject<T, IInfo>>
    {
        using ValueType = T;
        using InfoType = IInfo;
    };

    // What a thread-crossing proxy leaves queued on its user's thread may run after the proxy is gone. Each post
    // is therefore an owned command of its own that reaches the proxy only through this relay, shared with the
    // proxy and disarmed by it when it goes: a post that runs later does nothing, and one that runs while the
    // proxy goes on another thread is waited for.
    class CCaptureObjectMTProxyRelay
    {
    public:
        CCaptureObjectMTProxyRelay() = default;
        CCaptureObjectMTProxyRelay(const CCaptureObjectMTProxyRelay&) = delete;
        CCaptureObjectMTProxyRelay& operator=(const CCaptureObjectMTProxyRelay&) = delete;

        // A new command, for the invoker to own, that runs target through the relay while it is armed.
        static Core::ICommand* NewPost(const std::shared_ptr<CCaptureObjectMTProxyRelay>& relay,
                                       Core::ICommand& target);
        // Final. Returns once no post runs through the relay on another thread.
        void Disarm();

    private:
        class CPost;

        System::CCriticalSection m_lock;
        // Guarded by m_lock.
        bool m_armed = true;
    };

    // Lets the code of one thread (the user thread) use a capture object that belongs to another (the source
    // thread) through the object's own interface. The proxy keeps copies of the value, the description and the
    // captured state. A stale copy is refreshed by a synchronous call on the source's invoker; the source's
    // changes only mark the copies stale and, when the proxy has a notify invoker (the user thread's), post an
    // update to it, which announces them on the user thread. Without a notify invoker changes are announced
    // lazily, when the user reads.
    //
    // Source is a TIConstCaptureObject; CInfo is the concrete description class of the local copy. The source,
    // its description and both invokers are borrowed and must outlive the proxy. The proxy is used on one user
    // thread. It is destroyed there or, once nothing calls it any more, on another thread; but not from inside
    // one of its own notifications, nor on the source thread while the user thread may be running a posted
    // update (which may be waiting for the source thread).
    template <class Source, class CInfo>
    class TConstCaptureObjectMTProxy : public virtual TIConstCaptureObjectProxy<Source>
    {
    public:
        using Value = typename TCaptureSourceTraits<Source>::ValueType;
        using Info = typename TCaptureSourceTraits<Source>::InfoType;

        static_assert(std::is_base_of_v<Info, CInfo>, "the local description implements the source's interface");

        // Connects to the source on the source thread and waits for it; a source captured by then fires the
        // proxy's capture event here. Only the notify invoker may be null.
        TConstCaptureObjectMTProxy(const Source& source, System::IThreadInvoker* notifyInvoker,
                                   System::IThreadInvoker* sourceInvoker)
            : m_notifyInvoker(notifyInvoker), m_sourceInvoker(sourceInvoker),
              // The proxy listens to the source's events, which only its non-const interface hands out.
              m_source(const_cast<Source*>(&source)),
              m_refreshValueCommand(this, &TConstCaptureObjectMTProxy::RefreshValue),
              m_updateCommand(this, &IProxyValueUpdate::UpdateValue),
              m_applyCapturedCommand(this, &TConstCaptureObjectMTProxy::ApplyCapturedState),
              m_refreshInfoCommand(this, &TConstCaptureObjectMTProxy::RefreshInfo),
              m_relay(std::make_shared<CCaptureObjectMTProxyRelay>())
        {
            m_infoEvent = dynamic_cast<Core::CEventProvider*>(&m_info.GetEventProvider());
            m_sourceInvoker->SyncInvoke(
                new Core::TCommand<TConstCaptureObjectMTProxy>(this, &TConstCaptureObjectMTProxy::ConnectSource), 1);
            // A source whose thread ran nothing leaves an object-valued copy empty; the description's default
            // stands in, so that reads always have an object to return.
            if constexpr (std::is_reference_v<Value>)
            {
                if (!m_value.HasValue())
                    m_value.SetValue(TCaptureObjectTraits<Info>::GetInitialValue(m_info));
            }
            if (m_captured.load())
                m_captureEvent.Notify();
        }

        TConstCaptureObjectMTProxy(const TConstCaptureObjectMTProxy&) = delete;
        TConstCaptureObjectMTProxy& operator=(const TConstCaptureObjectMTProxy&) = delete;

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }

        // Disarms what is still queued for the user thread, then leaves the source on its thread (or here, when
        // that thread no longer runs calls).
        ~TConstCaptureObjectMTProxy() override
        {
            DisarmPosts();
            if (m_connected.load())
            {
                m_sourceInvoker->SyncInvoke(
                    new Core::TCommand<TConstCaptureObjectMTProxy>(this, &TConstCaptureObjectMTProxy::DisconnectSource),
                    1);
                if (m_connected.load())
                    DisconnectSource();
            }
        }

        // For strings the pointer, for the object kinds the reference, stays valid until a refresh or a write
        // replaces the local copy, or the proxy goes.
        Value GetValue() const override
        {
            if (m_notifyInvoker.load() == nullptr)
                const_cast<TConstCaptureObjectMTProxy*>(this)->UpdateValue();
            if (m_valueStale.load())
                RefreshLocked(m_refreshValueCommand);
            return m_value.GetValue();
        }

        const Info& GetInfo() const override { return ReadInfo(); }
        const Info& GetInfo() override { return ReadInfo(); }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }

        // Without a notify invoker a pending capture or release is applied, and announced, here.
        bool IsCaptured() const override
        {
            if (m_notifyInvoker.load() == nullptr)
                const_cast<TConstCaptureObjectMTProxy*>(this)->ApplyCapturedState();
            return m_captured.load();
        }

        // The value itself is fetched by the listeners' reads; a stale description is fetched here.
        void UpdateValue() override
        {
            Core::CAutoLock lock(m_lock);
            if (!m_updateEnabled)
                return;
            if (m_valueStale.load())
                m_valueChangedEvent.Notify();
            if (m_infoStale.load())
            {
                RefreshLocked(m_refreshInfoCommand);
                if (m_infoEvent != nullptr)
                    m_infoEvent->Notify();
            }
        }

        // While false, reads return the local copies even when stale and updates do nothing; the stale flags
        // keep their state, so the first update or read afterwards catches up.
        void EnableValueUpdate(bool enable) override
        {
            Core::CAutoLock lock(m_lock);
            m_updateEnabled = enable;
        }

    protected:
        using Equals = typename TCaptureObjectTraits<Info>::Equals;
        using LocalValue = Core::TValue<Value, Core::CEventProvider, Equals>;

        // The first step of every destructor of the family: a posted update calls a virtual function, so it must
        // not meet the proxy while a derived part is being torn down.
        void DisarmPosts() { m_relay->Disarm(); }

        // Whether storing value would change the local copy. A text copy starts as null, which a null text equals.
        bool DiffersFromLocal(Value value) const
        {
            if constexpr (std::is_same_v<Value, const char*>)
                return !m_value.IsEqual(value);
            else
                return !m_value.HasValue() || !m_value.IsEqual(value);
        }

        // Runs a refresh on the source thread, under the proxy's lock, unless updates are held back.
        void RefreshLocked(Core::ICommand& refresh) const
        {
            Core::CAutoLock lock(m_lock);
            if (m_updateEnabled)
                m_sourceInvoker->SyncInvoke(&refresh, 0);
        }

        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        // Read by the listeners on the source's side; detached while a write of the proxy reaches the source.
        std::atomic<System::IThreadInvoker*> m_notifyInvoker;
        System::IThreadInvoker* m_sourceInvoker;
        // Written on the source thread only while the user thread waits for it (or at construction).
        mutable LocalValue m_value;
        mutable CInfo m_info;
        // Set by the source's listeners, on whatever thread the source fires; cleared by the refreshes.
        std::atomic<bool> m_valueStale{true};
        std::atomic<bool> m_infoStale{true};
        std::atomic<bool> m_captured{false};
        std::atomic<bool> m_pendingCaptured{false};
        Source* m_source;
        mutable Core::TCommand<TConstCaptureObjectMTProxy> m_refreshValueCommand;

    private:
        const Info& ReadInfo() const
        {
            if (m_notifyInvoker.load() == nullptr && m_infoStale.load())
                RefreshLocked(m_refreshInfoCommand);
            return m_info;
        }

        // Source thread.
        void ConnectSource()
        {
            m_onSourceCaptured =
                new Core::TCommand<TConstCaptureObjectMTProxy>(this, &TConstCaptureObjectMTProxy::OnSourceCaptured);
            m_onSourceReleased =
                new Core::TCommand<TConstCaptureObjectMTProxy>(this, &TConstCaptureObjectMTProxy::OnSourceReleased);
            m_onSourceValueChanged =
                new Core::TCommand<TConstCaptureObjectMTProxy>(this, &TConstCaptureObjectMTProxy::OnSourceValueChanged);
            m_onSourceInfoChanged =
                new Core::TCommand<TConstCaptureObjectMTProxy>(this, &TConstCaptureObjectMTProxy::OnSourceInfoChanged);
            m_connected.store(true);
            m_source->GetCaptureEvent().AddListener(m_onSourceCaptured);
            m_source->GetReleaseEvent().AddListener(m_onSourceReleased);
            m_source->GetValueChangedEvent().AddListener(m_onSourceValueChanged);
            m_source->GetInfo().GetEventProvider().AddListener(m_onSourceInfoChanged);
            RefreshValue();
            RefreshInfo();
            m_captured.store(m_source->IsCaptured());
            m_pendingCaptured.store(m_source->IsCaptured());
        }

        // Source thread, or the destroying thread once the source thread has gone.
        void DisconnectSource()
        {
            m_source->GetCaptureEvent().RemoveListener(m_onSourceCaptured, true);
            m_source->GetReleaseEvent().RemoveListener(m_onSourceReleased, true);
            m_source->GetValueChangedEvent().RemoveListener(m_onSourceValueChanged, true);
            m_source->GetInfo().GetEventProvider().RemoveListener(m_onSourceInfoChanged, true);
            m_connected.store(false);
        }

        // User thread.
        void ApplyCapturedState()
        {
            const bool pending = m_pendingCaptured.load();
            if (pending == m_captured.load())
                return;
            m_captured.store(pending);
            if (pending)
                m_captureEvent.Notify();
            else
                m_releaseEvent.Notify();
        }

        // Source thread. The flag is cleared before the read, so that a change racing with the read on a thread
        // the source invoker does not serialise stays marked.
        void RefreshValue()
        {
            m_valueStale.store(false);
            m_value.SetValue(m_source->GetValue());
        }

        // Source thread. The copy's own notifications are dropped: the user thread announces the change.
        void RefreshInfo()
        {
            m_infoStale.store(false);
            if (m_infoEvent != nullptr)
                m_infoEvent->SetEnabled(false);
            const Info& source = m_source->GetInfo();
            m_info.CopyFrom(source);
            // The metadata is shared with the source, not copied.
            m_info.SetMetadataPointer(source.GetMetadata(), false);
            if (m_infoEvent != nullptr)
                m_infoEvent->SetEnabled(true);
        }

        // The listeners, on whatever thread the source fires.
        void OnSourceCaptured()
        {
            m_pendingCaptured.store(true);
            if (!m_captured.load())
                Post(m_applyCapturedCommand);
        }

        void OnSourceReleased()
        {
            m_pendingCaptured.store(false);
            if (m_captured.load())
                Post(m_applyCapturedCommand);
        }

        void OnSourceValueChanged()
        {
            m_valueStale.store(true);
            Post(m_updateCommand);
        }

        void OnSourceInfoChanged()
        {
            m_infoStale.store(true);
            Post(m_updateCommand);
        }

        // Each signal is posted on its own; the stale flags merge the work the posts find.
        void Post(Core::ICommand& command)
        {
            if (System::IThreadInvoker* invoker = m_notifyInvoker.load(); invoker != nullptr)
                invoker->AsyncInvoke(CCaptureObjectMTProxyRelay::NewPost(m_relay, command), 1);
        }

        Core::CEventProvider* m_infoEvent = nullptr;
        // Owned; listed on the source while connected.
        Core::ICommand* m_onSourceCaptured = nullptr;
        Core::ICommand* m_onSourceReleased = nullptr;
        Core::ICommand* m_onSourceValueChanged = nullptr;
        Core::ICommand* m_onSourceInfoChanged = nullptr;
        Core::TCommand<IProxyValueUpdate> m_updateCommand;
        Core::TCommand<TConstCaptureObjectMTProxy> m_applyCapturedCommand;
        mutable Core::TCommand<TConstCaptureObjectMTProxy> m_refreshInfoCommand;
        // Guarded by m_lock.
        bool m_updateEnabled = true;
        mutable System::CCriticalSection m_lock;
        std::shared_ptr<CCaptureObjectMTProxyRelay> m_relay;
        std::atomic<bool> m_connected{false};
    };
} // namespace Pellam::DataModel
