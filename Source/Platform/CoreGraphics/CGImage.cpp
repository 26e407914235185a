/*
 * Describes pixel memory as images and turns those images into cairo surfaces. CGImageCreate takes
 * a data provider, a colour space and a bitmap info, lets FindPixelLayout reduce them to one
 * EPixelLayout, and checks that the provider holds enough bytes before it makes a CImage. The
 * image holds references to provider and space, so its bytes last as long as it does.
 * CreateCairoSurface later uses that layout either to wrap the bytes in place or to convert them
 * to 32-bit words. The getters answer 0 or null for a null image.
 */
#include "Platform/CoreGraphics/CGPrivate.h"

#include <cstring>

namespace Pellam::Platform::CoreGraphics
{
    namespace
    {
        // 5 bits to 8 and back exactly: c << 3 | c >> 2 keeps c in the top five bits.
        std::uint32_t Expand555(std::uint16_t pixel)
        {
            // The masks drop the unused top bit, so it cannot leak into red. For c = 16 the result
            // is 128 | 4 = 132, and 132 >> 3 is 16 again; 31 becomes 255, so full intensity stays
            // full.
            const std::uint32_t r = (pixel >> 10) & 0x1F;
            const std::uint32_t g = (pixel >> 5) & 0x1F;
            const std::uint32_t b = pixel & 0x1F;
            return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
        }

        // Built byte by byte, so neither the alignment of the address nor the host's byte order
        // matters: the bytes 0x34 0x12 give 0x1234 when little, 0x3412 otherwise.
        std::uint16_t Read16(const unsigned char* bytes, bool little)
        {
            return little ? static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8)
                          : static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
        }

