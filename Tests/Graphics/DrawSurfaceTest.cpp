/*
 * Tests the drawing surface over a 200 x 100 bitmap, checking results in the bitmap's pixels or in
 * the state of the cairo context beneath. The surface hands out helper interfaces for
 * transformation, path, clipping, source, mask, font, patterns and settings, and they act on that
 * one context, so what one changes the others see. An error in cairo is sticky: once the context
 * has failed, later drawing has no effect, which is why tests that provoke an error do so late or
 * on purpose.
 */
#include "Graphics/Fixtures/GraphicsFixtures.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CairoDrawSurface.h"
#include "Pellam/Graphics/IDrawSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace DrawSurfaceTest
{
    using namespace Pellam::Graphics;
    using GraphicsFixtures::SetWord;
    using GraphicsFixtures::Word;
    using Pellam::Core::C2DSize;

    // A surface over a 32-bit bitmap of its own.
    class DrawSurfaceTest : public ::testing::Test
    {
    protected:
        DrawSurfaceTest() : m_Bitmap(C2DSize(200, 100), 32), m_Surface(m_Bitmap.CreateDrawSurface()) {}

        cairo_t* Cairo() const
        {
            // The lookup returns an untyped pointer, so the cast must name the same type as the
            // identifier.
            return static_cast<cairo_t*>(m_Surface->GetInterface(Pellam::Runtime::TTypeInfo<::_cairo>::s_TypeID));
        }

        cairo_matrix_t Matrix() const
        {
            cairo_matrix_t matrix;
            cairo_get_matrix(Cairo(), &matrix);
            return matrix;
        }

        // Declared before the surface that draws into it: it is built first and destroyed last.
        CDIBBitmap m_Bitmap;
        std::unique_ptr<IDrawSurface> m_Surface;
    };

    bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
    {
        // Compares bits, so even 0 and -0 differ; equal turns must give identical matrices, not
        // merely close ones.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    TEST_F(DrawSurfaceTest, QuarterTurnsAreExact)
    {
        IDrawTransform& transform = m_Surface->GetTransform();
        const struct
        {
            double m_First;
            // The same turn brought into 0 to 360 degrees: 450 - 360 = 90 and -90 + 360 = 270.
            double m_Second;
        } sameTurns[] = {{450, 90}, {-90, 270}, {540, 180}, {-720, 0}};
        for (const auto& c : sameTurns)
        {
            SCOPED_TRACE(c.m_First);
            // Rotations add up, so each one is made within a saved state and starts from the same
            // matrix.
            m_Surface->SaveState();
            transform.Rotate(c.m_First);
            const cairo_matrix_t first = Matrix();
            m_Surface->RestoreState();
            m_Surface->SaveState();
            transform.Rotate(c.m_Second);
            EXPECT_TRUE(SameMatrix(first, Matrix()));
            m_Surface->RestoreState();
        }
        transform.Rotate(90);
        const cairo_matrix_t quarter = Matrix();
        // Exactly 0, where a cosine computed from 90 degrees in radians would leave about 6e-17.
        EXPECT_EQ(quarter.xx, 0);
        EXPECT_EQ(quarter.yx, 1);
        EXPECT_EQ(quarter.xy, -1);
        EXPECT_EQ(quarter.yy, 0);
        // Whole turns and NaN change nothing.
        transform.Rotate(360);
        transform.Rotate(0);
        transform.Rotate(std::nan(""));
        EXPECT_TRUE(SameMatrix(quarter, Matrix()));
        transform.Rotate(30);
        // The 30 degrees add to the 90 already set. This is no quarter turn, so the sine is
        // compared with a tolerance.
        EXPECT_NEAR(Matrix().yx, std::sin(120 * M_PI / 180), 1e-12);
    }

    TEST_F(DrawSurfaceTest, PaintWithMaskWithoutAMaskPaints)
    {
        m_Surface->GetSource().SetRGBA(0, 1, 0, 0.5);
        m_Surface->PaintWithMask();
        EXPECT_EQ(Word(m_Bitmap, 7, 7), 0x80008000u);
        // A mask that has been set does count, even a fully transparent one: the red paint leaves
        // the green pixel as it was.
        m_Surface->GetMask().SetRGBA(0, 0, 0, 0);
        m_Surface->GetSource().SetRGB(1, 0, 0);
        m_Surface->PaintWithMask();
        EXPECT_EQ(Word(m_Bitmap, 7, 7), 0x80008000u);
    }

    // The path is not part of the saved state and survives filling, stroking and clipping until it is cleared.
    TEST_F(DrawSurfaceTest, ThePathStaysUntilCleared)
    {
        IDrawPath& path = m_Surface->GetPath();
        double x1, y1, x2, y2;
        m_Surface->SaveState();
        path.Rectangle(10, 10, 20, 10);
        m_Surface->RestoreState();
        path.GetExtents(x1, y1, x2, y2);
        // The right edge, 10 + 20: path extents are two corners, not an origin and a size.
        EXPECT_EQ(x2, 30);
        m_Surface->GetSource().SetRGB(1, 1, 1);
        m_Surface->FillPath();
        m_Surface->GetSource().SetRGB(1, 0, 0);
        m_Surface->GetSettings().SetLineWidth(2);
        m_Surface->StrokePath();
        m_Surface->ClipWithPath();
        path.GetExtents(x1, y1, x2, y2);
        EXPECT_EQ(y2, 20);
        // The centre keeps the white fill, since the stroke of width 2 reaches only one unit to
        // each side of the edge; at the top it covers rows 9 and 10.
        EXPECT_EQ(Word(m_Bitmap, 20, 15), 0xFFFFFFFFu);
        // The stroke runs along the filled rectangle's edge.
        EXPECT_EQ(Word(m_Bitmap, 20, 10), 0xFFFF0000u);
        path.Clear();
        path.GetExtents(x1, y1, x2, y2);
        EXPECT_EQ(x2, 0);
    }

    TEST_F(DrawSurfaceTest, ClipExtentsInUserSpace)
    {
        IDrawClipping& clipping = m_Surface->GetClipping();
        double x, y, width, height;
        // Unlike the path's extents, these are an origin with a width and a height.
        clipping.GetClipExtents(x, y, width, height);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(width, 200);
        EXPECT_EQ(height, 100);
        m_Surface->GetPath().Rectangle(10, 20, 30, 40);
        m_Surface->ClipWithPath();
        clipping.GetClipExtents(x, y, width, height);
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
        EXPECT_EQ(width, 30);
        EXPECT_EQ(height, 40);
        EXPECT_TRUE(clipping.InClip(15, 25));
        EXPECT_FALSE(clipping.InClip(5, 25));
        clipping.ResetClipState();
        // ResetClipState does not lift the clip: x = 5 still lies left of the rectangle that
        // starts at 10.
        EXPECT_FALSE(clipping.InClip(5, 25));
    }

    TEST_F(DrawSurfaceTest, LineBoxExtentsAreTheFontsNotTheInks)
    {
        IDrawFont& font = m_Surface->GetFont();
        font.SelectFontFace("sans", 0, 0);
        font.SetFontSize(20);
        double x, flatY, flatHeight, width, deepY, deepHeight;
        // With 1 as the second argument the box has the same top and height for whatever letters;
        // with 0 it follows the ink, so the descenders of the second text make it taller.
        font.GetTextExtents("ace", 1, x, flatY, width, flatHeight);
        font.GetTextExtents("gjpq", 1, x, deepY, width, deepHeight);
        EXPECT_EQ(flatY, deepY);
        EXPECT_EQ(flatHeight, deepHeight);
        // The top is measured from the baseline with y pointing down, so it is negative.
        EXPECT_LT(flatY, 0);
        font.GetTextExtents("ace", 0, x, flatY, width, flatHeight);
        font.GetTextExtents("gjpq", 0, x, deepY, width, deepHeight);
        EXPECT_LT(flatHeight, deepHeight);
        double sizeWidth, sizeHeight;
        font.GetTextSize("ace", 0, sizeWidth, sizeHeight);
        font.GetTextExtents("ace", 0, x, flatY, width, flatHeight);
        EXPECT_EQ(sizeWidth, width);
        EXPECT_EQ(sizeHeight, flatHeight);
        EXPECT_GT(width, 0);
    }

    // Text that is not valid UTF-8 reaches cairo with U+FFFD in place of the bad bytes; the context stays usable.
    TEST_F(DrawSurfaceTest, InvalidTextDoesNotBreakThePaint)
    {
        const char* texts[] = {"a\xFF\x62", "\xC3", "\xED\xA0\x80", "\xEF\xBF\xBF", "\xE0\x80\xAF", "caf\xC3\xA9"};
        // The texts go through one surface in turn. As a cairo error would stick, a single bad
        // text let through would fail this pass and the following ones.
        for (const char* text : texts)
        {
            SCOPED_TRACE(text);
            m_Surface->WriteText(text);
            m_Surface->GetPath().Text(text);
            double x, y, width, height;
            m_Surface->GetFont().GetTextExtents(text, 1, x, y, width, height);
            EXPECT_EQ(cairo_status(Cairo()), CAIRO_STATUS_SUCCESS);
            EXPECT_GT(width, 0);
        }
        CCairoText buffer;
        // The literal is split because b is a hexadecimal digit and would otherwise be read as
        // part of the escape before it.
        EXPECT_STREQ(buffer.Assign("a\xFF"
                                   "b"),
                     "a\xEF\xBF\xBD"
                     "b");
        // The buffer still holds the text as it was given; the repaired text is kept apart from
        // it.
        EXPECT_STREQ(buffer.GetBuffer(), "a\xFF"
                                         "b");
        const char* valid = buffer.Assign("e\xCC\x81");
        // A letter followed by a combining accent comes back as the one composed character, three
        // bytes shortened to two.
        EXPECT_STREQ(valid, "\xC3\xA9");
        // Valid text needs no repaired copy, so the pointer returned is the buffer's own.
        EXPECT_EQ(valid, buffer.GetBuffer());
    }

    TEST_F(DrawSurfaceTest, UnbalancedPopGroupGivesNothing)
    {
        m_Surface->PushGroup();
        m_Surface->GetSource().SetRGB(0, 0, 1);
        m_Surface->Paint();
        // The caller owns the pattern it gets and has to delete it.
        std::unique_ptr<IDrawPattern> group(m_Surface->PopGroup());
        ASSERT_NE(group, nullptr);
        group->SelectAsSource();
        m_Surface->PaintWithAlpha(0.5);
        // Had the group's paint gone straight to the bitmap, this pixel would be opaque blue; only
        // the half-strength paint of the popped group arrives.
        EXPECT_EQ(Word(m_Bitmap, 1, 1), 0x80000080u);
        EXPECT_EQ(m_Surface->PopGroup(), nullptr);
        // The extra pop leaves the context in error, so nothing could be drawn after this point.
        EXPECT_NE(cairo_status(Cairo()), CAIRO_STATUS_SUCCESS);
    }

    TEST_F(DrawSurfaceTest, InterfacesByIdentifier)
    {
        EXPECT_EQ(m_Surface->GetInterface(nullptr), nullptr);
        EXPECT_EQ(m_Surface->GetInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);
        EXPECT_NE(Cairo(), nullptr);
        EXPECT_EQ(m_Surface->GetInterface(Pellam::Runtime::TTypeInfo<CGContext>::s_TypeID),
                  m_Bitmap.GetNativeContext());
        auto* bitmap = static_cast<IBitmap*>(m_Surface->GetInterface(Pellam::Runtime::TTypeInfo<IBitmap>::s_TypeID));
        ASSERT_NE(bitmap, nullptr);
        // The interface may be another object than the bitmap of the fixture, so the pixel
        // addresses are compared.
        EXPECT_EQ(bitmap->GetPixels(), m_Bitmap.GetPixels());
        const IDrawSurface& constSurface = *m_Surface;
        EXPECT_EQ(constSurface.GetInterface(Pellam::Runtime::TTypeInfo<IBitmap>::s_TypeID), bitmap);

        // A surface over a plain image surface has no native context.
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cairo = cairo_create(image);
        CairoDrawSurface plain(cairo);
        // The surface keeps its own reference to the cairo context, which in turn keeps the image
        // alive, so the test can let go of both.
        cairo_destroy(cairo);
        cairo_surface_destroy(image);
        EXPECT_EQ(plain.GetInterface(Pellam::Runtime::TTypeInfo<CGContext>::s_TypeID), nullptr);
        EXPECT_NE(plain.GetInterface(Pellam::Runtime::TTypeInfo<IBitmap>::s_TypeID), nullptr);
    }

    // SetBitmap puts the bitmap's pixel (x, y) at the user origin; NewBitmapPattern puts the bitmap's corner at (x, y).
    TEST_F(DrawSurfaceTest, BitmapSourcesArePlacedOppositeWays)
    {
        CDIBBitmap source(C2DSize(20, 20), 32);
        SetWord(source, 10, 5, 0xFF0000FFu);
        SetWord(source, 0, 0, 0xFFFF0000u);
        // The blue pixel (10, 5) of the source moves to the origin; the red corner falls outside,
        // at (-10, -5).
        m_Surface->GetSource().SetBitmap(source, 10, 5, 0, 3);
        m_Surface->Paint();
        EXPECT_EQ(Word(m_Bitmap, 0, 0), 0xFF0000FFu);
        m_Bitmap.Clear();
        std::unique_ptr<IDrawPattern> pattern(m_Surface->GetPatterns().NewBitmapPattern(source, 10, 5));
        ASSERT_NE(pattern, nullptr);
        pattern->SetFilter(3);
        pattern->SelectAsSource();
        m_Surface->Paint();
        EXPECT_EQ(Word(m_Bitmap, 10, 5), 0xFFFF0000u);
        // The blue pixel lands at (10 + 10, 5 + 5), and the column left of the corner stays empty.
        EXPECT_EQ(Word(m_Bitmap, 20, 10), 0xFF0000FFu);
        EXPECT_EQ(Word(m_Bitmap, 9, 5), 0u);

        // A bitmap without pixels or context changes nothing.
        CDIBBitmap empty(C2DSize(0, 0), 32);
        m_Surface->GetSource().SetBitmap(empty, 0, 0, 0, 0);
        EXPECT_EQ(m_Surface->GetPatterns().NewBitmapPattern(empty, 0, 0), nullptr);
        // Paints with the pattern selected before, because the empty bitmap has not replaced it;
        // the red pixel is therefore still there.
        m_Surface->Paint();
        EXPECT_EQ(Word(m_Bitmap, 10, 5), 0xFFFF0000u);
    }

    // Once a transformation has put the context in error, a bitmap source is taken and released without a trace
    // (no pattern is lost, which LeakSanitizer checks) and paints nothing.
    TEST_F(DrawSurfaceTest, BitmapSourceOnAContextInError)
    {
        CDIBBitmap source(C2DSize(20, 20), 32);
        SetWord(source, 0, 0, 0xFF0000FFu);
        // A scale of 0 cannot be inverted, so cairo refuses the matrix and keeps the error.
        m_Surface->GetTransform().Scale(0, 1);
        ASSERT_EQ(cairo_status(Cairo()), CAIRO_STATUS_INVALID_MATRIX);
        for (const int extend : {0, 3})
        {
            m_Surface->GetSource().SetBitmap(source, 0, 0, extend, 4);
            m_Surface->Paint();
        }
        EXPECT_EQ(Word(m_Bitmap, 0, 0), 0u);
    }

    TEST_F(DrawSurfaceTest, PatternsAndMasks)
    {
        IDrawPatternFactory& patterns = m_Surface->GetPatterns();
        std::unique_ptr<IGradientDrawPattern> gradient(patterns.NewLinearGradient(0, 0, 200, 0));
        ASSERT_NE(gradient, nullptr);
        gradient->AddColorStopRGBA(0, 0, 0, 0, 0);
        gradient->AddColorStopRGB(1, 1, 1, 1);
        std::unique_ptr<IGradientDrawPattern> radial(patterns.NewRadialGradient(0, 0, 1, 0, 0, 10));
        EXPECT_NE(radial, nullptr);
        std::unique_ptr<IDrawPattern> red(patterns.NewRGB(1, 0, 0));
        std::unique_ptr<IDrawPattern> half(patterns.NewRGBA(0, 0, 0, 0.5));
        ASSERT_NE(red, nullptr);
        red->SelectAsSource();
        // Only the alpha of a mask matters: it rises from 0 at x = 0 to 1 at x = 200.
        gradient->SelectAsMask();
        // The surface must hold the mask itself, since it is used after its owner has let it go.
        gradient.reset();
        m_Surface->PaintWithMask();
        // The first pixel's centre is at 0.5, which gives an alpha of about 0.6 out of 255, so
        // rounding may yield 0 or 1; the last one is near 254.
        EXPECT_LE(Word(m_Bitmap, 0, 50) >> 24, 1u);
        EXPECT_GT(Word(m_Bitmap, 199, 50) >> 24, 250u);
        m_Bitmap.Clear();
        half->SelectAsMask();
        m_Surface->PaintWithMask();
        // Red is still the source; the black of the mask leaves no mark, only its alpha of one
        // half.
        EXPECT_EQ(Word(m_Bitmap, 5, 5), 0x80800000u);
    }

    TEST_F(DrawSurfaceTest, DeviceScaleFollowsTheTransformation)
    {
        double x, y;
        m_Surface->GetDeviceScale(x, y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 1);
        m_Surface->GetTransform().Scale(2, 3);
        m_Surface->GetDeviceScale(x, y);
        EXPECT_EQ(x, 2);
        EXPECT_EQ(y, 3);
    }

    TEST_F(DrawSurfaceTest, SettingsReachCairo)
    {
        IDrawSettings& settings = m_Surface->GetSettings();
        settings.SetAntialias(1);
        // The settings are cairo's own enumeration values passed as plain integers, as the getters
        // below confirm; 12 is the additive operator.
        settings.SetBlendMode(12);
        settings.SetFillRule(1);
        settings.SetTolerance(0.5);
        settings.SetLineCap(1);
        settings.SetLineJoin(2);
        const double dashes[] = {4, 2};
        settings.SetDash(dashes, 2, 1);
        cairo_t* cairo = Cairo();
        EXPECT_EQ(cairo_get_antialias(cairo), CAIRO_ANTIALIAS_NONE);
        EXPECT_EQ(cairo_get_operator(cairo), CAIRO_OPERATOR_ADD);
        EXPECT_EQ(cairo_get_fill_rule(cairo), CAIRO_FILL_RULE_EVEN_ODD);
        EXPECT_EQ(cairo_get_tolerance(cairo), 0.5);
        EXPECT_EQ(cairo_get_line_cap(cairo), CAIRO_LINE_CAP_ROUND);
        EXPECT_EQ(cairo_get_line_join(cairo), CAIRO_LINE_JOIN_BEVEL);
        EXPECT_EQ(cairo_get_dash_count(cairo), 2);
        // A null font must be passed over without putting the context in error.
        m_Surface->GetFont().SetNativeFont(nullptr);
        m_Surface->GetFont().SetFont(nullptr);
        EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
    }
} // namespace DrawSurfaceTest
