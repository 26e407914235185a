/*
 * Does the rectangle arithmetic: hit test, normalising, intersection, union and exclusion. All but
 * Normalize first turn the rectangles into 64-bit edges, where right and bottom lie one past the
 * last column and row. Those that yield a rectangle pass it through MakeRectangle, which clamps
 * and narrows it. A negative size puts the right edge left of the left one, so such a rectangle
 * needs Normalize first.
 */
#include "Pellam/Core/C2DRectangle.h"

#include <algorithm>
#include <cstdint>

namespace Pellam::Core
{
    namespace
    {
        // Edges are computed in 64 bits so that left + width never overflows; results narrow back with wrap-around.
        struct Edges
        {
            std::int64_t left;
            std::int64_t top;
            std::int64_t right;
            std::int64_t bottom;
        };

        Edges GetEdges(const C2DRectangle& r)
        {
            const std::int64_t left = r.origin.x;
            const std::int64_t top = r.origin.y;
            return {left, top, left + r.size.width, top + r.size.height};
        }

        C2DRectangle MakeRectangle(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
        {
            return C2DRectangle(static_cast<int>(left), static_cast<int>(top),
                                static_cast<int>(std::max<std::int64_t>(width, 0)),
                                static_cast<int>(std::max<std::int64_t>(height, 0)));
        }
    } // namespace

    bool C2DPoint::IsInside(const C2DRectangle& rectangle) const
    {
        const Edges e = GetEdges(rectangle);
        return e.left <= x && x < e.right && e.top <= y && y < e.bottom;
    }

    C2DRectangle& C2DRectangle::Normalize()
    {
        if (size.width < 0)
        {
            // The origin moves while the width is still negative: left 10 and width -4 become left
            // 6 and width 4, the same two edges. Flipping the sign first would move it the wrong
            // way.
            origin.x = Detail::WrapAdd(origin.x, size.width);
            size.width = Detail::WrapSub(0, size.width);
        }
        if (size.height < 0)
        {
            origin.y = Detail::WrapAdd(origin.y, size.height);
            size.height = Detail::WrapSub(0, size.height);
        }
        return *this;
    }

    C2DRectangle C2DRectangle::GetIntersection(const C2DRectangle& other) const
    {
        const Edges a = GetEdges(*this);
        const Edges b = GetEdges(other);
        const std::int64_t left = std::max(a.left, b.left);
        const std::int64_t top = std::max(a.top, b.top);
        // Without overlap the difference is negative: edges 0 to 10 against 20 to 30 give left 20
        // and width 10 - 20 = -10, clamped to 0.
        return MakeRectangle(left, top, std::min(a.right, b.right) - left, std::min(a.bottom, b.bottom) - top);
    }

    C2DRectangle& C2DRectangle::Union(const C2DRectangle& other)
    {
        const Edges a = GetEdges(*this);
        const Edges b = GetEdges(other);
        // An empty rectangle still counts with its position: joining (0, 0, 0, 0) with (5, 5, 10,
        // 10) gives (0, 0, 15, 15).
        const std::int64_t left = std::min(a.left, b.left);
        const std::int64_t top = std::min(a.top, b.top);
        *this = MakeRectangle(left, top, std::max(a.right, b.right) - left, std::max(a.bottom, b.bottom) - top);
        return *this;
    }

    C2DRectangle& C2DRectangle::Exclude(const C2DRectangle& other)
    {
        const Edges a = GetEdges(*this);
        const Edges o = GetEdges(other);
        std::int64_t left = a.left;
        std::int64_t top = a.top;
        std::int64_t width = size.width;
        std::int64_t height = size.height;

        // True when other does not span the whole width; only a cut from the left or right is then
        // possible.
        if (o.left > a.left || o.right < a.right)
        {
            if (o.top <= a.top && o.bottom >= a.bottom)
            {
                if (o.left > a.left && o.right >= a.right && o.left < a.right)
                {
                    // Edges 0 to 10 cut by 6 to 20 leave width 6. A strip inside, such as 3 to 6,
                    // matches neither case, as two pieces would remain.
                    width = o.left - a.left;
                }
                else if (o.left <= a.left && a.left < o.right)
                {
                    left = o.right;
                    width -= o.right - a.left;
                }
            }
        }
        else
        {
            if (o.top > a.top && o.bottom >= a.bottom && o.top < a.bottom)
            {
                height = o.top - a.top;
            }
            else if (o.top <= a.top && a.top < o.bottom)
            {
                // Complete cover ends here too: rows 0 to 10 under -5 to 20 give height 10 - 20 =
                // -10, clamped to 0.
                top = o.bottom;
                height -= o.bottom - a.top;
            }
        }

        *this = MakeRectangle(left, top, width, height);
        return *this;
    }
} // namespace Pellam::Core
