/*
 * Checks how picture files become bitmaps and what the helpers for masks, alpha, scaling and
 * copying do to the pixels. Most tests build the bytes of a small file in memory, write them into
 * the fixture's temporary folder, load them through LoadImageFile and compare 32-bit words, which
 * hold alpha, red, green and blue from the top byte down, premultiplied. The helpers are mostly
 * run on bitmaps filled by hand instead. Loaders that fail must return null, and LoadImageFile
 * must then clear the transparency flag too.
 */
#include "Pellam/Graphics/ImageFiles.h"
#include "Graphics/Fixtures/GraphicsFixtures.h"
#include "Graphics/Fixtures/ImageFixtures.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/NativeBitmap.h"
#include "Pellam/Graphics/NativeContext.h"
#include "Platform/CoreGraphics/CGContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ImageFilesTest
{
    namespace CG = Pellam::Platform::CoreGraphics;
    using namespace Pellam::Graphics;
    using GraphicsFixtures::SetWord;
    using GraphicsFixtures::Word;
    using ImageFixtures::CPNG;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DSize;
    using Pellam::Core::CColor;

    // A loaded picture as a bitmap that owns it.
    std::unique_ptr<CBitmap> AsBitmap(CGContextRef context)
    {
        // A failed load stays null instead of becoming a bitmap around a null context, so callers
        // can test the pointer.
        return context != nullptr ? std::make_unique<CBitmap>(context) : nullptr;
    }

    // Keeps the folder that a test's files are written to. The test framework builds a new fixture
    // for each test, so m_Folder is not shared between tests.
    class ImageFilesTest : public ::testing::Test
    {
    protected:
        std::string Write(const std::string& name, const std::vector<unsigned char>& bytes)
        {
            const std::string path = m_Folder.Path(name);
            ImageFixtures::WriteFile(path, bytes);
            return path;
        }

        // Loads a file, whose flag must be what is expected; null when it does not load.
        std::unique_ptr<CBitmap> Load(const std::string& name, const std::vector<unsigned char>& bytes,
                                      bool expectedTransparent)
        {
            // The flag starts as the opposite of what is expected, so a loader that never writes
            // it fails the check.
            bool transparent = !expectedTransparent;
            std::unique_ptr<CBitmap> bitmap = AsBitmap(LoadImageFile(Write(name, bytes).c_str(), &transparent));
            // Null is no failure here, because some tests expect it; the flag is then left
            // unchecked and the caller judges the pointer.
            if (bitmap != nullptr)
            {
                EXPECT_EQ(transparent, expectedTransparent) << name;
            }
            return bitmap;
        }

        ImageFixtures::CTemporaryFolder m_Folder;
    };

    // The height follows from the sample count, four samples to a pixel: 8 samples at width 2 give
    // 8 / 4 / 2 = 1 row. Colour type 6 is PNG's red, green, blue and alpha.
    CPNG RGBA(std::vector<unsigned> samples, int width)
    {
        CPNG png;
        png.m_Width = width;
        png.m_Height = static_cast<int>(samples.size() / 4 / width);
        png.m_ColorType = 6;
        png.m_Samples = std::move(samples);
        return png;
    }

    // All three components of each pixel get the same level, so the picture is one flat grey. The
    // cast comes first so that the product is computed as std::size_t and not as int.
    std::vector<unsigned char> JPEG(int width, int height, unsigned char level)
    {
        return ImageFixtures::EncodeJPEG(
            width, height, 3, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3, level));
    }

    // The decoder is chosen by the extension in lower case: ".png" is libpng's (which refuses a JPEG), anything
    // else the system's (which reads both).
    TEST_F(ImageFilesTest, DecodersByExtension)
    {
        const std::vector<unsigned char> png = ImageFixtures::EncodePNG(RGBA({10, 20, 30, 255}, 1));
        const std::vector<unsigned char> jpeg = JPEG(2, 2, 90);
        EXPECT_NE(Load("Knob.PNG", png, false), nullptr);
        EXPECT_EQ(Load("Knob.PNG", jpeg, false), nullptr);
        EXPECT_NE(Load("knob", jpeg, false), nullptr);
        EXPECT_NE(Load("knob.jpg", jpeg, false), nullptr);
        EXPECT_NE(Load("knob.jpg", png, false), nullptr);
        // The bytes are a good PNG, so here the name alone rules the file out.
        EXPECT_EQ(Load("knob.svg", png, false), nullptr);
        EXPECT_EQ(LoadImageFile(nullptr), nullptr);
        EXPECT_EQ(LoadImageFile(""), nullptr);
        // Loaded pictures are drawn from the top-left corner.
        std::unique_ptr<CBitmap> bitmap = Load("knob.png", png, false);
        // A d of 1 and a ty of 0 mean that y is neither flipped nor shifted by the height.
        const CG::CGAffineTransform transform = CG::CGContextGetCTM(bitmap->GetNativeContext());
        EXPECT_EQ(transform.d, 1);
        EXPECT_EQ(transform.ty, 0);
    }

    TEST_F(ImageFilesTest, PixelsArePremultipliedWordsInBothDecoders)
    {
        // Red 255 at alpha 128 is stored as 255 * 128 / 255 = 128, giving 0x80800000. The second
        // pixel is opaque, so 1, 2, 3 are stored as they are.
        const std::vector<unsigned char> png = ImageFixtures::EncodePNG(RGBA({255, 0, 0, 128, 1, 2, 3, 255}, 2));
        for (const char* name : {"knob.png", "knob"})
        {
            SCOPED_TRACE(name);
            // A picture with a transparent pixel says so, whichever decoder read it.
            std::unique_ptr<CBitmap> bitmap = Load(name, png, true);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(Word(*bitmap, 0, 0), 0x80800000u);
            EXPECT_EQ(Word(*bitmap, 1, 0), 0xFF010203u);
        }
        // Without alpha samples the loader has to supply 0xFF itself: 200, 100, 50 become
        // 0xFFC86432, and the flag stays false.
        CPNG rgb;
        rgb.m_Width = 2;
        rgb.m_Samples = {200, 100, 50, 0, 0, 0};
        std::unique_ptr<CBitmap> opaque = Load("rgb.png", ImageFixtures::EncodePNG(rgb), false);
        EXPECT_EQ(Word(*opaque, 0, 0), 0xFFC86432u);
        EXPECT_EQ(Word(*opaque, 1, 0), 0xFF000000u);
        std::unique_ptr<CBitmap> jpeg = Load("photo.jpg", JPEG(8, 8, 128), false);
        // JPEG is lossy, so the colour is not compared; only the alpha is certain.
        EXPECT_EQ(Word(*jpeg, 3, 3) >> 24, 0xFFu);
    }

    TEST_F(ImageFilesTest, GreyAndPaletteFiles)
    {
        // Nine one-bit pixels do not fit in one byte, so column 8 comes from the second byte of
        // the row. A set bit must widen to 255 and not stay 1.
        CPNG bits;
        bits.m_Width = 9;
        bits.m_ColorType = 0;
        bits.m_BitDepth = 1;
        bits.m_Samples = {0, 1, 1, 0, 0, 0, 0, 0, 1};
        std::unique_ptr<CBitmap> grey = Load("bits.png", ImageFixtures::EncodePNG(bits), false);
        ASSERT_NE(grey, nullptr);
        EXPECT_EQ(Word(*grey, 0, 0), 0xFF000000u);
        EXPECT_EQ(Word(*grey, 1, 0), 0xFFFFFFFFu);
        EXPECT_EQ(Word(*grey, 8, 0), 0xFFFFFFFFu);
        EXPECT_EQ(GetBitmapPixel(*grey, C2DPoint(2, 0)), CColor(255, 255, 255));

        // Two-bit indices into three colours, with one alpha for each palette entry. Entry 1 is
        // green at 128 and becomes 0x80008000 after premultiplying; entry 2 has alpha 0, which
        // clears its blue as well.
        CPNG palette;
        palette.m_Width = 3;
        palette.m_ColorType = 3;
        palette.m_BitDepth = 2;
        palette.m_Palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        palette.m_Transparency = {255, 128, 0};
        palette.m_Samples = {0, 1, 2};
        std::unique_ptr<CBitmap> indexed = Load("palette.png", ImageFixtures::EncodePNG(palette), true);
        ASSERT_NE(indexed, nullptr);
        EXPECT_EQ(Word(*indexed, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(Word(*indexed, 1, 0), 0x80008000u);
        EXPECT_EQ(Word(*indexed, 2, 0), 0u);
    }

    // Interlaced and 16-bit files give what their plain 8-bit twins give.
    TEST_F(ImageFilesTest, InterlacedAndDeepFilesEqualTheirTwins)
    {
        // Neither 13 nor 11 is a multiple of 8, the block size of PNG's interlacing, so the passes
        // end in partial blocks. The alpha runs from 255 down to 113, which makes the expected
        // flag true.
        CPNG plain;
        plain.m_Width = 13;
        plain.m_Height = 11;
        plain.m_ColorType = 6;
        for (int i = 0; i < 13 * 11; ++i)
            plain.m_Samples.insert(plain.m_Samples.end(), {unsigned(i * 7 % 256), unsigned(i * 13 % 256),
                                                           unsigned(i % 256), unsigned(255 - i % 200)});
        CPNG interlaced = plain;
        interlaced.m_Interlaced = true;
        CPNG deep = plain;
        deep.m_BitDepth = 16;
        // Multiplying by 257 repeats the byte in both halves: 200 becomes 51400, or 0xC8C8, and
        // 255 becomes 65535. Reducing it to 8 bits gives the plain sample back exactly.
        for (unsigned& sample : deep.m_Samples)
            sample = sample * 257;
        std::unique_ptr<CBitmap> reference = Load("plain.png", ImageFixtures::EncodePNG(plain), true);
        for (const auto& twin : {std::make_pair("interlaced.png", interlaced), std::make_pair("deep.png", deep)})
        {
            SCOPED_TRACE(twin.first);
            std::unique_ptr<CBitmap> bitmap = Load(twin.first, ImageFixtures::EncodePNG(twin.second), true);
            ASSERT_NE(bitmap, nullptr);
            // One comparison spans the whole picture, which treats the rows as lying 13 * 4 = 52
            // bytes apart without padding.
            EXPECT_EQ(std::memcmp(bitmap->GetPixels(), reference->GetPixels(), 13 * 11 * 4), 0);
        }
    }

    TEST_F(ImageFilesTest, BadFilesGiveNothing)
    {
        CPNG png;
        png.m_Width = 8;
        png.m_Height = 8;
        png.m_Samples.assign(8 * 8 * 3, 9);
        const std::vector<unsigned char> good = ImageFixtures::EncodePNG(png);
        std::vector<unsigned char> crcBroken = good;
        // A PNG ends with a 12-byte closing chunk, so the 13th byte from the end is the last
        // checksum byte of the chunk before it. The pixel data itself stays intact, and only a
        // decoder that verifies checksums refuses the file.
        crcBroken[crcBroken.size() - 13] ^= 0xFF;
        const std::vector<unsigned char> jpeg = JPEG(8, 8, 60);
        const std::string text = "just words\n";
        const struct
        {
            const char* m_Name;
            std::vector<unsigned char> m_Bytes;
        } cases[] = {
            {"empty.png", {}},
            {"empty.jpg", {}},
            {"truncated.png", std::vector<unsigned char>(good.begin(), good.end() - good.size() / 3)},
            {"crc.png", crcBroken},
            {"truncated.jpg", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
            {"x.png", std::vector<unsigned char>(text.begin(), text.end())},
            {"x", std::vector<unsigned char>(text.begin(), text.end())},
            // Refused before any pixel memory is taken (the address checker would report 40 GB).
            {"huge.png", ImageFixtures::PNGHeaderOnly(100000, 100000)},
            {"huge", ImageFixtures::PNGHeaderOnly(100000, 100000)},
            {"huge.jpg", ImageFixtures::JPEGHeaderOnly(60000, 60000)},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Starts as true, so the check below proves that a failed load resets the flag.
            bool transparent = true;
            EXPECT_EQ(LoadImageFile(Write(c.m_Name, c.m_Bytes).c_str(), &transparent), nullptr);
            EXPECT_FALSE(transparent);
        }
        // A missing file ends like a damaged one, with null, when the PNG loader or the shared
        // bitmap loader is called directly.
        EXPECT_EQ(LoadPNGFile(m_Folder.Path("missing.png").c_str()), nullptr);
        EXPECT_EQ(LoadSharedBitmap(m_Folder.Path("missing.png").c_str()), nullptr);
    }

    TEST_F(ImageFilesTest, MasksAndAlpha)
    {
        const C2DSize size(4, 2);
        CDIBBitmap picture(size, 32);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 2; ++y)
                SetWord(picture, x, y, 0x80FF8040u);
        CDIBBitmap white(size, 32);
        CDIBBitmap black(size, 32);
        CDIBBitmap half(C2DSize(2, 2), 32);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 2; ++y)
            {
                SetWord(white, x, y, 0xFFFFFFFFu);
                SetWord(black, x, y, 0xFF000000u);
                // The half mask is only 2 x 2; the test keeps the writes inside it.
                if (x < 2)
                    SetWord(half, x, y, 0xFFFFFFFFu);
            }
        // The mask's level takes the place of the picture's own alpha: under white 0x80FF8040
        // becomes 0xFFFF8040, with the colour bytes kept, and under black the whole word becomes
        // 0.
        std::unique_ptr<ISharedBitmap> masked(ApplyMask(picture, white));
        EXPECT_EQ(Word(*masked, 3, 1), 0xFFFF8040u);
        masked.reset(ApplyMask(picture, black));
        EXPECT_EQ(Word(*masked, 3, 1), 0u);
        masked.reset(ApplyMask(picture, half));
        // The result has the picture's size, and the part that a smaller mask does not reach is
        // treated as black: column 1 survives, column 2 is cleared.
        EXPECT_EQ(masked->GetSize(), size);
        EXPECT_EQ(Word(*masked, 1, 1), 0xFFFF8040u);
        EXPECT_EQ(Word(*masked, 2, 1), 0u);

        // The alpha byte becomes a grey level: 0x80 reads back as 128 in each component of an
        // 8-bit bitmap.
        std::unique_ptr<ISharedBitmap> alpha(ExtractAlphaBitmap(picture));
        EXPECT_EQ(alpha->GetBitsPerPixel(), 8);
        EXPECT_EQ(GetBitmapPixel(*alpha, C2DPoint(2, 1)), CColor(128, 128, 128));
        EXPECT_FLOAT_EQ(GetBitmapAlpha(picture, C2DPoint(0, 0)), 128.0f / 255.0f);
        // Column 4 is just past the picture, and the next bitmap has 8 bits and no alpha channel;
        // both count as fully opaque.
        EXPECT_EQ(GetBitmapAlpha(picture, C2DPoint(4, 0)), 1.0f);
        EXPECT_EQ(GetBitmapAlpha(*alpha, C2DPoint(0, 0)), 1.0f);

        // A picture without pixels gives a result without pixels, not null, even when the mask is
        // larger.
        CDIBBitmap empty(C2DSize(0, 0), 32);
        masked.reset(ApplyMask(empty, white));
        EXPECT_EQ(masked->GetSize(), C2DSize(0, 0));
        alpha.reset(ExtractAlphaBitmap(empty));
        EXPECT_EQ(alpha->GetSize(), C2DSize(0, 0));
    }

    TEST_F(ImageFilesTest, MaskedFiles)
    {
        const std::string picture =
            Write("picture.png", ImageFixtures::EncodePNG(RGBA({255, 0, 0, 255, 0, 255, 0, 255}, 2)));
        CPNG maskPNG;
        maskPNG.m_Width = 2;
        maskPNG.m_ColorType = 0;
        // One row of grey: 255 keeps the red pixel and 0 clears the green one, so an opaque
        // picture comes back transparent.
        maskPNG.m_Samples = {255, 0};
        const std::string mask = Write("mask.png", ImageFixtures::EncodePNG(maskPNG));
        bool transparent = false;
        std::unique_ptr<ISharedBitmap> masked(LoadMaskedSharedBitmap(picture.c_str(), mask.c_str(), &transparent));
        ASSERT_NE(masked, nullptr);
        EXPECT_TRUE(transparent);
        EXPECT_EQ(Word(*masked, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(Word(*masked, 1, 0), 0u);
        // Without its mask the picture is still loaded, as it is. The flag was left true by the
        // load before, so false shows that it was written again. A missing picture gives null,
        // although the mask exists.
        masked.reset(LoadMaskedSharedBitmap(picture.c_str(), m_Folder.Path("none.png").c_str(), &transparent));
        ASSERT_NE(masked, nullptr);
        EXPECT_FALSE(transparent);
        EXPECT_EQ(LoadMaskedSharedBitmap(m_Folder.Path("none.png").c_str(), mask.c_str(), &transparent), nullptr);
    }

    TEST_F(ImageFilesTest, ScalingAndReadingPixels)
    {
        CDIBBitmap bitmap(C2DSize(101, 3), 32);
        // Sizes of 50.5 and 1.5 become 51 and 2, so a half goes up and the last column and row are
        // not lost.
        std::unique_ptr<ISharedBitmap> scaled(ScaleBitmap(bitmap, 0.5));
        EXPECT_EQ(scaled->GetSize(), C2DSize(51, 2));
        EXPECT_EQ(scaled->GetBitsPerPixel(), 32);
        // An 8-bit bitmap must stay 8-bit when scaled, and a factor above 1 enlarges.
        CDIBBitmap grey(C2DSize(4, 4), 8);
        scaled.reset(ScaleBitmap(grey, 2));
        EXPECT_EQ(scaled->GetSize(), C2DSize(8, 8));
        EXPECT_EQ(scaled->GetBitsPerPixel(), 8);

        SetWord(bitmap, 100, 0, 0xFF112233u);
        EXPECT_EQ(GetBitmapPixel(bitmap, C2DPoint(100, 0)), CColor(0x11, 0x22, 0x33));
        // Reading outside the bitmap, past the right edge or above the top, gives black instead of
        // touching memory.
        EXPECT_EQ(GetBitmapPixel(bitmap, C2DPoint(101, 0)), CColor(0, 0, 0));
        EXPECT_EQ(GetBitmapPixel(bitmap, C2DPoint(0, -1)), CColor(0, 0, 0));

        CDIBBitmap target(C2DSize(4, 4), 32);
        CDIBBitmap dot(C2DSize(1, 1), 32);
        SetWord(dot, 0, 0, 0xFF0000FFu);
        // The point is where the source's top-left corner lands in the target, here its last row.
        CopyBitmapInto(dot, target, C2DPoint(2, 3));
        EXPECT_EQ(Word(target, 2, 3), 0xFF0000FFu);
        // Opaque blue at 128 of 255 over a clear pixel leaves 0x80 in alpha and in blue.
        CopyBitmapIntoWithAlpha(dot, target, C2DPoint(0, 0), 128);
        EXPECT_EQ(Word(target, 0, 0), 0x80000080u);
        CDIBBitmap empty(C2DSize(0, 0), 32);
        // There is nothing to compare afterwards: copying into a target without pixels only has to
        // return.
        CopyBitmapInto(dot, empty, C2DPoint(0, 0));
    }
} // namespace ImageFilesTest
