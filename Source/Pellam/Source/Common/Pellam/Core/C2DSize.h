/*
 * Holds a width and a height without checking them, starting at 0 by 0. Equality compares the
 * signed values, so -4 by 3 differs from 4 by 3.
 */
#pragma once

namespace Pellam::Core
{
    // May be negative until the rectangle holding it is normalised.
    class C2DSize
    {
    public:
        constexpr C2DSize() = default;
        constexpr C2DSize(int width, int height) : width(width), height(height) {}

        constexpr bool operator==(const C2DSize& other) const { return width == other.width && height == other.height; }
        constexpr bool operator!=(const C2DSize& other) const { return !(*this == other); }

        constexpr int GetWidth() const { return width; }
        constexpr int GetHeight() const { return height; }
        constexpr void SetWidth(int value) { width = value; }
        constexpr void SetHeight(int value) { height = value; }

        int width = 0;
        int height = 0;
    };
} // namespace Pellam::Core
