#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CHSVColorGradient.h"

namespace Pellam::DataModel::GUIWidgets
{
    // The colour bar of a parameter axis: each value of the axis, normalised between the parameter's minimum and
    // maximum, in the gradient's colour at the place the axis' mapping gives it; the high end at the right, or at the
    // top when vertical. Follows the configuration, which it borrows.
    class CColorScaleGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        explicit CColorScaleGraphics(Controls::IParamViewerConfig& config);
        ~CColorScaleGraphics() override;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return false; }

        // Both repaint, changed or not.
        void SetLowColor(const Core::CColor& color);
        void SetHighColor(const Core::CColor& color);
        void SetVertical(bool vertical);
        bool IsVertical() const { return m_Vertical; }

    private:
        void OnConfigChanged();

        Core::TCommand<CColorScaleGraphics> m_RedrawCommand{this, &CColorScaleGraphics::OnConfigChanged};
        bool m_Vertical = false;
        Controls::IParamViewerConfig& m_Config;
        Graphics::CHSVColorGradient m_Gradient;
        // One pixel thick; grows along its length only.
        mutable Graphics::CDIBBitmap m_Bitmap{Core::C2DSize(0, 0), 32};
        double m_Opacity = 1.0;
    };

    // The legend of the colour maps: a colour bar over the range of one parameter. Not mouse-sensitive.
    class CGUIColorScaleViewer : public GUI::CLightWidget
    {
    public:
        explicit CGUIColorScaleViewer(const Objects::IConstParamInfo* info = nullptr);
        ~CGUIColorScaleViewer() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        Controls::CParamViewerConfig& GetConfig() { return m_Config; }
        CColorScaleGraphics& GetColorScaleGraphics() { return m_Graphics; }

    private:
        Controls::CParamViewerConfig m_Config;
        CColorScaleGraphics m_Graphics;
    };
} // namespace Pellam::DataModel::GUIWidgets
