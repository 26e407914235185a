#pragma once

#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CImageCatalog.h"

#include <cstdint>

namespace Pellam::Graphics
{
    // One frame of a film strip: a picture of equally sized frames side by side or stacked (the positions of a
    // knob), out of one of the strips of its catalog. The owner fills the catalog and sets the frame count and the
    // orientation, which redraw nothing by themselves. Interface thread only.
    class CMultiFilmStripDrawer : public C2DGraphicsBase
    {
    public:
        enum EOrientation : std::int32_t
        {
            kHorizontal = 0,
            // Any value but 0.
            kVertical = 1,
        };

        CMultiFilmStripDrawer() = default;

        // The frame's part of the selected strip, from a fractional position along it.
        void Draw(IDrawSurface& surface) const override;
        // Only within the area, at the frame's whole-pixel offset along the strip.
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override;

        CDynamicImageCatalog& GetCatalog() { return m_Catalog; }
        const CDynamicImageCatalog& GetCatalog() const { return m_Catalog; }
        // Below 1 counts as 1.
        void SetFrameCount(std::int32_t count) { m_FrameCount = count; }
        std::int32_t GetFrameCount() const { return m_FrameCount; }
        void SetOrientation(std::int32_t orientation) { m_Orientation = orientation; }
        std::int32_t GetOrientation() const { return m_Orientation; }
        // Redraws unless both slots show the same picture.
        void SetImageIndex(std::int32_t index);
        std::int32_t GetImageIndex() const { return m_ImageIndex; }
        // Not checked: a frame beyond the strip shows nothing. Redraws when it changes.
        void SetFrameIndex(std::int32_t frame);
        std::int32_t GetFrameIndex() const { return m_FrameIndex; }
        // The largest strip's size with its length divided by the frame count.
        void FitToFrames();

    private:
        std::int32_t GetUsedFrameCount() const { return m_FrameCount < 1 ? 1 : m_FrameCount; }
        bool IsVertical() const { return m_Orientation != kHorizontal; }

        CDynamicImageCatalog m_Catalog{0};
        std::int32_t m_FrameCount = 1;
        std::int32_t m_Orientation = kVertical;
        std::int32_t m_ImageIndex = 0;
        std::int32_t m_FrameIndex = 0;
        double m_Opacity = 1.0;
    };
} // namespace Pellam::Graphics
