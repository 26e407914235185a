#pragma once

#include "Platform/CoreGraphics/CGContext.h"

namespace Pellam::Platform::CoreGraphics
{
    // Made and kept by the platform library; seen outside it only through references and the functions below.
    class PELLAM_PLATFORM_API CGLayer : public CoreFoundation::CTypeObject
    {
    protected:
        CGLayer() = default;
        ~CGLayer() override;
    };
    using CGLayerRef = CGLayer*;

    // An offscreen layer of a size in the user units of the context it is made for. The stand-in keeps the size only:
    // nothing draws into layers. Null for a null context.
    PELLAM_PLATFORM_API CGLayerRef CGLayerCreateWithContext(CGContextRef context, CGSize size,
                                                            CoreFoundation::CFTypeRef auxiliaryInfo);
    // (0, 0) for null.
    PELLAM_PLATFORM_API CGSize CGLayerGetSize(CGLayerRef layer);
    PELLAM_PLATFORM_API void CGLayerRelease(CGLayerRef layer);
} // namespace Pellam::Platform::CoreGraphics
