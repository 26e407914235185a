#include "Pellam/Core/C2DLine.h"
#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/C2DSize.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

namespace Pellam::Core
{
    // Readable failure messages for the value types.
    static void PrintTo(const C2DRectangle& r, std::ostream* os)
    {
        *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
    }

    static void PrintTo(const C2DVector& v, std::ostream* os)
    {
        *os << "(" << v.dx << ", " << v.dy << ")";
    }

    static void PrintTo(const C2DPoint& p, std::ostream* os)
    {
        *os << "(" << p.x << ", " << p.y << ")";
    }
} // namespace Pellam::Core

namespace GeometryTest
{
    using Pellam::Core::C2DCircle;
    using Pellam::Core::C2DDoublePoint;
    using Pellam::Core::C2DLine;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;
    using Pellam::Core::C2DVector;

    TEST(GeometryTest, DefaultsAreZero)
    {
        EXPECT_EQ(C2DPoint(), C2DPoint(0, 0));
        EXPECT_EQ(C2DVector(), C2DVector(0, 0));
        EXPECT_EQ(C2DSize(), C2DSize(0, 0));
        EXPECT_EQ(C2DRectangle(), C2DRectangle(0, 0, 0, 0));
        EXPECT_EQ(C2DDoublePoint(), C2DDoublePoint(0.0, 0.0));
        EXPECT_EQ(C2DLine().from, C2DPoint());
        EXPECT_EQ(C2DLine().to, C2DPoint());
        EXPECT_EQ(C2DCircle().center, C2DPoint());
        EXPECT_EQ(C2DCircle().radius, 0);

        // Stored by value in vectors.
        std::vector<C2DRectangle> rectangles(3);
        EXPECT_EQ(rectangles[2], C2DRectangle(0, 0, 0, 0));
    }

    TEST(GeometryTest, ComparisonsAreComponentWise)
    {
        EXPECT_TRUE(C2DPoint(1, 2) == C2DPoint(1, 2));
        EXPECT_TRUE(C2DPoint(1, 2) != C2DPoint(2, 1));
        EXPECT_TRUE(C2DVector(1, 2) != C2DVector(1, 3));
        EXPECT_TRUE(C2DSize(4, 5) != C2DSize(5, 4));
        EXPECT_FALSE(C2DRectangle(1, 2, 3, 4) == C2DRectangle(1, 2, 3, 5));
        EXPECT_FALSE(C2DRectangle(1, 2, 3, 4) == C2DRectangle(0, 2, 3, 4));
        EXPECT_FALSE(C2DDoublePoint(0.5, 1.0) == C2DDoublePoint(0.5, 1.0 + 1e-12));
    }

    TEST(GeometryTest, AccessorsReadAndWriteTheComponents)
    {
        C2DPoint p(1, 2);
        p.SetX(7);
        p.SetY(-8);
        EXPECT_EQ(p.GetX(), 7);
        EXPECT_EQ(p.GetY(), -8);

        C2DVector v(3, 4);
        v.SetDX(-5);
        v.SetDY(6);
        EXPECT_EQ(v.GetDX(), -5);
        EXPECT_EQ(v.GetDY(), 6);

        // Layout cells bind the accessors by address.
        int (C2DPoint::*getX)() const = &C2DPoint::GetX;
        void (C2DVector::*setDY)(int) = &C2DVector::SetDY;
        (v.*setDY)(11);
        EXPECT_EQ((p.*getX)(), 7);
        EXPECT_EQ(v.dy, 11);
    }

    TEST(GeometryTest, VectorIsDifferenceOfPointsAndNegates)
    {
        C2DVector v(C2DPoint(1, 2), C2DPoint(4, 0));
        EXPECT_EQ(v, C2DVector(3, -2));
        EXPECT_EQ(&v.Negate(), &v);
        EXPECT_EQ(v, C2DVector(-3, 2));

        C2DPoint p(10, 10);
        (p += C2DVector(-3, 5)) += C2DVector(1, 1);
        EXPECT_EQ(p, C2DPoint(8, 16));
    }

    TEST(GeometryTest, RectangleFromCornersIncludesBoth)
    {
        const C2DRectangle r(C2DPoint(2, 3), C2DPoint(5, 7));
        EXPECT_EQ(r, C2DRectangle(2, 3, 4, 5));
        EXPECT_EQ(C2DRectangle(C2DPoint(2, 3), C2DSize(4, 5)), r);
        EXPECT_EQ(C2DRectangle(C2DPoint(3, 3), C2DPoint(3, 3)), C2DRectangle(3, 3, 1, 1));
    }

