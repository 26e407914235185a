/*
 * Checks the shape functions through the bounding rectangles they report. Shapes are created from
 * rectangles, combined or moved, and read back through Bounds and Is, while status codes are
 * compared with 0 or paramErr. Each created shape belongs to the test, which gives it back with
 * CFRelease.
 */
#include "Platform/HIToolbox/HIShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HIShapeTest
{
    namespace CG = Pellam::Platform::CoreGraphics;
    namespace HI = Pellam::Platform::HIToolbox;

    CG::CGRect Bounds(HI::HIShapeRef shape)
    {
        CG::CGRect bounds;
        HI::HIShapeGetBounds(shape, &bounds);
        return bounds;
    }

    ::testing::AssertionResult Is(const CG::CGRect& r, float x, float y, float w, float h)
    {
        // The comparison is exact, and a bound that is not a number equals nothing, so it fails
        // here.
        if (r.origin.x == x && r.origin.y == y && r.size.width == w && r.size.height == h)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
    }

    TEST(HIShapeTest, RectanglesCoverEveryPixelTheyTouch)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // A span of 1.5 to 2.5 touches pixels 1 and 2, hence x 1 and width 2. A width of -4 from
        // 10 reaches back to 6, so the origin moves and the size turns positive.
        const struct
        {
            const char* m_Name;
            CG::CGRect m_Rect;
            float m_X, m_Y, m_W, m_H;
        } cases[] = {
            {"whole pixels", CG::CGRectMake(1, 2, 3, 4), 1, 2, 3, 4},
            {"fractions rounded outwards", CG::CGRectMake(1.5f, 2.25f, 1, 1), 1, 2, 2, 2},
            {"negative size", CG::CGRectMake(10, 10, -4, -2), 6, 8, 4, 2},
            {"empty", CG::CGRectMake(5, 5, 0, 3), 0, 0, 0, 0},
            {"not a number", CG::CGRectMake(nan, 0, 3, 3), 0, 0, 0, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            HI::HIMutableShapeRef shape = HI::HIShapeCreateMutableWithRect(&c.m_Rect);
            EXPECT_TRUE(Is(Bounds(shape), c.m_X, c.m_Y, c.m_W, c.m_H));
            // Width 0 marks the rows of the table whose shape must be empty.
            EXPECT_EQ(HI::HIShapeIsEmpty(shape), c.m_W == 0);
            Pellam::Platform::CoreFoundation::CFRelease(shape);
        }
    }

    TEST(HIShapeTest, UnionIntersectionAndOffset)
    {
        const CG::CGRect a = CG::CGRectMake(0, 0, 10, 10);
        const CG::CGRect b = CG::CGRectMake(5, 5, 10, 10);
        HI::HIMutableShapeRef shape = HI::HIShapeCreateMutableWithRect(&a);
        HI::HIMutableShapeRef other = HI::HIShapeCreateMutableWithRect(&b);
        // Copied before the union overwrites shape, so it keeps the first 10 x 10 square for the
        // intersection below.
        HI::HIMutableShapeRef copy = HI::HIShapeCreateMutableCopy(shape);
        // The result may be one of the operands. The bounds enclose both squares, from 0 to 5 + 10
        // = 15 on each axis.
        EXPECT_EQ(HI::HIShapeUnion(shape, other, shape), 0);
        EXPECT_TRUE(Is(Bounds(shape), 0, 0, 15, 15));
        EXPECT_EQ(HI::HIShapeIntersect(copy, other, other), 0);
        EXPECT_TRUE(Is(Bounds(other), 5, 5, 5, 5));
        // The intersection wrote to other alone; its first operand is unchanged.
        EXPECT_TRUE(Is(Bounds(copy), 0, 0, 10, 10));
        EXPECT_EQ(HI::HIShapeOffset(copy, 3, -2), 0);
        EXPECT_TRUE(Is(Bounds(copy), 3, -2, 10, 10));
        EXPECT_EQ(HI::HIShapeUnion(nullptr, copy, copy), HI::paramErr);
        Pellam::Platform::CoreFoundation::CFRelease(copy);
        Pellam::Platform::CoreFoundation::CFRelease(other);
        Pellam::Platform::CoreFoundation::CFRelease(shape);
    }
} // namespace HIShapeTest
