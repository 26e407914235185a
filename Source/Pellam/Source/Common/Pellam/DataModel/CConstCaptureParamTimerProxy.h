#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObjectTimerProxy.h"
#include "Pellam/System/CCriticalSection.h"

#include <atomic>

namespace Pellam::System
{
    class ITimerProvider;
} // namespace Pellam::System

namespace Pellam::DataModel::Objects
{
    // The interface thread's view of a parameter that changes on another thread (host automation, DSP outputs).
    // The source's events only set flags; a timer of the interface thread publishes, once per period, the net
    // change: capture, then the value, then release, so that a gesture arrives as capture, values, release. The
    // proxy's own events fire on the timer's thread only.
    //
    // The source and the timer provider are borrowed and must outlive the proxy; the source must be safe to read
    // from the timer's thread (a thread-safe capture, a plain parameter whose value is read without a lock).
    class CConstCaptureParamTimerProxy : public virtual TIConstCaptureObjectTimerProxy<IConstCaptureParam>
    {
    public:
        // Copies the source's value and capture state and starts the timer with a period of 50 ms.
        CConstCaptureParamTimerProxy(IConstCaptureParam* source, System::ITimerProvider* timers);
        CConstCaptureParamTimerProxy(const CConstCaptureParamTimerProxy&) = delete;
        CConstCaptureParamTimerProxy& operator=(const CConstCaptureParamTimerProxy&) = delete;

        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        // Detaches from the source, then stops the timer.
        ~CConstCaptureParamTimerProxy() override;
        // The copy; never reads the source.
        double GetValue() const override { return m_value.load(std::memory_order_relaxed); }
        const IConstParamInfo& GetInfo() const override;
        const IConstParamInfo& GetInfo() override;
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_captured.load(std::memory_order_relaxed); }
        // Restarts the timer even for the current period; the period is passed on as it is.
        void SetRefreshTime(int ms) override;
        int GetRefreshTime() override { return m_refreshTime; }
        void UpdateValue() override;
        void EnableValueUpdate(bool enable) override;
        virtual void OnTimer();

        void SetPaused(bool paused) { m_active.store(!paused, std::memory_order_relaxed); }
        bool IsPaused() const { return !m_active.load(std::memory_order_relaxed); }
        // For sources that change without notifying (meters): the source is read at every tick, and only a
        // different value is announced. Set before use.
        void SetPollSource(bool poll) { m_pollSource.store(poll, std::memory_order_relaxed); }

    protected:
        // Not-a-number equals not-a-number here, so a polled source that stays not-a-number stays quiet.
        static bool Differs(double a, double b);

        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        // What every tick reads, side by side: most proxies of a window stand still, and a tick then reads one line
        // of each.
        std::atomic<bool> m_active{true};
        std::atomic<bool> m_pollSource{false};
        std::atomic<bool> m_captured{false};
        // Written by the source's events, on any thread.
        std::atomic<bool> m_sourceCaptured{false};
        std::atomic<bool> m_dirty{false};
        std::atomic<double> m_value{0.0};
        IConstCaptureParam* m_source;
        System::ITimerProvider* m_timerProvider;
        Core::ICommand* m_captureListener = nullptr;
        Core::ICommand* m_releaseListener = nullptr;
        Core::ICommand* m_valueChangedListener = nullptr;
        Core::ICommand* m_timerCommand = nullptr;
        int m_refreshTime = 50;
        System::CCriticalSection m_lock;
        // Guarded by m_lock.
        bool m_updateEnabled = true;

    private:
        void OnSourceCaptured();
        void OnSourceReleased();
        void OnSourceValueChanged();
        void StartTimer(int ms);
        void StopTimer();
    };
} // namespace Pellam::DataModel::Objects
