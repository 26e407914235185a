#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/DataModel/ICurveViewer.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/IUpdate.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel::Controls
{
    // The control through which a curve widget looks at one curve: the axes take the curve's x and y descriptions,
    // and changes of the value, of either axis or of the orientation are merged into the viewer's own events. The
    // curve is borrowed: the owner disconnects (or destroys the viewer) before the curve goes. Interface thread.
    class CCurveViewer : public virtual ICurveViewer,
                         public virtual Core::IUpdate,
                         public virtual Core::TIConnect<IConstCaptureCurve>,
                         public virtual Core::IDisconnect
    {
    public:
        explicit CCurveViewer(IConstCaptureCurve* curve = nullptr);
        ~CCurveViewer() override;
        CCurveViewer(const CCurveViewer&) = delete;
        CCurveViewer& operator=(const CCurveViewer&) = delete;

        Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
        bool IsCaptured() const override;
        void SetVertical(bool vertical) override;
        bool IsVertical() const override { return m_Vertical; }
        IParamViewerConfig& GetXConfig() override { return m_XConfig; }
        const IParamViewerConfig& GetXConfig() const override { return m_XConfig; }
        IParamViewerConfig& GetYConfig() override { return m_YConfig; }
        const IParamViewerConfig& GetYConfig() const override { return m_YConfig; }
        IConstCaptureCurve* GetCurve() const override { return m_Curve; }
        double GetYPosition(double xPosition, bool clamp) const override;
        void ResetPositionsCount() override;
        Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }
        Core::IEventProvider& GetConfigChangedEvent() override { return m_ConfigChangedEvent; }
        Core::IEventProvider& GetZoomChangedEvent() override { return m_ZoomChangedEvent; }

        // Reconnecting the same curve listens again and gives the axes its descriptions again.
        void Connect(IConstCaptureCurve* curve) override;
        // Lets go of the curve; the axes forget their descriptions. Nothing is announced.
        void Disconnect() override;
        // Announces a change.
        void Update() override;

    private:
        void DetachCurve();
        void OnCurveCaptured();
        void OnCurveReleased();
        void OnConfigChanged();
        void OnZoomChanged();

        IConstCaptureCurve* m_Curve = nullptr;
        CParamViewerConfig m_XConfig{nullptr};
        CParamViewerConfig m_YConfig{nullptr};
        Core::CEventProvider m_ChangedEvent;
        Core::CEventProvider m_CaptureEvent;
        Core::CEventProvider m_ReleaseEvent;
        Core::CEventProvider m_ConfigChangedEvent;
        Core::CEventProvider m_ZoomChangedEvent;
        Core::TCommand<CCurveViewer> m_ValueListener{this, &CCurveViewer::Update};
        Core::TCommand<CCurveViewer> m_CaptureListener{this, &CCurveViewer::OnCurveCaptured};
        Core::TCommand<CCurveViewer> m_ReleaseListener{this, &CCurveViewer::OnCurveReleased};
        Core::TCommand<CCurveViewer> m_XConfigListener{this, &CCurveViewer::OnConfigChanged};
        Core::TCommand<CCurveViewer> m_YConfigListener{this, &CCurveViewer::OnConfigChanged};
        Core::TCommand<CCurveViewer> m_XZoomListener{this, &CCurveViewer::OnZoomChanged};
        Core::TCommand<CCurveViewer> m_YZoomListener{this, &CCurveViewer::OnZoomChanged};
        bool m_Vertical = false;
    };
} // namespace Pellam::DataModel::Controls
