/*
 * Feeds point sets to TriangulateDelaunay and checks the returned index list, where three entries
 * form one triangle and index i means the point at xy[2i], xy[2i + 1]. ExpectTiling and
 * ExpectEmptyCircumcircles judge a result by its geometry, because a set with four points on one
 * circle has more than one right answer and no fixed list of triangles can be expected. The tests
 * go from plain shapes to hull edges, duplicates, degenerate input and extreme magnitudes, and
 * pair the tiling check with a count of the points used.
 */
#include "Pellam/Math/DelaunayTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace DelaunayTriangulationTest
{
    using Pellam::Math::TriangulateDelaunay;

    // Cross product of the edges a-b and a-c: twice the area, positive when a, b, c run
    // counter-clockwise with y up. For (0,0), (1,0), (0,1) it gives 1, for the reverse order -1.
    double SignedArea2(const std::vector<double>& xy, int a, int b, int c)
    {
        return (xy[2 * b] - xy[2 * a]) * (xy[2 * c + 1] - xy[2 * a + 1]) -
               (xy[2 * c] - xy[2 * a]) * (xy[2 * b + 1] - xy[2 * a + 1]);
    }

    // Checks what every triangulation must give: indices in range, each triangle clockwise (y up) and of
    // non-zero area, and triangles that tile the hull (their areas add up to the hull's area).
    void ExpectTiling(const std::vector<double>& xy, const std::vector<int>& triangles, double hullArea)
    {
        // The loop below reads three entries per step, so an incomplete last triangle must stop
        // the helper here.
        ASSERT_EQ(triangles.size() % 3, 0u);
        const int count = static_cast<int>(xy.size() / 2);
        double total = 0.0;
        for (std::size_t t = 0; t < triangles.size(); t += 3)
        {
            for (int k = 0; k < 3; ++k)
            {
                // Both bounds are fatal checks, since the area below uses the indices to read xy.
                ASSERT_GE(triangles[t + k], 0);
                ASSERT_LT(triangles[t + k], count);
            }
            const double area2 = SignedArea2(xy, triangles[t], triangles[t + 1], triangles[t + 2]);
            EXPECT_LT(area2, 0.0) << "triangle " << t / 3 << " is not clockwise";
            // Clockwise areas are negative, so -0.5 turns twice the signed area into a positive
            // share: -1 adds 0.5. A triangle with the wrong winding lowers the sum.
            total += -0.5 * area2;
        }
        // The tolerance is relative to the hull. Gaps make the sum too small and overlaps make it
        // too large.
        EXPECT_NEAR(total, hullArea, 1e-9 * hullArea);
    }

    // No input point lies strictly inside the circumcircle of a triangle.
    void ExpectEmptyCircumcircles(const std::vector<double>& xy, const std::vector<int>& triangles)
    {
        const std::size_t count = xy.size() / 2;
        for (std::size_t t = 0; t < triangles.size(); t += 3)
        {
            const int a = triangles[t];
            const int b = triangles[t + 1];
            const int c = triangles[t + 2];
            // The triangle's own corners are tested too. One row of the determinant is then zero,
            // which gives 0 and passes.
            for (std::size_t p = 0; p < count; ++p)
            {
                // Taking p as the origin keeps the numbers small and reduces the test to a 3x3
                // determinant of x, y and squared distance.
                const double dx[3] = {xy[2 * a] - xy[2 * p], xy[2 * b] - xy[2 * p], xy[2 * c] - xy[2 * p]};
                const double dy[3] = {xy[2 * a + 1] - xy[2 * p + 1], xy[2 * b + 1] - xy[2 * p + 1],
                                      xy[2 * c + 1] - xy[2 * p + 1]};
                double lifted[3];
                for (int k = 0; k < 3; ++k)
                {
                    lifted[k] = dx[k] * dx[k] + dy[k] * dy[k];
                }
                // For a clockwise triangle the determinant is negative when p lies inside the circle.
                const double inCircle = dx[0] * (dy[1] * lifted[2] - lifted[1] * dy[2]) -
                                        dy[0] * (dx[1] * lifted[2] - lifted[1] * dx[2]) +
                                        lifted[0] * (dx[1] * dy[2] - dy[1] * dx[2]);
                // Points on the circle give 0 up to rounding, so the bound lies slightly below
                // zero. The bound is absolute and suits coordinates of moderate size, such as
                // those of the two tests that call this.
                EXPECT_GE(inCircle, -1e-9) << "point " << p << " inside the circle of triangle " << t / 3;
            }
        }
    }

    // The set drops repeated indices, so its size is the number of distinct points that serve as a
    // vertex.
    std::set<int> UsedPoints(const std::vector<int>& triangles)
    {
        return std::set<int>(triangles.begin(), triangles.end());
    }

    TEST(DelaunayTriangulationTest, SquareGivesTwoTrianglesOverAllCorners)
    {
        const std::vector<double> square = {0, 0, 1, 0, 0, 1, 1, 1};
        const std::vector<int> triangles = TriangulateDelaunay(square);
        ASSERT_EQ(triangles.size(), 6u);
        ExpectTiling(square, triangles, 1.0);
        EXPECT_EQ(UsedPoints(triangles), (std::set<int>{0, 1, 2, 3}));
    }

    TEST(DelaunayTriangulationTest, ThreePointsGiveOneTriangle)
    {
        // A right triangle with legs 2 and 1, hence the area of 1.
        const std::vector<double> points = {0, 0, 2, 0, 0, 1};
        const std::vector<int> triangles = TriangulateDelaunay(points);
        ASSERT_EQ(triangles.size(), 3u);
        ExpectTiling(points, triangles, 1.0);
    }

    TEST(DelaunayTriangulationTest, CocircularGridTilesItsBox)
    {
        std::vector<double> grid;
        for (int row = 0; row < 10; ++row)
        {
            for (int column = 0; column < 10; ++column)
            {
                grid.push_back(column);
                grid.push_back(row);
            }
        }
        const std::vector<int> triangles = TriangulateDelaunay(grid);
        // Ten points a side make 9 x 9 = 81 cells of two triangles each, so 162 triangles or 486
        // indices. The corners of a cell share a circle, and either diagonal is accepted.
        EXPECT_EQ(triangles.size(), 2u * 81u * 3u);
        ExpectTiling(grid, triangles, 81.0);
        EXPECT_EQ(UsedPoints(triangles).size(), 100u);
        ExpectEmptyCircumcircles(grid, triangles);
    }

    TEST(DelaunayTriangulationTest, ScatteredPointsMeetTheDelaunayCondition)
    {
        // Corners fix the hull; the rest are pseudo-random points inside.
        std::vector<double> points = {-1, -1, 1, -1, -1, 1, 1, 1};
        // A fixed start value gives the same points on each run, and the unsigned arithmetic wraps
        // modulo 2^32 by definition.
        std::uint32_t state = 12345;
        const auto next = [&state]() {
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^24 lie in [0, 1), which maps to [-0.9, 0.9), strictly
            // inside the corners at -1 and 1.
            return (static_cast<double>(state >> 8) / 16777216.0) * 1.8 - 0.9;
        };
        for (int i = 0; i < 60; ++i)
        {
            points.push_back(next());
            points.push_back(next());
        }
        const std::vector<int> triangles = TriangulateDelaunay(points);
        ExpectTiling(points, triangles, 4.0);
        EXPECT_EQ(UsedPoints(triangles).size(), 64u);
        // Euler: 2n - 2 - h triangles for n points with h on the hull.
        EXPECT_EQ(triangles.size(), 3u * (2u * 64u - 2u - 4u));
        ExpectEmptyCircumcircles(points, triangles);
    }

    TEST(DelaunayTriangulationTest, PointsOnAHullEdgeAreVertices)
    {
        // The map puts samples on the edges of the box spanned by its corners: they must not vanish.
        const std::vector<double> points = {-1, -0.5, 1, -0.5, -1, 0.5, 1, 0.5, 1, 0, -1, 0, 0, 0.5, 0, -0.5};
        const std::vector<int> triangles = TriangulateDelaunay(points);
        ExpectTiling(points, triangles, 2.0);
        // The four corners alone would already tile the area of 2, so this count is what shows
        // that the four edge midpoints were kept.
        EXPECT_EQ(UsedPoints(triangles).size(), 8u);
    }

    TEST(DelaunayTriangulationTest, DegenerateInputGivesNoTriangle)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const struct
        {
            const char* name;
            std::vector<double> coordinates;
        } cases[] = {
            {"nothing", {}},
            {"one point", {1, 2}},
            {"two points", {0, 0, 1, 1}},
            {"odd count", {0, 0, 1, 1, 2}},
            {"diagonal line", {0, 0, 1, 1, 2, 2, 3, 3, -5, -5}},
            {"horizontal line", {0, 3, 7, 3, 2, 3, -1, 3}},
            {"one position", {4, 4, 4, 4, 4, 4, 4, 4}},
            {"origin only", {0, 0, 0, 0, 0, 0}},
            {"two positions", {0, 0, 1, 1, 0, 0, 1, 1, 0, 0}},
            {"NaN", {0, 0, 1, 0, 0, nan, 1, 1}},
            {"infinity", {0, 0, 1, 0, 0, 1, inf, 1}},
            {"negative infinity", {-inf, 0, 1, 0, 0, 1}},
        };
        // The NaN and infinity cases hold three finite points that would form a triangle: one bad
        // coordinate must empty the whole result.
        for (const auto& c : cases)
        {
            EXPECT_TRUE(TriangulateDelaunay(c.coordinates).empty()) << c.name;
        }
    }

    TEST(DelaunayTriangulationTest, FailuresPrintNothing)
    {
        // Capturing starts here and lasts until GetCapturedStderr below. A line, a single position
        // and a valid square run in between.
        testing::internal::CaptureStderr();
        TriangulateDelaunay({0, 0, 1, 1, 2, 2, 3, 3});
        TriangulateDelaunay({1, 1, 1, 1, 1, 1, 1, 1});
        TriangulateDelaunay({0, 0, 1, 0, 0, 1, 1, 1});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());
    }

    TEST(DelaunayTriangulationTest, DuplicatedPointsAppearOnce)
    {
        // Every corner of the square twice, one of them three times.
        const std::vector<double> points = {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1};
        const std::vector<int> triangles = TriangulateDelaunay(points);
        ASSERT_EQ(triangles.size(), 6u);
        ExpectTiling(points, triangles, 1.0);
        // Compares positions and not indices, because the copy that stands for a corner is left
        // open: (1, 1) may appear as 3, 7 or 8.
        std::set<std::pair<double, double>> positions;
        for (const int index : triangles)
        {
            positions.insert({points[2 * index], points[2 * index + 1]});
        }
        EXPECT_EQ(positions.size(), 4u);
    }

    TEST(DelaunayTriangulationTest, ExtremeMagnitudesTriangulate)
    {
        const std::vector<double> unit = {0, 0, 1, 0, 0, 1, 1, 1, 0.5, 0.25};
        // Squares of 1e300 overflow and squares of 1e-300 vanish. At 1e154 a square still fits but
        // a product of two squares does not, and 0x1p-1030 makes the coordinates subnormal.
        for (const double scale : {1e300, 1e-300, 1e154, 0x1p-1030})
        {
            std::vector<double> points;
            for (const double value : unit)
            {
                points.push_back(value * scale);
            }
            const std::vector<int> triangles = TriangulateDelaunay(points);
            // Areas would overflow or vanish at these magnitudes: check the shape on the unit copy.
            ExpectTiling(unit, triangles, 1.0);
            EXPECT_EQ(UsedPoints(triangles).size(), 5u) << scale;
        }
    }

    TEST(DelaunayTriangulationTest, FarFromTheOriginTriangulates)
    {
        // The square with its inner point, moved by 1e6 on both axes. There x² + y² is about 2e12,
        // where neighbouring doubles lie about 0.00024 apart, so a method that works on raw
        // squares loses precision. The coordinates themselves are exact.
        const std::vector<double> points = {1e6,     1e6,     1e6 + 1, 1e6,       1e6,
                                            1e6 + 1, 1e6 + 1, 1e6 + 1, 1e6 + 0.5, 1e6 + 0.25};
        const std::vector<int> triangles = TriangulateDelaunay(points);
        ExpectTiling(points, triangles, 1.0);
        EXPECT_EQ(UsedPoints(triangles).size(), 5u);
    }
} // namespace DelaunayTriangulationTest
