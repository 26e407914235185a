/*
 * Defines points, sizes and rectangles as plain single-precision values that start at zero, with
 * functions to build them and the Objective-C type encodings that describe them to the runtime.
 */
#pragma once

#include "Platform/ObjC/Encoding.h"

namespace Pellam::Platform::AppKit
{
    // Coordinates of the platform's interfaces are single precision here, as their encodings say
    // ("{_NSPoint=ff}").
    using CGFloat = float;

    struct NSPoint
    {
        CGFloat x = 0;
        CGFloat y = 0;
    };

    struct NSSize
    {
        CGFloat width = 0;
        CGFloat height = 0;
    };

    struct NSRect
    {
        NSPoint origin;
        NSSize size;
    };

    inline NSPoint NSMakePoint(CGFloat x, CGFloat y)
    {
        return NSPoint{x, y};
    }

    inline NSSize NSMakeSize(CGFloat width, CGFloat height)
    {
        return NSSize{width, height};
    }

    // NSMakeRect(10, 20, 30, 40) has its origin at (10, 20) and a size of 30 by 40, not a far
    // corner there.
    inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
    {
        return NSRect{NSPoint{x, y}, NSSize{width, height}};
    }
} // namespace Pellam::Platform::AppKit

namespace Pellam::Platform::ObjC
{
    template <> struct TObjCEncoding<AppKit::NSPoint>
    {
        static constexpr char kText[] = "{_NSPoint=ff}";
    };

    template <> struct TObjCEncoding<AppKit::NSSize>
    {
        static constexpr char kText[] = "{_NSSize=ff}";
    };

    // Nests the two texts above in member order, so a change to either must be repeated here.
    template <> struct TObjCEncoding<AppKit::NSRect>
    {
        static constexpr char kText[] = "{_NSRect={_NSPoint=ff}{_NSSize=ff}}";
    };
} // namespace Pellam::Platform::ObjC
