#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/TIConstCaptureObjectWrapper.h"

namespace Pellam::DataModel::Objects
{
    // A read-only parameter whose value is a surface read at two other parameters' values. Its description
    // follows the surface's z axis; it is captured while any of its three sources is, one capture and one release
    // bracketing overlapping gestures.
    class CCaptureSurfaceValueParam : public virtual TIConstCaptureObjectWrapper<double, IConstParamInfo>
    {
    public:
        // Any source may be null and be connected later; none is owned. Sources are not const: the value listens
        // to their events.
        CCaptureSurfaceValueParam(IConstCaptureSurface* surface, IConstCaptureParam* x, IConstCaptureParam* y);
        CCaptureSurfaceValueParam(const CCaptureSurfaceValueParam&) = delete;
        CCaptureSurfaceValueParam& operator=(const CCaptureSurfaceValueParam&) = delete;
        ~CCaptureSurfaceValueParam() override;

        void Disconnect() override;

        const IConstParamInfo& GetInfo() const override { return m_info; }
        const IConstParamInfo& GetInfo() override { return m_info; }
        // The description's default while a source is missing.
        double GetValue() const override;
        Core::IEventProvider& GetValueChangedEvent() override { return m_valueChangedEvent; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_xCaptured || m_yCaptured || m_surfaceCaptured; }

        // Null disconnects that source. A source let go in the middle of its gesture ends that gesture here. The
        // same parameter may serve as x and y.
        void SetSurface(IConstCaptureSurface* surface);
        void SetXParam(IConstCaptureParam* x);
        void SetYParam(IConstCaptureParam* y);

    private:
        void ConnectParam(IConstCaptureParam*& slot, IConstCaptureParam* param, bool& captured,
                          Core::ICommand*& captureListener, Core::ICommand*& releaseListener,
                          void (CCaptureSurfaceValueParam::*onCaptured)(),
                          void (CCaptureSurfaceValueParam::*onReleased)());
        void OnSourceValueChanged();
        void OnSourceInfoChanged();
        void OnXCaptured();
        void OnXReleased();
        void OnYCaptured();
        void OnYReleased();
        void OnSurfaceCaptured();
        void OnSurfaceReleased();
        void OnSourceCaptured(bool& captured);
        void OnSourceReleased(bool& captured);

        Core::CEventProvider m_valueChangedEvent;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        IConstCaptureSurface* m_surface = nullptr;
        IConstCaptureParam* m_x = nullptr;
        IConstCaptureParam* m_y = nullptr;
        CParamInfo m_info;
        bool m_xCaptured = false;
        bool m_yCaptured = false;
        bool m_surfaceCaptured = false;
        Core::TCommand<CCaptureSurfaceValueParam> m_valueCommand;
        Core::TCommand<CCaptureSurfaceValueParam> m_infoCommand;
        // Allocated when a source is connected; deleted by its event when removed.
        Core::ICommand* m_xCaptureListener = nullptr;
        Core::ICommand* m_xReleaseListener = nullptr;
        Core::ICommand* m_yCaptureListener = nullptr;
        Core::ICommand* m_yReleaseListener = nullptr;
        Core::ICommand* m_surfaceCaptureListener = nullptr;
        Core::ICommand* m_surfaceReleaseListener = nullptr;
    };
} // namespace Pellam::DataModel::Objects
