/*
 * Gives lines and circles held as plain points that move by a displacement. A line shifts both of
 * its ends, a circle only its center, and the arithmetic wraps on overflow as it does for points.
 */
#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/C2DRectangle.h"

namespace Pellam::Core
{
    class C2DLine
    {
    public:
        constexpr C2DLine() = default;
        constexpr C2DLine(const C2DPoint& from, const C2DPoint& to) : from(from), to(to) {}

        constexpr void Offset(const C2DVector& vector)
        {
            from += vector;
            to += vector;
        }

        C2DPoint from;
        C2DPoint to;
    };

    class C2DCircle
    {
    public:
        constexpr C2DCircle() = default;
        constexpr C2DCircle(const C2DPoint& center, int radius) : center(center), radius(radius) {}

        constexpr void Offset(const C2DVector& vector) { center += vector; }

        constexpr C2DRectangle GetBoundingRectangle() const
        {
            // Center (10, 10) with radius 3 gives left 7, top 7 and size 6 by 6, so columns 7 to
            // 12; column 13, center plus radius, lies outside.
            const int diameter = Detail::WrapAdd(radius, radius);
            return C2DRectangle(Detail::WrapSub(center.x, radius), Detail::WrapSub(center.y, radius), diameter,
                                diameter);
        }

        C2DPoint center;
        int radius = 0;
    };
} // namespace Pellam::Core
