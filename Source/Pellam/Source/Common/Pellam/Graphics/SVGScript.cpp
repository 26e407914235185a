/*
 * Turns an SVG file into the text of a drawing script. ReadSVGFile supplies a picture of shapes,
 * and one CWriter, passed by reference through the helpers, collects the statements in the order
 * they are to run. For a shape that is drawn, the outlines come first, then the fill source and
 * the fill, then the stroke, and last a path clear. That order matters because the script works on
 * a single ctx whose path and source carry over from one statement to the next.
 */
#include "Pellam/Graphics/SVGScript.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/Graphics/SVGImage.h"
#include "Pellam/Graphics/SVGReader.h"

#include <charconv>
#include <memory>

namespace Pellam::Graphics
{
    namespace SVGScriptDetail
    {
        // Scales a byte to the range 0 to 1: 255 gives 1 and 128 gives about 0.502.
        constexpr double kByte = 0.00392156862745098;

        // One piece of the script after another.
        class CWriter
        {
        public:
            void Text(const char* text) { m_Script.Append(text, false); }

            // As "%f" writes a double in the C locale: six decimals, no exponent, whatever the process's locale.
            void Number(double value)
            {
                // The longest finite double in this form takes 317 characters: a sign, 309 digits,
                // the point and six decimals. The conversion therefore cannot run out of room, and
                // the last byte is held back for the terminator that to_chars does not write.
                char digits[400];
                const auto end = std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::fixed, 6);
                *end.ptr = '\0';
                Text(digits);
            }

            // name(a,b,...);\n
            void Call(const char* name, std::initializer_list<double> values, const char* close = ");\n")
            {
                // The name brings its own opening parenthesis and close ends the statement, so the
                // same loop also writes assignments and partial argument lists. "ctx.path.MoveTo("
                // with 1 and 2.5 gives ctx.path.MoveTo(1.000000,2.500000);
                Text(name);
                bool first = true;
                for (const double value : values)
                {
                    if (!first)
                        Text(",");
                    Number(value);
                    first = false;
                }
                Text(close);
            }

            Core::CCharString& GetScript() { return m_Script; }

        private:
            Core::CCharString m_Script;
        };

        // Red is the lowest byte, then green, then blue: 0xFF0080FF gives 1 at shift 0, about
        // 0.502 at shift 8 and 0 at shift 16.
        double Channel(SVGColor color, int shift)
        {
            return ((color >> shift) & 0xFF) * kByte;
        }

        // The top byte of the colour is its own alpha, multiplied by the opacity: byte 128 at
        // opacity 0.5 gives about 0.251.
        double Alpha(SVGColor color, double opacity)
        {
            return opacity * kByte * ((color >> 24) & 0xFF);
        }

        void WritePath(CWriter& writer, const CSVGPath& path)
        {
            writer.Text("ctx.path.NewSubPath();\n");
            const int count = path.GetPointCount();
            // Coordinates are interleaved, so point i is at p[2 * i] and p[2 * i + 1]. Each
            // segment starts at the point where the last one ended and adds three more: 7 points
            // give two curves, while 6 give one and leave the last two points out.
            const float* p = path.points.data();
            if (count >= 2)
            {
                writer.Call("ctx.path.MoveTo(", {p[0], p[1]});
                // Whole segments only.
                for (int i = 0; i + 3 < count; i += 3)
                    writer.Call("ctx.path.CurveTo(",
                                {p[2 * i + 2], p[2 * i + 3], p[2 * i + 4], p[2 * i + 5], p[2 * i + 6], p[2 * i + 7]});
            }
            if (path.closed)
                writer.Text("ctx.path.Close();\n");
        }

