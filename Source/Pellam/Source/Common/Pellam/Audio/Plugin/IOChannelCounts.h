#pragma once

namespace Pellam::Audio::DSP
{
    class IIOConfiguration;
}

namespace Pellam::Audio::Plugin
{
    // The channel counts a host is told for a configuration: every channel of each side, all buses included. A
    // side without channels takes the other side's count, and a configuration without any channel counts as
    // stereo (2 and 2). Neither pointer may be null.
    void GetMainIOChannelCounts(const DSP::IIOConfiguration& configuration, int* inputs, int* outputs);
} // namespace Pellam::Audio::Plugin
