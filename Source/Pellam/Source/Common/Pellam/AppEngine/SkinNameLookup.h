#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"

#include <cstring>

namespace Pellam::AppEngine
{
    // Looks a plain text up in a map keyed by CCharString without making a key: the skin parser looks up every
    // element name several times.
    struct CSkinNameLookupHash
    {
        std::size_t operator()(const char* text) const { return CoreUtilities::HashFNV1a(text, std::strlen(text)); }
    };

    struct CSkinNameLookupEquals
    {
        bool operator()(const char* a, const Core::CCharString& b) const { return std::strcmp(a, b.GetCString()) == 0; }
        bool operator()(const Core::CCharString& a, const char* b) const { return std::strcmp(a.GetCString(), b) == 0; }
    };

    template <class Map> auto FindSkinName(Map& map, const char* name)
    {
        return map.find(name, CSkinNameLookupHash(), CSkinNameLookupEquals());
    }
} // namespace Pellam::AppEngine
