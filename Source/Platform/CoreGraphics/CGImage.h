#pragma once

#include "Platform/CoreGraphics/CGBase.h"

namespace Pellam::Platform::CoreGraphics
{
    // Made and kept by the platform library; seen outside it only through references and the functions below.
    class PELLAM_PLATFORM_API CGColorSpace : public CoreFoundation::CTypeObject
    {
    protected:
        CGColorSpace() = default;
        ~CGColorSpace() override;
    };
    // Made and kept by the platform library; seen outside it only through references and the functions below.
    class PELLAM_PLATFORM_API CGDataProvider : public CoreFoundation::CTypeObject
    {
    protected:
        CGDataProvider() = default;
        ~CGDataProvider() override;
    };
    // Made and kept by the platform library; seen outside it only through references and the functions below.
    class PELLAM_PLATFORM_API CGImage : public CoreFoundation::CTypeObject
    {
    protected:
        CGImage() = default;
        ~CGImage() override;
    };
    using CGColorSpaceRef = CGColorSpace*;
    using CGDataProviderRef = CGDataProvider*;
    using CGImageRef = CGImage*;

    enum CGColorSpaceModel : int
    {
        kCGColorSpaceModelUnknown = -1,
        kCGColorSpaceModelMonochrome = 0,
        kCGColorSpaceModelRGB = 1,
    };

    // Bitmap layouts: where the alpha is and in which byte order the pixels are stored.
    using CGBitmapInfo = std::uint32_t;
    using CGImageAlphaInfo = std::uint32_t;
    inline constexpr CGImageAlphaInfo kCGImageAlphaNone = 0;
    inline constexpr CGImageAlphaInfo kCGImageAlphaPremultipliedLast = 1;
    inline constexpr CGImageAlphaInfo kCGImageAlphaPremultipliedFirst = 2;
    inline constexpr CGImageAlphaInfo kCGImageAlphaLast = 3;
    inline constexpr CGImageAlphaInfo kCGImageAlphaFirst = 4;
    inline constexpr CGImageAlphaInfo kCGImageAlphaNoneSkipLast = 5;
    inline constexpr CGImageAlphaInfo kCGImageAlphaNoneSkipFirst = 6;
    inline constexpr CGImageAlphaInfo kCGImageAlphaOnly = 7;
    inline constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;
    inline constexpr CGBitmapInfo kCGBitmapByteOrderMask = 0x7000;
    inline constexpr CGBitmapInfo kCGBitmapByteOrderDefault = 0;
    inline constexpr CGBitmapInfo kCGBitmapByteOrder16Little = 1 << 12;
    inline constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2 << 12;

    enum CGColorRenderingIntent : int
    {
        kCGRenderingIntentDefault = 0,
    };

    // A new colour space per call; the caller releases it.
    PELLAM_PLATFORM_API CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
    PELLAM_PLATFORM_API CGColorSpaceRef CGColorSpaceCreateDeviceGray();
    PELLAM_PLATFORM_API CGColorSpaceModel CGColorSpaceGetModel(CGColorSpaceRef space);
    // CFRelease that tolerates null, as the rest of these functions do.
    PELLAM_PLATFORM_API void CGColorSpaceRelease(CGColorSpaceRef space);

    // Called once, when the last reference to the provider goes, on whichever thread drops it.
    using CGDataProviderReleaseDataCallback = void (*)(void* info, const void* data, std::size_t size);

    // Bytes that somebody else owns, handed to images without a copy. A provider without bytes (null data) gives no
    // image, but it calls its callback all the same.
    PELLAM_PLATFORM_API CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                                                       CGDataProviderReleaseDataCallback release);
    PELLAM_PLATFORM_API void CGDataProviderRelease(CGDataProviderRef provider);

    // An image over the provider's bytes, which it keeps (one reference) for its life. The layouts the bitmap
    // contexts have (8-bit grey; 16-bit RGB 555; 32-bit RGB with a skipped or a premultiplied first alpha byte, both
    // little-endian words; 64-bit RGBA of 16-bit components, premultiplied, alpha last) are accepted; any other
    // layout, a provider without bytes or too short for the rows, a missing colour space of the right model or a null
    // provider gives null (the provider is then not retained).
    PELLAM_PLATFORM_API CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                                 std::size_t bitsPerPixel, std::size_t bytesPerRow,
                                                 CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                                                 CGDataProviderRef provider, const CGFloat* decode,
                                                 bool shouldInterpolate, CGColorRenderingIntent intent);
    PELLAM_PLATFORM_API std::size_t CGImageGetWidth(CGImageRef image);
    PELLAM_PLATFORM_API std::size_t CGImageGetHeight(CGImageRef image);
    PELLAM_PLATFORM_API std::size_t CGImageGetBitsPerComponent(CGImageRef image);
    PELLAM_PLATFORM_API std::size_t CGImageGetBitsPerPixel(CGImageRef image);
    PELLAM_PLATFORM_API std::size_t CGImageGetBytesPerRow(CGImageRef image);
    PELLAM_PLATFORM_API CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image);
    // Not retained for the caller.
    PELLAM_PLATFORM_API CGColorSpaceRef CGImageGetColorSpace(CGImageRef image);
    PELLAM_PLATFORM_API CGDataProviderRef CGImageGetDataProvider(CGImageRef image);
    // The provider's first byte; the stand-in's way for the presenter and tests to read an image's pixels.
    PELLAM_PLATFORM_API const void* CGImageGetBytes(CGImageRef image);
    PELLAM_PLATFORM_API void CGImageRelease(CGImageRef image);
} // namespace Pellam::Platform::CoreGraphics
