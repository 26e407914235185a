#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CActionControl.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CMouseTarget.h"

#include <memory>

namespace Pellam::DataModel::GUIWidgets
{
    // The gestures of an action button: a completed click (or Return) runs the action, a right click the right-click
    // action; with execute on mouse down the press runs it. Both action controls are captured while the button is
    // pushed. The action runs inside the event and may delete the widget: nothing of the control is touched after
    // that. A push still open when the widget loses the focus or the control goes is ended without running
    // anything. Everything is borrowed. Interface thread only.
    class CActionButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
    {
    public:
        using ActionControl = Objects::CActionControl;

        CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                 GUI::ILightWidget* widget, ActionControl* action, ActionControl* rightAction,
                                 CPushableWidgetState* state);
        ~CActionButtonUserControl() override;
        CActionButtonUserControl(const CActionButtonUserControl&) = delete;
        CActionButtonUserControl& operator=(const CActionButtonUserControl&) = delete;

        void SetExecuteOnMouseDown(bool execute) { m_ExecuteOnMouseDown = execute; }
        bool IsExecuteOnMouseDown() const { return m_ExecuteOnMouseDown; }

        // Presses or releases the button (0 left, 1 right; others do nothing), running the button's action when
        // execute allows. False when the control was deleted meanwhile: the caller returns at once.
        bool Push(bool pushed, bool execute, int button);
        bool IsPushedState() const;

        bool OnLeftButtonDown(const GUI::IMouseEvent& event) override;
        bool OnLeftButtonUp(const GUI::IMouseEvent& event) override;
        bool OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        bool OnRightButtonDown(const GUI::IMouseEvent& event) override;
        bool OnRightButtonUp(const GUI::IMouseEvent& event) override;
        bool OnRightDoubleClick(const GUI::IMouseEvent& event) override;
        bool OnMouseEnter(const GUI::IMouseEvent& event) override;
        bool OnMouseLeave(const GUI::IEvent& event) override;

        bool WantsKey(const GUI::IKeyEvent& event) override;
        bool OnKeyDown(const GUI::IKeyEvent& event) override;
        bool OnKeyUp(const GUI::IKeyEvent& event) override;
        bool OnFocusLost(const GUI::IEvent& event) override;

    private:
        // Runs the button's action; false when the control died in it.
        bool Run(int button);
        bool IsMouseOver() const;
        void CaptureBoth();
        void ReleaseBoth();
        // Unpushes and releases without running anything.
        void Abandon();
        // The double-click of either button: a press and a release, then the event passed on.
        bool DoubleClick(const GUI::IMouseEvent& event, int button);

        GUI::ILightWidget* m_Widget;
        ActionControl* m_Actions[2];
        CPushableWidgetState* m_State;
        bool m_PushedWhenLeft = false;
        bool m_ExecuteOnMouseDown = false;
        // Expires with the control.
        std::shared_ptr<int> m_LifeToken = std::make_shared<int>(0);
    };

    // A button showing one picture per pushable state that runs an action when clicked, and another on a right
    // click. It is enabled while its action is. The code that builds it reaches its members directly.
    class CGUIImageActionButton : public GUI::CLightWidget
    {
    public:
        // Both actions are borrowed and may be null.
        CGUIImageActionButton(const Objects::IConstAction* action, const Objects::IConstAction* rightAction);
        ~CGUIImageActionButton() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        Objects::CActionControl m_ActionControl;
        Objects::CActionControl m_RightActionControl;
        CPushableWidgetState m_State{this};
        CPushableImageWidgetGraphics m_Graphics{m_State};
        CActionButtonUserControl m_UserControl;

    private:
        void UpdateEnabled();

        Core::TCommand<CGUIImageActionButton> m_EnableCommand{this, &CGUIImageActionButton::UpdateEnabled};
    };
} // namespace Pellam::DataModel::GUIWidgets
