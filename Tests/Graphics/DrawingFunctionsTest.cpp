/*
 * Draws through the drawing functions onto a real cairo surface over a 160 by 100 bitmap and
 * checks the outcome in two ways: by reading single pixel words back from the bitmap, and by
 * comparing the recorded sequence of surface calls. The fixture builds a new bitmap and surface
 * for each test, so neither pixels nor recorded calls carry over. Within a test the call list
 * keeps growing until it is cleared, which is why several tests clear it before the call they
 * examine. The last tests cover text measuring and the current draw surface, which is shared state
 * that has to be put back.
 */
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Graphics/Fixtures/GraphicsFixtures.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CTextLayout.h"
#include "Pellam/Graphics/CairoDrawSurface.h"
#include "Pellam/Graphics/CairoSurfaces.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace DrawingFunctionsTest
{
    using namespace Pellam::Graphics;
    using GraphicsFixtures::SetWord;
    using GraphicsFixtures::Word;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;
    using Pellam::Core::CColor;

    // "%f" of a double, whatever the locale.
    std::string Fixed(double value)
    {
        // 64 characters are ample for the small factors and opacities noted here. to_chars writes
        // no terminating zero, so the string is cut at the end pointer it returns.
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
        return std::string(text, end);
    }

    // A surface over a bitmap that also notes the calls the drawing functions make.
    class CSpySurface : public CairoDrawSurface
    {
    public:
        explicit CSpySurface(cairo_t* cairo) : CairoDrawSurface(cairo) {}

        // Each override notes its call first and then forwards it, so one drawing can be checked
        // both by its calls and by its pixels.
        void Paint() override
        {
            m_Calls.push_back("Paint");
            CairoDrawSurface::Paint();
        }
        void PaintWithAlpha(double alpha) override
        {
            m_Calls.push_back("PaintWithAlpha " + Fixed(alpha));
            CairoDrawSurface::PaintWithAlpha(alpha);
        }
        void SaveState() override
        {
            m_Calls.push_back("SaveState");
            CairoDrawSurface::SaveState();
        }
        void Scale(double sx, double sy) override
        {
            m_Calls.push_back("Scale " + Fixed(sx) + " " + Fixed(sy));
            CairoDrawSurface::Scale(sx, sy);
        }

        // In call order. Only the four overrides above add to it, so expected counts and indexes
        // leave out clipping, path and restore calls.
        std::vector<std::string> m_Calls;
    };

    class DrawingFunctionsTest : public ::testing::Test
    {
    protected:
        DrawingFunctionsTest()
        {
            // cairo_create takes its own reference to the surface, so the local one can be dropped
            // below. The spy is used long after cairo_destroy, so it has to hold its own reference
            // to the context.
            cairo_surface_t* surface = CreateCairoSurfaceForBitmap(m_Bitmap);
            cairo_t* cairo = cairo_create(surface);
            m_Surface = std::make_unique<CSpySurface>(cairo);
            cairo_destroy(cairo);
            cairo_surface_destroy(surface);
        }

        // The surface's source colour.
        void Source(double& r, double& g, double& b, double& a) const
        {
            // cairo fills these in only for a solid colour source; with any other pattern the four
            // values stay unset.
            cairo_pattern_get_rgba(cairo_get_source(m_Surface->GetCairo()), &r, &g, &b, &a);
        }

        // Declared before m_Surface, so it is built first and destroyed last: the pixels outlive
        // the surface that draws into them.
        CDIBBitmap m_Bitmap{C2DSize(160, 100), 32};
        std::unique_ptr<CSpySurface> m_Surface;
    };

    TEST_F(DrawingFunctionsTest, SourceColoursAreOpaqueFromOpacityOne)
    {
        // Opacities above 1 and NaN both have to end as alpha 1, while 0.5 and 0 pass through
        // unchanged.
        const struct
        {
            double m_Opacity;
            double m_Alpha;
        } cases[] = {{1, 1}, {0.5, 0.5}, {2, 1}, {std::nan(""), 1}, {0, 0}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Opacity);
            SetSourceColor(*m_Surface, CColor(255, 128, 0), c.m_Opacity);
            double r, g, b, a;
            Source(r, g, b, a);
            EXPECT_EQ(r, 1.0);
            // Exact equality holds only if the channel is scaled in float and then widened; 128.0
            // / 255.0 in double differs in the low digits. The next line checks the rounded value
            // independently.
            EXPECT_EQ(g, static_cast<double>(128.0f * (1.0f / 255.0f)));
            EXPECT_NEAR(g, 0.50196, 1e-5);
            EXPECT_EQ(b, 0.0);
            EXPECT_EQ(a, c.m_Alpha);
        }
        // A null hook has to do nothing. The empty list also covers the five colour changes above,
        // none of which may save, scale or paint.
        ApplyStyleHook(*m_Surface, nullptr);
        EXPECT_TRUE(m_Surface->m_Calls.empty());
    }

    TEST_F(DrawingFunctionsTest, BitmapPartsLandOnTheirSquare)
    {
        CDIBBitmap source(C2DSize(40, 40), 32);
        // Every source pixel encodes its own position, x in the red byte and y in the blue one, so
        // a word read back tells which source pixel landed there.
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 40; ++y)
                SetWord(source, x, y,
                        0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y));
        m_Bitmap.Clear();
        // Source (10, 0) goes to (100, 50), so (119, 69) shows source (29, 19), which is 0x1D and
        // 0x13. The four zero checks probe one pixel beyond each edge of the square.
        DrawBitmapPart(*m_Surface, source, C2DPoint(10, 0), C2DPoint(100, 50), C2DSize(20, 20));
        EXPECT_EQ(Word(m_Bitmap, 100, 50), 0xFF0A0000u);
        EXPECT_EQ(Word(m_Bitmap, 119, 69), 0xFF1D0013u);
        EXPECT_EQ(Word(m_Bitmap, 99, 50), 0u);
        EXPECT_EQ(Word(m_Bitmap, 120, 50), 0u);
        EXPECT_EQ(Word(m_Bitmap, 100, 70), 0u);
        EXPECT_EQ(Word(m_Bitmap, 100, 49), 0u);
        // The rectangle stays the path.
        double x1, y1, x2, y2;
        m_Surface->GetPath().GetExtents(x1, y1, x2, y2);
        EXPECT_EQ(x2 - x1, 20);

        m_Surface->m_Calls.clear();
        // An opacity of 255 is limited to 1, yet still goes through PaintWithAlpha rather than
        // Paint.
        DrawBitmapPart(*m_Surface, source, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(4, 4), 255);
        ASSERT_EQ(m_Surface->m_Calls.size(), 2u);
        EXPECT_EQ(m_Surface->m_Calls[1], "PaintWithAlpha 1.000000");
    }

    TEST_F(DrawingFunctionsTest, ScaledBitmaps)
    {
        CDIBBitmap source(C2DSize(10, 10), 32);
        SetWord(source, 9, 9, 0xFF00FF00u);
        // A source without width would need a scale of 20 / 0; the function has to return before
        // its first recorded call.
        DrawBitmapScaled(*m_Surface, source, C2DRectangle(0, 0, 0, 10), C2DRectangle(0, 0, 20, 40), 3, 1);
        EXPECT_TRUE(m_Surface->m_Calls.empty());
        // The scale is 20 / 10 = 2 across and 40 / 10 = 4 down, so source pixel (9, 9) covers x 18
        // to 19 and y 36 to 39. Its neighbour at x 17 has to stay exactly 0, which rules out
        // blending at the edge.
        DrawBitmapScaled(*m_Surface, source, C2DRectangle(0, 0, 10, 10), C2DRectangle(0, 0, 20, 40), 3, 1);
        ASSERT_GE(m_Surface->m_Calls.size(), 3u);
        EXPECT_EQ(m_Surface->m_Calls[1], "Scale 2.000000 4.000000");
        EXPECT_EQ(m_Surface->m_Calls[2], "Paint");
        EXPECT_EQ(Word(m_Bitmap, 19, 39), 0xFF00FF00u);
        EXPECT_EQ(Word(m_Bitmap, 18, 36), 0xFF00FF00u);
        EXPECT_EQ(Word(m_Bitmap, 17, 36), 0u);
        EXPECT_EQ(Word(m_Bitmap, 20, 39), 0u);
        m_Surface->m_Calls.clear();
        // An opacity below 1 replaces the final Paint with PaintWithAlpha.
        DrawBitmapScaled(*m_Surface, source, C2DRectangle(0, 0, 10, 10), C2DRectangle(0, 0, 20, 40), 3, 0.5);
        EXPECT_EQ(m_Surface->m_Calls.back(), "PaintWithAlpha 0.500000");
    }

    // A part shrunk below half a pixel (the newest columns of a long history drawn into a narrow widget) has an empty
    // destination: it draws nothing and leaves the context whole for what is drawn after it.
    TEST_F(DrawingFunctionsTest, BitmapShrunkToNothingLeavesThePaintWhole)
    {
        CDIBBitmap source(C2DSize(160, 80), 32);
        for (int x = 0; x < 160; ++x)
            for (int y = 0; y < 80; ++y)
                SetWord(source, x, y, 0xFF00FF00u);
        // One destination without width and one without height, since either alone makes a scale
        // factor 0.
        const C2DRectangle empty[] = {C2DRectangle(20, 0, 0, 10), C2DRectangle(0, 20, 10, 0)};
        for (const auto& destination : empty)
        {
            SCOPED_TRACE(destination.size.width);
            m_Surface->m_Calls.clear();
            // Scaling by 0 would give cairo a matrix it cannot invert. That error stays on the
            // context and turns all later drawing into nothing, so the status is checked as well
            // as the calls.
            DrawBitmapScaled(*m_Surface, source, C2DRectangle(0, 0, 3, 80), destination, 4, 1);
            DrawBitmapScaled(*m_Surface, source, C2DRectangle(0, 0, 3, 80), destination, 4, 0.5);
            EXPECT_TRUE(m_Surface->m_Calls.empty());
            EXPECT_EQ(cairo_status(m_Surface->GetCairo()), CAIRO_STATUS_SUCCESS);
        }
        EXPECT_EQ(Word(m_Bitmap, 20, 0), 0u);
        // Proves that the context still draws. The source is a single colour, so shrinking 157
        // columns to 20 leaves the word unchanged even where pixels are averaged.
        DrawBitmapScaled(*m_Surface, source, C2DRectangle(3, 0, 157, 80), C2DRectangle(0, 0, 20, 10), 4, 1);
        EXPECT_EQ(Word(m_Bitmap, 0, 0), 0xFF00FF00u);
        EXPECT_EQ(Word(m_Bitmap, 19, 9), 0xFF00FF00u);
        EXPECT_EQ(Word(m_Bitmap, 20, 0), 0u);
    }

    TEST_F(DrawingFunctionsTest, ClipsAndFills)
    {
        EXPECT_FALSE(IsClipEmpty(*m_Surface));
        SetSourceColor(*m_Surface, CColor(0, 0, 255), 1);
        // The clips below only ever shrink the drawable area; restoring this state is what brings
        // the whole surface back.
        m_Surface->SaveState();
        ClipToRectangle(*m_Surface, C2DRectangle(10, 10, 20, 20));
        // The clip covers 10 to 29 and the fill 0 to 14, so only 10 to 14 is painted. Of the words
        // read below, (9, 9) is in the fill but not the clip, and (15, 15) is in the clip but not
        // the fill.
        FillRectangle(*m_Surface, C2DRectangle(0, 0, 15, 15));
        // The rectangle stays the path.
        double x1, y1, x2, y2;
        m_Surface->GetPath().GetExtents(x1, y1, x2, y2);
        EXPECT_EQ(x2, 15);
        EXPECT_FALSE(IsClipEmpty(*m_Surface));
        // This intersects with the clip already set, and a rectangle without width leaves nothing
        // of it.
        ClipToRectangle(*m_Surface, C2DRectangle(10, 10, 0, 20));
        EXPECT_TRUE(IsClipEmpty(*m_Surface));
        m_Surface->RestoreState();
        EXPECT_EQ(Word(m_Bitmap, 14, 14), 0xFF0000FFu);
        EXPECT_EQ(Word(m_Bitmap, 9, 9), 0u);
        EXPECT_EQ(Word(m_Bitmap, 15, 15), 0u);
    }

    TEST_F(DrawingFunctionsTest, TextBoxes)
    {
        CTextExtents extents;
        extents.m_Width = 40.2;
        extents.m_Height = 11.6;
        // The expected sizes equal the extents plus 3, rounded to the nearest whole number: 43.2
        // gives 43 and 14.6 gives 15.
        EXPECT_EQ(GetTextBoxSize(extents), C2DSize(43, 15));
        CTextLayout layout;
        EXPECT_EQ(GetTextBoxSize(extents, layout), C2DSize(43, 15));
        layout.m_Angle = 90;
        EXPECT_EQ(GetTextBoxSize(extents, layout), C2DSize(15, 43));
        // The box that encloses the turned one has both sides (43 + 15) * 0.7071, about 41.
        layout.m_Angle = 45;
        EXPECT_EQ(GetTextBoxSize(extents, layout), C2DSize(41, 41));
        // A NaN angle has to count as no rotation.
        layout.m_Angle = std::nan("");
        EXPECT_EQ(GetTextBoxSize(extents, layout), C2DSize(43, 15));
        // Negative extents are not raised to 0: -10.5 + 3 is -7.5, which rounds to -8.
        extents.m_Width = -10.5;
        EXPECT_EQ(GetTextBoxSize(extents).width, -8);
        // The test never sets these three, so they check the defaults of a new layout.
        EXPECT_EQ(layout.m_Flags, CTextLayout::kSingleLine);
        EXPECT_EQ(layout.m_VerticalAlignment, 1);
        EXPECT_EQ(layout.m_HorizontalAlignment, 1);
    }

    TEST_F(DrawingFunctionsTest, MeasuringWithoutASurfaceEqualsMeasuringOnOne)
    {
        const CTextExtents alone = MeasureText("Knob 1", nullptr, nullptr);
        // The values are compared exactly, so text laid out before a surface exists has to fit
        // once it is drawn on one.
        const CTextExtents here = MeasureText("Knob 1", nullptr, m_Surface.get());
        EXPECT_GT(alone.m_Width, 0);
        EXPECT_EQ(alone.m_Width, here.m_Width);
        EXPECT_EQ(alone.m_Height, here.m_Height);
        EXPECT_EQ(alone.m_Y, here.m_Y);
        CTextLayout layout;
        layout.m_Angle = 90;
        const C2DSize box = GetTextBoxSize("Knob 1", nullptr, nullptr);
        EXPECT_EQ(GetTextBoxSize("Knob 1", layout, nullptr, m_Surface.get()), C2DSize(box.height, box.width));
        // The surface's state is left as it was.
        m_Surface->GetFont().SetFontSize(30);
        // The font size set on the surface has to take effect here, and the second measurement has
        // to find it still in place.
        const CTextExtents large = MeasureText("Knob 1", nullptr, m_Surface.get());
        EXPECT_GT(large.m_Width, here.m_Width);
        EXPECT_EQ(MeasureText("Knob 1", nullptr, m_Surface.get()).m_Width, large.m_Width);
    }

    // SetCurrentDrawSurface returns the surface it replaces. Each user keeps that pointer and
    // hands it back when done, in reverse order, so nested drawing returns to the outer surface.
    TEST_F(DrawingFunctionsTest, CurrentSurfacesNest)
    {
        CDIBBitmap other(C2DSize(2, 2), 32);
        std::unique_ptr<IDrawSurface> inner(other.CreateDrawSurface());
        // Holds only if whatever ran earlier in the process put the current surface back to null,
        // as the end of this test does.
        EXPECT_EQ(GetCurrentDrawSurface(), nullptr);
        IDrawSurface* outerPrevious = SetCurrentDrawSurface(m_Surface.get());
        IDrawSurface* innerPrevious = SetCurrentDrawSurface(inner.get());
        EXPECT_EQ(GetCurrentDrawSurface(), inner.get());
        EXPECT_EQ(SetCurrentDrawSurface(innerPrevious), inner.get());
        EXPECT_EQ(GetCurrentDrawSurface(), m_Surface.get());
        SetCurrentDrawSurface(outerPrevious);
        EXPECT_EQ(GetCurrentDrawSurface(), nullptr);
    }
} // namespace DrawingFunctionsTest
