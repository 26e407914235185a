#pragma once

#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/IntegerConversions.h"

#include <cmath>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::AppEngine::SkinUI
{
    // A scale that is not positive, or not finite, converts nothing.
    inline bool IsUsableScale(double scale)
    {
        return std::isfinite(scale) && scale > 0.0;
    }

    // Skin units to pixels and back, rounded half away from zero and saturated to the int range; 0 for a scale
    // that is not usable.
    inline int UnitsToPixels(double units, double scale)
    {
        return IsUsableScale(scale) ? Core::RoundToInt(units * scale) : 0;
    }
    inline int PixelsToUnits(double pixels, double scale)
    {
        return IsUsableScale(scale) ? Core::RoundToInt(pixels / scale) : 0;
    }
    inline Core::C2DSize PixelsToUnits(const Core::C2DSize& pixels, double scale)
    {
        return Core::C2DSize(PixelsToUnits(pixels.width, scale), PixelsToUnits(pixels.height, scale));
    }

    // An opacity attribute: a percentage when the text holds a '%' (read with default 100, times 0.01), else a
    // number (default 1), clamped to 0..1. Absent, empty or not finite: false, and the opacity is left alone.
    bool ReadOpacityAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, double& opacity);

    // The text colour stacks keep packed RGB words, red in the low byte.
    inline unsigned PackRGB(unsigned char r, unsigned char g, unsigned char b)
    {
        return static_cast<unsigned>(r) | static_cast<unsigned>(g) << 8 | static_cast<unsigned>(b) << 16;
    }
} // namespace Pellam::AppEngine::SkinUI
