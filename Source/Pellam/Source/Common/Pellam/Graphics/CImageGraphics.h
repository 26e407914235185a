#pragma once

#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CImageCatalog.h"

#include <cstdint>

namespace Pellam::Graphics
{
    // One picture filling its area at its own size, tiled or stretched. Stretching scales the picture once per size
    // or picture into a copy of its own and then only copies that. Interface thread only.
    class CImageGraphics : public C2DGraphicsBase
    {
    public:
        enum EDisplayMode : std::int32_t
        {
            kDisplayNormal = 0,
            kDisplayRepeat = 1,
            kDisplayStretch = 2,
        };

        // An empty picture drawn with alpha: transparent, drawing nothing.
        CImageGraphics();

        void Draw(IDrawSurface& surface) const override;
        // Through the mask when there is one, else the picture's rectangle; a stretched picture hits everywhere.
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        // False for a picture set with SetImage, true for one with SetAlphaImage, whatever its pixels.
        bool IsTransparent() const override;

        // Neither redraws by itself.
        void SetImage(ISharedBitmap& picture, ISharedBitmap* mask = nullptr);
        void SetAlphaImage(ISharedBitmap& picture, ISharedBitmap* mask, std::uint8_t alpha);
        // An EDisplayMode; any other value draws as normal. Redraws when it changes.
        void SetDisplayMode(std::int32_t mode);
        std::int32_t GetDisplayMode() const { return m_DisplayMode; }
        Core::C2DSize GetImageSize() const { return m_Catalog.GetImageSize(0); }
        void FitToImage() { SetSize(GetImageSize()); }

    private:
        void DrawTiles(IDrawSurface& surface) const;
        void UpdateStretchCache() const;

        CDynamicImageCatalog m_Catalog{1};
        std::int32_t m_DisplayMode = kDisplayNormal;
        mutable CDIBBitmap m_StretchCache;
        mutable bool m_CacheDirty = false;
        double m_Opacity = 1.0;
    };
} // namespace Pellam::Graphics
