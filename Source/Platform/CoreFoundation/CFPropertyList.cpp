#include "Platform/CoreFoundation/CFPropertyList.h"

#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFString.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Pellam::Platform::CoreFoundation
{
    namespace
    {
        // Deeper lists are refused rather than read by recursion that could exhaust a thread's stack.
        constexpr int kPropertyListMaxDepth = 256;

        // Owns one reference until released to a caller.
        struct CPropertyListHold
        {
            CFTypeRef m_Object = nullptr;
            explicit CPropertyListHold(CFTypeRef object) : m_Object(object) {}
            CPropertyListHold(const CPropertyListHold&) = delete;
            CPropertyListHold& operator=(const CPropertyListHold&) = delete;
            ~CPropertyListHold() { CFRelease(m_Object); }
            CFTypeRef Take()
            {
                CFTypeRef object = m_Object;
                m_Object = nullptr;
                return object;
            }
        };

        // ---- Base64 of XML data elements

        constexpr char kPropertyListBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

        bool DecodePropertyListBase64(const char* text, std::vector<UInt8>& out)
        {
            unsigned accumulator = 0;
            int bits = 0;
            int padding = 0;
            for (const char* p = text; *p != '\0'; ++p)
            {
                const char c = *p;
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                    continue;
                if (c == '=')
                {
                    ++padding;
                    continue;
                }
                if (padding > 0)
                    return false;
                const char* found = std::strchr(kPropertyListBase64, c);
                if (found == nullptr || c == '\0')
                    return false;
                accumulator = (accumulator << 6) | static_cast<unsigned>(found - kPropertyListBase64);
                bits += 6;
                if (bits >= 8)
                {
                    bits -= 8;
                    out.push_back(static_cast<UInt8>((accumulator >> bits) & 0xFF));
                }
            }
            return padding <= 2;
        }

        std::string EncodePropertyListBase64(const std::vector<UInt8>& bytes)
        {
            std::string text;
            text.reserve((bytes.size() + 2) / 3 * 4);
            std::size_t i = 0;
            for (; i + 2 < bytes.size(); i += 3)
            {
                const unsigned v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
                text += kPropertyListBase64[(v >> 18) & 63];
                text += kPropertyListBase64[(v >> 12) & 63];
                text += kPropertyListBase64[(v >> 6) & 63];
                text += kPropertyListBase64[v & 63];
            }
            if (i < bytes.size())
            {
                const bool two = i + 1 < bytes.size();
                const unsigned v = (unsigned(bytes[i]) << 16) | (two ? unsigned(bytes[i + 1]) << 8 : 0u);
                text += kPropertyListBase64[(v >> 18) & 63];
                text += kPropertyListBase64[(v >> 12) & 63];
                text += two ? kPropertyListBase64[(v >> 6) & 63] : '=';
                text += '=';
            }
            return text;
        }

        // ---- XML

        CFTypeRef ParseXMLPropertyListValue(const tinyxml2::XMLElement& element, int depth);

        CFTypeRef MakePropertyListText(const char* text)
        {
            return CFStringCreateWithCString(text != nullptr ? text : "", kCFStringEncodingUTF8);
        }

        CFTypeRef ParseXMLPropertyListDictionary(const tinyxml2::XMLElement& element, int depth)
        {
            CPropertyListHold dictionary(CFDictionaryCreateMutable());
            auto* target = const_cast<CDictionary*>(static_cast<CFDictionaryRef>(dictionary.m_Object));
            for (const tinyxml2::XMLElement* key = element.FirstChildElement(); key != nullptr;)
            {
                if (std::strcmp(key->Name(), "key") != 0)
                    return nullptr;
                const tinyxml2::XMLElement* value = key->NextSiblingElement();
                if (value == nullptr)
                    return nullptr;
                CPropertyListHold text(MakePropertyListText(key->GetText()));
                CPropertyListHold item(ParseXMLPropertyListValue(*value, depth + 1));
                if (text.m_Object == nullptr || item.m_Object == nullptr)
                    return nullptr;
                CFDictionarySetValue(target, text.m_Object, item.m_Object);
                key = value->NextSiblingElement();
            }
            return dictionary.Take();
        }

        CFTypeRef ParseXMLPropertyListValue(const tinyxml2::XMLElement& element, int depth)
        {
            if (depth > kPropertyListMaxDepth)
                return nullptr;
            const char* name = element.Name();
            const char* text = element.GetText();
            if (std::strcmp(name, "dict") == 0)
                return ParseXMLPropertyListDictionary(element, depth);
            if (std::strcmp(name, "array") == 0)
            {
                CPropertyListHold array(CFArrayCreateMutable());
                auto* target = const_cast<CArray*>(static_cast<CFArrayRef>(array.m_Object));
                for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child != nullptr;
                     child = child->NextSiblingElement())
                {
                    CPropertyListHold item(ParseXMLPropertyListValue(*child, depth + 1));
                    if (item.m_Object == nullptr)
                        return nullptr;
                    CFArrayAppendValue(target, item.m_Object);
                }
                return array.Take();
            }
            if (std::strcmp(name, "string") == 0)
                return MakePropertyListText(text);
            if (std::strcmp(name, "true") == 0)
                return CFRetain(kCFBooleanTrue);
            if (std::strcmp(name, "false") == 0)
                return CFRetain(kCFBooleanFalse);
            if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0)
            {
                if (text == nullptr)
                    return nullptr;
                std::string_view digits(text);
                while (!digits.empty() && std::strchr(" \t\r\n", digits.front()) != nullptr)
                    digits.remove_prefix(1);
                while (!digits.empty() && std::strchr(" \t\r\n", digits.back()) != nullptr)
                    digits.remove_suffix(1);
                if (!digits.empty() && digits.front() == '+')
                    digits.remove_prefix(1);
                if (digits.empty())
                    return nullptr;
                if (name[0] == 'i')
                {
                    SInt64 value = 0;
                    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
                    if (error != std::errc() || end != digits.data() + digits.size())
                        return nullptr;
                    return CFNumberCreate(kCFNumberSInt64Type, &value);
                }
                Float64 value = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
                if (error != std::errc() || end != digits.data() + digits.size())
                    return nullptr;
                return CFNumberCreate(kCFNumberFloat64Type, &value);
            }
            if (std::strcmp(name, "data") == 0)
            {
                std::vector<UInt8> bytes;
                if (text != nullptr && !DecodePropertyListBase64(text, bytes))
                    return nullptr;
                return CFDataCreate(bytes.data(), static_cast<CFIndex>(bytes.size()));
            }
            return nullptr;
        }

        CFTypeRef ParseXMLPropertyList(const std::vector<UInt8>& bytes)
        {
            tinyxml2::XMLDocument document;
            if (document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != tinyxml2::XML_SUCCESS)
                return nullptr;
            const tinyxml2::XMLElement* root = document.RootElement();
            if (root == nullptr || std::strcmp(root->Name(), "plist") != 0)
                return nullptr;
            const tinyxml2::XMLElement* value = root->FirstChildElement();
            if (value == nullptr || value->NextSiblingElement() != nullptr)
                return nullptr;
            return ParseXMLPropertyListValue(*value, 1);
        }

        void AppendXMLPropertyListText(std::string& out, const std::string& text)
        {
            for (const char c : text)
            {
                switch (c)
                {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                default:
                    out += c;
                }
            }
        }

        bool WriteXMLPropertyListValue(CFTypeRef value, int depth, std::string& out)
        {
            if (depth > kPropertyListMaxDepth)
                return false;
            const std::string indent(static_cast<std::size_t>(depth), '\t');
            switch (CFGetTypeID(value))
            {
            case kCFStringTypeID:
                out += indent + "<string>";
                AppendXMLPropertyListText(out, static_cast<CFStringRef>(value)->GetUTF8());
                out += "</string>\n";
                return true;
            case kCFBooleanTypeID:
                out += indent + (CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? "<true/>\n" : "<false/>\n");
                return true;
            case kCFNumberTypeID: {
                const auto* number = static_cast<CFNumberRef>(value);
                char digits[64];
                const auto result = number->IsFloat()
                                        ? std::to_chars(digits, digits + sizeof digits, number->GetReal())
                                        : std::to_chars(digits, digits + sizeof digits, number->GetInteger());
                out += indent + (number->IsFloat() ? "<real>" : "<integer>");
                out.append(digits, result.ptr);
                out += number->IsFloat() ? "</real>\n" : "</integer>\n";
                return true;
            }
            case kCFDataTypeID:
                out += indent + "<data>" + EncodePropertyListBase64(static_cast<CFDataRef>(value)->GetBytes()) +
                       "</data>\n";
                return true;
            case kCFArrayTypeID:
                out += indent + "<array>\n";
                for (CFTypeRef item : static_cast<CFArrayRef>(value)->GetValues())
                    if (!WriteXMLPropertyListValue(item, depth + 1, out))
                        return false;
                out += indent + "</array>\n";
                return true;
            case kCFDictionaryTypeID:
                out += indent + "<dict>\n";
                for (const auto& [key, item] : static_cast<CFDictionaryRef>(value)->GetEntries())
                {
                    if (CFGetTypeID(key) != kCFStringTypeID)
                        return false;
                    out += indent + "\t<key>";
                    AppendXMLPropertyListText(out, static_cast<CFStringRef>(key)->GetUTF8());
                    out += "</key>\n";
                    if (!WriteXMLPropertyListValue(item, depth + 1, out))
                        return false;
                }
                out += indent + "</dict>\n";
                return true;
            default:
                return false;
            }
        }

        // ---- Binary

        constexpr char kBinaryPropertyListMagic[] = "bplist00";
        constexpr std::size_t kBinaryPropertyListTrailer = 32;

        std::uint64_t ReadBigEndianUnsigned(const UInt8* p, std::size_t size)
        {
            std::uint64_t value = 0;
            for (std::size_t i = 0; i < size; ++i)
                value = (value << 8) | p[i];
            return value;
        }

        class CBinaryPropertyListReader
        {
        public:
            explicit CBinaryPropertyListReader(const std::vector<UInt8>& bytes) : m_Bytes(bytes) {}
            ~CBinaryPropertyListReader()
            {
                for (CFTypeRef object : m_Objects)
                    CFRelease(object);
            }
            CBinaryPropertyListReader(const CBinaryPropertyListReader&) = delete;
            CBinaryPropertyListReader& operator=(const CBinaryPropertyListReader&) = delete;

            CFTypeRef Read()
            {
                const std::size_t size = m_Bytes.size();
                if (size < 8 + kBinaryPropertyListTrailer)
                    return nullptr;
                const UInt8* trailer = m_Bytes.data() + size - kBinaryPropertyListTrailer;
                m_OffsetSize = trailer[6];
                m_RefSize = trailer[7];
                const std::uint64_t count = ReadBigEndianUnsigned(trailer + 8, 8);
                const std::uint64_t top = ReadBigEndianUnsigned(trailer + 16, 8);
                const std::uint64_t tableOffset = ReadBigEndianUnsigned(trailer + 24, 8);
                const auto validSize = [](unsigned s) { return s == 1 || s == 2 || s == 4 || s == 8; };
                if (!validSize(m_OffsetSize) || !validSize(m_RefSize) || count == 0 || top >= count)
                    return nullptr;
                const std::uint64_t objectsEnd = size - kBinaryPropertyListTrailer;
                if (tableOffset < 8 || tableOffset > objectsEnd || count > (objectsEnd - tableOffset) / m_OffsetSize)
                    return nullptr;
                m_TableOffset = static_cast<std::size_t>(tableOffset);
                m_Count = static_cast<std::size_t>(count);
                m_Objects.assign(m_Count, nullptr);
                m_InProgress.assign(m_Count, false);
                CFTypeRef object = ReadObject(static_cast<std::size_t>(top), 1);
                return object != nullptr ? CFRetain(object) : nullptr;
            }

        private:
            // Objects are read once and shared by every reference, so that a list whose references share objects
            // costs no more than its size; a reference back to an object being read is a cycle and fails.
            CFTypeRef ReadObject(std::size_t index, int depth)
            {
                if (index >= m_Count || depth > kPropertyListMaxDepth || m_InProgress[index])
                    return nullptr;
                if (m_Objects[index] != nullptr)
                    return m_Objects[index];
                const std::uint64_t offset =
                    ReadBigEndianUnsigned(m_Bytes.data() + m_TableOffset + index * m_OffsetSize, m_OffsetSize);
                if (offset < 8 || offset >= m_TableOffset)
                    return nullptr;
                m_InProgress[index] = true;
                CFTypeRef object = Parse(static_cast<std::size_t>(offset), depth);
                m_InProgress[index] = false;
                m_Objects[index] = object;
                return object;
            }

            bool Has(std::size_t at, std::uint64_t size) const
            {
                return at <= m_TableOffset && size <= m_TableOffset - at;
            }

            // The count of a container, data or text: in the marker's low nibble, or an integer object after it.
            bool ReadCount(std::size_t& at, unsigned nibble, std::uint64_t& count) const
            {
                if (nibble != 0x0F)
                {
                    count = nibble;
                    return true;
                }
                if (!Has(at, 1) || (m_Bytes[at] & 0xF0) != 0x10)
                    return false;
                const unsigned sizeLog = m_Bytes[at] & 0x0F;
                if (sizeLog > 3)
                    return false;
                const std::size_t size = std::size_t(1) << sizeLog;
                ++at;
                if (!Has(at, size))
                    return false;
                count = ReadBigEndianUnsigned(m_Bytes.data() + at, size);
                at += size;
                return true;
            }

            CFTypeRef Parse(std::size_t at, int depth)
            {
                const UInt8 marker = m_Bytes[at++];
                const unsigned kind = marker >> 4;
                const unsigned nibble = marker & 0x0F;
                switch (kind)
                {
                case 0x0:
                    if (marker == 0x08)
                        return CFRetain(kCFBooleanFalse);
                    if (marker == 0x09)
                        return CFRetain(kCFBooleanTrue);
                    return nullptr;
                case 0x1: {
                    if (nibble > 4)
                        return nullptr;
                    const std::size_t size = std::size_t(1) << nibble;
                    if (!Has(at, size))
                        return nullptr;
                    // 16-byte integers hold 64-bit values in their low half.
                    const std::size_t used = size > 8 ? 8 : size;
                    const std::uint64_t raw = ReadBigEndianUnsigned(m_Bytes.data() + at + (size - used), used);
                    SInt64 value;
                    if (size == 8 || size == 16)
                        std::memcpy(&value, &raw, sizeof value);
                    else
                        value = static_cast<SInt64>(raw);
                    return CFNumberCreate(kCFNumberSInt64Type, &value);
                }
                case 0x2: {
                    if (nibble != 2 && nibble != 3)
                        return nullptr;
                    const std::size_t size = std::size_t(1) << nibble;
                    if (!Has(at, size))
                        return nullptr;
                    const std::uint64_t raw = ReadBigEndianUnsigned(m_Bytes.data() + at, size);
                    Float64 value;
                    if (size == 4)
                    {
                        const auto bits = static_cast<std::uint32_t>(raw);
                        Float32 single;
                        std::memcpy(&single, &bits, sizeof single);
                        value = single;
                    }
                    else
                        std::memcpy(&value, &raw, sizeof value);
                    return CFNumberCreate(kCFNumberFloat64Type, &value);
                }
                case 0x4:
                case 0x5:
                case 0x6: {
                    std::uint64_t count;
                    if (!ReadCount(at, nibble, count))
                        return nullptr;
                    const std::uint64_t unit = kind == 0x6 ? 2 : 1;
                    if (count > m_TableOffset || !Has(at, count * unit))
                        return nullptr;
                    const UInt8* p = m_Bytes.data() + at;
                    if (kind == 0x4)
                        return CFDataCreate(p, static_cast<CFIndex>(count));
                    if (kind == 0x5)
                        return CFStringCreateWithBytes(p, static_cast<CFIndex>(count), kCFStringEncodingASCII);
                    std::vector<UInt16> units(static_cast<std::size_t>(count));
                    for (std::size_t i = 0; i < units.size(); ++i)
                        units[i] = static_cast<UInt16>((p[2 * i] << 8) | p[2 * i + 1]);
                    return CFStringCreateWithCharacters(units.data(), static_cast<CFIndex>(units.size()));
                }
                case 0xA:
                case 0xD: {
                    std::uint64_t count;
                    if (!ReadCount(at, nibble, count))
                        return nullptr;
                    const std::uint64_t refs = kind == 0xD ? 2 : 1;
                    if (count > m_TableOffset || !Has(at, count * refs * m_RefSize))
                        return nullptr;
                    const auto ref = [this, at](std::uint64_t i) {
                        return static_cast<std::size_t>(
                            ReadBigEndianUnsigned(m_Bytes.data() + at + i * m_RefSize, m_RefSize));
                    };
                    if (kind == 0xA)
                    {
                        CPropertyListHold array(CFArrayCreateMutable());
                        auto* target = const_cast<CArray*>(static_cast<CFArrayRef>(array.m_Object));
                        for (std::uint64_t i = 0; i < count; ++i)
                        {
                            CFTypeRef item = ReadObject(ref(i), depth + 1);
                            if (item == nullptr)
                                return nullptr;
                            CFArrayAppendValue(target, item);
                        }
                        return array.Take();
                    }
                    CPropertyListHold dictionary(CFDictionaryCreateMutable());
                    auto* target = const_cast<CDictionary*>(static_cast<CFDictionaryRef>(dictionary.m_Object));
                    for (std::uint64_t i = 0; i < count; ++i)
                    {
                        CFTypeRef key = ReadObject(ref(i), depth + 1);
                        CFTypeRef item = ReadObject(ref(count + i), depth + 1);
                        if (CFGetTypeID(key) != kCFStringTypeID || item == nullptr)
                            return nullptr;
                        CFDictionarySetValue(target, key, item);
                    }
                    return dictionary.Take();
                }
                default:
                    return nullptr;
                }
            }

            const std::vector<UInt8>& m_Bytes;
            unsigned m_OffsetSize = 0;
            unsigned m_RefSize = 0;
            std::size_t m_TableOffset = 0;
            std::size_t m_Count = 0;
            std::vector<CFTypeRef> m_Objects;
            std::vector<bool> m_InProgress;
        };

        class CBinaryPropertyListWriter
        {
        public:
            bool Write(CFTypeRef list, std::vector<UInt8>& out)
            {
                if (!Collect(list, 1))
                    return false;
                m_RefSize = m_Objects.size() < 0x100 ? 1 : m_Objects.size() < 0x10000 ? 2 : 4;
                out.assign(kBinaryPropertyListMagic, kBinaryPropertyListMagic + 8);
                std::vector<std::uint64_t> offsets;
                offsets.reserve(m_Objects.size());
                std::size_t next = 1;
                for (CFTypeRef object : m_Objects)
                {
                    offsets.push_back(out.size());
                    WriteObject(object, out, next);
                }
                const std::uint64_t tableOffset = out.size();
                const unsigned offsetSize = tableOffset < 0x100            ? 1
                                            : tableOffset < 0x10000        ? 2
                                            : tableOffset < 0x100000000ULL ? 4
                                                                           : 8;
                for (const std::uint64_t offset : offsets)
                    PutBigEndian(out, offset, offsetSize);
                out.insert(out.end(), 6, 0);
                out.push_back(static_cast<UInt8>(offsetSize));
                out.push_back(static_cast<UInt8>(m_RefSize));
                PutBigEndian(out, m_Objects.size(), 8);
                PutBigEndian(out, 0, 8);
                PutBigEndian(out, tableOffset, 8);
                return true;
            }

        private:
            // Objects in the order they are written: each container's children follow it breadth-first, so that
            // the writer hands out their indexes in the same order.
            bool Collect(CFTypeRef object, int depth)
            {
                if (depth > kPropertyListMaxDepth)
                    return false;
                const CFTypeID type = CFGetTypeID(object);
                if (type != kCFStringTypeID && type != kCFNumberTypeID && type != kCFBooleanTypeID &&
                    type != kCFDataTypeID && type != kCFArrayTypeID && type != kCFDictionaryTypeID)
                    return false;
                m_Objects.push_back(object);
                m_Depths.push_back(depth);
                for (std::size_t i = m_Objects.size() - 1; i < m_Objects.size(); ++i)
                {
                    CFTypeRef current = m_Objects[i];
                    const int level = m_Depths[i];
                    if (level > kPropertyListMaxDepth)
                        return false;
                    const auto add = [this, level](CFTypeRef child) {
                        const CFTypeID kind = CFGetTypeID(child);
                        if (kind != kCFStringTypeID && kind != kCFNumberTypeID && kind != kCFBooleanTypeID &&
                            kind != kCFDataTypeID && kind != kCFArrayTypeID && kind != kCFDictionaryTypeID)
                            return false;
                        m_Objects.push_back(child);
                        m_Depths.push_back(level + 1);
                        return true;
                    };
                    if (CFGetTypeID(current) == kCFArrayTypeID)
                    {
                        for (CFTypeRef child : static_cast<CFArrayRef>(current)->GetValues())
                            if (!add(child))
                                return false;
                    }
                    else if (CFGetTypeID(current) == kCFDictionaryTypeID)
                    {
                        const auto& entries = static_cast<CFDictionaryRef>(current)->GetEntries();
                        for (const auto& entry : entries)
                            if (CFGetTypeID(entry.first) != kCFStringTypeID || !add(entry.first))
                                return false;
                        for (const auto& entry : entries)
                            if (!add(entry.second))
                                return false;
                    }
                }
                return true;
            }

            static void PutBigEndian(std::vector<UInt8>& out, std::uint64_t value, unsigned size)
            {
                for (unsigned i = size; i-- > 0;)
                    out.push_back(static_cast<UInt8>(value >> (8 * i)));
            }

            static void PutMarker(std::vector<UInt8>& out, unsigned kind, std::uint64_t count)
            {
                if (count < 15)
                {
                    out.push_back(static_cast<UInt8>((kind << 4) | count));
                    return;
                }
                out.push_back(static_cast<UInt8>((kind << 4) | 0x0F));
                PutInteger(out, count);
            }

            static void PutInteger(std::vector<UInt8>& out, std::uint64_t value)
            {
                if (value < 0x100)
                {
                    out.push_back(0x10);
                    PutBigEndian(out, value, 1);
                }
                else if (value < 0x10000)
                {
                    out.push_back(0x11);
                    PutBigEndian(out, value, 2);
                }
                else if (value < 0x100000000ULL)
                {
                    out.push_back(0x12);
                    PutBigEndian(out, value, 4);
                }
                else
                {
                    out.push_back(0x13);
                    PutBigEndian(out, value, 8);
                }
            }

            void WriteObject(CFTypeRef object, std::vector<UInt8>& out, std::size_t& next) const
            {
                switch (CFGetTypeID(object))
                {
                case kCFBooleanTypeID:
                    out.push_back(CFBooleanGetValue(static_cast<CFBooleanRef>(object)) ? 0x09 : 0x08);
                    return;
                case kCFNumberTypeID: {
                    const auto* number = static_cast<CFNumberRef>(object);
                    if (number->IsFloat())
                    {
                        const Float64 real = number->GetReal();
                        std::uint64_t bits;
                        std::memcpy(&bits, &real, sizeof bits);
                        out.push_back(0x23);
                        PutBigEndian(out, bits, 8);
                    }
                    else if (number->GetInteger() < 0)
                    {
                        std::uint64_t bits;
                        const SInt64 integer = number->GetInteger();
                        std::memcpy(&bits, &integer, sizeof bits);
                        out.push_back(0x13);
                        PutBigEndian(out, bits, 8);
                    }
                    else
                        PutInteger(out, static_cast<std::uint64_t>(number->GetInteger()));
                    return;
                }
                case kCFDataTypeID: {
                    const auto& bytes = static_cast<CFDataRef>(object)->GetBytes();
                    PutMarker(out, 0x4, bytes.size());
                    out.insert(out.end(), bytes.begin(), bytes.end());
                    return;
                }
                case kCFStringTypeID: {
                    const std::string& text = static_cast<CFStringRef>(object)->GetUTF8();
                    bool ascii = true;
                    for (const char c : text)
                        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
                    if (ascii)
                    {
                        PutMarker(out, 0x5, text.size());
                        out.insert(out.end(), text.begin(), text.end());
                        return;
                    }
                    std::vector<UInt16> units;
                    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
                    for (std::size_t i = 0; i < text.size();)
                    {
                        std::uint32_t code;
                        std::size_t extra;
                        if (p[i] < 0x80)
                            code = p[i], extra = 0;
                        else if ((p[i] & 0xE0) == 0xC0)
                            code = p[i] & 0x1Fu, extra = 1;
                        else if ((p[i] & 0xF0) == 0xE0)
                            code = p[i] & 0x0Fu, extra = 2;
                        else
                            code = p[i] & 0x07u, extra = 3;
                        for (std::size_t k = 1; k <= extra; ++k)
                            code = (code << 6) | (p[i + k] & 0x3Fu);
                        i += extra + 1;
                        if (code >= 0x10000)
                        {
                            code -= 0x10000;
                            units.push_back(static_cast<UInt16>(0xD800 + (code >> 10)));
                            units.push_back(static_cast<UInt16>(0xDC00 + (code & 0x3FF)));
                        }
                        else
                            units.push_back(static_cast<UInt16>(code));
                    }
                    PutMarker(out, 0x6, units.size());
                    for (const UInt16 unit : units)
                        PutBigEndian(out, unit, 2);
                    return;
                }
                case kCFArrayTypeID: {
                    const auto& values = static_cast<CFArrayRef>(object)->GetValues();
                    PutMarker(out, 0xA, values.size());
                    for (std::size_t i = 0; i < values.size(); ++i)
                        PutBigEndian(out, next++, m_RefSize);
                    return;
                }
                case kCFDictionaryTypeID: {
                    const auto& entries = static_cast<CFDictionaryRef>(object)->GetEntries();
                    PutMarker(out, 0xD, entries.size());
                    for (std::size_t i = 0; i < 2 * entries.size(); ++i)
                        PutBigEndian(out, next++, m_RefSize);
                    return;
                }
                default:
                    return;
                }
            }

            std::vector<CFTypeRef> m_Objects;
            std::vector<int> m_Depths;
            unsigned m_RefSize = 1;
        };

        CFTypeRef ParsePropertyListBytes(const std::vector<UInt8>& bytes, CFPropertyListFormat* format)
        {
            if (bytes.size() >= 8 && std::memcmp(bytes.data(), kBinaryPropertyListMagic, 8) == 0)
            {
                if (format != nullptr)
                    *format = kCFPropertyListBinaryFormat_v1_0;
                return CBinaryPropertyListReader(bytes).Read();
            }
            if (format != nullptr)
                *format = kCFPropertyListXMLFormat_v1_0;
            return ParseXMLPropertyList(bytes);
        }

        bool WritePropertyListBytes(CFPropertyListRef list, CFPropertyListFormat format, std::vector<UInt8>& out)
        {
            if (list == nullptr)
                return false;
            if (format == kCFPropertyListBinaryFormat_v1_0)
                return CBinaryPropertyListWriter().Write(list, out);
            if (format != kCFPropertyListXMLFormat_v1_0)
                return false;
            std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
            if (!WriteXMLPropertyListValue(list, 0, text))
                return false;
            text += "</plist>\n";
            out.assign(text.begin(), text.end());
            return true;
        }
    } // namespace

    CFPropertyListRef CFPropertyListCreateWithData(CFDataRef data, unsigned, CFPropertyListFormat* format)
    {
        if (data == nullptr)
            return nullptr;
        return ParsePropertyListBytes(data->GetBytes(), format);
    }

    CFDataRef CFPropertyListCreateData(CFPropertyListRef list, CFPropertyListFormat format)
    {
        std::vector<UInt8> bytes;
        if (!WritePropertyListBytes(list, format, bytes))
            return nullptr;
        return CFDataCreate(bytes.data(), static_cast<CFIndex>(bytes.size()));
    }

    bool CFPropertyListIsValid(CFPropertyListRef list, CFPropertyListFormat format)
    {
        std::vector<UInt8> bytes;
        return WritePropertyListBytes(list, format, bytes);
    }

    CFPropertyListRef CFPropertyListCreateFromStream(CFReadStreamRef stream, CFIndex length, unsigned,
                                                     CFPropertyListFormat* format)
    {
        if (stream == nullptr || length < 0)
            return nullptr;
        std::vector<UInt8> bytes;
        UInt8 buffer[4096];
        while (length == 0 || static_cast<CFIndex>(bytes.size()) < length)
        {
            CFIndex want = sizeof buffer;
            if (length > 0)
                want = std::min<CFIndex>(want, length - static_cast<CFIndex>(bytes.size()));
            const CFIndex got = CFReadStreamRead(stream, buffer, want);
            if (got < 0)
                return nullptr;
            if (got == 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return ParsePropertyListBytes(bytes, format);
    }

    CFIndex CFPropertyListWriteToStream(CFPropertyListRef list, CFWriteStreamRef stream, CFPropertyListFormat format)
    {
        std::vector<UInt8> bytes;
        if (stream == nullptr || !WritePropertyListBytes(list, format, bytes))
            return 0;
        const CFIndex written = CFWriteStreamWrite(stream, bytes.data(), static_cast<CFIndex>(bytes.size()));
        return written == static_cast<CFIndex>(bytes.size()) ? written : 0;
    }
} // namespace Pellam::Platform::CoreFoundation
