/*
 * Packs a tag, its class and an optional conforming type into the text of a dynamic type
 * identifier, and unpacks such a text again. The three parts are joined by NULs in the order
 * conforming type, class, tag, then written in base 32 behind a fixed prefix. No table of issued
 * identifiers is kept: the text itself carries everything, so the packing and unpacking sides must
 * agree on prefix, alphabet and field order.
 */
#include "Platform/AppKit/UTType.h"

#include <cstring>
#include <string>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        // Identifiers are letters and digits only, so the encoded descriptor uses a lower-case base-32 alphabet.
        constexpr const char* kAlphabet = "abcdefghijklmnopqrstuvwxyz234567";
        constexpr const char* kDynamicPrefix = "dyn.a";

        // Each character carries five bits, highest first, and a last partial group is filled up
        // with zero bits on the right. The single byte 0x61 splits into 01100 and 001; the second
        // becomes 00100, so the values are 12 and 4 and the text is "me".
        std::string Encode(const std::string& bytes)
        {
            std::string text;
            text.reserve((bytes.size() * 8 + 4) / 5);
            unsigned int buffer = 0;
            int bits = 0;
            for (const char c : bytes)
            {
                // At most four bits are still unwritten when a byte arrives, so whatever shifts
                // out at the top has already been encoded.
                buffer = (buffer << 8) | static_cast<unsigned char>(c);
                bits += 8;
                while (bits >= 5)
                {
                    bits -= 5;
                    text += kAlphabet[(buffer >> bits) & 31u];
                }
            }
            if (bits > 0)
                text += kAlphabet[(buffer << (5 - bits)) & 31u];
            return text;
        }

        // False for a character outside the alphabet or trailing bits that no encoding leaves.
        bool Decode(const char* text, std::string& bytes)
        {
            bytes.clear();
            unsigned int buffer = 0;
            int bits = 0;
            for (; *text != '\0'; ++text)
            {
                const char* found = std::strchr(kAlphabet, *text);
                if (found == nullptr)
                    return false;
                // Up to seven bits can be pending when five more arrive, hence a mask of twelve
                // bits.
                buffer = ((buffer << 5) | static_cast<unsigned int>(found - kAlphabet)) & 0xFFFu;
                bits += 5;
                if (bits >= 8)
                {
                    bits -= 8;
                    bytes += static_cast<char>((buffer >> bits) & 0xFFu);
                }
            }
            return bits < 5 && (buffer & ((1u << bits) - 1u)) == 0;
        }
    } // namespace

    bool UTTypeIsIdentifier(const char* text)
    {
        if (text == nullptr || *text == '\0')
            return false;
        bool hasDot = false;
        for (const char* c = text; *c != '\0'; ++c)
        {
            const bool isAlnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
            const bool isSeparator = (*c == '-' || *c == '.') && c != text;
            if (!isAlnum && !isSeparator)
                return false;
            hasDot = hasDot || *c == '.';
        }
        return hasDot;
    }

    NSString* UTTypeCreatePreferredIdentifierForTag(const char* tagClass, const char* tag, const char* conformingTo)
    {
        if (tagClass == nullptr || tag == nullptr)
            return nullptr;
        // None of the three holds a NUL, so NULs keep them apart.
        std::string descriptor = conformingTo != nullptr ? conformingTo : "";
        descriptor += '\0';
        descriptor += tagClass;
        descriptor += '\0';
        descriptor += tag;
        return NSString::Create(kDynamicPrefix + Encode(descriptor));
    }

    NSString* UTTypeCopyPreferredTagWithClass(const char* identifier, const char* tagClass)
    {
        const std::size_t prefixLength = std::strlen(kDynamicPrefix);
        // The whole prefix is compared and skipped, its final 'a' included, because that letter is
        // not part of the encoded data.
        if (identifier == nullptr || tagClass == nullptr || std::strncmp(identifier, kDynamicPrefix, prefixLength) != 0)
            return nullptr;
        std::string descriptor;
        if (!Decode(identifier + prefixLength, descriptor))
            return nullptr;
        const std::size_t classStart = descriptor.find('\0');
        if (classStart == std::string::npos)
            return nullptr;
        const std::size_t tagStart = descriptor.find('\0', classStart + 1);
        // The class must match in full and in case. The conforming type in front of it is not
        // looked at.
        if (tagStart == std::string::npos ||
            descriptor.compare(classStart + 1, tagStart - classStart - 1, tagClass) != 0)
            return nullptr;
        const std::string tag = descriptor.substr(tagStart + 1);
        // A tag never holds a NUL; an identifier that says otherwise was not made here.
        if (tag.find('\0') != std::string::npos)
            return nullptr;
        return NSString::Create(tag);
    }
} // namespace Pellam::Platform::AppKit
