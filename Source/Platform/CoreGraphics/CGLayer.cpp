#include "Platform/CoreGraphics/CGPrivate.h"

namespace Pellam::Platform::CoreGraphics
{
    CGLayer::~CGLayer() = default;

    CGLayerRef CGLayerCreateWithContext(CGContextRef context, CGSize size, CoreFoundation::CFTypeRef auxiliaryInfo)
    {
        (void)auxiliaryInfo;
        return context != nullptr ? new CLayer(size) : nullptr;
    }

    CGSize CGLayerGetSize(CGLayerRef layer)
    {
        return layer != nullptr ? Impl(layer)->GetSize() : CGSizeMake(0, 0);
    }

    void CGLayerRelease(CGLayerRef layer)
    {
        CoreFoundation::CFRelease(layer);
    }
} // namespace Pellam::Platform::CoreGraphics
