#include "Pellam/DataModel/CCaptureParamTimerProxy.h"

namespace Pellam::DataModel::Objects
{
    CCaptureParamTimerProxy::CCaptureParamTimerProxy(ICaptureParam* parameter, System::ITimerProvider* timers)
        : CConstCaptureParamTimerProxy(parameter, timers), m_target(parameter)
    {}

    void CCaptureParamTimerProxy::Capture()
    {
        const bool old = m_captured.exchange(true, std::memory_order_relaxed);
        m_target->Capture();
        if (!old)
            m_captureEvent.Notify();
    }

    void CCaptureParamTimerProxy::Release()
    {
        const bool old = m_captured.exchange(false, std::memory_order_relaxed);
        m_target->Release();
        if (old)
            m_releaseEvent.Notify();
    }

    void CCaptureParamTimerProxy::SetValue(double value)
    {
        const double previous = m_value.load(std::memory_order_relaxed);
        const bool pending = m_dirty.load(std::memory_order_acquire);
        m_target->SetValue(value);
        // Cleared before the re-read, so that a change made on another thread after it is still published.
        m_dirty.store(false, std::memory_order_release);
        const double stored = m_target->GetValue();
        m_value.store(stored, std::memory_order_relaxed);
        if (pending || Differs(previous, stored))
            m_valueChangedEvent.Notify();
    }
} // namespace Pellam::DataModel::Objects
