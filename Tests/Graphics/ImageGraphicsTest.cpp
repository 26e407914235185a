/*
 * Checks the objects that show pictures: a single image with its display modes, catalogues of
 * numbered images, and drawers that show a frame of a film strip or one image out of several.
 * Pictures and masks are built word by word, then an object is drawn either into a real bitmap,
 * whose words are compared, or into a recording surface, whose list of calls is compared. Hit
 * tests are checked with masks that have a single bright point. A CHost gathers the redraw
 * requests, which shows that changes without a visible effect stay silent.
 */
#include "Graphics/Fixtures/GraphicsFixtures.h"
#include "Graphics/Fixtures/GraphicsHost.h"
#include "Graphics/Fixtures/RecordingDrawSurface.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CCairoBitmap.h"
#include "Pellam/Graphics/CImageCatalog.h"
#include "Pellam/Graphics/CImageGraphics.h"
#include "Pellam/Graphics/CMultiFilmStripDrawer.h"
#include "Pellam/Graphics/CMultiImageDrawer.h"
#include "Pellam/Graphics/IDrawSurface.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ImageGraphicsTest
{
    using namespace Pellam::Graphics;
    using GraphicsFixtures::SetWord;
    using GraphicsFixtures::Word;
    using GraphicsHost::CHost;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;
    using RecordingDrawSurface::CRecordingSurface;

    // A 32-bit picture of one word.
    std::unique_ptr<CDIBBitmap> Picture(int width, int height, std::uint32_t word = 0xFFFFFFFFu)
    {
        auto bitmap = std::make_unique<CDIBBitmap>(C2DSize(width, height), 32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetWord(*bitmap, x, y, word);
        return bitmap;
    }

    // An 8-bit grey mask, black but for the given points at the given level.
    std::unique_ptr<CDIBBitmap> Mask(int width, int height, std::initializer_list<C2DPoint> points,
                                     unsigned char level = 255)
    {
        auto mask = std::make_unique<CDIBBitmap>(C2DSize(width, height), 1);
        auto* pixels = static_cast<unsigned char*>(mask->GetPixels());
        // Rows are padded to a multiple of four bytes, so a width of 30 takes 32, and the point
        // (5, 5) lies at byte 5 * 32 + 5 = 165. Using the bare width would set the wrong pixel.
        const int stride = (width + 3) / 4 * 4;
        for (const C2DPoint& point : points)
            pixels[point.y * stride + point.x] = level;
        return mask;
    }

    // The surface's calls that place bitmap parts: translations, bitmap sources and rectangles.
    std::vector<std::string> Placements(const CRecordingSurface& surface)
    {
        std::vector<std::string> calls;
        // A call is kept when its text starts with one of the three names. The order of the calls
        // is preserved, so comparing two lists also compares the sequence of drawing.
        for (const std::string& call : surface.m_Calls)
            if (call.rfind("Translate", 0) == 0 || call.rfind("SetBitmap", 0) == 0 || call.rfind("Rectangle", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    // Draws the graphics on a transparent bitmap of its size and gives the bitmap.
    std::unique_ptr<CDIBBitmap> Render(const I2DGraphics& graphics, C2DSize size)
    {
        auto bitmap = std::make_unique<CDIBBitmap>(size, 32);
        // The surface is destroyed on return, so callers read the words after drawing has ended.
        std::unique_ptr<IDrawSurface> surface(bitmap->CreateDrawSurface());
        graphics.Draw(*surface);
        return bitmap;
    }

    // A shared bitmap over a cairo surface: pixels without a native context.
    class CCairoSharedBitmap : public CCairoBitmap, public virtual ISharedBitmap
    {
    public:
        explicit CCairoSharedBitmap(cairo_surface_t* surface) : CCairoBitmap(surface), m_Surface(surface) {}

        // A share is a second wrapper around the same cairo surface, which is what lets two
        // separate objects count as one picture.
        ISharedBitmap* Share() override { return new CCairoSharedBitmap(m_Surface); }
        ISharedBitmap* Share() const override { return new CCairoSharedBitmap(m_Surface); }
        int GetShareCount() const override { return 1; }

    private:
        // Kept only so that Share can wrap the surface again; this class takes no reference on it
        // itself.
        cairo_surface_t* m_Surface;
    };

    TEST(ImageGraphicsTest, ANewGraphicsIsTransparentAndDrawsNothing)
    {
        for (const int mode : {0, 1, 2})
        {
            SCOPED_TRACE(mode);
            CImageGraphics graphics;
            graphics.SetDisplayMode(mode);
            graphics.SetSize(C2DSize(8, 8));
            EXPECT_TRUE(graphics.IsTransparent());
            EXPECT_EQ(graphics.GetImageSize(), C2DSize(0, 0));
            auto bitmap = Picture(8, 8, 0xFF102030u);
            std::unique_ptr<IDrawSurface> surface(bitmap->CreateDrawSurface());
            // A red source is set beforehand, so an object that filled its area without choosing a
            // source would leave red over the 0xFF102030 background.
            surface->GetSource().SetRGB(1, 0, 0);
            graphics.Draw(*surface);
            surface.reset();
            EXPECT_EQ(Word(*bitmap, 0, 0), 0xFF102030u);
            EXPECT_EQ(Word(*bitmap, 7, 7), 0xFF102030u);
        }
    }

    TEST(ImageGraphicsTest, RepeatCoversTheAreaWithTilesCutAtTheFarEdges)
    {
        auto picture = Picture(30, 20);
        CImageGraphics graphics;
        graphics.SetImage(*picture);
        graphics.SetDisplayMode(CImageGraphics::kDisplayRepeat);
        graphics.SetSize(C2DSize(70, 50));
        auto surface = CRecordingSurface::Make(70, 50);
        graphics.Draw(*surface);
        std::vector<std::string> expected;
        // With tiles of 30 x 20 in an area of 70 x 50, columns start at 0, 30 and 60 and rows at
        // 0, 20 and 40. The last column has 70 - 60 = 10 pixels left and the last row 50 - 40 =
        // 10.
        for (const int y : {0, 20, 40})
        {
            for (const int x : {0, 30, 60})
            {
                expected.push_back(RecordingDrawSurface::Call("Translate", {double(x), double(y)}));
                expected.push_back("SetBitmap 0 0 0 4");
                // Each tile starts at the picture's origin, so a cut tile differs only in the size
                // of its rectangle.
                expected.push_back(
                    RecordingDrawSurface::Call("Rectangle", {0, 0, x == 60 ? 10.0 : 30.0, y == 40 ? 10.0 : 20.0}));
            }
        }
        EXPECT_EQ(Placements(*surface), expected);
    }

    TEST(ImageGraphicsTest, HitTestsReadTheMaskOrThePictureRectangle)
    {
        auto picture = Picture(30, 20);
        CImageGraphics graphics;
        graphics.SetSize(C2DSize(70, 50));
        graphics.SetImage(*picture);
        EXPECT_FALSE(graphics.IsTransparent());
        // Without a mask the picture's 30 x 20 rectangle decides, not the 70 x 50 area, and its
        // far edges are excluded.
        const struct
        {
            C2DPoint m_Point;
            bool m_Hit;
        } plain[] = {
            {C2DPoint(29, 19), true}, {C2DPoint(30, 0), false}, {C2DPoint(0, 20), false}, {C2DPoint(-1, 0), false}};
        for (const auto& test : plain)
            EXPECT_EQ(graphics.HitTest(test.m_Point), test.m_Hit) << test.m_Point.x << ", " << test.m_Point.y;

        // Repeated, a point is taken back into the picture: (65, 45) is (5, 5).
        auto mask = Mask(30, 20, {C2DPoint(5, 5)});
        graphics.SetImage(*picture, mask.get());
        graphics.SetDisplayMode(CImageGraphics::kDisplayRepeat);
        // Taking back means the remainder: 65 % 30 = 5 and 45 % 20 = 5, the one bright point,
        // while 64 gives column 4 and misses. Negative points are refused first: -25 + 30 and -15
        // + 20 would both land on 5, yet neither point hits.
        const struct
        {
            C2DPoint m_Point;
            bool m_Hit;
        } repeated[] = {{C2DPoint(65, 45), true},
                        {C2DPoint(64, 45), false},
                        {C2DPoint(5, 5), true},
                        {C2DPoint(-25, 5), false},
                        {C2DPoint(35, -15), false}};
        for (const auto& test : repeated)
            EXPECT_EQ(graphics.HitTest(test.m_Point), test.m_Hit) << test.m_Point.x << ", " << test.m_Point.y;

        // Stretched, everything hits.
        graphics.SetDisplayMode(CImageGraphics::kDisplayStretch);
        // The mask is still set and the point lies outside the area, but neither is consulted in
        // this mode.
        EXPECT_TRUE(graphics.HitTest(C2DPoint(500, -3)));
    }

    TEST(ImageGraphicsTest, AMaskHitsAboveTheThresholdOnly)
    {
        // The threshold 0.2 corresponds to level 0.2 * 255 = 51. A level exactly there already
        // hits, and 50 does not.
        const struct
        {
            unsigned char m_Level;
            bool m_Hit;
        } cases[] = {{50, false}, {51, true}, {0, false}, {255, true}};
        auto picture = Picture(4, 4);
        for (const auto& test : cases)
        {
            SCOPED_TRACE(int(test.m_Level));
            auto mask = Mask(4, 4, {C2DPoint(2, 1)}, test.m_Level);
            CImageCatalog catalog(1);
            catalog.SetNormalImage(0, *picture, mask.get());
            // The last argument is where the image lies, so (12, 11) less (10, 10) reads the mask
            // at (2, 1), the bright point. (14, 10) falls on column 4, past the picture, and index
            // 1 is beyond a catalogue of one slot.
            EXPECT_EQ(catalog.HitTest(0, C2DPoint(12, 11), 0.2f, C2DPoint(10, 10)), test.m_Hit);
            EXPECT_FALSE(catalog.HitTest(0, C2DPoint(14, 10), 0.2f, C2DPoint(10, 10)));
            EXPECT_FALSE(catalog.HitTest(1, C2DPoint(12, 11), 0.2f, C2DPoint(10, 10)));
        }
    }

    TEST(ImageGraphicsTest, OnlyTheDisplayModeRedraws)
    {
        auto picture = Picture(4, 4);
        CImageGraphics graphics;
        graphics.SetSize(C2DSize(8, 8));
        CHost host(graphics);
        graphics.SetImage(*picture);
        graphics.SetAlphaImage(*picture, nullptr, 10);
        // The second call replaced the plain image by one drawn with alpha 10, which is enough to
        // make the object transparent.
        EXPECT_TRUE(graphics.IsTransparent());
        EXPECT_TRUE(graphics.SetOpacity(0.5));
        // This mode is already in force, so setting it must not ask for a redraw; the stretch mode
        // below is a real change and redraws the whole area.
        graphics.SetDisplayMode(CImageGraphics::kDisplayNormal);
        EXPECT_TRUE(host.m_Redraws.empty());
        graphics.SetDisplayMode(CImageGraphics::kDisplayStretch);
        EXPECT_EQ(host.m_Redraws, std::vector<C2DRectangle>{C2DRectangle(0, 0, 8, 8)});
        graphics.FitToImage();
        EXPECT_EQ(graphics.GetSize(), C2DSize(4, 4));
    }

    // Alpha bytes of a white picture drawn on a transparent bitmap.
    TEST(ImageGraphicsTest, OpacitiesAreClampedBeforeTheyBecomeBytes)
    {
        // An m_Alpha below 0 selects a normal image, other values an alpha image. The alpha is
        // multiplied by the clamped opacity: 128 at 0.5 gives 64, and -1 counts as 0. An opacity
        // that is not a number counts as 1.
        const struct
        {
            const char* m_Name;
            int m_Alpha;
            double m_Opacity;
            std::uint32_t m_Drawn;
        } cases[] = {
            {"alpha 128 at half", 128, 0.5, 64},
            {"alpha 255 beyond 1", 255, 1.5, 255},
            {"alpha 255 at NaN", 255, std::nan(""), 255},
            {"alpha 255 below 0", 255, -1, 0},
            {"normal at half", -1, 0.5, 128},
            {"normal beyond 1", -1, 2, 255},
            {"normal at NaN", -1, std::nan(""), 255},
        };
        auto picture = Picture(2, 2);
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            CImageCatalog catalog(1);
            if (test.m_Alpha < 0)
                catalog.SetNormalImage(0, *picture);
            else
                catalog.SetAlphaImage(0, *picture, nullptr, static_cast<std::uint8_t>(test.m_Alpha));
            CDIBBitmap target(C2DSize(2, 2), 32);
            {
                // The inner block destroys the surface before the target's words are read.
                std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());
                catalog.Draw(0, *surface, C2DPoint(0, 0), test.m_Opacity);
            }
            EXPECT_EQ(Word(target, 1, 1) >> 24, test.m_Drawn);
            // A part with a fractional offset takes the opacity alone, clamped the same way.
            CDIBBitmap offset(C2DSize(2, 2), 32);
            {
                std::unique_ptr<IDrawSurface> surface(offset.CreateDrawSurface());
                catalog.DrawOffset(0, *surface, 0, 0, 2, 2, 0, 0, test.m_Opacity);
            }
            // NaN is handled apart because std::clamp would hand it back unchanged. The image's
            // own alpha does not enter here: alpha 128 at 0.5 gives about 128 and not 64. The
            // tolerance of 1 leaves room for rounding 127.5 either way.
            const double opacity = std::isnan(test.m_Opacity) ? 1.0 : std::clamp(test.m_Opacity, 0.0, 1.0);
            EXPECT_NEAR(Word(offset, 1, 1) >> 24, opacity * 255, 1);
        }
    }

    TEST(ImageGraphicsTest, AStretchedPictureIsDrawnAfreshWhenItChanges)
    {
        auto red = Picture(2, 2, 0xFFFF0000u);
        CImageGraphics graphics;
        graphics.SetDisplayMode(CImageGraphics::kDisplayStretch);
        graphics.SetSize(C2DSize(10, 10));
        // The 2 x 2 picture fills the whole 10 x 10 area, so even the far corner is red.
        graphics.SetImage(*red);
        EXPECT_EQ(Word(*Render(graphics, C2DSize(10, 10)), 9, 9), 0xFFFF0000u);

        // Half transparent at half opacity: a quarter of the alpha.
        auto clear = Picture(2, 2, 0x00000000u);
        // The object has already drawn red at this size. If it went on using a stretched copy from
        // that draw, this word would not be 0.
        graphics.SetAlphaImage(*clear, nullptr, 255);
        EXPECT_EQ(Word(*Render(graphics, C2DSize(10, 10)), 5, 5), 0u);
        graphics.SetImage(*red);
        graphics.SetOpacity(0.5);
        // The opaque picture is back, so the opacity alone sets the alpha: 255 * 0.5 rounds to
        // 128.
        EXPECT_EQ(Word(*Render(graphics, C2DSize(10, 10)), 5, 5) >> 24, 128u);
    }

    TEST(ImageGraphicsTest, CatalogsHoldSharesAndCountTheirSlots)
    {
        auto picture = Picture(3, 5);
        auto other = Picture(7, 2);
        CDynamicImageCatalog catalog(2);
        catalog.SetNormalImage(0, *picture);
        catalog.SetAlphaImage(1, *other, nullptr, 3);
        // Slot 2 does not exist in a catalogue of two, so the call is ignored and takes no share:
        // the count of 2 is the picture itself plus slot 0.
        catalog.SetNormalImage(2, *picture);
        EXPECT_EQ(picture->GetShareCount(), 2);
        // The maximum is taken for each axis separately, 7 from one image and 5 from the other, so
        // no single image needs to have that size.
        EXPECT_EQ(GetMaxImageSize(catalog), C2DSize(7, 5));
        EXPECT_FALSE(catalog.IsTransparent(0));
        EXPECT_TRUE(catalog.IsTransparent(1));
        // An index beyond the slots counts as transparent and has no image, so callers need not
        // check the range first.
        EXPECT_TRUE(catalog.IsTransparent(2));
        EXPECT_EQ(catalog.GetImage(5), nullptr);

        // Dropping the slots must release their shares, which brings both counts back to 1.
        catalog.SetCount(0);
        EXPECT_EQ(picture->GetShareCount(), 1);
        EXPECT_EQ(other->GetShareCount(), 1);
        // With no slots left this is ignored as well.
        catalog.SetNormalImage(0, *picture);
        EXPECT_EQ(catalog.GetImageSize(0), C2DSize(0, 0));
        catalog.SetCount(3);
        EXPECT_EQ(catalog.GetImage(2), nullptr);
        catalog.SetNormalImage(2, *picture);
        EXPECT_EQ(catalog.GetImageSize(2), C2DSize(3, 5));
        // The empty slots add nothing to the maximum.
        EXPECT_EQ(GetMaxImageSize(catalog), C2DSize(3, 5));
    }

    TEST(ImageGraphicsTest, SameImagesAreTheSameContextOrTheSamePixels)
    {
        // Both pictures are white and equal in size, but they are separate bitmaps. Sameness means
        // the same storage, not equal contents, so slots 0 and 2 must differ while 0 and 1 must
        // match.
        auto picture = Picture(2, 2);
        auto other = Picture(2, 2);
        std::unique_ptr<ISharedBitmap> share(picture->Share());
        cairo_surface_t* first = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
        cairo_surface_t* second = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
        // These wrappers have no native context to compare, so the pixels must decide: slots 3 and
        // 4 lie over one surface, slot 5 over another.
        CCairoSharedBitmap cairoFirst(first);
        CCairoSharedBitmap cairoFirstAgain(first);
        CCairoSharedBitmap cairoSecond(second);
        CImageCatalog catalog(7);
        catalog.SetNormalImage(0, *picture);
        catalog.SetNormalImage(1, *share);
        catalog.SetNormalImage(2, *other);
        catalog.SetNormalImage(3, cairoFirst);
        catalog.SetNormalImage(4, cairoFirstAgain);
        catalog.SetNormalImage(5, cairoSecond);
        // Slot 6 is never filled, and an empty slot is not the same even as itself. Index 9 lies
        // beyond the catalogue and equals nothing.
        const struct
        {
            int m_First;
            int m_Second;
            bool m_Same;
        } cases[] = {{0, 1, true},  {0, 2, false}, {3, 4, true},  {3, 5, false},
                     {0, 3, false}, {0, 6, false}, {6, 6, false}, {0, 9, false}};
        for (const auto& test : cases)
            EXPECT_EQ(catalog.IsSameImage(test.m_First, test.m_Second), test.m_Same)
                << test.m_First << " " << test.m_Second;
        cairo_surface_destroy(first);
        cairo_surface_destroy(second);
    }

    // A strip of 100 x 1280 whose rows hold their own number.
    std::unique_ptr<CDIBBitmap> NumberedStrip(int width, int height)
    {
        auto strip = std::make_unique<CDIBBitmap>(C2DSize(width, height), 32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetWord(*strip, x, y, 0xFF000000u | static_cast<std::uint32_t>(y));
        return strip;
    }

    TEST(ImageGraphicsTest, AFilmStripShowsTheRowsOfItsFrame)
    {
        auto strip = NumberedStrip(100, 1280);
        CMultiFilmStripDrawer drawer;
        drawer.GetCatalog().SetCount(1);
        drawer.GetCatalog().SetNormalImage(0, *strip);
        // 1280 rows over 128 frames make 10 rows a frame, so frame 5 starts at row 50 and its last
        // row is 59.
        drawer.SetFrameCount(128);
        drawer.FitToFrames();
        EXPECT_EQ(drawer.GetSize(), C2DSize(100, 10));
        drawer.SetFrameIndex(5);
        auto shown = Render(drawer, C2DSize(100, 10));
        for (int y = 0; y < 10; ++y)
        {
            EXPECT_EQ(Word(*shown, 0, y), 0xFF000000u | static_cast<std::uint32_t>(50 + y));
            EXPECT_EQ(Word(*shown, 99, y), 0xFF000000u | static_cast<std::uint32_t>(50 + y));
        }

        // Side by side, the frames divide the width.
        drawer.SetOrientation(CMultiFilmStripDrawer::kHorizontal);
        drawer.SetFrameCount(4);
        // 100 columns over 4 frames are 25, and the height is now the strip's full 1280.
        drawer.FitToFrames();
        EXPECT_EQ(drawer.GetSize(), C2DSize(25, 1280));
    }

    TEST(ImageGraphicsTest, AFilmStripDrawsFractionalFramesAndHitTestsWholeOnes)
    {
        auto strip = Picture(10, 100);
        // Bright only on row 33, where frame 1 of 3 starts for the hit test.
        auto mask = Mask(10, 100, {C2DPoint(0, 33)});
        CMultiFilmStripDrawer drawer;
        drawer.GetCatalog().SetCount(1);
        drawer.GetCatalog().SetNormalImage(0, *strip, mask.get());
        drawer.SetFrameCount(3);
        drawer.FitToFrames();
        // 100 / 3 is not whole, so the area takes 33 rows, cut down from 33.33.
        EXPECT_EQ(drawer.GetSize(), C2DSize(10, 33));
        drawer.SetFrameIndex(1);
        auto surface = CRecordingSurface::Make();
        drawer.Draw(*surface);
        // Drawing keeps the exact offset of 33.33 rows into the strip, whereas the rectangle and
        // the hit tests use whole rows.
        EXPECT_EQ(
            Placements(*surface),
            (std::vector<std::string>{"Translate 0 0", RecordingDrawSurface::Call("SetBitmap", {0, 100.0 / 3, 0, 4}),
                                      "Rectangle 0 0 10 33"}));
        // The point's y is added to the start of the frame: 0 + 33 is the bright row, 1 + 33 a
        // dark one.
        EXPECT_TRUE(drawer.HitTest(C2DPoint(0, 0)));
        EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 1)));
        // The strip goes on below the area, the hit test does not.
        drawer.SetFrameIndex(0);
        // With frame 0 this point would read exactly the bright row 33, so the miss can only come
        // from the check against the 33-row area.
        EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 33)));
        EXPECT_FALSE(drawer.HitTest(C2DPoint(10, 0)));
        EXPECT_FALSE(drawer.HitTest(C2DPoint(-1, 0)));
    }

    TEST(ImageGraphicsTest, AFrameCountBelowOneCountsAsOne)
    {
        auto strip = Picture(10, 100);
        CMultiFilmStripDrawer drawer;
        drawer.GetCatalog().SetCount(1);
        drawer.GetCatalog().SetNormalImage(0, *strip);
        // Neither count may be used as a divisor as it stands; both must give one frame that is
        // the whole strip, 100 rows high.
        for (const int count : {0, -3})
        {
            SCOPED_TRACE(count);
            drawer.SetFrameCount(count);
            drawer.FitToFrames();
            EXPECT_EQ(drawer.GetSize(), C2DSize(10, 100));
            drawer.SetFrameIndex(0);
            EXPECT_TRUE(drawer.HitTest(C2DPoint(5, 99)));
            // The recorded calls are not compared; drawing with such a count only has to finish.
            auto surface = CRecordingSurface::Make();
            drawer.Draw(*surface);
        }
        // A frame far beyond the strip: the offset does not wrap round.
        drawer.SetFrameCount(1);
        // The largest int times 100 rows does not fit in an int, and a wrapped offset could land
        // inside the strip again and hit.
        drawer.SetFrameIndex(2147483647);
        EXPECT_FALSE(drawer.HitTest(C2DPoint(5, 5)));
    }

    TEST(ImageGraphicsTest, DrawersRedrawWhenWhatTheyShowChanges)
    {
        auto picture = Picture(4, 4);
        auto other = Picture(4, 4);
        std::unique_ptr<ISharedBitmap> share(picture->Share());
        CMultiFilmStripDrawer strip;
        CMultiImageDrawer images;
        // Slots 0 and 1 hold shares of one picture and slot 2 a different one of the same size.
        // Both catalogues are filled before the hosts are attached, so the redraws counted below
        // come from the index changes.
        for (CDynamicImageCatalog* catalog : {&strip.GetCatalog(), &images.GetCatalog()})
        {
            catalog->SetCount(3);
            catalog->SetNormalImage(0, *picture);
            catalog->SetNormalImage(1, *share);
            catalog->SetNormalImage(2, *other);
        }
        CHost stripHost(strip);
        CHost imagesHost(images);
        strip.SetFrameIndex(0);
        strip.SetImageIndex(0);
        // The index moves to 1, but the picture shown is the same, so the strip stays silent. Slot
        // 2 and then frame 3 are real changes, one redraw each.
        strip.SetImageIndex(1);
        EXPECT_TRUE(stripHost.m_Redraws.empty());
        EXPECT_EQ(strip.GetImageIndex(), 1);
        strip.SetImageIndex(2);
        strip.SetFrameIndex(3);
        EXPECT_EQ(stripHost.m_Redraws.size(), 2u);

        images.SetImageIndex(0);
        images.SetImageIndex(1);
        // Unlike the strip, this drawer redraws on a change of index even though slots 0 and 1
        // hold the same picture. Setting the index it already has adds nothing.
        EXPECT_EQ(imagesHost.m_Redraws.size(), 1u);
        EXPECT_TRUE(strip.SetOpacity(0.5));
        EXPECT_TRUE(images.SetOpacity(0.5));
    }

    TEST(ImageGraphicsTest, AMultiImageDrawerBeyondItsCatalogShowsNothing)
    {
        auto picture = Picture(4, 4, 0xFF00FF00u);
        auto wide = Picture(9, 2);
        CMultiImageDrawer drawer;
        drawer.GetCatalog().SetCount(2);
        drawer.GetCatalog().SetNormalImage(0, *picture);
        drawer.GetCatalog().SetAlphaImage(1, *wide, nullptr, 255);
        // The size is the largest width and the largest height together, 9 from the wide image and
        // 4 from the square one.
        drawer.FitToImages();
        EXPECT_EQ(drawer.GetSize(), C2DSize(9, 4));
        EXPECT_FALSE(drawer.IsTransparent());
        EXPECT_TRUE(drawer.HitTest(C2DPoint(3, 3)));
        EXPECT_EQ(Word(*Render(drawer, C2DSize(9, 4)), 3, 3), 0xFF00FF00u);
        // Index 2 is one past the last slot. The drawer then counts as transparent, misses points
        // it hit before and leaves the bitmap clear.
        drawer.SetImageIndex(2);
        EXPECT_TRUE(drawer.IsTransparent());
        EXPECT_FALSE(drawer.HitTest(C2DPoint(3, 3)));
        EXPECT_EQ(Word(*Render(drawer, C2DSize(9, 4)), 3, 3), 0u);
        // A negative index is treated as outside the catalogue too.
        drawer.SetImageIndex(-1);
        EXPECT_FALSE(drawer.HitTest(C2DPoint(3, 3)));
    }
} // namespace ImageGraphicsTest
