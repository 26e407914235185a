// Runs with the pinned fonts (FONTCONFIG_FILE, set by CTest).

#include "Graphics/Fixtures/GraphicsFixtures.h"
#include "Graphics/Fixtures/GraphicsHost.h"
#include "Graphics/Fixtures/RecordingDrawSurface.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CFont.h"
#include "Pellam/Graphics/CTextDrawer.h"
#include "Pellam/Graphics/CairoSurfaces.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/Fonts.h"
#include "Pellam/Graphics/IDrawSurface.h"
#include "Pellam/Graphics/IntegerConversions.h"
#include "Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace TextDrawerTest
{
    using namespace Pellam::Graphics;
    using GraphicsHost::CHost;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;
    using Pellam::Core::CColor;
    using RecordingDrawSurface::CRecordingSurface;

    // A text value that notifies each store.
    class CTextSource : public Pellam::Core::TIConstValue<const char*>
    {
    public:
        explicit CTextSource(const char* text) : m_Text(text) {}

        // Points into m_Text, so the pointer holds until the next Set; a listener has to fetch the
        // value again after a notification.
        const char* GetValue() const override { return m_Text.c_str(); }
        Pellam::Core::IEventProvider& GetValueChangedEvent() override { return m_Event; }

        // Stores before notifying, so that a listener reading the value inside the callback gets
        // the new text. There is no comparison: storing an equal text notifies too.
        void Set(const char* text)
        {
            m_Text = text;
            m_Event.Notify();
        }

    private:
        std::string m_Text;
        Pellam::Core::CEventProvider m_Event;
    };

    // Uses the drawer's own font, so the expected sizes below follow the font in use and no glyph
    // width is written into the tests.
    CTextExtents Measure(const char* text, const CTextDrawer& drawer)
    {
        return MeasureText(text, &drawer.GetFont(), nullptr);
    }

    // The texts written on a recording surface.
    std::vector<std::string> WrittenTexts(const CRecordingSurface& surface)
    {
        std::vector<std::string> texts;
        // rfind with position 0 is a starts-with test: it looks for the prefix at the very start
        // of the call. "WriteText " is ten characters, so substr(10) leaves the text, which may be
        // empty.
        for (const std::string& call : surface.m_Calls)
            if (call.rfind("WriteText ", 0) == 0)
                texts.push_back(call.substr(10));
        return texts;
    }

    std::string LastMoveTo(const CRecordingSurface& surface)
    {
        for (auto call = surface.m_Calls.rbegin(); call != surface.m_Calls.rend(); ++call)
            if (call->rfind("MoveTo ", 0) == 0)
                return *call;
        return "";
    }

    // The box is the text's extent plus 3 in either direction, rounded. The three parts build on
    // one drawer: both dimensions follow the text, then the height alone, then neither, and each
    // later part starts from the state the one before left.
    TEST(TextDrawerTest, AutoSizeFollowsTheTextWithOneNotification)
    {
        CTextSource source("Gain");
        CTextDrawer drawer(source);
        EXPECT_EQ(drawer.GetSize(), GetTextBoxSize(Measure("Gain", drawer)));
        // Attached after construction, so the first sizing is not counted and the one new text
        // must give exactly one size change and one redraw.
        CHost host(drawer);
        source.Set("Gain and more");
        const CTextExtents extents = Measure("Gain and more", drawer);
        EXPECT_EQ(drawer.GetSize().width, RoundToInt(extents.m_Width + 3));
        EXPECT_EQ(drawer.GetSize().height, RoundToInt(extents.m_Height + 3));
        EXPECT_EQ(host.m_Sizes, 1);
        ASSERT_EQ(host.m_Redraws.size(), 1u);

        // Only the height follows without auto width; the host's width stays.
        drawer.SetAutoSize(false, true);
        drawer.SetSize(C2DSize(7, 5));
        CFont large(GetDefaultFontDescription());
        large.GetDescription().SetSize(30, 1);
        drawer.SetFont(large);
        EXPECT_EQ(drawer.GetSize().width, 7);
        EXPECT_EQ(drawer.GetSize().height, RoundToInt(Measure("Gain and more", drawer).m_Height + 3));
        EXPECT_GT(drawer.GetSize().height, 30);

        // Neither: nothing follows.
        drawer.SetAutoSize(false);
        source.Set("x");
        EXPECT_EQ(drawer.GetSize().width, 7);
        EXPECT_GT(drawer.GetSize().height, 30);
    }

    TEST(TextDrawerTest, AQuarterTurnSwapsTheBox)
    {
        CTextSource source("Frequency");
        CTextDrawer drawer(source);
        CTextLayout layout;
        layout.m_Angle = 90;
        drawer.SetTextLayout(layout);
        const CTextExtents extents = Measure("Frequency", drawer);
        EXPECT_EQ(drawer.GetSize(), C2DSize(RoundToInt(extents.m_Height + 3), RoundToInt(extents.m_Width + 3)));
        EXPECT_EQ(drawer.GetPreferredSize(1, nullptr), drawer.GetSize());
    }

    // The cases share one drawer and run in order: a "same" row for a colour, the transparency or
    // the fit mode repeats the value the drawer starts with, and the row after it changes that
    // value. Layout and font differ: setting them again, even to what the drawer holds, redraws
    // once.
    TEST(TextDrawerTest, SettersRedrawOnceOnlyWhenSomethingChanges)
    {
        CTextSource source("abc");
        CTextDrawer drawer(source);
        CHost host(drawer);
        const struct
        {
            const char* m_Name;
            void (*m_Set)(CTextDrawer&);
            int m_Redraws;
        } cases[] = {
            {"same text colour", [](CTextDrawer& d) { d.SetTextColor(CColor(0, 0, 0)); }, 0},
            {"text colour", [](CTextDrawer& d) { d.SetTextColor(CColor(0, 0, 1)); }, 1},
            {"same background", [](CTextDrawer& d) { d.SetBackgroundColor(CColor(0, 0, 0)); }, 0},
            {"background", [](CTextDrawer& d) { d.SetBackgroundColor(CColor(9, 0, 0)); }, 1},
            {"same transparency", [](CTextDrawer& d) { d.SetTransparent(false); }, 0},
            {"transparency", [](CTextDrawer& d) { d.SetTransparent(true); }, 1},
            {"same fit mode", [](CTextDrawer& d) { d.SetFitMode(0); }, 0},
            {"fit mode", [](CTextDrawer& d) { d.SetFitMode(2); }, 1},
            {"same layout", [](CTextDrawer& d) { d.SetTextLayout(d.GetTextLayout()); }, 1},
            {"same font", [](CTextDrawer& d) { d.SetFont(d.GetFont()); }, 1},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            host.Reset();
            test.m_Set(drawer);
            EXPECT_EQ(static_cast<int>(host.m_Redraws.size()), test.m_Redraws);
            for (const C2DRectangle& rectangle : host.m_Redraws)
                EXPECT_EQ(rectangle, C2DRectangle(0, 0, drawer.GetSize().width, drawer.GetSize().height));
            EXPECT_EQ(host.m_Sizes, 0);
        }
        // The held font given back is cloned before it goes.
        EXPECT_STREQ(drawer.GetFont().GetDescription().GetFamilyName(), GetDefaultFontDescription().GetFamilyName());
        EXPECT_TRUE(drawer.HitTest(C2DPoint(-100, 1000)));
        EXPECT_TRUE(drawer.HitTest(C2DPoint(0, 0)));
    }

    // One text drawn under one fit mode. The width is given as a text, not a number, so that a
    // case does not depend on the glyph widths of one font.
    struct CFitCase
    {
        const char* m_Name;
        std::int32_t m_Mode;
        const char* m_Text;
        // The drawer is as wide as this text measures, rounded.
        const char* m_WidthOf;
        const char* m_Drawn;
    };

    class TextDrawerFitTest : public ::testing::TestWithParam<CFitCase>
    {};

    TEST_P(TextDrawerFitTest, DrawsTheLongestTextThatFits)
    {
        const CFitCase& test = GetParam();
        CTextSource source(test.m_Text);
        CTextDrawer drawer(source);
        // Has to be off before SetSize, or the box would follow the text and there would be
        // nothing to shorten.
        drawer.SetAutoSize(false);
        drawer.SetFitMode(test.m_Mode);
        // Measured without the 3 that automatic sizing adds, so the text must fit in its bare
        // width. An empty m_WidthOf gives a width of 1, too narrow for a letter.
        const int width = *test.m_WidthOf != '\0' ? RoundToInt(Measure(test.m_WidthOf, drawer).m_Width) : 1;
        drawer.SetSize(C2DSize(width, 20));
        auto surface = CRecordingSurface::Make(200, 20);
        drawer.Draw(*surface);
        // Exactly one text is written, even when nothing fits: truncation then writes an empty
        // one.
        EXPECT_EQ(WrittenTexts(*surface), std::vector<std::string>{test.m_Drawn});
    }

    // At a width of 1, truncation ends in an empty text but the ellipsis mode still writes its
    // three dots. Each \xC3\xA9 pair is one character in UTF-8, so the cut leaves four bytes of
    // six, not five. Abbreviation takes e, o, a and e out of "Resonance". Modes 0 and 7 leave the
    // text whole however narrow the drawer.
    INSTANTIATE_TEST_SUITE_P(
        Modes, TextDrawerFitTest,
        ::testing::Values(CFitCase{"TruncateTwoLetters", 1, "abcde", "abc", "abc"},
                          CFitCase{"EllipsisKeepsRoomForTheDots", 2, "abcdefgh", "abc...", "abc..."},
                          CFitCase{"EllipsisAlone", 2, "abcdefgh", "", "..."},
                          CFitCase{"TruncateToNothing", 1, "abcdefgh", "", ""},
                          CFitCase{"TruncateWholeCharacters", 1, "ab\xC3\xA9\xC3\xA9", "ab\xC3\xA9", "ab\xC3\xA9"},
                          CFitCase{"AbbreviateDropsVowels", 3, "Resonance", "Rsnnc", "Rsnnc"},
                          CFitCase{"FittingTruncate", 1, "abc", "abc", "abc"},
                          CFitCase{"FittingEllipsis", 2, "abc", "abc", "abc"},
                          CFitCase{"FittingAbbreviate", 3, "abc", "abc", "abc"},
                          CFitCase{"NoneDrawsEverything", 0, "abcdefgh", "", "abcdefgh"},
                          CFitCase{"UnknownModeShortensNothing", 7, "abcdefgh", "", "abcdefgh"}),
        [](const ::testing::TestParamInfo<CFitCase>& info) { return info.param.m_Name; });

    // Over an opaque background SetOpacity returns false and the text is drawn in the plain
    // colour, 255 becoming 1. Once the drawer is transparent the call returns true and the alpha
    // shows in the pixels.
    TEST(TextDrawerTest, OpacityReachesTheTextOnlyOverATransparentBackground)
    {
        CTextSource source("Mix");
        CTextDrawer drawer(source);
        drawer.SetTextColor(CColor(255, 0, 0));
        EXPECT_FALSE(drawer.SetOpacity(0.5));
        {
            auto surface = CRecordingSurface::Make(80, 30);
            drawer.Draw(*surface);
            EXPECT_NE(std::find(surface->m_Calls.begin(), surface->m_Calls.end(), "SetRGB 1 0 0"),
                      surface->m_Calls.end());
        }
        drawer.SetTransparent(true);
        EXPECT_TRUE(drawer.SetOpacity(0.5));
        CDIBBitmap bitmap(C2DSize(80, 30), 32);
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        drawer.Draw(*surface);
        // Ends the drawing before the pixels are read, so nothing is still pending on the surface.
        surface.reset();
        std::uint32_t strongest = 0;
        // Takes the largest alpha, the top byte of the word, because the letters' smoothed edges
        // are weaker than their inside. Half of 255 is 127.5, and 126 to 128 leaves room for
        // rounding.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                strongest = std::max(strongest, GraphicsFixtures::Word(bitmap, x, y) >> 24);
        // Full coverage inside the letters at half alpha.
        EXPECT_GE(strongest, 126u);
        EXPECT_LE(strongest, 128u);
    }

    // The default layout centres both ways and the default fit mode keeps the whole text. The text
    // is wider than the box of 20, so half the difference is negative and the start lies left of
    // the box; raising it to 0 would shift the text off centre.
    TEST(TextDrawerTest, AWideCentredTextIsNotClipped)
    {
        CTextSource source("A rather long label");
        CTextDrawer drawer(source);
        drawer.SetAutoSize(false);
        drawer.SetSize(C2DSize(20, 20));
        auto surface = CRecordingSurface::Make(40, 20);
        drawer.Draw(*surface);
        const CTextExtents extents = Measure("A rather long label", drawer);
        const double x = (20 - extents.m_Width) / 2 - extents.m_X;
        const double y = (20 - extents.m_Height) / 2 - extents.m_Y;
        EXPECT_EQ(LastMoveTo(*surface), RecordingDrawSurface::Call("MoveTo", {x, y}));
        EXPECT_LT(x, 0);
        EXPECT_EQ(WrittenTexts(*surface), std::vector<std::string>{"A rather long label"});
    }

    // Where DrawTextInRectangle turns a box of 60 x 20 at (10, 5) for each quarter, and for the diagonal, whose
    // text box comes from the text's height.
    TEST(TextDrawerTest, RotatedTextTurnsAboutTheCornerItStartsFrom)
    {
        // Made-up extents take the font out of the test: bearings of 0.5 and -10, 30 wide and 14
        // high. With both alignments at 0 the text starts at the negated bearings, (-0.5, 10),
        // whichever quarter it is turned to.
        const CTextExtents extents{0.5, -10, 30, 14};
        const struct
        {
            double m_Angle;
            // The turn is the negated angle, after a move to the corner the text then starts from:
            // for 90 that is the bottom left, (0, 20), and the text runs upwards. 270 and -90
            // share the top right corner, (60, 0), and turn by equivalent angles. An angle of 0
            // makes no Rotate call.
            std::vector<std::string> m_Transform;
        } cases[] = {
            {90, {"Translate 10 5", "Translate 0 20", "Rotate -90"}},
            {180, {"Translate 10 5", "Translate 60 20", "Rotate -180"}},
            {270, {"Translate 10 5", "Translate 60 0", "Rotate -270"}},
            {-90, {"Translate 10 5", "Translate 60 0", "Rotate 90"}},
            {0, {"Translate 10 5"}},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Angle);
            auto surface = CRecordingSurface::Make();
            CTextLayout layout;
            layout.m_Angle = test.m_Angle;
            layout.m_HorizontalAlignment = 0;
            layout.m_VerticalAlignment = 0;
            DrawTextInRectangle(*surface, "t", C2DRectangle(10, 5, 60, 20), layout, &extents);
            std::vector<std::string> transform;
            for (const std::string& call : surface->m_Calls)
                if (call.rfind("Translate", 0) == 0 || call.rfind("Rotate", 0) == 0)
                    transform.push_back(call);
            EXPECT_EQ(transform, test.m_Transform);
            EXPECT_EQ(LastMoveTo(*surface), "MoveTo -0.5 10");
            EXPECT_EQ(surface->m_Calls.front(), "SaveState");
            EXPECT_EQ(surface->m_Calls.back(), "RestoreState");
        }
        // 45 degrees: the text box is as high as the text, and as long as what the rectangle's height leaves.
        auto surface = CRecordingSurface::Make();
        CTextLayout layout;
        layout.m_Angle = 45;
        layout.m_HorizontalAlignment = 2;
        layout.m_VerticalAlignment = 2;
        DrawTextInRectangle(*surface, "t", C2DRectangle(0, 0, 60, 20), layout, &extents);
        const double radians = 45 * std::numbers::pi / 180;
        // 20 / cos 45 is 28.28, and less the text's height of 14 that gives 14.28. The origin then
        // moves down by 14.28 * sin 45, about 10.1, and the right-aligned text starts at 14.28 -
        // 30 - 0.5 = -16.22.
        const double w = 20 / std::fabs(std::cos(radians)) - 14;
        EXPECT_NE(std::find(surface->m_Calls.begin(), surface->m_Calls.end(),
                            RecordingDrawSurface::Call("Translate", {0, w * std::fabs(std::sin(radians))})),
                  surface->m_Calls.end());
        EXPECT_EQ(LastMoveTo(*surface), RecordingDrawSurface::Call("MoveTo", {w - 30 - 0.5, 14 - 14 + 10}));
    }

    // Goldens: a 3 x 3 grid of the alignments, one sheet per angle. Each cell is a drawer of 64 x 64 on a pale
    // background, its text in dark blue.
    constexpr int kCell = 64;
    // Also the border round the grid, so three cells need four gaps: 3 * 64 + 4 * 6 = 216 a side.
    constexpr int kGap = 6;

    void DrawAlignments(IDrawSurface& surface, double angle)
    {
        surface.GetSource().SetRGB(1, 1, 1);
        surface.Paint();
        CTextSource source("Ag 42");
        CTextDrawer drawer(source);
        drawer.SetAutoSize(false);
        drawer.SetSize(C2DSize(kCell, kCell));
        drawer.SetBackgroundColor(CColor(224, 232, 240));
        drawer.SetTextColor(CColor(16, 32, 128));
        for (int v = 0; v < 3; ++v)
        {
            for (int h = 0; h < 3; ++h)
            {
                CTextLayout layout;
                layout.m_HorizontalAlignment = h;
                layout.m_VerticalAlignment = v;
                layout.m_Angle = angle;
                drawer.SetTextLayout(layout);
                // Paired with the restore below, which undoes the translation; without it the
                // offsets would add up from cell to cell. The cell at h = 2 starts at 6 + 2 * 70 =
                // 146.
                surface.SaveState();
                surface.GetTransform().Translate(kGap + h * (kCell + kGap), kGap + v * (kCell + kGap));
                drawer.Draw(surface);
                surface.RestoreState();
            }
        }
    }

    class TextDrawerGoldenTest : public ::testing::TestWithParam<int>
    {};

    TEST_P(TextDrawerGoldenTest, AlignmentsAtAnAngle)
    {
        constexpr int kSide = 3 * kCell + 4 * kGap;
        CDIBBitmap bitmap(C2DSize(kSide, kSide), 32);
        {
            // Gone at the end of this block, so the drawing is finished before the bitmap is
            // wrapped as an image.
            std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
            ASSERT_NE(surface, nullptr);
            DrawAlignments(*surface, GetParam());
        }
        cairo_surface_t* image = CreateCairoSurfaceForBitmap(bitmap);
        // An EXPECT, not an ASSERT: the test has to go on after a mismatch and release the image,
        // which it owns.
        EXPECT_TRUE(GoldenImage::MatchesGolden(image, PELLAM_GRAPHICS_GOLDENS_DIR, PELLAM_GRAPHICS_OUTPUT_DIR,
                                               "text_alignments_" + std::to_string(GetParam())));
        cairo_surface_destroy(image);
    }

    INSTANTIATE_TEST_SUITE_P(Angles, TextDrawerGoldenTest, ::testing::Values(0, 45, 90, 180, 270),
                             [](const ::testing::TestParamInfo<int>& info) {
                                 return "Degrees" + std::to_string(info.param);
                             });
} // namespace TextDrawerTest
