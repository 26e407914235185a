#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/TIConstCaptureObjectWrapper.h"
#include "Pellam/Math/CSweptValues.h"
#include "Pellam/System/CPreciseCPUWatch.h"

namespace Pellam::System
{
    class ITimerProvider;
}

namespace Pellam::DataModel::Objects
{
    // A read-only curve holding the recent history of a parameter, sampled on an interface-thread timer: the
    // scrolling plot of a meter or a control. x is the time in seconds relative to now (from -duration to 0),
    // y the parameter's value. The history never captures.
    class CCurveFromParamOverTime : public virtual TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>,
                                    public virtual Core::IRefreshTime
    {
    public:
        // The timer provider is not owned and must outlive the object; the source may be connected later.
        CCurveFromParamOverTime(const IConstCaptureParam* source, System::ITimerProvider* timerProvider);
        CCurveFromParamOverTime(const CCurveFromParamOverTime&) = delete;
        CCurveFromParamOverTime& operator=(const CCurveFromParamOverTime&) = delete;
        ~CCurveFromParamOverTime() override;

        // The timer keeps running; its ticks do nothing without a source.
        void Disconnect() override;

        // A period of 0 or less counts as 1 ms. Restarts the timer and empties the history.
        void SetRefreshTime(int ms) override;
        int GetRefreshTime() override;

        const IConstCurveInfo& GetInfo() const override { return m_info; }
        const IConstCurveInfo& GetInfo() override { return m_info; }
        // For the owner that describes the object before anyone reads it.
        CCurveInfo& GetWritableInfo() { return m_info; }
        const Math::IFunction& GetValue() const override { return m_history; }
        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return false; }

        // The y axis follows the source's description; no event of this object fires.
        void Connect(const IConstCaptureParam& source);

        // The history's length; the x axis runs from -ms / 1000 to 0 s. Empties the history.
        void SetDuration(int ms);
        int GetDuration() const;

        // Time keeps running while paused, so a pause leaves a gap in the history.
        void SetPaused(bool paused) { m_enabled = !paused; }
        bool IsPaused() const { return !m_enabled; }

    private:
        void DetachSource();
        void OnTimer();
        void OnSourceInfoChanged();

        const IConstCaptureParam* m_source = nullptr;
        System::ITimerProvider* m_timerProvider;
        Core::ICommand* m_timerCommand = nullptr;
        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        Math::CSweptValues m_history;
        CCurveInfo m_info;
        double m_refreshTime = 50.0;
        bool m_enabled = true;
        System::CPreciseCPUWatch m_watch;
        Core::TCommand<CCurveFromParamOverTime> m_sourceInfoCommand;
    };
} // namespace Pellam::DataModel::Objects
