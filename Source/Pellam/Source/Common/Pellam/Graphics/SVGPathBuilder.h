#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Outlines of SVG shapes as cubic Bézier segments, in the shape's own coordinates, for the reader.
namespace Pellam::Graphics::SVGPaths
{
    struct CPoint
    {
        double x = 0.0;
        double y = 0.0;
    };

    // A start point, then three points per segment.
    struct CLocalPath
    {
        std::vector<CPoint> points;
        bool closed = false;
    };

    // Builds outlines from the commands of path data and the basic shapes. Lines and quadratic curves become the
    // cubic segments that draw them exactly, elliptical arcs cubic segments of at most a quarter turn each. Stops
    // taking points once it holds more than its budget.
    class CPathBuilder
    {
    public:
        explicit CPathBuilder(std::size_t pointBudget) : m_PointBudget(pointBudget) {}

        void MoveTo(CPoint point);
        void LineTo(CPoint point);
        void CubicTo(CPoint control1, CPoint control2, CPoint point);
        void QuadTo(CPoint control, CPoint point);
        void ArcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, CPoint point);
        // Closes the sub-path with a segment back to its start when it does not end there.
        void Close();

        CPoint GetCurrentPoint() const { return m_Current; }
        bool IsOverBudget() const { return m_PointCount > m_PointBudget; }
        std::size_t GetPointCount() const { return m_PointCount; }
        // The sub-paths of at least one segment.
        std::vector<CLocalPath> TakePaths();

    private:
        CLocalPath* CurrentPath();
        void Append(CPoint point);

        std::vector<CLocalPath> m_Paths;
        CPoint m_Current;
        CPoint m_Start;
        bool m_HasCurrentPath = false;
        std::size_t m_PointBudget;
        std::size_t m_PointCount = 0;
    };

    // The commands of path data ("d"), up to the first error: what came before it stays, as SVG asks.
    void AppendPathData(std::string_view data, CPathBuilder& builder);
    // A rectangle, its corners rounded by rx, ry (0 for square corners; the caller clamps them to half the sides).
    void AppendRectangle(double x, double y, double width, double height, double rx, double ry, CPathBuilder& builder);
    void AppendEllipse(double cx, double cy, double rx, double ry, CPathBuilder& builder);
    // The coordinate pairs of a polyline or polygon (an odd number at the end is dropped, as is everything after an
    // error); a polygon is closed.
    void AppendPoints(std::string_view points, bool closed, CPathBuilder& builder);

    // The bounding box of the outlines themselves (the curves' extremes, not their control points); false when there
    // is no point.
    bool GetBounds(const std::vector<CLocalPath>& paths, CPoint& minimum, CPoint& maximum);
} // namespace Pellam::Graphics::SVGPaths
