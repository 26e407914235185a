#include "Pellam/DataModel/GUIWidgets/CCurveGraphics.h"

#include "Pellam/DataModel/GUIWidgets/AxisWalk.h"
#include "Pellam/DataModel/ICurveViewer.h"
#include "Pellam/DataModel/IParamViewerConfig.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/IDrawSurface.h"

#include <algorithm>
#include <cmath>

namespace Pellam::DataModel::GUIWidgets
{
    struct CCurveGraphics::CSampling
    {
        double m_Count = 0.0;
        double m_Step = 0.0;
        // Along the x axis and across it.
        double m_Length = 0.0;
        double m_Across = 0.0;
    };

    CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer) : m_Viewer(viewer)
    {
        m_Viewer.GetZoomChangedEvent().AddListener(m_ExtraPixelsCommand);
        m_SizeChangedEvent.AddListener(m_ExtraPixelsCommand);
        m_Viewer.GetChangedEvent().AddListener(m_RedrawCommand);
    }

    CCurveGraphics::~CCurveGraphics()
    {
        m_Viewer.GetZoomChangedEvent().RemoveListener(m_ExtraPixelsCommand);
        m_SizeChangedEvent.RemoveListener(m_ExtraPixelsCommand);
        m_Viewer.GetChangedEvent().RemoveListener(m_RedrawCommand);
    }

    void CCurveGraphics::OnExtraPixelsChanged()
    {
        m_ExtraPixelsChangedEvent.Notify();
    }

    void CCurveGraphics::OnViewerChanged()
    {
        RedrawAll();
    }

    bool CCurveGraphics::SetOpacity(double opacity)
    {
        m_Opacity = opacity;
        return true;
    }

    template <class T> void CCurveGraphics::Store(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        RedrawAll();
    }

    void CCurveGraphics::SetColor(const Core::CColor& color) { Store(m_Color, color); }
    void CCurveGraphics::SetPenStyle(int style) { Store(m_PenStyle, style); }
    void CCurveGraphics::SetGraphStyle(int style) { Store(m_GraphStyle, style); }
    void CCurveGraphics::SetClampPositions(bool clamp) { Store(m_ClampPositions, clamp); }
    void CCurveGraphics::SetAntiAlias(bool antiAlias) { Store(m_AntiAlias, antiAlias); }
    void CCurveGraphics::SetLineWidth(double width) { Store(m_LineWidth, width); }

    void CCurveGraphics::SetSampleRate(float rate)
    {
        if (!(rate > 0.0f))
            return;
        Store(m_SampleRate, std::min(rate, kMaxSampleRate));
    }

    void CCurveGraphics::SetAntiAliasMode(int mode)
    {
        if (mode == m_AntiAliasMode)
            return;
        m_AntiAliasMode = mode;
        if (mode != 0)
            RedrawAll();
    }

    double CCurveGraphics::GetXExtraPixels() const
    {
        return (m_Viewer.GetXConfig().GetZoom() - 1.0) * m_Size.width;
    }

    double CCurveGraphics::GetYExtraPixels() const
    {
        return (m_Viewer.GetYConfig().GetZoom() - 1.0) * m_Size.height;
    }

    double CCurveGraphics::GetPosition(double t) const
    {
        return ReplaceInfinity(m_Viewer.GetYPosition(t, m_ClampPositions));
    }

    double CCurveGraphics::GetBaseline() const
    {
        return ReplaceInfinity(m_Viewer.GetYConfig().GetDefaultPosition(false));
    }

    void CCurveGraphics::Draw(Graphics::IDrawSurface& surface) const
    {
        const int width = m_Size.width;
        const int height = m_Size.height;
        if (width <= 0 || height <= 0)
            return;
        const bool vertical = m_Viewer.IsVertical();
        CSampling sampling;
        sampling.m_Length = vertical ? height : width;
        sampling.m_Across = vertical ? width : height;
        const double count = std::trunc(m_Viewer.GetXConfig().GetZoomedPositionsCount());
        if (count == -1.0)
        {
            sampling.m_Count = std::trunc(sampling.m_Length * m_SampleRate + 0.5);
            sampling.m_Step = 1.0 / m_SampleRate;
        }
        else
        {
            if (count < 2.0)
                return;
            sampling.m_Count = count;
            const double stepWidth = (width - 1.0) / (count - 1.0);
            const double stepHeight = (height - 1.0) / (count - 1.0);
            if (!(stepWidth > 0.0) || !(stepHeight > 0.0))
                return;
            sampling.m_Step = vertical ? stepHeight : stepWidth;
        }
        if (!(sampling.m_Step > 0.0) || sampling.m_Count < 2.0)
            return;

        Graphics::CSavedDrawState saved(surface);
        Graphics::SetSourceColor(surface, m_Color, m_Opacity);
        surface.GetSettings().SetLineWidth(m_LineWidth);
        surface.GetSettings().SetAntialias(m_AntiAlias ? m_AntiAliasMode : 1);
        Graphics::IDrawTransform& transform = surface.GetTransform();
        if (vertical)
            transform.Rotate(90.0);
        else
            transform.Translate(0.0, height);
        transform.Scale(1.0, -1.0);
        transform.Translate(0.5, 0.5);

        double clipX = 0.0;
        double clipY = 0.0;
        double clipWidth = 0.0;
        double clipHeight = 0.0;
        surface.GetClipping().GetClipExtents(clipX, clipY, clipWidth, clipHeight);
        switch (m_GraphStyle)
        {
        case kCurve:
            DrawCurve(surface, sampling, clipX, clipWidth);
            break;
        case kBarGraph:
            DrawBars(surface, sampling, clipX, clipWidth);
            break;
        case kFilled:
            DrawFilled(surface, sampling, clipX, clipWidth);
            break;
        default:
            break;
        }
    }

    namespace
    {
        // The first sample index whose distance reaches the window's start less one step.
        double FirstIndex(double count, double step, double c)
        {
            if (!(c - step > 0.0))
                return 0.0;
            return std::min(std::ceil((c - step) / step), count);
        }
    } // namespace

    void CCurveGraphics::DrawCurve(Graphics::IDrawSurface& surface, const CSampling& sampling, double c,
                                   double w) const
    {
        Graphics::IDrawPath& path = surface.GetPath();
        path.Clear();
        const double last = sampling.m_Length - 1.0;
        const double across = sampling.m_Across - 1.0;
        const double end = c + sampling.m_Step + w;
        bool drawing = false;
        double k = FirstIndex(sampling.m_Count, sampling.m_Step, c);
        double lastU = -1.0;
        for (; k < sampling.m_Count; k += 1.0)
        {
            const double u = k * sampling.m_Step;
            if (!(u < end))
                break;
            const double v = GetPosition(u / last) * across;
            if (std::isnan(v))
            {
                // A value that is not a number breaks the line.
                drawing = false;
                continue;
            }
            if (drawing)
                path.LineTo(u, v);
            else
                path.MoveTo(u, v);
            drawing = true;
            lastU = u;
        }
        if (k >= sampling.m_Count && lastU >= 0.0 && lastU < last)
        {
            const double v = GetPosition(1.0) * across;
            if (drawing && !std::isnan(v))
                path.LineTo(last, v);
        }
        surface.StrokePath();
    }

    void CCurveGraphics::DrawBars(Graphics::IDrawSurface& surface, const CSampling& sampling, double c,
                                  double w) const
    {
        const double across = sampling.m_Across - 1.0;
        const double baseline = GetBaseline() * across;
        if (std::isnan(baseline))
            return;
        const double last = sampling.m_Length - 1.0;
        const double end = std::min(c + sampling.m_Step + w, sampling.m_Length);
        Graphics::IDrawPath& path = surface.GetPath();
        double k = FirstIndex(sampling.m_Count, sampling.m_Step, c);
        for (double u = k * sampling.m_Step; u < end; k += 1.0, u = k * sampling.m_Step)
        {
            const double v = GetPosition(u / last) * across;
            // A bar that is not a number is skipped.
            if (v == baseline || std::isnan(v))
                continue;
            path.Clear();
            path.MoveTo(u, baseline);
            path.LineTo(u, v);
            surface.StrokePath();
        }
    }

    void CCurveGraphics::DrawFilled(Graphics::IDrawSurface& surface, const CSampling& sampling, double c,
                                    double w) const
    {
        const double across = sampling.m_Across - 1.0;
        const double baseline = GetBaseline() * across;
        if (std::isnan(baseline))
            return;
        Graphics::IDrawPath& path = surface.GetPath();
        path.Clear();
        const double last = sampling.m_Length - 1.0;
        const double end = c + sampling.m_Step + w;
        double k = FirstIndex(sampling.m_Count, sampling.m_Step, c);
        double firstU = -1.0;
        double lastU = -1.0;
        for (; k < sampling.m_Count; k += 1.0)
        {
            const double u = k * sampling.m_Step;
            if (!(u < end))
                break;
            const double v = GetPosition(u / last) * across;
            // A point that is not a number is left out of the area.
            if (std::isnan(v))
                continue;
            if (firstU < 0.0)
            {
                firstU = u;
                path.MoveTo(u, baseline);
            }
            path.LineTo(u, v);
            lastU = u;
        }
        if (firstU < 0.0)
            return;
        if (k >= sampling.m_Count && lastU < last)
        {
            const double v = GetPosition(1.0) * across;
            if (!std::isnan(v))
            {
                path.LineTo(last, v);
                lastU = last;
            }
        }
        path.LineTo(lastU, baseline);
        path.Close();
        surface.FillPath();
    }

    bool CCurveGraphics::HitTest(const Core::C2DPoint& point) const
    {
        const bool vertical = m_Viewer.IsVertical();
        // Along the x axis and across it, with the across coordinate growing away from the baseline's side.
        const double length = (vertical ? m_Size.height : m_Size.width) - 1.0;
        const double across = (vertical ? m_Size.width : m_Size.height) - 1.0;
        const double along = vertical ? point.y : point.x;
        const double off = vertical ? across - point.x : point.y;
        const double position = GetPosition(along / length);
        const double e = std::trunc(across * (1.0 - position) + 0.5);
        if (std::isnan(e))
            return false;
        if (m_GraphStyle == kCurve)
            return e - 2.0 <= off && off < e + 2.0;
        const double r = std::trunc(across * (1.0 - GetBaseline()) + 0.5);
        if (std::isnan(r))
            return false;
        return off < r ? off >= e : off <= e;
    }
} // namespace Pellam::DataModel::GUIWidgets
