#include "Pellam/Serialization/Base64.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstring>

namespace Pellam::Core
{
    namespace
    {
        constexpr char StandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        constexpr char NameAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._";
        constexpr char PadChar = '=';
        constexpr unsigned char PadValue = 64;

        // Covers every byte so that foreign characters never index outside it: they decode as 0, and only
        // "=" itself stands for padding, which keeps DecodeTo within GetDecodedSize.
        constexpr std::array<unsigned char, 256> MakeDecodeTable()
        {
            std::array<unsigned char, 256> table{};
            for (unsigned char i = 0; i < 64; ++i)
            {
                table[static_cast<unsigned char>(StandardAlphabet[i])] = i;
            }
            table[static_cast<unsigned char>(PadChar)] = PadValue;
            return table;
        }

        constexpr std::array<unsigned char, 256> DecodeTable = MakeDecodeTable();

        unsigned char Lookup(char c)
        {
            return DecodeTable[static_cast<unsigned char>(c)];
        }

        char* Encode(const unsigned char* data, unsigned size, const char* alphabet, bool pad)
        {
            if (data == nullptr && size != 0)
            {
                return nullptr;
            }

            const std::size_t groups = (static_cast<std::size_t>(size) + 2) / 3;
            char* text = new char[groups * 4 + 1];
            char* out = text;
            unsigned i = 0;
            for (; size - i >= 3; i += 3)
            {
                const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
                *out++ = alphabet[b0 >> 2];
                *out++ = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
                *out++ = alphabet[((b1 & 15) << 2) | (b2 >> 6)];
                *out++ = alphabet[b2 & 63];
            }

            const unsigned rest = size - i;
            if (rest != 0)
            {
                const unsigned b0 = data[i];
                const unsigned b1 = rest == 2 ? data[i + 1] : 0;
                *out++ = alphabet[b0 >> 2];
                *out++ = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
                if (rest == 2)
                {
                    *out++ = alphabet[(b1 & 15) << 2];
                }
                if (pad)
                {
                    *out++ = PadChar;
                    if (rest == 1)
                    {
                        *out++ = PadChar;
                    }
                }
            }
            *out = '\0';
            return text;
        }

        bool IsDecodableLength(std::size_t length)
        {
            return length != 0 && length % 4 == 0;
        }

        std::size_t DecodedSize(const char* text, std::size_t length)
        {
            std::size_t size = 0;
            for (std::size_t i = 0; i < length; i += 4)
            {
                size += 3;
                if (text[i + 3] == PadChar)
                {
                    --size;
                    if (text[i + 2] == PadChar)
                    {
                        --size;
                    }
                }
            }
            return size;
        }

        std::size_t DecodeGroups(char* buffer, const char* text, std::size_t length)
        {
            char* out = buffer;
            for (std::size_t i = 0; i < length; i += 4)
            {
                const unsigned c0 = Lookup(text[i]);
                const unsigned c1 = Lookup(text[i + 1]);
                const unsigned c2 = Lookup(text[i + 2]);
                const unsigned c3 = Lookup(text[i + 3]);
                *out++ = static_cast<char>((c0 << 2) | ((c1 >> 4) & 3));
                if (c3 == PadValue && c2 == PadValue)
                {
                    continue;
                }
                *out++ = static_cast<char>((c1 << 4) | ((c2 >> 2) & 15));
                if (c3 == PadValue)
                {
                    continue;
                }
                *out++ = static_cast<char>((c2 << 6) | (c3 & 63));
            }
            return static_cast<std::size_t>(out - buffer);
        }

        // Decode and DecodeSized differ only in what they leave in *size on failure.
        char* DecodeNew(const char* text, int* decodedSize)
        {
            if (text == nullptr)
            {
                return nullptr;
            }
            const std::size_t length = std::strlen(text);
            if (length % 4 != 0)
            {
                return nullptr;
            }
            const std::size_t size = DecodedSize(text, length);
            if (size > static_cast<std::size_t>(INT_MAX))
            {
                return nullptr;
            }
            char* buffer = new char[size];
            DecodeGroups(buffer, text, length);
            *decodedSize = static_cast<int>(size);
            return buffer;
        }
    } // namespace

    char* EncodeBase64(const unsigned char* data, unsigned size)
    {
        return Encode(data, size, StandardAlphabet, true);
    }

    char* EncodeBase64Name(const unsigned char* data, unsigned size)
    {
        return Encode(data, size, NameAlphabet, false);
    }

    namespace Base64
    {
        unsigned GetDecodedSize(const char* text, unsigned length)
        {
            if (text == nullptr || !IsDecodableLength(length))
            {
                return 0;
            }
            return static_cast<unsigned>(DecodedSize(text, length));
        }

        int DecodeTo(char* buffer, const char* text)
        {
            if (buffer == nullptr || text == nullptr)
            {
                return 0;
            }
            const std::size_t length = std::strlen(text);
            if (!IsDecodableLength(length))
            {
                return 0;
            }
            return static_cast<int>(DecodeGroups(buffer, text, length));
        }

        char* Decode(const char* text, int* size)
        {
            int decodedSize = 0;
            char* buffer = DecodeNew(text, &decodedSize);
            if (buffer != nullptr && size != nullptr)
            {
                *size = decodedSize;
            }
            return buffer;
        }

        char* DecodeSized(const char* text, int* size)
        {
            int decodedSize = 0;
            char* buffer = DecodeNew(text, &decodedSize);
            if (size != nullptr)
            {
                *size = decodedSize;
            }
            return buffer;
        }
    } // namespace Base64
} // namespace Pellam::Core
