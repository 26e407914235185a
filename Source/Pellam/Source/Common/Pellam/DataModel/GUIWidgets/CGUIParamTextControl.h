#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/CParamTextViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CTextDrawer.h"

namespace Pellam::DataModel::GUIWidgets
{
    // A text in the colour of its widget's state (0 disabled, 1 normal, 2 focused, 3 mouse over, 4 pushed; all black
    // at first). It follows the drawer's size (a text that sizes the drawer sizes the graphics) and takes the mouse
    // over its whole rectangle, transparent background included. The text and the state are borrowed.
    class CTextControlGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        CTextControlGraphics(Core::TIConstValue<const char*>& text, CPushableWidgetState& state);
        ~CTextControlGraphics() override;

        void Draw(Graphics::IDrawSurface& surface) const override { m_Drawer.Draw(surface); }
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double opacity) override { return m_Drawer.SetOpacity(opacity); }
        bool IsTransparent() const override { return m_Drawer.IsTransparent(); }
        // The drawer first, then the graphics, each only when the size differs.
        void SetSize(const Core::C2DSize& size) override;

        // A state outside 0..4 is ignored; the drawer changes colour only when the state shown changes colour.
        void SetTextColor(int state, const Core::CColor& color);
        const Core::CColor& GetTextColor(int state) const;

        // Font, layout, fit, background and size settings.
        Graphics::CTextDrawer& GetDrawer() { return m_Drawer; }

    private:
        void ApplyStateColor();
        void OnDrawerRedraw(const Core::C2DRectangle& rectangle) { m_RedrawEvent.Notify(rectangle); }
        void OnDrawerSizeChanged() { SetSize(m_Drawer.GetSize()); }

        Graphics::CTextDrawer m_Drawer;
        Core::CColor m_Colors[PushableWidget::kPushed + 1];
        Core::TArgCommand<CTextControlGraphics, const Core::C2DRectangle&> m_RedrawForwarder{
            this, &CTextControlGraphics::OnDrawerRedraw};
        Core::TCommand<CTextControlGraphics> m_StateListener{this, &CTextControlGraphics::ApplyStateColor};
        Core::TCommand<CTextControlGraphics> m_SizeFollower{this, &CTextControlGraphics::OnDrawerSizeChanged};
        CPushableWidgetState& m_State;
    };

    // A parameter's value as text that the user edits as a knob: drag, wheel, keys, reset to the default, and a
    // fine edit dialog on a double-click or 'E'. The text shows in the colour of the widget's state.
    class CGUIParamTextControl : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later to the control and the text viewer); with
        // transparent the background is not painted.
        CGUIParamTextControl(ICaptureParam* param, bool transparent);
        ~CGUIParamTextControl() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        // The drag axis: vertical by default.
        void SetHorizontal(bool horizontal) { m_MouseControl.SetHorizontal(horizontal); }
        // Pixels of travel for the whole range, for the drag and the keys alike (60 by default).
        void SetPixelRange(int pixels);
        // A modifier index of the mouse events (0 Option, 3 Control).
        void SetResetModifierKey(int key) { m_MouseControl.SetResetModifierKey(key); }

        Controls::CParamControl m_Control;
        Controls::CParamTextViewer m_TextViewer;
        CPushableWidgetState m_State{this};
        CTextControlGraphics m_Graphics{m_TextViewer, m_State};
        CParamKnobMouseControl m_MouseControl;
        CParamKnobKeyboardControl m_KeyboardControl;
    };

    // A parameter's value as text, for display only: it takes no mouse input, so clicks reach what lies below.
    class CGUIParamTextWidget : public GUI::CLightWidget
    {
    public:
        // The parameter is borrowed and may be null (connected later to the text viewer).
        explicit CGUIParamTextWidget(ICaptureParam* param);
        ~CGUIParamTextWidget() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Drawer; }
        using GUI::CLightWidget::GetGraphics;

        Controls::CParamTextViewer m_TextViewer;
        Graphics::CTextDrawer m_Drawer{m_TextViewer};
    };
} // namespace Pellam::DataModel::GUIWidgets
