#pragma once

#include "Platform/PlatformAPI.h"

#include <cstddef>
#include <string>

namespace Pellam::Platform::Foundation
{
    // Canonical composition (Unicode normalisation form C) of a UTF-8 text of the given byte length.
    // False, with out cleared, when the text is not valid UTF-8 or the conversion fails.
    PELLAM_PLATFORM_API bool PrecomposeUTF8(const char* utf8, std::size_t length, std::string& out);
}
