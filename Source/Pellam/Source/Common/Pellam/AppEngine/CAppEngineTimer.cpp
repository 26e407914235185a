/*
 * Keeps one registration with the timer provider in step with the enabled flag and the period, and
 * raises the elapsed event whenever Execute runs.
 */
#include "Pellam/AppEngine/CAppEngineTimer.h"

#include "Pellam/System/ITimerProvider.h"

namespace Pellam::AppEngine
{
    CAppEngineTimer::CAppEngineTimer(System::ITimerProvider* timers) : m_timers(timers) {}

    CAppEngineTimer::~CAppEngineTimer()
    {
        // Takes the timer off the provider before the object dies; enabled-changed listeners hear
        // of it if the timer was still on.
        SetEnabled(false);
    }

    void CAppEngineTimer::SetRefreshTime(int ms)
    {
        if (ms == m_refreshTime)
            return;
        m_refreshTime = ms;
        if (m_enabled && m_timers != nullptr)
        {
            // The period is passed only at start, so a running timer must be restarted.
            m_timers->StopTimer(this, false);
            m_timers->StartTimer(m_refreshTime, this);
        }
    }

    void CAppEngineTimer::SetEnabled(bool enabled)
    {
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        if (m_timers != nullptr)
        {
            if (m_enabled)
                m_timers->StartTimer(m_refreshTime, this);
            else
                m_timers->StopTimer(this, false);
        }
        m_enabledChangedEvent.Notify();
    }

    void CAppEngineTimer::Execute()
    {
        m_elapsedEvent.Notify();
    }
} // namespace Pellam::AppEngine
