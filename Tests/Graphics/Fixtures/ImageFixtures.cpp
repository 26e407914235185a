/*
 * Builds PNG and JPEG files in memory, either complete ones encoded by libpng and libjpeg or small
 * ones whose header merely claims a size, and writes bytes to disk. EncodePNG packs
 * one-value-per-sample pictures into rows before it hands them to libpng. PNGHeaderOnly assembles
 * its chunks by hand, while JPEGHeaderOnly patches the output of EncodeJPEG. The temporary folder
 * gives such files a place that disappears with the object.
 */
#include "Graphics/Fixtures/ImageFixtures.h"

#include <png.h>
// libjpeg's header needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <zlib.h>

namespace ImageFixtures
{
    namespace
    {
        // libpng calls this for each piece of output; the io pointer is the vector given to
        // png_set_write_fn.
        void AppendBytes(png_structp png, png_bytep data, png_size_t length)
        {
            auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
            out->insert(out->end(), data, data + length);
        }

        // Does nothing, as a vector needs no flushing. It still has to be passed, because with a
        // null function libpng falls back to one that treats the io pointer as a FILE.
        void NoFlush(png_structp) {}

        int SamplesPerPixel(int colorType)
        {
            switch (colorType)
            {
            case PNG_COLOR_TYPE_GRAY:
            case PNG_COLOR_TYPE_PALETTE:
                return 1;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                return 2;
            case PNG_COLOR_TYPE_RGB:
                return 3;
            default:
                return 4;
            }
        }

        // Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
        void Put32(std::vector<unsigned char>& out, std::uint32_t value)
        {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<unsigned char>(value >> shift));
        }

