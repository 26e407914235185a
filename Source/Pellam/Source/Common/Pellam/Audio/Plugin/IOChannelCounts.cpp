#include "Pellam/Audio/Plugin/IOChannelCounts.h"

#include "Pellam/Audio/DSP/IIOConfiguration.h"

namespace Pellam::Audio::Plugin
{
    void GetMainIOChannelCounts(const DSP::IIOConfiguration& configuration, int* inputs, int* outputs)
    {
        int in = configuration.GetInputsInfo().GetCount();
        int out = configuration.GetOutputsInfo().GetCount();
        if (in == 0 && out == 0)
        {
            in = 2;
            out = 2;
        }
        else if (in == 0)
        {
            in = out;
        }
        else if (out == 0)
        {
            out = in;
        }
        *inputs = in;
        *outputs = out;
    }
} // namespace Pellam::Audio::Plugin
