#pragma once

namespace Pellam::GUI::OSXGUIUtils
{
    // Sets *out to a new[] copy of utf8 in precomposed form (canonical composition), owned by the caller.
    // A null text answers true with *out null; false (and *out null) when the text cannot be converted.
    bool ToPrecomposedUTF8(const char* utf8, char** out);
}
