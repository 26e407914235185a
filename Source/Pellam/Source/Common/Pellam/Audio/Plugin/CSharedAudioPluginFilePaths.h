#pragma once

#include "Pellam/Audio/Plugin/CAudioPluginFilePathsBase.h"

namespace Pellam::Audio::Plugin
{
    class IPackageInfo;

    // The locations of a built-in module offered as a plug-in. Its factory files live with the product's, in
    // "Resources/Components/<plug-in name>" of the bundle's data folder; its preferences in
    // "Components/<plug-in name>" of the product's preferences folder; the user's presets and skins in
    // "Components/<plug-in name>" of documents/maker/package name. The maker is "Quenmar Audio" unless the
    // package names one. The identifier reads maker "_BuiltInComponents_" plug-in name.
    //
    // The user's documents folders down to the package name are always created; the module's own user folders
    // only when asked. The preferences folder is left to whoever writes there first.
    class CSharedAudioPluginFilePaths : public CAudioPluginFilePathsBase
    {
    public:
        // package is read only here; null counts as a record of empty texts.
        CSharedAudioPluginFilePaths(const IPackageInfo* package, bool createUserFolders);
    };

    // The same layout with the user's folders in documents/maker/plug-in name/ directly, for a module that ships
    // on its own; its identifier reads maker "_" plug-in name "_".
    class CSharedExternalAudioPluginFilePaths : public CSharedAudioPluginFilePaths
    {
    public:
        CSharedExternalAudioPluginFilePaths(const IPackageInfo* package, bool createUserFolders);
    };

    // The shared layout without creating the module's own user folders.
    class CSharedAudioPluginFilePathsNoCreate : public CSharedAudioPluginFilePaths
    {
    public:
        explicit CSharedAudioPluginFilePathsNoCreate(const IPackageInfo* package);
    };
} // namespace Pellam::Audio::Plugin
