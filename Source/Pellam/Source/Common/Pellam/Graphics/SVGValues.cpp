/*
 * Turns the text of SVG attribute values into numbers, lengths, packed colours and affine
 * matrices. Each parser lays a CScanner over the text, reads numbers through ReadNumber and then
 * checks what is left, so trailing characters make the value fail. The Parse functions write their
 * result last, so a false return leaves the caller's variable as it was. No state is kept between
 * calls; a scanner holds only a view and a position, and the text must outlive it.
 */
#include "Pellam/Graphics/SVGValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace Pellam::Graphics::SVGValues
{
    namespace
    {
        constexpr double kDegreesToRadians = std::numbers::pi / 180.0;
        // CSS pixels: 96 per inch.
        constexpr double kPixelsPerInch = 96.0;
        // What an em is without text styles to say otherwise (the CSS medium size).
        constexpr double kEmPixels = 16.0;

        // Compares the character directly, since std::isdigit is undefined for a negative char,
        // which bytes above 127 are where char is signed.
        bool IsDigit(char c)
        {
            return c >= '0' && c <= '9';
        }

        // Changes A to Z only and ignores the locale, so the bytes of a UTF-8 sequence pass
        // through as they are.
        char LowerASCII(char c)
        {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }

        // One keyword and its channels. The name must be in lower case, because ParseColor lowers
        // the text before it searches.
        struct CNamedColor
        {
            std::string_view name;
            unsigned char r, g, b;
        };

        // The colour keywords of SVG, sorted for binary search.
        constexpr std::array<CNamedColor, 147> kNamedColors = {{
            {"aliceblue", 240, 248, 255},
            {"antiquewhite", 250, 235, 215},
            {"aqua", 0, 255, 255},
            {"aquamarine", 127, 255, 212},
            {"azure", 240, 255, 255},
            {"beige", 245, 245, 220},
            {"bisque", 255, 228, 196},
            {"black", 0, 0, 0},
            {"blanchedalmond", 255, 235, 205},
            {"blue", 0, 0, 255},
            {"blueviolet", 138, 43, 226},
            {"brown", 165, 42, 42},
            {"burlywood", 222, 184, 135},
            {"cadetblue", 95, 158, 160},
            {"chartreuse", 127, 255, 0},
            {"chocolate", 210, 105, 30},
            {"coral", 255, 127, 80},
            {"cornflowerblue", 100, 149, 237},
            {"cornsilk", 255, 248, 220},
            {"crimson", 220, 20, 60},
            {"cyan", 0, 255, 255},
            {"darkblue", 0, 0, 139},
            {"darkcyan", 0, 139, 139},
            {"darkgoldenrod", 184, 134, 11},
            {"darkgray", 169, 169, 169},
            {"darkgreen", 0, 100, 0},
            {"darkgrey", 169, 169, 169},
            {"darkkhaki", 189, 183, 107},
            {"darkmagenta", 139, 0, 139},
            {"darkolivegreen", 85, 107, 47},
            {"darkorange", 255, 140, 0},
            {"darkorchid", 153, 50, 204},
            {"darkred", 139, 0, 0},
            {"darksalmon", 233, 150, 122},
            {"darkseagreen", 143, 188, 143},
            {"darkslateblue", 72, 61, 139},
            {"darkslategray", 47, 79, 79},
            {"darkslategrey", 47, 79, 79},
            {"darkturquoise", 0, 206, 209},
            {"darkviolet", 148, 0, 211},
            {"deeppink", 255, 20, 147},
            {"deepskyblue", 0, 191, 255},
            {"dimgray", 105, 105, 105},
            {"dimgrey", 105, 105, 105},
            {"dodgerblue", 30, 144, 255},
            {"firebrick", 178, 34, 34},
            {"floralwhite", 255, 250, 240},
            {"forestgreen", 34, 139, 34},
            {"fuchsia", 255, 0, 255},
            {"gainsboro", 220, 220, 220},
            {"ghostwhite", 248, 248, 255},
            {"gold", 255, 215, 0},
            {"goldenrod", 218, 165, 32},
            {"gray", 128, 128, 128},
            {"green", 0, 128, 0},
            {"greenyellow", 173, 255, 47},
            {"grey", 128, 128, 128},
            {"honeydew", 240, 255, 240},
            {"hotpink", 255, 105, 180},
            {"indianred", 205, 92, 92},
            {"indigo", 75, 0, 130},
            {"ivory", 255, 255, 240},
            {"khaki", 240, 230, 140},
            {"lavender", 230, 230, 250},
            {"lavenderblush", 255, 240, 245},
            {"lawngreen", 124, 252, 0},
            {"lemonchiffon", 255, 250, 205},
            {"lightblue", 173, 216, 230},
            {"lightcoral", 240, 128, 128},
            {"lightcyan", 224, 255, 255},
            {"lightgoldenrodyellow", 250, 250, 210},
            {"lightgray", 211, 211, 211},
            {"lightgreen", 144, 238, 144},
            {"lightgrey", 211, 211, 211},
            {"lightpink", 255, 182, 193},
            {"lightsalmon", 255, 160, 122},
            {"lightseagreen", 32, 178, 170},
            {"lightskyblue", 135, 206, 250},
            {"lightslategray", 119, 136, 153},
            {"lightslategrey", 119, 136, 153},
            {"lightsteelblue", 176, 196, 222},
            {"lightyellow", 255, 255, 224},
            {"lime", 0, 255, 0},
            {"limegreen", 50, 205, 50},
            {"linen", 250, 240, 230},
            {"magenta", 255, 0, 255},
            {"maroon", 128, 0, 0},
            {"mediumaquamarine", 102, 205, 170},
            {"mediumblue", 0, 0, 205},
            {"mediumorchid", 186, 85, 211},
            {"mediumpurple", 147, 112, 219},
            {"mediumseagreen", 60, 179, 113},
            {"mediumslateblue", 123, 104, 238},
            {"mediumspringgreen", 0, 250, 154},
            {"mediumturquoise", 72, 209, 204},
            {"mediumvioletred", 199, 21, 133},
            {"midnightblue", 25, 25, 112},
            {"mintcream", 245, 255, 250},
            {"mistyrose", 255, 228, 225},
            {"moccasin", 255, 228, 181},
            {"navajowhite", 255, 222, 173},
            {"navy", 0, 0, 128},
            {"oldlace", 253, 245, 230},
            {"olive", 128, 128, 0},
            {"olivedrab", 107, 142, 35},
            {"orange", 255, 165, 0},
            {"orangered", 255, 69, 0},
            {"orchid", 218, 112, 214},
            {"palegoldenrod", 238, 232, 170},
            {"palegreen", 152, 251, 152},
            {"paleturquoise", 175, 238, 238},
            {"palevioletred", 219, 112, 147},
            {"papayawhip", 255, 239, 213},
            {"peachpuff", 255, 218, 185},
            {"peru", 205, 133, 63},
            {"pink", 255, 192, 203},
            {"plum", 221, 160, 221},
            {"powderblue", 176, 224, 230},
            {"purple", 128, 0, 128},
            {"red", 255, 0, 0},
            {"rosybrown", 188, 143, 143},
            {"royalblue", 65, 105, 225},
            {"saddlebrown", 139, 69, 19},
            {"salmon", 250, 128, 114},
            {"sandybrown", 244, 164, 96},
            {"seagreen", 46, 139, 87},
            {"seashell", 255, 245, 238},
            {"sienna", 160, 82, 45},
            {"silver", 192, 192, 192},
            {"skyblue", 135, 206, 235},
            {"slateblue", 106, 90, 205},
            {"slategray", 112, 128, 144},
            {"slategrey", 112, 128, 144},
            {"snow", 255, 250, 250},
            {"springgreen", 0, 255, 127},
            {"steelblue", 70, 130, 180},
            {"tan", 210, 180, 140},
            {"teal", 0, 128, 128},
            {"thistle", 216, 191, 216},
            {"tomato", 255, 99, 71},
            {"turquoise", 64, 224, 208},
            {"violet", 238, 130, 238},
            {"wheat", 245, 222, 179},
            {"white", 255, 255, 255},
            {"whitesmoke", 245, 245, 245},
            {"yellow", 255, 255, 0},
            {"yellowgreen", 154, 205, 50},
        }};

        // Packs red into the lowest byte and full alpha into the highest: 255, 165, 0 gives
        // 0xFF00A5FF. The channels are not masked, so a caller must pass 0 to 255, or a channel
        // would spill into the next one. The cast of 255 comes before the shift, because 255 << 24
        // does not fit a 32-bit int.
        SVGColor MakeColor(unsigned r, unsigned g, unsigned b)
        {
            return static_cast<SVGColor>(r) | (static_cast<SVGColor>(g) << 8) | (static_cast<SVGColor>(b) << 16) |
                   (SVGColor(255) << 24);
        }

        // The value of a hexadecimal digit in either case, or -1 for another character, which
        // ParseHexColor takes as a malformed colour.
        int HexDigit(char c)
        {
            if (IsDigit(c))
                return c - '0';
            c = LowerASCII(c);
            return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        }

        // Takes the digits after the '#'. The colour is written only once every digit has been
        // read.
        bool ParseHexColor(std::string_view hex, SVGColor& color)
        {
            // This check also keeps the loop below within the six elements of digits. Forms with
            // an alpha digit (4 or 8 digits) are refused.
            if (hex.size() != 3 && hex.size() != 6)
                return false;
            unsigned digits[6] = {};
            for (std::size_t i = 0; i < hex.size(); ++i)
            {
                const int digit = HexDigit(hex[i]);
                if (digit < 0)
                    return false;
                digits[i] = static_cast<unsigned>(digit);
            }
            // In the short form each digit stands for itself twice, and 17 is 0x11: 'a' gives 10 *
            // 17 = 170, which is 0xAA, and 'f' gives 255. The long form joins pairs, so "ff8000"
            // gives 255, 128, 0.
            if (hex.size() == 3)
                color = MakeColor(digits[0] * 17, digits[1] * 17, digits[2] * 17);
            else
                color = MakeColor(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
            return true;
        }

        // rgb(r, g, b) with numbers from 0 to 255 or percentages, clamped.
        bool ParseFunctionalColor(std::string_view arguments, SVGColor& color)
        {
            CScanner scanner(arguments);
            unsigned channels[3] = {};
            for (int i = 0; i < 3; ++i)
            {
                // The comma is optional, so "1 2 3" reads like "1, 2, 3".
                scanner.SkipSeparator();
                double value = 0.0;
                if (!scanner.ReadNumber(value))
                    return false;
                // The '%' must follow its number directly. It is looked for on each channel
                // separately, so numbers and percentages may be mixed.
                if (scanner.Peek() == '%')
                {
                    scanner.Advance();
                    value = value * 255.0 / 100.0;
                }
                // Clamping comes before the conversion to unsigned, which a negative value must
                // not reach. Rounding is to the nearest, halves upwards: 50% is 127.5 and becomes
                // 128.
                channels[i] = static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 255.0)));
            }
            // Only spaces may follow the third channel; a fourth value makes the colour fail.
            scanner.SkipSpace();
            if (!scanner.AtEnd())
                return false;
            color = MakeColor(channels[0], channels[1], channels[2]);
            return true;
        }

        // The arguments of name(...) in a transform list.
        bool ReadArguments(CScanner& scanner, double* values, int minCount, int maxCount, int& count)
        {
            // Spaces are allowed between the name and its bracket, as in "scale (2)".
            scanner.SkipSpace();
            if (scanner.Peek() != '(')
                return false;
            scanner.Advance();
            count = 0;
            for (;;)
            {
                scanner.SkipSpace();
                // The closing bracket is looked for before the limit is checked, so that a list
                // with exactly maxCount numbers can still end.
                if (scanner.Peek() == ')')
                {
                    scanner.Advance();
                    return count >= minCount;
                }
                // Keeps the write below inside values, which must have room for maxCount numbers.
                if (count == maxCount)
                    return false;
                // A separator is skipped only between numbers, so "(,1)" fails. "(1,)" fails too,
                // because a number must follow the comma.
                if (count > 0)
                    scanner.SkipSeparator();
                if (!scanner.ReadNumber(values[count]))
                    return false;
                ++count;
            }
        }
    } // namespace

    // A positive angle turns the x axis towards the y axis: 90 degrees takes (1, 0) to (0, 1),
    // apart from rounding. With y pointing down, as in SVG, that is clockwise on the screen.
    CMatrix CMatrix::Rotate(double degrees)
    {
        const double angle = degrees * kDegreesToRadians;
        const double cosine = std::cos(angle);
        const double sine = std::sin(angle);
        return {cosine, sine, -sine, cosine, 0.0, 0.0};
    }

    // Shifts x in proportion to y: at 45 degrees (0, 10) goes to about (10, 10).
    CMatrix CMatrix::SkewX(double degrees)
    {
        return {1.0, 0.0, std::tan(degrees * kDegreesToRadians), 1.0, 0.0, 0.0};
    }

    // The counterpart for y, which shifts in proportion to x: at 45 degrees (10, 0) goes to about
    // (10, 10).
    CMatrix CMatrix::SkewY(double degrees)
    {
        return {1.0, std::tan(degrees * kDegreesToRadians), 0.0, 1.0, 0.0, 0.0};
    }

    // The order matters: Translate(10, 0) * Scale(2, 2) takes (1, 1) to (12, 2), but Scale(2, 2) *
    // Translate(10, 0) takes it to (22, 2). The offset of other passes through this matrix's
    // linear part before this matrix's own offset is added.
    CMatrix CMatrix::operator*(const CMatrix& other) const
    {
        return {a * other.a + c * other.b, b * other.a + d * other.b,     a * other.c + c * other.d,
                b * other.c + d * other.d, a * other.e + c * other.f + e, b * other.e + d * other.f + f};
    }

    void CMatrix::Apply(double& x, double& y) const
    {
        // The new x waits in nx because the next line still needs the old one.
        const double nx = a * x + c * y + e;
        y = b * x + d * y + f;
        x = nx;
    }

    // For directions and distances, which a translation must not move: e and f are left out.
    void CMatrix::ApplyLinear(double& x, double& y) const
    {
        const double nx = a * x + c * y;
        y = b * x + d * y;
        x = nx;
    }

    // Divides the rearranged linear part by the determinant and works out the offset that undoes e
    // and f. For a = 2, d = 4, e = 6 the determinant is 8, and the inverse has a = 0.5, d = 0.25,
    // e = -3.
    bool CMatrix::Invert(CMatrix& inverse) const
    {
        const double determinant = a * d - b * c;
        // The comparison with 0 is exact, so a nearly flat matrix is still inverted and gives very
        // large elements. The finite test catches elements whose products overflow or are not
        // numbers.
        if (determinant == 0.0 || !std::isfinite(determinant))
            return false;
        const double k = 1.0 / determinant;
        inverse = {d * k, -b * k, -c * k, a * k, (c * f - d * e) * k, (b * e - a * f) * k};
        return true;
    }

    // Scale(2, 4) gives 3, and a rotation gives 1 apart from rounding. Lengths carry no sign, so
    // mirroring does not make the result negative, and the translation plays no part.
    double CMatrix::AverageScale() const
    {
        return (std::hypot(a, b) + std::hypot(c, d)) * 0.5;
    }

    // A fixed set that does not depend on the locale; the vertical tab is not in it.
    bool IsSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }

    // The result is a view into the same characters, so it lives no longer than they do. Text of
    // nothing but spaces gives an empty view.
    std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && IsSpace(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && IsSpace(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // Folds ASCII letters only. The sizes are compared first, which lets one index serve both
    // views.
    bool EqualsIgnoringCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (LowerASCII(a[i]) != LowerASCII(b[i]))
                return false;
        return true;
    }

    void CScanner::SkipSpace()
    {
        while (!AtEnd() && IsSpace(m_Text[m_Position]))
            ++m_Position;
    }

    // Each part is optional, so packed numbers such as "10-20" pass with nothing skipped. In
    // "1,,2" the scanner stops at the second comma, and the next ReadNumber fails there.
    void CScanner::SkipSeparator()
    {
        SkipSpace();
        if (Peek() == ',')
        {
            ++m_Position;
            SkipSpace();
        }
    }

    // Finds the extent of the number by hand, to hold it to SVG's grammar, and leaves the
    // conversion to std::from_chars, which ignores the locale. It reads as far as the number goes:
    // "1.5.5" gives 1.5 and then .5 on the next call. Leading spaces are not skipped, and on
    // failure neither value nor the position changes.
    bool CScanner::ReadNumber(double& value)
    {
        const std::size_t size = m_Text.size();
        std::size_t position = m_Position;
        // The standard reader takes a '-' but no '+': a '+' is stepped over.
        if (position < size && m_Text[position] == '+')
            ++position;
        // The conversion starts here, after a '+' but before a '-'.
        const std::size_t start = position;
        // A '-' is taken only if no '+' was stepped over, so "+-5" finds no digits and fails.
        if (position == m_Position && position < size && m_Text[position] == '-')
            ++position;
        // Digits on both sides of the point share one count, so ".5" and "5." are numbers, while
        // "." and "-" are not.
        std::size_t digits = 0;
        for (; position < size && IsDigit(m_Text[position]); ++position)
            ++digits;
        if (position < size && m_Text[position] == '.')
        {
            for (++position; position < size && IsDigit(m_Text[position]); ++position)
                ++digits;
        }
        if (digits == 0)
            return false;
        // An exponent only with digits: "1em" is a number and a unit.
        bool negativeExponent = false;
        if (position < size && (m_Text[position] == 'e' || m_Text[position] == 'E'))
        {
            // A second index looks ahead, and position moves only once an exponent digit is found.
            // In "1em" the number therefore ends after the 1, and "em" stays for ParseLength.
            std::size_t exponent = position + 1;
            // Notes the sign and steps past it in one go; the sign matters again when the
            // conversion runs out of range.
            if (exponent < size && (m_Text[exponent] == '+' || m_Text[exponent] == '-'))
                negativeExponent = m_Text[exponent++] == '-';
            if (exponent < size && IsDigit(m_Text[exponent]))
            {
                while (exponent < size && IsDigit(m_Text[exponent]))
                    ++exponent;
                position = exponent;
            }
            else
                negativeExponent = false;
        }
        double result = 0.0;
        const char* first = m_Text.data() + start;
        const char* last = m_Text.data() + position;
        const auto [end, error] = std::from_chars(first, last, result, std::chars_format::general);
        // The conversion has to use exactly the characters picked out above, or the position
        // stored below would not match the value.
        if (end != last)
            return false;
        // The range error is the same for numbers too large and too small, so the sign of the
        // exponent decides: "1e-400" gives 0 and "1e400" fails. A value that fits a double but not
        // a float, such as 1e39, fails as well.
        if (error == std::errc::result_out_of_range && negativeExponent)
            result = 0.0; // too small to tell from 0
        else if (error != std::errc() || !std::isfinite(result) ||
                 std::fabs(result) > std::numeric_limits<float>::max())
            return false;
        value = result;
        m_Position = position;
        return true;
    }

    // Takes one character, so "01" is two flags and not the number 1. At the end of the text Peek
    // gives '\0', which fails the test.
    bool CScanner::ReadFlag(bool& value)
    {
        const char c = Peek();
        if (c != '0' && c != '1')
            return false;
        value = c == '1';
        ++m_Position;
        return true;
    }

    // Letters keep their case in the result, a view into the text. It is empty, and the position
    // stays, when the next character is neither a letter nor '-'.
    std::string_view CScanner::ReadName()
    {
        const std::size_t start = m_Position;
        while (!AtEnd())
        {
            const char c = LowerASCII(m_Text[m_Position]);
            if ((c < 'a' || c > 'z') && c != '-')
                break;
            ++m_Position;
        }
        return m_Text.substr(start, m_Position - start);
    }

    bool ParseNumber(std::string_view text, double& value)
    {
        CScanner scanner(Trim(text));
        double result = 0.0;
        // The number goes into a local first, so that "12px", which fails only at AtEnd, leaves
        // value alone.
        if (!scanner.ReadNumber(result) || !scanner.AtEnd())
            return false;
        value = result;
        return true;
    }

    bool ParseNumberOrPercentage(std::string_view text, double& value)
    {
        CScanner scanner(Trim(text));
        double result = 0.0;
        if (!scanner.ReadNumber(result))
            return false;
        // The '%' must come straight after the number. The fraction is not clamped: "150%" gives
        // 1.5.
        if (scanner.Peek() == '%')
        {
            scanner.Advance();
            result /= 100.0;
        }
        if (!scanner.AtEnd())
            return false;
        value = result;
        return true;
    }

    // Converts by way of the inch, and percentBase matters only for percentages. A number without
    // a unit counts as pixels.
    double CLength::Resolve(double percentBase) const
    {
        switch (unit)
        {
        case ELengthUnit::kNone:
        case ELengthUnit::kPixels:
            return value;
        case ELengthUnit::kPoints:
            // 72 points make an inch, so 12pt is 16 pixels.
            return value * kPixelsPerInch / 72.0;
        case ELengthUnit::kPicas:
            // 6 picas make an inch, so 1pc is 16 pixels.
            return value * kPixelsPerInch / 6.0;
        case ELengthUnit::kMillimetres:
            return value * kPixelsPerInch / 25.4;
        case ELengthUnit::kCentimetres:
            return value * kPixelsPerInch / 2.54;
        case ELengthUnit::kInches:
            return value * kPixelsPerInch;
        case ELengthUnit::kEms:
            return value * kEmPixels;
        case ELengthUnit::kExs:
            // An ex is taken as half an em, which makes it 8 pixels here.
            return value * kEmPixels * 0.5;
        case ELengthUnit::kPercent:
            // 50% of a base of 200 is 100.
            return value * percentBase / 100.0;
        }
        // Reached only if unit holds a value that is none of the enumerators.
        return value;
    }

    // Reads a number and then a unit. The unit is only recorded, since a percentage needs a base
    // that Resolve gets later.
    bool ParseLength(std::string_view text, CLength& length)
    {
        CScanner scanner(Trim(text));
        double value = 0.0;
        if (!scanner.ReadNumber(value))
            return false;
        // The empty suffix stands for a plain number. An entry must match the whole rest of the
        // text, so the order of the entries does not matter.
        static constexpr struct
        {
            std::string_view suffix;
            ELengthUnit unit;
        } kUnits[] = {
            {"", ELengthUnit::kNone},     {"px", ELengthUnit::kPixels},      {"pt", ELengthUnit::kPoints},
            {"pc", ELengthUnit::kPicas},  {"mm", ELengthUnit::kMillimetres}, {"cm", ELengthUnit::kCentimetres},
            {"in", ELengthUnit::kInches}, {"em", ELengthUnit::kEms},         {"ex", ELengthUnit::kExs},
            {"%", ELengthUnit::kPercent},
        };
        // Spaces before the unit are not skipped: "10 px" leaves " px" and fails, while "10PX"
        // matches "px".
        const std::string_view rest = scanner.Rest();
        for (const auto& unit : kUnits)
        {
            if (EqualsIgnoringCase(rest, unit.suffix))
            {
                length = {value, unit.unit};
                return true;
            }
        }
        return false;
    }

    // The first characters choose the form: '#', then "rgb(", and anything else is looked up as a
    // keyword. Letter case does not matter in any of them.
    bool ParseColor(std::string_view text, SVGColor& color)
    {
        text = Trim(text);
        if (text.empty())
            return false;
        if (text.front() == '#')
            return ParseHexColor(text.substr(1), color);
        // Five characters are cut off, the four of "rgb(" and the closing bracket: "rgb(1,2,3)"
        // passes on "1,2,3". The size test makes sure that the bracket at the end is not part of
        // the prefix.
        if (text.size() > 4 && EqualsIgnoringCase(text.substr(0, 4), "rgb(") && text.back() == ')')
            return ParseFunctionalColor(text.substr(4, text.size() - 5), color);
        // A lowered copy on the stack avoids an allocation. The longest keyword,
        // "lightgoldenrodyellow", has 20 letters, so text of 24 characters or more cannot match
        // and is refused before the copy.
        char lower[24] = {};
        if (text.size() >= sizeof lower)
            return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            lower[i] = LowerASCII(text[i]);
        const std::string_view key(lower, text.size());
        // Finds the first name not less than the key, which needs the table to stay in byte order;
        // an entry out of place could hide itself or others.
        const auto found =
            std::lower_bound(kNamedColors.begin(), kNamedColors.end(), key,
                             [](const CNamedColor& entry, std::string_view name) { return entry.name < name; });
        // An unknown word lands on the next name or on the end: "blur" lands on "brown". Only an
        // equal name counts.
        if (found == kNamedColors.end() || found->name != key)
            return false;
        color = MakeColor(found->r, found->g, found->b);
        return true;
    }

    // Multiplies the steps from left to right, so the rightmost one reaches a point first:
    // "translate(10,0) scale(2)" takes (1, 1) to (12, 2). Empty text succeeds and gives the
    // identity.
    bool ParseTransform(std::string_view text, CMatrix& matrix)
    {
        CScanner scanner(text);
        CMatrix result;
        for (;;)
        {
            scanner.SkipSeparator();
            if (scanner.AtEnd())
                break;
            // Names are compared with their case, unlike colours and units: "skewx" is refused. An
            // empty name matches no branch and ends in the false return as well.
            const std::string_view name = scanner.ReadName();
            // Room for the longest form, matrix. Where arguments are left out, translate(5) keeps
            // y and scale(2) scales both axes. rotate takes one or three numbers; with three it
            // turns about a point, so rotate(90,10,10) takes (20, 10) to about (10, 20).
            double v[6] = {};
            int count = 0;
            // In the chain below the name is tested before ReadArguments runs, so the scanner
            // moves only for the matching name. If its arguments fail, no later name matches and
            // the list is refused.
            CMatrix step;
            if (name == "matrix" && ReadArguments(scanner, v, 6, 6, count))
                step = {v[0], v[1], v[2], v[3], v[4], v[5]};
            else if (name == "translate" && ReadArguments(scanner, v, 1, 2, count))
                step = CMatrix::Translate(v[0], count == 2 ? v[1] : 0.0);
            else if (name == "scale" && ReadArguments(scanner, v, 1, 2, count))
                step = CMatrix::Scale(v[0], count == 2 ? v[1] : v[0]);
            else if (name == "rotate" && ReadArguments(scanner, v, 1, 3, count) && count != 2)
                step = count == 3
                           ? CMatrix::Translate(v[1], v[2]) * CMatrix::Rotate(v[0]) * CMatrix::Translate(-v[1], -v[2])
                           : CMatrix::Rotate(v[0]);
            else if (name == "skewX" && ReadArguments(scanner, v, 1, 1, count))
                step = CMatrix::SkewX(v[0]);
            else if (name == "skewY" && ReadArguments(scanner, v, 1, 1, count))
                step = CMatrix::SkewY(v[0]);
            else
                return false;
            // The new step goes on the right, which makes it apply before the steps already
            // gathered.
            result = result * step;
        }
        matrix = result;
        return true;
    }
} // namespace Pellam::Graphics::SVGValues
