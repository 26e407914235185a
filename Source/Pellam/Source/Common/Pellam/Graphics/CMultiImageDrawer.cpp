/*
 * Passes the selected index, the area and the opacity to the catalog at each call and keeps no
 * picture of its own. The index goes through as it stands, so the catalog settles what an index
 * without a picture means.
 */
#include "Pellam/Graphics/CMultiImageDrawer.h"

#include <algorithm>

namespace Pellam::Graphics
{
    namespace
    {
        constexpr float kMultiImageHitThreshold = 0.2f;
    } // namespace

    Core::C2DSize GetMaxImageSize(const CImageCatalog& catalog)
    {
        // Starting from 0 gives (0, 0) for a catalog without slots. Pictures of 10 x 40 and 30 x
        // 20 give 30 x 40, a size neither of them has.
        Core::C2DSize largest(0, 0);
        for (int i = 0; i < catalog.GetCount(); ++i)
        {
            const Core::C2DSize size = catalog.GetImageSize(i);
            largest.width = std::max(largest.width, size.width);
            largest.height = std::max(largest.height, size.height);
        }
        return largest;
    }

    void CMultiImageDrawer::Draw(IDrawSurface& surface) const
    {
        m_Catalog.DrawPart(m_ImageIndex, surface, Core::C2DRectangle(0, 0, m_Size.width, m_Size.height),
                           Core::C2DPoint(0, 0), m_Opacity);
    }

    bool CMultiImageDrawer::HitTest(const Core::C2DPoint& point) const
    {
        return m_Catalog.HitTest(m_ImageIndex, point, kMultiImageHitThreshold, Core::C2DPoint(0, 0));
    }

    bool CMultiImageDrawer::SetOpacity(double opacity)
    {
        // Kept for the next Draw; no redraw is asked for here.
        m_Opacity = opacity;
        return true;
    }

    bool CMultiImageDrawer::IsTransparent() const
    {
        return m_Catalog.IsTransparent(m_ImageIndex);
    }

    void CMultiImageDrawer::SetImageIndex(std::int32_t index)
    {
        if (index == m_ImageIndex)
            return;
        m_ImageIndex = index;
        RedrawAll();
    }

    Core::C2DSize CMultiImageDrawer::GetMaxImageSize() const
    {
        return Graphics::GetMaxImageSize(m_Catalog);
    }
} // namespace Pellam::Graphics
