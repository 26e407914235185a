#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CActionControl.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

namespace Pellam::DataModel::GUIWidgets
{
    // Holds a parameter at its maximum while the switch is held down (mouse or step key) and puts it back to its
    // minimum when it is let go; each hold is one edit. A hold still open when the widget loses the focus or the
    // control goes is let go first. Everything is borrowed. Interface thread only.
    class CToggleSwitchUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
    {
    public:
        // The switch's widget is not needed for its gestures.
        CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                 GUI::ILightWidget* widget, Controls::IParamControl* control,
                                 CPushableWidgetState* state);
        ~CToggleSwitchUserControl() override;
        CToggleSwitchUserControl(const CToggleSwitchUserControl&) = delete;
        CToggleSwitchUserControl& operator=(const CToggleSwitchUserControl&) = delete;

        void SetDown(bool down);
        bool IsDown() const { return m_Down; }

        bool OnLeftButtonDown(const GUI::IMouseEvent& event) override;
        bool OnLeftButtonUp(const GUI::IMouseEvent& event) override;
        bool OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        bool OnMouseEnter(const GUI::IMouseEvent& event) override;
        bool OnMouseLeave(const GUI::IEvent& event) override;

        bool WantsKey(const GUI::IKeyEvent& event) override;
        bool OnKeyDown(const GUI::IKeyEvent& event) override;
        bool OnKeyUp(const GUI::IKeyEvent& event) override;
        bool OnFocusLost(const GUI::IEvent& event) override;

    private:
        Controls::IParamControl* m_Control;
        CPushableWidgetState* m_State;
        bool m_Down = false;
        bool m_DownWhenLeft = false;
    };

    // An image switch bound to a parameter of two positions, at its maximum exactly while held.
    class CGUIImageParamToggleSwitch : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later).
        explicit CGUIImageParamToggleSwitch(ICaptureParam* param);
        ~CGUIImageParamToggleSwitch() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        Controls::CParamControl m_Control;
        CPushableWidgetState m_State{this};
        CPushableImageWidgetGraphics m_Graphics{m_State};
        CToggleSwitchUserControl m_UserControl;
    };

    // Draws nothing and takes clicks over its whole rectangle to run an action (and another on a right click);
    // enabled while its action is.
    class CGUIInvisibleActionButton : public GUI::CLightWidget
    {
    public:
        // Both actions are borrowed and may be null.
        CGUIInvisibleActionButton(const Objects::IConstAction* action, const Objects::IConstAction* rightAction);
        ~CGUIInvisibleActionButton() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        Objects::CActionControl m_ActionControl;
        Objects::CActionControl m_RightActionControl;
        CPushableWidgetState m_State{this};
        Graphics::C2DEmptyGraphics m_Graphics{true};
        CActionButtonUserControl m_UserControl;

    private:
        void UpdateEnabled();

        Core::TCommand<CGUIInvisibleActionButton> m_EnableCommand{this, &CGUIInvisibleActionButton::UpdateEnabled};
    };
} // namespace Pellam::DataModel::GUIWidgets
