#pragma once

#include "Platform/CoreGraphics/CGBase.h"
#include "Platform/CoreGraphics/CGImage.h"

namespace Pellam::Platform::CoreGraphics
{
    // Made and kept by the platform library; seen outside it only through references and the functions below.
    class PELLAM_PLATFORM_API CGContext : public CoreFoundation::CTypeObject
    {
    protected:
        CGContext() = default;
        ~CGContext() override;
    };
    using CGContextRef = CGContext*;

    // What CGContextGetType reports.
    enum CGContextType : int
    {
        kCGContextTypeUnknown = 0,
        kCGContextTypePDF = 1,
        kCGContextTypePostScript = 2,
        kCGContextTypeWindow = 3,
        kCGContextTypeBitmap = 4,
    };

    // A bitmap context over the caller's memory, which must outlive it. Device space is the pixels, row 0 at the top;
    // the user space starts as the platform's, origin at the bottom left (the transformation (1, 0, 0, -1, 0, height)).
    // Layouts (bits per component, colour space model, bitmap info): 8, grey, none: 8-bit grey; 5, RGB,
    // 16-bit little-endian with the first bit skipped: RGB 555; 8, RGB, 32-bit little-endian with the first byte
    // skipped or premultiplied first: 32-bit words 0x??RRGGBB or 0xAARRGGBB; 16, RGB, premultiplied last: 64-bit RGBA,
    // kept but never drawn into. Anything else, a null memory, a zero size, a size above GetMaxBitmapPixels, rows
    // too short (32-bit rows a multiple of 4 bytes) or a side above 32767 gives null.
    PELLAM_PLATFORM_API CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                                           std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                                           CGColorSpaceRef space, CGBitmapInfo bitmapInfo);
    // The bitmap queries also answer for a window context, whose pixels are a bitmap too: only the context type
    // tells the two apart. 0 or null for any other context and for null.
    PELLAM_PLATFORM_API void* CGBitmapContextGetData(CGContextRef context);
    PELLAM_PLATFORM_API std::size_t CGBitmapContextGetWidth(CGContextRef context);
    PELLAM_PLATFORM_API std::size_t CGBitmapContextGetHeight(CGContextRef context);
    PELLAM_PLATFORM_API std::size_t CGBitmapContextGetBitsPerComponent(CGContextRef context);
    PELLAM_PLATFORM_API std::size_t CGBitmapContextGetBitsPerPixel(CGContextRef context);
    PELLAM_PLATFORM_API std::size_t CGBitmapContextGetBytesPerRow(CGContextRef context);
    PELLAM_PLATFORM_API CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef context);
    // Not retained for the caller.
    PELLAM_PLATFORM_API CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef context);
    // A copy of the pixels as a new image; null for a context that is not a bitmap.
    PELLAM_PLATFORM_API CGImageRef CGBitmapContextCreateImage(CGContextRef context);

    // A window's backing store: 32-bit premultiplied pixels that the context owns, of type window, whose user space
    // is in points (scale pixels each) with the origin at the bottom left. For the window model and tests.
    PELLAM_PLATFORM_API CGContextRef CreateBackingStoreContext(std::size_t pixelWidth, std::size_t pixelHeight,
                                                               CGFloat scale);

    PELLAM_PLATFORM_API void CGContextRelease(CGContextRef context);

    // Graphics state: transformation, clip, text matrix and fill colour. An unbalanced restore is ignored.
    PELLAM_PLATFORM_API void CGContextSaveGState(CGContextRef context);
    PELLAM_PLATFORM_API void CGContextRestoreGState(CGContextRef context);
    PELLAM_PLATFORM_API void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
    PELLAM_PLATFORM_API void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
    PELLAM_PLATFORM_API void CGContextRotateCTM(CGContextRef context, CGFloat angle);
    PELLAM_PLATFORM_API void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform);
    PELLAM_PLATFORM_API CGAffineTransform CGContextGetCTM(CGContextRef context);
    PELLAM_PLATFORM_API CGAffineTransform CGContextGetUserSpaceToDeviceSpaceTransform(CGContextRef context);
    PELLAM_PLATFORM_API void CGContextClipToRect(CGContextRef context, CGRect rect);
    // The union of the rectangles; none clips everything away.
    PELLAM_PLATFORM_API void CGContextClipToRects(CGContextRef context, const CGRect* rects, std::size_t count);
    // In user space; the whole context when nothing clips.
    PELLAM_PLATFORM_API CGRect CGContextGetClipBoundingBox(CGContextRef context);
    PELLAM_PLATFORM_API CGAffineTransform CGContextGetTextMatrix(CGContextRef context);
    PELLAM_PLATFORM_API void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform transform);

    // Drawing.
    PELLAM_PLATFORM_API void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue,
                                                      CGFloat alpha);
    PELLAM_PLATFORM_API void CGContextFillRect(CGContextRef context, CGRect rect);
    // Makes the rectangle transparent black.
    PELLAM_PLATFORM_API void CGContextClearRect(CGContextRef context, CGRect rect);
    // The image's top row along the rectangle's top edge (largest y) in user space, scaled to fill it.
    PELLAM_PLATFORM_API void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
    // Brings what was drawn through cairo surfaces over the context into its pixels.
    PELLAM_PLATFORM_API void CGContextFlush(CGContextRef context);
} // namespace Pellam::Platform::CoreGraphics

// Looked up by name (dlsym) by code that must tell bitmap contexts from others; hence C linkage.
extern "C" PELLAM_PLATFORM_API int CGContextGetType(Pellam::Platform::CoreGraphics::CGContextRef context);