    struct InsideCase
    {
        C2DPoint point;
        C2DRectangle rectangle;
        bool inside;
    };

    class IsInsideTest : public ::testing::TestWithParam<InsideCase>
    {};

    TEST_P(IsInsideTest, FarEdgesAreOutside)
    {
        EXPECT_EQ(GetParam().point.IsInside(GetParam().rectangle), GetParam().inside);
    }

    INSTANTIATE_TEST_SUITE_P(Points, IsInsideTest,
                             ::testing::Values(InsideCase{{10, 20}, {10, 20, 5, 6}, true},  // origin
                                               InsideCase{{14, 25}, {10, 20, 5, 6}, true},  // last column and row
                                               InsideCase{{15, 20}, {10, 20, 5, 6}, false}, // left + width
                                               InsideCase{{10, 26}, {10, 20, 5, 6}, false}, // top + height
                                               InsideCase{{9, 20}, {10, 20, 5, 6}, false},
                                               InsideCase{{10, 19}, {10, 20, 5, 6}, false},
                                               InsideCase{{10, 20}, {10, 20, 0, 6}, false},  // width 0
                                               InsideCase{{10, 20}, {10, 20, 5, 0}, false},  // height 0
                                               InsideCase{{10, 20}, {10, 20, -5, 6}, false}, // not normalised
                                               // Edges past INT_MAX must not wrap round to negative values.
                                               InsideCase{{INT_MAX - 1, 0}, {INT_MAX - 5, 0, 10, 1}, true},
                                               InsideCase{{INT_MIN, 0}, {INT_MAX - 5, 0, 10, 1}, false}));

    TEST(GeometryTest, NormalizeFlipsNegativeSizes)
    {
        C2DRectangle r(10, 10, -4, -6);
        EXPECT_EQ(&r.Normalize(), &r);
        EXPECT_EQ(r, C2DRectangle(6, 4, 4, 6));

        C2DRectangle onlyWidth(10, 10, -4, 6);
        EXPECT_EQ(onlyWidth.Normalize(), C2DRectangle(6, 10, 4, 6));

        C2DRectangle unchanged(1, 2, 3, 0);
        EXPECT_EQ(unchanged.Normalize(), C2DRectangle(1, 2, 3, 0));
    }

    struct BinaryCase
    {
        C2DRectangle a;
        C2DRectangle b;
        C2DRectangle expected;
    };

    class IntersectionTest : public ::testing::TestWithParam<BinaryCase>
    {};

