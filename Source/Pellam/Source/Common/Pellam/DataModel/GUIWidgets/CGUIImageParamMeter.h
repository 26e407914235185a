#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamViewer.h"
#include "Pellam/DataModel/DefaultEqualFunctor.h"
#include "Pellam/DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "Pellam/DataModel/IUpdate.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/GUI/CLightWidget.h"

namespace Pellam::DataModel::GUIWidgets
{
    namespace InactiveWidget
    {
        enum EStateValue : int
        {
            kInactive = 0,
            kActive = 1,
        };
    } // namespace InactiveWidget

    // Whether a widget is enabled (active) or not, followed through the widget's own state. The widget is
    // borrowed and must outlive the state. Interface thread only.
    class CInactiveWidgetState : public virtual Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider,
                                                             Core::DefaultEqualFunctor<InactiveWidget::EStateValue>>,
                                 public virtual Core::IUpdate
    {
    public:
        explicit CInactiveWidgetState(GUI::ILightWidget* widget);
        CInactiveWidgetState(const CInactiveWidgetState&) = delete;
        CInactiveWidgetState& operator=(const CInactiveWidgetState&) = delete;
        ~CInactiveWidgetState() override;

        void Update() override;

    private:
        Core::TCommand<CInactiveWidgetState> m_UpdateCommand{this, &CInactiveWidgetState::Update};
        GUI::ILightWidget* m_Widget;
    };

    // The film strip of a meter: entry 0 inactive, 1 active.
    class CGUIImageParamMeterGraphics : public CParamFilmStripGraphics
    {
    public:
        using StateValue = Core::TIConstValue<InactiveWidget::EStateValue>;

        CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, StateValue& state);

    protected:
        int GetStateIndex() const override { return m_StateValue.GetValue(); }

    private:
        StateValue& m_StateValue;
    };

    // Shows a parameter as a frame of a film strip and never edits it: every mouse event reaches what lies below.
    class CGUIImageParamMeter : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later).
        explicit CGUIImageParamMeter(IConstCaptureParam* param);
        ~CGUIImageParamMeter() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        Controls::CParamViewer m_Viewer;
        CInactiveWidgetState m_State{this};
        CGUIImageParamMeterGraphics m_Graphics{m_Viewer, m_State};
    };
} // namespace Pellam::DataModel::GUIWidgets
