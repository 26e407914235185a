#include "Pellam/AppEngine/SkinTextDecoders.h"

#include "Platform/HexDigits.h"

#include <cstring>
#include <string>

namespace Pellam::AppEngine
{
    namespace
    {
        int SkinBase32Value(char c)
        {
            if (c >= 'A' && c <= 'Z')
                return c - 'A';
            if (c >= 'a' && c <= 'z')
                return c - 'a';
            if (c >= '2' && c <= '7')
                return c - '2' + 26;
            return -1;
        }
    } // namespace

    const char* DecodeXMLEntity(const char* text, char* decoded, int* consumed)
    {
        static const struct
        {
            const char* m_Name;
            char m_Char;
        } s_Named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& entity : s_Named)
        {
            const std::size_t length = std::strlen(entity.m_Name);
            if (std::strncmp(text, entity.m_Name, length) == 0)
            {
                *decoded = entity.m_Char;
                *consumed = static_cast<int>(length);
                return text + length;
            }
        }
        if (text[1] == '#')
        {
            const bool hex = text[2] == 'x' || text[2] == 'X';
            const char* p = text + (hex ? 3 : 2);
            unsigned value = 0;
            int digits = 0;
            for (;; ++p, ++digits)
            {
                const int digit = hex ? Platform::HexDigitValue(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
                if (digit < 0)
                    break;
                value = (value * (hex ? 16u : 10u) + static_cast<unsigned>(digit)) & 0xFFFFu;
            }
            if (digits == 0 || *p != ';')
                return nullptr;
            *decoded = static_cast<char>(value & 0xFFu);
            *consumed = static_cast<int>(p + 1 - text);
            return p + 1;
        }
        *decoded = '&';
        *consumed = 1;
        return text + 1;
    }

    const char* DecodeXMLChar(const char* text, char* decoded)
    {
        if (*text != '&')
        {
            *decoded = *text;
            return text + 1;
        }
        int consumed = 0;
        return DecodeXMLEntity(text, decoded, &consumed);
    }

    char* UnescapeXMLText(const char* text)
    {
        if (text == nullptr)
            return nullptr;
        std::string result;
        for (const char* p = text; p != nullptr && *p != '\0';)
        {
            char c = 0;
            p = DecodeXMLChar(p, &c);
            if (p != nullptr)
                result += c;
        }
        char* copy = new char[result.size() + 1];
        std::memcpy(copy, result.c_str(), result.size() + 1);
        return copy;
    }

    int GetBase16DecodedSize(int length)
    {
        return length > 0 && length % 2 == 0 ? length / 2 : 0;
    }

    int DecodeBase16(const char* text, int length, unsigned char* output)
    {
        if (text == nullptr || GetBase16DecodedSize(length) == 0)
            return 0;
        for (int i = 0; i < length; i += 2)
        {
            const int high = Platform::HexDigitValue(text[i]);
            const int low = Platform::HexDigitValue(text[i + 1]);
            if (high < 0 || low < 0)
                return 0;
            output[i / 2] = static_cast<unsigned char>(high * 16 + low);
        }
        return length / 2;
    }

    int GetBase32DecodedSize(int length)
    {
        if (length <= 0)
            return 0;
        const long long rounded = (static_cast<long long>(length) + 7) / 8 * 8;
        return static_cast<int>(rounded * 5 / 8);
    }

    int DecodeBase32(const char* text, int length, unsigned char* output)
    {
        if (text == nullptr || length <= 0)
            return 0;
        std::string padded(text, static_cast<std::size_t>(length));
        padded.append((8 - padded.size() % 8) % 8, '=');
        int written = 0;
        int padding = 0;
        for (std::size_t group = 0; group < padded.size(); group += 8)
        {
            unsigned long long bits = 0;
            padding = 0;
            for (std::size_t i = 0; i < 8; ++i)
            {
                const char c = padded[group + i];
                int value = 0;
                if (c == '=')
                    ++padding;
                else if ((value = SkinBase32Value(c)) < 0)
                    return -1;
                bits = (bits << 5) | static_cast<unsigned>(value);
            }
            for (int i = 0; i < 5; ++i)
                output[written++] = static_cast<unsigned char>((bits >> (32 - 8 * i)) & 0xFFu);
        }
        // The bytes the last group's padding stands for.
        static const int s_PaddingBytes[8] = {0, 1, 0, 2, 3, 0, 4, 0};
        return written - (padding < 8 ? s_PaddingBytes[padding] : 5);
    }
} // namespace Pellam::AppEngine
