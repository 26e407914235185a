#pragma once

#include "Pellam/Graphics/IRGBPixelAccess.h"

#include <cstdint>
#include <cstring>

namespace Pellam::Graphics
{
    // Pixel layouts, each with its row length and its conversions.

    // 32-bit words 0xAARRGGBB; rows of width words.
    struct CDIB32BGRIterator
    {
        static int GetStride(int width) { return width * 4; }
        static Core::CColor Get(const unsigned char* pixel)
        {
            std::uint32_t word;
            std::memcpy(&word, pixel, 4);
            return Core::CColor(static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 8),
                                static_cast<unsigned char>(word));
        }
        // Opaque.
        static void Set(unsigned char* pixel, const Core::CColor& color)
        {
            const std::uint32_t word =
                0xFF000000u | std::uint32_t{color.r} << 16 | std::uint32_t{color.g} << 8 | color.b;
            std::memcpy(pixel, &word, 4);
        }
        static constexpr int kBytesPerPixel = 4;
    };

    // Bytes B, G, R; rows aligned upwards to 4 bytes.
    struct CDIB24BGRIterator
    {
        static int GetStride(int width) { return (width * 3 + 3) / 4 * 4; }
        static Core::CColor Get(const unsigned char* pixel) { return Core::CColor(pixel[2], pixel[1], pixel[0]); }
        static void Set(unsigned char* pixel, const Core::CColor& color)
        {
            pixel[0] = color.b;
            pixel[1] = color.g;
            pixel[2] = color.r;
        }
        static constexpr int kBytesPerPixel = 3;
    };

    // Little-endian 16-bit words, R in bits 10-14, G in 5-9, B in 0-4; read as 5-bit values; rows of an even number of
    // pixels.
    struct CDIB16BGRIterator
    {
        static int GetStride(int width) { return (width + (width & 1)) * 2; }
        static Core::CColor Get(const unsigned char* pixel)
        {
            const unsigned word = pixel[0] | pixel[1] << 8;
            return Core::CColor(static_cast<unsigned char>((word >> 10) & 0x1F),
                                static_cast<unsigned char>((word >> 5) & 0x1F),
                                static_cast<unsigned char>(word & 0x1F));
        }
        static void Set(unsigned char* pixel, const Core::CColor& color)
        {
            const unsigned word = ((color.r * 128u) & 0x7C00u) | ((color.g / 8u) * 32u) | (color.b / 8u);
            pixel[0] = static_cast<unsigned char>(word);
            pixel[1] = static_cast<unsigned char>(word >> 8);
        }
        static constexpr int kBytesPerPixel = 2;
    };

    // Grey bytes; rows aligned upwards to 4 bytes.
    struct CDIB8MonoIterator
    {
        static int GetStride(int width) { return (width + 3) / 4 * 4; }
        static Core::CColor Get(const unsigned char* pixel) { return Core::CColor(pixel[0], pixel[0], pixel[0]); }
        static void Set(unsigned char* pixel, const Core::CColor& color)
        {
            pixel[0] = static_cast<unsigned char>((color.r + 2 * color.g + color.b) / 4);
        }
        static constexpr int kBytesPerPixel = 1;
    };

    // Single pixels of a bitmap's memory (borrowed) in one layout; the origin is added to every point.
    template <class TIterator> class TDIBPixelAccess : public IRGBPixelAccess
    {
    public:
        TDIBPixelAccess(void* pixels, int width, int height)
            : m_Pixels(static_cast<unsigned char*>(pixels)), m_Width(width), m_Height(height),
              m_Stride(TIterator::GetStride(width))
        {}

        Core::CColor GetPixel(const Core::C2DPoint& point) const override { return TIterator::Get(Address(point)); }
        void SetPixel(const Core::C2DPoint& point, const Core::CColor& color) override
        {
            TIterator::Set(Address(point), color);
        }

        int GetWidth() const { return m_Width; }
        int GetHeight() const { return m_Height; }
        void SetOrigin(const Core::C2DPoint& origin) { m_Origin = origin; }

    private:
        unsigned char* Address(const Core::C2DPoint& point) const
        {
            const std::ptrdiff_t x = static_cast<std::ptrdiff_t>(point.x) + m_Origin.x;
            const std::ptrdiff_t y = static_cast<std::ptrdiff_t>(point.y) + m_Origin.y;
            return m_Pixels + y * m_Stride + x * TIterator::kBytesPerPixel;
        }

        unsigned char* const m_Pixels;
        const int m_Width;
        const int m_Height;
        const int m_Stride;
        Core::C2DPoint m_Origin;
    };

    // The accessor of a depth (8 grey, 16, 24 or 32) over pixels with the rows of that depth; null for none.
    IRGBPixelAccess* CreateDIBPixelAccess(void* pixels, int bitsPerPixel, int width, int height);
} // namespace Pellam::Graphics
