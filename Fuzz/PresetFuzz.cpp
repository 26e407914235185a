// Preset files of any content loaded into the whole product: a plug-in of the mono build made by its class
// identifier, whose state (parameters, slots and their modules, mapping table, MIDI assignments) each preset
// replaces. Between inputs the plug-in goes back to the state it was made with.

#include "FuzzSupport.h"

#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Serialization/CXMLPresetFile.h"
#include "Platform/Foundation/SearchPaths.h"

#include <cstdint>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace PresetFuzz
{
    namespace Plugin = Pellam::Audio::Plugin;

    constexpr const char* kProductGUID = "{9127B053-6E7D-4F0E-ABCF-2A795D56BF76}";
    constexpr const char* kPluginInterfaceID = "{E900AD5C-B0A3-480f-A963-328411029EE6}";

    struct CProduct
    {
        CProduct() : folders("in.preset")
        {
            // The plug-in's standard folders inside the scratch folder, never the user's.
            const std::string root = folders.Folder() + "/root";
            mkdir(root.c_str(), 0700);
            Pellam::Platform::Foundation::SetStandardFoldersRoot(root.c_str());
            plugin.reset(static_cast<Plugin::IAudioPlugin*>(
                Pellam::Runtime::CreateObject(kProductGUID, kPluginInterfaceID)));
            if (plugin == nullptr)
                FuzzSupport::Fail("the product cannot be made");
            initial = std::make_unique<FuzzSupport::CDocument>(0, "Preset");
            if (!Internals().SaveState(*initial))
                FuzzSupport::Fail("the product's state cannot be saved");
        }

        Plugin::CAudioPluginInternalsBase& Internals()
        {
            return dynamic_cast<Plugin::CAudioPluginFromCore&>(*plugin).GetInternals();
        }

        FuzzSupport::CScratchFile folders;
        std::unique_ptr<Plugin::IAudioPlugin> plugin;
        std::unique_ptr<FuzzSupport::CDocument> initial;
    };
} // namespace PresetFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PresetFuzz::CProduct product;
    const std::string& path = product.folders.Write(data, size);
    Pellam::Audio::Plugin::CAudioPluginInternalsBase& internals = product.Internals();
    if (Pellam::Audio::Plugin::LoadPreset(internals, path.c_str(), nullptr, -1))
    {
        // A state that loaded saves, and loads again.
        FuzzSupport::CDocument saved(0, "Preset");
        internals.SaveState(saved);
        FuzzSupport::CDocument reread(0, "Preset");
        if (!reread.Parse(saved.Print()))
            FuzzSupport::Fail("a saved state does not parse");
        internals.LoadState(reread);
    }
    internals.LoadState(*product.initial);
    return 0;
}
