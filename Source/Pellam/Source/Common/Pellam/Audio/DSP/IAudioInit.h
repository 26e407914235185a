#pragma once

#include "Pellam/Audio/DSP/CAudioInitSettings.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Audio::DSP
{
    // Offered by values that prepare themselves for the audio set-up of the processing they serve.
    class IAudioInit
    {
    public:
        virtual void Init(const CAudioInitSettings& settings) = 0;
        virtual ~IAudioInit() = default;
    };
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::IAudioInit);
