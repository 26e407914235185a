#pragma once

#include "Pellam/Core/C2DRectangle.h"

namespace Pellam::Graphics
{
    // A set of pixels built from rectangles: the parts of a widget to repaint. Used on one thread.
    class ISimple2DRegion
    {
    public:
        virtual Core::C2DRectangle GetBounds() const = 0;
        virtual bool IsEmpty() const = 0;
        // A new region, owned by the caller.
        virtual ISimple2DRegion* Clone() const = 0;
        virtual void Intersect(const Core::C2DRectangle& rectangle) = 0;
        virtual void Offset(int dx, int dy) = 0;
        // The bounds of the region's intersection with the rectangle; the region is unchanged.
        virtual Core::C2DRectangle GetIntersectionBounds(const Core::C2DRectangle& rectangle) const = 0;
        virtual ~ISimple2DRegion() = default;
        virtual void Union(const Core::C2DRectangle& rectangle) = 0;
    };
} // namespace Pellam::Graphics
