#include "Platform/CoreFoundation/CFString.h"

#include "Platform/UTF8.h"

#include <cstring>
#include <limits>

namespace Pellam::Platform::CoreFoundation
{
    bool CFStringIsValidUTF8(const char* bytes, std::size_t length)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes);
        std::size_t i = 0;
        while (i < length)
        {
            const unsigned char lead = p[i];
            if (lead < 0x80)
            {
                ++i;
                continue;
            }
            std::size_t extra;
            std::uint32_t code;
            if ((lead & 0xE0) == 0xC0)
            {
                extra = 1;
                code = lead & 0x1F;
            }
            else if ((lead & 0xF0) == 0xE0)
            {
                extra = 2;
                code = lead & 0x0F;
            }
            else if ((lead & 0xF8) == 0xF0)
            {
                extra = 3;
                code = lead & 0x07;
            }
            else
                return false;
            if (length - i <= extra)
                return false;
            for (std::size_t k = 1; k <= extra; ++k)
            {
                if ((p[i + k] & 0xC0) != 0x80)
                    return false;
                code = (code << 6) | (p[i + k] & 0x3F);
            }
            static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
            if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return false;
            i += extra + 1;
        }
        return true;
    }

    bool CString::IsEqualTo(const CTypeObject& other) const
    {
        return m_Text == static_cast<const CString&>(other).m_Text;
    }

    CFStringRef CFStringCreateWithCString(const char* text, CFStringEncoding encoding)
    {
        if (text == nullptr)
            return nullptr;
        return CFStringCreateWithBytes(reinterpret_cast<const UInt8*>(text), static_cast<CFIndex>(std::strlen(text)),
                                       encoding);
    }

    CFStringRef CFStringCreateWithBytes(const UInt8* bytes, CFIndex length, CFStringEncoding encoding)
    {
        if (length < 0 || (bytes == nullptr && length > 0))
            return nullptr;
        const auto* text = reinterpret_cast<const char*>(bytes);
        const auto size = static_cast<std::size_t>(length);
        if (encoding == kCFStringEncodingASCII)
        {
            for (std::size_t i = 0; i < size; ++i)
                if (static_cast<unsigned char>(text[i]) >= 0x80)
                    return nullptr;
        }
        else if (encoding != kCFStringEncodingUTF8 || !CFStringIsValidUTF8(text, size))
            return nullptr;
        return new CString(size > 0 ? std::string(text, size) : std::string());
    }

    CFStringRef CFStringCreateWithCharacters(const UInt16* characters, CFIndex count)
    {
        if (count < 0 || (characters == nullptr && count > 0))
            return nullptr;
        std::string text;
        text.reserve(static_cast<std::size_t>(count));
        for (CFIndex i = 0; i < count; ++i)
        {
            std::uint32_t code = characters[i];
            if (code >= 0xD800 && code <= 0xDBFF)
            {
                if (i + 1 >= count || characters[i + 1] < 0xDC00 || characters[i + 1] > 0xDFFF)
                    return nullptr;
                code = 0x10000 + ((code - 0xD800) << 10) + (characters[i + 1] - 0xDC00u);
                ++i;
            }
            else if (code >= 0xDC00 && code <= 0xDFFF)
                return nullptr;
            Pellam::Platform::AppendUTF8(text, code);
        }
        return new CString(std::move(text));
    }

    const char* CFStringGetCStringPtr(CFStringRef text, CFStringEncoding encoding)
    {
        if (text == nullptr || encoding != kCFStringEncodingUTF8)
            return nullptr;
        return text->GetUTF8().c_str();
    }

    bool CFStringGetCString(CFStringRef text, char* buffer, CFIndex bufferSize, CFStringEncoding encoding)
    {
        if (buffer == nullptr || bufferSize <= 0)
            return false;
        buffer[0] = '\0';
        if (text == nullptr || encoding != kCFStringEncodingUTF8)
            return false;
        const std::string& utf8 = text->GetUTF8();
        if (utf8.size() >= static_cast<std::size_t>(bufferSize))
            return false;
        std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
        return true;
    }

    CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding)
    {
        // A UTF-16 unit takes at most three UTF-8 bytes (a pair of them, four).
        const CFIndex perUnit = encoding == kCFStringEncodingUTF8 ? 3 : encoding == kCFStringEncodingASCII ? 1 : 0;
        if (perUnit == 0 || length < 0 || length > std::numeric_limits<CFIndex>::max() / perUnit)
            return -1;
        return length * perUnit;
    }

    CFIndex CFStringGetLength(CFStringRef text)
    {
        if (text == nullptr)
            return 0;
        CFIndex units = 0;
        for (const char c : text->GetUTF8())
        {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte & 0xC0) != 0x80)
                units += (byte & 0xF8) == 0xF0 ? 2 : 1;
        }
        return units;
    }

    CFTypeID CFStringGetTypeID()
    {
        return kCFStringTypeID;
    }
} // namespace Pellam::Platform::CoreFoundation
