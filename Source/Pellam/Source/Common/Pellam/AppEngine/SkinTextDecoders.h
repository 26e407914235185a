#pragma once

// Decoders of texts found in skins: XML entities, Base16 and Base32. New[] results belong to the caller.
namespace Pellam::AppEngine
{
    // text points at "&". The named entities and "&#" decimal ";" or "&#x" hexadecimal ";" (the value modulo
    // 256) give one character; a numeric reference without ";" gives null; any other "&" is a literal "&".
    // *consumed is the number of characters read; the result points after them.
    const char* DecodeXMLEntity(const char* text, char* decoded, int* consumed);
    // One plain character, or an entity as DecodeXMLEntity; null at a malformed numeric reference.
    const char* DecodeXMLChar(const char* text, char* decoded);
    // Every entity decoded; decoding stops at a malformed numeric reference. Null for a null text.
    char* UnescapeXMLText(const char* text);

    // length / 2 for an even length, else 0.
    int GetBase16DecodedSize(int length);
    // Pairs of hexadecimal digits, high digit first, into output (GetBase16DecodedSize bytes); the bytes
    // written, 0 for an odd or zero length or a character that is not a digit.
    int DecodeBase16(const char* text, int length, unsigned char* output);
    // The length rounded up to a multiple of 8, times 5 / 8.
    int GetBase32DecodedSize(int length);
    // The RFC 4648 alphabet (either case) with "=" padding; the input is padded to a multiple of 8. The bytes
    // written, the padding's share taken off; -1 for a character outside the alphabet.
    int DecodeBase32(const char* text, int length, unsigned char* output);
} // namespace Pellam::AppEngine
