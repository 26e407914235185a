#include "PluginsFilters/MixerChannelSupport.h"

#include <algorithm>
#include <climits>

namespace PluginsFilters::MixerChannelSupport
{
    int SaturatingSum(long long sum)
    {
        return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    }

    void ReleaseStreams(Pellam::Audio::DSP::CDynamicAudioStreams& streams)
    {
        for (int i = 0; i < streams.m_Elements.GetCount(); ++i)
            streams.m_Elements[i].SetSamplesCount(0, true);
        streams.m_Elements.SetCount(0, true);
    }
} // namespace PluginsFilters::MixerChannelSupport
