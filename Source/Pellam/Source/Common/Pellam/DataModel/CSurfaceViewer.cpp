#include "Pellam/DataModel/CSurfaceViewer.h"

#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Math/IBinaryFunction.h"

namespace Pellam::DataModel::Controls
{
    CSurfaceViewer::CSurfaceViewer(IConstCaptureSurface* surface)
    {
        CParamViewerConfig* configs[3] = {&m_XConfig, &m_YConfig, &m_ZConfig};
        for (int i = 0; i < 3; ++i)
        {
            configs[i]->GetChangedEvent().AddListener(m_ConfigListeners[i]);
            configs[i]->GetZoomChangedEvent().AddListener(m_ZoomListeners[i]);
        }
        SetSurface(surface);
    }

    CSurfaceViewer::~CSurfaceViewer()
    {
        Disconnect();
        CParamViewerConfig* configs[3] = {&m_XConfig, &m_YConfig, &m_ZConfig};
        for (int i = 0; i < 3; ++i)
        {
            configs[i]->GetChangedEvent().RemoveListener(m_ConfigListeners[i]);
            configs[i]->GetZoomChangedEvent().RemoveListener(m_ZoomListeners[i]);
        }
    }

    bool CSurfaceViewer::IsCaptured() const
    {
        return m_Surface != nullptr && m_Surface->IsCaptured();
    }

    double CSurfaceViewer::GetZPosition(double xPosition, double yPosition, bool clamp) const
    {
        if (m_Surface == nullptr)
            return 0.0;
        const double x = m_XConfig.PositionToValue(xPosition);
        const double y = m_YConfig.PositionToValue(yPosition);
        const double z = m_Surface->GetValue().Evaluate(x, y);
        return m_ZConfig.ValueToPosition(z, clamp);
    }

    void CSurfaceViewer::ResetPositionsCount()
    {
        m_XConfig.ResetPositionsCount();
        m_YConfig.ResetPositionsCount();
        m_ZConfig.ResetPositionsCount();
    }

    void CSurfaceViewer::DetachSurface()
    {
        if (m_Surface == nullptr)
            return;
        m_Surface->GetValueChangedEvent().RemoveListener(m_ValueListener);
        m_Surface->GetCaptureEvent().RemoveListener(m_CaptureListener);
        m_Surface->GetReleaseEvent().RemoveListener(m_ReleaseListener);
    }

    void CSurfaceViewer::SetSurface(IConstCaptureSurface* surface)
    {
        DetachSurface();
        m_Surface = surface;
        if (m_Surface == nullptr)
        {
            m_XConfig.SetParamInfo(nullptr);
            m_YConfig.SetParamInfo(nullptr);
            m_ZConfig.SetParamInfo(nullptr);
            return;
        }
        m_Surface->GetValueChangedEvent().AddListener(m_ValueListener);
        m_Surface->GetCaptureEvent().AddListener(m_CaptureListener);
        m_Surface->GetReleaseEvent().AddListener(m_ReleaseListener);
        const Objects::IConstSurfaceInfo& info = m_Surface->GetInfo();
        m_XConfig.SetParamInfo(&info.GetXInfo());
        m_YConfig.SetParamInfo(&info.GetYInfo());
        m_ZConfig.SetParamInfo(&info.GetZInfo());
    }

    void CSurfaceViewer::Update()
    {
        m_ChangedEvent.Notify();
    }

    void CSurfaceViewer::OnSurfaceCaptured()
    {
        m_CaptureEvent.Notify();
    }

    void CSurfaceViewer::OnSurfaceReleased()
    {
        m_ReleaseEvent.Notify();
    }

    void CSurfaceViewer::OnConfigChanged()
    {
        m_ConfigChangedEvent.Notify();
        m_ChangedEvent.Notify();
    }

    void CSurfaceViewer::OnZoomChanged()
    {
        m_ZoomChangedEvent.Notify();
    }
} // namespace Pellam::DataModel::Controls
