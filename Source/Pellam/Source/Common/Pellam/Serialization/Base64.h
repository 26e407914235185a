#pragma once

// Every text and buffer returned here is allocated with new[]; the caller frees it with delete[].

namespace Pellam::Core
{
    // Standard Base64 with "=" padding and no line breaks; null only for null data with a non-zero size.
    char* EncodeBase64(const unsigned char* data, unsigned size);

    // Base64 over a name-safe alphabet ("." and "_" for 62 and 63) without padding, usable in XML names.
    // There is no decoder for it.
    char* EncodeBase64Name(const unsigned char* data, unsigned size);

    namespace Base64
    {
        // Counts the padding of every group, not only the last one. 0 for a null text or a length that is
        // not a multiple of 4.
        unsigned GetDecodedSize(const char* text, unsigned length);

        // Decodes the NUL-terminated text into buffer, sized by the caller with GetDecodedSize; never writes
        // more than that. Returns the number of bytes written.
        int DecodeTo(char* buffer, const char* text);

        // A buffer of exactly the decoded size (zero bytes for the empty text) and its size in *size; null for
        // a null text or a length that is not a multiple of 4, *size then untouched.
        char* Decode(const char* text, int* size);

        // As Decode, but *size is always set (0 when the result is null).
        char* DecodeSized(const char* text, int* size);
    } // namespace Base64
} // namespace Pellam::Core
