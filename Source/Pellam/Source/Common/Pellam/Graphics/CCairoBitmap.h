#pragma once

#include "Pellam/Graphics/IBitmap.h"

#include <cairo.h>

namespace Pellam::Graphics
{
    // A bitmap over a cairo image surface, of which it holds a reference.
    class CCairoBitmap : public virtual IBitmap
    {
    public:
        explicit CCairoBitmap(cairo_surface_t* surface);
        ~CCairoBitmap() override;
        CCairoBitmap(const CCairoBitmap&) = delete;
        CCairoBitmap& operator=(const CCairoBitmap&) = delete;

        // None.
        CGContextRef GetNativeContext() override;
        Core::C2DSize GetSize() const override;
        // ARGB32 32, RGB24 and RGB30 24, A8 8, A1 1, RGB16_565 16, anything else 0.
        int GetBitsPerPixel() const override;
        const void* GetPixels() const override;
        void* GetPixels() override;
        IDrawSurface* CreateDrawSurface() override;
        IDrawSurface* CreateDrawSurface() const override;
        // Zeroes the surface's rows, stride by stride.
        void Clear() override;
        // None.
        ISharedImage* CreateImage() override;
        // ARGB32 and RGB24 read as 32-bit words, A8 as grey; other formats (and rows of another length) give none.
        IRGBPixelAccess* CreatePixelAccess() override;
        IRGBPixelAccess* CreatePixelAccess() const override;

    private:
        cairo_surface_t* const m_Surface;
    };
} // namespace Pellam::Graphics
