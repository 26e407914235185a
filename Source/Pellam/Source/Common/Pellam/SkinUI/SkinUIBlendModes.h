#pragma once

namespace Pellam::AppEngine
{
    // The compositing operator (cairo's numbering) of a "blend_mode" name; names are compared exactly and an unknown
    // name, or none, gives 2 (source over).
    int BlendModeFromName(const char* name);
} // namespace Pellam::AppEngine
