/*
 * Reads a whole file into memory and turns it into a CGImage when asked for index 0, choosing the
 * PNG or the JPEG path by the leading bytes. Each path decodes into one new[] buffer of tightly
 * packed 8-bit samples and hands it to MakeImage, whose data provider then owns it. Failures
 * inside libpng and libjpeg come back by longjmp to the setjmp of the decoding function, which
 * frees its buffers and returns null, so callers see either a complete picture or null. A source
 * keeps only the encoded bytes, so each request decodes afresh.
 */
#include "Platform/ImageIO/CGImageSource.h"

#include "Platform/CoreFoundation/CFData.h"

#include <png.h>
// libjpeg's header needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace Pellam::Platform::ImageIO
{
    namespace CF = CoreFoundation;
    namespace CG = CoreGraphics;

    CGImageSource::~CGImageSource() = default;

    namespace
    {
        // The concrete source behind every reference made here. It owns one reference to the
        // file's data, released in the destructor, so the pointer from GetBytes is good only while
        // the source lives.
        class CFileSource final : public CGImageSource
        {
        public:
            // Takes the data over.
            explicit CFileSource(CF::CFDataRef data) : m_Data(data) {}
            const unsigned char* GetBytes() const { return CF::CFDataGetBytePtr(m_Data); }
            std::size_t GetSize() const { return static_cast<std::size_t>(CF::CFDataGetLength(m_Data)); }

        private:
            ~CFileSource() override { CF::CFRelease(m_Data); }
            CF::CFTypeID GetTypeID() const override { return CG::kCGImageSourceTypeID; }

            const CF::CFDataRef m_Data;
        };
    } // namespace

    const CF::CFStringRef kCGImageSourceShouldCache =
        CF::CFStringCreateWithCString("kCGImageSourceShouldCache", CF::kCFStringEncodingUTF8);
    const CF::CFStringRef kCGImageSourceShouldPreferRGB32 =
        CF::CFStringCreateWithCString("kCGImageSourceShouldPreferRGB32", CF::kCFStringEncodingUTF8);

    namespace
    {
        // Judges the size before pixel memory is allocated. Capping each side at 32767 keeps width
        // * height below 2^30 (32767 * 32767 = 1073676289), so neither the product nor the later
        // multiplication by 4 can overflow 64 bits. Zero sides are refused too.
        bool IsWithinLimit(std::uint64_t width, std::uint64_t height)
        {
            return width > 0 && height > 0 && width <= 32767 && height <= 32767 &&
                   width * height <= CG::GetMaxBitmapPixels();
        }

        // The provider's release callback. It must match the new[] with which both decoders
        // allocate pixels.
        void FreePixels(void*, const void* data, std::size_t)
        {
            delete[] static_cast<const unsigned char*>(data);
        }

        // Takes the pixels over, whatever the outcome.
        CG::CGImageRef MakeImage(unsigned char* pixels, std::size_t width, std::size_t height, bool grey,
                                 CG::CGBitmapInfo info)
        {
            // Rows carry no padding, exactly as the decoders lay them out: a picture 3 pixels wide
            // has 3 bytes per row in grey and 12 in colour.
            const std::size_t bytesPerRow = grey ? width : width * 4;
            CG::CGDataProviderRef provider =
                CG::CGDataProviderCreateWithData(nullptr, pixels, bytesPerRow * height, &FreePixels);
            // Without a provider nothing will call FreePixels, so the buffer is freed here to keep
            // the promise of taking it over.
            if (provider == nullptr)
            {
                delete[] pixels;
                return nullptr;
            }
            CG::CGColorSpaceRef space = grey ? CG::CGColorSpaceCreateDeviceGray() : CG::CGColorSpaceCreateDeviceRGB();
            CG::CGImageRef image = CG::CGImageCreate(width, height, 8, grey ? 8 : 32, bytesPerRow, space, info,
                                                     provider, nullptr, true, CG::kCGRenderingIntentDefault);
            // The image holds its own references to what it uses, so the local ones are dropped.
            // If no image was made, dropping the provider's last reference frees the pixels as
            // well.
            CG::CGColorSpaceRelease(space);
            CG::CGDataProviderRelease(provider);
            return image;
        }

        // Read cursor over the encoded bytes, which it does not own. m_Position never passes
        // m_Size, and ReadPNGBytes relies on that.
        struct CPNGInput
        {
            const unsigned char* m_Bytes;
            std::size_t m_Size;
            std::size_t m_Position;
        };

        void ReadPNGBytes(png_structp png, png_bytep out, png_size_t length)
        {
            auto* input = static_cast<CPNGInput*>(png_get_io_ptr(png));
            // Compares with what remains instead of adding to the position, so a huge length
            // cannot wrap. With 100 bytes and the position at 90, a request for 12 exceeds the 10
            // left; png_error does not return, so nothing is copied.
            if (length > input->m_Size - input->m_Position)
                png_error(png, "truncated");
            std::memcpy(out, input->m_Bytes + input->m_Position, length);
            input->m_Position += length;
        }

        // Must not return to libpng. The jump lands at the setjmp in DecodePNG, and the message is
        // dropped.
        void OnPNGError(png_structp png, png_const_charp)
        {
            png_longjmp(png, 1);
        }

        // Warnings are swallowed and decoding goes on, unlike on the JPEG side, where a warning
        // ends it.
        void OnPNGWarning(png_structp, png_const_charp) {}

        // Only plain data lives in this frame: libpng's errors leave it with longjmp.
        unsigned char* DecodePNG(CPNGInput& input, png_uint_32& width, png_uint_32& height)
        {
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnPNGError, &OnPNGWarning);
            if (png == nullptr)
                return nullptr;
            png_infop info = png_create_info_struct(png);
            // Both pointers change after setjmp and are read after a longjmp; without volatile
            // their values would then be indeterminate. While they are still null, delete[] does
            // nothing.
            unsigned char* volatile pixels = nullptr;
            png_bytep* volatile rows = nullptr;
            if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
            {
                png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
                delete[] pixels;
                delete[] rows;
                return nullptr;
            }
            const std::uint64_t limit = CG::GetMaxBitmapPixels();
            // No side of an acceptable picture can exceed the total pixel limit, so that limit
            // serves as libpng's bound for each side, capped at 2^31 - 1, the largest PNG
            // dimension. It acts while the header is read; IsWithinLimit then checks the area.
            const auto sideLimit = static_cast<png_uint_32>(limit < 0x7FFFFFFF ? limit : 0x7FFFFFFF);
            png_set_user_limits(png, sideLimit, sideLimit);
            png_set_read_fn(png, &input, &ReadPNGBytes);
            png_read_info(png, info);
            int depth = 0;
            int colorType = 0;
            png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
            if (!IsWithinLimit(width, height))
                png_error(png, "too large");
            // Every pixel as 8-bit R, G, B, A.
            png_set_expand(png);
            png_set_strip_16(png);
            if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
                png_set_gray_to_rgb(png);
            // Adds an opaque alpha byte only where the picture has none after expansion; existing
            // alpha, or alpha made from a transparency chunk, stays.
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            // Checks that the transformations really gave 4 bytes per pixel, since the buffer and
            // row pointers below are sized on that.
            if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4)
                png_error(png, "unexpected layout");
            pixels = new unsigned char[static_cast<std::size_t>(width) * height * 4];
            // An interlaced picture is read in several passes over all its rows, so the full table
            // of row pointers is needed, where DecodeJPEG manages with one row.
            rows = new png_bytep[height];
            for (png_uint_32 y = 0; y < height; ++y)
                rows[y] = pixels + static_cast<std::size_t>(y) * width * 4;
            png_read_image(png, rows);
            // Reads on to the end of the file, so damage after the last pixel row also refuses the
            // picture.
            png_read_end(png, nullptr);
            png_destroy_read_struct(&png, &info, nullptr);
            delete[] rows;
            return pixels;
        }

        CG::CGImageRef CreatePNGImage(const unsigned char* bytes, std::size_t size)
        {
            CPNGInput input{bytes, size, 0};
            png_uint_32 width = 0;
            png_uint_32 height = 0;
            unsigned char* pixels = DecodePNG(input, width, height);
            if (pixels == nullptr)
                return nullptr;
            // R, G, B, A bytes into premultiplied words 0xAARRGGBB.
            const std::size_t count = static_cast<std::size_t>(width) * height;
            for (std::size_t i = 0; i < count; ++i)
            {
                unsigned char* p = pixels + 4 * i;
                const std::uint32_t a = p[3];
                // Rounds to nearest: red 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha
                // 255 leaves colours unchanged and alpha 0 gives a word of 0. All four bytes are
                // read before the word overwrites them, so the conversion works in place.
                const std::uint32_t word =
                    a << 24 | ((p[0] * a + 127) / 255) << 16 | ((p[1] * a + 127) / 255) << 8 | ((p[2] * a + 127) / 255);
                std::memcpy(p, &word, 4);
            }
            return MakeImage(pixels, width, height, false,
                             CG::kCGBitmapByteOrder32Little | CG::kCGImageAlphaPremultipliedFirst);
        }

        // m_Manager must stay the first member: libjpeg knows only its address, and OnJPEGError
        // casts that back to the whole structure to find m_Jump.
        struct CJPEGError
        {
            jpeg_error_mgr m_Manager;
            std::jmp_buf m_Jump;
        };

        void OnJPEGError(j_common_ptr info)
        {
            std::longjmp(reinterpret_cast<CJPEGError*>(info->err)->m_Jump, 1);
        }

        // A warning means damaged data (a truncated file is padded with grey): refused like an error.
        void OnJPEGMessage(j_common_ptr info, int level)
        {
            // libjpeg passes -1 for warnings and 0 or more for trace messages, which are ignored.
            if (level < 0)
                OnJPEGError(info);
        }

        // Only plain data lives in this frame: libjpeg's errors leave it with longjmp.
        unsigned char* DecodeJPEG(const unsigned char* bytes, std::size_t size, JDIMENSION& width, JDIMENSION& height,
                                  bool& grey)
        {
            jpeg_decompress_struct decoder;
            CJPEGError error;
            // The error manager is set before jpeg_create_decompress, because that call already
            // reports its failures through it.
            decoder.err = jpeg_std_error(&error.m_Manager);
            error.m_Manager.error_exit = &OnJPEGError;
            error.m_Manager.emit_message = &OnJPEGMessage;
            unsigned char* volatile pixels = nullptr;
            unsigned char* volatile row = nullptr;
            if (setjmp(error.m_Jump) != 0)
            {
                jpeg_destroy_decompress(&decoder);
                delete[] pixels;
                delete[] row;
                return nullptr;
            }
            jpeg_create_decompress(&decoder);
            jpeg_mem_src(&decoder, bytes, static_cast<unsigned long>(size));
            jpeg_read_header(&decoder, TRUE);
            // Three-component pictures are converted to RGB by libjpeg; other layouts, such as
            // four-component CMYK, are refused.
            if (decoder.jpeg_color_space == JCS_GRAYSCALE)
                decoder.out_color_space = JCS_GRAYSCALE;
            else if (decoder.num_components == 3)
                decoder.out_color_space = JCS_RGB;
            else
                OnJPEGError(reinterpret_cast<j_common_ptr>(&decoder));
            // Uses the header's dimensions, ahead of jpeg_start_decompress and its working
            // buffers.
            if (!IsWithinLimit(decoder.image_width, decoder.image_height))
                OnJPEGError(reinterpret_cast<j_common_ptr>(&decoder));
            jpeg_start_decompress(&decoder);
            width = decoder.output_width;
            height = decoder.output_height;
            grey = decoder.out_color_space == JCS_GRAYSCALE;
            pixels = new unsigned char[static_cast<std::size_t>(width) * height * (grey ? 1 : 4)];
            row = new unsigned char[static_cast<std::size_t>(width) * 3];
            while (decoder.output_scanline < height)
            {
                // Taken before the read, because jpeg_read_scanlines advances output_scanline.
                const JDIMENSION y = decoder.output_scanline;
                unsigned char* out = pixels + static_cast<std::size_t>(y) * width * (grey ? 1 : 4);
                // Grey samples go straight to their final place; colour passes through the 3-byte
                // row buffer to be widened to 4-byte words.
                JSAMPROW target = grey ? out : row;
                jpeg_read_scanlines(&decoder, &target, 1);
                if (!grey)
                {
                    for (JDIMENSION x = 0; x < width; ++x)
                    {
                        const std::uint32_t word =
                            0xFF000000u | row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2];
                        std::memcpy(out + 4 * x, &word, 4);
                    }
                }
            }
            jpeg_finish_decompress(&decoder);
            jpeg_destroy_decompress(&decoder);
            delete[] row;
            return pixels;
        }

        CG::CGImageRef CreateJPEGImage(const unsigned char* bytes, std::size_t size)
        {
            JDIMENSION width = 0;
            JDIMENSION height = 0;
            bool grey = false;
            unsigned char* pixels = DecodeJPEG(bytes, size, width, height, grey);
            if (pixels == nullptr)
                return nullptr;
            return MakeImage(pixels, width, height, grey,
                             grey ? CG::kCGImageAlphaNone
                                  : CG::kCGBitmapByteOrder32Little | CG::kCGImageAlphaNoneSkipFirst);
        }
    } // namespace

    CGImageSourceRef CGImageSourceCreateWithURL(CF::CFURLRef url, CF::CFDictionaryRef options)
    {
        (void)options;
        CF::CFDataRef data = nullptr;
        CF::SInt32 error = 0;
        // The error code is not passed on: callers learn only that there is no source.
        if (url == nullptr || !CF::CFURLCreateDataAndPropertiesFromResource(url, &data, &error))
            return nullptr;
        return new CFileSource(data);
    }

    CG::CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, std::size_t index,
                                                   CF::CFDictionaryRef options)
    {
        (void)options;
        if (source == nullptr || index != 0)
            return nullptr;
        const auto* file = static_cast<const CFileSource*>(source);
        const unsigned char* bytes = file->GetBytes();
        const std::size_t size = file->GetSize();
        static const unsigned char kPNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        // The size is tested first, so files shorter than a signature are never read past their
        // end.
        if (size >= 8 && std::memcmp(bytes, kPNGSignature, 8) == 0)
            return CreatePNGImage(bytes, size);
        if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
            return CreateJPEGImage(bytes, size);
        return nullptr;
    }
} // namespace Pellam::Platform::ImageIO
