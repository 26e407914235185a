#include "Pellam/Core/FormatDouble.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>

namespace Pellam::Core
{
    void FormatDouble(const double& value, CCharString& out, bool shrink, bool fixed)
    {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream.precision(20);
        if (fixed)
            stream << std::fixed;
        stream << value;
        if (stream.fail())
            return;
        const std::string text = stream.str();
        out.Set(text.c_str(), shrink);
    }

    void ToDecimalText(const unsigned& value, CCharString& out, bool shrink, int flags)
    {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream.precision(14);
        if ((flags & 1) != 0)
            stream << std::fixed;
        stream << value;
        if (stream.fail())
            return;
        const std::string text = stream.str();
        out.Set(text.c_str(), shrink);
    }

    std::uint32_t FourCharCodeFromNumber(int n)
    {
        char digits[16];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), n);
        const int length = static_cast<int>(written.ptr - digits);
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int index = length - 4 + i;
            const char c = index >= 0 ? digits[index] : '0';
            code = (code << 8) | static_cast<unsigned char>(c);
        }
        return code;
    }
} // namespace Pellam::Core
