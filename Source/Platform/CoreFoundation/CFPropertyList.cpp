#include "Platform/CoreFoundation/CFPropertyList.h"

#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFString.h"

#include <tinyxml2.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Pellam::Platform::CoreFoundation
{
    namespace
    {
        // Deeper lists are refused rather than read by recursion that could exhaust a thread's stack.
        constexpr int kPropertyListMaxDepth = 256;

        std::atomic<CFIndex> s_PropertyListMaxObjects{1000000};

        // The objects of a list counted once for every place that holds them, as a writer without references
        // (XML, or anything that walks the list) meets them; more than limit counts as limit + 1. Shared objects
        // are counted once each, so that a list of n objects costs n steps however often they repeat.
        class CPropertyListExpansion
        {
        public:
            explicit CPropertyListExpansion(std::uint64_t limit) : m_Limit(limit) {}

            std::uint64_t Count(CFTypeRef object, int depth)
            {
                if (depth > kPropertyListMaxDepth + 1)
                    return m_Limit + 1;
                const auto found = m_Counts.find(object);
                if (found != m_Counts.end())
                    return found->second;
                std::uint64_t count = 1;
                const auto add = [this, &count, depth](CFTypeRef child) {
                    count = std::min(m_Limit + 1, count + Count(child, depth + 1));
                };
                if (CFGetTypeID(object) == kCFArrayTypeID)
                {
                    for (CFTypeRef item : static_cast<CFArrayRef>(object)->GetValues())
                        add(item);
                }
                else if (CFGetTypeID(object) == kCFDictionaryTypeID)
                {
                    for (const auto& [key, item] : static_cast<CFDictionaryRef>(object)->GetEntries())
                    {
                        add(key);
                        add(item);
                    }
                }
                m_Counts.emplace(object, count);
                return count;
            }

        private:
            std::uint64_t m_Limit;
            std::unordered_map<CFTypeRef, std::uint64_t> m_Counts;
        };

        bool IsPropertyListWithinBound(CFTypeRef list)
        {
            const CFIndex limit = s_PropertyListMaxObjects.load(std::memory_order_relaxed);
            if (limit <= 0)
                return true;
            const auto bound = static_cast<std::uint64_t>(limit);
            return CPropertyListExpansion(bound).Count(list, 1) <= bound;
        }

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

        // No element of a property list carries more than one attribute, but the XML parser checks each attribute
        // of an element against all earlier ones (quadratic time): a text with an element of more than this many is
        // refused unparsed. An attribute needs a '=' outside quoted values; tags are found as the parser finds them
        // closely enough that none is missed (comments, CDATA sections, declarations and processing instructions
        // are skipped).
        constexpr int kPropertyListMaxAttributes = 10000;

        bool AreXMLPropertyListAttributesBounded(std::string_view xml)
        {
            const auto skip = [&xml](std::size_t from, std::string_view close) {
                const std::size_t end = xml.find(close, from);
                return end == std::string_view::npos ? xml.size() : end + close.size();
            };
            for (std::size_t at = 0; (at = xml.find('<', at)) != std::string_view::npos;)
            {
                const std::string_view rest = xml.substr(at);
                if (rest.substr(0, 4) == "<!--")
                    at = skip(at + 4, "-->");
                else if (rest.substr(0, 9) == "<![CDATA[")
                    at = skip(at + 9, "]]>");
                else if (rest.substr(0, 2) == "<?")
                    at = skip(at + 2, "?>");
                else if (rest.substr(0, 2) == "<!" || rest.substr(0, 2) == "</")
                    at = skip(at + 2, ">");
                else
                {
                    int equals = 0;
                    char quote = '\0';
                    for (++at; at < xml.size(); ++at)
                    {
                        const char c = xml[at];
                        if (quote != '\0')
                        {
                            if (c == quote)
                                quote = '\0';
                        }
                        else if (c == '"' || c == '\'')
                            quote = c;
                        else if (c == '=' && ++equals > kPropertyListMaxAttributes)
                            return false;
                        else if (c == '>')
                            break;
                    }
                }
            }
            return true;
        }

        CFTypeRef ParseXMLPropertyList(const std::vector<UInt8>& bytes)
        {
            if (!AreXMLPropertyListAttributesBounded(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
                return nullptr;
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

        // False for a text that XML cannot hold: control characters other than tab, line feed and carriage return,
        // and the noncharacters U+FFFE and U+FFFF. A carriage return is written as a character reference, since a
        // parser turns a raw one into a line feed; so is the first character of a text of white space alone, which
        // the parser would otherwise drop as the space between elements (a name of one space read back empty).
        bool AppendXMLPropertyListText(std::string& out, const std::string& text)
        {
            const bool blank = !text.empty() && text.find_first_not_of(" \t\n\r") == std::string::npos;
            for (std::size_t i = 0; i < text.size(); ++i)
            {
                const char c = text[i];
                if (i == 0 && blank && c != '\r')
                {
                    out += "&#" + std::to_string(static_cast<int>(c)) + ';';
                    continue;
                }
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    return false;
                if (byte == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                    (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
                    return false;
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
                case '\r':
                    out += "&#13;";
                    break;
                default:
                    out += c;
                }
            }
            return true;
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
                if (!AppendXMLPropertyListText(out, static_cast<CFStringRef>(value)->GetUTF8()))
                    return false;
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
                    if (!AppendXMLPropertyListText(out, static_cast<CFStringRef>(key)->GetUTF8()))
                        return false;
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
                if (Height(list) > kPropertyListMaxDepth)
                    return false;
                Collect(list);
                m_RefSize = m_Objects.size() < 0x100 ? 1 : m_Objects.size() < 0x10000 ? 2 : 4;
                out.assign(kBinaryPropertyListMagic, kBinaryPropertyListMagic + 8);
                std::vector<std::uint64_t> offsets;
                offsets.reserve(m_Objects.size());
                for (CFTypeRef object : m_Objects)
                {
                    offsets.push_back(out.size());
                    WriteObject(object, out);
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
            static constexpr int kRefused = kPropertyListMaxDepth + 1;

            // The levels below and including an object, each object looked at once; kRefused for anything a
            // list cannot hold: other types, keys that are not texts, containers holding themselves, more levels
            // than a reader takes.
            int Height(CFTypeRef object)
            {
                const auto found = m_Heights.find(object);
                if (found != m_Heights.end())
                    return found->second;
                const CFTypeID type = CFGetTypeID(object);
                if (type != kCFStringTypeID && type != kCFNumberTypeID && type != kCFBooleanTypeID &&
                    type != kCFDataTypeID && type != kCFArrayTypeID && type != kCFDictionaryTypeID)
                    return kRefused;
                if (!m_InProgress.insert(object).second || m_InProgress.size() > kPropertyListMaxDepth)
                    return kRefused;
                int below = 0;
                const auto visit = [this, &below](CFTypeRef child) {
                    below = std::max(below, Height(child));
                    return below < kRefused;
                };
                if (type == kCFArrayTypeID)
                {
                    for (CFTypeRef child : static_cast<CFArrayRef>(object)->GetValues())
                        if (!visit(child))
                            break;
                }
                else if (type == kCFDictionaryTypeID)
                {
                    for (const auto& [key, item] : static_cast<CFDictionaryRef>(object)->GetEntries())
                    {
                        if (CFGetTypeID(key) != kCFStringTypeID)
                            below = kRefused;
                        if (!visit(key) || !visit(item))
                            break;
                    }
                }
                m_InProgress.erase(object);
                const int height = std::min(kRefused, below + 1);
                m_Heights.emplace(object, height);
                return height;
            }

            // Every object once, in the order it is written: breadth-first from the top, an object that several
            // containers hold written where it is first met and referred to from all of them.
            void Collect(CFTypeRef list)
            {
                const auto add = [this](CFTypeRef object) {
                    if (m_Indexes.emplace(object, m_Objects.size()).second)
                        m_Objects.push_back(object);
                };
                add(list);
                for (std::size_t i = 0; i < m_Objects.size(); ++i)
                {
                    CFTypeRef current = m_Objects[i];
                    if (CFGetTypeID(current) == kCFArrayTypeID)
                    {
                        for (CFTypeRef child : static_cast<CFArrayRef>(current)->GetValues())
                            add(child);
                    }
                    else if (CFGetTypeID(current) == kCFDictionaryTypeID)
                    {
                        const auto& entries = static_cast<CFDictionaryRef>(current)->GetEntries();
                        for (const auto& entry : entries)
                            add(entry.first);
                        for (const auto& entry : entries)
                            add(entry.second);
                    }
                }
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

            void WriteObject(CFTypeRef object, std::vector<UInt8>& out) const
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
                    for (CFTypeRef value : values)
                        PutBigEndian(out, m_Indexes.at(value), m_RefSize);
                    return;
                }
                case kCFDictionaryTypeID: {
                    const auto& entries = static_cast<CFDictionaryRef>(object)->GetEntries();
                    PutMarker(out, 0xD, entries.size());
                    for (const auto& entry : entries)
                        PutBigEndian(out, m_Indexes.at(entry.first), m_RefSize);
                    for (const auto& entry : entries)
                        PutBigEndian(out, m_Indexes.at(entry.second), m_RefSize);
                    return;
                }
                default:
                    return;
                }
            }

            std::unordered_map<CFTypeRef, int> m_Heights;
            std::unordered_set<CFTypeRef> m_InProgress;
            std::vector<CFTypeRef> m_Objects;
            std::unordered_map<CFTypeRef, std::size_t> m_Indexes;
            unsigned m_RefSize = 1;
        };

        CFTypeRef ParsePropertyListBytes(const std::vector<UInt8>& bytes, CFPropertyListFormat* format)
        {
            const bool binary = bytes.size() >= 8 && std::memcmp(bytes.data(), kBinaryPropertyListMagic, 8) == 0;
            if (format != nullptr)
                *format = binary ? kCFPropertyListBinaryFormat_v1_0 : kCFPropertyListXMLFormat_v1_0;
            CPropertyListHold list(binary ? CBinaryPropertyListReader(bytes).Read() : ParseXMLPropertyList(bytes));
            // A binary list may hold one object in many places: a few hundred bytes can stand for more objects than
            // any writer or walker of the list could go through.
            if (list.m_Object == nullptr || !IsPropertyListWithinBound(list.m_Object))
                return nullptr;
            return list.Take();
        }

        bool WritePropertyListBytes(CFPropertyListRef list, CFPropertyListFormat format, std::vector<UInt8>& out)
        {
            if (list == nullptr)
                return false;
            if (format == kCFPropertyListBinaryFormat_v1_0)
                return CBinaryPropertyListWriter().Write(list, out);
            if (format != kCFPropertyListXMLFormat_v1_0 || !IsPropertyListWithinBound(list))
                return false;
            std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
            if (!WriteXMLPropertyListValue(list, 0, text))
                return false;
            text += "</plist>\n";
            out.assign(text.begin(), text.end());
            return true;
        }
    } // namespace

    void CFPropertyListSetMaxObjects(CFIndex count)
    {
        s_PropertyListMaxObjects.store(count, std::memory_order_relaxed);
    }

    CFIndex CFPropertyListGetMaxObjects()
    {
        return s_PropertyListMaxObjects.load(std::memory_order_relaxed);
    }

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
