/*
 * Checks the simplest drawing objects, one without any picture of its own and one that fills with
 * a colour, through the traces they leave outside themselves. A CHost attached to an object counts
 * its size notifications and collects the rectangles it asks to have redrawn, so a test can see a
 * change as well as its absence. Painting is checked by drawing into a 32-bit bitmap and reading
 * single words back.
 */
#include "Graphics/Fixtures/GraphicsFixtures.h"
#include "Graphics/Fixtures/GraphicsHost.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/IDrawSurface.h"

#include <gtest/gtest.h>

#include <memory>

namespace GraphicsObjectsTest
{
    using namespace Pellam::Graphics;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;
    using Pellam::Core::CColor;

    using GraphicsHost::CHost;

    TEST(GraphicsObjectsTest, SizesNotifyOnceAndNeverGoNegative)
    {
        C2DEmptyGraphics graphics;
        CHost host(graphics);
        graphics.SetSize(C2DSize(10, 20));
        graphics.SetSize(C2DSize(10, 20));
        EXPECT_EQ(host.m_Sizes, 1);
        graphics.SetSize(C2DSize(0, 20));
        EXPECT_EQ(host.m_Sizes, 2);
        // Differs before clamping, equal after: still one notification.
        graphics.SetSize(C2DSize(-5, 20));
        EXPECT_EQ(graphics.GetSize(), C2DSize(0, 20));
        EXPECT_EQ(host.m_Sizes, 3);
    }

    TEST(GraphicsObjectsTest, EmptyGraphicsHitOnlyWhenMadeSo)
    {
        C2DEmptyGraphics clickable(true);
        C2DEmptyGraphics plain;
        clickable.SetSize(C2DSize(10, 10));
        plain.SetSize(C2DSize(10, 10));
        for (const C2DPoint& point : {C2DPoint(0, 0), C2DPoint(9, 9)})
        {
            EXPECT_TRUE(clickable.HitTest(point));
            EXPECT_FALSE(plain.HitTest(point));
        }
        // The area is half open: in a 10 x 10 object (9, 9) still hits, while x = 10 or y = 10
        // misses.
        for (const C2DPoint& point : {C2DPoint(10, 5), C2DPoint(5, 10), C2DPoint(-1, 0)})
            EXPECT_FALSE(clickable.HitTest(point));
        EXPECT_TRUE(plain.IsTransparent());
        EXPECT_TRUE(plain.SetOpacity(0.3));
        CDIBBitmap bitmap(C2DSize(10, 10), 32);
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        plain.Draw(*surface);
        EXPECT_EQ(GraphicsFixtures::Word(bitmap, 5, 5), 0u);
    }

    TEST(GraphicsObjectsTest, ColourDrawers)
    {
        CColorDrawer drawer(CColor(255, 0, 0), true);
        CHost host(drawer);
        drawer.SetSize(C2DSize(10, 8));
        // The flag given at construction decides alone here: (50, 50) lies far outside 10 x 8 and
        // still hits.
        EXPECT_TRUE(drawer.HitTest(C2DPoint(50, 50)));
        EXPECT_FALSE(CColorDrawer(CColor(), false).HitTest(C2DPoint(1, 1)));
        // Setting the colour the drawer already has must ask for no redraw.
        drawer.SetColor(CColor(255, 0, 0));
        EXPECT_TRUE(host.m_Redraws.empty());
        drawer.SetColor(CColor(0, 0, 255));
        ASSERT_EQ(host.m_Redraws.size(), 1u);
        EXPECT_EQ(host.m_Redraws[0], C2DRectangle(0, 0, 10, 8));
        EXPECT_EQ(drawer.GetColor(), CColor(0, 0, 255));

        EXPECT_TRUE(drawer.SetOpacity(0.5));
        // The new opacity is accepted without a redraw, so the count stays at the one from the
        // blue.
        EXPECT_EQ(host.m_Redraws.size(), 1u);
        EXPECT_FALSE(drawer.IsTransparent());
        CDIBBitmap bitmap(C2DSize(12, 12), 32);
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        drawer.Draw(*surface);
        // Half of 255 rounds to 0x80, in the alpha and in the premultiplied blue; (9, 7) is the
        // last pixel covered.
        EXPECT_EQ(GraphicsFixtures::Word(bitmap, 9, 7), 0x80000080u);
        EXPECT_EQ(GraphicsFixtures::Word(bitmap, 10, 7), 0u);
    }
} // namespace GraphicsObjectsTest
