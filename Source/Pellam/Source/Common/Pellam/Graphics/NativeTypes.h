#pragma once

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/CoreGraphics/CGLayer.h"

// The system's drawing types as the graphics code names them.
namespace Pellam::Graphics
{
    using Platform::CoreGraphics::CGBitmapInfo;
    using Platform::CoreGraphics::CGColorSpaceRef;
    using Platform::CoreGraphics::CGContext;
    using Platform::CoreGraphics::CGContextRef;
    using Platform::CoreGraphics::CGDataProviderReleaseDataCallback;
    using Platform::CoreGraphics::CGImageRef;
    using Platform::CoreGraphics::CGLayerRef;
} // namespace Pellam::Graphics

namespace Pellam::Platform::CoreText
{
    // The system's font reference, made by the font services.
    class CTFont;
    using CTFontRef = const CTFont*;
} // namespace Pellam::Platform::CoreText
