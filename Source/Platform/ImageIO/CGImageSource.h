#pragma once

#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"
#include "Platform/CoreGraphics/CGImage.h"

namespace Pellam::Platform::ImageIO
{
    // Made and kept by the platform library; seen outside it only through references and the functions below.
    class PELLAM_PLATFORM_API CGImageSource : public CoreFoundation::CTypeObject
    {
    protected:
        CGImageSource() = default;
        ~CGImageSource() override;
    };
    using CGImageSourceRef = CGImageSource*;

    // Option keys; the decoders below always keep what they decode and always give 32-bit RGB where there is
    // colour, so both are accepted and change nothing.
    PELLAM_PLATFORM_API extern const CoreFoundation::CFStringRef kCGImageSourceShouldCache;
    PELLAM_PLATFORM_API extern const CoreFoundation::CFStringRef kCGImageSourceShouldPreferRGB32;

    // The file's bytes; null when it cannot be read.
    PELLAM_PLATFORM_API CGImageSourceRef CGImageSourceCreateWithURL(CoreFoundation::CFURLRef url,
                                                                    CoreFoundation::CFDictionaryRef options);
    // The picture at index 0, told by its first bytes: PNG (32-bit premultiplied alpha first) or JPEG (8-bit grey,
    // or 32-bit RGB with the first byte skipped). Anything else, a damaged or truncated file, a picture above
    // GetMaxBitmapPixels (refused before its pixels are allocated) or another index gives null.
    PELLAM_PLATFORM_API CoreGraphics::CGImageRef
    CGImageSourceCreateImageAtIndex(CGImageSourceRef source, std::size_t index,
                                    CoreFoundation::CFDictionaryRef options);
} // namespace Pellam::Platform::ImageIO