        // Expects a gradient paint; a type other than radial is written as linear. The braces put
        // around the statements keep each pattern variable in its own scope, so a script can hold
        // many gradients.
        void WriteGradient(CWriter& writer, const CSVGPaint& paint, double opacity)
        {
            const bool radial = paint.type == kSVGPaintRadialGradient;
            const CSVGGradientGeometry geometry = GetGradientGeometry(paint.gradient, radial);
            writer.Text("{\n");
            if (radial)
            {
                // Written in three pieces, which join into NewRadialGradient(fx,fy,0,cx,cy,r);
                writer.Call("  auto@ pattern=ctx.patterns.NewRadialGradient(", {geometry.fx, geometry.fy}, ",");
                writer.Text("0,");
                writer.Call("", {geometry.cx, geometry.cy, geometry.r});
            }
            else
                writer.Call("  auto@ pattern=ctx.patterns.NewLinearGradient(",
                            {geometry.x0, geometry.y0, geometry.x1, geometry.y1});
            for (const CSVGGradientStop& stop : paint.gradient.stops)
                writer.Call("  pattern.AddColorStopRGBA(", {stop.offset, Channel(stop.color, 0), Channel(stop.color, 8),
                                                            Channel(stop.color, 16), Alpha(stop.color, opacity)});
            // The script's linear reflect and repeat lines carry a second semicolon, which it reads as an empty
            // statement.
            switch (paint.gradient.spread)
            {
            case kSVGSpreadPad:
                writer.Text("  pattern.SetExtend(Pn::Graphics::kExtendPad);\n");
                break;
            case kSVGSpreadReflect:
                writer.Text(radial ? "  pattern.SetExtend(Pn::Graphics::kExtendReflect);\n"
                                   : "  pattern.SetExtend(Pn::Graphics::kExtendReflect);;\n");
                break;
            case kSVGSpreadRepeat:
                writer.Text(radial ? "  pattern.SetExtend(Pn::Graphics::kExtendRepeat);\n"
                                   : "  pattern.SetExtend(Pn::Graphics::kExtendRepeat);;\n");
                break;
            default:
                // An unknown spread writes no SetExtend statement.
                break;
            }
            writer.Text("  pattern.SelectAsSource();\n}\n");
        }

        void WriteShape(CWriter& writer, const CSVGShape& shape)
        {
            // All outlines go into one path before the single fill, so they are filled together
            // and not one by one.
            for (const CSVGPath& path : shape.paths)
                WritePath(writer, path);
            const CSVGPaint& fill = shape.fill;
            if (fill.type == kSVGPaintColor)
                writer.Call("ctx.source.SetRGBA(", {Channel(fill.color, 0), Channel(fill.color, 8),
                                                    Channel(fill.color, 16), Alpha(fill.color, shape.opacity)});
            else if (fill.type == kSVGPaintLinearGradient || fill.type == kSVGPaintRadialGradient)
                WriteGradient(writer, fill, shape.opacity);
            if (fill.type != kSVGPaintNone)
                writer.Text("ctx.FillPath();\n");
            if (shape.stroke.type != kSVGPaintNone)
            {
                writer.Call("ctx.settings.lineWidth=", {shape.strokeWidth}, ";\n");
                writer.Text("ctx.StrokePath();\n");
            }
            // Without this the next shape would add its outlines to this one's.
            writer.Text("ctx.path.Clear();\n");
        }
    } // namespace SVGScriptDetail

    // Null for a null path or when the reader gives no picture. A picture with nothing to draw
    // still gives a script, with the two sizes and a path clear.
    char* ConvertSVGFileToScript(const char* path)
    {
        using namespace SVGScriptDetail;
        if (path == nullptr)
            return nullptr;
        const std::unique_ptr<CSVGPicture> picture = ReadSVGFile(path);
        if (picture == nullptr)
            return nullptr;
        CWriter writer;
        writer.Call("double svg_width=", {picture->width}, ";\n");
        writer.Call("double svg_height=", {picture->height}, ";\n");
        writer.Text("ctx.path.Clear();\n");
        for (const CSVGShape& shape : picture->shapes)
        {
            if ((shape.flags & kSVGShapeVisible) == 0 ||
                (shape.fill.type == kSVGPaintNone && shape.stroke.type == kSVGPaintNone))
                continue;
            WriteShape(writer, shape);
        }
        return writer.GetScript().Detach();
    }
} // namespace Pellam::Graphics
