#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/C2DSize.h"

namespace Pellam::Core
{
    // Covers the columns left to left + width - 1 and the rows top to top + height - 1.
    class C2DRectangle
    {
    public:
        constexpr C2DRectangle() = default;
        constexpr C2DRectangle(const C2DPoint& origin, const C2DSize& size) : origin(origin), size(size) {}

        // Both corners lie inside the rectangle.
        constexpr C2DRectangle(const C2DPoint& topLeft, const C2DPoint& bottomRight)
            : origin(topLeft), size(Detail::WrapAdd(Detail::WrapSub(bottomRight.x, topLeft.x), 1),
                                    Detail::WrapAdd(Detail::WrapSub(bottomRight.y, topLeft.y), 1))
        {}

        constexpr C2DRectangle(int left, int top, int width, int height) : origin(left, top), size(width, height) {}

        constexpr bool operator==(const C2DRectangle& other) const
        {
            return origin == other.origin && size == other.size;
        }

        constexpr C2DRectangle& Offset(const C2DVector& vector)
        {
            origin += vector;
            return *this;
        }

        C2DRectangle& Normalize();
        C2DRectangle GetIntersection(const C2DRectangle& other) const;
        C2DRectangle& Union(const C2DRectangle& other);

        // Removes the strip that other covers when it spans this rectangle's whole height or whole width;
        // any other overlap leaves the rectangle unchanged.
        C2DRectangle& Exclude(const C2DRectangle& other);

        C2DPoint origin;
        C2DSize size;
    };
} // namespace Pellam::Core
