#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

#include <memory>

namespace Pellam::DataModel::GUIWidgets
{
    class CPushableWidgetState;
    class CGUISysParamFineEditDialog;

    // The mouse gestures of a pad over three parameters: a drag moves X (right raises) and Y (up raises) by the
    // pointer's travel over their pixel ranges, always from where the drag (re)started, a tenth as fast with
    // Shift; the wheel moves Z; a reset-modifier click or a right click resets all three. Each gesture is one edit
    // of the parameters it moves; a gesture still open when the control goes is ended. Everything is borrowed; the
    // state may be null. Interface thread only.
    class CScratchPadMouseControl : public GUI::CMouseTarget
    {
    public:
        CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget* widget, Controls::IParamControl* x,
                                Controls::IParamControl* y, Controls::IParamControl* z, CPushableWidgetState* state);
        ~CScratchPadMouseControl() override;
        CScratchPadMouseControl(const CScratchPadMouseControl&) = delete;
        CScratchPadMouseControl& operator=(const CScratchPadMouseControl&) = delete;

        // A modifier index of the mouse events (0 Option, 3 Control).
        void SetResetModifierKey(int key) { m_ResetModifierKey = key; }
        int GetResetModifierKey() const { return m_ResetModifierKey; }
        // Pixels for the whole range of each parameter; 0 freezes that axis.
        void SetXPixelRange(int pixels) { m_XRange = pixels; }
        void SetYPixelRange(int pixels) { m_YRange = pixels; }
        void SetZPixelRange(int pixels) { m_ZRange = pixels; }
        double GetXPixelRange() const { return m_XRange; }
        double GetYPixelRange() const { return m_YRange; }
        double GetZPixelRange() const { return m_ZRange; }
        void SetFineEditEnabled(bool enabled) { m_EditEnabled = enabled; }
        bool IsFineEditEnabled() const { return m_EditEnabled; }
        bool IsDragging() const { return m_Dragging; }

        // Ends every gesture without its button up.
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
        // Opens the fine edit dialog of Z with its top-left corner at a point of the screen, in place of the one
        // opened before.
        virtual void OpenFineEditDialog(const Core::C2DPoint& screenPoint);

    private:
        Core::C2DPoint ScreenPoint(const GUI::IMouseEvent& event) const;
        void SetXYFine(bool fine);
        bool IsXYFine() const;

        GUI::ILightWidget* m_Widget;
        Controls::IParamControl* m_X;
        Controls::IParamControl* m_Y;
        Controls::IParamControl* m_Z;
        CPushableWidgetState* m_State;
        bool m_Dragging = false;
        // The controls whose edit a right click began.
        bool m_RightEdits[3] = {};
        bool m_Fine = false;
        int m_ResetModifierKey = 0;
        Core::C2DPoint m_StartPoint;
        Core::C2DPoint m_LastPoint;
        double m_XStart = 0.0;
        double m_YStart = 0.0;
        double m_XRange = 40.0;
        double m_YRange = 40.0;
        double m_ZRange = 40.0;
        bool m_EditEnabled = true;
        std::unique_ptr<CGUISysParamFineEditDialog> m_Dialog;
    };

    // The keys of a pad over three parameters: the arrows step X and Y, Page Up and Page Down step Y by five,
    // '+' and '-' raise and lower Z's value whichever way it turns, 'D' resets all three, 'E' opens the fine
    // edit dialog of Z. A step captures at key down and releases at the key up; a key gesture still open when the
    // focus or the control goes is released. Everything is borrowed. Interface thread only.
    class CScratchPadKeyboardControl : public GUI::CKeyboardTarget
    {
    public:
        CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget* widget, Controls::IParamControl* x,
                                   Controls::IParamControl* y, Controls::IParamControl* z);
        ~CScratchPadKeyboardControl() override;
        CScratchPadKeyboardControl(const CScratchPadKeyboardControl&) = delete;
        CScratchPadKeyboardControl& operator=(const CScratchPadKeyboardControl&) = delete;

        void SetXPixelRange(int pixels) { m_XRange = pixels; }
        void SetYPixelRange(int pixels) { m_YRange = pixels; }
        void SetZPixelRange(int pixels) { m_ZRange = pixels; }
        void SetFineEditEnabled(bool enabled) { m_EditEnabled = enabled; }
        bool IsFineEditEnabled() const { return m_EditEnabled; }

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
        void EndKeyEdits();

        GUI::ILightWidget* m_Widget;
        Controls::IParamControl* m_X;
        Controls::IParamControl* m_Y;
        Controls::IParamControl* m_Z;
        double m_XRange = 40.0;
        double m_YRange = 40.0;
        double m_ZRange = 40.0;
        bool m_EditEnabled = true;
        // The controls whose edit a key began (X, Y, Z).
        bool m_KeyEdits[3] = {};
        std::unique_ptr<CGUISysParamFineEditDialog> m_Dialog;
    };

    // The step of one wheel notch or key on a control with a pixel range: one position when the parameter has
    // positions (none with a single one), else a pixel of the range, a fine factor finer in fine mode.
    double GetPadStep(const Controls::IParamControl& control, double pixelRange);

    // An invisible pad over up to three parameters: dragging moves X and Y, the wheel Z, the keys all three. It
    // paints nothing and takes the mouse over its whole rectangle.
    class CParamScratchPad : public GUI::CLightWidget
    {
    public:
        // The parameters are borrowed and may be null (connected later).
        CParamScratchPad(ICaptureParam* x, ICaptureParam* y, ICaptureParam* z);
        ~CParamScratchPad() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        void SetXPixelRange(int pixels);
        void SetYPixelRange(int pixels);
        void SetZPixelRange(int pixels);
        int GetXPixelRange() const;
        int GetYPixelRange() const;
        int GetZPixelRange() const;
        void SetFineEditEnabled(bool enabled);

        Controls::CParamControl m_XControl;
        Controls::CParamControl m_YControl;
        Controls::CParamControl m_ZControl;
        Graphics::C2DEmptyGraphics m_Graphics{true};
        CScratchPadMouseControl m_MouseControl;
        CScratchPadKeyboardControl m_KeyboardControl;
    };
} // namespace Pellam::DataModel::GUIWidgets
