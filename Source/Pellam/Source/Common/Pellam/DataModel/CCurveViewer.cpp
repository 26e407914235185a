/*
 * Connects a curve to two axis configurations and gathers the events of all three into the
 * viewer's own. A value change raises only the changed event; an axis change or a new orientation
 * raises the config event and then the changed event; zoom, capture and release are passed on one
 * to one. A curve comes and goes through Connect alone: the constructor, Disconnect and the
 * destructor all end in it.
 */
#include "Pellam/DataModel/CCurveViewer.h"

#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::DataModel::Controls
{
    CCurveViewer::CCurveViewer(IConstCaptureCurve* curve)
    {
        m_XConfig.GetChangedEvent().AddListener(m_XConfigListener);
        m_YConfig.GetChangedEvent().AddListener(m_YConfigListener);
        m_XConfig.GetZoomChangedEvent().AddListener(m_XZoomListener);
        m_YConfig.GetZoomChangedEvent().AddListener(m_YZoomListener);
        // Connected last, with the axis listeners in place, so that whatever the axes announce
        // while taking their descriptions is passed on.
        Connect(curve);
    }

    CCurveViewer::~CCurveViewer()
    {
        Disconnect();
        m_XConfig.GetChangedEvent().RemoveListener(m_XConfigListener);
        m_YConfig.GetChangedEvent().RemoveListener(m_YConfigListener);
        m_XConfig.GetZoomChangedEvent().RemoveListener(m_XZoomListener);
        m_YConfig.GetZoomChangedEvent().RemoveListener(m_YZoomListener);
    }

    bool CCurveViewer::IsCaptured() const
    {
        return m_Curve != nullptr && m_Curve->IsCaptured();
    }

    void CCurveViewer::SetVertical(bool vertical)
    {
        if (vertical == m_Vertical)
            return;
        m_Vertical = vertical;
        m_ConfigChangedEvent.Notify();
        m_ChangedEvent.Notify();
    }

    // Takes the x position back to a value, evaluates the curve there and turns the result into a
    // y position; clamp affects only that last step. Without a curve the answer is 0.
    double CCurveViewer::GetYPosition(double xPosition, bool clamp) const
    {
        if (m_Curve == nullptr)
            return 0.0;
        const double x = m_XConfig.PositionToValue(xPosition);
        const double y = m_Curve->GetValue().Evaluate(x);
        return m_YConfig.ValueToPosition(y, clamp);
    }

    void CCurveViewer::ResetPositionsCount()
    {
        m_XConfig.ResetPositionsCount();
        m_YConfig.ResetPositionsCount();
    }

    // Works on the old m_Curve, so it must run before the pointer is replaced and while that curve
    // still exists.
    void CCurveViewer::DetachCurve()
    {
        if (m_Curve == nullptr)
            return;
        m_Curve->GetValueChangedEvent().RemoveListener(m_ValueListener);
        m_Curve->GetCaptureEvent().RemoveListener(m_CaptureListener);
        m_Curve->GetReleaseEvent().RemoveListener(m_ReleaseListener);
    }

    void CCurveViewer::Connect(IConstCaptureCurve* curve)
    {
        DetachCurve();
        m_Curve = curve;
        if (m_Curve == nullptr)
        {
            m_XConfig.SetParamInfo(nullptr);
            m_YConfig.SetParamInfo(nullptr);
            return;
        }
        m_Curve->GetValueChangedEvent().AddListener(m_ValueListener);
        m_Curve->GetCaptureEvent().AddListener(m_CaptureListener);
        m_Curve->GetReleaseEvent().AddListener(m_ReleaseListener);
        const Objects::IConstCurveInfo& info = m_Curve->GetInfo();
        m_XConfig.SetParamInfo(&info.GetXInfo());
        m_YConfig.SetParamInfo(&info.GetYInfo());
        // Sent last, so that listeners find the new curve and both axis descriptions in place.
        m_ChangedEvent.Notify();
    }

    void CCurveViewer::Disconnect()
    {
        Connect(nullptr);
    }

    void CCurveViewer::Update()
    {
        m_ChangedEvent.Notify();
    }

    void CCurveViewer::OnCurveCaptured()
    {
        m_CaptureEvent.Notify();
    }

    void CCurveViewer::OnCurveReleased()
    {
        m_ReleaseEvent.Notify();
    }

    void CCurveViewer::OnConfigChanged()
    {
        m_ConfigChangedEvent.Notify();
        m_ChangedEvent.Notify();
    }

    void CCurveViewer::OnZoomChanged()
    {
        m_ZoomChangedEvent.Notify();
    }
} // namespace Pellam::DataModel::Controls
