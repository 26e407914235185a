#pragma once

#include "Pellam/Core/C2DSize.h"
#include "Pellam/Graphics/NativeTypes.h"

namespace Pellam::Graphics
{
    // A bitmap context of a size and a depth over zeroed memory of its own (one array, freed with delete[] by whoever
    // owns the context), in the layout of GetBitmapFormat: 1 and 8 bits give 8-bit grey, 16 RGB 555, 24 and 32
    // 32-bit words. Null for an empty size, another depth, more pixels than the system takes, or when the context
    // cannot be made; nothing is allocated then.
    CGContextRef CreateNativeBitmapContext(const Core::C2DSize& size, int bitsPerPixel);
    // (0, 0) and 0 for null.
    Core::C2DSize GetNativeBitmapSize(CGContextRef context);
    int GetNativeBitmapBitsPerPixel(CGContextRef context);
    Core::C2DSize GetNativeImageSize(CGImageRef image);
    int GetNativeImageBitsPerPixel(CGImageRef image);
    // A font size in pixels as points: ceil(size x 0.75).
    double PixelSizeToPoints(double size);
} // namespace Pellam::Graphics
