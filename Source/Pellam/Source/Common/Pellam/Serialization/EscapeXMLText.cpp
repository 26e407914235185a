#include "Pellam/Serialization/EscapeXMLText.h"

#include "Platform/HexDigits.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace Pellam::Serialization
{
    namespace
    {
        constexpr unsigned long MaxCodePoint = 0x10FFFF;

        bool IsXMLChar(unsigned long c)
        {
            return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
                   (c >= 0x10000 && c <= MaxCodePoint);
        }

        // Length of the hexadecimal character reference starting at text (which begins with "&#x"), or 0 when it is
        // not one a parser would accept. Anything else must have its '&' escaped, or a crafted value such as
        // "&#x\"/>" would slip a quote through unescaped and close the attribute.
        std::size_t GetCharacterReferenceLength(const char* text)
        {
            std::size_t i = 3;
            unsigned long value = 0;
            for (int digit; (digit = Platform::HexDigitValue(text[i])) >= 0; ++i)
            {
                // Saturate so that long digit runs cannot wrap back into the allowed range.
                if (value <= MaxCodePoint)
                {
                    value = value * 16 + static_cast<unsigned long>(digit);
                }
            }
            if (i == 3 || text[i] != ';' || !IsXMLChar(value))
            {
                return 0;
            }
            return i + 1;
        }
    } // namespace

    char* EscapeXMLText(const char* text)
    {
        if (text == nullptr || *text == '\0')
        {
            return nullptr;
        }

        std::string escaped;
        escaped.reserve(std::strlen(text) + 16);
        for (const char* p = text; *p != '\0';)
        {
            const char c = *p;
            if (c == '&' && p[1] == '#' && p[2] == 'x')
            {
                if (const std::size_t length = GetCharacterReferenceLength(p); length != 0)
                {
                    escaped.append(p, length);
                    p += length;
                    continue;
                }
            }

            switch (c)
            {
            case '&':
                escaped += "&amp;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                {
                    static constexpr char Digits[] = "0123456789ABCDEF";
                    const unsigned char byte = static_cast<unsigned char>(c);
                    escaped += "&#x";
                    escaped += Digits[byte >> 4];
                    escaped += Digits[byte & 15];
                    escaped += ';';
                }
                else
                {
                    escaped += c;
                }
                break;
            }
            ++p;
        }

        char* result = new char[escaped.size() + 1];
        std::memcpy(result, escaped.c_str(), escaped.size() + 1);
        return result;
    }
} // namespace Pellam::Serialization