        // The length counts the data alone while the CRC covers type and data, so those two are
        // joined in body first. The type has to have at least four characters.
        void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
        {
            Put32(out, static_cast<std::uint32_t>(data.size()));
            std::vector<unsigned char> body(type, type + 4);
            body.insert(body.end(), data.begin(), data.end());
            out.insert(out.end(), body.begin(), body.end());
            Put32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
        }
    } // namespace

    std::vector<unsigned char> EncodePNG(const CPNG& picture)
    {
        std::vector<unsigned char> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)))
            throw std::runtime_error("cannot encode the PNG");
        png_set_write_fn(png, &out, &AppendBytes, &NoFlush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.m_Width), static_cast<png_uint_32>(picture.m_Height),
                     picture.m_BitDepth, picture.m_ColorType,
                     picture.m_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // Three bytes make an entry, so 6 bytes are 2 entries. libpng checks the palette against
        // the colour type and bit depth, so the header has to be set before this.
        if (!picture.m_Palette.empty())
            png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(picture.m_Palette.data()),
                         static_cast<int>(picture.m_Palette.size() / 3));
        if (!picture.m_Transparency.empty())
            png_set_tRNS(png, info, picture.m_Transparency.data(), static_cast<int>(picture.m_Transparency.size()),
                         nullptr);
        // Packed rows: samples of bit depth, most significant bits first; 16-bit samples big-endian.
        const int perPixel = SamplesPerPixel(picture.m_ColorType);
        const std::size_t samplesPerRow = static_cast<std::size_t>(picture.m_Width) * perPixel;
        // Rounded up to whole bytes: 9 samples of 1 bit take (9 + 7) / 8 = 2 bytes. The rows start
        // at zero because samples smaller than a byte are ORed into them.
        const std::size_t rowBytes = (samplesPerRow * picture.m_BitDepth + 7) / 8;
        std::vector<std::vector<unsigned char>> rows(picture.m_Height, std::vector<unsigned char>(rowBytes, 0));
        for (int y = 0; y < picture.m_Height; ++y)
        {
            for (std::size_t i = 0; i < samplesPerRow; ++i)
            {
                // at() throws when the picture has fewer samples than its size and colour type
                // call for.
                const unsigned value = picture.m_Samples.at(y * samplesPerRow + i);
                if (picture.m_BitDepth == 16)
                {
                    rows[y][2 * i] = static_cast<unsigned char>(value >> 8);
                    rows[y][2 * i + 1] = static_cast<unsigned char>(value);
                }
                else if (picture.m_BitDepth == 8)
                {
                    rows[y][i] = static_cast<unsigned char>(value);
                }
                else
                {
                    // With 2-bit samples, sample 5 starts at bit 10, so it goes to byte 1 with
                    // shift 8 - 2 - 2 = 4. A value too large for the bit depth would spill into
                    // the sample to its left.
                    const std::size_t bit = i * picture.m_BitDepth;
                    const int shift = 8 - picture.m_BitDepth - static_cast<int>(bit % 8);
                    rows[y][bit / 8] |= static_cast<unsigned char>(value << shift);
                }
            }
        }
        // libpng gets pointers into rows, so rows must not change until png_write_png returns.
        // That call also makes the interlace passes itself, from these same full rows.
        std::vector<png_bytep> pointers;
        for (auto& row : rows)
            pointers.push_back(row.data());
        png_set_rows(png, info, pointers.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }

    std::vector<unsigned char> EncodeJPEG(int width, int height, int components,
                                          const std::vector<unsigned char>& samples, int quality)
    {
        jpeg_compress_struct encoder;
        jpeg_error_mgr error;
        // Set before the encoder is created, since creating it can already report errors.
        encoder.err = jpeg_std_error(&error);
        jpeg_create_compress(&encoder);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // With a null buffer libjpeg allocates the memory itself and leaves it to the caller to
        // free.
        jpeg_mem_dest(&encoder, &buffer, &size);
        encoder.image_width = static_cast<JDIMENSION>(width);
        encoder.image_height = static_cast<JDIMENSION>(height);
        encoder.input_components = components;
        // Needed before jpeg_set_defaults, which derives its settings from the colour space. Any
        // count other than 1 is taken as RGB.
        encoder.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_set_defaults(&encoder);
        // TRUE limits the quantisation tables to the 8-bit values of baseline JPEG, the kind of
        // frame JPEGHeaderOnly searches for.
        jpeg_set_quality(&encoder, quality, TRUE);
        jpeg_start_compress(&encoder, TRUE);
        while (encoder.next_scanline < encoder.image_height)
        {
            // libjpeg advances next_scanline with each row written, which also ends the loop. The
            // cast is needed because its row type is not const.
            JSAMPROW row = const_cast<unsigned char*>(samples.data()) +
                           static_cast<std::size_t>(encoder.next_scanline) * width * components;
            jpeg_write_scanlines(&encoder, &row, 1);
        }
        jpeg_finish_compress(&encoder);
        jpeg_destroy_compress(&encoder);
        // buffer and size are final only after jpeg_finish_compress; the bytes are copied before
        // the memory is freed.
        std::vector<unsigned char> out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }

    void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        // The stream is a temporary, so the file is closed by the end of the statement and can be
        // read once this returns.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<unsigned char> PNGHeaderOnly(std::uint32_t width, std::uint32_t height)
    {
        std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        std::vector<unsigned char> header;
        // The size is written as given while the image data stays the same, so the file is 65
        // bytes long whatever size it claims.
        Put32(header, width);
        Put32(header, height);
        header.insert(header.end(), {8, 6, 0, 0, 0});
        PutChunk(out, "IHDR", header);
        PutChunk(out, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
        PutChunk(out, "IEND", {});
        return out;
    }

    std::vector<unsigned char> JPEGHeaderOnly(std::uint16_t width, std::uint16_t height)
    {
        // Start a real file and replace the size in its start-of-frame marker; the rest of the data then no longer
        // fits, but decoders read the frame first.
        std::vector<unsigned char> samples(8 * 8 * 3, 128);
        std::vector<unsigned char> out = EncodeJPEG(8, 8, 3, samples);
        // Starts after the two-byte start marker; the bound keeps out[i + 8], the last byte
        // patched, inside the file.
        for (std::size_t i = 2; i + 8 < out.size(); ++i)
        {
            if (out[i] == 0xFF && out[i + 1] == 0xC0)
            {
                // The marker is followed by two length bytes and one precision byte, then height
                // before width, each high byte first: a height of 1000 is stored as 3, 232.
                out[i + 5] = static_cast<unsigned char>(height >> 8);
                out[i + 6] = static_cast<unsigned char>(height);
                out[i + 7] = static_cast<unsigned char>(width >> 8);
                out[i + 8] = static_cast<unsigned char>(width);
                break;
            }
        }
        return out;
    }

    CTemporaryFolder::CTemporaryFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string. m_Path
        // copies the finished name before pattern goes away.
        std::string pattern = (std::filesystem::temp_directory_path() / "GraphicsTests.XXXXXX").string();
        m_Path = mkdtemp(pattern.data());
    }

    CTemporaryFolder::~CTemporaryFolder()
    {
        // Paths from Path() stop being valid here, so the folder has to outlive whatever still
        // uses its files.
        std::filesystem::remove_all(m_Path);
    }
} // namespace ImageFixtures
