#pragma once

namespace Pellam::Audio::PluginHost
{
    class IGenericPluginEditor;
} // namespace Pellam::Audio::PluginHost

namespace Pellam::Audio::Plugin
{
    class IAudioPlugin;
    class IPackageInfo;
    class IPluginGUI;

    // What the plug-in slots make for a hosted plug-in without an editor of its own when the slot's skin names a
    // generic editor skin: a skinned editor connected to the plug-in and loading that skin. The caller owns it.
    PluginHost::IGenericPluginEditor* MakeSkinGUIGenericEditor(IAudioPlugin& plugin, const char* skinPath);
    // Gives the plug-in slots the maker above. Once, before any slot shows an editor.
    void InstallSkinGUIGenericEditorHook();

    // A new skinned GUI, owned by the caller, as the product's creation hook hands it out.
    IPluginGUI* CreateSkinPluginGUI();
    // The same, only when the package's default skin file exists; null otherwise.
    IPluginGUI* CreateSkinPluginGUIWithDefaultSkin(const IPackageInfo& package);
} // namespace Pellam::Audio::Plugin
