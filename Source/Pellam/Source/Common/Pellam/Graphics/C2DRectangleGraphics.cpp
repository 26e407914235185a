#include "Pellam/Graphics/C2DRectangleGraphics.h"

#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/IDrawSurface.h"

namespace Pellam::Graphics
{
    void C2DRectangleGraphics::Draw(IDrawSurface& surface) const
    {
        if (m_Size.width <= 0 || m_Size.height <= 0)
            return;
        SetSourceColor(surface, m_Color, m_Opacity);
        ApplyStyleHook(surface, &m_Style);
        surface.GetSettings().SetLineWidth(1.0);
        // Half a pixel in: the stroke covers exactly the outermost row and column of pixels. Square caps give an
        // area one pixel wide or high (whose rectangle has no width or height) its whole pixels too.
        surface.GetSettings().SetLineCap(2);
        IDrawPath& path = surface.GetPath();
        path.Clear();
        if (m_Size.width == 1 && m_Size.height == 1)
        {
            // A frame of one pixel is that pixel; a stroke of a rectangle without size paints nothing.
            path.Rectangle(0, 0, 1, 1);
            surface.FillPath();
        }
        else
        {
            path.Rectangle(0.5, 0.5, m_Size.width - 1, m_Size.height - 1);
            surface.StrokePath();
        }
        path.Clear();
    }

    bool C2DRectangleGraphics::SetOpacity(double opacity)
    {
        m_Opacity = opacity;
        return true;
    }

    void C2DRectangleGraphics::SetColor(const Core::CColor& color)
    {
        if (color == m_Color)
            return;
        m_Color = color;
        RedrawAll();
    }

    void C2DRectangleGraphics::SetStyle(int style)
    {
        if (style == m_Style)
            return;
        m_Style = style;
        RedrawAll();
    }
} // namespace Pellam::Graphics
