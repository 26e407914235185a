#pragma once

#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"

namespace Pellam::Audio::Plugin
{
    class IPackageInfo;

    // The plug-in internals of the product: the shared static configuration over the plug-in's own data paths.
    class CAudioPluginInternals : public virtual CAudioPluginInternalsBase
    {
    public:
        CAudioPluginInternals(const CPluginCoreConfig& config, const char* formatName);
        ~CAudioPluginInternals() override = default;

        // One record per process, built on first use from the first caller's package record (null: none); later
        // callers get the same record whatever they pass. It lives until the module is unloaded.
        static IStaticSettings& GetStaticConfiguration(const IPackageInfo* package);
    };
} // namespace Pellam::Audio::Plugin
