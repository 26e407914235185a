#pragma once

#include "Pellam/Core/CCharString.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <vector>

namespace Pellam::Audio::AUHost
{
    class CAUPluginAdapter;

    // One unit found in a component bundle.
    struct CAUComponentInfo
    {
        Platform::AudioUnit::OSType type = 0;
        Platform::AudioUnit::OSType subtype = 0;
        Platform::AudioUnit::OSType manufacturer = 0;
        // Without the manufacturer part; may be empty.
        Core::CCharString name;
    };

    // The folder the "Load AU..." dialog opens at, and the extension of component bundles.
    const char* GetAUPluginsFolder();
    const char* GetAUPluginExtension();

    // The units of the bundle that the system knows, of the accepted types (effects, generators, music effects,
    // MIDI processors, instruments, panners), in the order the bundle lists them: its "AudioComponents", else its
    // 'thng' resources. Empty when nothing usable was found.
    std::vector<CAUComponentInfo> ListBundleComponents(const char* bundlePath);

    // The text's first four UTF-8 bytes from the most significant byte down, zeros for missing ones; 0 for null.
    Platform::AudioUnit::OSType FourCharCodeFromString(Platform::CoreFoundation::CFStringRef text);

    // Splits a unit's name "Maker: Plug-in" at its first colon (when it is not the first character).
    void SplitAUName(const char* fullName, Core::CCharString& pluginName, Core::CCharString& manufacturerName);

    // Opens the unit of that description and wraps it; null for an all-zero description, a unit the system does
    // not know or one that fails to open. Owned by the caller.
    CAUPluginAdapter* CreateAUPlugin(const Platform::AudioUnit::AudioComponentDescription& description);
} // namespace Pellam::Audio::AUHost
