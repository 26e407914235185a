#pragma once

#include "Pellam/Graphics/NativeTypes.h"

#include <cstddef>

namespace Pellam::Graphics
{
    class CSharedBitmapData;

    // The image format of a bitmap of a depth and a width.
    struct CBitmapFormat
    {
        CGBitmapInfo m_BitmapInfo = 0;
        // A new colour space, which the caller releases.
        CGColorSpaceRef m_ColorSpace = nullptr;
        std::size_t m_BytesPerRow = 0;
        // 0 for a depth that images cannot share.
        std::size_t m_BitsPerComponent = 8;
    };

    // 1 and 8 bits: grey, rows of the width aligned up to 4 bytes; 16: RGB 555, rows of an even number of pixels;
    // 24: RGB in 32-bit words; 32: premultiplied ARGB words; any other depth: RGB with no component size.
    CBitmapFormat GetBitmapFormat(int bitsPerPixel, int width);

    // An image of a bitmap context: over its pixels without a copy where the format has a component size (the
    // release callback, or with takeContext one that frees the pixels, tells when the image lets go of them), else a
    // copy. With takeContext the context is released, and a copied context's pixels freed. Null for a null context
    // or when no image can be made.
    CGImageRef CreateImageFromContext(CGContextRef context, bool takeContext, CGDataProviderReleaseDataCallback release,
                                      void* argument);

    // An image sharing a bitmap's pixels; while it lives it holds a share of the record. Fires the record's event when
    // an image results.
    CGImageRef CreateSharedImage(CSharedBitmapData* record);

    // The release callback of shared images: drops the image's share of the record.
    void ReleaseSharedImage(void* record, const void* pixels, std::size_t size);
} // namespace Pellam::Graphics
