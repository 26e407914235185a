/*
 * Presents the height of a curve at a moving x as a parameter. While both sources are set,
 * GetValue evaluates the curve at the current x on each call, and a value change of either source
 * is passed on without computing anything. The description follows the curve's Y axis. Gestures on
 * the two sources are merged: each source has its own flag, and only the first capture and the
 * last release are announced. SetCurve and SetXParam undo the old source's registrations and close
 * its open gesture before they register with the new one.
 */
#include "Pellam/DataModel/CCaptureCurveValueParam.h"

#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::DataModel::Objects
{
    namespace
    {
        using CCurveValueListener = Core::TCommand<CCaptureCurveValueParam>;

        // By pointer: one entry only, in case the same object also serves as another source.
        void RemoveCurveValueListener(Core::IEventProvider& event, Core::ICommand& command)
        {
            Core::ICommand* listener = &command;
            event.RemoveListener(listener, false);
        }
    } // namespace

    CCaptureCurveValueParam::CCaptureCurveValueParam(IConstCaptureCurve* curve, IConstCaptureParam* x)
        : m_info(2, 0.0, 0.0, 0.0), m_valueCommand(this, &CCaptureCurveValueParam::OnSourceValueChanged),
          m_infoCommand(this, &CCaptureCurveValueParam::OnSourceInfoChanged)
    {
        SetCurve(curve);
        SetXParam(x);
    }

    CCaptureCurveValueParam::~CCaptureCurveValueParam()
    {
        Disconnect();
    }

    void CCaptureCurveValueParam::Disconnect()
    {
        SetCurve(nullptr);
        SetXParam(nullptr);
    }

    double CCaptureCurveValueParam::GetValue() const
    {
        // m_info is not reset when the curve goes, so after Disconnect it still holds what was
        // last copied from a curve.
        if (m_curve == nullptr || m_x == nullptr)
            return m_info.GetDefault();
        return m_curve->GetValue().Evaluate(m_x->GetValue());
    }

    void CCaptureCurveValueParam::SetCurve(IConstCaptureCurve* curve)
    {
        if (m_curve != nullptr)
        {
            RemoveCurveValueListener(m_curve->GetValueChangedEvent(), m_valueCommand);
            m_curve->GetCaptureEvent().RemoveListener(m_curveCaptureListener, true);
            m_curve->GetReleaseEvent().RemoveListener(m_curveReleaseListener, true);
            m_curve->GetInfo().GetEventProvider().RemoveListener(m_infoCommand);
            // The old curve's own release will no longer be heard, so an open gesture is closed
            // here; m_curve still points to the old curve while listeners are told.
            if (m_curveCaptured)
                OnCurveReleased();
        }
        m_curve = curve;
        if (m_curve == nullptr)
            return;
        m_info.CopyFrom(m_curve->GetInfo().GetYInfo());
        m_curve->GetValueChangedEvent().AddListener(m_valueCommand);
        // The handlers get no argument naming the sender, so each source needs its own pair; value
        // changes need no such distinction and share m_valueCommand.
        m_curveCaptureListener = new CCurveValueListener(this, &CCaptureCurveValueParam::OnCurveCaptured);
        m_curve->GetCaptureEvent().AddListener(m_curveCaptureListener);
        m_curveReleaseListener = new CCurveValueListener(this, &CCaptureCurveValueParam::OnCurveReleased);
        m_curve->GetReleaseEvent().AddListener(m_curveReleaseListener);
        m_curve->GetInfo().GetEventProvider().AddListener(m_infoCommand);
    }

    void CCaptureCurveValueParam::SetXParam(IConstCaptureParam* x)
    {
        if (m_x != nullptr)
        {
            RemoveCurveValueListener(m_x->GetValueChangedEvent(), m_valueCommand);
            m_x->GetCaptureEvent().RemoveListener(m_xCaptureListener, true);
            m_x->GetReleaseEvent().RemoveListener(m_xReleaseListener, true);
            if (m_xCaptured)
                OnXReleased();
        }
        m_x = x;
        if (m_x == nullptr)
            return;
        // The description of x is not followed, since m_info is copied from the curve alone.
        m_x->GetValueChangedEvent().AddListener(m_valueCommand);
        m_xCaptureListener = new CCurveValueListener(this, &CCaptureCurveValueParam::OnXCaptured);
        m_x->GetCaptureEvent().AddListener(m_xCaptureListener);
        m_xReleaseListener = new CCurveValueListener(this, &CCaptureCurveValueParam::OnXReleased);
        m_x->GetReleaseEvent().AddListener(m_xReleaseListener);
    }

    void CCaptureCurveValueParam::OnSourceValueChanged()
    {
        // Sent even when the result stays equal, as when x moves along a flat curve.
        m_valueChangedEvent.Notify();
    }

    void CCaptureCurveValueParam::OnSourceInfoChanged()
    {
        if (m_curve != nullptr)
            m_info.CopyFrom(m_curve->GetInfo().GetYInfo());
    }

    void CCaptureCurveValueParam::OnSourceCaptured(bool& captured)
    {
        const bool wasCaptured = IsCaptured();
        captured = true;
        if (!wasCaptured)
            m_captureEvent.Notify();
    }

    void CCaptureCurveValueParam::OnSourceReleased(bool& captured)
    {
        // With x and the curve both held, releasing the curve clears one flag but IsCaptured stays
        // true, so nothing is sent; releasing x afterwards sends the one release.
        const bool wasCaptured = IsCaptured();
        captured = false;
        if (wasCaptured && !IsCaptured())
            m_releaseEvent.Notify();
    }

    void CCaptureCurveValueParam::OnXCaptured()
    {
        OnSourceCaptured(m_xCaptured);
    }

    void CCaptureCurveValueParam::OnXReleased()
    {
        OnSourceReleased(m_xCaptured);
    }

    void CCaptureCurveValueParam::OnCurveCaptured()
    {
        OnSourceCaptured(m_curveCaptured);
    }

    void CCaptureCurveValueParam::OnCurveReleased()
    {
        OnSourceReleased(m_curveCaptured);
    }
} // namespace Pellam::DataModel::Objects
