#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CMouseTarget.h"

#include <memory>

namespace Pellam::GUI
{
    class ILightWidget;
}

namespace Pellam::DataModel::GUIWidgets
{
    class CGUISysParamFineEditDialog;

    // The mouse gestures of a knob on any parameter control: a drag moves the position by the pointer's travel
    // over the pixel range (up, or right when horizontal), always from where the drag (re)started; Shift moves a
    // tenth as fast (the control's fine factor) and re-anchors where it is pressed or let go, so the value never
    // jumps; the wheel steps one position per notch (or the pixel range's step on a continuous parameter); a
    // reset-modifier click or a right click resets to the default. Each gesture is one edit, bracketed by the
    // control's Capture and Release; a gesture still open when the control goes is ended. Everything is borrowed;
    // the state may be null. Interface thread only.
    class CParamKnobMouseControl : public GUI::CMouseTarget
    {
    public:
        CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget* widget, Controls::IParamControl* control,
                               CPushableWidgetState* state);
        ~CParamKnobMouseControl() override;
        CParamKnobMouseControl(const CParamKnobMouseControl&) = delete;
        CParamKnobMouseControl& operator=(const CParamKnobMouseControl&) = delete;

        void SetHorizontal(bool horizontal) { m_Horizontal = horizontal; }
        bool IsHorizontal() const { return m_Horizontal; }
        // Pixels of pointer travel for the whole range; 0 freezes the drag.
        void SetPixelRange(int pixels) { m_PixelRange = pixels; }
        double GetPixelRange() const { return m_PixelRange; }
        // A modifier index of the mouse events (0 Option, 3 Control).
        void SetResetModifierKey(int key) { m_ResetModifierKey = key; }
        int GetResetModifierKey() const { return m_ResetModifierKey; }
        bool IsDragging() const { return m_Dragging; }

        // Ends a drag without a button up: unpushes and releases.
        void Abandon();

        bool OnLeftButtonDown(const GUI::IMouseEvent& event) override;
        bool OnLeftButtonUp(const GUI::IMouseEvent& event) override;
        bool OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        bool OnRightButtonDown(const GUI::IMouseEvent& event) override;
        bool OnRightButtonUp(const GUI::IMouseEvent& event) override;
        bool OnMouseDrag(const GUI::IMouseEvent& event) override;
        bool OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

        // The last fine edit dialog a double-click opened; null before the first.
        CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_Dialog.get(); }

    protected:
        // The knob's own part of a left button down (after the event went on).
        void StartGesture(const GUI::IMouseEvent& event);
        // Opens the fine edit dialog of the control with its top-left corner at a point of the screen, in place of
        // the one opened before.
        virtual void OpenFineEditDialog(const Core::C2DPoint& screenPoint);

        GUI::ILightWidget* m_Widget;
        Controls::IParamControl* m_Control;
        CPushableWidgetState* m_State;

    private:
        Core::C2DPoint ScreenPoint(const GUI::IMouseEvent& event) const;
        double FineFactor() const;

        bool m_Dragging = false;
        bool m_RightEdit = false;
        bool m_FineAtLastEvent = false;
        int m_ResetModifierKey = 0;
        Core::C2DPoint m_StartPoint;
        Core::C2DPoint m_LastPoint;
        double m_StartPosition = 0.0;
        double m_PixelRange = 60.0;
        bool m_Horizontal = false;
        std::unique_ptr<CGUISysParamFineEditDialog> m_Dialog;
    };

    // The keys of a knob on any parameter control: the arrows step by one position (or the pixel range's step on
    // a continuous parameter), Page Up and Page Down by five, '+' and '-' raise and lower the value whichever way
    // the control turns, 'D' resets and 'E' opens the fine edit dialog. A step captures at key down and releases
    // at the key up; a key gesture still open when the focus goes or the control goes is released. Everything is
    // borrowed. Interface thread only.
    class CParamKnobKeyboardControl : public GUI::CKeyboardTarget
    {
    public:
        CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, Controls::IParamControl* control,
                                  GUI::ILightWidget* widget);
        ~CParamKnobKeyboardControl() override;
        CParamKnobKeyboardControl(const CParamKnobKeyboardControl&) = delete;
        CParamKnobKeyboardControl& operator=(const CParamKnobKeyboardControl&) = delete;

        void SetPixelRange(int pixels) { m_PixelRange = pixels; }
        double GetPixelRange() const { return m_PixelRange; }
        // The step of one key press: one position, else a pixel of the range (a tenth of it in fine mode).
        double GetStep() const;

        bool WantsKey(const GUI::IKeyEvent& event) override;
        bool OnKeyDown(const GUI::IKeyEvent& event) override;
        bool OnKeyUp(const GUI::IKeyEvent& event) override;
        bool OnFocusLost(const GUI::IEvent& event) override;

        // The last fine edit dialog the 'E' key opened; null before the first.
        CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_Dialog.get(); }

    protected:
        // As the mouse control's, in place of the dialog this control opened before.
        virtual void OpenFineEditDialog(const Core::C2DPoint& screenPoint);

    private:
        bool IsOwnKey(const GUI::IKeyEvent& event) const;
        void StepBy(double steps);
        // Releases the edit that a key began, if any.
        void EndKeyEdit();

        Controls::IParamControl* m_Control;
        GUI::ILightWidget* m_Widget;
        double m_PixelRange = 60.0;
        bool m_KeyEdit = false;
        std::unique_ptr<CGUISysParamFineEditDialog> m_Dialog;
    };

    // Captures the control unless an edit already holds it (a drag while a key steps, a key while a drag runs);
    // true when this call began an edit, which its gesture must then release.
    bool BeginEdit(Controls::IParamControl& control);

    // How many steps one page key moves.
    inline constexpr double kKnobPageFactor = 5.0;

    // A film-strip knob on a parameter: the frame shows the position, the strip the state; dragged, turned with
    // the wheel, reset with a modifier click or a right click, stepped with keys.
    class CGUIImageParamKnob : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later).
        explicit CGUIImageParamKnob(ICaptureParam* param);
        ~CGUIImageParamKnob() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        void SetHorizontal(bool horizontal) { m_MouseControl.SetHorizontal(horizontal); }
        void SetPixelRange(int pixels);

        Controls::CParamControl m_Control;
        CPushableWidgetState m_State{this};
        CParamKnobGraphics m_Graphics{m_Control, m_State};
        CParamKnobMouseControl m_MouseControl;
        CParamKnobKeyboardControl m_KeyboardControl;
    };
} // namespace Pellam::DataModel::GUIWidgets
