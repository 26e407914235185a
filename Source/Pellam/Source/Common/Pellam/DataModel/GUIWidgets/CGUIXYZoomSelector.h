#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/C2DRectangleGraphics.h"

namespace Pellam::DataModel::GUIWidgets
{
    using Graphics::C2DRectangleGraphics;

    // The selection outline of a zoom selector at its place in the widget.
    class CGUIXYZoomSelectorGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        CGUIXYZoomSelectorGraphics();
        ~CGUIXYZoomSelectorGraphics() override;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double opacity) override { return m_Rectangle.SetOpacity(opacity); }
        bool IsTransparent() const override { return true; }

        // Repaints the old and the new outline when either place or size changed; negative sides count as 0.
        void SetSelectionRectangle(const Core::C2DRectangle& rectangle);
        Core::C2DRectangle GetSelectionRectangle() const { return Core::C2DRectangle(m_Origin, m_Rectangle.GetSize()); }

        C2DRectangleGraphics m_Rectangle;

    private:
        void OnRectangleRedraw(const Core::C2DRectangle& rectangle);

        Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> m_RedrawRelay{
            this, &CGUIXYZoomSelectorGraphics::OnRectangleRedraw};
        Core::C2DPoint m_Origin;
    };

    class CGUIXYZoomSelector;

    // A drag with the left button selects the area to zoom into; its release writes the zooms and offsets that
    // make the area fill the view. A right click, or a left click with the reset key, puts the four back to their
    // defaults. The pointer position is written as the pad's. A selection or right press still open when the
    // control goes is released. Interface thread only.
    class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl
    {
    public:
        CGUIXYZoomSelectorMouseControl(CGUIXYZoomSelector& selector, GUI::IMouseTarget* next);
        ~CGUIXYZoomSelectorMouseControl() override;
        CGUIXYZoomSelectorMouseControl(const CGUIXYZoomSelectorMouseControl&) = delete;
        CGUIXYZoomSelectorMouseControl& operator=(const CGUIXYZoomSelectorMouseControl&) = delete;

        // A modifier index of the mouse events (0 Option, 3 Control).
        void SetResetModifierKey(int key) { m_ResetModifierKey = key; }
        int GetResetModifierKey() const { return m_ResetModifierKey; }
        bool IsSelecting() const { return m_Selecting; }

        bool OnLeftButtonDown(const GUI::IMouseEvent& event) override;
        bool OnLeftButtonUp(const GUI::IMouseEvent& event) override;
        bool OnRightButtonDown(const GUI::IMouseEvent& event) override;
        bool OnRightButtonUp(const GUI::IMouseEvent& event) override;
        bool OnMouseDrag(const GUI::IMouseEvent& event) override;

    private:
        void CaptureViewControls();
        void ResetViewControls();
        void ReleaseViewControls();
        void WriteView(const Core::C2DPoint& release);

        CGUIXYZoomSelector& m_Selector;
        Core::C2DPoint m_Start;
        bool m_Selecting = false;
        // The four view controls are captured by a gesture.
        bool m_Captured = false;
        int m_ResetModifierKey = 0;
    };

    // A transparent area for zooming into part of a view: see the mouse control. The members are what the skin
    // builds and binds.
    class CGUIXYZoomSelector : public GUI::CLightWidget
    {
    public:
        // Every parameter is borrowed and may be null (connected later); note the order.
        CGUIXYZoomSelector(ICaptureParam* x, ICaptureParam* y, ICaptureParam* xZoom, ICaptureParam* xOffset,
                           ICaptureParam* yZoom, ICaptureParam* yOffset);
        ~CGUIXYZoomSelector() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        Controls::CParamControl m_XControl;
        Controls::CParamControl m_YControl;
        Controls::CParamControl m_XZoomControl;
        Controls::CParamControl m_YZoomControl;
        Controls::CParamControl m_XOffsetControl;
        Controls::CParamControl m_YOffsetControl;
        CGUIXYZoomSelectorGraphics m_Graphics;
        CGUIXYZoomSelectorMouseControl m_MouseControl;
    };
} // namespace Pellam::DataModel::GUIWidgets
