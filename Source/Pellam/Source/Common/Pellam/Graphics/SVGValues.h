#pragma once

#include "Pellam/Graphics/SVGPicture.h"

#include <cstddef>
#include <string_view>

// The value syntaxes of SVG attributes, for the reader.
namespace Pellam::Graphics::SVGValues
{
    // An affine transform: x' = a x + c y + e, y' = b x + d y + f.
    struct CMatrix
    {
        double a = 1.0;
        double b = 0.0;
        double c = 0.0;
        double d = 1.0;
        double e = 0.0;
        double f = 0.0;

        static CMatrix Translate(double tx, double ty) { return {1.0, 0.0, 0.0, 1.0, tx, ty}; }
        static CMatrix Scale(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
        static CMatrix Rotate(double degrees);
        static CMatrix SkewX(double degrees);
        static CMatrix SkewY(double degrees);

        // The transform that applies other first, then this one.
        CMatrix operator*(const CMatrix& other) const;
        void Apply(double& x, double& y) const;
        void ApplyLinear(double& x, double& y) const;
        // False, leaving inverse alone, when the determinant is 0 or not a number.
        bool Invert(CMatrix& inverse) const;
        // The mean of the lengths the transform gives the two unit vectors, for stroke widths.
        double AverageScale() const;
    };

    // Reads the numbers, flags and separators of attribute values. Numbers follow SVG's grammar (sign, digits, point,
    // exponent; no "inf", "nan" or hexadecimal) and must fit a float.
    class CScanner
    {
    public:
        explicit CScanner(std::string_view text) : m_Text(text) {}

        bool AtEnd() const { return m_Position >= m_Text.size(); }
        char Peek() const { return AtEnd() ? '\0' : m_Text[m_Position]; }
        void Advance() { ++m_Position; }
        std::size_t GetPosition() const { return m_Position; }
        std::string_view Rest() const { return m_Text.substr(m_Position); }

        void SkipSpace();
        // Spaces, then at most one comma and the spaces after it.
        void SkipSeparator();
        bool ReadNumber(double& value);
        // A single "0" or "1", which arc flags may write without a separator.
        bool ReadFlag(bool& value);
        // A name of letters and '-'.
        std::string_view ReadName();

    private:
        std::string_view m_Text;
        std::size_t m_Position = 0;
    };

    bool IsSpace(char c);
    std::string_view Trim(std::string_view text);
    bool EqualsIgnoringCase(std::string_view a, std::string_view b);

    // A whole value that is one number.
    bool ParseNumber(std::string_view text, double& value);
    // A number, or a percentage given as a fraction ("50%" gives 0.5).
    bool ParseNumberOrPercentage(std::string_view text, double& value);

    enum class ELengthUnit
    {
        kNone,
        kPixels,
        kPoints,
        kPicas,
        kMillimetres,
        kCentimetres,
        kInches,
        kEms,
        kExs,
        kPercent,
    };

    struct CLength
    {
        double value = 0.0;
        ELengthUnit unit = ELengthUnit::kNone;

        // In pixels at 96 per inch; a percentage of percentBase.
        double Resolve(double percentBase) const;
    };

    bool ParseLength(std::string_view text, CLength& length);

    // A colour keyword, "#rgb", "#rrggbb" or "rgb(...)", opaque. "none", "currentColor" and paint servers are the
    // caller's.
    bool ParseColor(std::string_view text, SVGColor& color);

    // A transform list; false (the transform to be ignored) when any part of it is malformed.
    bool ParseTransform(std::string_view text, CMatrix& matrix);
} // namespace Pellam::Graphics::SVGValues
