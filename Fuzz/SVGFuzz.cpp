// SVG documents: any text is read, with the standard limits or small ones the search can reach; a picture that comes
// back must hold only what the renderer can draw: outlines of 3k + 1 finite points within the point limit, finite
// gradient transforms, stop offsets rising within 0..1.

#include "FuzzSupport.h"

#include "Pellam/Graphics/SVGReader.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace SVGFuzz
{
    namespace PG = Pellam::Graphics;

    // Called for the fill and the stroke of each shape. The kind is checked first, because it
    // decides whether the gradient fields are looked at.
    void CheckPaint(const PG::CSVGPaint& paint)
    {
        if (paint.type < PG::kSVGPaintNone || paint.type > PG::kSVGPaintRadialGradient)
            FuzzSupport::Fail("a paint of no known kind");
        // The other kinds end here, so whatever their gradient fields hold, an empty stop list
        // included, is no failure.
        if (paint.type != PG::kSVGPaintLinearGradient && paint.type != PG::kSVGPaintRadialGradient)
            return;
        const PG::CSVGGradient& gradient = paint.gradient;
        for (const float value : gradient.xform)
            if (!std::isfinite(value))
                FuzzSupport::Fail("a gradient transform that is not finite");
        if (!std::isfinite(gradient.fx) || !std::isfinite(gradient.fy))
            FuzzSupport::Fail("a focal point that is not finite");
        if (gradient.spread < PG::kSVGSpreadPad || gradient.spread > PG::kSVGSpreadRepeat)
            FuzzSupport::Fail("a spread of no known kind");
        if (gradient.stops.size() < 2)
            FuzzSupport::Fail("a gradient of fewer than two stops");
        // Starting at 0 makes the lower bound of the range and the rising order one comparison.
        float previous = 0.0f;
        for (const PG::CSVGGradientStop& stop : gradient.stops)
        {
            // Equal neighbours pass: 0, 0.5, 0.5, 1 is accepted, while 0.6 followed by 0.4 fails.
            // The condition is negated so that a NaN offset, which compares false with everything,
            // fails too.
            if (!(stop.offset >= previous && stop.offset <= 1.0f))
                FuzzSupport::Fail("stop offsets that fall or leave 0..1");
            previous = stop.offset;
        }
    }

    void CheckPicture(const PG::CSVGPicture& picture, const PG::CSVGReaderLimits& limits)
    {
        // The negated comparisons catch negative sizes and NaN; infinity passes them and needs the
        // finite test. A size of zero is accepted.
        if (!(picture.width >= 0.0f) || !(picture.height >= 0.0f) || !std::isfinite(picture.width) ||
            !std::isfinite(picture.height))
            FuzzSupport::Fail("a picture size that is negative or not finite");
        std::size_t points = 0;
        for (const PG::CSVGShape& shape : picture.shapes)
        {
            CheckPaint(shape.fill);
            CheckPaint(shape.stroke);
            // Opacity needs no finite test because its upper bound already excludes infinity; the
            // stroke width has no such bound.
            if (!(shape.opacity >= 0.0f && shape.opacity <= 1.0f) || !(shape.strokeWidth >= 0.0f) ||
                !std::isfinite(shape.strokeWidth))
                FuzzSupport::Fail("an opacity or stroke width out of range");
            if (shape.paths.empty())
                FuzzSupport::Fail("a shape without outlines");
            for (const PG::CSVGPath& path : shape.paths)
            {
                const int count = path.GetPointCount();
                // One segment makes 4 points and two make 7, while 5 or 6 fail. A lone start point
                // would pass the remainder test, (1 - 1) % 3 being 0, so the minimum of 4 is
                // tested as well.
                if (path.points.size() % 2 != 0 || count < 4 || (count - 1) % 3 != 0)
                    FuzzSupport::Fail("an outline that is not a start point and whole cubic segments");
                for (const float value : path.points)
                    if (!std::isfinite(value))
                        FuzzSupport::Fail("a point that is not finite");
                points += static_cast<std::size_t>(count);
            }
        }
        // The limit holds for the outlines of all shapes together, and a total equal to it passes.
        if (points > limits.maxPoints)
            FuzzSupport::Fail("more points than the limit");
    }
} // namespace SVGFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    Pellam::Graphics::CSVGReaderLimits limits;
    // Only bit 0 of the options counts here. The same limits go to the reader and to the check, so
    // the total is measured against what the reader was given.
    if ((input.options & 1) != 0)
    {
        limits.maxElements = 64;
        limits.maxPoints = 1024;
    }
    const std::unique_ptr<Pellam::Graphics::CSVGPicture> picture = Pellam::Graphics::ReadSVGText(input.text, limits);
    // No picture is an ordinary result for a text, not a failure.
    if (picture != nullptr)
        SVGFuzz::CheckPicture(*picture, limits);
    return 0;
}
