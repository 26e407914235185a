/*
 * Walks the shapes of a parsed picture and issues the cairo calls that paint them. DrawPicture
 * builds a shape's path once, then fills and strokes it, calling SelectPaint before each to set
 * the source. For gradients SelectPaint gets its geometry from InverseTransform and returns a
 * pattern that DrawPicture destroys after painting. The functions keep no state of their own, but
 * they overwrite the context's path, fill rule, line width and source without saving them.
 */
#pragma once

// A picture drawn straight on a cairo context, as the renderer of SVG images draws it through a draw surface: one
// cubic path per shape, filled and stroked with its colour or gradient (the gradient's geometry taken from the
// inverse of its transform in single precision, an outside focal point pulled inside the circle). The reader's
// tests use it to compare pictures with an independent renderer's.

#include "Pellam/Graphics/SVGPicture.h"

#include <cairo.h>

#include <cmath>

namespace SVGCairoDrawing
{
    namespace PG = Pellam::Graphics;

    // 1 / 255, which brings a colour byte into cairo's range of 0 to 1.
    constexpr double kByte = 0.00392156862745098;

    // Unit space into the picture's space: the inverse of the gradient's transform.
    inline void InverseTransform(const float* t, float* inverse)
    {
        // The six floats map x to t[0] * x + t[2] * y + t[4] and y to t[1] * x + t[3] * y + t[5].
        const float determinant = t[0] * t[3] - t[2] * t[1];
        if (determinant > -1e-6f && determinant < 1e-6f)
        {
            // A transform that is singular or nearly so gives the identity, which avoids dividing
            // by almost zero. A scale of 0.0005 on both axes has the determinant 2.5e-7 and ends
            // up here.
            inverse[0] = 1.0f;
            inverse[1] = 0.0f;
            inverse[2] = 0.0f;
            inverse[3] = 1.0f;
            inverse[4] = 0.0f;
            inverse[5] = 0.0f;
            return;
        }
        // With a scale of 0.5 and t[4] = -1, the determinant is 0.25 and k is 4, so the inverse
        // has the scale 2 and the offset 2. Unit x = 1 then gives 4, and 0.5 * 4 - 1 is 1 again.
        const float k = 1.0f / determinant;
        inverse[0] = t[3] * k;
        inverse[1] = -t[1] * k;
        inverse[2] = -t[2] * k;
        inverse[3] = t[0] * k;
        inverse[4] = (t[2] * t[5] - t[3] * t[4]) * k;
        inverse[5] = (t[1] * t[4] - t[0] * t[5]) * k;
    }

