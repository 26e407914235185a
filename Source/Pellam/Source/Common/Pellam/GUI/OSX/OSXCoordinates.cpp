/*
 * Converts points, rectangles and sizes between the toolkit's integer, top-left coordinates and
 * the system's float ones. The public functions come in two families: one takes a reference object
 * and asks FlipHeight for the height to flip with, the other takes the height directly. Both end
 * in the same four With helpers, where an empty optional means that y passes through without a
 * flip. Floats on their way to int go through TruncateToInt or RoundToInt, and so through
 * Saturate. No state is kept apart from one cached selector.
 */
#include "Pellam/GUI/OSX/OSXCoordinates.h"

#include "Platform/AppKit/NSView.h"
#include "Platform/ObjC/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        using Platform::ObjC::id;

        // The range is tested before the cast because converting a NaN or an out-of-range double
        // to int is undefined behaviour. NaN needs its own test first: it fails both comparisons
        // below and would reach the cast.
        int Saturate(double value)
        {
            if (std::isnan(value))
                return 0;
            if (value >= static_cast<double>(std::numeric_limits<int>::max()))
                return std::numeric_limits<int>::max();
            if (value <= static_cast<double>(std::numeric_limits<int>::min()))
                return std::numeric_limits<int>::min();
            return static_cast<int>(value);
        }

        // The height the reference flips with; none when it does not flip.
        std::optional<float> FlipHeight(id reference)
        {
            if (reference == nullptr)
                return std::nullopt;
            const auto* view = Platform::AppKit::NSObjectCast<Platform::AppKit::NSView>(reference);
            if (view != nullptr)
            {
                // A flipped view already counts y downwards from its top, as the toolkit does, so
                // flipping again would mirror the result.
                if (view->isFlipped() != Platform::ObjC::NO)
                    return std::nullopt;
                return view->frame().size.height;
            }
            static const Platform::ObjC::SEL frame = Platform::ObjC::sel_registerName("frame");
            // Objects that are not views are asked by selector. One without a frame method is
            // treated like nil instead of raising an unrecognized selector exception.
            if (reference->respondsToSelector(frame) == Platform::ObjC::NO)
                return std::nullopt;
            return Platform::ObjC::Send<NSRect>(reference, frame).size.height;
        }

        // NaN reads 0.
        double Sane(float value)
        {
            return std::isnan(value) ? 0.0 : static_cast<double>(value);
        }

        // max(H - 1, 0), the top row of a reference of height H.
        double TopRow(float height)
        {
            // A height of 100 gives 99, the last row; heights of 0 and NaN give 0, so an empty
            // reference never yields a negative top row.
            return std::max(Sane(height) - 1, 0.0);
        }

        NSPoint ToNativePointWith(std::optional<float> height, const Core::C2DPoint& point)
        {
            if (!height)
                return NSPoint{static_cast<float>(point.x), static_cast<float>(point.y)};
            return NSPoint{static_cast<float>(point.x), static_cast<float>(TruncateToInt(TopRow(*height) - point.y))};
        }

        Core::C2DPoint FromNativePointWith(std::optional<float> height, const NSPoint& point)
        {
            if (!height)
                return Core::C2DPoint(TruncateToInt(point.x), TruncateToInt(point.y));
            return Core::C2DPoint(TruncateToInt(point.x), TruncateToInt(TopRow(*height) - Sane(point.y)));
        }

        NSRect ToNativeRectWith(std::optional<float> height, const Core::C2DRectangle& rect)
        {
            const float width = static_cast<float>(rect.size.width);
            const float rows = static_cast<float>(rect.size.height);
            if (!height)
                return NSRect{NSPoint{static_cast<float>(rect.origin.x), static_cast<float>(rect.origin.y)},
                              NSSize{width, rows}};
            // The native origin is the rectangle's lowest row, hence the extra step of height - 1.
            // With a reference of 100, a rectangle at y 10 with height 20 gives 99 - 10 = 89, then
            // 89 - 19 = 70. An empty rectangle steps down by 0, not by -1.
            const double y = static_cast<double>(TruncateToInt(TopRow(*height) - rect.origin.y)) -
                             std::max(static_cast<double>(rect.size.height) - 1, 0.0);
            return NSRect{NSPoint{static_cast<float>(rect.origin.x), static_cast<float>(y)}, NSSize{width, rows}};
        }

        Core::C2DRectangle FromNativeRectWith(std::optional<float> height, const NSRect& rect)
        {
            const int width = RoundToInt(rect.size.width);
            const int rows = RoundToInt(rect.size.height);
            if (!height)
                return Core::C2DRectangle(TruncateToInt(rect.origin.x), TruncateToInt(rect.origin.y), width, rows);
            // The inverse of ToNativeRectWith: 99 - 70 - 19 = 10. The unrounded height is used and
            // only the final y is truncated.
            const double y = TopRow(*height) - Sane(rect.origin.y) - std::max(Sane(rect.size.height) - 1, 0.0);
            return Core::C2DRectangle(TruncateToInt(rect.origin.x), TruncateToInt(y), width, rows);
        }
    } // namespace

    int TruncateToInt(double value)
    {
        return Saturate(std::trunc(value));
    }

    int RoundToInt(double value)
    {
        // Adding a half before truncation turns 2.4 into 2 and 2.5 into 3.
        return Saturate(std::trunc(value + 0.5));
    }

    NSPoint ToNativePoint(id reference, const Core::C2DPoint& point)
    {
        return ToNativePointWith(FlipHeight(reference), point);
    }
    Core::C2DPoint FromNativePoint(id reference, const NSPoint& point)
    {
        return FromNativePointWith(FlipHeight(reference), point);
    }
    NSRect ToNativeRect(id reference, const Core::C2DRectangle& rect)
    {
        return ToNativeRectWith(FlipHeight(reference), rect);
    }
    Core::C2DRectangle FromNativeRect(id reference, const NSRect& rect)
    {
        return FromNativeRectWith(FlipHeight(reference), rect);
    }

    NSPoint ToNativePoint(float height, const Core::C2DPoint& point)
    {
        // Wrapping the height makes the optional non-empty, so this family flips even for height
        // 0, where row 5 becomes -5.
        return ToNativePointWith(std::optional<float>(height), point);
    }
    Core::C2DPoint FromNativePoint(float height, const NSPoint& point)
    {
        return FromNativePointWith(std::optional<float>(height), point);
    }
    NSRect ToNativeRect(float height, const Core::C2DRectangle& rect)
    {
        return ToNativeRectWith(std::optional<float>(height), rect);
    }
    Core::C2DRectangle FromNativeRect(float height, const NSRect& rect)
    {
        return FromNativeRectWith(std::optional<float>(height), rect);
    }

    Core::C2DSize FromNativeSize(const NSSize& size)
    {
        return Core::C2DSize(RoundToInt(size.width), RoundToInt(size.height));
    }
} // namespace Pellam::GUI::OSXGUIUtils
