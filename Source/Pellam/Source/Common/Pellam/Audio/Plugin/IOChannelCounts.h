#pragma once

#include <vector>

namespace Pellam::Audio::DSP
{
    class IIOConfiguration;
    class IProcessInfo;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    // The channel counts a host is told for a configuration: every channel of each side, all buses included. A
    // side without channels takes the other side's count, and a configuration without any channel counts as
    // stereo (2 and 2). Neither pointer may be null.
    void GetMainIOChannelCounts(const DSP::IIOConfiguration& configuration, int* inputs, int* outputs);

    // A side of 0 channels takes the other side's count; two zeros become 2 and 2.
    void NormalizeMainChannelCounts(int& inputs, int& outputs);

    // More than one input bus: the buses after the first are side chains.
    bool HasSideChainInput(const DSP::IIOConfiguration& configuration);

    // The configurations a host is offered, as indexes into the alternatives of info: {0} when there are none.
    // Each layout (channels of the first input bus and of the first output bus, or of the whole side without
    // buses) is offered once, in ascending order of (inputs, outputs), by the configuration that has a side chain
    // when one of them has, else by the one with the most output buses, else by the first. Left out: without buses,
    // more than 8 channels on a side; with buses, a bus of no channel or of more than 9.
    std::vector<int> GetIOConfigurations(const DSP::IProcessInfo& info);
} // namespace Pellam::Audio::Plugin
