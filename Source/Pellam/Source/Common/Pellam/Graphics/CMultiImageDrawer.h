#pragma once

#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CImageCatalog.h"

#include <cstdint>

namespace Pellam::Graphics
{
    // One whole picture out of a catalog, chosen by index (the on and off pictures of a button). The owner fills
    // the catalog. Interface thread only.
    class CMultiImageDrawer : public C2DGraphicsBase
    {
    public:
        CMultiImageDrawer() = default;

        // The selected slot over the area; nothing for an index outside the catalog or an empty slot.
        void Draw(IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        bool IsTransparent() const override;

        CDynamicImageCatalog& GetCatalog() { return m_Catalog; }
        const CDynamicImageCatalog& GetCatalog() const { return m_Catalog; }
        // Not checked against the catalog; redraws when it changes.
        void SetImageIndex(std::int32_t index);
        std::int32_t GetImageIndex() const { return m_ImageIndex; }
        // The largest width and the largest height over the slots, each on its own.
        Core::C2DSize GetMaxImageSize() const;
        void FitToImages() { SetSize(GetMaxImageSize()); }

    private:
        CDynamicImageCatalog m_Catalog{0};
        std::int32_t m_ImageIndex = 0;
        double m_Opacity = 1.0;
    };

    // The largest width and the largest height over the slots of a catalog, each on its own.
    Core::C2DSize GetMaxImageSize(const CImageCatalog& catalog);
} // namespace Pellam::Graphics
