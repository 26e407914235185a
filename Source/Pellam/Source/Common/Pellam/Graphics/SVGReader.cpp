/*
 * Turns the text of an SVG document into a flat list of shapes whose outlines and gradients are
 * already in the picture's pixels. The entry points check the byte limit and parse the XML; a
 * reader object then counts the elements, indexes the gradients by id and walks the tree, in that
 * order, because a shape may name a gradient that stands later in the document. Style, transform,
 * opacity, hiddenness and viewport travel down the walk as arguments, while the element and point
 * totals, the over-limit mark and the picture itself are shared members. For each shape the
 * outline is built in its own coordinates first, since gradients measured by the bounding box need
 * it there, and only afterwards transformed. A document refused by the parser or by a limit gives
 * a null pointer, not a partial picture.
 */
#include "Pellam/Graphics/SVGReader.h"

#include "Pellam/Graphics/SVGPathBuilder.h"
#include "Pellam/Graphics/SVGValues.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Pellam::Graphics
{
    namespace SVGReaderDetail
    {
        using SVGPaths::CLocalPath;
        using SVGPaths::CPathBuilder;
        using SVGPaths::CPoint;
        using SVGValues::CLength;
        using SVGValues::CMatrix;
        using SVGValues::ELengthUnit;
        using tinyxml2::XMLElement;

        // A reference chain of gradients longer than this is taken for a loop.
        constexpr std::size_t kMaxGradientReferences = 32;

        // A fill or stroke as written: resolved against the shape's colour and geometry when the shape is made.
        struct CPaintSpec
        {
            // Which of the other fields count depends on the kind: color belongs to kColor, while
            // server and the two fallback fields belong to kServer. kCurrentColor carries no
            // colour, as the one to use is known only when a shape is painted.
            enum class EKind
            {
                kNone,
                kColor,
                kCurrentColor,
                kServer,
            };
            EKind kind = EKind::kNone;
            SVGColor color = 0;
            std::string server; // the id a url(#id) names
            // What a url(#id) falls back to when nothing carries the id.
            EKind fallbackKind = EKind::kNone;
            SVGColor fallbackColor = 0;

            static CPaintSpec Make(EKind kind, SVGColor color = 0)
            {
                CPaintSpec paint;
                paint.kind = kind;
                paint.color = color;
                return paint;
            }
        };

        // The properties a shape is drawn with. Those after the marker are not inherited.
        struct CStyle
        {
            // A shape that says nothing is filled with opaque black (alpha 0xFF in the top byte)
            // and has no stroke, because a default CPaintSpec is of kind kNone. These are the
            // initial values SVG gives the two properties.
            CPaintSpec fill = CPaintSpec::Make(CPaintSpec::EKind::kColor, 0xFF000000u);
            double fillOpacity = 1.0;
            int fillRule = kSVGFillRuleNonZero;
            CPaintSpec stroke;
            double strokeOpacity = 1.0;
            // Kept as a length and not as a number, because a percentage can be resolved only
            // against the viewport of the shape that finally uses it.
            CLength strokeWidth{1.0, ELengthUnit::kNone};
            bool visible = true;
            SVGColor color = 0xFF000000u;
            // Not inherited:
            double opacity = 1.0;
            bool displayed = true;
            // Empty when the element sets no stop colour; BuildGradient then takes opaque black.
            // Being optional keeps "not set" apart from a colour whose value happens to be 0.
            std::optional<SVGColor> stopColor;
            double stopOpacity = 1.0;

            // Gives the style a child starts from: a copy with the properties that are not
            // inherited set back to their defaults. A new property of that sort has to be reset
            // here as well, or it would leak into every descendant. Opacity and display still act
            // on descendants, but through WalkElement's arguments.
            CStyle Inherited() const
            {
                CStyle child = *this;
                child.opacity = 1.0;
                child.displayed = true;
                child.stopColor.reset();
                child.stopOpacity = 1.0;
                return child;
            }
        };

        // The user space lengths in percentages refer to.
        struct CViewport
        {
            double width = 0.0;
            double height = 0.0;

            // The base for percentages that belong to neither axis, such as a circle's radius or a
            // stroke width. It is the root of the mean of the squared sides, so a square of 100 by
            // 100 gives 100, and 300 by 400 gives about 353.6.
            double Diagonal() const { return std::sqrt((width * width + height * height) * 0.5); }
        };

        // Drops a namespace prefix, so that "svg:rect" and "rect" are handled alike. The result is
        // a view into the name passed in and lives no longer than that; a null name gives an empty
        // view.
        std::string_view LocalName(const char* name)
        {
            const std::string_view text(name != nullptr ? name : "");
            const std::size_t colon = text.rfind(':');
            return colon == std::string_view::npos ? text : text.substr(colon + 1);
        }

        const char* Reference(const XMLElement& element)
        {
            const char* href = element.Attribute("xlink:href");
            return href != nullptr ? href : element.Attribute("href");
        }

        // The id of a local reference "#id"; empty for anything else.
        std::string_view LocalReference(const char* text)
        {
            // The length test refuses a lone "#", so a result that is not empty always holds at
            // least one character of an id.
            const std::string_view reference = SVGValues::Trim(text != nullptr ? text : "");
            return reference.size() > 1 && reference.front() == '#' ? reference.substr(1) : std::string_view();
        }

        // Clamps what it reads to 0 to 1, so 1.5 becomes 1. On text that does not parse it returns
        // false and leaves value alone, which lets ApplyProperty ignore the result.
        bool ParseOpacity(std::string_view text, double& value)
        {
            double result = 0.0;
            if (!SVGValues::ParseNumberOrPercentage(text, result))
                return false;
            value = std::clamp(result, 0.0, 1.0);
            return true;
        }

        // Replaces the colour's alpha byte, it does not multiply it: the alpha the colour came
        // with has no influence. An alpha of 0.5 is 127.5 of 255, rounds to 128 and ends up as
        // 0x80 in the top byte.
        SVGColor WithAlpha(SVGColor color, double alpha)
        {
            const auto byte = static_cast<SVGColor>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
            return (color & 0x00FFFFFFu) | (byte << 24);
        }

        // Writes paint only on success, so a value that does not parse keeps whatever the style
        // held before. References are not looked up here; only the id is stored, and ResolvePaint
        // searches for it once the shape is known.
        bool ParsePaint(std::string_view text, const CStyle& parent, CPaintSpec& paint)
        {
            using EKind = CPaintSpec::EKind;
            text = SVGValues::Trim(text);
            if (text == "none")
                paint = CPaintSpec{};
            else if (text == "currentColor")
                paint = CPaintSpec::Make(EKind::kCurrentColor);
            else if (text.starts_with("url("))
            {
                const std::size_t close = text.find(')');
                if (close == std::string_view::npos)
                    return false;
                // The 4 is the length of "url(", so for "url(#a) red" this cuts out "#a" and the
                // text after the bracket is left as the fallback.
                std::string_view id = SVGValues::Trim(text.substr(4, close - 4));
                if (id.size() < 2 || id.front() != '#')
                    return false;
                id.remove_prefix(1);
                if (id.empty())
                    return false;
                CPaintSpec server = CPaintSpec::Make(EKind::kServer);
                server.server = std::string(id);
                CPaintSpec fallback;
                // What follows the bracket is parsed as a paint of its own: "url(#a) red" yields
                // server "a" with the colour red as fallback. If that text does not parse, the
                // whole value is refused, not just the fallback.
                const std::string_view rest = SVGValues::Trim(text.substr(close + 1));
                if (!rest.empty() && !ParsePaint(rest, parent, fallback))
                    return false;
                // A fallback may not be another reference, because only its kind and colour are
                // carried over and a second id would have no place.
                if (fallback.kind == EKind::kServer)
                    return false;
                server.fallbackKind = rest.empty() ? EKind::kNone : fallback.kind;
                server.fallbackColor = fallback.color;
                paint = std::move(server);
            }
            else
            {
                SVGColor color = 0;
                if (!SVGValues::ParseColor(text, color))
                    return false;
                paint = CPaintSpec::Make(EKind::kColor, color);
            }
            return true;
        }

        // One property from a presentation attribute or the style attribute; a value that does not parse leaves the
        // property as it was.
        void ApplyProperty(std::string_view name, std::string_view value, const CStyle& parent, CStyle& style)
        {
            value = SVGValues::Trim(value);
            // Only fill and stroke are copied from the parent, and the copy is the unresolved
            // paint. An inherited reference to a gradient is therefore fitted to the child's own
            // outline, not to the parent's.
            if (value == "inherit")
            {
                if (name == "fill")
                    style.fill = parent.fill;
                else if (name == "stroke")
                    style.stroke = parent.stroke;
                // The other inherited properties hold the parent's value already.
                return;
            }
            if (name == "fill")
                ParsePaint(value, parent, style.fill);
            else if (name == "stroke")
                ParsePaint(value, parent, style.stroke);
            else if (name == "fill-opacity")
                ParseOpacity(value, style.fillOpacity);
            else if (name == "stroke-opacity")
                ParseOpacity(value, style.strokeOpacity);
            else if (name == "opacity")
                ParseOpacity(value, style.opacity);
            else if (name == "stop-opacity")
                ParseOpacity(value, style.stopOpacity);
            else if (name == "fill-rule")
            {
                if (value == "nonzero")
                    style.fillRule = kSVGFillRuleNonZero;
                else if (value == "evenodd")
                    style.fillRule = kSVGFillRuleEvenOdd;
            }
            else if (name == "stroke-width")
            {
                CLength width;
                // A negative width is ignored, not clamped, so the earlier width stays. Zero is
                // accepted and makes AddShape leave out the stroke.
                if (SVGValues::ParseLength(value, width) && width.value >= 0.0)
                    style.strokeWidth = width;
            }
            else if (name == "display")
                style.displayed = value != "none";
            else if (name == "visibility")
            {
                // Words other than these three change nothing. Since visibility is inherited but
                // can be set again, a visible shape may stand inside a hidden group, which display
                // does not allow.
                if (value == "visible")
                    style.visible = true;
                else if (value == "hidden" || value == "collapse")
                    style.visible = false;
            }
            else if (name == "color")
            {
                SVGColor color = 0;
                if (SVGValues::ParseColor(value, color))
                    style.color = color;
            }
            else if (name == "stop-color")
            {
                SVGColor color = 0;
                // Unlike fill and stroke, a stop takes the current colour right here. This relies
                // on "color" having been applied before "stop-color", which the order of the table
                // in ComputeStyle ensures for attributes.
                if (value == "currentColor")
                    style.stopColor = style.color;
                else if (SVGValues::ParseColor(value, color))
                    style.stopColor = color;
            }
        }

        // The element's own properties over its parent's: presentation attributes first, the style attribute's
        // declarations after them (and so over them).
        CStyle ComputeStyle(const XMLElement& element, const CStyle& parent)
        {
            // The colour first: currentColor in the other attributes refers to it.
            static constexpr const char* kProperties[] = {
                "color",        "fill",    "fill-opacity", "fill-rule",  "stroke",     "stroke-opacity",
                "stroke-width", "opacity", "display",      "visibility", "stop-color", "stop-opacity",
            };
            // Starting from the inherited copy means that an attribute which is absent, or whose
            // value is refused, leaves the parent's value or the default in force.
            CStyle style = parent.Inherited();
            for (const char* property : kProperties)
            {
                if (const char* value = element.Attribute(property))
                    ApplyProperty(property, value, parent, style);
            }
            if (const char* declarations = element.Attribute("style"))
            {
                std::string_view rest(declarations);
                while (!rest.empty())
                {
                    // find gives npos when no semicolon is left, and min turns that into the end
                    // of the text, so the last declaration needs no semicolon.
                    const std::size_t end = std::min(rest.find(';'), rest.size());
                    const std::string_view declaration = rest.substr(0, end);
                    // Steps over the semicolon too, but not past the end. For
                    // "fill:none;stroke:red" the first round removes 10 characters; the second
                    // finds end = 10 and removes 10, not 11, which empties rest and ends the loop.
                    rest.remove_prefix(std::min(end + 1, rest.size()));
                    const std::size_t colon = declaration.find(':');
                    if (colon == std::string_view::npos)
                        continue;
                    std::string_view value = declaration.substr(colon + 1);
                    // Cuts off "!important" so that "red !important" is read as red. The mark
                    // gives no precedence: of two declarations for one property, the later one
                    // that parses wins.
                    if (const std::size_t important = value.find('!'); important != std::string_view::npos)
                        value = value.substr(0, important);
                    ApplyProperty(SVGValues::Trim(declaration.substr(0, colon)), value, parent, style);
                }
            }
            return style;
        }

        // A missing attribute and one that does not parse both give the fallback, so callers can
        // choose a value that stands for "not given", as the rectangle's radii do with -1.
        // percentBase is the length that 100% refers to.
        double LengthAttribute(const XMLElement& element, const char* name, double percentBase, double fallback)
        {
            CLength length;
            const char* text = element.Attribute(name);
            if (text == nullptr || !SVGValues::ParseLength(text, length))
                return fallback;
            return length.Resolve(percentBase);
        }

        struct CViewBox
        {
            double x = 0.0;
            double y = 0.0;
            double width = 0.0;
            double height = 0.0;
        };

        // Takes exactly four numbers with nothing but space after them. Width and height must be
        // above zero because ViewBoxTransform divides by them; a box that fails these tests is
        // treated as if none were given.
        std::optional<CViewBox> ParseViewBox(const XMLElement& element)
        {
            const char* text = element.Attribute("viewBox");
            if (text == nullptr)
                return std::nullopt;
            SVGValues::CScanner scanner(text);
            double values[4] = {};
            for (double& value : values)
            {
                scanner.SkipSeparator();
                if (!scanner.ReadNumber(value))
                    return std::nullopt;
            }
            scanner.SkipSpace();
            if (!scanner.AtEnd() || values[2] <= 0.0 || values[3] <= 0.0)
                return std::nullopt;
            return CViewBox{values[0], values[1], values[2], values[3]};
        }

        // The transform that places a view box in a viewport of width × height as preserveAspectRatio says.
        CMatrix ViewBoxTransform(const XMLElement& element, const CViewBox& box, double width, double height)
        {
            SVGValues::CScanner scanner(
                element.Attribute("preserveAspectRatio") != nullptr ? element.Attribute("preserveAspectRatio") : "");
            scanner.SkipSpace();
            // The value is up to three words: an optional "defer", which is skipped, the
            // alignment, then "meet" or "slice". A last word other than "slice" counts as meet.
            std::string_view align = scanner.ReadName();
            if (align == "defer")
            {
                scanner.SkipSpace();
                align = scanner.ReadName();
            }
            scanner.SkipSpace();
            const bool slice = scanner.ReadName() == "slice";
            const double sx = width / box.width;
            const double sy = height / box.height;
            // With "none" the axes are scaled separately and the box is stretched to fill the
            // viewport, so no room is left to align. In these products the right-hand matrix acts
            // first: the box's corner moves to the origin, then the scale follows.
            if (align == "none")
                return CMatrix::Scale(sx, sy) * CMatrix::Translate(-box.x, -box.y);
            // xMinYMin ... xMaxYMax; anything else is the default xMidYMid.
            const auto part = [](std::string_view value) { return value == "Min" ? 0.0 : value == "Max" ? 1.0 : 0.5; };
            double alignX = 0.5;
            double alignY = 0.5;
            // The alignment has fixed positions: in "xMinYMax" characters 1 to 3 are "Min" and 5
            // to 7 are "Max", giving 0 and 1, the share of the spare room that goes before the box
            // on each axis.
            if (align.size() == 8 && align[0] == 'x' && align[4] == 'Y')
            {
                alignX = part(align.substr(1, 3));
                alignY = part(align.substr(5, 3));
            }
            // The smaller scale fits the whole box in the viewport, the larger one covers the
            // viewport. A box of 24 by 24 in 48 by 96 has the scales 2 and 4: meet takes 2 and,
            // centred, ty = (96 - 48) × 0.5 = 24; slice takes 4 and tx = (48 - 96) × 0.5 = -24, so
            // the box overhangs equally on both sides.
            const double scale = slice ? std::max(sx, sy) : std::min(sx, sy);
            const double tx = (width - box.width * scale) * alignX - box.x * scale;
            const double ty = (height - box.height * scale) * alignY - box.y * scale;
            return CMatrix::Translate(tx, ty) * CMatrix::Scale(scale, scale);
        }

        // Holds the state of reading one document. An object serves a single Read: the counters
        // are not reset, and the picture is moved out at the end.
        class CReader
        {
        public:
            explicit CReader(const CSVGReaderLimits& limits) : m_Limits(limits) {}

            std::unique_ptr<CSVGPicture> Read(const tinyxml2::XMLDocument& document);

        private:
            bool CountElements(const XMLElement& element);
            void CollectGradients(const XMLElement& element);
            void WalkChildren(const XMLElement& parent, const CStyle& style, const CMatrix& transform, double opacity,
                              bool hidden, const CViewport& viewport);
            void WalkElement(const XMLElement& element, const CStyle& parentStyle, const CMatrix& parentTransform,
                             double parentOpacity, bool parentHidden, const CViewport& viewport);
            bool BuildOutline(const XMLElement& element, std::string_view name, const CViewport& viewport,
                              CPathBuilder& builder);
            void AddShape(std::vector<CLocalPath> paths, const CStyle& style, const CMatrix& transform, double opacity,
                          bool hidden, const CViewport& viewport);
            CSVGPaint ResolvePaint(const CPaintSpec& spec, double paintOpacity, const CStyle& style,
                                   const CMatrix& transform, const std::vector<CLocalPath>& paths,
                                   const CViewport& viewport);
            bool BuildGradient(const XMLElement& gradient, double paintOpacity, const CMatrix& transform,
                               const std::vector<CLocalPath>& paths, const CViewport& viewport, CSVGPaint& paint);

            // A reference, so the limits must outlive the reader.
            const CSVGReaderLimits& m_Limits;
            std::size_t m_Elements = 0;
            // Points of the shapes accepted so far, counted over the whole picture; what remains
            // of the limit is the budget of the next outline.
            std::size_t m_Points = 0;
            // Once set, WalkChildren stops at every level and Read gives up the whole picture.
            bool m_OverLimit = false;
            // The keys are views of the id attributes and the values point at elements, both owned
            // by the XML document, which therefore has to stay alive and unchanged while the
            // reader works.
            std::unordered_map<std::string_view, const XMLElement*> m_Gradients;
            std::unique_ptr<CSVGPicture> m_Picture;
        };

        // Counts the element and everything below it, and stops at the first one beyond the limit;
        // exactly maxElements is still accepted. Read calls it before its other passes, so those
        // work on a tree of bounded size.
        bool CReader::CountElements(const XMLElement& element)
        {
            if (++m_Elements > m_Limits.maxElements)
                return false;
            for (const XMLElement* child = element.FirstChildElement(); child != nullptr;
                 child = child->NextSiblingElement())
                if (!CountElements(*child))
                    return false;
            return true;
        }

        // Looks at every element, not just those inside defs, because a gradient may be declared
        // anywhere. WalkElement skips gradients, so this pass is the only one that finds them.
        void CReader::CollectGradients(const XMLElement& element)
        {
            const std::string_view name = LocalName(element.Name());
            if (name == "linearGradient" || name == "radialGradient")
            {
                // The first element of an id keeps it.
                if (const char* id = element.Attribute("id"))
                    m_Gradients.emplace(id, &element);
            }
            for (const XMLElement* child = element.FirstChildElement(); child != nullptr;
                 child = child->NextSiblingElement())
                CollectGradients(*child);
        }

        std::unique_ptr<CSVGPicture> CReader::Read(const tinyxml2::XMLDocument& document)
        {
            // One root, an svg element.
            const XMLElement* root = document.RootElement();
            if (root == nullptr || root->NextSiblingElement() != nullptr || LocalName(root->Name()) != "svg" ||
                !CountElements(*root))
                return nullptr;
            CollectGradients(*root);
            m_Picture = std::make_unique<CSVGPicture>();

            // The picture's size; a missing or relative one comes from the view box, else from what is drawn.
            const std::optional<CViewBox> box = ParseViewBox(*root);
            // A side that is missing or unreadable counts as 100%. Percentages are taken of the
            // view box: with a box 200 wide, "50%" gives 100. Without a box they give 0, which
            // marks the side as unknown until the shapes have been read.
            const auto side = [&](const char* name, double boxSide) {
                CLength length{100.0, ELengthUnit::kPercent};
                if (const char* text = root->Attribute(name))
                    SVGValues::ParseLength(text, length);
                return length.unit == ELengthUnit::kPercent ? (box ? length.Resolve(boxSide) : 0.0)
                                                            : length.Resolve(0.0);
            };
            double width = std::max(0.0, side("width", box ? box->width : 0.0));
            double height = std::max(0.0, side("height", box ? box->height : 0.0));
            CMatrix transform;
            CViewport viewport{width, height};
            if (box)
            {
                transform = ViewBoxTransform(*root, *box, width, height);
                // Lengths inside the picture are in view box units, as the transform already
                // scales them to pixels. So with a box 200 wide, a rectangle of width 50% is 100
                // units wide whatever the picture's pixel width is.
                viewport = {box->width, box->height};
            }

            // The root passes through the same steps as a group: its properties are inherited by
            // the shapes, its opacity starts the product, and display="none" on it hides
            // everything below.
            const CStyle style = ComputeStyle(*root, CStyle{});
            WalkChildren(*root, style, transform, style.opacity, !style.displayed, viewport);
            if (m_OverLimit)
                return nullptr;

            if (width <= 0.0 || height <= 0.0)
            {
                double right = 0.0;
                double bottom = 0.0;
                for (const CSVGShape& shape : m_Picture->shapes)
                    for (const CSVGPath& path : shape.paths)
                        for (std::size_t i = 0; i + 1 < path.points.size(); i += 2)
                        {
                            // Measured from 0 to the right and downwards over all stored points,
                            // control points included. A curve whose control points reach beyond
                            // it can therefore make the picture somewhat larger than the drawn
                            // outline. Shapes without the visible flag count as well.
                            right = std::max(right, static_cast<double>(path.points[i]));
                            bottom = std::max(bottom, static_cast<double>(path.points[i + 1]));
                        }
                if (width <= 0.0)
                    width = right;
                if (height <= 0.0)
                    height = bottom;
            }
            m_Picture->width = static_cast<float>(width);
            m_Picture->height = static_cast<float>(height);
            // The picture is a member and not a local variable, so it has to be moved explicitly;
            // a unique_ptr cannot be copied.
            return std::move(m_Picture);
        }

        void CReader::WalkChildren(const XMLElement& parent, const CStyle& style, const CMatrix& transform,
                                   double opacity, bool hidden, const CViewport& viewport)
        {
            for (const XMLElement* child = parent.FirstChildElement(); child != nullptr && !m_OverLimit;
                 child = child->NextSiblingElement())
                WalkElement(*child, style, transform, opacity, hidden, viewport);
        }

        // Handles one element: groups and nested svg elements pass a changed context on to their
        // children, shapes end in AddShape. An element of another kind returns before its children
        // are looked at, so shapes inside defs or clipPath are not drawn.
        void CReader::WalkElement(const XMLElement& element, const CStyle& parentStyle, const CMatrix& parentTransform,
                                  double parentOpacity, bool parentHidden, const CViewport& viewport)
        {
            const std::string_view name = LocalName(element.Name());
            const bool group = name == "g" || name == "a";
            const bool nested = name == "svg";
            const bool shape = name == "path" || name == "rect" || name == "circle" || name == "ellipse" ||
                               name == "line" || name == "polyline" || name == "polygon";
            // Everything else (defs, gradients, text, use, image, clipPath, mask, filters, style sheets...) draws
            // nothing here.
            if (!group && !nested && !shape)
                return;

            const CStyle style = ComputeStyle(element, parentStyle);
            CMatrix transform = parentTransform;
            if (const char* text = element.Attribute("transform"))
            {
                CMatrix own;
                // The element's own transform is the right-hand factor and so acts on its
                // coordinates before those of its ancestors. If the text does not parse, the
                // element is drawn with its parent's transform.
                if (SVGValues::ParseTransform(text, own))
                    transform = transform * own;
            }
            // Opacities multiply down the tree: a shape of 0.5 in a group of 0.5 gets 0.25. The
            // product goes along as an argument because Inherited sets the style's own opacity
            // back to 1.
            const double opacity = parentOpacity * style.opacity;
            // Once an ancestor has display="none", nothing below can undo it, unlike visibility,
            // which lives in the inherited style. The shapes are still read, just without the
            // visible flag.
            const bool hidden = parentHidden || !style.displayed;

            if (group)
            {
                WalkChildren(element, style, transform, opacity, hidden, viewport);
                return;
            }
            if (nested)
            {
                // Position and size of a nested svg are lengths in the surrounding viewport, so
                // percentages refer to that one and not to the element's own view box. Without a
                // size it fills the surrounding viewport.
                const double x = LengthAttribute(element, "x", viewport.width, 0.0);
                const double y = LengthAttribute(element, "y", viewport.height, 0.0);
                const double width = LengthAttribute(element, "width", viewport.width, viewport.width);
                const double height = LengthAttribute(element, "height", viewport.height, viewport.height);
                if (width <= 0.0 || height <= 0.0)
                    return;
                // Moves the origin first; the view box transform is multiplied on afterwards so
                // that it works inside the moved area.
                transform = transform * CMatrix::Translate(x, y);
                CViewport inner{width, height};
                if (const std::optional<CViewBox> box = ParseViewBox(element))
                {
                    transform = transform * ViewBoxTransform(element, *box, width, height);
                    inner = {box->width, box->height};
                }
                WalkChildren(element, style, transform, opacity, hidden, inner);
                return;
            }

            // The min keeps this unsigned subtraction from wrapping: at or above the limit the
            // room is 0, not a huge number.
            const std::size_t room = m_Limits.maxPoints - std::min(m_Points, m_Limits.maxPoints);
            CPathBuilder builder(room);
            // False means that this one shape has nothing to draw, which is no error: the walk
            // goes on with the next element.
            if (!BuildOutline(element, name, viewport, builder))
                return;
            // Tested before the paths are taken, because a builder past its budget has stopped
            // accepting points and holds a truncated outline.
            if (builder.IsOverBudget())
            {
                m_OverLimit = true;
                return;
            }
            AddShape(builder.TakePaths(), style, transform, opacity, hidden, viewport);
        }

        // Hands the builder an outline in the element's own coordinates. Percentages refer to the
        // viewport's width for x values, its height for y values and its diagonal for a circle's
        // radius. It returns false when a needed attribute is missing or a size is not above zero.
        bool CReader::BuildOutline(const XMLElement& element, std::string_view name, const CViewport& viewport,
                                   CPathBuilder& builder)
        {
            const double w = viewport.width;
            const double h = viewport.height;
            const double diagonal = viewport.Diagonal();
            if (name == "path")
            {
                const char* data = element.Attribute("d");
                if (data == nullptr)
                    return false;
                SVGPaths::AppendPathData(data, builder);
            }
            else if (name == "rect")
            {
                const double x = LengthAttribute(element, "x", w, 0.0);
                const double y = LengthAttribute(element, "y", h, 0.0);
                const double width = LengthAttribute(element, "width", w, 0.0);
                const double height = LengthAttribute(element, "height", h, 0.0);
                // The -1 stands for "not given", which 0 could not, as 0 asks for square corners.
                double rx = LengthAttribute(element, "rx", w, -1.0);
                double ry = LengthAttribute(element, "ry", h, -1.0);
                if (width <= 0.0 || height <= 0.0)
                    return false;
                // One radius given stands for both; neither reaches past half its side.
                if (rx < 0.0)
                    rx = ry;
                if (ry < 0.0)
                    ry = rx;
                // Runs after the copying above, so a shared radius is limited for each side on its
                // own: rx = 10 alone on a rectangle of 40 by 10 gives rx = 10 and ry = 5. If
                // neither radius was given, both are still -1 and become 0 here.
                rx = std::clamp(rx, 0.0, width * 0.5);
                ry = std::clamp(ry, 0.0, height * 0.5);
                SVGPaths::AppendRectangle(x, y, width, height, rx, ry, builder);
            }
            else if (name == "circle" || name == "ellipse")
            {
                const double cx = LengthAttribute(element, "cx", w, 0.0);
                const double cy = LengthAttribute(element, "cy", h, 0.0);
                double rx = 0.0;
                double ry = 0.0;
                if (name == "circle")
                    rx = ry = LengthAttribute(element, "r", diagonal, 0.0);
                else
                {
                    rx = LengthAttribute(element, "rx", w, 0.0);
                    ry = LengthAttribute(element, "ry", h, 0.0);
                }
                if (rx <= 0.0 || ry <= 0.0)
                    return false;
                SVGPaths::AppendEllipse(cx, cy, rx, ry, builder);
            }
            else if (name == "line")
            {
                builder.MoveTo({LengthAttribute(element, "x1", w, 0.0), LengthAttribute(element, "y1", h, 0.0)});
                builder.LineTo({LengthAttribute(element, "x2", w, 0.0), LengthAttribute(element, "y2", h, 0.0)});
            }
            else
            {
                const char* points = element.Attribute("points");
                if (points == nullptr)
                    return false;
                SVGPaths::AppendPoints(points, name == "polygon", builder);
            }
            return true;
        }

        // Resolves the paints, turns the outlines into picture coordinates and adds the shape to
        // the picture. It can leave without adding anything: no sub-path, no paint, too many
        // points, or a coordinate that is not finite.
        void CReader::AddShape(std::vector<CLocalPath> paths, const CStyle& style, const CMatrix& transform,
                               double opacity, bool hidden, const CViewport& viewport)
        {
            if (paths.empty())
                return;
            CSVGShape shape;
            // The paths are still untransformed here, as the gradients need them: their bounding
            // box is that of the element's own coordinates. The transform is passed along
            // separately.
            shape.fill = ResolvePaint(style.fill, style.fillOpacity, style, transform, paths, viewport);
            // Points are transformed one by one, but a width is a single number, so it is
            // multiplied by the transform's average scale. Under a transform that scales the axes
            // differently, the stroke's width is thus an average.
            const double strokeWidth = style.strokeWidth.Resolve(viewport.Diagonal()) * transform.AverageScale();
            if (strokeWidth > 0.0)
                shape.stroke = ResolvePaint(style.stroke, style.strokeOpacity, style, transform, paths, viewport);
            // A shape with neither paint is left out before its points are counted, so it uses up
            // none of the limit.
            if (shape.fill.type == kSVGPaintNone && shape.stroke.type == kSVGPaintNone)
                return;
            shape.opacity = static_cast<float>(opacity);
            shape.strokeWidth = static_cast<float>(strokeWidth);
            shape.fillRule = style.fillRule;
            shape.flags = !hidden && style.visible ? kSVGShapeVisible : 0u;

            std::size_t points = 0;
            for (const CLocalPath& local : paths)
                points += local.points.size();
            // Compares with the room left instead of adding to m_Points first, so that the sum
            // cannot overflow. The refusal ends the whole reading, not just this shape.
            if (points > m_Limits.maxPoints - std::min(m_Points, m_Limits.maxPoints))
            {
                m_OverLimit = true;
                return;
            }
            m_Points += points;
            shape.paths.reserve(paths.size());
            for (const CLocalPath& local : paths)
            {
                CSVGPath& path = shape.paths.emplace_back();
                path.closed = local.closed;
                path.points.reserve(local.points.size() * 2);
                for (CPoint point : local.points)
                {
                    // The point is a copy, so the outline passed in stays in the element's own
                    // coordinates.
                    transform.Apply(point.x, point.y);
                    const auto x = static_cast<float>(point.x);
                    const auto y = static_cast<float>(point.y);
                    // A transform that throws the outline out of range draws nothing.
                    if (!std::isfinite(x) || !std::isfinite(y))
                        return;
                    path.points.push_back(x);
                    path.points.push_back(y);
                }
            }
            m_Picture->shapes.push_back(std::move(shape));
        }

        // Makes a final paint from the paint as written. What is left unresolved, such as a
        // reference without a target and without a fallback, comes back with type kSVGPaintNone.
        // paintOpacity is the fill's or the stroke's own opacity and goes into the alpha, while
        // the element's opacity stays separate in the shape.
        CSVGPaint CReader::ResolvePaint(const CPaintSpec& spec, double paintOpacity, const CStyle& style,
                                        const CMatrix& transform, const std::vector<CLocalPath>& paths,
                                        const CViewport& viewport)
        {
            using EKind = CPaintSpec::EKind;
            CSVGPaint paint;
            EKind kind = spec.kind;
            SVGColor color = spec.color;
            if (kind == EKind::kServer)
            {
                const auto found = m_Gradients.find(spec.server);
                if (found != m_Gradients.end())
                {
                    // The result is not needed: on failure the type is still kSVGPaintNone. The
                    // fallback serves only when the id is unknown, so a gradient that exists but
                    // cannot be painted leaves no paint.
                    BuildGradient(*found->second, paintOpacity, transform, paths, viewport, paint);
                    return paint;
                }
                kind = spec.fallbackKind;
                color = spec.fallbackColor;
            }
            // Comes after the fallback has been chosen, so that "url(#a) currentColor" is covered
            // too. The colour is that of the shape being painted, not of the ancestor on which the
            // fill was written.
            if (kind == EKind::kCurrentColor)
            {
                kind = EKind::kColor;
                color = style.color;
            }
            if (kind == EKind::kColor)
            {
                paint.type = kSVGPaintColor;
                paint.color = WithAlpha(color, paintOpacity);
            }
            return paint;
        }

        // Follows the references to other gradients, gathers the stops and builds the map from
        // picture to gradient space. The paint's type is set only where the function is about to
        // return true; on false it stays as it came in, even if parts of the gradient have been
        // written.
        bool CReader::BuildGradient(const XMLElement& gradient, double paintOpacity, const CMatrix& transform,
                                    const std::vector<CLocalPath>& paths, const CViewport& viewport, CSVGPaint& paint)
        {
            // The chain of gradients this one takes missing attributes and stops from.
            std::vector<const XMLElement*> chain{&gradient};
            // A gradient met a second time ends the chain, so "a" referring to "b" and "b" back to
            // "a" gives the two of them once each. The chain begins with the gradient itself, and
            // what comes earlier in it takes precedence.
            std::unordered_set<const XMLElement*> seen{&gradient};
            while (chain.size() < kMaxGradientReferences)
            {
                const std::string_view next = LocalReference(Reference(*chain.back()));
                if (next.empty())
                    break;
                const auto found = m_Gradients.find(next);
                if (found == m_Gradients.end() || !seen.insert(found->second).second)
                    break;
                chain.push_back(found->second);
            }
            // The kind comes from the gradient the shape names, not from those it refers to. A
            // linear gradient can thus take its stops from a radial one, but none of its
            // coordinates.
            const bool radial = LocalName(gradient.Name()) == "radialGradient";
            // The first gradient of the chain that has it; geometry only from gradients of the same kind.
            const auto attribute = [&](const char* name, bool geometry) -> const char* {
                for (const XMLElement* element : chain)
                {
                    if (geometry && (LocalName(element->Name()) == "radialGradient") != radial)
                        continue;
                    if (const char* value = element->Attribute(name))
                        return value;
                }
                return nullptr;
            };

            // Stops: those of the first gradient of the chain that has any; each offset at least the one before.
            std::vector<CSVGGradientStop> stops;
            for (const XMLElement* element : chain)
            {
                const CStyle gradientStyle = ComputeStyle(*element, CStyle{});
                for (const XMLElement* stop = element->FirstChildElement(); stop != nullptr;
                     stop = stop->NextSiblingElement())
                {
                    if (LocalName(stop->Name()) != "stop")
                        continue;
                    const CStyle stopStyle = ComputeStyle(*stop, gradientStyle);
                    double offset = 0.0;
                    if (const char* text = stop->Attribute("offset"))
                        SVGValues::ParseNumberOrPercentage(text, offset);
                    offset = std::clamp(offset, 0.0, 1.0);
                    // The offsets must not fall, as CSVGGradientStop promises: 0.6 followed by 0.3
                    // is stored as 0.6 twice, which makes a sharp change of colour.
                    if (!stops.empty())
                        offset = std::max(offset, static_cast<double>(stops.back().offset));
                    // A gradient paint has no opacity of its own, so the fill's or stroke's
                    // opacity goes into every stop. A stop opacity of 0.5 under a fill opacity of
                    // 0.5 gives 0.25, an alpha byte of 64.
                    stops.push_back({static_cast<float>(offset), WithAlpha(stopStyle.stopColor.value_or(0xFF000000u),
                                                                           stopStyle.stopOpacity * paintOpacity)});
                }
                if (!stops.empty())
                    break;
            }
            if (stops.empty())
                return false; // painted as none
            // One stop has nothing to blend with, so it becomes a plain colour and the geometry is
            // not looked at.
            if (stops.size() == 1)
            {
                paint.type = kSVGPaintColor;
                paint.color = stops.front().color;
                return true;
            }

            const char* unitsText = attribute("gradientUnits", false);
            // Anything but "userSpaceOnUse", a missing attribute included, means fractions of the
            // shape's bounding box.
            const bool boundingBoxUnits = unitsText == nullptr || std::string_view(unitsText) != "userSpaceOnUse";
            CMatrix space = transform;
            if (boundingBoxUnits)
            {
                CPoint minimum, maximum;
                if (!SVGPaths::GetBounds(paths, minimum, maximum) || maximum.x <= minimum.x || maximum.y <= minimum.y)
                    return false; // a box without area shows no gradient
                // Maps the unit square onto the bounding box. For a box from (10, 20) to (110, 70)
                // the matrix is {100, 0, 0, 50, 10, 20}, so (0.5, 0.5) lands on (60, 45), its
                // centre.
                space = space * CMatrix{maximum.x - minimum.x, 0.0, 0.0, maximum.y - minimum.y, minimum.x, minimum.y};
            }
            if (const char* text = attribute("gradientTransform", false))
            {
                CMatrix own;
                // Multiplied on the right of the box map, so gradientTransform acts on the
                // gradient's coordinates before they are stretched to the box.
                if (SVGValues::ParseTransform(text, own))
                    space = space * own;
            }
            // A coordinate of the gradient: a fraction of the box, or a length in user space.
            const auto coordinate = [&](const char* name, double percentBase, double fallback) {
                CLength length;
                const char* text = attribute(name, true);
                if (text == nullptr || !SVGValues::ParseLength(text, length))
                    return fallback;
                // In box units "50%" and "0.5" both mean half the box, so the percentage is
                // divided by 100 and a number is used as it is.
                return boundingBoxUnits ? (length.unit == ELengthUnit::kPercent ? length.value / 100.0 : length.value)
                                        : length.Resolve(percentBase);
            };
            // With a base of 1 the defaults below serve both kinds of units: 0.5 * w is half the
            // box in one case and half the viewport's width in the other.
            const double w = boundingBoxUnits ? 1.0 : viewport.width;
            const double h = boundingBoxUnits ? 1.0 : viewport.height;
            const double diagonal = boundingBoxUnits ? 1.0 : viewport.Diagonal();

            // unit maps the gradient's unit space into its own coordinates.
            CMatrix unit;
            CPoint focal;
            if (radial)
            {
                const double cx = coordinate("cx", w, 0.5 * w);
                const double cy = coordinate("cy", h, 0.5 * h);
                const double r = coordinate("r", diagonal, 0.5 * diagonal);
                // Without fx or fy the focal point falls back to the resolved centre, one axis at
                // a time.
                focal = {coordinate("fx", w, cx), coordinate("fy", h, cy)};
                // Written as a negation so that a radius that is not a number is caught too, not
                // only zero and negative ones. No circle can be formed then, and the last stop's
                // colour covers the whole shape.
                if (!(r > 0.0))
                {
                    paint.type = kSVGPaintColor;
                    paint.color = stops.back().color;
                    return true;
                }
                unit = {r, 0.0, 0.0, r, cx, cy};
            }
            else
            {
                const double x1 = coordinate("x1", w, 0.0);
                const double y1 = coordinate("y1", h, 0.0);
                const double x2 = coordinate("x2", w, w);
                const double y2 = coordinate("y2", h, 0.0);
                const double dx = x2 - x1;
                const double dy = y2 - y1;
                // Equal ends give no direction, and the matrix below would have no inverse.
                // Otherwise its determinant is -(dx² + dy²), which is not zero mathematically.
                if (dx == 0.0 && dy == 0.0)
                {
                    paint.type = kSVGPaintColor;
                    paint.color = stops.back().color;
                    return true;
                }
                // (0, 1) runs along the gradient, (1, 0) across it.
                unit = {-dy, dx, dx, dy, x1, y1};
            }
            // Read from the right: unit space, the gradient's coordinates, gradientTransform, the
            // box if there is one, then the shape's transform. The stored xform is the inverse, as
            // the picture format maps pixels to unit space.
            const CMatrix toPicture = space * unit;
            CMatrix fromPicture;
            if (!toPicture.Invert(fromPicture))
                return false;

            CSVGGradient& result = paint.gradient;
            const double xform[6] = {fromPicture.a, fromPicture.b, fromPicture.c,
                                     fromPicture.d, fromPicture.e, fromPicture.f};
            for (int i = 0; i < 6; ++i)
            {
                result.xform[i] = static_cast<float>(xform[i]);
                // Tested after the conversion, because a finite double can be too large for a
                // float.
                if (!std::isfinite(result.xform[i]))
                    return false;
            }
            if (radial)
            {
                // The focal point in the picture's space, through the inverse of the unit map's linear part, so
                // that the linear part of the inverse of xform gives it back.
                space.Apply(focal.x, focal.y);
                const CMatrix linear{toPicture.a, toPicture.b, toPicture.c, toPicture.d, 0.0, 0.0};
                CMatrix inverseLinear;
                if (!linear.Invert(inverseLinear))
                    return false;
                inverseLinear.Apply(focal.x, focal.y);
                result.fx = static_cast<float>(focal.x);
                result.fy = static_cast<float>(focal.y);
            }
            const char* spread = attribute("spreadMethod", false);
            const std::string_view spreadText = spread != nullptr ? SVGValues::Trim(spread) : "pad";
            // An unknown word means pad, the same as a missing attribute.
            result.spread = spreadText == "reflect"  ? kSVGSpreadReflect
                            : spreadText == "repeat" ? kSVGSpreadRepeat
                                                     : kSVGSpreadPad;
            // Moved only after the last test that can fail; stops is empty from here on.
            result.stops = std::move(stops);
            paint.type = radial ? kSVGPaintRadialGradient : kSVGPaintLinearGradient;
            return true;
        }
    } // namespace SVGReaderDetail

    // Reads a picture from text in memory. A null result covers text over the byte limit, XML that
    // does not parse, and a document the reader refuses; the caller is not told which it was.
    std::unique_ptr<CSVGPicture> ReadSVGText(std::string_view text, const CSVGReaderLimits& limits)
    {
        if (text.size() > limits.maxBytes)
            return nullptr;
        // Entities beyond the predefined ones and character references stay as written; a document type declaration
        // is skipped unread; elements deeper than 100 fail the parse.
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        // The length is passed along, so the text need not end with a null character.
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
            return nullptr;
        // The reader keeps pointers into the document, which outlives it here because it is a
        // local variable of this function. The picture returned holds its own copies of
        // everything.
        return SVGReaderDetail::CReader(limits).Read(document);
    }

    std::unique_ptr<CSVGPicture> ReadSVGFile(const char* path, const CSVGReaderLimits& limits)
    {
        if (path == nullptr)
            return nullptr;
        std::error_code error;
        // Lets only regular files through, as the size asked for next means little for a directory
        // or a pipe. The overloads taking an error code report a missing file without throwing.
        if (!std::filesystem::is_regular_file(path, error))
            return nullptr;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        // The error is tested along with the size, because on failure file_size returns the
        // largest possible number and not a size. The limit is applied before the buffer is
        // allocated.
        if (error || size > limits.maxBytes)
            return nullptr;
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return nullptr;
        // One byte more than the size tells a file that grew past the limit since it was looked at.
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        // Reading is expected to run into the end of the file, since one byte more than its size
        // was asked for, and this sets the stream's fail state. Hence gcount tells how much
        // arrived, and only bad() below counts as an error.
        const auto length = static_cast<std::size_t>(file.gcount());
        if (length > limits.maxBytes || file.bad())
            return nullptr;
        // Cuts off the spare byte, and more if the file has become shorter, so that no padding
        // zeros reach the parser.
        text.resize(length);
        return ReadSVGText(text, limits);
    }
} // namespace Pellam::Graphics
