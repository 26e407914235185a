/*
 * Maps the value of a borrowed parameter to a position and announces when that position moves.
 * Value changes arrive through Update and mapping changes through the configuration's event, and
 * both end in UpdatePosition. The parameter's gesture events drive m_paramCapture directly, apart
 * from the viewer's own capture state.
 */
#include "Pellam/DataModel/CBaseParamViewer.h"

#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

namespace Pellam::DataModel::Controls
{
    CBaseParamViewer::CBaseParamViewer(IConstCaptureParam* param)
        : CParamViewerConfig(nullptr), m_valueListener(this, &CBaseParamViewer::Update),
          m_paramCaptureListener(&m_paramCapture, &Core::CCapture::Capture),
          m_paramReleaseListener(&m_paramCapture, &Core::CCapture::Release),
          m_configListener(this, &CBaseParamViewer::UpdatePosition)
    {
        GetChangedEvent().AddListener(m_configListener);
        SetParam(param);
    }

    CBaseParamViewer::~CBaseParamViewer()
    {
        DetachParam();
        // The event comes from a base class and outlives the member listener, so the listener must
        // leave it here.
        GetChangedEvent().RemoveListener(m_configListener);
    }

    void CBaseParamViewer::DetachParam()
    {
        if (m_param == nullptr)
            return;
        m_param->GetValueChangedEvent().RemoveListener(m_valueListener);
        m_param->GetCaptureEvent().RemoveListener(m_paramCaptureListener);
        m_param->GetReleaseEvent().RemoveListener(m_paramReleaseListener);
    }

    void CBaseParamViewer::SetParam(IConstCaptureParam* param)
    {
        DetachParam();
        m_param = param;
        if (m_param == nullptr)
        {
            SetParamInfo(nullptr);
            return;
        }
        m_param->GetValueChangedEvent().AddListener(m_valueListener);
        m_param->GetCaptureEvent().AddListener(m_paramCaptureListener);
        m_param->GetReleaseEvent().AddListener(m_paramReleaseListener);
        // The cast picks the const overload of GetInfo, as m_param itself points to a non-const
        // object.
        SetParamInfo(&static_cast<const IConstCaptureParam*>(m_param)->GetInfo());
        UpdatePosition();
    }

    void CBaseParamViewer::Disconnect()
    {
        DetachParam();
        // Cleared before the description goes, so an UpdatePosition set off by that change returns
        // at once and m_position keeps its last value.
        m_param = nullptr;
        SetParamInfo(nullptr);
    }

    void CBaseParamViewer::Update()
    {
        UpdatePosition();
    }

    void CBaseParamViewer::UpdatePosition()
    {
        if (m_param == nullptr)
            return;
        const double position = ValueToPosition(m_param->GetValue(), true);
        // An exact comparison; a first parameter that maps to the initial 0.0 is therefore not
        // announced either.
        if (position == m_position)
            return;
        m_position = position;
        m_positionChangedEvent.Notify();
    }
} // namespace Pellam::DataModel::Controls
