#pragma once

#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/DataModel/IParamViewer.h"
#include "Pellam/DataModel/IUpdate.h"

namespace Pellam::DataModel::Controls
{
    // Follows one parameter and publishes its position through the configuration's mapping, recomputed on every
    // change of the value and of the mapping. The parameter is borrowed: the widget disconnects the viewer (or
    // destroys it) before the parameter goes away.
    class CBaseParamViewer : public virtual IParamViewer, public virtual Core::IUpdate, public CParamViewerConfig
    {
    public:
        explicit CBaseParamViewer(IConstCaptureParam* param);
        CBaseParamViewer(const CBaseParamViewer&) = delete;
        CBaseParamViewer& operator=(const CBaseParamViewer&) = delete;
        ~CBaseParamViewer() override;

        // Also forgets the parameter.
        void Disconnect() override;
        Core::IEventProvider& GetPositionChangedEvent() override { return m_positionChangedEvent; }
        IConstCaptureParam* GetParam() const override { return m_param; }
        double GetPosition() const override { return m_position; }
        // Mirrors the parameter's gesture state.
        Core::ICapture& GetCapture() override { return m_paramCapture; }
        void Update() override;
        // The viewer's own gesture state, which only a control drives.
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_captured; }
        virtual void UpdatePosition();

        // Null views nothing; the configuration then drops its description.
        void SetParam(IConstCaptureParam* param);

    protected:
        double m_position = 0.0;
        Core::CEventProvider m_captureEvent;
        Core::CEventProvider m_releaseEvent;
        bool m_captured = false;

    private:
        void DetachParam();

        Core::CCapture m_paramCapture;
        IConstCaptureParam* m_param = nullptr;
        Core::CEventProvider m_positionChangedEvent;
        Core::TCommand<CBaseParamViewer> m_valueListener;
        Core::TCommand<Core::CCapture> m_paramCaptureListener;
        Core::TCommand<Core::CCapture> m_paramReleaseListener;
        Core::TCommand<CBaseParamViewer> m_configListener;
    };
} // namespace Pellam::DataModel::Controls
