#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

namespace Pellam::DataModel::Controls
{
    class ICurveViewer;
}

namespace Pellam::DataModel::GUIWidgets
{
    // A parametric curve: for t from 0 to 1 in a fixed number of steps, the x curve's y position gives the
    // horizontal place and the y curve's y position the vertical one (upwards), painted as dots or as a line.
    // Infinite positions are drawn one size beyond the edge; a position that is not a number breaks the line and
    // leaves its dot out.
    class CXYCurvesGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        enum EGraphStyle : int
        {
            kDots = 0,
            kCurve = 1,
        };

        // The most points a repaint evaluates, whatever the positions count.
        static constexpr int kMaxPoints = 65536;

        CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer);
        ~CXYCurvesGraphics() override;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint&) const override { return true; }
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return true; }

        void SetColor(const Core::CColor& color);
        void SetPenStyle(int style);
        void SetGraphStyle(int style);
        int GetGraphStyle() const { return m_GraphStyle; }
        void SetClampPositions(bool clamp);
        // Points of the plot; a repaint takes at most kMaxPoints of them.
        void SetPositionsCount(int count);
        int GetPositionsCount() const { return m_PositionsCount; }
        void SetAntiAlias(bool antiAlias);
        bool IsAntiAlias() const { return m_AntiAlias; }
        // A cairo antialias value; 0 is stored without a repaint.
        void SetAntiAliasMode(int mode);
        int GetAntiAliasMode() const { return m_AntiAliasMode; }
        void SetLineWidth(double width);

        double GetXExtraPixels() const;
        double GetYExtraPixels() const;
        Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_ExtraPixelsChangedEvent; }

    private:
        void OnExtraPixelsChanged();
        void OnViewerChanged();
        template <class T> void Store(T& field, const T& value);

        Controls::ICurveViewer& m_XViewer;
        Controls::ICurveViewer& m_YViewer;
        Core::CColor m_Color{0, 0, 0};
        int m_PenStyle = 0;
        int m_GraphStyle = kDots;
        Core::CEventProvider m_ExtraPixelsChangedEvent;
        bool m_ClampPositions = false;
        bool m_AntiAlias = false;
        int m_AntiAliasMode = 6;
        int m_PositionsCount = 1024;
        double m_Opacity = 1.0;
        double m_LineWidth = 1.0;
        Core::TCommand<CXYCurvesGraphics> m_ExtraPixelsCommand{this, &CXYCurvesGraphics::OnExtraPixelsChanged};
        Core::TCommand<CXYCurvesGraphics> m_RedrawCommand{this, &CXYCurvesGraphics::OnViewerChanged};
    };
} // namespace Pellam::DataModel::GUIWidgets
