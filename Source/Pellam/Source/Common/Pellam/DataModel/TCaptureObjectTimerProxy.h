#pragma once

#include "Pellam/DataModel/TConstCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TICaptureObjectTimerProxy.h"

namespace Pellam::DataModel
{
    // The writable timer proxy: writes and gestures go straight to the source on the calling thread (the
    // interface thread) and are published there at once, not again at the next tick. The read-only proxy is a
    // plain base, so that member pointers to its IsPaused and SetPaused convert to this class's.
    template <class T, class Info>
    class TCaptureObjectTimerProxy
        : public TConstCaptureObjectTimerProxy<T, Info>,
          public virtual TICaptureObjectTimerProxy<TIConstCaptureObject<T, Info>, TICaptureObject<T, Info>>
    {
        using Base = TConstCaptureObjectTimerProxy<T, Info>;

    public:
        using Source = TICaptureObject<T, Info>;

        TCaptureObjectTimerProxy(Source* source, System::ITimerProvider* timers)
            : Base(source, timers), m_target(source)
        {}

        TCaptureObjectTimerProxy(const TCaptureObjectTimerProxy&) = delete;
        TCaptureObjectTimerProxy& operator=(const TCaptureObjectTimerProxy&) = delete;
        ~TCaptureObjectTimerProxy() override = default;

        // Capture and Release call the source even when the proxy's state does not change; the proxy fires only
        // on a change of its own state.
        void Capture() override
        {
            const bool old = this->m_publishedCaptured.exchange(true, std::memory_order_relaxed);
            m_target->Capture();
            if (!old)
                this->m_captureEvent.Notify();
        }

        void Release() override
        {
            const bool old = this->m_publishedCaptured.exchange(false, std::memory_order_relaxed);
            m_target->Release();
            if (old)
                this->m_releaseEvent.Notify();
        }

        // The copy is re-read from the source, which may have adjusted what it was given. The dirty flag is
        // cleared before that read, so that a change made on another thread after it is still published.
        void SetValue(T value) override
        {
            m_target->SetValue(value);
            this->m_dirty.store(false, std::memory_order_release);
            if (!this->m_cache.has_value())
                this->m_cache.emplace();
            this->m_cache->SetValue(this->m_source->GetValue());
            this->m_valueChangedEvent.Notify();
        }

    private:
        Source* m_target;
    };
} // namespace Pellam::DataModel
