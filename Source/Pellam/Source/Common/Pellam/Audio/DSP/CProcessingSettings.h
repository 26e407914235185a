#pragma once

namespace Pellam::Audio::DSP
{
    // How an owner sets a module up in IFilter::Init. -1 in a count or size means the owner cannot say (or, for
    // the channel counts, every channel of the chosen configuration); -1 as configuration index is the main one.
    struct CProcessingSettings
    {
        bool applyDefaults = false;
        int maxBlockSize = -1;
        int maxVariationsCount = -1;
        int ioConfigurationIndex = -1;
        int inputsCount = -1;
        int outputsCount = -1;
    };
} // namespace Pellam::Audio::DSP
