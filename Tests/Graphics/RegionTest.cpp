/*
 * Checks the bounds that a region reports after unions, intersections, offsets and cloning. It
 * also covers a region built from a null shape, which ignores changes, while its clone accepts
 * them.
 */
#include "Pellam/Graphics/CSimple2DRegion.h"

#include <gtest/gtest.h>

#include <memory>

namespace RegionTest
{
    using namespace Pellam::Graphics;
    using Pellam::Core::C2DRectangle;

    TEST(RegionTest, UnionsGrowTheBounds)
    {
        CSimple2DRegion region(C2DRectangle(0, 0, 0, 0));
        EXPECT_TRUE(region.IsEmpty());
        EXPECT_EQ(region.GetBounds(), C2DRectangle(0, 0, 0, 0));
        region.Union(C2DRectangle(10, 10, 5, 5));
        EXPECT_EQ(region.GetBounds(), C2DRectangle(10, 10, 5, 5));
        region.Union(C2DRectangle(20, 10, 5, 5));
        // The bounds are the smallest rectangle around both parts: from x = 10 to 20 + 5 = 25, so
        // 15 wide, including the gap between 15 and 20.
        EXPECT_EQ(region.GetBounds(), C2DRectangle(10, 10, 15, 5));
        EXPECT_FALSE(region.IsEmpty());
    }

    TEST(RegionTest, IntersectionsAndOffsets)
    {
        CSimple2DRegion region(C2DRectangle(0, 0, 10, 10));
        EXPECT_EQ(region.GetIntersectionBounds(C2DRectangle(5, 5, 10, 10)), C2DRectangle(5, 5, 5, 5));
        // Asking for the intersection's bounds leaves the region as it was, unlike Intersect
        // below.
        EXPECT_EQ(region.GetBounds(), C2DRectangle(0, 0, 10, 10));
        // Cloned before the region changes, to show that later changes do not reach the copy. The
        // caller owns the clone.
        std::unique_ptr<ISimple2DRegion> clone(region.Clone());
        region.Intersect(C2DRectangle(5, 5, 10, 10));
        EXPECT_EQ(region.GetBounds(), C2DRectangle(5, 5, 5, 5));
        EXPECT_EQ(clone->GetBounds(), C2DRectangle(0, 0, 10, 10));
        region.Offset(3, -2);
        // The offset is added to the position, 5 + 3 = 8 and 5 - 2 = 3, and the size stays.
        EXPECT_EQ(region.GetBounds(), C2DRectangle(8, 3, 5, 5));
        region.Intersect(C2DRectangle(100, 100, 1, 1));
        EXPECT_TRUE(region.IsEmpty());
        // An empty result reports zeros and does not keep its last position.
        EXPECT_EQ(region.GetBounds(), C2DRectangle(0, 0, 0, 0));
    }

    TEST(RegionTest, RegionsWithoutAShapeDoNothing)
    {
        CSimple2DRegion region(nullptr, false);
        region.Union(C2DRectangle(1, 1, 1, 1));
        region.Offset(1, 1);
        EXPECT_TRUE(region.IsEmpty());
        EXPECT_EQ(region.GetBounds(), C2DRectangle(0, 0, 0, 0));
        EXPECT_EQ(region.GetIntersectionBounds(C2DRectangle(0, 0, 5, 5)), C2DRectangle(0, 0, 0, 0));
        std::unique_ptr<ISimple2DRegion> clone(region.Clone());
        EXPECT_TRUE(clone->IsEmpty());
        // The clone is a usable empty region: the kind of call that the original ignored takes
        // effect here.
        clone->Union(C2DRectangle(2, 3, 4, 5));
        EXPECT_EQ(clone->GetBounds(), C2DRectangle(2, 3, 4, 5));
    }
} // namespace RegionTest
