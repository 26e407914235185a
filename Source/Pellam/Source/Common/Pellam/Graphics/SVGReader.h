#pragma once

#include "Pellam/Graphics/SVGPicture.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace Pellam::Graphics
{
    // What one document may hold. A document beyond any of them gives no picture, so that a hostile or broken file
    // costs bounded time and memory.
    struct CSVGReaderLimits
    {
        std::size_t maxBytes = std::size_t(4) << 20; // of the text or the file
        std::size_t maxElements = 100000;
        std::size_t maxPoints = 1000000; // over all outlines
    };

    // Reads an SVG document into a picture; null when it is not well-formed XML with an "svg" root, or breaks a limit.
    //
    // Read: the size in pixels at 96 per inch (units, percentages, the view box placed by preserveAspectRatio); the
    // shapes in document order from rect, circle, ellipse, line, polyline, polygon and path (every command, with lines,
    // quadratic curves and arcs turned into cubic segments); g, a, nested svg and defs; transforms; presentation
    // attributes and the style attribute; fill-opacity and stroke-opacity in the paint's alpha, opacity multiplied down
    // into each shape's; display and visibility as the visible flag; linear and radial gradients with href, units,
    // transform, spread and stops. Not read: text, use, image, clipPath, mask, filters, markers, patterns and style
    // sheets; dashes, joins and caps.
    //
    // The XML reader expands no entity beyond the five predefined ones and character references, reads no DTD and no
    // external resource, and refuses elements nested deeper than 100.
    std::unique_ptr<CSVGPicture> ReadSVGText(std::string_view text, const CSVGReaderLimits& limits = {});
    // The same for a file; null for a null path, a file that cannot be read or one larger than the limit.
    std::unique_ptr<CSVGPicture> ReadSVGFile(const char* path, const CSVGReaderLimits& limits = {});
} // namespace Pellam::Graphics
