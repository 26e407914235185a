#pragma once

#include "Pellam/Core/CCharString.h"

namespace Pellam::Audio::PluginHost
{
    // Where the file dialogs of hosted plug-ins' preset files start: "Audio/Presets" in the user's Library folder,
    // or "Audio" there when that has no "Presets" folder. Nothing is created.
    Core::CCharString GetHostedPresetsFolder();
} // namespace Pellam::Audio::PluginHost
