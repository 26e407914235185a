#pragma once

#include <cstdint>
#include <vector>

namespace Pellam::Graphics
{
    // A parsed SVG picture as the renderer and the script converter walk it: the shapes in document order, every
    // outline made of cubic Bézier segments in the picture's pixels (96 per inch), transforms already applied.

    // Kinds of a shape's fill and stroke.
    enum ESVGPaintType : int
    {
        kSVGPaintNone = 0,
        kSVGPaintColor = 1,
        kSVGPaintLinearGradient = 2,
        kSVGPaintRadialGradient = 3,
    };

    // What a gradient does beyond its ends.
    enum ESVGSpread : int
    {
        kSVGSpreadPad = 0,
        kSVGSpreadReflect = 1,
        kSVGSpreadRepeat = 2,
    };

    enum ESVGFillRule : int
    {
        kSVGFillRuleNonZero = 0,
        kSVGFillRuleEvenOdd = 1,
    };

    // Bits of a shape's flags.
    enum : unsigned
    {
        kSVGShapeVisible = 1u << 0,
    };

    // A colour with red in bits 0 to 7, green in 8 to 15, blue in 16 to 23 and alpha in 24 to 31.
    using SVGColor = std::uint32_t;

    struct CSVGGradientStop
    {
        float offset = 0.0f; // 0 to 1, never below the stop before
        SVGColor color = 0;
    };

    struct CSVGGradient
    {
        // Maps the picture's space into the gradient's unit space (a, b, c, d, e, f: x' = a x + c y + e,
        // y' = b x + d y + f), where a linear gradient runs from (0, 0) to (0, 1) and a radial one fills the unit
        // circle round (0, 0).
        float xform[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        int spread = kSVGSpreadPad;
        // The focal point of a radial gradient through the linear part L of the inverse of xform: L × (fx, fy) is
        // the focal point in the picture's space.
        float fx = 0.0f;
        float fy = 0.0f;
        std::vector<CSVGGradientStop> stops;
    };

    struct CSVGPaint
    {
        int type = kSVGPaintNone;
        SVGColor color = 0;    // for kSVGPaintColor
        CSVGGradient gradient; // for the two gradient kinds
    };

    struct CSVGPath
    {
        // x, y pairs: a start point, then three points per cubic segment (3k + 1 points).
        std::vector<float> points;
        bool closed = false;

        int GetPointCount() const { return static_cast<int>(points.size() / 2); }
    };

    struct CSVGShape
    {
        CSVGPaint fill;
        CSVGPaint stroke;
        float opacity = 1.0f; // the element's and its groups' opacities multiplied
        float strokeWidth = 1.0f;
        int fillRule = kSVGFillRuleNonZero;
        unsigned flags = kSVGShapeVisible;
        std::vector<CSVGPath> paths;
    };

    struct CSVGPicture
    {
        float width = 0.0f; // pixels at 96 per inch
        float height = 0.0f;
        std::vector<CSVGShape> shapes;
    };
} // namespace Pellam::Graphics