        // Scales 0..65535 to 0..255, rounding to nearest: 32767 is half the divisor. 128 gives
        // 65407 / 65535 = 0, 129 gives 65662 / 65535 = 1, and 65535 gives 255. The largest sum
        // stays far below 32 bits.
        std::uint32_t To8Bits(std::uint16_t component)
        {
            return (component * 255u + 32767u) / 65535u;
        }
    } // namespace

    // Writes layout only when it returns true; after false the caller's variable is as it was.
    bool FindPixelLayout(std::size_t bitsPerComponent, CGColorSpaceModel model, CGBitmapInfo info, EPixelLayout& layout)
    {
        const CGBitmapInfo alpha = info & kCGBitmapAlphaInfoMask;
        const CGBitmapInfo order = info & kCGBitmapByteOrderMask;
        // The grey and 16-bit cases below compare only the alpha and order parts, so without this
        // test they would accept other flags and ignore them.
        if ((info & ~(kCGBitmapAlphaInfoMask | kCGBitmapByteOrderMask)) != 0)
            return false;
        if (model == kCGColorSpaceModelMonochrome)
        {
            if (bitsPerComponent == 8 && alpha == kCGImageAlphaNone && order == kCGBitmapByteOrderDefault)
            {
                layout = EPixelLayout::Grey8;
                return true;
            }
            return false;
        }
        if (model != kCGColorSpaceModelRGB)
            return false;
        // Comparing the whole info fixes byte order and alpha together: the same depth with
        // another order has no layout here and is refused.
        if (bitsPerComponent == 5 && info == (kCGBitmapByteOrder16Little | kCGImageAlphaNoneSkipFirst))
            layout = EPixelLayout::RGB555;
        else if (bitsPerComponent == 8 && info == (kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst))
            layout = EPixelLayout::RGB24;
        else if (bitsPerComponent == 8 && info == (kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst))
            layout = EPixelLayout::ARGB32;
        else if (bitsPerComponent == 16 && alpha == kCGImageAlphaPremultipliedLast &&
                 (order == kCGBitmapByteOrderDefault || order == kCGBitmapByteOrder16Little))
            layout = EPixelLayout::RGBA64;
        else
            return false;
        return true;
    }

    // Must agree with the pixel steps in CreateCairoSurface (1, 2, 4 and 8 bytes), since
    // CGImageCreate sizes its bounds check from this value.
    std::size_t GetBitsPerPixel(EPixelLayout layout)
    {
        switch (layout)
        {
        case EPixelLayout::Grey8:
            return 8;
        case EPixelLayout::RGB555:
            return 16;
        case EPixelLayout::RGB24:
        case EPixelLayout::ARGB32:
            return 32;
        case EPixelLayout::RGBA64:
            return 64;
        }
        return 0;
    }

    // Cairo answers an invalid format with a surface in an error state rather than null, so the
    // result can go through cairo calls and report its failure by its status.
    cairo_surface_t* CreateErrorSurface()
    {
        return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);
    }

    CGColorSpace::~CGColorSpace() = default;
    CGDataProvider::~CGDataProvider() = default;
    CGImage::~CGImage() = default;

    CDataProvider::~CDataProvider()
    {
        // Ownership of the memory ends here: the callback gets back the info, pointer and size.
        // With no callback the memory is left alone.
        if (m_Release != nullptr)
            m_Release(m_Info, m_Data, m_Size);
    }

    CImage::CImage(const CFormat& format, CGColorSpaceRef space, CGDataProviderRef provider, bool interpolate)
        : m_Format(format), m_ColorSpace(space), m_Provider(provider), m_Interpolate(interpolate)
    {
        // The image takes its own references, so a caller may release the space and provider right
        // after creating it. The destructor gives both back.
        CoreFoundation::CFRetain(space);
        CoreFoundation::CFRetain(provider);
    }

    CImage::~CImage()
    {
        CoreFoundation::CFRelease(m_Provider);
        CoreFoundation::CFRelease(m_ColorSpace);
    }

    const unsigned char* CImage::GetBytes() const
    {
        return static_cast<const unsigned char*>(Impl(m_Provider)->GetData());
    }

    // The caller destroys the surface. It may point straight into the provider's memory, so the
    // image has to outlive it. Null means that the image is too large or cairo failed.
    cairo_surface_t* CImage::CreateCairoSurface() const
    {
        const CFormat& f = m_Format;
        // Cairo's image surfaces go no further than 32767 a side, while CGImageCreate admits more,
        // so such an image exists but yields no surface. The limit also keeps the int casts below
        // exact.
        if (f.m_Width > 32767 || f.m_Height > 32767)
            return nullptr;
        const int width = static_cast<int>(f.m_Width);
        const int height = static_cast<int>(f.m_Height);
        const unsigned char* bytes = GetBytes();
        cairo_surface_t* surface = nullptr;
        // Wrapping avoids a copy, but cairo needs a stride that is a multiple of 4 and fits an
        // int. A 3 pixel wide image with 14-byte rows is valid, as it needs only 12, yet has to
        // take the copying branch.
        if ((f.m_Layout == EPixelLayout::ARGB32 || f.m_Layout == EPixelLayout::RGB24) && f.m_BytesPerRow % 4 == 0 &&
            f.m_BytesPerRow <= 0x7FFFFFFF)
        {
            // Only ever read: cairo takes a writable pointer for every image surface.
            surface = cairo_image_surface_create_for_data(const_cast<unsigned char*>(bytes),
                                                          f.m_Layout == EPixelLayout::ARGB32 ? CAIRO_FORMAT_ARGB32
                                                                                             : CAIRO_FORMAT_RGB24,
                                                          width, height, static_cast<int>(f.m_BytesPerRow));
        }
        else
        {
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            // A failed allocation skips the loop, as there is no memory to write to, and falls
            // through to the shared status check.
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            {
                unsigned char* target = cairo_image_surface_get_data(surface);
                const int stride = cairo_image_surface_get_stride(surface);
                for (int y = 0; y < height; ++y)
                {
                    // The offset is computed in size_t because the row length may exceed an int.
                    // Source and target rows have separate strides.
                    const unsigned char* row = bytes + static_cast<std::size_t>(y) * f.m_BytesPerRow;
                    auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::size_t>(y) * stride);
                    for (int x = 0; x < width; ++x)
                    {
                        switch (f.m_Layout)
                        {
                        case EPixelLayout::Grey8:
                            // The multiplication repeats the grey byte in all three colours: 0x80
                            // becomes 0x808080, then 0xFF808080 with opaque alpha.
                            out[x] = 0xFF000000u | row[x] * 0x010101u;
                            break;
                        case EPixelLayout::RGB555:
                            out[x] = Expand555(Read16(row + 2 * x, true));
                            break;
                        case EPixelLayout::RGBA64: {
                            // Only the default order, which is zero, reads the components high
                            // byte first; the other order that FindPixelLayout admits for this
                            // layout is 16-bit little-endian.
                            const bool little = (f.m_BitmapInfo & kCGBitmapByteOrderMask) != 0;
                            const unsigned char* p = row + 8 * x;
                            // Memory holds red, green, blue, alpha, two bytes each; the word wants
                            // alpha on top. Both sides are premultiplied, so no multiplication is
                            // needed, and since the rounding never reverses an order, no colour
                            // ends up above its alpha.
                            out[x] = To8Bits(Read16(p + 6, little)) << 24 | To8Bits(Read16(p, little)) << 16 |
                                     To8Bits(Read16(p + 2, little)) << 8 | To8Bits(Read16(p + 4, little));
                            break;
                        }
                        case EPixelLayout::RGB24:
                        case EPixelLayout::ARGB32: {
                            std::uint32_t word;
                            // These layouts get here when their stride did not suit cairo, so a
                            // row may start at an unaligned address; memcpy reads the word where a
                            // pointer cast might not.
                            std::memcpy(&word, row + 4 * x, 4);
                            // The skipped byte can hold anything, but the target has alpha, so it
                            // is forced to opaque.
                            out[x] = f.m_Layout == EPixelLayout::RGB24 ? (word | 0xFF000000u) : word;
                            break;
                        }
                        }
                    }
                }
                // Cairo has to be told that the pixels were written behind its back, or it might
                // go on using what it had cached.
                cairo_surface_mark_dirty(surface);
            }
        }
        // Serves both branches: cairo reports failure through a surface in an error state, which
        // is destroyed here so that callers need test only for null.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        return surface;
    }

    CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
    {
        return new CColorSpace(kCGColorSpaceModelRGB);
    }

    CGColorSpaceRef CGColorSpaceCreateDeviceGray()
    {
        return new CColorSpace(kCGColorSpaceModelMonochrome);
    }

    CGColorSpaceModel CGColorSpaceGetModel(CGColorSpaceRef space)
    {
        return space != nullptr ? Impl(space)->GetModel() : kCGColorSpaceModelUnknown;
    }

    void CGColorSpaceRelease(CGColorSpaceRef space)
    {
        CoreFoundation::CFRelease(space);
    }

    CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                                   CGDataProviderReleaseDataCallback release)
    {
        return new CDataProvider(info, data, size, release);
    }

    void CGDataProviderRelease(CGDataProviderRef provider)
    {
        CoreFoundation::CFRelease(provider);
    }

    // Returns null for whatever it cannot describe, before any reference is taken, so a failed
    // call leaves the caller's provider and space as they were.
    CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                             std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                             CGBitmapInfo bitmapInfo, CGDataProviderRef provider, const CGFloat* decode,
                             bool shouldInterpolate, CGColorRenderingIntent intent)
    {
        (void)intent;
        // Unset until FindPixelLayout succeeds. The order of the tests matters: the null checks
        // come before the calls through provider and space, and the layout is read last.
        EPixelLayout layout;
        if (provider == nullptr || Impl(provider)->GetData() == nullptr || space == nullptr || decode != nullptr ||
            width == 0 || height == 0 ||
            !FindPixelLayout(bitsPerComponent, Impl(space)->GetModel(), bitmapInfo, layout) ||
            GetBitsPerPixel(layout) != bitsPerPixel)
            return nullptr;
        // Sides below 2^31 and rows below 2^32 bytes: the byte counts below cannot wrap in 64 bits.
        if (width >= (std::uint64_t{1} << 31) || height >= (std::uint64_t{1} << 31) ||
            bytesPerRow >= (std::uint64_t{1} << 32))
            return nullptr;
        // The last row needs only its pixels, not its padding. With width 3, height 2, 32 bits per
        // pixel and 16-byte rows, the minimum is 12 and the need 16 + 12 = 28, not 32. Height is
        // at least 1 here, so height - 1 cannot wrap.
        const std::uint64_t rowMinimum = static_cast<std::uint64_t>(width) * (bitsPerPixel / 8);
        const std::uint64_t needed = static_cast<std::uint64_t>(height - 1) * bytesPerRow + rowMinimum;
        if (bytesPerRow < rowMinimum || Impl(provider)->GetSize() < needed)
            return nullptr;
        return new CImage(CImage::CFormat{width, height, bytesPerRow, layout, bitmapInfo}, space, provider,
                          shouldInterpolate);
    }

    std::size_t CGImageGetWidth(CGImageRef image)
    {
        return image != nullptr ? Impl(image)->GetFormat().m_Width : 0;
    }

    std::size_t CGImageGetHeight(CGImageRef image)
    {
        return image != nullptr ? Impl(image)->GetFormat().m_Height : 0;
    }

    std::size_t CGImageGetBitsPerComponent(CGImageRef image)
    {
        if (image == nullptr)
            return 0;
        switch (Impl(image)->GetFormat().m_Layout)
        {
        case EPixelLayout::RGB555:
            return 5;
        case EPixelLayout::RGBA64:
            return 16;
        // Grey8, RGB24 and ARGB32 all have 8-bit components.
        default:
            return 8;
        }
    }

    std::size_t CGImageGetBitsPerPixel(CGImageRef image)
    {
        // Counts unused bits too: RGB555 gives 16, not 15.
        return image != nullptr ? GetBitsPerPixel(Impl(image)->GetFormat().m_Layout) : 0;
    }

    std::size_t CGImageGetBytesPerRow(CGImageRef image)
    {
        return image != nullptr ? Impl(image)->GetFormat().m_BytesPerRow : 0;
    }

    // The value given at creation, which still tells the two byte orders of RGBA64 apart where the
    // layout does not.
    CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image)
    {
        return image != nullptr ? Impl(image)->GetFormat().m_BitmapInfo : 0;
    }

    // Borrowed from the image: a caller that wants it for longer has to retain it. The same holds
    // for the provider below.
    CGColorSpaceRef CGImageGetColorSpace(CGImageRef image)
    {
        return image != nullptr ? Impl(image)->GetColorSpace() : nullptr;
    }

    CGDataProviderRef CGImageGetDataProvider(CGImageRef image)
    {
        return image != nullptr ? Impl(image)->GetProvider() : nullptr;
    }

    // The provider's own memory, not a copy, so the pointer is good only while the image or
    // something else keeps the provider alive.
    const void* CGImageGetBytes(CGImageRef image)
    {
        return image != nullptr ? Impl(image)->GetBytes() : nullptr;
    }

    void CGImageRelease(CGImageRef image)
    {
        // When the last reference goes, the image drops its provider, which may in turn run the
        // release callback.
        CoreFoundation::CFRelease(image);
    }
} // namespace Pellam::Platform::CoreGraphics
