#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"

#include <boost/unordered/unordered_map_fwd.hpp>

namespace Pellam::Core
{
    using CCharStringMap = boost::unordered_map<CCharString, CCharString, CoreUtilities::CCharStringHash,
                                                CoreUtilities::CCharStringEquals>;

    // Abbreviates text to at most maxLength characters for labels that have no room: spaces go first (the last
    // ones first), then the given replacements (may be null), then punctuation (when dropPunctuation), vowels,
    // doubled letters and finally lower-case letters, always from the end of the text; a word keeps its first
    // letter. What still does not fit is cut. Character classes are ASCII whatever the process locale is.
    CCharString ShortenText(const CCharString& text, int maxLength, const CCharStringMap* replacements,
                            bool dropPunctuation);
} // namespace Pellam::Core
