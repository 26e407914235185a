#pragma once

#include "Pellam/Core/C2DSize.h"
#include "Pellam/Graphics/NativeTypes.h"

namespace Pellam::Graphics
{
    class IDrawSurface;
    class IRGBPixelAccess;
    class ISharedImage;

    // A raster picture. The native format is 32 bits per pixel: one little-endian word 0xAARRGGBB per pixel, colour
    // premultiplied, rows from the top; masks are 8-bit grey bitmaps. An empty bitmap answers 0, null or nothing.
    class IBitmap
    {
    public:
        virtual CGContextRef GetNativeContext() = 0;
        virtual Core::C2DSize GetSize() const = 0;
        virtual int GetBitsPerPixel() const = 0;
        // The first byte of the pixel memory; null when there is none.
        virtual const void* GetPixels() const = 0;
        virtual void* GetPixels() = 0;
        // A new surface drawing into the pixels, owned by the caller; null on failure.
        virtual IDrawSurface* CreateDrawSurface() = 0;
        virtual IDrawSurface* CreateDrawSurface() const = 0;
        // Zeroes every pixel.
        virtual void Clear() = 0;
        // A new image that shares the pixels, owned by the caller; null when none can be made.
        virtual ISharedImage* CreateImage() = 0;
        // A new pixel accessor, owned by the caller; null for a depth it does not read.
        virtual IRGBPixelAccess* CreatePixelAccess() = 0;
        virtual IRGBPixelAccess* CreatePixelAccess() const = 0;
        virtual ~IBitmap() = default;
    };

    // A bitmap whose picture several holders share without copying it.
    class ISharedBitmap : public virtual IBitmap
    {
    public:
        // A new holder of the same picture, owned by the caller.
        virtual ISharedBitmap* Share() = 0;
        virtual ISharedBitmap* Share() const = 0;
        // The number of holders of the picture: bitmaps and the images made from it.
        virtual int GetShareCount() const = 0;
    };
} // namespace Pellam::Graphics
