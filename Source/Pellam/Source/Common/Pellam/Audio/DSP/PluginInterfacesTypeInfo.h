#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

// The plug-in interfaces that objects of the DSP framework are asked for by identifier. Their records live with
// the audio set-up records, below the plug-in area that declares the interfaces themselves.
namespace Pellam::Audio::Plugin
{
    class IAudioPlugin;
    class IPreferencesConnect;
    class IMetadataConnect;
} // namespace Pellam::Audio::Plugin

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::Plugin::IAudioPlugin);
PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::Plugin::IPreferencesConnect);
PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::Plugin::IMetadataConnect);
