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
    // Pen styles of lines: stored, drawn solid.
    enum EPenStyle : int
    {
        kPenSolid = 0,
        kPenDash = 1,
        kPenDot = 2,
        kPenDashDot = 3,
        kPenDashDotDot = 4,
    };

    // A curve sampled at regular steps across the visible window of its x axis and painted as a line, as bars from
    // the y axis' default value or as a filled area, horizontally or rotated by a quarter turn (the viewer's
    // orientation). Only the samples inside the surface's clip, and one step either side, are evaluated. A y value
    // at an infinite position is drawn one height beyond the edge; a value that is not a number leaves a gap.
    class CCurveGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        enum EGraphStyle : int
        {
            kCurve = 0,
            kBarGraph = 1,
            kFilled = 2,
        };

        // The most samples per pixel.
        static constexpr float kMaxSampleRate = 8.0f;

        explicit CCurveGraphics(Controls::ICurveViewer& viewer);
        ~CCurveGraphics() override;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override { return true; }

        void SetColor(const Core::CColor& color);
        void SetPenStyle(int style);
        void SetGraphStyle(int style);
        int GetGraphStyle() const { return m_GraphStyle; }
        void SetClampPositions(bool clamp);
        // Samples per pixel of a continuous x axis; a rate that is not above 0 is refused, one above the most is
        // lowered to it.
        void SetSampleRate(float rate);
        float GetSampleRate() const { return m_SampleRate; }
        void SetAntiAlias(bool antiAlias);
        bool IsAntiAlias() const { return m_AntiAlias; }
        // A cairo antialias value; 0 is stored without a repaint.
        void SetAntiAliasMode(int mode);
        int GetAntiAliasMode() const { return m_AntiAliasMode; }
        void SetLineWidth(double width);

        // How far the zoomed curve reaches beyond the graphics, for scroll bars.
        double GetXExtraPixels() const;
        double GetYExtraPixels() const;
        Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_ExtraPixelsChangedEvent; }

    private:
        // The sampling of one repaint: count, step along the axis, length along and across it.
        struct CSampling;

        void OnExtraPixelsChanged();
        void OnViewerChanged();
        template <class T> void Store(T& field, const T& value);
        // The y position at an x position with infinities one height beyond the edges.
        double GetPosition(double t) const;
        double GetBaseline() const;
        void DrawCurve(Graphics::IDrawSurface& surface, const CSampling& sampling, double c, double w) const;
        void DrawBars(Graphics::IDrawSurface& surface, const CSampling& sampling, double c, double w) const;
        void DrawFilled(Graphics::IDrawSurface& surface, const CSampling& sampling, double c, double w) const;

        Controls::ICurveViewer& m_Viewer;
        Core::CColor m_Color{0, 0, 0};
        int m_PenStyle = kPenSolid;
        int m_GraphStyle = kCurve;
        Core::CEventProvider m_ExtraPixelsChangedEvent;
        bool m_ClampPositions = false;
        float m_SampleRate = 1.0f;
        double m_Opacity = 1.0;
        bool m_AntiAlias = false;
        int m_AntiAliasMode = 6;
        double m_LineWidth = 1.0;
        Core::TCommand<CCurveGraphics> m_ExtraPixelsCommand{this, &CCurveGraphics::OnExtraPixelsChanged};
        Core::TCommand<CCurveGraphics> m_RedrawCommand{this, &CCurveGraphics::OnViewerChanged};
    };
} // namespace Pellam::DataModel::GUIWidgets
