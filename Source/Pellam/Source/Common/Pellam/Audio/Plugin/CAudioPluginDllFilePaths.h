#pragma once

#include "Pellam/Audio/Plugin/CAudioPluginFilePathsBase.h"

namespace Pellam::Audio::Plugin
{
    class IPackageInfo;

    // The locations of a plug-in shipped as its own module: its data folder beside the module (or in its bundle's
    // resources), its preferences in preferences/maker/plug-in title/ and the user's presets and skins in
    // documents/maker/package name/plug-in name/. Creates the user's folders on the way.
    class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase
    {
    public:
        // package is read only here and may be null; without it, or without a maker in it, the maker is
        // "Quenmar Audio", and without a package name the documents folder is named after the plug-in title.
        explicit CAudioPluginDllFilePaths(const IPackageInfo* package);
    };
} // namespace Pellam::Audio::Plugin
