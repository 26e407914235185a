#pragma once

#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/CSharedAudioPluginConfigHolder.h"

namespace Pellam::Audio::Plugin
{
    // The plug-in internals of a built-in module: its static configuration is the one every instance of the
    // module in the process shares. The holder comes first among the bases, so the configuration is there before
    // the internals read it and stays until they are gone.
    class CSharedAudioPluginInternals : public CSharedAudioPluginConfigHolder, public CAudioPluginInternalsBase
    {
    public:
        // The configuration is the one of config's package record; flags choose its layout when this is the
        // first instance (CSharedAudioPluginConfigHolder).
        CSharedAudioPluginInternals(const CPluginCoreConfig& config, const char* formatName, int flags);
        ~CSharedAudioPluginInternals() override = default;
    };
} // namespace Pellam::Audio::Plugin
