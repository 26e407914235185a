/*
 * Encodes small pictures in memory, writes them to a temporary folder and decodes them through
 * CGImageSource, checking pixel formats, pixel values and refusals. Most checks take the path that
 * Write returns straight to Load, which hands back an image the test releases, or null. Pixels of
 * 32-bit images are read with Word, while the grey image is read by its bytes. The last test
 * changes the pixel limit, a setting that outlives the call, so it saves the old value first and
 * puts it back at the end.
 */
#include "Graphics/Fixtures/ImageFixtures.h"
#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/ImageIO/CGImageSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ImageIOTest
{
    namespace CF = Pellam::Platform::CoreFoundation;
    namespace CG = Pellam::Platform::CoreGraphics;
    namespace IO = Pellam::Platform::ImageIO;
    using ImageFixtures::CPNG;

    // The image at index 0 of a file, or null.
    CG::CGImageRef Load(const std::string& path)
    {
        // The string, the URL and the source are released before returning. The image is not: it
        // passes to the caller, who has to call CGImageRelease, and it has to stay usable after
        // its source is gone.
        CF::CFStringRef text = CF::CFStringCreateWithCString(path.c_str(), CF::kCFStringEncodingUTF8);
        CF::CFURLRef url = CF::CFURLCreateWithFileSystemPath(text, CF::kCFURLPOSIXPathStyle, false);
        IO::CGImageSourceRef source = IO::CGImageSourceCreateWithURL(url, nullptr);
        CG::CGImageRef image = IO::CGImageSourceCreateImageAtIndex(source, 0, nullptr);
        CF::CFRelease(source);
        CF::CFRelease(url);
        CF::CFRelease(text);
        return image;
    }

    // Reads one pixel as a host-order word, with the row offset taken from the image's own stride
    // because rows may be padded. The memcpy avoids an unaligned read through a cast pointer. The
    // factor 4 fits 32-bit pixels, so an 8-bit grey image must not be passed, and x and y have to
    // lie inside the image.
    std::uint32_t Word(CG::CGImageRef image, std::size_t x, std::size_t y)
    {
        std::uint32_t word;
        std::memcpy(&word,
                    static_cast<const unsigned char*>(CG::CGImageGetBytes(image)) +
                        y * CG::CGImageGetBytesPerRow(image) + 4 * x,
                    4);
        return word;
    }

    // GoogleTest builds a new fixture for each test, so the folder member is new each time and
    // file names may repeat between tests.
    class ImageIOTest : public ::testing::Test
    {
    protected:
        ImageFixtures::CTemporaryFolder m_Folder;

        // Returns the full path so that the call nests inside Load. The loop over damaged files
        // writes to one name again and again, which relies on WriteFile replacing the earlier
        // content.
        std::string Write(const std::string& name, const std::vector<unsigned char>& bytes)
        {
            const std::string path = m_Folder.Path(name);
            ImageFixtures::WriteFile(path, bytes);
            return path;
        }
    };

    TEST_F(ImageIOTest, PNGsArePremultipliedWordsWithAlphaFirst)
    {
        CPNG png;
        png.m_Width = 2;
        png.m_ColorType = 6;
        // One row of two RGBA pixels, since PNG colour type 6 is truecolour with alpha.
        png.m_Samples = {255, 0, 0, 128, 10, 20, 30, 255};
        // The name has no extension, so the format has to be found from the content.
        CG::CGImageRef image = Load(Write("picture", ImageFixtures::EncodePNG(png)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(CG::CGImageGetBitsPerPixel(image), 32u);
        EXPECT_EQ(CG::CGImageGetBitmapInfo(image),
                  CG::kCGBitmapByteOrder32Little | CG::kCGImageAlphaPremultipliedFirst);
        // Red is multiplied by the alpha: 255 * 128 / 255 = 128, which gives 0x80 in both the
        // alpha and the red byte.
        EXPECT_EQ(Word(image, 0, 0), 0x80800000u);
        // An opaque pixel keeps its values: 10, 20, 30 are 0x0A, 0x14, 0x1E.
        EXPECT_EQ(Word(image, 1, 0), 0xFF0A141Eu);
        CG::CGImageRelease(image);
    }

    TEST_F(ImageIOTest, JPEGsAreGreyOrRGBByTheirComponents)
    {
        const std::vector<unsigned char> grey(4 * 4, 200);
        CG::CGImageRef image = Load(Write("grey.jpg", ImageFixtures::EncodeJPEG(4, 4, 1, grey)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(CG::CGImageGetBitsPerPixel(image), 8u);
        EXPECT_EQ(CG::CGColorSpaceGetModel(CG::CGImageGetColorSpace(image)), CG::kCGColorSpaceModelMonochrome);
        // JPEG is lossy, hence the tolerance. With rows of four bytes, byte 5 is row 1, column 1.
        EXPECT_NEAR(static_cast<const unsigned char*>(CG::CGImageGetBytes(image))[5], 200, 2);
        CG::CGImageRelease(image);

        std::vector<unsigned char> rgb;
        for (int i = 0; i < 16; ++i)
            rgb.insert(rgb.end(), {250, 10, 10});
        // The extension does not count: the first bytes do.
        image = Load(Write("red.png", ImageFixtures::EncodeJPEG(4, 4, 3, rgb)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(CG::CGImageGetBitmapInfo(image), CG::kCGBitmapByteOrder32Little | CG::kCGImageAlphaNoneSkipFirst);
        const std::uint32_t pixel = Word(image, 2, 2);
        // The format calls the top byte skipped, yet it has to be 0xFF, so that the word also
        // reads as an opaque pixel.
        EXPECT_EQ(pixel >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 250, 4);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 10, 4);
        CG::CGImageRelease(image);
    }

    TEST_F(ImageIOTest, DamagedAndForeignFilesGiveNoImage)
    {
        CPNG png;
        png.m_Width = 8;
        png.m_Height = 8;
        png.m_Samples.assign(8 * 8 * 3, 77);
        const std::vector<unsigned char> good = ImageFixtures::EncodePNG(png);
        std::vector<unsigned char> crcBroken = good;
        // The last byte of the IDAT chunk's CRC (the IEND chunk takes the last 12 bytes).
        crcBroken[crcBroken.size() - 13] ^= 0xFF;
        const std::vector<unsigned char> jpeg = ImageFixtures::EncodeJPEG(8, 8, 3, std::vector<unsigned char>(192, 40));
        const std::string text = "this is not a picture\n";
        // The two header-only cases claim huge sizes with almost no data: 100000 x 100000 is
        // 10,000,000,000 pixels, more than 32 bits can count, and 60000 x 60000 is 3,600,000,000,
        // more than a signed 32-bit integer holds.
        const struct
        {
            const char* m_Name;
            std::vector<unsigned char> m_Bytes;
        } cases[] = {
            {"empty", {}},
            {"PNG signature only", std::vector<unsigned char>(good.begin(), good.begin() + 8)},
            {"truncated PNG", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2)},
            {"PNG with a broken CRC", crcBroken},
            {"truncated JPEG", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
            {"JPEG start only", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 3)},
            {"text", std::vector<unsigned char>(text.begin(), text.end())},
            {"PNG claiming 100000 x 100000", ImageFixtures::PNGHeaderOnly(100000, 100000)},
            {"JPEG claiming 60000 x 60000", ImageFixtures::JPEGHeaderOnly(60000, 60000)},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            EXPECT_EQ(Load(Write("x.png", c.m_Bytes)), nullptr);
        }
        EXPECT_EQ(Load(m_Folder.Path("missing.png")), nullptr);
        // The undamaged bytes do load, which shows that the refusals above come from the damage
        // and not from the encoder.
        CG::CGImageRef image = Load(Write("good", good));
        EXPECT_NE(image, nullptr);
        CG::CGImageRelease(image);
    }

    TEST_F(ImageIOTest, PicturesAboveTheLimitAreRefused)
    {
        CPNG png;
        png.m_Width = 10;
        png.m_Height = 10;
        png.m_Samples.assign(10 * 10 * 3, 1);
        const std::string pngPath = Write("a.png", ImageFixtures::EncodePNG(png));
        const std::string jpegPath =
            Write("a.jpg", ImageFixtures::EncodeJPEG(10, 10, 1, std::vector<unsigned char>(100)));
        const std::uint64_t limit = CG::GetMaxBitmapPixels();
        // Each picture has 10 * 10 = 100 pixels, so 99 refuses both and 100 accepts both: the
        // limit itself is still allowed.
        CG::SetMaxBitmapPixels(99);
        EXPECT_EQ(Load(pngPath), nullptr);
        EXPECT_EQ(Load(jpegPath), nullptr);
        CG::SetMaxBitmapPixels(100);
        for (const std::string& path : {pngPath, jpegPath})
        {
            CG::CGImageRef image = Load(path);
            EXPECT_NE(image, nullptr);
            CG::CGImageRelease(image);
        }
        // The checks since the limit was changed are EXPECT, not ASSERT, because a failing ASSERT
        // would return before this line and leave the small limit to later tests.
        CG::SetMaxBitmapPixels(limit);
    }
} // namespace ImageIOTest
