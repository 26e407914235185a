#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/TIConstCaptureObjectWrapper.h"

namespace Pellam::DataModel::Objects
{
    // A read-only parameter whose value is a curve read at another parameter's value: the gain a transfer curve
    // gives at the current input level. Its description follows the curve's y axis; it is captured while the
    // curve or the parameter is, one capture and one release bracketing overlapping gestures on both.
    class CCaptureCurveValueParam : public virtual TIConstCaptureObjectWrapper<double, IConstParamInfo>
    {
    public:
        // Either source may be null and be connected later; neither is owned. Sources are not const: the value
        // listens to their events.
        CCaptureCurveValueParam(IConstCaptureCurve* curve, IConstCaptureParam* x);
        CCaptureCurveValueParam(const CCaptureCurveValueParam&) = delete;
        CCaptureCurveValueParam& operator=(const CCaptureCurveValueParam&) = delete;
        ~CCaptureCurveValueParam() override;

        void Disconnect() override;

        const IConstParamInfo& GetInfo() const override { return m_info; }
        const IConstParamInfo& GetInfo() override { return m_info; }
        // The description's default while a source is missing.
        double GetValue() const override;
        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_xCaptured || m_curveCaptured; }

        // Null disconnects that source. A source let go in the middle of its gesture ends that gesture here.
        void SetCurve(IConstCaptureCurve* curve);
        void SetXParam(IConstCaptureParam* x);

    private:
        void OnSourceValueChanged();
        void OnSourceInfoChanged();
        void OnXCaptured();
        void OnXReleased();
        void OnCurveCaptured();
        void OnCurveReleased();
        void OnSourceCaptured(bool& captured);
        void OnSourceReleased(bool& captured);

        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        IConstCaptureCurve* m_curve = nullptr;
        IConstCaptureParam* m_x = nullptr;
        CParamInfo m_info;
        bool m_xCaptured = false;
        bool m_curveCaptured = false;
        Core::TCommand<CCaptureCurveValueParam> m_valueCommand;
        Core::TCommand<CCaptureCurveValueParam> m_infoCommand;
        // Allocated when a source is connected; deleted by its event when removed.
        Core::ICommand* m_xCaptureListener = nullptr;
        Core::ICommand* m_xReleaseListener = nullptr;
        Core::ICommand* m_curveCaptureListener = nullptr;
        Core::ICommand* m_curveReleaseListener = nullptr;
    };
} // namespace Pellam::DataModel::Objects
