#pragma once

#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/CMouseTarget.h"

namespace Pellam::GUI
{
    class ILightWidget;
}

namespace Pellam::DataModel::Controls
{
    class IParamControl;
}

namespace Pellam::DataModel::GUIWidgets
{
    class CPushableWidgetState;

    // The gestures of a parameter button: a click (or a step key) moves the parameter to its next position, looping
    // or stopping at the last one; a right click, a reset-modifier click or the 'd' key reset it to its default.
    // Each gesture is one edit, bracketed by the control's Capture and Release. A gesture still open when the
    // widget loses the focus or the control goes is ended without a click. Everything is borrowed; the
    // widget, the parameter control and the state must outlive the control. Interface thread only.
    class CButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
    {
    public:
        CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard, GUI::ILightWidget* widget,
                           Controls::IParamControl* control, CPushableWidgetState* state);
        ~CButtonUserControl() override;
        CButtonUserControl(const CButtonUserControl&) = delete;
        CButtonUserControl& operator=(const CButtonUserControl&) = delete;

        void SetLoop(bool loop) { m_Loop = loop; }
        bool IsLoop() const { return m_Loop; }
        // A modifier index of the mouse events (0 Option, 3 Control).
        void SetResetModifierKey(int key) { m_ResetModifierKey = key; }
        int GetResetModifierKey() const { return m_ResetModifierKey; }

        // Presses or releases the button; a release with click steps the parameter first.
        void Push(bool pushed, bool click);
        bool IsPushedState() const;

        bool OnLeftButtonDown(const GUI::IMouseEvent& event) override;
        bool OnLeftButtonUp(const GUI::IMouseEvent& event) override;
        bool OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        bool OnRightButtonDown(const GUI::IMouseEvent& event) override;
        bool OnRightButtonUp(const GUI::IMouseEvent& event) override;
        bool OnMouseEnter(const GUI::IMouseEvent& event) override;
        bool OnMouseLeave(const GUI::IEvent& event) override;

        bool WantsKey(const GUI::IKeyEvent& event) override;
        bool OnKeyDown(const GUI::IKeyEvent& event) override;
        bool OnKeyUp(const GUI::IKeyEvent& event) override;
        // Ends a gesture whose key up will not come.
        bool OnFocusLost(const GUI::IEvent& event) override;

    private:
        void OwnLeftButtonDown(const GUI::IMouseEvent& event);
        // Unpushes and releases without stepping.
        void Abandon();

        GUI::ILightWidget* m_Widget;
        Controls::IParamControl* m_Control;
        CPushableWidgetState* m_State;
        bool m_PushedWhenLeft = false;
        bool m_Loop = true;
        int m_ResetModifierKey = 0;
    };

    // Whether a key code is one of the step keys: Return, the arrows, Page Up and Page Down.
    bool IsStepKey(int keyCode);
} // namespace Pellam::DataModel::GUIWidgets
