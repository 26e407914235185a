#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CSurfaceViewer.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CHSVColorGradient.h"

namespace Pellam::DataModel::GUIWidgets
{
    // A surface as a flat image: the surface is sampled on a grid of the x and y axes (one sample per pixel times
    // the sample rate on a continuous axis, one per position on a stepped one), each sample coloured on the
    // gradient by its z position, and the samples scaled onto the graphics with bilinear filtering. Horizontal:
    // x left to right and y bottom to top; vertical: x bottom to top and y left to right.
    class CGUISurfaceColorMapDrawer : public Graphics::C2DGraphicsBase
    {
    public:
        explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
        ~CGUISurfaceColorMapDrawer() override;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return false; }

        void SetLowColor(const Core::CColor& color);
        void SetHighColor(const Core::CColor& color);
        // Samples per pixel of a continuous axis; a rate that is not above 0 is refused, one above 8 lowered to 8.
        void SetSampleRate(float rate);
        float GetSampleRate() const { return m_SampleRate; }
        void SetAntiAliasOff(bool off);
        // 0 horizontal, 1 vertical.
        void SetOrientation(int orientation);
        int GetOrientation() const { return m_Orientation; }

        double GetXExtraPixels() const;
        double GetYExtraPixels() const;
        Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_ExtraPixelsChangedEvent; }
        Core::IEventProvider& GetSettingsChangedEvent() { return m_SettingsChangedEvent; }

        // The samples of the last drawing, kept between drawings.
        const Graphics::CDIBBitmap& GetBitmap() const { return m_Bitmap; }

    private:
        void OnExtraPixelsChanged();
        void OnViewerChanged();

        Controls::ISurfaceViewer& m_Viewer;
        Core::CColor m_LowColor{0, 0, 0};
        Core::CColor m_HighColor{255, 255, 255};
        Core::CEventProvider m_SettingsChangedEvent;
        Core::CEventProvider m_ExtraPixelsChangedEvent;
        float m_SampleRate = 1.0f;
        bool m_AntiAliasOff = false;
        mutable Graphics::CDIBBitmap m_Bitmap{Core::C2DSize(0, 0), 32};
        Core::TCommand<CGUISurfaceColorMapDrawer> m_ExtraPixelsCommand{this,
                                                                        &CGUISurfaceColorMapDrawer::OnExtraPixelsChanged};
        Core::TCommand<CGUISurfaceColorMapDrawer> m_RedrawCommand{this, &CGUISurfaceColorMapDrawer::OnViewerChanged};
        Graphics::CHSVColorGradient m_Gradient;
        int m_Orientation = 0;
        double m_Opacity = 1.0;
    };

    // A surface of the data model as a colour image. Not mouse-sensitive.
    class CGUISurfaceColorMap : public GUI::CLightWidget
    {
    public:
        explicit CGUISurfaceColorMap(IConstCaptureSurface* surface = nullptr);
        ~CGUISurfaceColorMap() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Drawer; }
        using CLightWidget::GetGraphics;
        Controls::CSurfaceViewer& GetSurfaceViewer() { return m_Viewer; }
        CGUISurfaceColorMapDrawer& GetDrawer() { return m_Drawer; }

    private:
        Controls::CSurfaceViewer m_Viewer;
        CGUISurfaceColorMapDrawer m_Drawer;
    };
} // namespace Pellam::DataModel::GUIWidgets
