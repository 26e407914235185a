#pragma once

#include "Pellam/Audio/DSP/CFilterBypassManager.h"

namespace PluginsFilters::MixerChannelSupport
{
    // Block length the strips assume when the owner cannot say.
    inline constexpr int kDefaultBlockSize = 256;

    // A sum of sample counts as an int, saturated.
    int SaturatingSum(long long sum);

    // Frees a stream collection's samples as well as its streams.
    void ReleaseStreams(Pellam::Audio::DSP::CDynamicAudioStreams& streams);
} // namespace PluginsFilters::MixerChannelSupport
