/*
 * Works out the channel counts of one plug-in configuration and picks, from all its alternatives,
 * the ones worth offering. The list is built in one pass: unsuitable alternatives are skipped, the
 * others compete for their layout in a sorted map, and the winners come out as indexes. Those
 * indexes hold only while the same IProcessInfo keeps its alternatives in the same order. No state
 * is kept between calls.
 */
#include "Pellam/Audio/Plugin/IOChannelCounts.h"

#include "Pellam/Audio/DSP/IProcessInfo.h"

#include <map>
#include <utility>

namespace Pellam::Audio::Plugin
{
    namespace IOChannelCountsDetail
    {
        constexpr int kMaxChannelsWithoutBuses = 8;
        constexpr int kMaxBusChannels = 9;

        // An empty list fits, so a configuration with buses on one side only is judged by that
        // side alone.
        bool BusesFit(const Containers::IConstVector<DSP::IBusInfo>& buses)
        {
            for (int i = 0; i < buses.GetCount(); ++i)
            {
                const int channels = buses.GetItem(i).GetChannelsCount();
                if (channels < 1 || channels > kMaxBusChannels)
                    return false;
            }
            return true;
        }

        bool IsOffered(const DSP::IIOConfiguration& configuration)
        {
            // A single bus on either side is enough to skip this branch, and then only each bus is
            // limited, not the total: two input buses of 8 channels pass with 16.
            if (configuration.GetInputBuses().GetCount() == 0 && configuration.GetOutputBuses().GetCount() == 0)
                return configuration.GetInputsInfo().GetCount() <= kMaxChannelsWithoutBuses &&
                       configuration.GetOutputsInfo().GetCount() <= kMaxChannelsWithoutBuses;
            return BusesFit(configuration.GetInputBuses()) && BusesFit(configuration.GetOutputBuses());
        }

        // The first bus of a side, else the whole side.
        int FirstBusChannels(const Containers::IConstVector<DSP::IBusInfo>& buses, int channels)
        {
            return buses.GetCount() > 0 ? buses.GetItem(0).GetChannelsCount() : channels;
        }
    } // namespace IOChannelCountsDetail

    void GetMainIOChannelCounts(const DSP::IIOConfiguration& configuration, int* inputs, int* outputs)
    {
        int in = configuration.GetInputsInfo().GetCount();
        int out = configuration.GetOutputsInfo().GetCount();
        NormalizeMainChannelCounts(in, out);
        *inputs = in;
        *outputs = out;
    }

    void NormalizeMainChannelCounts(int& inputs, int& outputs)
    {
        // Both zeros have to be tested first, as the next branch would copy 0 over 0. Otherwise
        // (0, 2) becomes (2, 2) and (1, 0) becomes (1, 1).
        if (inputs == 0 && outputs == 0)
        {
            inputs = 2;
            outputs = 2;
        }
        else if (inputs == 0)
        {
            inputs = outputs;
        }
        else if (outputs == 0)
        {
            outputs = inputs;
        }
    }

    bool HasSideChainInput(const DSP::IIOConfiguration& configuration)
    {
        return configuration.GetInputBuses().GetCount() > 1;
    }

    std::vector<int> GetIOConfigurations(const DSP::IProcessInfo& info)
    {
        namespace Detail = IOChannelCountsDetail;
        const Containers::IVector<DSP::IIOConfiguration>& configurations = info.GetIOConfigurations();
        if (configurations.GetCount() == 0)
            return {0};

        std::map<std::pair<int, int>, int> chosen;
        for (int i = 0; i < configurations.GetCount(); ++i)
        {
            const DSP::IIOConfiguration& configuration = configurations.GetItem(i);
            if (!Detail::IsOffered(configuration))
                continue;
            // Input buses of 2 and 1 channels with one output bus of 2 give the key (2, 2): a side
            // chain does not make a layout of its own.
            const std::pair<int, int> layout(
                Detail::FirstBusChannels(configuration.GetInputBuses(), configuration.GetInputsInfo().GetCount()),
                Detail::FirstBusChannels(configuration.GetOutputBuses(), configuration.GetOutputsInfo().GetCount()));
            // emplace leaves an existing entry as it is, and entry then points at the index chosen
            // so far.
            const auto [entry, added] = chosen.emplace(layout, i);
            if (added)
                continue;
            const DSP::IIOConfiguration& stored = configurations.GetItem(entry->second);
            const bool storedSideChain = HasSideChainInput(stored);
            const bool newSideChain = HasSideChainInput(configuration);
            // Take three alternatives of layout (2, 2): 0 is plain, 1 has a side chain, 2 has no
            // side chain but four output buses. 1 replaces 0, and 2 does not replace 1. A full tie
            // keeps the earlier index.
            if ((!storedSideChain && newSideChain) ||
                (storedSideChain == newSideChain &&
                 configuration.GetOutputBuses().GetCount() > stored.GetOutputBuses().GetCount()))
                entry->second = i;
        }

        std::vector<int> indexes;
        indexes.reserve(chosen.size());
        // The map runs in key order, not index order: (1, 1) at index 3 and (2, 2) at index 0 give
        // {3, 0}.
        for (const auto& [layout, index] : chosen)
            indexes.push_back(index);
        // Empty when there are alternatives but none passed IsOffered.
        return indexes;
    }
} // namespace Pellam::Audio::Plugin
