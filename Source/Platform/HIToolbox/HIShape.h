#pragma once

#include "Platform/CoreGraphics/CGBase.h"

namespace Pellam::Platform::HIToolbox
{
    // Made and kept by the platform library; seen outside it only through references and the functions below.
    class PELLAM_PLATFORM_API HIShape : public CoreFoundation::CTypeObject
    {
    protected:
        HIShape() = default;
        ~HIShape() override;
    };
    using HIShapeRef = const HIShape*;
    using HIMutableShapeRef = HIShape*;

    constexpr CoreFoundation::OSStatus paramErr = -50;

    // Sets of whole pixels. A rectangle covers every pixel it touches: its edges are rounded outwards, and a
    // negative width or height counts from the other edge. Coordinates are kept as 32-bit integers; a rectangle
    // that is not finite gives an empty shape.
    PELLAM_PLATFORM_API HIMutableShapeRef HIShapeCreateMutable();
    PELLAM_PLATFORM_API HIMutableShapeRef HIShapeCreateMutableWithRect(const CoreGraphics::CGRect* rect);
    PELLAM_PLATFORM_API HIMutableShapeRef HIShapeCreateMutableCopy(HIShapeRef shape);
    PELLAM_PLATFORM_API bool HIShapeIsEmpty(HIShapeRef shape);
    // The bounding box; (0, 0, 0, 0) for an empty shape.
    PELLAM_PLATFORM_API CoreGraphics::CGRect* HIShapeGetBounds(HIShapeRef shape, CoreGraphics::CGRect* bounds);
    // result may be one of the operands.
    PELLAM_PLATFORM_API CoreFoundation::OSStatus HIShapeUnion(HIShapeRef a, HIShapeRef b, HIMutableShapeRef result);
    PELLAM_PLATFORM_API CoreFoundation::OSStatus HIShapeIntersect(HIShapeRef a, HIShapeRef b, HIMutableShapeRef result);
    // By whole pixels: the displacement is rounded to the nearest integers.
    PELLAM_PLATFORM_API CoreFoundation::OSStatus HIShapeOffset(HIMutableShapeRef shape, CoreGraphics::CGFloat dx,
                                                               CoreGraphics::CGFloat dy);
} // namespace Pellam::Platform::HIToolbox