    // Selects the paint as the source; returns the gradient pattern to release after drawing, or null.
    inline cairo_pattern_t* SelectPaint(cairo_t* cr, const PG::CSVGPaint& paint, double opacity)
    {
        // Red is in the lowest byte, then green, blue and alpha: 0x80FF0000 is a half-transparent
        // blue.
        const auto channel = [](PG::SVGColor color, int shift) { return ((color >> shift) & 0xFF) * kByte; };
        if (paint.type == PG::kSVGPaintColor)
        {
            cairo_set_source_rgba(cr, channel(paint.color, 0), channel(paint.color, 8), channel(paint.color, 16),
                                  opacity * kByte * ((paint.color >> 24) & 0xFF));
            // Null is fine for the caller, since cairo_pattern_destroy ignores it.
            return nullptr;
        }
        if (paint.type != PG::kSVGPaintLinearGradient && paint.type != PG::kSVGPaintRadialGradient)
            return nullptr;
        const PG::CSVGGradient& gradient = paint.gradient;
        float t[6];
        InverseTransform(gradient.xform, t);
        cairo_pattern_t* pattern = nullptr;
        // The gradient runs along the unit y axis: it starts at the image of (0, 0) and ends at
        // the image of (0, 1).
        if (paint.type == PG::kSVGPaintLinearGradient)
            pattern = cairo_pattern_create_linear(t[4], t[5], t[2] + t[4], t[3] + t[5]);
        else
        {
            const double cx = t[4];
            const double cy = t[5];
            // The radius is the length of the transformed unit y axis. The products are taken in
            // double, although the matrix is single precision.
            const double r = std::sqrt(static_cast<double>(t[2]) * t[2] + static_cast<double>(t[3]) * t[3]);
            double fx = t[0] * gradient.fx + t[2] * gradient.fy;
            double fy = t[1] * gradient.fx + t[3] * gradient.fy;
            const double dx = fx - cx;
            const double dy = fy - cy;
            if (r > 0.0 && dx * dx + dy * dy > r * r)
            {
                // Dividing by the larger of the two distances keeps the slope within -1 to 1 and
                // the divisor away from zero, as the point is known to lie off the centre.
                if (dx * dx >= dy * dy)
                {
                    const double q = dy / dx;
                    // The factor applies to the squared radius, so the point lands at about 0.9995
                    // of the radius. On or outside the circle, cairo would draw a cone that leaves
                    // part of the plane unpainted.
                    double s = std::sqrt(0.999 * r * r / (q * q + 1.0));
                    // The root is positive, so the sign is put back to keep the point on its own
                    // side of the centre.
                    if (fx < cx)
                        s = -s;
                    fx = cx + s;
                    fy = cy + q * s;
                }
                else
                {
                    // With the centre at (0, 0), r = 10 and the focal point at (30, 40), q is 0.75
                    // and s is about 7.996, so the point moves to about (5.997, 7.996).
                    const double q = dx / dy;
                    double s = std::sqrt(0.999 * r * r / (q * q + 1.0));
                    if (fy < cy)
                        s = -s;
                    fx = cx + q * s;
                    fy = cy + s;
                }
            }
            pattern = cairo_pattern_create_radial(fx, fy, 0.0, cx, cy, r);
        }
        // The shape's opacity goes into the alpha of each stop, just as it does for a plain
        // colour.
        for (const PG::CSVGGradientStop& stop : gradient.stops)
            cairo_pattern_add_color_stop_rgba(pattern, stop.offset, channel(stop.color, 0), channel(stop.color, 8),
                                              channel(stop.color, 16), opacity * kByte * ((stop.color >> 24) & 0xFF));
        cairo_pattern_set_extend(pattern, gradient.spread == PG::kSVGSpreadReflect  ? CAIRO_EXTEND_REFLECT
                                          : gradient.spread == PG::kSVGSpreadRepeat ? CAIRO_EXTEND_REPEAT
                                                                                    : CAIRO_EXTEND_PAD);
        // The context takes its own reference, so the one returned here still has to be destroyed.
        cairo_set_source(cr, pattern);
        return pattern;
    }

    inline void DrawPicture(const PG::CSVGPicture& picture, cairo_t* cr)
    {
        for (const PG::CSVGShape& shape : picture.shapes)
        {
            if ((shape.flags & PG::kSVGShapeVisible) == 0 ||
                (shape.fill.type == PG::kSVGPaintNone && shape.stroke.type == PG::kSVGPaintNone))
                continue;
            cairo_set_fill_rule(cr, shape.fillRule == PG::kSVGFillRuleEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                              : CAIRO_FILL_RULE_WINDING);
            cairo_new_path(cr);
            // The subpaths are gathered into one cairo path, so the fill rule works across them
            // and an inner outline can cut a hole.
            for (const PG::CSVGPath& path : shape.paths)
            {
                const float* p = path.points.data();
                const int count = path.GetPointCount();
                // Drops the current point, so nothing joins this subpath to the previous one, and
                // closing a path with too few points has no effect.
                cairo_new_sub_path(cr);
                if (count >= 2)
                {
                    cairo_move_to(cr, p[0], p[1]);
                    // After the start point each curve takes two control points and an end point:
                    // 7 points make two curves. Points left over that do not complete a curve are
                    // not drawn.
                    for (int i = 0; i + 3 < count; i += 3)
                        cairo_curve_to(cr, p[2 * i + 2], p[2 * i + 3], p[2 * i + 4], p[2 * i + 5], p[2 * i + 6],
                                       p[2 * i + 7]);
                }
                if (path.closed)
                    cairo_close_path(cr);
            }
            if (shape.fill.type != PG::kSVGPaintNone)
            {
                cairo_pattern_t* pattern = SelectPaint(cr, shape.fill, shape.opacity);
                // The path is kept for the stroke, which is painted second and so lies over the
                // fill.
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(pattern);
            }
            if (shape.stroke.type != PG::kSVGPaintNone)
            {
                cairo_set_line_width(cr, shape.strokeWidth);
                cairo_pattern_t* pattern = SelectPaint(cr, shape.stroke, shape.opacity);
                cairo_stroke_preserve(cr);
                cairo_pattern_destroy(pattern);
            }
            // Both painting calls preserve the path, so it is cleared here and does not remain on
            // the context after the last shape.
            cairo_new_path(cr);
        }
    }
} // namespace SVGCairoDrawing
