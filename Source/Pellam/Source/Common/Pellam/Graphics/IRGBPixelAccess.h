#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/CColor.h"

namespace Pellam::Graphics
{
    // Reads and writes single pixels of a bitmap without bounds checks: the caller keeps 0 <= x < width and
    // 0 <= y < height.
    class IRGBPixelAccess
    {
    public:
        virtual Core::CColor GetPixel(const Core::C2DPoint& point) const = 0;
        virtual void SetPixel(const Core::C2DPoint& point, const Core::CColor& color) = 0;
        virtual ~IRGBPixelAccess() = default;
    };
} // namespace Pellam::Graphics
