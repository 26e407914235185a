#include "Pellam/Audio/Plugin/CSharedAudioPluginInternals.h"

#include "Pellam/Audio/Plugin/CPackageInfo.h"

namespace Pellam::Audio::Plugin
{
    CSharedAudioPluginInternals::CSharedAudioPluginInternals(const CPluginCoreConfig& config, const char* formatName,
                                                             int flags)
        : CSharedAudioPluginConfigHolder(config.packageInfo, flags),
          CAudioPluginInternalsBase(config, *GetConfig(), formatName)
    {}
} // namespace Pellam::Audio::Plugin
