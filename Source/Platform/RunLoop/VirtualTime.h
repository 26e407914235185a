#pragma once

#include "Platform/PlatformAPI.h"

#include <cstdint>

namespace Pellam::Platform::RunLoop
{
    // Moves the installed virtual clock on, as its owner's Advance does, for code that waits on the process's time
    // (a scripted "wait" of a modal session); false, doing nothing, when the time is real.
    PELLAM_PLATFORM_API bool AdvanceVirtualTime(std::int64_t ms);
} // namespace Pellam::Platform::RunLoop
