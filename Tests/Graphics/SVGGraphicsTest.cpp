/*
 * Tests the two SVG graphics: CSVGSourceGraphics, which wraps markup and attributes into a
 * document sized for its area, and CSVGGraphics, which stretches an already parsed image over its
 * area. Drawings go to a recording surface whose list of calls shows the transformations and
 * fills, and a CHost counts the redraws and size changes the graphics report. In these tests a
 * SetOpacity or Draw call comes between changing the source graphics and reading its document, an
 * order to keep when adding cases.
 */
#include "Graphics/Fixtures/GraphicsHost.h"
#include "Graphics/Fixtures/RecordingDrawSurface.h"
#include "Pellam/Graphics/CSVGGraphics.h"
#include "Pellam/Graphics/SVGImage.h"
#include "Pellam/Serialization/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace SVGGraphicsTest
{
    using namespace Pellam::Graphics;
    using GraphicsHost::CHost;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;
    using RecordingDrawSurface::CRecordingSurface;

    constexpr const char* kSquare = "<rect width=\"10\" height=\"10\"/>";

    // The transformation calls of a drawing.
    std::vector<std::string> Transforms(const CRecordingSurface& surface)
    {
        // Calls are kept in drawing order, so comparing the list also checks that the translation
        // comes before the scale. Searching backwards from position 0 can match only at the start,
        // which makes it a prefix test.
        std::vector<std::string> calls;
        for (const std::string& call : surface.m_Calls)
            if (call.rfind("Translate", 0) == 0 || call.rfind("Scale", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        CNamedAttributes attributes;
        for (const auto& [name, value] : pairs)
            attributes.SetValue(name, value);
        return attributes;
    }

    TEST(SVGGraphicsTest, TheDocumentCarriesTheViewportOfTheSizeAtTheScale)
    {
        // The viewport is the size divided by the scale, 40 / 2 by 20 / 2, while the picture is
        // still shown at 40 x 20.
        CSVGSourceGraphics graphics;
        graphics.SetSource(kSquare, CNamedAttributes());
        graphics.SetScale(2);
        graphics.SetSize(C2DSize(40, 20));
        EXPECT_FALSE(graphics.SetOpacity(0.5));
        // The comparison is exact, so the order of the attributes, the spacing and the six
        // decimals are part of what is checked.
        EXPECT_EQ(graphics.GetDocument(), "<svg width=\"20.000000\" height=\"10.000000\"viewBox=\"0 0 20.000000 "
                                          "10.000000\">\n<rect width=\"10\" height=\"10\"/></svg>\n");
        ASSERT_NE(graphics.GetPicture().GetImage(), nullptr);
        EXPECT_EQ(graphics.GetPicture().GetImage()->GetWidth(), 20);
        EXPECT_EQ(graphics.GetPicture().GetSize(), C2DSize(40, 20));

        // A view box of the source's own stays the only one; attribute values are escaped.
        graphics.SetSource(kSquare, Attributes({{"viewBox", "0 0 5 5"}}));
        graphics.SetOpacity(1);
        // The source's own attributes come first and the generated width and height follow.
        EXPECT_EQ(graphics.GetDocument(), "<svg viewBox=\"0 0 5 5\" width=\"20.000000\" height=\"10.000000\">\n" +
                                              std::string(kSquare) + "</svg>\n");
        graphics.SetSource("", Attributes({{"id", "a\"<&"}}));
        graphics.SetOpacity(1);
        // The first 26 characters reach just to the closing quote of the id, so the rest of the
        // tag does not matter here.
        EXPECT_EQ(graphics.GetDocument().substr(0, 26), "<svg id=\"a&quot;&lt;&amp;\"");
    }

    TEST(SVGGraphicsTest, NoPositiveScaleGivesAnEmptyViewport)
    {
        // NaN fails every ordered comparison, so a test for a scale of zero or less would let it
        // through; the check has to ask for a scale above zero.
        for (const double scale : {0.0, -1.0, std::nan("")})
        {
            SCOPED_TRACE(scale);
            CSVGSourceGraphics graphics;
            graphics.SetSource(kSquare, CNamedAttributes());
            graphics.SetHorizontalMargin(3);
            graphics.SetScale(scale);
            graphics.SetSize(C2DSize(40, 20));
            auto surface = CRecordingSurface::Make();
            graphics.Draw(*surface);
            EXPECT_EQ(graphics.GetDocument(),
                      "<svg width=\"0.000000\" height=\"0.000000\"viewBox=\"0 0 0.000000 0.000000\">\n" +
                          std::string(kSquare) + "</svg>\n");
            // The point lies inside the 40 x 20 area, but with an empty viewport there is no
            // picture to hit.
            EXPECT_FALSE(graphics.HitTest(C2DPoint(10, 10)));
        }
    }

    TEST(SVGGraphicsTest, MarginsMoveThePictureAndItsHitTests)
    {
        CSVGSourceGraphics graphics;
        // The white rectangle covers the whole viewport, so inside the picture each point hits and
        // the results depend on the margins alone.
        graphics.SetSource("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>", CNamedAttributes());
        graphics.SetHorizontalMargin(2);
        graphics.SetVerticalMargin(3);
        graphics.SetSize(C2DSize(40, 20));
        // A margin counts on both sides: 40 - 2 * 2 = 36 and 20 - 2 * 3 = 14.
        EXPECT_EQ(graphics.GetPicture().GetSize(), C2DSize(36, 14));
        auto surface = CRecordingSurface::Make();
        graphics.Draw(*surface);
        EXPECT_EQ(Transforms(*surface), (std::vector<std::string>{"Translate 2 3", "Scale 1 1"}));
        // The picture covers x from 2 to 37 and y from 3 to 16. The points are its first and last
        // pixels, their neighbours just outside, and one with a negative coordinate.
        const struct
        {
            C2DPoint m_Point;
            bool m_Hit;
        } cases[] = {
            {C2DPoint(2, 3), true},    {C2DPoint(37, 16), true},  {C2DPoint(1, 10), false}, {C2DPoint(10, 2), false},
            {C2DPoint(38, 10), false}, {C2DPoint(10, 17), false}, {C2DPoint(-1, 5), false},
        };
        for (const auto& test : cases)
            EXPECT_EQ(graphics.HitTest(test.m_Point), test.m_Hit) << test.m_Point.x << ", " << test.m_Point.y;
        EXPECT_FALSE(graphics.IsTransparent());
    }

    TEST(SVGGraphicsTest, FitToImageTakesTheNaturalSizeAtTheScaleWithTheMargins)
    {
        CSVGSourceGraphics graphics;
        graphics.SetSource(kSquare, Attributes({{"width", "30"}, {"height", "20"}}));
        graphics.SetScale(1.5);
        graphics.SetHorizontalMargin(4);
        graphics.SetVerticalMargin(5);
        // Attached after the setters, so that the size changes counted come from FitToImage, which
        // has to report one and not one per axis.
        CHost host(graphics);
        graphics.FitToImage();
        // The natural size is scaled before the margins are added: 30 * 1.5 + 2 * 4 = 53 and 20 *
        // 1.5 + 2 * 5 = 40. The margins themselves are not scaled.
        EXPECT_EQ(graphics.GetSize(), C2DSize(53, 40));
        EXPECT_EQ(host.m_Sizes, 1);
        EXPECT_EQ(graphics.GetPicture().GetSize(), C2DSize(45, 30));
    }

    TEST(SVGGraphicsTest, SettersRedrawOnceAndRebuildOnlyAfterAChange)
    {
        CSVGSourceGraphics graphics;
        graphics.SetSource(kSquare, CNamedAttributes());
        graphics.SetSize(C2DSize(20, 20));
        CHost host(graphics);
        // The cases share one graphics and build on each other: a "same" case sets the value the
        // case before it left behind, so the order matters.
        const struct
        {
            const char* m_Name;
            void (*m_Set)(CSVGSourceGraphics&);
            int m_Redraws;
        } cases[] = {
            {"scale", [](CSVGSourceGraphics& g) { g.SetScale(2); }, 1},
            {"same scale", [](CSVGSourceGraphics& g) { g.SetScale(2); }, 0},
            {"margin", [](CSVGSourceGraphics& g) { g.SetHorizontalMargin(1); }, 1},
            {"same margin", [](CSVGSourceGraphics& g) { g.SetHorizontalMargin(1); }, 0},
            {"vertical margin", [](CSVGSourceGraphics& g) { g.SetVerticalMargin(1); }, 1},
            {"same vertical margin", [](CSVGSourceGraphics& g) { g.SetVerticalMargin(1); }, 0},
            {"same size", [](CSVGSourceGraphics& g) { g.SetSize(C2DSize(20, 20)); }, 0},
            {"size", [](CSVGSourceGraphics& g) { g.SetSize(C2DSize(30, 20)); }, 1},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            auto surface = CRecordingSurface::Make();
            // Draws first, so that the picture is up to date and the image remembered below
            // belongs to the state before the setter.
            graphics.Draw(*surface);
            const IConstSVGImage* before = graphics.GetPicture().GetImage();
            // Clears what earlier cases reported, so that the count belongs to this setter.
            host.Reset();
            test.m_Set(graphics);
            EXPECT_EQ(static_cast<int>(host.m_Redraws.size()), test.m_Redraws);
            graphics.Draw(*surface);
            // The images are compared by address: a setter that changes nothing has to leave the
            // very same image in place through the next drawing.
            EXPECT_EQ(graphics.GetPicture().GetImage() != before, test.m_Redraws == 1);
        }
    }

    TEST(SVGGraphicsTest, MarkupThatDoesNotParseShowsNothing)
    {
        CSVGSourceGraphics graphics;
        // The tag is never closed, so the document built around it cannot be parsed.
        graphics.SetSource("<rect width=\"10\"", CNamedAttributes());
        graphics.SetSize(C2DSize(20, 20));
        auto surface = CRecordingSurface::Make();
        graphics.Draw(*surface);
        EXPECT_EQ(graphics.GetPicture().GetImage(), nullptr);
        // Drawing without an image is allowed and fills no path.
        EXPECT_EQ(std::count(surface->m_Calls.begin(), surface->m_Calls.end(), "FillPath"), 0);
        EXPECT_FALSE(graphics.HitTest(C2DPoint(5, 5)));
        EXPECT_TRUE(graphics.IsTransparent());
    }

    // A picture of one colour over the whole area: bright ones hit, and only an opaque one covers its area.
    TEST(SVGGraphicsTest, HitsFollowTheBrightnessAndTransparencyTheAlpha)
    {
        // The first two greys lie on either side of the limit for hits: 0x33 = 51 hits and 0x32 =
        // 50 does not. The third entry closes the fill attribute itself and adds an opacity, which
        // is enough to make the area transparent while it still hits.
        const struct
        {
            const char* m_Fill;
            bool m_Hit;
            bool m_Transparent;
        } cases[] = {
            {"#333333", true, false},
            {"#323232", false, false},
            {"white\" fill-opacity=\"0.99", true, true},
            {"none", false, true},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Fill);
            CSVGGraphics graphics;
            graphics.SetImage(ParseSVGImage((std::string("<svg width=\"8\" height=\"4\"><rect width=\"8\" "
                                                         "height=\"4\" fill=\"") +
                                             test.m_Fill + "\"/></svg>")
                                                .c_str()));
            // Before a size is set there is no area, so even the opaque fills neither hit nor
            // cover anything.
            EXPECT_FALSE(graphics.HitTest(C2DPoint(0, 0)));
            EXPECT_TRUE(graphics.IsTransparent());
            // Twice the image's own size, so (15, 7) is the last pixel inside, and x = 16 and y =
            // 8 are the first ones outside.
            graphics.SetSize(C2DSize(16, 8));
            EXPECT_EQ(graphics.HitTest(C2DPoint(15, 7)), test.m_Hit);
            EXPECT_FALSE(graphics.HitTest(C2DPoint(16, 0)));
            EXPECT_FALSE(graphics.HitTest(C2DPoint(0, 8)));
            EXPECT_EQ(graphics.IsTransparent(), test.m_Transparent);
        }
    }

    TEST(SVGGraphicsTest, APictureStretchesOverItsArea)
    {
        CSVGGraphics graphics;
        // Attached before the image is set, so that the one redraw this causes is counted.
        CHost host(graphics);
        graphics.SetImage(ParseSVGImage("<svg width=\"8\" height=\"4\"><rect width=\"8\" height=\"4\"/></svg>"));
        ASSERT_EQ(host.m_Redraws.size(), 1u);
        graphics.SetSizeFromImage();
        EXPECT_EQ(graphics.GetSize(), C2DSize(8, 4));
        graphics.SetSize(C2DSize(16, 2));
        auto surface = CRecordingSurface::Make();
        graphics.Draw(*surface);
        // Each axis gets its own factor, 16 / 8 = 2 and 2 / 4 = 0.5, so the proportions of the
        // image are not kept.
        EXPECT_EQ(Transforms(*surface), std::vector<std::string>{"Scale 2 0.5"});
        EXPECT_FALSE(graphics.SetOpacity(0.5));

        // A new picture is drawn into the copy again, at the same size.
        graphics.SetImage(ParseSVGImage("<svg width=\"8\" height=\"4\"/>"));
        // The new image has no shapes. If the pixels of the black rectangle were still in use, the
        // area would count as opaque.
        EXPECT_TRUE(graphics.IsTransparent());
        graphics.SetImage(nullptr);
        graphics.SetSizeFromImage();
        // Without an image the size taken from it is zero, and the earlier 16 x 2 does not stay.
        EXPECT_EQ(graphics.GetSize(), C2DSize(0, 0));
    }
} // namespace SVGGraphicsTest
