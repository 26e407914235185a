#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

namespace Pellam::DataModel::Controls
{
    class IParamViewerConfig;
}

namespace Pellam::DataModel::GUIWidgets
{
    // A grid whose lines sit on the positions of two axis configurations: vertical lines on the x axis' positions,
    // horizontal ones on the y axis', each set anchored at the axis' default value with an origin line through it,
    // and subdivision lines between grid lines. Follows the configurations (borrowed) and their zoom.
    class CGridGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig);
        ~CGridGraphics() override;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return true; }

        void SetXLinesVisible(bool visible);
        void SetYLinesVisible(bool visible);
        void SetLineColor(const Core::CColor& color);
        void SetLinePenStyle(int style);
        void SetLineWidth(double width);
        void SetOriginColor(const Core::CColor& color);
        void SetOriginPenStyle(int style);
        void SetOriginLineWidth(double width);
        void SetSubdivColor(const Core::CColor& color);
        void SetSubdivPenStyle(int style);
        void SetSubdivLineWidth(double width);
        // Lines between two grid lines; at most one per pixel of the axis is drawn.
        void SetXSubdivCount(int count);
        void SetYSubdivCount(int count);
        int GetXSubdivCount() const { return m_XSubdivCount; }
        int GetYSubdivCount() const { return m_YSubdivCount; }

        // How far the zoomed content reaches beyond the graphics, for scroll bars.
        double GetXExtraPixels() const;
        double GetYExtraPixels() const;
        Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_ExtraPixelsChangedEvent; }

    private:
        // The colour, pen style and width of one kind of line.
        struct CLineStyle
        {
            Core::CColor m_Color{0, 0, 0};
            int m_PenStyle = 0;
            double m_Width = 1.0;
        };

        void OnExtraPixelsChanged();
        void OnConfigChanged();
        void ApplyStyle(Graphics::IDrawSurface& surface, const CLineStyle& style) const;
        void DrawVerticalLines(Graphics::IDrawSurface& surface) const;
        void DrawHorizontalLines(Graphics::IDrawSurface& surface) const;
        void DrawVertical(Graphics::IDrawSurface& surface, double x) const;
        void DrawHorizontal(Graphics::IDrawSurface& surface, double y) const;
        template <class T> void Store(T& field, const T& value);

        Controls::IParamViewerConfig& m_XConfig;
        Controls::IParamViewerConfig& m_YConfig;
        bool m_XLinesVisible = true;
        bool m_YLinesVisible = true;
        CLineStyle m_Line;
        CLineStyle m_Origin;
        CLineStyle m_Subdiv;
        Core::CEventProvider m_ExtraPixelsChangedEvent;
        int m_XSubdivCount = 0;
        int m_YSubdivCount = 0;
        Core::TCommand<CGridGraphics> m_ExtraPixelsCommand{this, &CGridGraphics::OnExtraPixelsChanged};
        Core::TCommand<CGridGraphics> m_RedrawCommand{this, &CGridGraphics::OnConfigChanged};
        double m_Opacity = 1.0;
    };
} // namespace Pellam::DataModel::GUIWidgets
