#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/TIConstCaptureObjectWrapper.h"
#include "Pellam/Math/CSweptCurvesFunction.h"
#include "Pellam/System/CPreciseCPUWatch.h"

namespace Pellam::System
{
    class ITimerProvider;
}

namespace Pellam::DataModel::Objects
{
    // A read-only surface holding the recent history of a curve, sampled on an interface-thread timer: a
    // spectrum drawn as a waterfall. x is the time in seconds relative to now (from -duration to 0), y the
    // curve's x, z the curve's value. The history never captures.
    class CCaptureSurfaceFromCurveOverTime
        : public virtual TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>,
          public virtual Core::IRefreshTime
    {
    public:
        // The timer provider is not owned and must outlive the object; the source may be connected later.
        CCaptureSurfaceFromCurveOverTime(const IConstCaptureCurve* source, System::ITimerProvider* timerProvider);
        CCaptureSurfaceFromCurveOverTime(const CCaptureSurfaceFromCurveOverTime&) = delete;
        CCaptureSurfaceFromCurveOverTime& operator=(const CCaptureSurfaceFromCurveOverTime&) = delete;
        ~CCaptureSurfaceFromCurveOverTime() override;

        // The history's default becomes flat 0 and value-changed fires; the timer keeps running, its ticks doing
        // nothing without a source.
        void Disconnect() override;

        // A period of 0 or less counts as 1 ms. Restarts the timer and empties the history.
        void SetRefreshTime(int ms) override;
        int GetRefreshTime() override;

        const IConstSurfaceInfo& GetInfo() const override { return m_info; }
        const IConstSurfaceInfo& GetInfo() override { return m_info; }
        // For the owner that describes the object before anyone reads it.
        CSurfaceInfo& GetWritableInfo() { return m_info; }
        const Math::IBinaryFunction& GetValue() const override { return m_history; }
        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return false; }

        // The y and z axes follow the source's x and y axes.
        void Connect(const IConstCaptureCurve& source);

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

        const IConstCaptureCurve* m_source = nullptr;
        System::ITimerProvider* m_timerProvider;
        Core::ICommand* m_timerCommand = nullptr;
        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        Math::CSweptCurvesFunction m_history;
        CSurfaceInfo m_info;
        double m_refreshTime = 100.0;
        bool m_enabled = true;
        System::CPreciseCPUWatch m_watch;
        Core::TCommand<CCaptureSurfaceFromCurveOverTime> m_sourceInfoCommand;
    };
} // namespace Pellam::DataModel::Objects
