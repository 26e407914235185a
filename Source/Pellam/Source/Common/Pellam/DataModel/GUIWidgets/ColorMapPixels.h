#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/Graphics/CHSVColorGradient.h"

#include <cmath>
#include <cstdint>

namespace Pellam::DataModel::GUIWidgets
{
    // The most samples along either side of a colour map's bitmap, however many positions an axis has.
    constexpr int kMaxSamplesPerSide = 4096;
    // The most samples per pixel of a continuous axis.
    constexpr float kMaxColorMapSampleRate = 8.0f;

    // The alpha byte of an opacity, rounded; 0 to 255.
    inline std::uint32_t OpacityToAlpha(double opacity)
    {
        const double alpha = std::trunc(opacity * 255.0 + 0.5);
        if (!(alpha > 0.0))
            return 0;
        return alpha >= 255.0 ? 255u : static_cast<std::uint32_t>(alpha);
    }

    // A bitmap pixel of the gradient's colour at a position (the low colour for a position that is not a number),
    // premultiplied by its alpha as the bitmap's format wants: alpha << 24 | red << 16 | green << 8 | blue.
    inline std::uint32_t GradientPixel(const Graphics::CHSVColorGradient& gradient, double position,
                                       std::uint32_t alpha)
    {
        Core::CColor color(0, 0, 0);
        gradient.GetColorAt(std::isnan(position) ? 0.0 : position, color);
        const auto scale = [alpha](unsigned char component) {
            return (static_cast<std::uint32_t>(component) * alpha + 127u) / 255u;
        };
        return alpha << 24 | scale(color.r) << 16 | scale(color.g) << 8 | scale(color.b);
    }
} // namespace Pellam::DataModel::GUIWidgets
