#pragma once

#include "Pellam/Core/THolder.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CButtonUserControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

// Click areas that a skin lays over any picture: they behave as the parameter button, the toggle switch and the
// drop-down button but draw nothing, and take the mouse over their whole rectangle. Their state (hover, focus,
// pushed) still changes for the skin to watch. Interface thread only.
namespace Pellam::DataModel::GUIWidgets
{
    // Each click moves the parameter to its next position, looping or stopping at the last.
    class CGUIInvisibleParamButton : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later through the control).
        explicit CGUIInvisibleParamButton(ICaptureParam* param);
        ~CGUIInvisibleParamButton() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        // On by default.
        void SetLoop(bool loop) { m_UserControl.SetLoop(loop); }
        bool IsLoop() const { return m_UserControl.IsLoop(); }

        Controls::CParamControl m_Control;
        CPushableWidgetState m_State{this};
        Graphics::C2DEmptyGraphics m_Graphics{true};
        CButtonUserControl m_UserControl;
    };

    // Holds the parameter at its maximum while held and at its minimum otherwise: any parameter is seen as off and
    // on.
    class CGUIInvisibleParamToggleSwitch : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later through the control).
        explicit CGUIInvisibleParamToggleSwitch(ICaptureParam* param);
        ~CGUIInvisibleParamToggleSwitch() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        Controls::CParamControl m_Control;
        CPushableWidgetState m_State{this};
        Graphics::C2DEmptyGraphics m_Graphics{true};
        CToggleSwitchUserControl m_UserControl;
    };

    // Pops up the menu of the parameter's values when clicked; the wheel, the step keys and a right click change
    // the value without the menu.
    class CGUIInvisibleParamDropDownList : public Core::THolder<CDropDownListButtonAction>,
                                           public CGUIInvisibleActionButton
    {
    public:
        // The parameter is borrowed and may be null (connected later through the action's control).
        explicit CGUIInvisibleParamDropDownList(ICaptureParam* param);
        ~CGUIInvisibleParamDropDownList() override;

        CDropDownListButtonAction& GetAction() { return m_Held; }

        CSkinParamDropDownUserControl m_DropDownControl;
    };
} // namespace Pellam::DataModel::GUIWidgets
