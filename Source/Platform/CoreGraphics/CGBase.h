#pragma once

#include "Platform/CoreFoundation/CFBase.h"

#include <cstddef>
#include <cstdint>

namespace Pellam::Platform::CoreGraphics
{
    using CoreFoundation::CFTypeID;
    using CoreFoundation::CFTypeRef;

    // Coordinates are single precision, as on the 32-bit systems the toolkit was written for.
    using CGFloat = float;

    struct CGPoint
    {
        CGFloat x;
        CGFloat y;
    };

    struct CGSize
    {
        CGFloat width;
        CGFloat height;
    };

    struct CGRect
    {
        CGPoint origin;
        CGSize size;
    };

    // Maps (x, y) to (a x + c y + tx, b x + d y + ty).
    struct CGAffineTransform
    {
        CGFloat a;
        CGFloat b;
        CGFloat c;
        CGFloat d;
        CGFloat tx;
        CGFloat ty;
    };

    constexpr CGPoint CGPointMake(CGFloat x, CGFloat y)
    {
        return CGPoint{x, y};
    }

    constexpr CGSize CGSizeMake(CGFloat width, CGFloat height)
    {
        return CGSize{width, height};
    }

    constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
    {
        return CGRect{{x, y}, {width, height}};
    }

    constexpr CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx,
                                                      CGFloat ty)
    {
        return CGAffineTransform{a, b, c, d, tx, ty};
    }

    inline constexpr CGAffineTransform CGAffineTransformIdentity{1, 0, 0, 1, 0, 0};

    // The same rectangle with a non-negative width and height.
    PELLAM_PLATFORM_API CGRect CGRectStandardize(CGRect rect);
    // first, then second.
    PELLAM_PLATFORM_API CGAffineTransform CGAffineTransformConcat(CGAffineTransform first, CGAffineTransform second);
    PELLAM_PLATFORM_API CGPoint CGPointApplyAffineTransform(CGPoint point, CGAffineTransform transform);

    // The kinds of the drawing objects, as CFGetTypeID reports them; apart from those of CoreFoundation.
    enum ECGTypeID : CFTypeID
    {
        kCGColorSpaceTypeID = 0x100,
        kCGDataProviderTypeID,
        kCGImageTypeID,
        kCGContextTypeID,
        kCGLayerTypeID,
        kCGFontTypeID,
        kCGImageSourceTypeID,
        kHIShapeTypeID,
        kHIWindowTypeID,
    };

    // The largest bitmap (width x height, in pixels) that bitmap contexts and image decoders accept; larger ones are
    // refused before any pixel memory is taken. 2^25 pixels (128 MiB at 32 bits per pixel) unless set.
    PELLAM_PLATFORM_API std::uint64_t GetMaxBitmapPixels();
    PELLAM_PLATFORM_API void SetMaxBitmapPixels(std::uint64_t pixels);
} // namespace Pellam::Platform::CoreGraphics
