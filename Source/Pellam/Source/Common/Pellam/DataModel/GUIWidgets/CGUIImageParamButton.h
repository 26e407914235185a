#pragma once

#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CButtonUserControl.h"
#include "Pellam/DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/GUI/CLightWidget.h"

namespace Pellam::DataModel::GUIWidgets
{
    // A film-strip button that steps a parameter to its next position with each click: the frame shows the
    // position, the strip whether it is pushed. Its builder sets the frames count, which is also the number of
    // positions it steps through.
    class CGUIImageParamButton : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later).
        explicit CGUIImageParamButton(ICaptureParam* param);
        ~CGUIImageParamButton() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        void SetLoop(bool loop) { m_UserControl.SetLoop(loop); }
        bool IsLoop() const { return m_UserControl.IsLoop(); }

        Controls::CParamControl m_Control;
        CPushableWidgetState m_State{this};
        CParamKnobGraphics m_Graphics{m_Control, m_State};
        CButtonUserControl m_UserControl;
    };
} // namespace Pellam::DataModel::GUIWidgets
