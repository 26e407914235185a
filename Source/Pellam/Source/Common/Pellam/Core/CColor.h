#pragma once

namespace Pellam::Core
{
    // An opaque colour: three bytes, no alpha.
    class CColor
    {
    public:
        constexpr CColor() = default;
        constexpr CColor(unsigned char r, unsigned char g, unsigned char b) : r(r), g(g), b(b) {}

        constexpr bool operator==(const CColor& other) const { return r == other.r && g == other.g && b == other.b; }
        constexpr bool operator!=(const CColor& other) const { return !(*this == other); }

        unsigned char r = 0;
        unsigned char g = 0;
        unsigned char b = 0;
    };
} // namespace Pellam::Core
