#pragma once

#include "Platform/VST3/FUnknown.h"
#include "Platform/UTF8.h"

#include <cstddef>
#include <cstring>
#include <string>

// Texts between the host and its plug-ins: UTF-16 units and 8-bit texts in rooms of fixed size, which a plug-in
// may fill without a terminating zero. Every reader stops at the end of the room.
namespace Pellam::Platform::VST3
{
    // UTF-8 of text, up to its zero unit or room units, whichever comes first. Unpaired surrogates become U+FFFD.
    inline std::string ToUTF8(const TChar* text, std::size_t room)
    {
        std::string result;
        if (!text)
            return result;
        std::size_t length = 0;
        while (length < room && text[length] != 0)
            ++length;
        result.reserve(length);
        for (std::size_t i = 0; i < length; ++i)
        {
            char32_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
                ++i;
            }
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            Pellam::Platform::AppendUTF8(result, c);
        }
        return result;
    }

    inline std::string ToUTF8(const String128 text)
    {
        return ToUTF8(text, 128);
    }

    // text (UTF-8, zero-terminated) into room units, cut at a whole character, always terminated. Malformed
    // sequences become U+FFFD.
    inline void FromUTF8(const char* text, TChar* out, std::size_t room)
    {
        if (!out || room == 0)
            return;
        std::size_t used = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
        while (*p)
        {
            char32_t c = 0xFFFD;
            int extra = 0;
            if (*p < 0x80)
                c = *p;
            else if ((*p & 0xE0) == 0xC0)
                c = *p & 0x1F, extra = 1;
            else if ((*p & 0xF0) == 0xE0)
                c = *p & 0x0F, extra = 2;
            else if ((*p & 0xF8) == 0xF0)
                c = *p & 0x07, extra = 3;
            ++p;
            for (int i = 0; i < extra; ++i)
            {
                if ((*p & 0xC0) != 0x80)
                {
                    c = 0xFFFD;
                    break;
                }
                c = (c << 6) | (*p++ & 0x3F);
            }
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                c = 0xFFFD;
            const std::size_t units = c >= 0x10000 ? 2 : 1;
            if (used + units >= room)
                break;
            if (units == 2)
            {
                out[used++] = TChar(0xD800 + ((c - 0x10000) >> 10));
                out[used++] = TChar(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            else
                out[used++] = TChar(c);
        }
        out[used] = 0;
    }

    // An 8-bit text of a fixed room, up to its zero or the end of the room.
    inline std::string FixedText(const char8* text, std::size_t room)
    {
        if (!text)
            return {};
        const void* end = std::memchr(text, 0, room);
        return std::string(text, end ? static_cast<std::size_t>(static_cast<const char8*>(end) - text) : room);
    }

    template <std::size_t N> std::string FixedText(const char8 (&text)[N])
    {
        return FixedText(text, N);
    }

    // Copies text into a fixed room, cut to room - 1 bytes, terminated.
    template <std::size_t N> void CopyFixedText(char8 (&out)[N], const char* text)
    {
        std::size_t length = text ? std::strlen(text) : 0;
        if (length > N - 1)
            length = N - 1;
        if (length)
            std::memcpy(out, text, length);
        std::memset(out + length, 0, N - length);
    }
} // namespace Pellam::Platform::VST3
