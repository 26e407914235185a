#pragma once

#include "Pellam/Audio/DSP/CMultiChannelDelay.h"

#include <atomic>

namespace Pellam::Audio::PluginHost
{
    // Holds every channel of the delay that stands in for a bypassed plug-in at the plug-in's latency, cut to the
    // capacity the delay was sized for at Init; a cut is noted in `cut` (it stays set until the next Init). Returns
    // the delay set.
    inline int SetBypassLatency(DSP::CMultiChannelDelay& delay, int latency, int capacity, std::atomic<bool>& cut)
    {
        if (latency > capacity)
        {
            latency = capacity;
            cut = true;
        }
        for (int c = 0; c < delay.GetChannelsCount(); ++c)
            delay.SetChannelDelay(c, latency);
        return latency;
    }
} // namespace Pellam::Audio::PluginHost
