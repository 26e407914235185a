/*
 * Draws five fixed sheets and compares the pixels with stored images, so that a change in
 * rendering shows up. A sheet is a plain function that draws on the abstract surface and does not
 * know its target. One test runs it on a bitmap at scale one, the other on an adapted surface over
 * a window context of doubled resolution. Surface state carries over from one figure to the next
 * within a sheet, so the drawing functions put back settings that later figures depend on.
 */
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CairoSurfaces.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/IAdaptedDrawSurface.h"
#include "Pellam/Graphics/IDrawSurface.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace GoldensTest
{
    namespace CG = Pellam::Platform::CoreGraphics;
    using namespace Pellam::Graphics;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;

    // Size of a sheet in drawing units; the scale-two image has 320 x 240 pixels. The coordinates
    // in the sheets are laid out for this area, and the golden images depend on it.
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;

    // Fills the page with opaque white, so that partly transparent shapes have a known ground. The
    // source stays white afterwards, so callers pick their colour after this.
    void Background(IDrawSurface& surface)
    {
        surface.GetSource().SetRGB(1, 1, 1);
        surface.Paint();
    }

    // Paths, arcs, dashes, line caps and joins.
    void DrawStrokes(IDrawSurface& surface)
    {
        Background(surface);
        IDrawPath& path = surface.GetPath();
        IDrawSettings& settings = surface.GetSettings();
        surface.GetSource().SetRGB(0.1, 0.2, 0.6);
        settings.SetLineWidth(2);
        path.Clear();
        path.MoveTo(10, 30);
        path.LineTo(30, 10);
        path.CurveTo(40, 0, 60, 40, 70, 20);
        // Relative steps start at the end of the curve, (70, 20): the line goes to (70, 35), the
        // curve ends at (30, 40), the move goes to (15, 40) without drawing, and the last line
        // ends at (15, 30).
        path.RelLineTo(0, 15);
        path.RelCurveTo(-10, 10, -30, -5, -40, 5);
        path.RelMoveTo(-15, 0);
        path.RelLineTo(0, -10);
        surface.StrokePath();
        // Arcs both ways, a closed pie and an open arc.
        surface.GetSource().SetRGB(0.8, 0.3, 0.1);
        path.Clear();
        path.MoveTo(110, 25);
        // Angles are in degrees. The arc sweeps 240 degrees, from -30 to 210, and a line joins it
        // to the centre set by MoveTo; closing the path adds the other edge of the pie.
        path.Arc(110, 25, 18, -30, 210);
        path.Close();
        surface.FillPath();
        surface.GetSource().SetRGB(0, 0, 0);
        path.Clear();
        // Starts a subpath without a current point, so no line leads to the start of the arc. The
        // arc then runs from 90 down to 0, a quarter circle.
        path.NewSubPath();
        path.ArcNegative(140, 25, 12, 90, 0);
        surface.StrokePath();
        // Caps, butt, round and square, on thick lines beside a thin guide.
        settings.SetLineWidth(8);
        for (int cap = 0; cap < 3; ++cap)
        {
            settings.SetLineCap(cap);
            surface.GetSource().SetRGB(0.2, 0.6, 0.2);
            path.Clear();
            // The lines lie at y 58, 72 and 86. At width 8 that leaves 6 units between them, and
            // the ends are free to show how far a cap reaches past x 15 and 65.
            path.MoveTo(15, 58 + 14 * cap);
            path.LineTo(65, 58 + 14 * cap);
            surface.StrokePath();
        }
        // Back to butt caps, as the open angles below have ends too and should differ by their
        // joins alone.
        settings.SetLineCap(0);
        // Joins: miter, round, bevel.
        for (int join = 0; join < 3; ++join)
        {
            settings.SetLineJoin(join);
            surface.GetSource().SetRGB(0.5, 0.1, 0.5);
            path.Clear();
            // The angles start at x 85, 110 and 135 and rise to a tip 30 units up. The miter is
            // about 3.2 line widths long, under cairo's default limit of 10, so the first tip
            // stays pointed instead of being cut to a bevel.
            path.MoveTo(85 + 25 * join, 95);
            path.RelLineTo(10, -30);
            path.RelLineTo(10, 30);
            surface.StrokePath();
        }
        // Dashes with an offset.
        const double dashes[] = {6, 3, 1, 3};
        settings.SetLineWidth(2);
        settings.SetLineJoin(0);
        settings.SetDash(dashes, 4, 2);
        surface.GetSource().SetRGB(0, 0, 0);
        path.Clear();
        path.Rectangle(10, 100, 140, 12);
        surface.StrokePath();
        // An empty pattern turns dashing off, so later strokes on this surface are solid again.
        settings.SetDash(nullptr, 0, 0);
    }

    // Adds to the path without clearing or painting it, so the caller can fill it or clip with it.
    void AddStar(IDrawPath& path, double cx, double cy, double radius)
    {
        for (int i = 0; i < 5; ++i)
        {
            // Steps of 144 degrees skip one corner at a time, which makes the outline cross
            // itself. The first corner, at -90, is the top because y grows downwards; the second
            // is at 54. The outline winds twice around the middle, where the two fill rules
            // therefore differ.
            const double angle = (i * 144 - 90) * M_PI / 180;
            if (i == 0)
                path.MoveTo(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
            else
                path.LineTo(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        }
        path.Close();
    }

    // Fill rules, and linear and radial gradients in the four extends.
    void DrawFills(IDrawSurface& surface)
    {
        Background(surface);
        IDrawPath& path = surface.GetPath();
        surface.GetSource().SetRGB(0.9, 0.6, 0.1);
        for (int rule = 0; rule < 2; ++rule)
        {
            // Rule 0 fills the left star whole; rule 1 is even-odd and leaves its middle pentagon
            // open in the right star.
            surface.GetSettings().SetFillRule(rule);
            path.Clear();
            AddStar(path, 30 + 55 * rule, 30, 25);
            surface.FillPath();
        }
        surface.GetSettings().SetFillRule(0);
        IDrawPatternFactory& patterns = surface.GetPatterns();
        for (int extend = 0; extend < 4; ++extend)
        {
            // Columns start at x 5, 43, 81 and 119, so the last one, 34 wide, ends at 153.
            const double x = 5 + 38 * extend;
            // The gradient spans x + 12 to x + 24 but the rectangle is 34 wide. The 12 units left
            // of it and the 10 right of it show what the extend does.
            std::unique_ptr<IGradientDrawPattern> linear(patterns.NewLinearGradient(x + 12, 0, x + 24, 0));
            linear->AddColorStopRGB(0, 0.9, 0.1, 0.1);
            linear->AddColorStopRGBA(1, 0.1, 0.1, 0.9, 0.6);
            linear->SetExtend(extend);
            linear->SelectAsSource();
            path.Clear();
            path.Rectangle(x, 62, 34, 24);
            surface.FillPath();
            // Both circles share a centre, with radii 3 and 9. The disc inside the first and the
            // area outside the second are coloured by the extend.
            std::unique_ptr<IGradientDrawPattern> radial(patterns.NewRadialGradient(x + 17, 104, 3, x + 17, 104, 9));
            radial->AddColorStopRGB(0, 1, 1, 0);
            radial->AddColorStopRGB(1, 0, 0.5, 0);
            radial->SetExtend(extend);
            radial->SelectAsSource();
            path.Clear();
            path.Rectangle(x, 90, 34, 28);
            surface.FillPath();
        }
        // Leaves a plain colour as the source in place of the last gradient.
        surface.GetSource().SetRGB(0, 0, 0);
    }

    // The 29 compositing operators, each in a group of its own over a white cell; and a group at half alpha.
    void DrawOperators(IDrawSurface& surface)
    {
        Background(surface);
        IDrawPath& path = surface.GetPath();
        for (int op = 0; op < 29; ++op)
        {
            // Eight cells to a row: operator 28 is in column 4 of row 3, at (82, 74). Its cell
            // ends at x 100, clear of the half-alpha group that starts at 110.
            const double x = 2 + (op % 8) * 20;
            const double y = 2 + (op / 8) * 24;
            surface.SaveState();
            surface.GetTransform().Translate(x, y);
            // The group is a separate layer that starts transparent, so the operator combines the
            // two shapes with each other and not with the white page.
            surface.PushGroup();
            surface.GetSource().SetRGBA(0.1, 0.3, 0.9, 0.8);
            path.Clear();
            path.Arc(7, 7, 6, 0, 360);
            surface.FillPath();
            // Set after the disc and before the rectangle, so it governs just the second shape.
            // The disc reaches from 1 to 13 and the rectangle from 6 to 17, so a cell shows disc
            // alone, overlap and rectangle alone.
            surface.GetSettings().SetBlendMode(op);
            surface.GetSource().SetRGBA(0.9, 0.2, 0.1, 0.7);
            path.Clear();
            path.Rectangle(6, 6, 11, 11);
            surface.FillPath();
            std::unique_ptr<IDrawPattern> cell(surface.PopGroup());
            cell->SelectAsSource();
            path.Clear();
            // The group is laid down through an 18 x 18 rectangle, so operators that change pixels
            // outside their shape cannot reach the neighbouring cells.
            path.Rectangle(0, 0, 18, 18);
            surface.FillPath();
            surface.RestoreState();
        }
        // A group painted at half alpha: its overlapping shapes fade together.
        surface.PushGroup();
        surface.GetSource().SetRGB(0, 0.5, 0);
        path.Clear();
        path.Rectangle(110, 80, 25, 25);
        surface.FillPath();
        path.Clear();
        path.Rectangle(122, 92, 25, 25);
        surface.FillPath();
        std::unique_ptr<IDrawPattern> group(surface.PopGroup());
        group->SelectAsSource();
        // Alpha is applied once to the finished group. The squares overlap from (122, 92) to (135,
        // 105), and that part comes out no darker than the rest.
        surface.PaintWithAlpha(0.5);
    }

    // A checkerboard of 8 x 8 pixels, four cells a side.
    void FillChecker(CDIBBitmap& bitmap)
    {
        auto* pixels = static_cast<std::uint32_t*>(bitmap.GetPixels());
        const C2DSize size = bitmap.GetSize();
        // Cells are 2 x 2 pixels at whatever size the bitmap has: at (3, 0) the sum is 1 + 0, odd,
        // so the second colour is used. Both colours are opaque.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                pixels[y * size.width + x] = ((x / 2 + y / 2) % 2 == 0) ? 0xFF203080u : 0xFFF0C040u;
    }

    // Masks (a grey bitmap, a gradient, a pattern) and clips (nested, and with a curved path).
    void DrawMasksAndClips(IDrawSurface& surface)
    {
        Background(surface);
        IDrawPath& path = surface.GetPath();
        CDIBBitmap grey(C2DSize(40, 40), 8);
        {
            auto* levels = static_cast<unsigned char*>(grey.GetPixels());
            // Rows of 40 bytes need no padding, so y * 40 + x finds the pixel. The level grows to
            // the right and downwards and wraps at 256: at (39, 11) it is 234 + 22 = 256, which
            // becomes 0 and leaves a sharp edge in the mask.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    levels[y * 40 + x] = static_cast<unsigned char>((x * 6 + y * 2) % 256);
        }
        surface.GetSource().SetRGB(0.7, 0, 0.3);
        surface.SaveState();
        surface.GetTransform().Translate(5, 5);
        surface.GetMask().SetBitmap(grey, 0, 0, 0, 3);
        surface.PaintWithMask();
        surface.RestoreState();
        std::unique_ptr<IGradientDrawPattern> fade(surface.GetPatterns().NewRadialGradient(80, 25, 0, 80, 25, 22));
        // A mask takes just the alpha of its pattern, so the black of the stops does not show.
        // Paint is full at the centre and fades out towards radius 22.
        fade->AddColorStopRGBA(0, 0, 0, 0, 1);
        fade->AddColorStopRGBA(1, 0, 0, 0, 0);
        fade->SelectAsMask();
        surface.GetSource().SetRGB(0, 0.4, 0.8);
        surface.PaintWithMask();
        // A mask of opaque and transparent cells, repeated over a clipped corner.
        CDIBBitmap cells(C2DSize(8, 8), 32);
        auto* words = static_cast<std::uint32_t*>(cells.GetPixels());
        // Blocks of 4 x 4 pixels, alternately opaque and fully transparent, so the mask lets the
        // paint through in a checker pattern.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                words[y * 8 + x] = ((x / 4 + y / 4) % 2 == 0) ? 0xFF000000u : 0u;
        surface.SaveState();
        ClipToRectangle(surface, C2DRectangle(110, 5, 45, 40));
        surface.GetMask().SetBitmap(cells, -110, -5, 1, 3);
        surface.GetSource().SetRGB(0.2, 0.2, 0.2);
        surface.PaintWithMask();
        surface.RestoreState();
        // Replaces the bitmap mask with a plain opaque one, so the surface no longer has the local
        // bitmap selected.
        surface.GetMask().SetRGBA(0, 0, 0, 1);
        // Nested clips: the second only within the first.
        surface.SaveState();
        // This clip covers (5, 55) to (75, 115) and the circle below reaches from x 30 to 90, so
        // the paint stops in a straight edge at x 75. Restoring the state lifts both clips
        // together.
        ClipToRectangle(surface, C2DRectangle(5, 55, 70, 60));
        path.Clear();
        path.Arc(60, 90, 30, 0, 360);
        surface.ClipWithPath();
        surface.GetSource().SetRGB(0.1, 0.6, 0.3);
        surface.Paint();
        surface.RestoreState();
        // A clip by an even-odd star, stroked lines through it.
        surface.SaveState();
        // The fill rule also decides what a clip path encloses. With even-odd the middle of the
        // star is outside the clip, so the lines break off there.
        surface.GetSettings().SetFillRule(1);
        path.Clear();
        AddStar(path, 120, 88, 30);
        surface.ClipWithPath();
        surface.GetSource().SetRGB(0.8, 0.4, 0);
        surface.GetSettings().SetLineWidth(3);
        for (int i = 0; i < 8; ++i)
        {
            path.Clear();
            path.MoveTo(85, 55 + 9 * i);
            path.LineTo(155, 62 + 9 * i);
            surface.StrokePath();
        }
        surface.RestoreState();
    }

    // A small checkerboard scaled up with each of the six filters, and scaled down with the default one, with
    // opacity.
    void DrawBitmapFilters(IDrawSurface& surface)
    {
        Background(surface);
        CDIBBitmap checker(C2DSize(8, 8), 32);
        FillChecker(checker);
        for (int filter = 0; filter < 6; ++filter)
        {
            // Three columns at x 4, 56 and 108 and two rows at y 4 and 56. The bitmap is enlarged
            // six times, so a 2-pixel cell becomes 12 units wide and the filters differ visibly at
            // its edges.
            const int x = 4 + (filter % 3) * 52;
            const int y = 4 + (filter / 3) * 52;
            DrawBitmapScaled(surface, checker, C2DRectangle(0, 0, 8, 8), C2DRectangle(x, y, 48, 48), filter, 1.0);
        }
        CDIBBitmap large(C2DSize(64, 16), 32);
        FillChecker(large);
        DrawBitmapScaled(surface, large, C2DRectangle(0, 0, 64, 16), C2DRectangle(4, 108, 40, 10), 4, 1.0);
        // Takes the part from x 8 to 40 and draws it three times as wide but at three quarters of
        // its height, at half opacity over the white page.
        DrawBitmapScaled(surface, large, C2DRectangle(8, 0, 32, 16), C2DRectangle(60, 106, 96, 12), 4, 0.5);
    }

    // One sheet: m_Name is both the test's suffix and the stem of its golden images, so "strokes"
    // belongs to "strokes_1x" and "strokes_2x".
    struct CSheet
    {
        const char* m_Name;
        void (*m_Draw)(IDrawSurface&);
    };

    // Names the tests after their sheets instead of by index. GoogleTest accepts just letters,
    // digits and underscores here, and the names must differ.
    std::string PrintSheet(const ::testing::TestParamInfo<CSheet>& info)
    {
        return info.param.m_Name;
    }

    class GoldensTest : public ::testing::TestWithParam<CSheet>
    {
    protected:
        ::testing::AssertionResult Matches(cairo_surface_t* image, const std::string& name)
        {
            return GoldenImage::MatchesGolden(image, PELLAM_GRAPHICS_GOLDENS_DIR, PELLAM_GRAPHICS_OUTPUT_DIR, name);
        }
    };

    TEST_P(GoldensTest, AtScaleOne)
    {
        CDIBBitmap bitmap(C2DSize(kWidth, kHeight), 32);
        {
            // The inner block destroys the surface before the pixels are read for the comparison,
            // while the bitmap lives on.
            std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
            ASSERT_NE(surface, nullptr);
            GetParam().m_Draw(*surface);
        }
        cairo_surface_t* image = CreateCairoSurfaceForBitmap(bitmap);
        EXPECT_TRUE(Matches(image, std::string(GetParam().m_Name) + "_1x"));
        cairo_surface_destroy(image);
    }

    // The same drawing through an adapted surface over a window of doubled resolution.
    TEST_P(GoldensTest, AdaptedAtScaleTwo)
    {
        CG::CGContextRef window = CG::CreateBackingStoreContext(2 * kWidth, 2 * kHeight, 2);
        ASSERT_NE(window, nullptr);
        // The context's origin is at the bottom left with y upwards. Moving up by 120 and flipping
        // y puts it at the top left, as the sheets expect: y 0 lands at 120 and y 120 at 0. Units
        // are points here, so the height is not doubled.
        CG::CGContextTranslateCTM(window, 0, kHeight);
        CG::CGContextScaleCTM(window, 1, -1);
        CG::CGContextSaveGState(window);
        {
            std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(window, kWidth, kHeight));
            ASSERT_NE(surface, nullptr);
            GetParam().m_Draw(*surface);
            // Detached while the window context is still alive and before its saved state is
            // restored below.
            surface->Detach();
        }
        CG::CGContextRestoreGState(window);
        // Wraps the window's own pixels without copying them. A row is 320 pixels of 4 bytes, 1280
        // bytes in total, which is 8 * kWidth. The image must therefore be destroyed before the
        // context is released.
        cairo_surface_t* image =
            cairo_image_surface_create_for_data(static_cast<unsigned char*>(CG::CGBitmapContextGetData(window)),
                                                CAIRO_FORMAT_ARGB32, 2 * kWidth, 2 * kHeight, 8 * kWidth);
        EXPECT_TRUE(Matches(image, std::string(GetParam().m_Name) + "_2x"));
        cairo_surface_destroy(image);
        CG::CGContextRelease(window);
    }

    // Five sheets through two tests make ten cases. A new sheet needs an entry here and a golden
    // image for both scales.
    INSTANTIATE_TEST_SUITE_P(Sheets, GoldensTest,
                             ::testing::Values(CSheet{"strokes", &DrawStrokes}, CSheet{"fills", &DrawFills},
                                               CSheet{"operators", &DrawOperators},
                                               CSheet{"masks_clips", &DrawMasksAndClips},
                                               CSheet{"bitmap_filters", &DrawBitmapFilters}),
                             PrintSheet);
} // namespace GoldensTest
