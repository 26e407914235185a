#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CParamScratchPad.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/DataModel/IParamViewer.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CImageCatalog.h"

#include <cstdint>

namespace Pellam::Graphics
{
    class ISharedBitmap;
}

namespace Pellam::DataModel::GUIWidgets
{
    // A thumb picture whose anchor sits on the point of two parameters' positions: X from left to right, Y from
    // bottom to top, over the rectangle less its margins. Only the thumb is drawn and takes the mouse; a move
    // repaints only its old and new places. The state and the viewers are borrowed and must outlive the graphics.
    // Interface thread only.
    class CImageJoystickGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        using StateValue = Core::TIConstValue<PushableWidget::EStateValue>;

        CImageJoystickGraphics(StateValue& state, Controls::IParamViewer& x, Controls::IParamViewer& y);
        ~CImageJoystickGraphics() override;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return true; }

        // The thumb of one state (0 disabled to 4 pushed; others are ignored); no repaint.
        void SetThumbImage(int state, Graphics::ISharedBitmap& image, Graphics::ISharedBitmap* mask = nullptr);
        void SetThumbAlphaImage(int state, Graphics::ISharedBitmap& image, Graphics::ISharedBitmap* mask,
                                std::uint8_t alpha);
        // The normal thumb's size.
        Core::C2DSize GetThumbSize() const;
        void SetHMargin(int margin);
        void SetVMargin(int margin);
        int GetHMargin() const { return m_HMargin; }
        int GetVMargin() const { return m_VMargin; }
        Core::IEventProvider& GetMarginsChangedEvent() { return m_MarginsChangedEvent; }
        // -1 on an axis: the middle of the thumb.
        void SetThumbAnchor(const Core::C2DPoint& anchor) { m_Anchor = anchor; }
        Core::C2DPoint GetThumbAnchor() const;
        // The thumb's top-left corner for the present positions.
        Core::C2DPoint GetThumbPosition() const;

    private:
        void OnMove();
        void OnStateChanged() { RedrawAll(); }

        StateValue& m_State;
        Controls::IParamViewer& m_X;
        Controls::IParamViewer& m_Y;
        Graphics::CDynamicImageCatalog m_Thumbs{PushableWidget::kPushed + 1};
        Core::C2DPoint m_Anchor{-1, -1};
        Core::C2DPoint m_ThumbPosition;
        int m_HMargin = 0;
        int m_VMargin = 0;
        double m_Opacity = 1.0;
        Core::CEventProvider m_MarginsChangedEvent;
        Core::TCommand<CImageJoystickGraphics> m_MoveCommand{this, &CImageJoystickGraphics::OnMove};
        Core::TCommand<CImageJoystickGraphics> m_StateCommand{this, &CImageJoystickGraphics::OnStateChanged};
    };

    // A thumb moved over a rectangle by two parameters (X, Y), with the scratch pad's gestures on those and a
    // third (Z): the drag ranges follow the size less the margins, so the thumb follows the pointer.
    class CGUIImageParamJoystick : public GUI::CLightWidget
    {
    public:
        // The parameters are borrowed and may be null (connected later).
        CGUIImageParamJoystick(ICaptureParam* x, ICaptureParam* y, ICaptureParam* z);
        ~CGUIImageParamJoystick() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        void SetFineEditEnabled(bool enabled);
        // The drag and key ranges of X and Y: the size less both margins.
        void UpdatePixelRanges();

        Controls::CParamControl m_XControl;
        Controls::CParamControl m_YControl;
        Controls::CParamControl m_ZControl;
        CPushableWidgetState m_State{this};
        CImageJoystickGraphics m_Graphics{m_State, m_XControl, m_YControl};
        CScratchPadMouseControl m_MouseControl;
        CScratchPadKeyboardControl m_KeyboardControl;

    private:
        Core::TCommand<CGUIImageParamJoystick> m_RangeCommand{this, &CGUIImageParamJoystick::UpdatePixelRanges};
    };
} // namespace Pellam::DataModel::GUIWidgets
