// The one-pixel frame along the inside edge of an area: exact pixels, repaint requests and opacity.

#include "Graphics/Fixtures/GraphicsFixtures.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Graphics/C2DRectangleGraphics.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/IDrawSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace RectangleGraphicsTest
{
    using namespace Pellam::Graphics;
    using GraphicsFixtures::Word;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;
    using Pellam::Core::CColor;

    // The frame drawn on a transparent 12 x 12 bitmap: the premultiplied word of every pixel.
    std::unique_ptr<CDIBBitmap> Render(const C2DRectangleGraphics& graphics)
    {
        // The caller owns the bitmap. The surface is destroyed as the function returns, so drawing
        // is over before a test reads pixels.
        auto bitmap = std::make_unique<CDIBBitmap>(C2DSize(12, 12), 32);
        std::unique_ptr<IDrawSurface> surface(bitmap->CreateDrawSurface());
        graphics.Draw(*surface);
        return bitmap;
    }

    TEST(RectangleGraphics, OnlyTheOuterRingOfTheAreaIsPainted)
    {
        // Besides an ordinary square, the sizes cover a single pixel that is its own ring, a
        // narrow area, and two areas with a zero side, where nothing may be painted.
        for (const C2DSize size : {C2DSize(10, 10), C2DSize(1, 1), C2DSize(3, 7), C2DSize(0, 5), C2DSize(5, 0)})
        {
            SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
            C2DRectangleGraphics graphics;
            graphics.SetSize(size);
            graphics.SetColor(CColor(255, 0, 0));
            const auto bitmap = Render(graphics);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                {
                    // For 3 x 7 the ring is columns 0 and 2 and rows 0 and 6, which leaves x = 1,
                    // y = 1 to 5 clear. The loops run over the whole 12 x 12 bitmap, so paint
                    // outside the area is caught too.
                    const bool inside = x < size.width && y < size.height;
                    const bool ring = inside && (x == 0 || y == 0 || x == size.width - 1 || y == size.height - 1);
                    ASSERT_EQ(Word(*bitmap, x, y), ring ? 0xFFFF0000u : 0u) << x << ", " << y;
                }
        }
    }

    TEST(RectangleGraphics, OpacityBelowOneIsTheStrokesAlpha)
    {
        struct CCase
        {
            double m_Opacity;
            std::uint32_t m_Alpha;
        };
        // Half of 255 is 127.5 and is expected as 0x80, rounded up. An opacity of 3.0 is accepted
        // and gives the same alpha as 1.0.
        for (const CCase c : {CCase{0.5, 0x80}, CCase{1.0, 0xFF}, CCase{3.0, 0xFF}})
        {
            C2DRectangleGraphics graphics;
            graphics.SetSize(C2DSize(4, 4));
            graphics.SetColor(CColor(0, 0, 255));
            EXPECT_TRUE(graphics.SetOpacity(c.m_Opacity));
            const auto bitmap = Render(graphics);
            EXPECT_EQ(Word(*bitmap, 0, 0) >> 24, c.m_Alpha) << c.m_Opacity;
            // In a 4 x 4 area this pixel is already inside the ring, so it stays clear.
            EXPECT_EQ(Word(*bitmap, 1, 1), 0u);
        }
    }

    TEST(RectangleGraphics, ChangesOfColourAndStyleRepaintTheWholeAreaOnce)
    {
        C2DRectangleGraphics graphics;
        // The size is set before the listener is added, so its effects are not recorded.
        graphics.SetSize(C2DSize(30, 20));
        std::vector<C2DRectangle> redraws;
        // Holds a reference to the list, so the list is declared before it and outlives it.
        struct CListener : Pellam::Core::TIArgCommand<const C2DRectangle&>
        {
            explicit CListener(std::vector<C2DRectangle>& list) : m_List(list) {}
            void Execute(const C2DRectangle& rectangle) override { m_List.push_back(rectangle); }
            std::vector<C2DRectangle>& m_List;
        } listener(redraws);
        graphics.GetRedrawEvent().AddListener(listener);
        graphics.SetColor(CColor(255, 255, 255));
        graphics.SetStyle(0);
        graphics.SetOpacity(0.25);
        EXPECT_TRUE(redraws.empty()) << "the values it has, and the opacity, ask for nothing";
        graphics.SetColor(CColor(1, 2, 3));
        ASSERT_EQ(redraws.size(), 1u);
        // The request covers the full area from its own origin, although the frame paints just the
        // ring.
        EXPECT_EQ(redraws[0], C2DRectangle(C2DPoint(0, 0), C2DSize(30, 20)));
        // Repeating the colour adds nothing, and the new style adds one request, which makes two
        // in total.
        graphics.SetColor(CColor(1, 2, 3));
        graphics.SetStyle(2);
        EXPECT_EQ(redraws.size(), 2u);
        // The corner belongs to the painted ring, but the frame still does not take hits.
        EXPECT_FALSE(graphics.HitTest(C2DPoint(0, 0)));
        EXPECT_TRUE(graphics.IsTransparent());
        // The listener is destroyed before the graphics, since locals go in reverse order, so it
        // is taken off the event first.
        graphics.GetRedrawEvent().RemoveListener(listener);
    }
} // namespace RectangleGraphicsTest
