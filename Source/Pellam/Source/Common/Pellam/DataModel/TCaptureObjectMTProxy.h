#pragma once

#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/TConstCaptureObjectMTProxy.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TICaptureObjectProxy.h"
#include "Pellam/System/IThreadInvoker.h"

namespace Pellam::DataModel
{
    // The writable thread-crossing proxy. Writes and gestures cross to the source thread synchronously and are
    // announced at once on the user thread; their echo from the source is swallowed. Source is the
    // TICaptureObject, ConstSource the matching TIConstCaptureObject.
    //
    // A write keeps the value written, even when the source adjusts it, until the source changes again. A change
    // that the source thread makes between a write's local store and its arrival at the source is overwritten
    // by the write and never announced to the user.
    template <class Source, class ConstSource, class CInfo>
    class TCaptureObjectMTProxy : public virtual TICaptureObjectProxy<ConstSource, Source>,
                                  public virtual TConstCaptureObjectMTProxy<ConstSource, CInfo>
    {
        using Base = TConstCaptureObjectMTProxy<ConstSource, CInfo>;

    public:
        using Value = typename Base::Value;

        TCaptureObjectMTProxy(Source& source, System::IThreadInvoker* notifyInvoker,
                              System::IThreadInvoker* sourceInvoker)
            : Base(source, notifyInvoker, sourceInvoker),
              m_pushCommand(this, &TCaptureObjectMTProxy::PushValueToSource), m_target(&source)
        {}

        TCaptureObjectMTProxy(const TCaptureObjectMTProxy&) = delete;
        TCaptureObjectMTProxy& operator=(const TCaptureObjectMTProxy&) = delete;

        ~TCaptureObjectMTProxy() override { this->DisarmPosts(); }

        // The source is called even when the proxy is captured already; the proxy fires only on a change of its
        // own state. Marked before the call, so that the source's own event posts nothing back.
        void Capture() override
        {
            const bool old = this->m_captured.exchange(true);
            this->m_sourceInvoker->SyncInvoke(new Core::TCommand<Core::ICapture>(m_target, &Core::ICapture::Capture),
                                              1);
            if (!old)
                this->m_captureEvent.Notify();
        }

        void Release() override
        {
            const bool old = this->m_captured.exchange(false);
            this->m_sourceInvoker->SyncInvoke(new Core::TCommand<Core::ICapture>(m_target, &Core::ICapture::Release),
                                              1);
            if (old)
                this->m_releaseEvent.Notify();
        }

        // The local copy is what reaches the source, written even when it did not change (the source then fires
        // its value-set event).
        void SetValue(Value value) override
        {
            if (this->m_valueStale.load())
                this->RefreshLocked(this->m_refreshValueCommand);
            const bool changed = this->DiffersFromLocal(value);
            if (changed)
                this->m_value.SetValue(value);
            this->m_sourceInvoker->SyncInvoke(&m_pushCommand, 0);
            if (changed)
                this->m_valueChangedEvent.Notify();
        }

    private:
        // Source thread. With the notify invoker detached the echo of the write posts nothing, and the stale mark
        // it leaves is cleared.
        void PushValueToSource()
        {
            System::IThreadInvoker* saved = this->m_notifyInvoker.exchange(nullptr);
            m_target->SetValue(this->m_value.GetValue());
            this->m_valueStale.store(false);
            this->m_notifyInvoker.store(saved);
        }

        Core::TCommand<TCaptureObjectMTProxy> m_pushCommand;
        Source* m_target;
    };
} // namespace Pellam::DataModel
