#pragma once

// Helpers of the tests of the two-channel strips and of the cores and top objects built on them: strips set up
// in a configuration, plug-ins routed to one strip channel by an I/O map, blocks of several channels and impulse
// responses per output.

#include "PluginsFilters/PluginsFiltersTestSupport.h"

#include "Pellam/Audio/DSP/CProcessorIOMap.h"
#include "PluginsFilters/CDualMixerChannel.h"
#include "PluginsFilters/CStereoMixerChannel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace TwoChannelStripTestSupport
{
    namespace DSP = Pellam::Audio::DSP;
    using MixerTest::CChannels;
    using MixerTest::CFakePlugin;
    using MixerTest::CFakePluginValue;
    using MixerTest::CValueItem;
    using MixerTest::CValuesHost;
    using PluginsFilters::CDualMixerChannel;
    using PluginsFilters::CStereoMixerChannel;
    using PluginsFilters::CTwoChannelStripBase;

    // The settings of a strip's or core's set-up; inputs -1 takes the configuration's.
    inline DSP::CProcessingSettings Settings(int configuration, int maxBlockSize = 1024, bool applyDefaults = true,
                                             int inputs = -1)
    {
        DSP::CProcessingSettings settings = MixerTest::Settings(configuration, maxBlockSize, applyDefaults);
        settings.inputsCount = inputs;
        return settings;
    }

    // A plug-in value whose one-channel plug-in reads and writes only the strip's channel `channel`; the other
    // channels pass it by.
    inline CValueItem* MakeRoutedItem(std::shared_ptr<CFakePlugin> plugin, int channel)
    {
        auto* value = new CFakePluginValue(std::move(plugin));
        DSP::CProcessorIOMap& map = value->AddIOMap();
        map.SetInputsCount(1);
        map.SetInputMapping(0, channel);
        map.SetOutputsCount(1);
        map.SetOutputMapping(0, channel);
        map.UpdateReverseMapSizes();
        return MixerTest::MakeItem(value);
    }

    inline void SetRoutedPlugin(CValuesHost& host, int property, std::shared_ptr<CFakePlugin> plugin, int channel)
    {
        CValueItem* item = MakeRoutedItem(std::move(plugin), channel);
        host.SetCustomProperty(property, *item);
        item->Release();
    }

    // What each output of a module gives for an impulse on input `channel` of `inputsCount` inputs, until both
    // have died away (at most maxLength samples).
    inline std::vector<std::vector<double>> ImpulseResponses(DSP::IFilter& module, int inputsCount, int channel,
                                                             int maxLength = 65536)
    {
        constexpr int kBlock = 1024;
        std::vector<std::vector<double>> responses(2);
        CChannels inputs(inputsCount, kBlock), outputs(2, kBlock);
        for (int first = 0; first < maxLength; first += kBlock)
        {
            for (int c = 0; c < inputsCount; ++c)
                std::fill(inputs[c].begin(), inputs[c].end(), 0.0f);
            inputs[channel][0] = first == 0 ? 1.0f : 0.0f;
            MixerTest::RunBlocks(module, inputs, outputs, kBlock);
            double tail = 0.0;
            for (int o = 0; o < 2; ++o)
                for (float sample : outputs[o])
                {
                    responses[o].push_back(sample);
                    tail = std::max(tail, static_cast<double>(std::fabs(sample)));
                }
            if (first > 0 && tail < 1e-13)
                break;
        }
        return responses;
    }

    // The level of a signal relative to a reference, in dB.
    inline double RelativedB(double level, double reference)
    {
        return 20.0 * std::log10(std::fabs(level) / std::fabs(reference));
    }
} // namespace TwoChannelStripTestSupport
