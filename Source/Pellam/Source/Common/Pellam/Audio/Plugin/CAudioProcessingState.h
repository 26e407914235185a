#pragma once

#include "Pellam/Audio/DSP/CAudioInitSettings.h"

namespace Pellam::Audio::Plugin
{
    // The plug-in's current processing set-up as custom property values receive it: sample rate, maximum block
    // size, input and output channel counts, input and output bus counts. It is the audio set-up record itself,
    // so values that initialise themselves for a set-up (IAudioInit) take it whole.
    struct CAudioProcessingState : public DSP::CAudioInitSettings
    {};
} // namespace Pellam::Audio::Plugin
