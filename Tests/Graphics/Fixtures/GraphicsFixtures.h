/*
 * Reads and writes single pixels as 32-bit words straight in bitmap or cairo image memory, without
 * checking the coordinates.
 */
#pragma once

#include "Pellam/Graphics/IBitmap.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

// Reading what was drawn.
namespace GraphicsFixtures
{
    // The 32-bit word of a pixel of a 32-bit bitmap (rows of width words).
    inline std::uint32_t Word(const Pellam::Graphics::IBitmap& bitmap, int x, int y)
    {
        std::uint32_t word;
        const auto* pixels = static_cast<const unsigned char*>(bitmap.GetPixels());
        // Rows follow each other without padding: in a bitmap 160 wide, (1, 2) starts at byte (2 *
        // 160 + 1) * 4 = 1284.
        std::memcpy(&word, pixels + (static_cast<std::size_t>(y) * bitmap.GetSize().width + x) * 4, 4);
        return word;
    }

    inline void SetWord(Pellam::Graphics::IBitmap& bitmap, int x, int y, std::uint32_t word)
    {
        auto* pixels = static_cast<unsigned char*>(bitmap.GetPixels());
        std::memcpy(pixels + (static_cast<std::size_t>(y) * bitmap.GetSize().width + x) * 4, &word, 4);
    }

    inline std::uint32_t SurfaceWord(cairo_surface_t* surface, int x, int y)
    {
        // cairo may hold drawing back, so it is flushed before memory is read directly. Rows here
        // are stride bytes apart.
        cairo_surface_flush(surface);
        std::uint32_t word;
        std::memcpy(&word, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4,
                    4);
        return word;
    }
} // namespace GraphicsFixtures
