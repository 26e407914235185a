/*
 * Exercises the Core Graphics and cairo-quartz layer by drawing into small bitmaps and reading the
 * bytes back. Most tests build a bitmap context over memory they own, often flip it so that user
 * coordinates match memory rows, draw through the context or through a cairo surface made from it,
 * and compare exact pixel words. A surface may write straight into that memory or hold pixels of
 * its own until the context synchronises, so the order of drawing, flushing and destroying
 * matters. Other tests fix reference counts, release callbacks and which arguments are refused
 * with a null result.
 */
#include "Platform/CairoQuartz/CairoQuartz.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CGFont.h"
#include "Platform/CoreGraphics/CGLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace CoreGraphicsTest
{
    namespace CG = Pellam::Platform::CoreGraphics;
    namespace CQ = Pellam::Platform::CairoQuartz;

    // Read as a little-endian 32-bit word, a pixel is 0xAARRGGBB with colour already multiplied by
    // alpha; half-transparent red is 0x80800000.
    constexpr CG::CGBitmapInfo kARGB = CG::kCGBitmapByteOrder32Little | CG::kCGImageAlphaPremultipliedFirst;
    constexpr CG::CGBitmapInfo kXRGB = CG::kCGBitmapByteOrder32Little | CG::kCGImageAlphaNoneSkipFirst;
    // One unused top bit, then five bits each of red, green and blue: pure red is 0x7C00, green
    // 0x03E0 and blue 0x001F.
    constexpr CG::CGBitmapInfo k555 = CG::kCGBitmapByteOrder16Little | CG::kCGImageAlphaNoneSkipFirst;

    // A bitmap context over memory of the test's own.
    struct CBitmapContext
    {
        // Borrowed by the context, so it must neither be resized nor moved while the context
        // lives. The constructor adds one spare byte, which keeps the vector from being empty
        // whatever the size.
        std::vector<unsigned char> m_Memory;
        // Stays null when the layout is refused, which some tests expect; the pixel readers and
        // Flip may be used only when it is not null.
        CG::CGContextRef m_Context = nullptr;

        CBitmapContext(std::size_t width, std::size_t height, std::size_t bitsPerComponent, std::size_t bytesPerRow,
                       bool grey, CG::CGBitmapInfo info)
            : m_Memory(bytesPerRow * height + 1, 0)
        {
            CG::CGColorSpaceRef space = grey ? CG::CGColorSpaceCreateDeviceGray() : CG::CGColorSpaceCreateDeviceRGB();
            m_Context =
                CG::CGBitmapContextCreate(m_Memory.data(), width, height, bitsPerComponent, bytesPerRow, space, info);
            // The test gives up its own reference at once; the context goes on working without it.
            CG::CGColorSpaceRelease(space);
        }
        // The body runs before the members are destroyed, so the context goes while its pixels
        // still exist.
        ~CBitmapContext() { CG::CGContextRelease(m_Context); }
        // A copy would release the same context twice and point at the other object's memory.
        CBitmapContext(const CBitmapContext&) = delete;
        CBitmapContext& operator=(const CBitmapContext&) = delete;

        // Reads a 32-bit pixel; y counts rows from the start of the memory, the top of the
        // picture, whatever the user space is. The offset uses the context's row stride, since
        // rows may be padded.
        std::uint32_t Word(std::size_t x, std::size_t y) const
        {
            std::uint32_t word;
            // Copying the bytes avoids an unaligned or wrongly typed read. The expected words
            // assume a little-endian host.
            std::memcpy(&word, m_Memory.data() + y * CG::CGBitmapContextGetBytesPerRow(m_Context) + 4 * x, 4);
            return word;
        }
        std::uint16_t Half(std::size_t x, std::size_t y) const
        {
            const unsigned char* p = m_Memory.data() + y * CG::CGBitmapContextGetBytesPerRow(m_Context) + 2 * x;
            // Joins the bytes low first, so the result does not depend on the host's byte order.
            return static_cast<std::uint16_t>(p[0] | p[1] << 8);
        }
        unsigned char Byte(std::size_t x, std::size_t y) const
        {
            return m_Memory[y * CG::CGBitmapContextGetBytesPerRow(m_Context) + x];
        }
        // User space from the top-left corner, y down.
        void Flip()
        {
            // The move must come before the mirroring. With height 3 the matrix (1, 0, 0, -1, 0,
            // 3) first gets ty = 3 - 3 = 0, then the scale turns d from -1 to 1, which leaves the
            // identity.
            CG::CGContextTranslateCTM(m_Context, 0, static_cast<CG::CGFloat>(CG::CGBitmapContextGetHeight(m_Context)));
            CG::CGContextScaleCTM(m_Context, 1, -1);
        }
    };

    // Compares exactly, without a tolerance; the matrices tested here are made of small whole
    // numbers, which floating point holds without error.
    bool SameTransform(const CG::CGAffineTransform& a, const CG::CGAffineTransform& b)
    {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    }

    struct CLayoutCase
    {
        const char* m_Name;
        std::size_t m_BitsPerComponent;
        bool m_Grey;
        CG::CGBitmapInfo m_Info;
        std::size_t m_BytesPerRow;
        // Zero marks a layout that must be refused; otherwise it is the depth the context has to
        // report.
        std::size_t m_BitsPerPixel;
    };

    TEST(CoreGraphicsTest, BitmapContextsExistForTheFiveLayoutsOnly)
    {
        // Widths are 10 pixels, so the smallest rows are 10, 20, 40 and 80 bytes for depths of 8,
        // 16, 32 and 64 bits. The 12 bytes of the first case show that padding is accepted, and
        // the 36 of the last one fall 4 short of 40.
        const CLayoutCase cases[] = {
            {"grey 8", 8, true, CG::kCGImageAlphaNone, 12, 8},
            {"RGB 555", 5, false, k555, 20, 16},
            {"32-bit, alpha skipped", 8, false, kXRGB, 40, 32},
            {"32-bit premultiplied", 8, false, kARGB, 40, 32},
            {"64-bit RGBA", 16, false, CG::kCGImageAlphaPremultipliedLast, 80, 64},
            {"grey with alpha", 8, true, CG::kCGImageAlphaPremultipliedLast, 20, 0},
            {"RGB without byte order", 8, false, CG::kCGImageAlphaPremultipliedFirst, 40, 0},
            {"RGB 565", 5, false, CG::kCGBitmapByteOrder16Little | CG::kCGImageAlphaNone, 20, 0},
            {"32-bit rows not a multiple of 4", 8, false, kARGB, 42, 0},
            {"rows too short", 8, false, kARGB, 36, 0},
        };
        for (const CLayoutCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Built anew for each case, so the flip at the end of one pass does not reach the
            // next.
            CBitmapContext bitmap(10, 3, c.m_BitsPerComponent, c.m_BytesPerRow, c.m_Grey, c.m_Info);
            if (c.m_BitsPerPixel == 0)
            {
                EXPECT_EQ(bitmap.m_Context, nullptr);
                continue;
            }
            ASSERT_NE(bitmap.m_Context, nullptr);
            EXPECT_EQ(CG::CGBitmapContextGetBitsPerPixel(bitmap.m_Context), c.m_BitsPerPixel);
            EXPECT_EQ(CG::CGBitmapContextGetBitsPerComponent(bitmap.m_Context), c.m_BitsPerComponent);
            EXPECT_EQ(CG::CGBitmapContextGetBitmapInfo(bitmap.m_Context), c.m_Info);
            EXPECT_EQ(CG::CGBitmapContextGetData(bitmap.m_Context), bitmap.m_Memory.data());
            EXPECT_EQ(CGContextGetType(bitmap.m_Context), CG::kCGContextTypeBitmap);
            // The platform's user space: origin at the bottom left, so that a flip gives the identity.
            EXPECT_TRUE(
                SameTransform(CG::CGContextGetCTM(bitmap.m_Context), CG::CGAffineTransformMake(1, 0, 0, -1, 0, 3)));
            bitmap.Flip();
            EXPECT_TRUE(SameTransform(CG::CGContextGetCTM(bitmap.m_Context), CG::CGAffineTransformIdentity));
        }
    }

    TEST(CoreGraphicsTest, RefusesNullMemoryEmptySizesAndBitmapsAboveTheLimit)
    {
        CG::CGColorSpaceRef space = CG::CGColorSpaceCreateDeviceRGB();
        std::vector<unsigned char> memory(64 * 64 * 4);
        EXPECT_EQ(CG::CGBitmapContextCreate(nullptr, 4, 4, 8, 16, space, kARGB), nullptr);
        EXPECT_EQ(CG::CGBitmapContextCreate(memory.data(), 0, 4, 8, 16, space, kARGB), nullptr);
        EXPECT_EQ(CG::CGBitmapContextCreate(memory.data(), 4, 4, 8, 16, nullptr, kARGB), nullptr);
        const std::uint64_t limit = CG::GetMaxBitmapPixels();
        // The default is 2^25 = 33,554,432 pixels.
        EXPECT_EQ(limit, std::uint64_t{1} << 25);
        // 64 x 64 is 4096 pixels, so a limit of 4095 refuses by a single pixel a bitmap that is
        // accepted once the limit is back.
        CG::SetMaxBitmapPixels(64 * 64 - 1);
        EXPECT_EQ(CG::CGBitmapContextCreate(memory.data(), 64, 64, 8, 256, space, kARGB), nullptr);
        // The limit is not tied to a context; left lowered, it would also apply to whatever is
        // created later in this process.
        CG::SetMaxBitmapPixels(limit);
        CG::CGContextRef context = CG::CGBitmapContextCreate(memory.data(), 64, 64, 8, 256, space, kARGB);
        EXPECT_NE(context, nullptr);
        CG::CGContextRelease(context);
        CG::CGColorSpaceRelease(space);
    }

    TEST(CoreGraphicsTest, ContextTypeIsFoundByNameAndTellsWindowsFromBitmaps)
    {
        // A lookup by plain name finds the function only if it has C linkage and is exported to
        // the dynamic symbol table, so this also guards its declaration and the link options.
        auto getType = reinterpret_cast<int (*)(CG::CGContextRef)>(dlsym(RTLD_DEFAULT, "CGContextGetType"));
        ASSERT_NE(getType, nullptr);
        // The size is in pixels and the last argument is the scale: 20 x 10 pixels make 10 x 5
        // points. The user point (0, 5) lands at pixel row 10 - 2 x 5 = 0, the top.
        CG::CGContextRef window = CG::CreateBackingStoreContext(20, 10, 2);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(getType(window), CG::kCGContextTypeWindow);
        EXPECT_EQ(getType(nullptr), CG::kCGContextTypeUnknown);
        // Its pixels are a bitmap too; the points are two pixels each, origin at the bottom left.
        EXPECT_NE(CG::CGBitmapContextGetData(window), nullptr);
        EXPECT_EQ(CG::CGBitmapContextGetWidth(window), 20u);
        EXPECT_TRUE(SameTransform(CG::CGContextGetCTM(window), CG::CGAffineTransformMake(2, 0, 0, -2, 0, 10)));
        CG::CGContextRelease(window);
    }

    // A fill through the context in each layout lands in its memory, converted exactly.
    TEST(CoreGraphicsTest, FillsLandInEveryDrawableLayout)
    {
        {
            // Five pixels take 5 bytes, but rows are 8 bytes long, so a fill that ignored the
            // stride would miss the second row's place.
            CBitmapContext grey(5, 2, 8, 8, true, CG::kCGImageAlphaNone);
            grey.Flip();
            const struct
            {
                float r, g, b;
                // Equal channels must come back as the same level. Pure red gives 77, which agrees
                // with (77 x 255 + 128) >> 8.
                unsigned char expected;
            } greys[] = {{0, 0, 0, 0}, {1, 1, 1, 255}, {100 / 255.f, 100 / 255.f, 100 / 255.f, 100}, {1, 0, 0, 77}};
            for (const auto& c : greys)
            {
                CG::CGContextSetRGBFillColor(grey.m_Context, c.r, c.g, c.b, 1);
                CG::CGContextFillRect(grey.m_Context, CG::CGRectMake(1, 0, 1, 1));
                EXPECT_EQ(grey.Byte(1, 0), c.expected);
                // The left neighbour stays black, so the fill keeps to its one pixel.
                EXPECT_EQ(grey.Byte(0, 0), 0);
            }
        }
        {
            CBitmapContext rgb(5, 2, 5, 12, false, k555);
            rgb.Flip();
            // Every 5-bit level survives expansion to 8 bits and back.
            for (unsigned level = 0; level < 32; ++level)
            {
                // Repeating the top bits in the low ones spreads 0 to 31 over the whole of 0 to
                // 255: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132, which a shift by 3
                // turns back into 16.
                const float value = static_cast<float>(level << 3 | level >> 2) / 255.f;
                CG::CGContextSetRGBFillColor(rgb.m_Context, value, 0, value, 1);
                CG::CGContextFillRect(rgb.m_Context, CG::CGRectMake(2, 1, 1, 1));
                // The shift binds tighter than the bitwise or: red sits at bit 10, blue at bit 0
                // and green stays empty, so level 31 gives 0x7C1F.
                EXPECT_EQ(rgb.Half(2, 1), level << 10 | level);
            }
            EXPECT_EQ(rgb.Half(2, 0), 0);
        }
        {
            CBitmapContext argb(5, 2, 8, 20, false, kARGB);
            argb.Flip();
            CG::CGContextSetRGBFillColor(argb.m_Context, 1, 0, 0, 0.5f);
            CG::CGContextFillRect(argb.m_Context, CG::CGRectMake(0, 1, 5, 1));
            // Half of 255 is 127.5, rounded up to 0x80; red carries the same number because it is
            // stored multiplied by alpha.
            EXPECT_EQ(argb.Word(3, 1), 0x80800000u);
            EXPECT_EQ(argb.Word(3, 0), 0u);
        }
    }

    TEST(CoreGraphicsTest, UnflippedUserSpaceHasItsOriginAtTheBottomLeft)
    {
        // Deliberately not flipped: user row 0 is the last of the four rows in memory, index 3.
        CBitmapContext argb(4, 4, 8, 16, false, kARGB);
        CG::CGContextSetRGBFillColor(argb.m_Context, 0, 0, 1, 1);
        CG::CGContextFillRect(argb.m_Context, CG::CGRectMake(0, 0, 1, 1));
        EXPECT_EQ(argb.Word(0, 3), 0xFF0000FFu);
        EXPECT_EQ(argb.Word(0, 0), 0u);
    }

    TEST(CoreGraphicsTest, ClipsAreSavedWithTheStateAndBoundTheirRectangles)
    {
        CBitmapContext argb(40, 30, 8, 160, false, kARGB);
        argb.Flip();
        CG::CGRect box = CG::CGContextGetClipBoundingBox(argb.m_Context);
        EXPECT_EQ(box.size.width, 40);
        // Clipping can only narrow the clip, so the state is saved first; restoring it is how the
        // full area comes back.
        CG::CGContextSaveGState(argb.m_Context);
        const CG::CGRect rects[] = {CG::CGRectMake(2, 3, 4, 5), CG::CGRectMake(20, 10, 5, 5)};
        // The two rectangles together span x from 2 to 25 and y from 3 to 15, hence a bounding box
        // of 23 x 12.
        CG::CGContextClipToRects(argb.m_Context, rects, 2);
        box = CG::CGContextGetClipBoundingBox(argb.m_Context);
        EXPECT_EQ(box.origin.x, 2);
        EXPECT_EQ(box.origin.y, 3);
        EXPECT_EQ(box.size.width, 23);
        EXPECT_EQ(box.size.height, 12);
        CG::CGContextSetRGBFillColor(argb.m_Context, 1, 1, 1, 1);
        CG::CGContextFillRect(argb.m_Context, CG::CGRectMake(0, 0, 40, 30));
        EXPECT_EQ(argb.Word(2, 3), 0xFFFFFFFFu);
        EXPECT_EQ(argb.Word(22, 12), 0xFFFFFFFFu);
        // The pixel (10, 5) lies inside the bounding box but in neither rectangle, which shows
        // that the clip is their union and not the box around them.
        EXPECT_EQ(argb.Word(10, 5), 0u);
        CG::CGContextRestoreGState(argb.m_Context);
        EXPECT_EQ(CG::CGContextGetClipBoundingBox(argb.m_Context).size.width, 40);
        // An unbalanced restore changes nothing.
        CG::CGContextRestoreGState(argb.m_Context);
        EXPECT_EQ(CG::CGContextGetClipBoundingBox(argb.m_Context).size.height, 30);
    }

    TEST(CoreGraphicsTest, ProviderCallsBackOnceWhenTheLastHolderGoesOnAnyThread)
    {
        // A lambda passed as a C callback cannot capture, so the counter is static. It is atomic
        // because the callback runs on another thread, and is set back to 0 in case the test is
        // repeated in one process.
        static std::atomic<int> s_Calls{0};
        s_Calls = 0;
        std::vector<unsigned char> pixels(4 * 4 * 4, 0);
        CG::CGDataProviderRef provider = CG::CGDataProviderCreateWithData(
            &pixels, pixels.data(), pixels.size(), [](void* info, const void* data, std::size_t size) {
                // The info pointer is the vector itself, which lets the callback check that it
                // gets the very data and size the provider was made with.
                auto* owner = static_cast<std::vector<unsigned char>*>(info);
                EXPECT_EQ(data, owner->data());
                EXPECT_EQ(size, owner->size());
                ++s_Calls;
            });
        CG::CGColorSpaceRef space = CG::CGColorSpaceCreateDeviceRGB();
        CG::CGImageRef image =
            CG::CGImageCreate(4, 4, 8, 32, 16, space, kARGB, provider, nullptr, true, CG::kCGRenderingIntentDefault);
        ASSERT_NE(image, nullptr);
        // From here on the image alone keeps the provider alive, so the count must still be 0
        // below.
        CG::CGDataProviderRelease(provider);
        CG::CGColorSpaceRelease(space);
        EXPECT_EQ(s_Calls, 0);
        // Joining before the check makes sure that the release, and the callback within it, have
        // finished.
        std::thread([image] { CG::CGImageRelease(image); }).join();
        EXPECT_EQ(s_Calls, 1);
    }

    TEST(CoreGraphicsTest, ImagesRefuseWhatTheirBytesCannotHold)
    {
        static int s_Calls = 0;
        s_Calls = 0;
        auto count = [](void*, const void*, std::size_t) { ++s_Calls; };
        CG::CGColorSpaceRef rgb = CG::CGColorSpaceCreateDeviceRGB();
        // Exactly what a 4 x 4 image with rows of 16 bytes needs, so that 63 bytes are one too
        // few.
        std::vector<unsigned char> bytes(64);
        // Each case spoils one argument and keeps the others valid, so a refusal can have only
        // that cause.
        struct
        {
            const char* m_Name;
            const void* m_Data;
            std::size_t m_Size;
            std::size_t m_BytesPerRow;
            std::size_t m_BitsPerPixel;
        } cases[] = {
            {"no bytes", nullptr, 64, 16, 32},
            {"too short", bytes.data(), 63, 16, 32},
            {"rows too short", bytes.data(), 64, 12, 32},
            {"depth not of the layout", bytes.data(), 64, 16, 24},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            s_Calls = 0;
            CG::CGDataProviderRef provider = CG::CGDataProviderCreateWithData(nullptr, c.m_Data, c.m_Size, count);
            EXPECT_EQ(CG::CGImageCreate(4, 4, 8, c.m_BitsPerPixel, c.m_BytesPerRow, rgb, kARGB, provider, nullptr, true,
                                        CG::kCGRenderingIntentDefault),
                      nullptr);
            CG::CGDataProviderRelease(provider);
            // A refused image keeps no hold on the provider: the test's release is the last one
            // and the callback runs once, even for the provider without bytes.
            EXPECT_EQ(s_Calls, 1);
        }
        CG::CGColorSpaceRelease(rgb);
    }

    // An image drawn into a rectangle shows its top row at the rectangle's top, whatever the user space.
    TEST(CoreGraphicsTest, DrawnImagesStandUpright)
    {
        CBitmapContext source(2, 2, 8, 8, false, kARGB);
        source.Flip();
        CG::CGContextSetRGBFillColor(source.m_Context, 1, 0, 0, 1);
        // Only the top row is red; the other stays transparent, which tells upright from upside
        // down.
        CG::CGContextFillRect(source.m_Context, CG::CGRectMake(0, 0, 2, 1));
        CG::CGImageRef image = CG::CGBitmapContextCreateImage(source.m_Context);
        ASSERT_NE(image, nullptr);
        // The image has bytes of its own, apart from the context's memory.
        EXPECT_NE(CG::CGImageGetBytes(image), source.m_Memory.data());
        for (bool flipped : {false, true})
        {
            SCOPED_TRACE(flipped ? "flipped" : "platform's user space");
            CBitmapContext target(2, 2, 8, 8, false, kARGB);
            if (flipped)
                target.Flip();
            CG::CGContextDrawImage(target.m_Context, CG::CGRectMake(0, 0, 2, 2), image);
            // Flipped, the image stands upside down in memory, as in user space.
            EXPECT_EQ(target.Word(1, flipped ? 1 : 0), 0xFFFF0000u);
            EXPECT_EQ(target.Word(1, flipped ? 0 : 1), 0u);
        }
        CG::CGImageRelease(image);
    }

    TEST(CoreGraphicsTest, SixtyFourBitContextsAreCopiedButNeverDrawn)
    {
        // Four components of 16 bits make 8 bytes a pixel and 16 bytes a row.
        CBitmapContext wide(2, 2, 16, 16, false, CG::kCGImageAlphaPremultipliedLast);
        ASSERT_NE(wide.m_Context, nullptr);
        // A mark that the fill must leave alone and the copy must carry over.
        wide.m_Memory[0] = 0xAB;
        CG::CGContextSetRGBFillColor(wide.m_Context, 1, 1, 1, 1);
        CG::CGContextFillRect(wide.m_Context, CG::CGRectMake(0, 0, 2, 2));
        // A white fill would have set this byte to 0xFF.
        EXPECT_EQ(wide.m_Memory[1], 0);
        CG::CGImageRef copy = CG::CGBitmapContextCreateImage(wide.m_Context);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(CG::CGImageGetBitsPerPixel(copy), 64u);
        EXPECT_EQ(static_cast<const unsigned char*>(CG::CGImageGetBytes(copy))[0], 0xAB);
        CG::CGImageRelease(copy);
        // Failure is reported through the surface's status, not a null pointer, and such a surface
        // is still destroyed in the usual way.
        cairo_surface_t* surface = CQ::cairo_quartz_surface_create_for_cg_context(wide.m_Context, 2, 2);
        EXPECT_NE(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }

    TEST(CoreGraphicsTest, SurfacesOverScaledContextsDrawIntoTheirPixels)
    {
        CBitmapContext argb(40, 20, 8, 160, false, kARGB);
        argb.Flip();
        // Moving before scaling keeps the offset at (4, 2) pixels; the other way round it would be
        // doubled to (8, 4).
        CG::CGContextTranslateCTM(argb.m_Context, 4, 2);
        CG::CGContextScaleCTM(argb.m_Context, 2, 2);
        cairo_surface_t* surface = CQ::cairo_quartz_surface_create_for_cg_context(argb.m_Context, 10, 5);
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_surface_get_type(surface), CAIRO_SURFACE_TYPE_IMAGE);
        EXPECT_EQ(CQ::cairo_quartz_surface_get_cg_context(surface), argb.m_Context);
        double sx, sy, ox, oy;
        cairo_surface_get_device_scale(surface, &sx, &sy);
        cairo_surface_get_device_offset(surface, &ox, &oy);
        EXPECT_EQ(sx, 2);
        EXPECT_EQ(sy, 2);
        // The context's user space is now the surface's device space.
        EXPECT_TRUE(SameTransform(CG::CGContextGetCTM(argb.m_Context), CG::CGAffineTransformMake(1, 0, 0, 1, 4, 2)));
        // The offset stays in the context's matrix; only the scale has moved to the surface.
        EXPECT_EQ(ox, 0);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 0, 1, 0);
        cairo_rectangle(cairo, 1, 1, 2, 1);
        cairo_fill(cairo);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        // (1, 1, 2, 1) in units of two pixels from (4, 2).
        EXPECT_EQ(argb.Word(6, 4), 0xFF00FF00u);
        EXPECT_EQ(argb.Word(9, 5), 0xFF00FF00u);
        // The rectangle covers pixels 4 + 2 x 1 = 6 up to 10 across and 2 + 2 x 1 = 4 up to 6
        // down, so (9, 5) is its last pixel and 10 is the first column outside.
        EXPECT_EQ(argb.Word(10, 4), 0u);
        EXPECT_EQ(argb.Word(5, 4), 0u);
    }

    TEST(CoreGraphicsTest, SurfacesStopAtTheClipBounds)
    {
        CBitmapContext argb(20, 10, 8, 80, false, kARGB);
        argb.Flip();
        CG::CGContextClipToRect(argb.m_Context, CG::CGRectMake(5, 2, 6, 4));
        cairo_surface_t* surface = CQ::cairo_quartz_surface_create_for_cg_context(argb.m_Context, 20, 10);
        // The surface is cut to the 6 x 4 clip although 20 x 10 was asked for. The paint below has
        // no bounds of its own, so this size is what keeps it inside the clip.
        EXPECT_EQ(cairo_image_surface_get_width(surface), 6);
        EXPECT_EQ(cairo_image_surface_get_height(surface), 4);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        EXPECT_EQ(argb.Word(5, 2), 0xFFFFFFFFu);
        EXPECT_EQ(argb.Word(10, 5), 0xFFFFFFFFu);
        EXPECT_EQ(argb.Word(4, 2), 0u);
        // Columns run from 5 to 10 and rows from 2 to 5, so this pixel and the next check are the
        // first ones outside on the right and below.
        EXPECT_EQ(argb.Word(11, 5), 0u);
        EXPECT_EQ(argb.Word(5, 6), 0u);
    }

    // Grey and 555 contexts are drawn in 32-bit pixels brought back into their memory when the context synchronises
    // and as the surface goes.
    TEST(CoreGraphicsTest, SurfacesOverGreyAnd555ContextsWriteBackAtFlush)
    {
        CBitmapContext rgb(4, 2, 5, 8, false, k555);
        rgb.Flip();
        rgb.m_Memory[0] = 0x1F; // the first pixel blue, drawn over by nothing
        cairo_surface_t* surface = CQ::cairo_quartz_surface_create_for_cg_context(rgb.m_Context, 4, 2);
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(CQ::cairo_quartz_surface_get_cg_context(surface), rgb.m_Context);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 1, 0, 0);
        cairo_rectangle(cairo, 1, 0, 1, 1);
        cairo_fill(cairo);
        // The drawing is so far only in the surface's own pixels; the context's memory changes at
        // the flush.
        EXPECT_EQ(rgb.Half(1, 0), 0);
        CG::CGContextFlush(rgb.m_Context);
        EXPECT_EQ(rgb.Half(1, 0), 0x7C00);
        // Writing back must not wipe what was in the memory before the surface was made.
        EXPECT_EQ(rgb.Half(0, 0), 0x001F);
        // A second drawing after the flush, with no further flush, checks that destroying the
        // surface writes back what is still pending.
        cairo_set_source_rgb(cairo, 0, 1, 0);
        cairo_rectangle(cairo, 2, 1, 1, 1);
        cairo_fill(cairo);
        // The cairo context holds a reference to the surface and must go first, or the surface
        // would outlive its destroy call and not write back.
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        EXPECT_EQ(rgb.Half(2, 1), 0x03E0);

        CBitmapContext grey(4, 2, 8, 4, true, CG::kCGImageAlphaNone);
        grey.Flip();
        surface = CQ::cairo_quartz_surface_create_for_cg_context(grey.m_Context, 4, 2);
        cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 0, 1, 0);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        // Saving and restoring the state synchronises as well: the grey byte is checked while the
        // surface still exists and without a flush.
        CG::CGContextSaveGState(grey.m_Context);
        CG::CGContextRestoreGState(grey.m_Context);
        EXPECT_EQ(grey.Byte(3, 1), 149); // (150 x 255 + 128) >> 8
        cairo_surface_destroy(surface);
    }

    // Through a transformation that a device scale and offset cannot carry, the surface draws into pixels of its own,
    // composited through the transformation at synchronisation, once.
    TEST(CoreGraphicsTest, SurfacesOverRotatedContextsAreComposited)
    {
        CBitmapContext argb(10, 10, 8, 40, false, kARGB);
        argb.Flip();
        // A quarter turn about the centre.
        CG::CGContextTranslateCTM(argb.m_Context, 10, 0);
        CG::CGContextConcatCTM(argb.m_Context, CG::CGAffineTransformMake(0, 1, -1, 0, 0, 0));
        cairo_surface_t* surface = CQ::cairo_quartz_surface_create_for_cg_context(argb.m_Context, 10, 10);
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_t* cairo = cairo_create(surface);
        // Half transparent on purpose: compositing it twice would raise the alpha from 0x80 to
        // about 0xC0, which an opaque colour would hide.
        cairo_set_source_rgba(cairo, 0, 0, 1, 0.5);
        cairo_rectangle(cairo, 0, 0, 3, 1);
        cairo_fill(cairo);
        EXPECT_EQ(argb.Word(9, 0), 0u);
        CG::CGContextFlush(argb.m_Context);
        // User (x, y) lands at device (10 - y, x): the row becomes a column at the right edge.
        EXPECT_EQ(argb.Word(9, 0), 0x80000080u);
        EXPECT_EQ(argb.Word(9, 2), 0x80000080u);
        // The three pixels of the row fill rows 0 to 2 of column 9, so row 3 is the first one
        // untouched.
        EXPECT_EQ(argb.Word(9, 3), 0u);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        // Composited once: still half blue.
        EXPECT_EQ(argb.Word(9, 0), 0x80000080u);
    }

    TEST(CoreGraphicsTest, ImageSurfacesNeedNoWrappingAndFontsGiveTheirFaces)
    {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
        cairo_surface_t* wrapper = CQ::cairo_quartz_image_surface_create(image);
        // The same surface comes back with one more reference, so both wrapper and image have to
        // be destroyed.
        EXPECT_EQ(wrapper, image);
        cairo_surface_destroy(wrapper);
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        // Anything but an image surface gives a surface in error, which has to be destroyed too.
        wrapper = CQ::cairo_quartz_image_surface_create(recording);
        EXPECT_NE(cairo_surface_status(wrapper), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(CQ::cairo_quartz_surface_get_cg_context(image), nullptr);
        cairo_surface_destroy(wrapper);
        cairo_surface_destroy(recording);
        cairo_surface_destroy(image);

        cairo_font_face_t* face = cairo_toy_font_face_create("sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        CG::CGFontRef font = CG::CGFontCreateWithCairoFontFace(face);
        // The font keeps its own reference to the face, so the test can drop its one here.
        cairo_font_face_destroy(face);
        cairo_font_face_t* given = CQ::cairo_quartz_font_face_create_for_cgfont(font);
        EXPECT_EQ(given, CG::CGFontGetCairoFontFace(font));
        CG::CGFontRelease(font);
        // With the font gone, the only reference left is the one the call handed to the test, so
        // the font's own has been given back.
        EXPECT_EQ(cairo_font_face_get_reference_count(given), 1u);
        cairo_font_face_destroy(given);
        EXPECT_EQ(CQ::cairo_quartz_font_face_create_for_cgfont(nullptr), nullptr);
    }

    TEST(CoreGraphicsTest, LayersKeepTheirSize)
    {
        CBitmapContext argb(2, 2, 8, 8, false, kARGB);
        CG::CGLayerRef layer = CG::CGLayerCreateWithContext(argb.m_Context, CG::CGSizeMake(12.5f, 7), nullptr);
        // The width keeps its fraction and is not rounded to whole pixels.
        EXPECT_EQ(CG::CGLayerGetSize(layer).width, 12.5f);
        EXPECT_EQ(CG::CGLayerCreateWithContext(nullptr, CG::CGSizeMake(1, 1), nullptr), nullptr);
        CG::CGLayerRelease(layer);
    }
} // namespace CoreGraphicsTest
