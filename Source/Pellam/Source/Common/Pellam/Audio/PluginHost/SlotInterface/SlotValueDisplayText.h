#pragma once

#include "Pellam/Core/CCharString.h"

namespace Pellam::Audio::PluginHost
{
    class IAudioPluginPropertyValue;

    // How a slot value names its plug-in: each kind of value (VST 2, VST 3, Audio Unit, built-in module) in its own
    // way; empty for any other.
    Core::CCharString GetSlotValueDisplayText(IAudioPluginPropertyValue& value);
} // namespace Pellam::Audio::PluginHost
