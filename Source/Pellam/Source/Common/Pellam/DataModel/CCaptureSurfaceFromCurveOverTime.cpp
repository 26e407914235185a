#include "Pellam/DataModel/CCaptureSurfaceFromCurveOverTime.h"

#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/OverTimeHistory.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/System/ITimerProvider.h"

namespace Pellam::DataModel::Objects
{
    CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(const IConstCaptureCurve* source,
                                                                       System::ITimerProvider* timerProvider)
        : m_timerProvider(timerProvider),
          m_sourceInfoCommand(this, &CCaptureSurfaceFromCurveOverTime::OnSourceInfoChanged)
    {
        if (source != nullptr)
            Connect(*source);
        SetRefreshTime(100);
        SetDuration(10000);
        OverTimeHistory::StartWatch(m_watch);
    }

    CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
    {
        DetachSource();
        if (m_timerProvider != nullptr)
            m_timerProvider->StopTimer(m_timerCommand, true);
        m_timerCommand = nullptr;
    }

    void CCaptureSurfaceFromCurveOverTime::Connect(const IConstCaptureCurve& source)
    {
        DetachSource();
        m_source = &source;
        OnSourceInfoChanged();
        source.GetInfo().GetEventProvider().AddListener(m_sourceInfoCommand);
    }

    void CCaptureSurfaceFromCurveOverTime::Disconnect()
    {
        DetachSource();
    }

    void CCaptureSurfaceFromCurveOverTime::DetachSource()
    {
        if (m_source != nullptr)
            m_source->GetInfo().GetEventProvider().RemoveListener(m_sourceInfoCommand);
        m_source = nullptr;
        m_history.SetDefaultCurve(Math::CConstantFunction(0.0));
        m_valueChangedEvent.Notify();
    }

    void CCaptureSurfaceFromCurveOverTime::SetRefreshTime(int ms)
    {
        m_refreshTime = ms > 0 ? ms : 1;
        if (m_timerProvider != nullptr)
        {
            m_timerProvider->StopTimer(m_timerCommand, true);
            m_timerCommand = nullptr;
            // Registered with the stored period: a provider is never asked for a period of 0 or less.
            m_timerCommand =
                new Core::TCommand<CCaptureSurfaceFromCurveOverTime>(this, &CCaptureSurfaceFromCurveOverTime::OnTimer);
            m_timerProvider->StartTimer(static_cast<int>(m_refreshTime), m_timerCommand);
        }
        const int durationMs = OverTimeHistory::TruncateToInt(m_history.GetDuration() * 1000.0);
        m_history.SetCapacity(OverTimeHistory::TruncateToInt(durationMs / m_refreshTime));
    }

    int CCaptureSurfaceFromCurveOverTime::GetRefreshTime()
    {
        return static_cast<int>(m_refreshTime);
    }

    void CCaptureSurfaceFromCurveOverTime::SetDuration(int ms)
    {
        const double seconds = OverTimeHistory::DurationSeconds(ms);
        m_history.SetDuration(seconds);
        m_history.SetCapacity(OverTimeHistory::TruncateToInt(seconds * 1000.0 / m_refreshTime));
        const CParamInfo time(2, ms * -0.001, 0.0, 0.0, "time", "s");
        m_info.SetXInfo(time);
        m_valueChangedEvent.Notify();
    }

    int CCaptureSurfaceFromCurveOverTime::GetDuration() const
    {
        return OverTimeHistory::TruncateToInt(m_history.GetDuration() * 1000.0);
    }

    void CCaptureSurfaceFromCurveOverTime::OnTimer()
    {
        if (!m_enabled || m_source == nullptr)
            return;
        m_history.AddCurve(OverTimeHistory::ElapsedSeconds(m_watch), m_source->GetValue());
        m_valueChangedEvent.Notify();
    }

    void CCaptureSurfaceFromCurveOverTime::OnSourceInfoChanged()
    {
        if (m_source == nullptr)
            return;
        const IConstCurveInfo& info = m_source->GetInfo();
        m_history.SetDefaultCurve(Math::CConstantFunction(info.GetYInfo().GetDefault()));
        m_info.SetYInfo(info.GetXInfo());
        m_info.SetZInfo(info.GetYInfo());
    }
} // namespace Pellam::DataModel::Objects
