#include "Pellam/DataModel/CCurveFromParamOverTime.h"

#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/OverTimeHistory.h"
#include "Pellam/System/ITimerProvider.h"

namespace Pellam::DataModel::Objects
{
    CCurveFromParamOverTime::CCurveFromParamOverTime(const IConstCaptureParam* source,
                                                     System::ITimerProvider* timerProvider)
        : m_timerProvider(timerProvider), m_sourceInfoCommand(this, &CCurveFromParamOverTime::OnSourceInfoChanged)
    {
        if (source != nullptr)
            Connect(*source);
        SetRefreshTime(50);
        SetDuration(10000);
        OverTimeHistory::StartWatch(m_watch);
    }

    CCurveFromParamOverTime::~CCurveFromParamOverTime()
    {
        DetachSource();
        if (m_timerProvider != nullptr)
            m_timerProvider->StopTimer(m_timerCommand, true);
        m_timerCommand = nullptr;
    }

    void CCurveFromParamOverTime::Connect(const IConstCaptureParam& source)
    {
        DetachSource();
        m_source = &source;
        const IConstParamInfo& info = source.GetInfo();
        m_info.SetYInfo(info);
        m_history.SetDefaultValue(info.GetDefault());
        info.GetEventProvider().AddListener(m_sourceInfoCommand);
    }

    void CCurveFromParamOverTime::Disconnect()
    {
        DetachSource();
    }

    void CCurveFromParamOverTime::DetachSource()
    {
        if (m_source != nullptr)
            m_source->GetInfo().GetEventProvider().RemoveListener(m_sourceInfoCommand);
        m_source = nullptr;
        m_history.SetDefaultValue(0.0);
    }

    void CCurveFromParamOverTime::SetRefreshTime(int ms)
    {
        m_refreshTime = ms > 0 ? ms : 1;
        if (m_timerProvider != nullptr)
        {
            m_timerProvider->StopTimer(m_timerCommand, true);
            m_timerCommand = nullptr;
            // Registered with the stored period: a provider is never asked for a period of 0 or less.
            m_timerCommand = new Core::TCommand<CCurveFromParamOverTime>(this, &CCurveFromParamOverTime::OnTimer);
            m_timerProvider->StartTimer(static_cast<int>(m_refreshTime), m_timerCommand);
        }
        const int durationMs = OverTimeHistory::TruncateToInt(m_history.GetDuration() * 1000.0);
        m_history.SetCapacity(OverTimeHistory::TruncateToInt(durationMs / m_refreshTime));
    }

    int CCurveFromParamOverTime::GetRefreshTime()
    {
        return static_cast<int>(m_refreshTime);
    }

    void CCurveFromParamOverTime::SetDuration(int ms)
    {
        const double seconds = OverTimeHistory::DurationSeconds(ms);
        m_history.SetDuration(seconds);
        m_history.SetCapacity(OverTimeHistory::TruncateToInt(seconds * 1000.0 / m_refreshTime));
        const CParamInfo time(2, ms * -0.001, 0.0, 0.0, "time", "s");
        m_info.SetXInfo(time);
    }

    int CCurveFromParamOverTime::GetDuration() const
    {
        return OverTimeHistory::TruncateToInt(m_history.GetDuration() * 1000.0);
    }

    void CCurveFromParamOverTime::OnTimer()
    {
        if (!m_enabled || m_source == nullptr)
            return;
        m_history.AddPoint(OverTimeHistory::ElapsedSeconds(m_watch), m_source->GetValue());
        m_valueChangedEvent.Notify();
    }

    void CCurveFromParamOverTime::OnSourceInfoChanged()
    {
        if (m_source == nullptr)
            return;
        const IConstParamInfo& info = m_source->GetInfo();
        m_info.SetYInfo(info);
        m_history.SetDefaultValue(info.GetDefault());
    }
} // namespace Pellam::DataModel::Objects
