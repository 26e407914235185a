#pragma once

#include "Pellam/Core/CCharString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Pellam::CoreUtilities
{
    // 32-bit FNV-1a over the bytes, each taken unsigned; the terminator is not hashed. Every string-keyed map
    // of the framework hashes through this one function, so equal texts hash alike whatever their key type.
    inline std::uint32_t HashFNV1a(const char* bytes, std::size_t length)
    {
        std::uint32_t hash = 2166136261u;
        for (std::size_t i = 0; i < length; ++i)
        {
            hash ^= static_cast<unsigned char>(bytes[i]);
            hash *= 16777619u;
        }
        return hash;
    }

    struct CCharStringHash
    {
        std::size_t operator()(const Core::CCharString& text) const
        {
            return HashFNV1a(text.GetCString(), static_cast<std::size_t>(text.GetLength()));
        }
    };

    struct CCharStringEquals
    {
        bool operator()(const Core::CCharString& a, const Core::CCharString& b) const { return a == b; }
    };

    // For maps keyed by plain NUL-terminated copies; a null key hashes and compares as "".
    struct CCharHash
    {
        std::size_t operator()(const char* text) const
        {
            return text != nullptr ? HashFNV1a(text, std::strlen(text)) : HashFNV1a("", 0);
        }
    };

    struct CCharEquals
    {
        bool operator()(const char* a, const char* b) const
        {
            return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
        }
    };
} // namespace Pellam::CoreUtilities
