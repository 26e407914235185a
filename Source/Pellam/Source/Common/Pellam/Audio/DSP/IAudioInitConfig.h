#pragma once

#include "Pellam/Audio/DSP/CAudioInitSettings.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Audio::DSP
{
    class IProcessInfo;

    // Derives the set-up a held processor gets from the one its owner asks for. Reached by name
    // ("AudioInitConfig") through the metadata of the properties that hold processors.
    class IAudioInitConfig
    {
    public:
        virtual CAudioInitSettings GetAudioInitSettings(const IProcessInfo& processInfo,
                                                        const CAudioInitSettings& requested) const = 0;
        virtual ~IAudioInitConfig() = default;
    };
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::IAudioInitConfig);