    TEST_P(IntersectionTest, GivesOverlapOrEmptyAtLargerOrigin)
    {
        const BinaryCase& c = GetParam();
        EXPECT_EQ(c.a.GetIntersection(c.b), c.expected);
        EXPECT_EQ(c.b.GetIntersection(c.a), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(
        Rectangles, IntersectionTest,
        ::testing::Values(BinaryCase{{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},
                          BinaryCase{{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
                          BinaryCase{{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
                          BinaryCase{{0, 0, 10, 10}, {10, 0, 5, 10}, {10, 0, 0, 10}},
                          BinaryCase{{0, 0, 10, 10}, {-5, 12, 30, 4}, {0, 12, 10, 0}},
                          BinaryCase{{INT_MAX - 10, 0, 100, 10}, {INT_MAX - 5, 0, 100, 10}, {INT_MAX - 5, 0, 95, 10}}));

    class UnionTest : public ::testing::TestWithParam<BinaryCase>
    {};

    TEST_P(UnionTest, StretchesToBothOrigins)
    {
        const BinaryCase& c = GetParam();
        C2DRectangle r = c.a;
        EXPECT_EQ(&r.Union(c.b), &r);
        EXPECT_EQ(r, c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(Rectangles, UnionTest,
                             ::testing::Values(BinaryCase{{0, 0, 10, 10}, {100, 100, 0, 0}, {0, 0, 100, 100}},
                                               BinaryCase{{100, 100, 0, 0}, {0, 0, 10, 10}, {0, 0, 100, 100}},
                                               BinaryCase{{0, 0, 10, 10}, {5, -5, 2, 2}, {0, -5, 10, 15}},
                                               BinaryCase{{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
                                               BinaryCase{{0, 0, -10, 5}, {0, 0, -3, 5}, {0, 0, 0, 5}}));

    class ExcludeTest : public ::testing::TestWithParam<BinaryCase>
    {};

    TEST_P(ExcludeTest, RemovesOnlyFullStrips)
    {
        const BinaryCase& c = GetParam();
        C2DRectangle r = c.a;
        EXPECT_EQ(&r.Exclude(c.b), &r);
        EXPECT_EQ(r, c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(
        Rectangles, ExcludeTest,
        ::testing::Values(BinaryCase{{0, 0, 10, 10}, {5, -1, 10, 20}, {0, 0, 5, 10}},   // right strip
                          BinaryCase{{0, 0, 10, 10}, {-3, 0, 5, 10}, {2, 0, 8, 10}},    // left strip
                          BinaryCase{{0, 0, 10, 10}, {-1, -1, 20, 4}, {0, 3, 10, 7}},   // top strip
                          BinaryCase{{0, 0, 10, 10}, {0, 6, 10, 9}, {0, 0, 10, 6}},     // bottom strip
                          BinaryCase{{0, 0, 10, 10}, {3, 3, 2, 2}, {0, 0, 10, 10}},     // hole
                          BinaryCase{{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 10, 10}},   // corner
                          BinaryCase{{0, 0, 10, 10}, {3, 0, 2, 10}, {0, 0, 10, 10}},    // middle column
                          BinaryCase{{0, 0, 10, 10}, {10, 0, 5, 10}, {0, 0, 10, 10}},   // touches the right edge
                          BinaryCase{{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 10, 10}},   // apart
                          BinaryCase{{0, 0, 10, 10}, {-1, -1, 12, 12}, {0, 11, 10, 0}}, // covered completely
                          BinaryCase{{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 10, 10, 0}}));

    TEST(GeometryTest, OffsetMovesRectangleLineAndCircle)
    {
        C2DRectangle r(1, 2, 3, 4);
        EXPECT_EQ(&r.Offset(C2DVector(10, -10)), &r);
        EXPECT_EQ(r, C2DRectangle(11, -8, 3, 4));

        C2DLine line(C2DPoint(0, 0), C2DPoint(5, 6));
        line.Offset(C2DVector(1, 2));
        EXPECT_EQ(line.from, C2DPoint(1, 2));
        EXPECT_EQ(line.to, C2DPoint(6, 8));

        C2DCircle circle(C2DPoint(10, 20), 3);
        circle.Offset(C2DVector(-10, 5));
        EXPECT_EQ(circle.center, C2DPoint(0, 25));
        EXPECT_EQ(circle.radius, 3);
    }

    TEST(GeometryTest, CircleBoundingRectangleSpansTwoRadii)
    {
        EXPECT_EQ(C2DCircle(C2DPoint(10, 20), 3).GetBoundingRectangle(), C2DRectangle(7, 17, 6, 6));
        EXPECT_EQ(C2DCircle(C2DPoint(0, 0), 0).GetBoundingRectangle(), C2DRectangle(0, 0, 0, 0));
    }

    TEST(GeometryTest, ExtremeComponentsWrapWithoutUndefinedBehaviour)
    {
        // Nothing checks for overflow; under the sanitizers these must still be defined.
        C2DVector v(INT_MIN, INT_MAX);
        v.Negate();
        EXPECT_EQ(v, C2DVector(INT_MIN, -INT_MAX));

        C2DPoint p(INT_MAX, INT_MIN);
        p += C2DVector(1, -1);
        EXPECT_EQ(p, C2DPoint(INT_MIN, INT_MAX));

        EXPECT_EQ(C2DVector(C2DPoint(INT_MAX, 0), C2DPoint(INT_MIN, 0)), C2DVector(1, 0));

        C2DRectangle r(INT_MIN, 0, INT_MIN, 0);
        r.Normalize();
        EXPECT_EQ(r, C2DRectangle(0, 0, INT_MIN, 0));

        C2DRectangle wide(INT_MIN, 0, 1, 1);
        wide.Union(C2DRectangle(INT_MAX, 0, 1, 1));
        EXPECT_EQ(wide.origin, C2DPoint(INT_MIN, 0));
    }
} // namespace GeometryTest
