/*
 * Feeds small SVG documents to ReadSVGText and checks the picture that comes back: its size,
 * outlines, paints, opacities, flags and gradients. Most tests are tables whose markup goes
 * through Read, which adds the root element. Outlines are flat lists of x and y in which a start
 * point is followed by three points per cubic segment, so n segments make 3n + 1 points. Bounds,
 * PointAt and OnCurve reduce such a list to what a test compares, and Geometry turns a gradient's
 * transform back into points. Counts are asserted before anything is indexed by them.
 */
#include "Pellam/Graphics/SVGReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace SVGReaderTest
{
    namespace PG = Pellam::Graphics;

    // The attributes replace the default as a whole, so an empty string gives a root without any
    // size. With the default of 100 by 100 a percentage equals the number of pixels, as in width
    // 50% giving 50. The xlink prefix is declared here for bodies that use it in references.
    std::unique_ptr<PG::CSVGPicture> Read(const std::string& body,
                                          const std::string& attributes = "width='100' height='100'")
    {
        return PG::ReadSVGText("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " +
                               attributes + ">" + body + "</svg>");
    }

    // Coordinates are widened to double, so the picture's floats are compared with the expected
    // values without a second rounding.
    struct CPoint
    {
        double x;
        double y;
    };

    struct CBox
    {
        // The box starts inside out, so the first point replaces all four sides. A shape without
        // points leaves it that way, with the minimum above the maximum.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    };

    // Takes control points into account as well as the points on the curve. For lines and quarter
    // circles this is still the box of the drawn outline, since their controls do not stick out of
    // it; for other curves it may be larger.
    CBox Bounds(const PG::CSVGShape& shape)
    {
        CBox box;
        for (const PG::CSVGPath& path : shape.paths)
            for (std::size_t i = 0; i + 1 < path.points.size(); i += 2)
            {
                box.minX = std::min<double>(box.minX, path.points[i]);
                box.maxX = std::max<double>(box.maxX, path.points[i]);
                box.minY = std::min<double>(box.minY, path.points[i + 1]);
                box.maxY = std::max<double>(box.maxY, path.points[i + 1]);
            }
        return box;
    }

    // The index counts points, not numbers: point 2 is stored at positions 4 and 5. Nothing checks
    // the range here, so callers compare the point count or the shape first.
    CPoint PointAt(const PG::CSVGPath& path, int index)
    {
        return {path.points[2 * index], path.points[2 * index + 1]};
    }

    // The points segments end on: the start, then every third point.
    std::vector<CPoint> OnCurve(const PG::CSVGPath& path)
    {
        std::vector<CPoint> points;
        // A path of 7 points has two segments, and indices 0, 3 and 6 give the three points that
        // the segments start and end on.
        for (int i = 0; i < path.GetPointCount(); i += 3)
            points.push_back(PointAt(path, i));
        return points;
    }

    // The tolerance covers float rounding in the reader. Gradient tests pass 1e-3 because their
    // points come out of an inverted matrix, which magnifies such errors.
    void ExpectPoint(CPoint actual, CPoint expected, double tolerance = 1e-4)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
    }

    // The picture-space geometry a gradient's transform stands for, as the renderer takes it: the inverse of the
    // transform maps (0, 0) to the start or centre and (0, 1) to the end or a point on the circle; its linear part maps
    // (fx, fy) to the focal point.
    struct CGradientGeometry
    {
        CPoint origin;
        CPoint unitY;
        // The distance that (0, 1) moves from the origin, which is the circle's radius for a
        // radial gradient. Linear cases do not look at it.
        double radius;
        // A position in the picture, not an offset from the centre: the linear part alone already
        // gives it, so the origin must not be added.
        CPoint focal;
    };

    // Inverts the matrix that maps x to a*x + c*y + e and y to b*x + d*y + f. Take 0.1, 0, 0, 0.1,
    // -5, -5 with fx = 5 and fy = 4.5: the inverse scales by 10 and moves by 50, so the origin is
    // (50, 50), unitY is (50, 60), the radius is 10 and the focal point is (50, 45).
    CGradientGeometry Geometry(const PG::CSVGGradient& gradient)
    {
        const double a = gradient.xform[0], b = gradient.xform[1], c = gradient.xform[2], d = gradient.xform[3],
                     e = gradient.xform[4], f = gradient.xform[5];
        // One over the determinant, 1 / 0.01 = 100 in the example above. The matrix must be
        // invertible; a determinant of 0 would fill the geometry with infinities or NaN, and the
        // comparisons would fail.
        const double k = 1.0 / (a * d - b * c);
        const double ia = d * k, ib = -b * k, ic = -c * k, id = a * k, ie = (c * f - d * e) * k,
                     iff = (b * e - a * f) * k;
        CGradientGeometry geometry;
        geometry.origin = {ie, iff};
        geometry.unitY = {ic + ie, id + iff};
        geometry.radius = std::hypot(ic, id);
        geometry.focal = {ia * gradient.fx + ic * gradient.fy, ib * gradient.fx + id * gradient.fy};
        return geometry;
    }

    // An inch is 96 pixels, 2.54 cm, 25.4 mm, 72 points or 6 picas, so those rows all give 96, and
    // unit names are read in either case. Where a side is not given, or is auto, the view box
    // supplies it; a percentage is taken of the view box, so 50% of 40 gives 20.
    TEST(SVGReaderTest, TheSizeIsInPixelsAt96PerInch)
    {
        const struct
        {
            const char* m_Attributes;
            const char* m_Body;
            // Width and height are settled separately. In the last row 1e400 is not a usable
            // number, so the width falls back on the drawing's reach of 7, while the height keeps
            // the 10 that was written.
            float m_Width;
            float m_Height;
        } cases[] = {
            {"width='100' height='50'", "", 100.0f, 50.0f},
            {"width='100px' height='2.5'", "", 100.0f, 2.5f},
            {"width='1in' height='2.54cm'", "", 96.0f, 96.0f},
            {"width='72pt' height='25.4mm'", "", 96.0f, 96.0f},
            {"width='6pc' height='1IN'", "", 96.0f, 96.0f},
            {"viewBox='0 0 40 20'", "", 40.0f, 20.0f},
            {"width='50%' viewBox='0 0 40 20'", "", 20.0f, 20.0f},
            {"width='auto' height='30' viewBox='5 5 40 20'", "", 40.0f, 30.0f},
            // Nothing says: as far as the drawing reaches from the origin.
            {"", "<rect x='10' y='2' width='20' height='10'/>", 30.0f, 12.0f},
            {"width='1e400' height='10'", "<rect width='7' height='3'/>", 7.0f, 10.0f},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Attributes);
            const auto picture = Read(test.m_Body, test.m_Attributes);
            ASSERT_NE(picture, nullptr);
            // Conversions such as 2.54 cm to 96 pixels may be off in the last bits, which this
            // comparison allows for.
            EXPECT_FLOAT_EQ(picture->width, test.m_Width);
            EXPECT_FLOAT_EQ(picture->height, test.m_Height);
        }
    }

    // Meet takes the smaller of the scales 200/10 = 20 and 100/10 = 10, which gives a square of
    // 100 and leaves 100 spare in width: xMin, xMid and xMax move it by 0, 50 and 100. Slice takes
    // the larger, which gives a square of 200 that overflows the height by 100, so yMin, yMid and
    // yMax move it by 0, -50 and -100. None uses both scales and fills the viewport. An empty
    // value counts as xMidYMid meet.
    TEST(SVGReaderTest, TheViewBoxIsPlacedAsPreserveAspectRatioSays)
    {
        // A 10 × 10 view box in a 200 × 100 viewport, filled by a rectangle.
        const struct
        {
            const char* m_Placement;
            CBox m_Box;
        } cases[] = {
            {"", {50, 0, 150, 100}},
            {"xMidYMid", {50, 0, 150, 100}},
            {"xMinYMin meet", {0, 0, 100, 100}},
            {"xMaxYMax", {100, 0, 200, 100}},
            {"xMinYMid slice", {0, -50, 200, 150}},
            {"xMidYMin slice", {0, 0, 200, 200}},
            {"xMidYMax slice", {0, -100, 200, 100}},
            {"defer xMaxYMin meet", {100, 0, 200, 100}},
            {"none", {0, 0, 200, 100}},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Placement);
            // The rectangle and the view box both start at (5, 5), so a reader that forgot to
            // subtract the view box's origin would be off by 50 at scale 10.
            const auto picture = Read("<rect x='5' y='5' width='10' height='10'/>",
                                      std::string("width='200' height='100' viewBox='5 5 10 10' "
                                                  "preserveAspectRatio='") +
                                          test.m_Placement + "'");
            ASSERT_NE(picture, nullptr);
            ASSERT_EQ(picture->shapes.size(), 1u);
            const CBox box = Bounds(picture->shapes[0]);
            EXPECT_NEAR(box.minX, test.m_Box.minX, 1e-4);
            EXPECT_NEAR(box.minY, test.m_Box.minY, 1e-4);
            EXPECT_NEAR(box.maxX, test.m_Box.maxX, 1e-4);
            EXPECT_NEAR(box.maxY, test.m_Box.maxY, 1e-4);
        }
    }

    // Lines, curves and arcs all end up as cubic segments, so a row can state its result as point
    // counts. Three lines and the segment added by z are four segments, 1 + 3 * 4 = 13 points; if
    // the path has already returned to its start, z marks it closed and adds nothing.
    TEST(SVGReaderTest, PathCommandsBecomeCubicSegments)
    {
        const struct
        {
            // Further pairs after a move are lines, relative ones if the move was relative. Arc
            // flags are single digits that may run into the next number: 0120 0 holds the flags 0
            // and 1 and then the point (20, 0). Data must begin with a move, and a move without a
            // segment leaves no shape.
            const char* m_Data;
            std::vector<int> m_PointCounts; // per sub-path
            std::vector<bool> m_Closed;
            // Further sub-paths are checked by count and closing alone. For the arcs the middle
            // point tells the direction: y grows downwards, so (10, -10) is the top of the circle
            // and is reached with sweep flag 1, (10, 10) the bottom with flag 0. A radius of 1
            // cannot span a distance of 20 and is scaled up to 10, which gives the same points.
            std::vector<CPoint> m_FirstPathOnCurve;
        } cases[] = {
            {"M10 20 L30 40", {4}, {false}, {{10, 20}, {30, 40}}},
            {"m10 20 l20 20", {4}, {false}, {{10, 20}, {30, 40}}},
            {"M10 20 30 40 50 20", {7}, {false}, {{10, 20}, {30, 40}, {50, 20}}},
            {"m10 20 20 20 20 -20", {7}, {false}, {{10, 20}, {30, 40}, {50, 20}}},
            // A close adds the segment back to the start, unless the path is there already.
            {"M0 0 H10 V10 h-10 z", {13}, {true}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
            {"M0 0 L10 0 L0 0 Z", {7}, {true}, {{0, 0}, {10, 0}, {0, 0}}},
            {"M0 0 v10 H5", {7}, {false}, {{0, 0}, {0, 10}, {5, 10}}},
            {"M0 0 C1 2 3 4 5 6 S9 10 11 12", {7}, {false}, {{0, 0}, {5, 6}, {11, 12}}},
            {"M0 0 Q10 0 10 10 T20 20", {7}, {false}, {{0, 0}, {10, 10}, {20, 20}}},
            // Half circles: two quarter turns each, through the top or the bottom.
            {"M0 0 A10 10 0 0 1 20 0", {7}, {false}, {{0, 0}, {10, -10}, {20, 0}}},
            {"M0 0 a10 10 0 1 0 20 0", {7}, {false}, {{0, 0}, {10, 10}, {20, 0}}},
            {"M0 0 A10 10 0 0120 0", {7}, {false}, {{0, 0}, {10, -10}, {20, 0}}},
            // Radii too small to reach are scaled up; a zero radius is a line.
            {"M0 0 A1 1 0 0 1 20 0", {7}, {false}, {{0, 0}, {10, -10}, {20, 0}}},
            {"M0 0 A0 10 0 0 1 20 0", {4}, {false}, {{0, 0}, {20, 0}}},
            {"M0 0 A10 10 0 0 1 0 0", {}, {}, {}},
            {"M0 0 L10 10 M20 20 L30 30", {4, 4}, {false, false}, {{0, 0}, {10, 10}}},
            // After a close the next command starts at the closed path's start.
            {"M5 5 L10 5 L10 10 Z L20 20", {10, 4}, {true, false}, {{5, 5}, {10, 5}, {10, 10}, {5, 5}}},
            {"M5 5 L10 5 z m10 10 l5 0", {7, 4}, {true, false}, {{5, 5}, {10, 5}, {5, 5}}},
            // Compact numbers.
            {"M0,0L10-5", {4}, {false}, {{0, 0}, {10, -5}}},
            {"M.5.5L1.5.5", {4}, {false}, {{0.5, 0.5}, {1.5, 0.5}}},
            {"M1e1 0L2E1 +3", {4}, {false}, {{10, 0}, {20, 3}}},
            // An error ends the data; what came before stays.
            {"M0 0 L10 0 X 5 5 L20 20", {4}, {false}, {{0, 0}, {10, 0}}},
            {"M0 0 L10 0 L1e400 0", {4}, {false}, {{0, 0}, {10, 0}}},
            {"M0 0 L10", {}, {}, {}},
            {"L10 10 L20 20", {}, {}, {}},
            {"M10 10", {}, {}, {}},
            {"M0 0 L10 0 Z 5 5", {7}, {true}, {{0, 0}, {10, 0}, {0, 0}}},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Data);
            const auto picture = Read(std::string("<path d='") + test.m_Data + "'/>");
            ASSERT_NE(picture, nullptr);
            // An empty list of counts stands for data that leaves no shape, so there is nothing
            // further to compare in that row.
            if (test.m_PointCounts.empty())
            {
                EXPECT_TRUE(picture->shapes.empty());
                continue;
            }
            ASSERT_EQ(picture->shapes.size(), 1u);
            const PG::CSVGShape& shape = picture->shapes[0];
            // The loop below indexes the row's counts and closed flags by path, so the numbers of
            // paths must agree first.
            ASSERT_EQ(shape.paths.size(), test.m_PointCounts.size());
            for (std::size_t i = 0; i < shape.paths.size(); ++i)
            {
                EXPECT_EQ(shape.paths[i].GetPointCount(), test.m_PointCounts[i]) << i;
                EXPECT_EQ(shape.paths[i].closed, test.m_Closed[i]) << i;
            }
            const std::vector<CPoint> onCurve = OnCurve(shape.paths[0]);
            ASSERT_EQ(onCurve.size(), test.m_FirstPathOnCurve.size());
            for (std::size_t i = 0; i < onCurve.size(); ++i)
                ExpectPoint(onCurve[i], test.m_FirstPathOnCurve[i]);
        }
    }

    // The quadratic from (30, 60) over (30, 0) to (60, 0) gets the controls (30, 20) and (40, 0).
    // T reflects (30, 0) about (60, 0) to (90, 0), which leads to (80, 0) and (90, 10). S reflects
    // (100, 50) about (110, 50) and uses the result, (120, 50), as its first control.
    TEST(SVGReaderTest, LinesAndQuadraticCurvesAreExactCubics)
    {
        // A line's controls at a third and two thirds; a quadratic's at two thirds towards its control point; S and
        // T reflect the control point before them.
        const auto picture = Read("<path d='M0 0 L30 60 Q30 0 60 0 T90 30 C90 40 100 50 110 50 S130 70 130 80'/>");
        ASSERT_NE(picture, nullptr);
        const PG::CSVGPath& path = picture->shapes.at(0).paths.at(0);
        // Five segments from one start make 1 + 3 * 5 = 16 points. The loop reads that many
        // without a check of its own.
        ASSERT_EQ(path.GetPointCount(), 16);
        const CPoint expected[] = {{0, 0},   {10, 20}, {20, 40}, {30, 60},  {30, 20},  {40, 0},   {60, 0},   {80, 0},
                                   {90, 10}, {90, 30}, {90, 40}, {100, 50}, {110, 50}, {120, 50}, {130, 70}, {130, 80}};
        for (int i = 0; i < 16; ++i)
        {
            SCOPED_TRACE(i);
            ExpectPoint(PointAt(path, i), expected[i]);
        }
    }

    // The point counts show how an outline is built. A plain rectangle has four lines, 13 points;
    // rounded corners add four quarter turns, 25 points. A radius given for one axis holds for the
    // other too. With ry 5 on a height of 10 the upright sides vanish, which leaves four turns and
    // two lines, 19 points. Circles and ellipses are four quarter turns that start at the
    // rightmost point. A polygon gets a closing segment and a polyline does not.
    TEST(SVGReaderTest, BasicShapesAreOutlinedClockwiseFromTheirStart)
    {
        const struct
        {
            const char* m_Element;
            int m_PointCount; // 0: no shape
            bool m_Closed;
            CPoint m_Start;
            CBox m_Box;
        } cases[] = {
            {"<rect x='1' y='2' width='3' height='4'/>", 13, true, {1, 2}, {1, 2, 4, 6}},
            {"<rect x='0' y='0' width='20' height='10' rx='2'/>", 25, true, {2, 0}, {0, 0, 20, 10}},
            // Radii beyond half a side stop there: four corners and no straight part.
            {"<rect width='4' height='4' rx='10'/>", 13, true, {2, 0}, {0, 0, 4, 4}},
            {"<rect width='20' height='10' ry='5'/>", 19, true, {5, 0}, {0, 0, 20, 10}},
            {"<rect width='0' height='4'/>", 0, false, {}, {}},
            {"<rect width='-3' height='4'/>", 0, false, {}, {}},
            {"<rect width='50%' height='10%'/>", 13, true, {0, 0}, {0, 0, 50, 10}},
            {"<circle cx='5' cy='6' r='5'/>", 13, true, {10, 6}, {0, 1, 10, 11}},
            {"<circle r='0'/>", 0, false, {}, {}},
            {"<ellipse cx='10' cy='10' rx='4' ry='2'/>", 13, true, {14, 10}, {6, 8, 14, 12}},
            {"<line x1='1' y1='2' x2='3' y2='5' stroke='black'/>", 4, false, {1, 2}, {1, 2, 3, 5}},
            {"<polyline points='0,0 10,0 10,10'/>", 7, false, {0, 0}, {0, 0, 10, 10}},
            {"<polygon points='0,0 10,0 10,10'/>", 10, true, {0, 0}, {0, 0, 10, 10}},
            // An odd number at the end is dropped.
            {"<polygon points='0 0 10 0 10'/>", 7, true, {0, 0}, {0, 0, 10, 0}},
            {"<polyline points='5 5'/>", 0, false, {}, {}},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Element);
            const auto picture = Read(test.m_Element);
            ASSERT_NE(picture, nullptr);
            // Sides or radii of zero, negative sides and a single point give no shape at all, and
            // such rows carry no outline to compare.
            if (test.m_PointCount == 0)
            {
                EXPECT_TRUE(picture->shapes.empty());
                continue;
            }
            ASSERT_EQ(picture->shapes.size(), 1u);
            ASSERT_EQ(picture->shapes[0].paths.size(), 1u);
            const PG::CSVGPath& path = picture->shapes[0].paths[0];
            EXPECT_EQ(path.GetPointCount(), test.m_PointCount);
            EXPECT_EQ(path.closed, test.m_Closed);
            ExpectPoint(PointAt(path, 0), test.m_Start);
            // The control points of quarter circles stay inside the box of the shape.
            const CBox box = Bounds(picture->shapes[0]);
            EXPECT_NEAR(box.minX, test.m_Box.minX, 1e-4);
            EXPECT_NEAR(box.minY, test.m_Box.minY, 1e-4);
            EXPECT_NEAR(box.maxX, test.m_Box.maxX, 1e-4);
            EXPECT_NEAR(box.maxY, test.m_Box.maxY, 1e-4);
        }
    }

    // The picture has no transform of its own: the points are stored already transformed. Under
    // matrix(1 2 3 4 5 6) the point (1, 1) goes to (1 + 3 + 5, 2 + 4 + 6) = (9, 12). In
    // translate(10) scale(2) the x of 1 is doubled first and then moved to 12; the other way round
    // it is moved to 11 and doubled to 22.
    TEST(SVGReaderTest, TransformsAreAppliedToThePoints)
    {
        const struct
        {
            const char* m_Markup; // a path from (1, 1) to (2, 1) under it
            CPoint m_Start;
            // The width is scaled by the mean length of the two transformed unit axes. scale(2 4)
            // gives 2 * (2 + 4) / 2 = 6, and skewX(45) has axes of length 1 and sqrt(2). For the
            // matrix above, (1, 2) and (3, 4) have the lengths sqrt(5) and 5. Rotations and moves
            // leave the width alone.
            float m_StrokeWidth; // of a 2 wide stroke
        } cases[] = {
            {"transform='translate(10)'", {11, 1}, 2.0f},
            {"transform='translate(10,20)'", {11, 21}, 2.0f},
            {"transform='scale(2)'", {2, 2}, 4.0f},
            {"transform='scale(2 4)'", {2, 4}, 6.0f},
            {"transform='rotate(90)'", {-1, 1}, 2.0f},
            {"transform='rotate(90 1 1)'", {1, 1}, 2.0f},
            {"transform='rotate(180, 2, 0)'", {3, -1}, 2.0f},
            {"transform='skewX(45)'", {2, 1}, 2.0f * static_cast<float>((1.0 + std::sqrt(2.0)) / 2.0)},
            {"transform='skewY(45)'", {1, 2}, 2.0f * static_cast<float>((std::sqrt(2.0) + 1.0) / 2.0)},
            {"transform='matrix(1 2 3 4 5 6)'", {9, 12}, 2.0f * static_cast<float>((std::sqrt(5.0) + 5.0) / 2.0)},
            // The last transform of a list applies first.
            {"transform='translate(10) scale(2)'", {12, 2}, 4.0f},
            {"transform='scale(2),translate(10)'", {22, 2}, 4.0f},
            // A malformed list is ignored whole.
            {"transform='translate(10'", {1, 1}, 2.0f},
            {"transform='scale(2) spin(3)'", {1, 1}, 2.0f},
            {"transform='rotate(1 2)'", {1, 1}, 2.0f},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Markup);
            const auto picture =
                Read(std::string("<path d='M1 1 L2 1' stroke='black' stroke-width='2' ") + test.m_Markup + "/>");
            ASSERT_NE(picture, nullptr);
            ASSERT_EQ(picture->shapes.size(), 1u);
            ExpectPoint(PointAt(picture->shapes[0].paths[0], 0), test.m_Start);
            EXPECT_NEAR(picture->shapes[0].strokeWidth, test.m_StrokeWidth, 1e-4);
        }
        // Groups compose the same way.
        const auto nested = Read("<g transform='translate(10)'><g transform='scale(2)'><path d='M1 1 L2 1'/></g></g>");
        ASSERT_NE(nested, nullptr);
        // The inner group applies first, so 1 is doubled to 2 and then moved by 10.
        ExpectPoint(PointAt(nested->shapes.at(0).paths.at(0), 0), {12, 2});
    }

    // Colours hold alpha in the top byte, then blue, green and red in the lowest. Red is therefore
    // 0xFF0000FF and blue 0xFFFF0000, the reverse of the order in markup such as #0000FF.
    constexpr PG::SVGColor kBlack = 0xFF000000u;

    // A row draws one rectangle and states what the cascade leaves on it. Inherited values come
    // from the groups around it, its own attributes override them, and its style attribute
    // overrides those. A stroke of width 0 counts as no stroke, and currentColor takes the
    // inherited color property.
    TEST(SVGReaderTest, PaintsOpacitiesAndFlagsFollowTheCascade)
    {
        const struct
        {
            const char* m_Markup;
            // Some rows write the type of a missing paint as a plain 0, which is the value of
            // kSVGPaintNone.
            int m_FillType;
            // Opacities are rounded to a byte: fill-opacity 0.5 is 127.5 and becomes 128 or 0x80,
            // and stroke-opacity 25% is 63.75 and becomes 64 or 0x40.
            PG::SVGColor m_Fill;
            int m_StrokeType;
            PG::SVGColor m_Stroke;
            // The product of the opacities on the way down, 0.5 * 0.5 * 0.8 = 0.2 in the nested
            // case. A value of 2 is clamped to 1.
            float m_Opacity;
            // 0 is nonzero, the default, and 1 is evenodd.
            int m_FillRule;
            // 1 means visible. The two ways to hide differ for children: display none on a group
            // cannot be undone inside it, whereas visibility is inherited and a child may set it
            // back to visible.
            unsigned m_Flags;
        } cases[] = {
            {"<rect width='5' height='5'/>", PG::kSVGPaintColor, kBlack, PG::kSVGPaintNone, 0, 1.0f, 0, 1},
            {"<rect width='5' height='5' fill='red'/>", PG::kSVGPaintColor, 0xFF0000FFu, PG::kSVGPaintNone, 0, 1, 0, 1},
            {"<rect width='5' height='5' fill='#0f0'/>", PG::kSVGPaintColor, 0xFF00FF00u, 0, 0, 1, 0, 1},
            {"<rect width='5' height='5' fill='#0000FF'/>", PG::kSVGPaintColor, 0xFFFF0000u, 0, 0, 1, 0, 1},
            {"<rect width='5' height='5' fill='rgb(255, 128,0)'/>", PG::kSVGPaintColor, 0xFF0080FFu, 0, 0, 1, 0, 1},
            {"<rect width='5' height='5' fill='rgb(100%,50%,0%)'/>", PG::kSVGPaintColor, 0xFF0080FFu, 0, 0, 1, 0, 1},
            {"<rect width='5' height='5' fill='LightGoldenRodYellow'/>", PG::kSVGPaintColor, 0xFFD2FAFAu, 0, 0, 1, 0,
             1},
            // The style attribute wins over presentation attributes; a value that does not parse changes nothing.
            {"<rect width='5' height='5' fill='red' style='fill:blue'/>", PG::kSVGPaintColor, 0xFFFF0000u, 0, 0, 1, 0,
             1},
            {"<rect width='5' height='5' style='fill: lime !important ; stroke:red'/>", PG::kSVGPaintColor, 0xFF00FF00u,
             PG::kSVGPaintColor, 0xFF0000FFu, 1, 0, 1},
            {"<g fill='red'><rect width='5' height='5' fill='nosuch'/></g>", PG::kSVGPaintColor, 0xFF0000FFu, 0, 0, 1,
             0, 1},
            // The paints' opacities go into their alpha, opacity multiplies down into the shape's.
            {"<rect width='5' height='5' fill-opacity='0.5'/>", PG::kSVGPaintColor, 0x80000000u, 0, 0, 1, 0, 1},
            {"<rect width='5' height='5' fill='none' stroke='#000' stroke-opacity='25%'/>", PG::kSVGPaintNone, 0,
             PG::kSVGPaintColor, 0x40000000u, 1, 0, 1},
            {"<g opacity='0.5'><g opacity='0.5'><rect width='5' height='5' opacity='0.8'/></g></g>", PG::kSVGPaintColor,
             kBlack, 0, 0, 0.2f, 0, 1},
            {"<rect width='5' height='5' opacity='2'/>", PG::kSVGPaintColor, kBlack, 0, 0, 1, 0, 1},
            {"<g fill='none' stroke='blue' stroke-width='0'><rect width='5' height='5' fill='red'/></g>",
             PG::kSVGPaintColor, 0xFF0000FFu, PG::kSVGPaintNone, 0, 1, 0, 1},
            {"<g color='lime'><rect width='5' height='5' fill='currentColor'/></g>", PG::kSVGPaintColor, 0xFF00FF00u, 0,
             0, 1, 0, 1},
            // A missing paint server falls back on the colour after it, else on none.
            {"<rect width='5' height='5' fill='url(#missing) red'/>", PG::kSVGPaintColor, 0xFF0000FFu, 0, 0, 1, 0, 1},
            {"<rect width='5' height='5' fill='url(#missing)' stroke='red'/>", PG::kSVGPaintNone, 0, PG::kSVGPaintColor,
             0xFF0000FFu, 1, 0, 1},
            {"<g fill-rule='evenodd'><rect width='5' height='5'/></g>", PG::kSVGPaintColor, kBlack, 0, 0, 1, 1, 1},
            {"<g fill-rule='evenodd'><rect width='5' height='5' fill-rule='nonzero'/></g>", PG::kSVGPaintColor, kBlack,
             0, 0, 1, 0, 1},
            // Hidden shapes stay, without the visible flag.
            {"<rect width='5' height='5' display='none'/>", PG::kSVGPaintColor, kBlack, 0, 0, 1, 0, 0},
            {"<g style='display:none'><rect width='5' height='5' display='inline'/></g>", PG::kSVGPaintColor, kBlack, 0,
             0, 1, 0, 0},
            {"<rect width='5' height='5' visibility='hidden'/>", PG::kSVGPaintColor, kBlack, 0, 0, 1, 0, 0},
            {"<g visibility='hidden'><rect width='5' height='5' visibility='visible'/></g>", PG::kSVGPaintColor, kBlack,
             0, 0, 1, 0, 1},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Markup);
            const auto picture = Read(test.m_Markup);
            ASSERT_NE(picture, nullptr);
            ASSERT_EQ(picture->shapes.size(), 1u);
            const PG::CSVGShape& shape = picture->shapes[0];
            EXPECT_EQ(shape.fill.type, test.m_FillType);
            // The colour means something only for a plain colour paint; the 0 in the other rows is
            // filler and is not compared.
            if (test.m_FillType == PG::kSVGPaintColor)
            {
                EXPECT_EQ(shape.fill.color, test.m_Fill) << std::hex << shape.fill.color;
            }
            EXPECT_EQ(shape.stroke.type, test.m_StrokeType);
            if (test.m_StrokeType == PG::kSVGPaintColor)
            {
                EXPECT_EQ(shape.stroke.color, test.m_Stroke) << std::hex << shape.stroke.color;
            }
            // The factors are decimal fractions without an exact binary form, so their product may
            // differ from 0.2 in the last bits.
            EXPECT_FLOAT_EQ(shape.opacity, test.m_Opacity);
            EXPECT_EQ(shape.fillRule, test.m_FillRule);
            EXPECT_EQ(shape.flags, test.m_Flags);
        }
        // A shape with neither fill nor stroke is left out.
        const auto nothing = Read("<rect width='5' height='5' fill='none'/>");
        ASSERT_NE(nothing, nullptr);
        EXPECT_TRUE(nothing->shapes.empty());
    }

    // The shapes that should be found carry the red values 1 to 5, and whatever else turned up
    // would change the count. Definitions, clip paths, masks and symbols are not drawn, and use is
    // not followed. Links, groups, a prefixed rect and a nested svg are entered or drawn like
    // their plain forms.
    TEST(SVGReaderTest, ShapesComeInDocumentOrderAndOnlyFromDrawnElements)
    {
        const auto picture = Read(R"(
            <defs><rect id='inDefs' width='1' height='1'/></defs>
            <rect width='1' height='1' fill='#010000'/>
            <text x='0' y='10'>text</text>
            <use xlink:href='#inDefs'/>
            <image width='10' height='10'/>
            <clipPath><rect width='2' height='2'/></clipPath>
            <mask><rect width='2' height='2'/></mask>
            <style>rect { fill: red }</style>
            <symbol><rect width='2' height='2'/></symbol>
            <a><rect width='1' height='1' fill='#020000'/></a>
            <g><g><circle r='1' fill='#030000'/></g></g>
            <svg:rect xmlns:svg='http://www.w3.org/2000/svg' width='1' height='1' fill='#040000'/>
            <svg x='10' y='20' width='40' height='40' viewBox='0 0 4 4'><rect width='1' height='1' fill='#050000'/></svg>
        )");
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->shapes.size(), 5u);
        // Red sits in the lowest byte, so #010000 is 0xFF000001 and the shape at index i must have
        // the colour i + 1 there, which proves the order too.
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(picture->shapes[i].fill.color, 0xFF000001u + static_cast<PG::SVGColor>(i)) << i;
        // The nested viewport scales its view box.
        const CBox box = Bounds(picture->shapes[4]);
        // The inner viewport of 40 units shows a view box of 4, a scale of 10, and stands at (10,
        // 20). Its unit square therefore covers (10, 20) to (20, 30).
        EXPECT_NEAR(box.minX, 10.0, 1e-4);
        EXPECT_NEAR(box.minY, 20.0, 1e-4);
        EXPECT_NEAR(box.maxX, 20.0, 1e-4);
        EXPECT_NEAR(box.maxY, 30.0, 1e-4);
    }

    struct CGradientCase
    {
        const char* m_Name;
        const char* m_Markup;
        int m_Type;
        CPoint m_Origin; // start or centre
        CPoint m_UnitY;  // end, or for radial gradients unused
        // Linear cases put 0 here and leave the focal point empty, as neither is compared for
        // them.
        double m_Radius;
        CPoint m_Focal;
    };

    // Gradients can be given in the units of the shape's bounding box, the default, or in user
    // space, and both must end in picture space. A box from x = 10 with width 100 gives a linear
    // gradient from 10 to 110. Under translate(100 0) scale(2), an x2 of 10 lands on 120. With a
    // gradient transform as well, that one applies first: centre 10 is doubled to 20 and then
    // moved by (1, 2) to (21, 22).
    TEST(SVGReaderTest, GradientTransformsGiveTheGeometryInThePicturesSpace)
    {
        // The case with the focal point outside the circle expects it where it was written, 20
        // from the centre of a circle of radius 10. Pulling it in is left to the renderer.
        const CGradientCase cases[] = {
            {"linear in user space",
             "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='10' y1='20' x2='110' y2='20'>"
             "<stop/><stop offset='1'/></linearGradient><rect width='50' height='50' fill='url(#g)'/>",
             PG::kSVGPaintLinearGradient,
             {10, 20},
             {110, 20},
             0,
             {}},
            {"linear in the bounding box by default",
             "<linearGradient id='g'><stop/><stop offset='1'/></linearGradient>"
             "<rect x='10' y='10' width='100' height='50' fill='url(#g)'/>",
             PG::kSVGPaintLinearGradient,
             {10, 10},
             {110, 10},
             0,
             {}},
            {"linear down the box",
             "<linearGradient id='g' x2='0' y2='100%'><stop/><stop offset='1'/></linearGradient>"
             "<rect x='10' y='10' width='100' height='50' fill='url(#g)'/>",
             PG::kSVGPaintLinearGradient,
             {10, 10},
             {10, 60},
             0,
             {}},
            {"linear in the box of a circle, not of its control points",
             "<linearGradient id='g' x1='50%' x2='50%' y2='1'><stop/><stop offset='1'/></linearGradient>"
             "<circle cx='50' cy='50' r='20' fill='url(#g)'/>",
             PG::kSVGPaintLinearGradient,
             {50, 30},
             {50, 70},
             0,
             {}},
            {"linear with its own transform",
             "<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='10' gradientTransform='translate(5 7)'>"
             "<stop/><stop offset='1'/></linearGradient><rect width='50' height='50' fill='url(#g)'/>",
             PG::kSVGPaintLinearGradient,
             {5, 7},
             {15, 7},
             0,
             {}},
            {"linear moving with its shape",
             "<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='10'><stop/><stop offset='1'/>"
             "</linearGradient><g transform='translate(100 0) scale(2)'><rect width='50' height='50' "
             "fill='url(#g)'/></g>",
             PG::kSVGPaintLinearGradient,
             {100, 0},
             {120, 0},
             0,
             {}},
            {"radial in user space",
             "<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='10' fx='50' fy='45'>"
             "<stop/><stop offset='1'/></radialGradient><rect width='99' height='99' fill='url(#g)'/>",
             PG::kSVGPaintRadialGradient,
             {50, 50},
             {},
             10,
             {50, 45}},
            {"radial with its focal point outside, as written",
             "<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='10' fx='70'>"
             "<stop/><stop offset='1'/></radialGradient><rect width='99' height='99' fill='url(#g)'/>",
             PG::kSVGPaintRadialGradient,
             {50, 50},
             {},
             10,
             {70, 50}},
            {"radial in the box of a circle",
             "<radialGradient id='g'><stop/><stop offset='1'/></radialGradient>"
             "<circle cx='50' cy='50' r='20' fill='url(#g)'/>",
             PG::kSVGPaintRadialGradient,
             {50, 50},
             {},
             20,
             {50, 50}},
            {"radial with a focal point in the box",
             "<radialGradient id='g' fx='0.25' fy='75%'><stop/><stop offset='1'/></radialGradient>"
             "<rect x='0' y='0' width='40' height='40' fill='url(#g)'/>",
             PG::kSVGPaintRadialGradient,
             {20, 20},
             {},
             20,
             {10, 30}},
            {"radial scaled by its own transform and its shape's",
             "<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='10' cy='10' r='5' fx='12' "
             "gradientTransform='scale(2)'><stop/><stop offset='1'/></radialGradient>"
             "<g transform='translate(1 2)'><rect width='99' height='99' fill='url(#g)'/></g>",
             PG::kSVGPaintRadialGradient,
             {21, 22},
             {},
             10,
             {25, 22}},
            {"radial under a rotation",
             "<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='10' cy='0' r='4' fx='12' fy='0'>"
             "<stop/><stop offset='1'/></radialGradient>"
             "<rect width='99' height='99' fill='url(#g)' transform='rotate(90)'/>",
             PG::kSVGPaintRadialGradient,
             {0, 10},
             {},
             4,
             {0, 12}},
        };
        for (const CGradientCase& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            const auto picture = Read(test.m_Markup);
            ASSERT_NE(picture, nullptr);
            ASSERT_EQ(picture->shapes.size(), 1u);
            const PG::CSVGPaint& fill = picture->shapes[0].fill;
            ASSERT_EQ(fill.type, test.m_Type);
            const CGradientGeometry geometry = Geometry(fill.gradient);
            ExpectPoint(geometry.origin, test.m_Origin, 1e-3);
            // For a radial gradient unitY may be any point of the circle, depending on how the
            // transform turns, so the radius is compared instead.
            if (test.m_Type == PG::kSVGPaintLinearGradient)
                ExpectPoint(geometry.unitY, test.m_UnitY, 1e-3);
            else
            {
                EXPECT_NEAR(geometry.radius, test.m_Radius, 1e-3);
                ExpectPoint(geometry.focal, test.m_Focal, 1e-3);
            }
        }
    }

    // Covers what a gradient takes from the one it refers to. The first rectangle uses a gradient
    // defined after it, so references cannot be resolved while the elements are first met. Both
    // xlink:href and plain href are followed.
    TEST(SVGReaderTest, GradientsTakeStopsSpreadAndAttributesAlongTheirReferences)
    {
        // loopA has no stops and refers to loopB, which refers back. The walk must end there and
        // still bring loopB's two stops, as with none or one the paint would not be a gradient.
        const auto picture = Read(R"(
            <rect width='10' height='10' fill='url(#later)'/>
            <defs>
              <linearGradient id='base' gradientUnits='userSpaceOnUse' x2='40' spreadMethod='reflect'>
                <stop offset='0.5' stop-color='red'/>
                <stop offset='0.2' style='stop-color:#00ff00; stop-opacity:0.5'/>
                <stop offset='150%' stop-color='blue' stop-opacity='2'/>
              </linearGradient>
              <linearGradient id='later' xlink:href='#base' y2='8'/>
              <radialGradient id='round' href='#later' spreadMethod='repeat' cx='1'/>
              <linearGradient id='loopA' href='#loopB'/>
              <linearGradient id='loopB' href='#loopA'><stop stop-color='red'/><stop offset='1'/></linearGradient>
            </defs>
            <rect width='10' height='10' fill='url(#round)' fill-opacity='0.5'/>
            <rect width='10' height='10' fill='url(#loopA)'/>
        )");
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->shapes.size(), 3u);

        const PG::CSVGPaint& later = picture->shapes[0].fill;
        ASSERT_EQ(later.type, PG::kSVGPaintLinearGradient);
        EXPECT_EQ(later.gradient.spread, PG::kSVGSpreadReflect);
        // Offsets clamped to 0..1 and never below the one before; stop opacities in the alpha.
        ASSERT_EQ(later.gradient.stops.size(), 3u);
        // The offsets are written as 0.5, 0.2 and 150%. The second is raised to the 0.5 before it
        // and the third is cut to 1.
        EXPECT_FLOAT_EQ(later.gradient.stops[0].offset, 0.5f);
        EXPECT_FLOAT_EQ(later.gradient.stops[1].offset, 0.5f);
        EXPECT_FLOAT_EQ(later.gradient.stops[2].offset, 1.0f);
        EXPECT_EQ(later.gradient.stops[0].color, 0xFF0000FFu);
        // A stop opacity of 0.5 gives the alpha byte 0x80; the 2 on the last stop is clamped and
        // stays at 0xFF.
        EXPECT_EQ(later.gradient.stops[1].color, 0x8000FF00u);
        EXPECT_EQ(later.gradient.stops[2].color, 0xFFFF0000u);
        // Units from the referenced gradient, x2 from it, y2 its own.
        const CGradientGeometry geometry = Geometry(later.gradient);
        // The start was not given on either gradient and is (0, 0); the end joins x2 = 40 from the
        // base with the gradient's own y2 = 8.
        ExpectPoint(geometry.origin, {0, 0}, 1e-3);
        ExpectPoint(geometry.unitY, {40, 8}, 1e-3);

        // A radial gradient takes stops and units along the chain, not the linear one's geometry.
        const PG::CSVGPaint& round = picture->shapes[1].fill;
        ASSERT_EQ(round.type, PG::kSVGPaintRadialGradient);
        // The gradient's own spread wins over the reflect it would otherwise take from the base.
        EXPECT_EQ(round.gradient.spread, PG::kSVGSpreadRepeat);
        // The shape's fill-opacity of 0.5 goes into the alpha of the stops, so opaque red becomes
        // 0x800000FF.
        EXPECT_EQ(round.gradient.stops[0].color, 0x800000FFu);
        const CGradientGeometry radial = Geometry(round.gradient);
        // With user space units taken along the chain, cx = 1 is one pixel and not the full box
        // width. The centre's y and the radius keep their default of 50%, which is 50 in a picture
        // of 100 by 100.
        ExpectPoint(radial.origin, {1, 50}, 1e-3);
        EXPECT_NEAR(radial.radius, 50.0, 1e-3);

        // A reference loop ends; the stops found on the way are taken.
        EXPECT_EQ(picture->shapes[2].fill.type, PG::kSVGPaintLinearGradient);
    }

    // A gradient that cannot be drawn as one still has a defined result. With a single stop, a
    // vector of length 0 or a radius of 0 it becomes the plain colour of its last stop. Without
    // stops, or when the bounding box it is measured by has no height, it becomes no paint at all.
    TEST(SVGReaderTest, DegenerateGradientsPaintTheirLastStopOrNothing)
    {
        const struct
        {
            const char* m_Name;
            // Where the paint under test ends up as none, the other paint has a plain colour;
            // without it the shape would be left out and there would be nothing to inspect.
            const char* m_Markup;
            bool m_Stroke; // the paint looked at
            int m_Type;
            PG::SVGColor m_Color;
        } cases[] = {
            {"no stops: none, the fallback is only for a missing gradient",
             "<linearGradient id='g'/><rect width='5' height='5' fill='url(#g) red' stroke='blue'/>", false,
             PG::kSVGPaintNone, 0},
            {"one stop",
             "<linearGradient id='g'><stop stop-color='lime'/></linearGradient>"
             "<rect width='5' height='5' fill='url(#g)'/>",
             false, PG::kSVGPaintColor, 0xFF00FF00u},
            {"a vector of length 0",
             "<linearGradient id='g' x2='0'><stop stop-color='lime'/><stop stop-color='red'/></linearGradient>"
             "<rect width='5' height='5' fill='url(#g)'/>",
             false, PG::kSVGPaintColor, 0xFF0000FFu},
            {"a radius of 0",
             "<radialGradient id='g' r='0'><stop stop-color='lime'/><stop stop-color='red'/></radialGradient>"
             "<rect width='5' height='5' fill='url(#g)'/>",
             false, PG::kSVGPaintColor, 0xFF0000FFu},
            {"a bounding box without height",
             "<linearGradient id='g'><stop stop-color='lime'/><stop stop-color='red'/></linearGradient>"
             "<line x2='10' stroke='url(#g)' fill='red'/>",
             true, PG::kSVGPaintNone, 0},
            {"a spread not known pads",
             "<linearGradient id='g' spreadMethod='sideways'><stop/><stop offset='1'/></linearGradient>"
             "<rect width='5' height='5' fill='url(#g)'/>",
             false, PG::kSVGPaintLinearGradient, 0},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            const auto picture = Read(test.m_Markup);
            ASSERT_NE(picture, nullptr);
            ASSERT_EQ(picture->shapes.size(), 1u);
            const PG::CSVGPaint& paint = test.m_Stroke ? picture->shapes[0].stroke : picture->shapes[0].fill;
            EXPECT_EQ(paint.type, test.m_Type);
            if (test.m_Type == PG::kSVGPaintColor)
            {
                EXPECT_EQ(paint.color, test.m_Color) << std::hex << paint.color;
            }
            if (test.m_Type == PG::kSVGPaintLinearGradient)
            {
                // An unknown spreadMethod is treated as pad and does not spoil the gradient.
                EXPECT_EQ(paint.gradient.spread, PG::kSVGSpreadPad);
            }
        }
    }
} // namespace SVGReaderTest
