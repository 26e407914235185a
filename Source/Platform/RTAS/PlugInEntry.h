#pragma once

#include "Platform/RTAS/RTASHostProtocol.h"

#include <cstdint>

namespace Pellam::Platform::RTAS
{
    class CEffectProcess;

    // The process behind an instance of the protocol, for code linked into the same bundle.
    CEffectProcess* ProcessOf(RTASInstance* instance);
} // namespace Pellam::Platform::RTAS

// The bundle's entry: creates the plug-in's group on the first call of a load; the protocol table, or null when
// the host speaks another version or the group cannot be made.
extern "C" const RTASPlugInInterface* NewMachOPlugIn(std::uint32_t hostVersion);
