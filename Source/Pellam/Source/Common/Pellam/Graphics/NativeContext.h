#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/C2DSize.h"
#include "Pellam/Graphics/NativeTypes.h"

// Small functions around native drawing contexts. Each does nothing, or answers null or zero, for a null context.
// Rounding to the nearest integer adds 0.5 to a non-negative value (subtracts it from a negative one) and truncates.
namespace Pellam::Graphics
{
    using ContextTypeFunction = int (*)(CGContextRef);

    // The system's "CGContextGetType", looked up by name among the loaded images; null when absent.
    ContextTypeFunction ResolveContextTypeFunction();
    // The pixel buffer of a bitmap context; null for any other context (a window's among them).
    void* GetBitmapContextData(CGContextRef context);
    // The context when it is a bitmap context, else null.
    CGContextRef AsBitmapContext(CGContextRef context);
    // A new bitmap context over zeroed memory whose user space starts at the top-left corner, y downwards.
    CGContextRef CreateFlippedBitmapContext(const Core::C2DSize& size, int bitsPerPixel);
    void SaveNativeContextState(CGContextRef context);
    void RestoreNativeContextState(CGContextRef context);
    void TranslateNativeContext(CGContextRef context, int dx, int dy);
    // The current transformation's translation, rounded.
    Core::C2DPoint GetNativeContextOffset(CGContextRef context);
    Core::C2DPoint GetNativeContextOffsetFlipped(CGContextRef context, int height);
    void ClipNativeContextToRectangle(CGContextRef context, const Core::C2DRectangle& rectangle);
    // The clip's bounding box: origin truncated, size plus 0.5 truncated.
    Core::C2DRectangle GetNativeClipBox(CGContextRef context);
    // CFRelease of anything the system made; null is left alone.
    void ReleaseNativeObject(const void* object);
    // An image that takes the bitmap context and its pixel buffer over.
    CGImageRef CreateImageFromBitmapContext(CGContextRef context);
    // The layer's size, each side plus 0.5, truncated.
    Core::C2DSize GetNativeLayerSize(CGLayerRef layer);
} // namespace Pellam::Graphics
