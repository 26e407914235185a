/*
 * Keeps a graphic's size and reports size and content changes through events, with an empty and a
 * single-colour graphic built on that base.
 */
#include "Pellam/Graphics/C2DGraphicsBase.h"

#include "Pellam/Graphics/DrawingFunctions.h"

#include <algorithm>

namespace Pellam::Graphics
{
    void C2DGraphicsBase::SetSize(const Core::C2DSize& size)
    {
        if (size == m_Size)
            return;
        // With (0, 20) stored, a request for (-5, 20) stores (0, 20) again and still notifies.
        m_Size = Core::C2DSize(std::max(0, size.width), std::max(0, size.height));
        m_SizeChangedEvent.Notify();
    }

    void C2DGraphicsBase::RedrawAll()
    {
        m_RedrawEvent.Notify(Core::C2DRectangle(0, 0, m_Size.width, m_Size.height));
    }

    void C2DEmptyGraphics::Draw(IDrawSurface& surface) const
    {
        (void)surface;
    }

    bool C2DEmptyGraphics::HitTest(const Core::C2DPoint& point) const
    {
        // The right and bottom edges are outside: at width 10, x from 0 to 9 hits and 10 does not,
        // so an empty area is never hit.
        return m_HitTestable && point.x >= 0 && point.x < m_Size.width && point.y >= 0 && point.y < m_Size.height;
    }

    bool C2DEmptyGraphics::SetOpacity(double opacity)
    {
        (void)opacity;
        return true;
    }

    void CColorDrawer::Draw(IDrawSurface& surface) const
    {
        SetSourceColor(surface, m_Color, m_Opacity);
        FillRectangle(surface, Core::C2DRectangle(0, 0, m_Size.width, m_Size.height));
    }

    bool CColorDrawer::HitTest(const Core::C2DPoint& point) const
    {
        (void)point;
        return m_HitTestable;
    }

    bool CColorDrawer::SetOpacity(double opacity)
    {
        // Fires no redraw event, unlike SetColor; the new value shows at the next Draw.
        m_Opacity = opacity;
        return true;
    }

    void CColorDrawer::SetColor(const Core::CColor& color)
    {
        if (color == m_Color)
            return;
        // Stored before the event, so a listener that draws at once gets the new colour.
        m_Color = color;
        RedrawAll();
    }
} // namespace Pellam::Graphics
