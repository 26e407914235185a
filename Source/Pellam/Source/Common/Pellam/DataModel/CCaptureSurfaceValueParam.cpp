#include "Pellam/DataModel/CCaptureSurfaceValueParam.h"

#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/Math/IBinaryFunction.h"

namespace Pellam::DataModel::Objects
{
    namespace
    {
        using CSurfaceValueListener = Core::TCommand<CCaptureSurfaceValueParam>;

        // By pointer: one entry only, since the same parameter may serve as x and y.
        void RemoveSurfaceValueListener(Core::IEventProvider& event, Core::ICommand& command)
        {
            Core::ICommand* listener = &command;
            event.RemoveListener(listener, false);
        }
    } // namespace

    CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(IConstCaptureSurface* surface, IConstCaptureParam* x,
                                                         IConstCaptureParam* y)
        : m_info(2, 0.0, 0.0, 0.0), m_valueCommand(this, &CCaptureSurfaceValueParam::OnSourceValueChanged),
          m_infoCommand(this, &CCaptureSurfaceValueParam::OnSourceInfoChanged)
    {
        SetSurface(surface);
        SetXParam(x);
        SetYParam(y);
    }

    CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam()
    {
        Disconnect();
    }

    void CCaptureSurfaceValueParam::Disconnect()
    {
        SetSurface(nullptr);
        SetXParam(nullptr);
        SetYParam(nullptr);
    }

    double CCaptureSurfaceValueParam::GetValue() const
    {
        if (m_surface == nullptr || m_x == nullptr || m_y == nullptr)
            return m_info.GetDefault();
        return m_surface->GetValue().Evaluate(m_x->GetValue(), m_y->GetValue());
    }

    void CCaptureSurfaceValueParam::SetSurface(IConstCaptureSurface* surface)
    {
        if (m_surface != nullptr)
        {
            RemoveSurfaceValueListener(m_surface->GetValueChangedEvent(), m_valueCommand);
            m_surface->GetCaptureEvent().RemoveListener(m_surfaceCaptureListener, true);
            m_surface->GetReleaseEvent().RemoveListener(m_surfaceReleaseListener, true);
            m_surface->GetInfo().GetEventProvider().RemoveListener(m_infoCommand);
            if (m_surfaceCaptured)
                OnSurfaceReleased();
        }
        m_surface = surface;
        if (m_surface == nullptr)
            return;
        m_info.CopyFrom(m_surface->GetInfo().GetZInfo());
        m_surface->GetValueChangedEvent().AddListener(m_valueCommand);
        m_surfaceCaptureListener = new CSurfaceValueListener(this, &CCaptureSurfaceValueParam::OnSurfaceCaptured);
        m_surface->GetCaptureEvent().AddListener(m_surfaceCaptureListener);
        m_surfaceReleaseListener = new CSurfaceValueListener(this, &CCaptureSurfaceValueParam::OnSurfaceReleased);
        m_surface->GetReleaseEvent().AddListener(m_surfaceReleaseListener);
        m_surface->GetInfo().GetEventProvider().AddListener(m_infoCommand);
    }

    void CCaptureSurfaceValueParam::SetXParam(IConstCaptureParam* x)
    {
        ConnectParam(m_x, x, m_xCaptured, m_xCaptureListener, m_xReleaseListener,
                     &CCaptureSurfaceValueParam::OnXCaptured, &CCaptureSurfaceValueParam::OnXReleased);
    }

    void CCaptureSurfaceValueParam::SetYParam(IConstCaptureParam* y)
    {
        ConnectParam(m_y, y, m_yCaptured, m_yCaptureListener, m_yReleaseListener,
                     &CCaptureSurfaceValueParam::OnYCaptured, &CCaptureSurfaceValueParam::OnYReleased);
    }

    void CCaptureSurfaceValueParam::ConnectParam(IConstCaptureParam*& slot, IConstCaptureParam* param, bool& captured,
                                                 Core::ICommand*& captureListener, Core::ICommand*& releaseListener,
                                                 void (CCaptureSurfaceValueParam::*onCaptured)(),
                                                 void (CCaptureSurfaceValueParam::*onReleased)())
    {
        if (slot != nullptr)
        {
            RemoveSurfaceValueListener(slot->GetValueChangedEvent(), m_valueCommand);
            slot->GetCaptureEvent().RemoveListener(captureListener, true);
            slot->GetReleaseEvent().RemoveListener(releaseListener, true);
            if (captured)
                OnSourceReleased(captured);
        }
        slot = param;
        if (slot == nullptr)
            return;
        slot->GetValueChangedEvent().AddListener(m_valueCommand);
        captureListener = new CSurfaceValueListener(this, onCaptured);
        slot->GetCaptureEvent().AddListener(captureListener);
        releaseListener = new CSurfaceValueListener(this, onReleased);
        slot->GetReleaseEvent().AddListener(releaseListener);
    }

    void CCaptureSurfaceValueParam::OnSourceValueChanged()
    {
        m_valueChangedEvent.Notify();
    }

    void CCaptureSurfaceValueParam::OnSourceInfoChanged()
    {
        if (m_surface != nullptr)
            m_info.CopyFrom(m_surface->GetInfo().GetZInfo());
    }

    void CCaptureSurfaceValueParam::OnSourceCaptured(bool& captured)
    {
        const bool wasCaptured = IsCaptured();
        captured = true;
        if (!wasCaptured)
            m_captureEvent.Notify();
    }

    void CCaptureSurfaceValueParam::OnSourceReleased(bool& captured)
    {
        const bool wasCaptured = IsCaptured();
        captured = false;
        if (wasCaptured && !IsCaptured())
            m_releaseEvent.Notify();
    }

    void CCaptureSurfaceValueParam::OnXCaptured()
    {
        OnSourceCaptured(m_xCaptured);
    }

    void CCaptureSurfaceValueParam::OnXReleased()
    {
        OnSourceReleased(m_xCaptured);
    }

    void CCaptureSurfaceValueParam::OnYCaptured()
    {
        OnSourceCaptured(m_yCaptured);
    }

    void CCaptureSurfaceValueParam::OnYReleased()
    {
        OnSourceReleased(m_yCaptured);
    }

    void CCaptureSurfaceValueParam::OnSurfaceCaptured()
    {
        OnSourceCaptured(m_surfaceCaptured);
    }

    void CCaptureSurfaceValueParam::OnSurfaceReleased()
    {
        OnSourceReleased(m_surfaceCaptured);
    }
} // namespace Pellam::DataModel::Objects
