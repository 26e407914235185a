#pragma once

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CaptureValueEquals.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/ITimerProvider.h"

#include <atomic>
#include <optional>

namespace Pellam::DataModel
{
    // The equality under which the proxy's copy of each object-valued kind counts as unchanged.
    template <class T> struct TTimerProxyCacheEquals;

    template <> struct TTimerProxyCacheEquals<const char*>
    {
        using Type = StringEquals;
    };

    template <> struct TTimerProxyCacheEquals<const Math::IFunction&>
    {
        using Type = MathFunctionEquals;
    };

    template <> struct TTimerProxyCacheEquals<const Math::IBinaryFunction&>
    {
        using Type = MathBinaryFunctionEquals;
    };

    template <> struct TTimerProxyCacheEquals<const Objects::IDynamicPropertyValue&>
    {
        using Type = DynamicPropertyValueEquals;
    };

    // The interface thread's view of a string, curve, surface or custom property that changes on another thread.
    // The source's events only set flags, on whatever thread they fire; a timer of the interface thread then
    // publishes the net change of each period: capture first, then the value, then release. The value is copied
    // from the source only when somebody reads it after a change.
    //
    // The source and the timer provider are borrowed and must outlive the proxy; the source must be safe to read
    // from the interface thread (a thread-safe capture when it lives on the audio thread).
    template <class T, class Info>
    class TConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<T, Info>>
    {
    public:
        using ConstSource = TIConstCaptureObject<T, Info>;

        // Starts the timer with a period of 50 ms and takes the source's capture state as published; fires nothing.
        TConstCaptureObjectTimerProxy(ConstSource* source, System::ITimerProvider* timers)
            : m_source(source), m_timers(timers)
        {
            m_onSourceCaptured = new Core::TCommand<TConstCaptureObjectTimerProxy>(
                this, &TConstCaptureObjectTimerProxy::OnSourceCaptured);
            m_onSourceReleased = new Core::TCommand<TConstCaptureObjectTimerProxy>(
                this, &TConstCaptureObjectTimerProxy::OnSourceReleased);
            m_onSourceValueChanged = new Core::TCommand<TConstCaptureObjectTimerProxy>(
                this, &TConstCaptureObjectTimerProxy::OnSourceValueChanged);
            m_source->GetCaptureEvent().AddListener(m_onSourceCaptured);
            m_source->GetReleaseEvent().AddListener(m_onSourceReleased);
            m_source->GetValueChangedEvent().AddListener(m_onSourceValueChanged);
            StartTimer(kDefaultRefreshTime);
            const bool captured = m_source->IsCaptured();
            m_publishedCaptured.store(captured, std::memory_order_relaxed);
            m_latestCaptured.store(captured, std::memory_order_relaxed);
        }

        TConstCaptureObjectTimerProxy(const TConstCaptureObjectTimerProxy&) = delete;
        TConstCaptureObjectTimerProxy& operator=(const TConstCaptureObjectTimerProxy&) = delete;

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }

        // Detaches from the source first, then stops the timer: nothing calls back into a half-destroyed proxy.
        ~TConstCaptureObjectTimerProxy() override
        {
            m_source->GetCaptureEvent().RemoveListener(m_onSourceCaptured, true);
            m_source->GetReleaseEvent().RemoveListener(m_onSourceReleased, true);
            m_source->GetValueChangedEvent().RemoveListener(m_onSourceValueChanged, true);
            StopTimer();
        }

        // Valid until the next update that drops the copy, the next SetValue or the proxy's destruction.
        T GetValue() const override
        {
            if (!m_cache.has_value())
                m_cache.emplace().SetValue(m_source->GetValue());
            return m_cache->GetValue();
        }

        const Info& GetInfo() const override { return static_cast<const ConstSource*>(m_source)->GetInfo(); }
        const Info& GetInfo() override { return m_source->GetInfo(); }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }

        // Restarts the timer even for the current period; the period is passed on as it is.
        void SetRefreshTime(int periodMs) override
        {
            StopTimer();
            StartTimer(periodMs);
        }

        int GetRefreshTime() override { return m_refreshTime; }
        bool IsCaptured() const override { return m_publishedCaptured.load(std::memory_order_relaxed); }

        void UpdateValue() override
        {
            Core::CAutoLock lock(m_lock);
            if (m_updateEnabled && m_dirty.exchange(false, std::memory_order_acq_rel))
            {
                m_cache.reset();
                m_valueChangedEvent.Notify();
            }
        }

        void EnableValueUpdate(bool enable) override
        {
            Core::CAutoLock lock(m_lock);
            m_updateEnabled = enable;
        }

        // A capture is announced before the value of the same tick and a release after it; a capture and a
        // release that both came between two ticks announce nothing.
        virtual void OnTimer()
        {
            if (!m_running.load(std::memory_order_relaxed))
                return;
            const bool old = m_publishedCaptured.load(std::memory_order_relaxed);
            const bool captured = m_latestCaptured.load(std::memory_order_acquire);
            m_publishedCaptured.store(captured, std::memory_order_relaxed);
            if (captured && captured != old)
                m_captureEvent.Notify();
            UpdateValue();
            if (captured != old && !m_publishedCaptured.load(std::memory_order_relaxed))
                m_releaseEvent.Notify();
        }

        // While paused the ticks do nothing; what the source signalled meanwhile is published by the first tick
        // after resuming.
        bool IsPaused() const { return !m_running.load(std::memory_order_relaxed); }
        void SetPaused(bool paused) { m_running.store(!paused, std::memory_order_relaxed); }

    protected:
        using Cache = Core::TValue<T, Core::CEventProvider, typename TTimerProxyCacheEquals<T>::Type>;

        static constexpr int kDefaultRefreshTime = 50;

        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        // The flags that the source's events write, from any thread.
        std::atomic<bool> m_dirty{false};
        std::atomic<bool> m_publishedCaptured{false};
        std::atomic<bool> m_latestCaptured{false};
        // Empty until read after a change; interface thread only.
        mutable std::optional<Cache> m_cache;
        ConstSource* m_source;
        System::ITimerProvider* m_timers;
        Core::ICommand* m_timerCommand = nullptr;
        Core::ICommand* m_onSourceValueChanged = nullptr;
        Core::ICommand* m_onSourceCaptured = nullptr;
        Core::ICommand* m_onSourceReleased = nullptr;
        std::atomic<bool> m_running{true};
        int m_refreshTime = kDefaultRefreshTime;
        System::CCriticalSection m_lock;
        // Guarded by m_lock.
        bool m_updateEnabled = true;

    private:
        void OnSourceCaptured() { m_latestCaptured.store(true, std::memory_order_release); }
        void OnSourceReleased() { m_latestCaptured.store(false, std::memory_order_release); }
        void OnSourceValueChanged() { m_dirty.store(true, std::memory_order_release); }

        void StartTimer(int periodMs)
        {
            m_timerCommand =
                new Core::TCommand<TConstCaptureObjectTimerProxy>(this, &TConstCaptureObjectTimerProxy::OnTimer);
            if (m_timers != nullptr)
                m_timers->StartTimer(periodMs, m_timerCommand);
            m_refreshTime = periodMs;
        }

        void StopTimer()
        {
            if (m_timers != nullptr)
                m_timers->StopTimer(m_timerCommand, true);
            else
                delete m_timerCommand;
            m_timerCommand = nullptr;
        }
    };
} // namespace Pellam::DataModel
