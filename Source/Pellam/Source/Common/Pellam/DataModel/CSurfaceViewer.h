#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/ISurfaceViewer.h"
#include "Pellam/DataModel/IUpdate.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Controls
{
    // The control through which a surface widget looks at one surface: the three axes take the surface's x, y and z
    // descriptions, and changes of the value or of any axis are merged into the viewer's own events. The surface is
    // borrowed: the owner disconnects (or destroys the viewer) before the surface goes. Interface thread.
    class CSurfaceViewer : public virtual ISurfaceViewer,
                           public virtual Core::IUpdate,
                           public virtual Core::TIConnect<IConstCaptureSurface>,
                           public virtual Core::IDisconnect
    {
    public:
        explicit CSurfaceViewer(IConstCaptureSurface* surface = nullptr);
        ~CSurfaceViewer() override;
        CSurfaceViewer(const CSurfaceViewer&) = delete;
        CSurfaceViewer& operator=(const CSurfaceViewer&) = delete;

        Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
        bool IsCaptured() const override;
        IParamViewerConfig& GetXConfig() override { return m_XConfig; }
        const IParamViewerConfig& GetXConfig() const override { return m_XConfig; }
        IParamViewerConfig& GetYConfig() override { return m_YConfig; }
        const IParamViewerConfig& GetYConfig() const override { return m_YConfig; }
        IParamViewerConfig& GetZConfig() override { return m_ZConfig; }
        const IParamViewerConfig& GetZConfig() const override { return m_ZConfig; }
        double GetZPosition(double xPosition, double yPosition, bool clamp) const override;
        void ResetPositionsCount() override;
        Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }
        Core::IEventProvider& GetConfigChangedEvent() override { return m_ConfigChangedEvent; }
        Core::IEventProvider& GetZoomChangedEvent() override { return m_ZoomChangedEvent; }
        IConstCaptureSurface* GetSurface() const override { return m_Surface; }

        void Connect(IConstCaptureSurface* surface) override { SetSurface(surface); }
        // Lets go of the surface; the axes forget their descriptions. Nothing is announced.
        void Disconnect() override { SetSurface(nullptr); }
        // Announces a change.
        void Update() override;
        // The axes announce their new descriptions themselves, which the viewer passes on as a change.
        void SetSurface(IConstCaptureSurface* surface);

    private:
        void DetachSurface();
        void OnSurfaceCaptured();
        void OnSurfaceReleased();
        void OnConfigChanged();
        void OnZoomChanged();

        IConstCaptureSurface* m_Surface = nullptr;
        CParamViewerConfig m_XConfig{nullptr};
        CParamViewerConfig m_YConfig{nullptr};
        CParamViewerConfig m_ZConfig{nullptr};
        Core::CEventProvider m_ChangedEvent;
        Core::CEventProvider m_CaptureEvent;
        Core::CEventProvider m_ReleaseEvent;
        Core::CEventProvider m_ConfigChangedEvent;
        Core::CEventProvider m_ZoomChangedEvent;
        Core::TCommand<CSurfaceViewer> m_ValueListener{this, &CSurfaceViewer::Update};
        Core::TCommand<CSurfaceViewer> m_CaptureListener{this, &CSurfaceViewer::OnSurfaceCaptured};
        Core::TCommand<CSurfaceViewer> m_ReleaseListener{this, &CSurfaceViewer::OnSurfaceReleased};
        using CListener = Core::TCommand<CSurfaceViewer>;
        CListener m_ConfigListeners[3] = {CListener(this, &CSurfaceViewer::OnConfigChanged),
                                          CListener(this, &CSurfaceViewer::OnConfigChanged),
                                          CListener(this, &CSurfaceViewer::OnConfigChanged)};
        CListener m_ZoomListeners[3] = {CListener(this, &CSurfaceViewer::OnZoomChanged),
                                        CListener(this, &CSurfaceViewer::OnZoomChanged),
                                        CListener(this, &CSurfaceViewer::OnZoomChanged)};
    };
} // namespace Pellam::DataModel::Controls
