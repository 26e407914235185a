#include "Pellam/Audio/DSP/CFilterChain.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Core/BlockPath.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Pellam::Audio::DSP
{
    namespace
    {
        // Without a sub-filter a slot has no channels at all.
        void GetChannelsCounts(const IFilter* filter, int& inputsCount, int& outputsCount)
        {
            inputsCount = 0;
            outputsCount = 0;
            if (filter == nullptr)
                return;
            const IIOConfiguration& configuration = filter->GetCurrentIOConfiguration();
            inputsCount = configuration.GetInputsInfo().GetCount();
            outputsCount = configuration.GetOutputsInfo().GetCount();
        }

        constexpr int kDefaultIntermediateSize = 256;

        int Saturate(std::int64_t value)
        {
            return value > INT_MAX ? INT_MAX : static_cast<int>(value);
        }

        // Most sub-filters take the whole channel capacity: the count is only touched when it differs.
        void SetMapCount(CFilterChain::CStreamsMap& map, int count)
        {
            if (map.m_Map.GetCount() != count)
                map.m_Map.SetCount(count, false);
        }
    } // namespace

    CFilterChain::CFilterChain(int filtersCapacity)
        : CAggregateFilter(filtersCapacity), m_channelsCapacity(0), m_layoutInputsCount(0), m_layoutOutputsCount(0),
          m_missingStreams(1, 0)
    {}

    CFilterChain::CFilterChain(const CFilterChain& source)
        : IFilter(), CAggregateFilter(source), m_intermediateStreams(source.m_intermediateStreams),
          m_channelsCapacity(source.m_channelsCapacity), m_layoutInputsCount(source.m_layoutInputsCount),
          m_layoutOutputsCount(source.m_layoutOutputsCount), m_missingStreams(1, 0)
    {
        m_inPlaceWithinOutputs = source.m_inPlaceWithinOutputs;
        // The clones are configured as their sources were.
        m_subFilterChannels.SetCount(source.m_subFilterChannels.GetCount(), false);
        for (int i = 0; i < m_subFilterChannels.GetCount(); ++i)
            m_subFilterChannels[i] = source.m_subFilterChannels[i];
        m_channelsReadAfter.SetCount(source.m_channelsReadAfter.GetCount(), false);
        for (int i = 0; i < m_channelsReadAfter.GetCount(); ++i)
            m_channelsReadAfter[i] = source.m_channelsReadAfter[i];
        // The views start empty but with their room, so that a copy used before its next Init does not allocate
        // for them in its first block.
        m_inputMap.m_Map.SetCount(m_channelsCapacity, false);
        m_inputMap.m_Map.SetCount(0, false);
        m_inPlaceInputMap.m_Map.SetCount(m_channelsCapacity, false);
        m_inPlaceInputMap.m_Map.SetCount(0, false);
        m_outputMap.m_Map.SetCount(m_channelsCapacity, false);
        m_outputMap.m_Map.SetCount(0, false);
    }

    CFilterChain::~CFilterChain() = default;

    IFilter* CFilterChain::Clone() const
    {
        return new CFilterChain(*this);
    }

    void CFilterChain::Init(double sampleRate, const CProcessingSettings& settings)
    {
        CAggregateFilter::Init(sampleRate, settings);

        const IIOConfiguration& configuration = GetCurrentIOConfiguration();
        const int inputsCount = configuration.GetInputsInfo().GetCount();
        const int outputsCount = configuration.GetOutputsInfo().GetCount();
        int capacity = std::max(inputsCount, outputsCount);
        m_subFilterChannels.SetCount(2 * GetItemsCount(), false);
        for (int i = 0; i < GetItemsCount(); ++i)
        {
            int subInputs = 0;
            int subOutputs = 0;
            GetChannelsCounts(GetItem(i).GetFilter(), subInputs, subOutputs);
            m_subFilterChannels[2 * i] = subInputs;
            m_subFilterChannels[2 * i + 1] = subOutputs;
            capacity = std::max(capacity, std::max(subInputs, subOutputs));
        }
        m_channelsCapacity = capacity;
        m_layoutInputsCount = inputsCount;
        m_layoutOutputsCount = outputsCount;
        m_inPlaceWithinOutputs = outputsCount > 0;
        for (int i = 1; i < GetItemsCount(); ++i)
            m_inPlaceWithinOutputs = m_inPlaceWithinOutputs && m_subFilterChannels[2 * i] <= outputsCount &&
                                     m_subFilterChannels[2 * i + 1] <= outputsCount;

        m_inputMap.m_Map.SetCount(capacity, false);
        m_outputMap.m_Map.SetCount(capacity, false);
        m_inPlaceInputMap.m_Map.SetCount(capacity, false);
        m_inputMapKey = CMapKey();
        m_inPlaceInputMapKey = CMapKey();
        m_outputMapKey = CMapKey();

        // From the last sub-filter back: what the chain's outputs and the sub-filters after each one read.
        m_channelsReadAfter.SetCount(GetItemsCount(), false);
        int readAfter = outputsCount;
        for (int i = GetItemsCount() - 1; i >= 0; --i)
        {
            m_channelsReadAfter[i] = readAfter;
            readAfter = std::max(readAfter, m_subFilterChannels[2 * i]);
        }

        const int streamsCount = std::max(0, capacity - std::min(inputsCount, outputsCount));
        const int samplesCount = settings.maxBlockSize >= 0 ? settings.maxBlockSize : kDefaultIntermediateSize;
        m_intermediateStreams.m_Elements.SetCount(streamsCount, true);
        for (int i = 0; i < streamsCount; ++i)
            m_intermediateStreams.m_Elements[i].SetSamplesCount(samplesCount, false);
    }

    int CFilterChain::GetTailSize() const
    {
        std::int64_t sum = 0;
        for (int i = 0; i < GetItemsCount(); ++i)
        {
            const IFilter* filter = GetItem(i).GetFilter();
            if (filter == nullptr)
                continue;
            const int tail = filter->GetTailSize();
            // Only -1 has a meaning among negative tails; any other is taken as unbounded too rather than
            // shortening the chain's tail.
            if (tail < 0)
                return -1;
            sum += tail;
        }
        return Saturate(sum);
    }

    PELLAM_BLOCK_PATH int CFilterChain::GetLatency() const
    {
        std::int64_t sum = 0;
        for (int i = 0; i < GetItemsCount(); ++i)
        {
            const IFilter* filter = GetItem(i).GetFilter();
            if (filter == nullptr)
                continue;
            // A negative latency cannot be compensated; it would only hide the others.
            sum += std::max(0, filter->GetLatency());
        }
        return Saturate(sum);
    }

    int CFilterChain::GetSubFilterOutputsCount(int index)
    {
        if (index < 0 || index >= GetItemsCount())
            return 0;
        int inputsCount = 0;
        int outputsCount = 0;
        GetChannelsCounts(GetItem(index).GetFilter(), inputsCount, outputsCount);
        return std::min(outputsCount, GetOutputsCount());
    }

    void CFilterChain::ReadSubFilterChannelsCounts(int index, int& inputsCount, int& outputsCount) const
    {
        GetChannelsCounts(GetItem(index).GetFilter(), inputsCount, outputsCount);
    }

    PELLAM_BLOCK_PATH void CFilterChain::PrepareIntermediateStreams(int samplesCount)
    {
        for (int i = 0; i < m_intermediateStreams.m_Elements.GetCount(); ++i)
        {
            CDynamicAudioStream& stream = m_intermediateStreams.m_Elements[i];
            // Sized by the previous block already unless the block length changed: then only marked silent.
            if (stream.GetSamplesCount() == samplesCount)
            {
                stream.SetSilent(true);
                continue;
            }
            stream.SetSamplesCount(samplesCount, false);
            ClearAudioStream(stream, samplesCount);
        }
    }

    PELLAM_BLOCK_PATH void CFilterChain::BuildMap(CStreamsMap& map, CMapKey& key,
                                                  Containers::IVector<IAudioStream>* streams, int channelsCount)
    {
        const int capacity = m_channelsCapacity;
        const int available = streams != nullptr ? streams->GetCount() : 0;
        SetMapCount(map, capacity);
        if (key.streams == streams && key.available == available && key.channelsCount == channelsCount &&
            key.capacity == capacity)
            return;
        key.streams = streams;
        key.available = available;
        key.channelsCount = channelsCount;
        key.capacity = capacity;
        for (int k = 0; k < capacity; ++k)
        {
            CStreamsMap::CDataMapItem& entry = map.m_Map[k];
            if (k >= channelsCount)
            {
                entry.m_Source = &m_intermediateStreams;
                entry.m_Index = k - channelsCount;
            }
            else if (k < available)
            {
                entry.m_Source = streams;
                entry.m_Index = k;
            }
            else
            {
                entry.m_Source = &m_missingStreams;
                entry.m_Index = 0;
            }
        }
    }

    PELLAM_BLOCK_PATH void CFilterChain::BuildViews(const CProcessContext& context)
    {
        if (!m_outputMapBuilt)
        {
            BuildMap(m_outputMap, context.outputs, m_layoutOutputsCount);
            m_outputMapBuilt = true;
        }
        if (!m_inputMapBuilt)
        {
            if (m_mapsInPlace)
                BuildMap(m_inPlaceInputMap, context.outputs, m_layoutOutputsCount);
            else
                BuildMap(m_inputMap, context.inputs, m_layoutInputsCount);
            m_inputMapBuilt = true;
        }
    }

    PELLAM_BLOCK_PATH void CFilterChain::SetEmptyOutputMap()
    {
        SetMapCount(m_outputMap, 0);
    }

    PELLAM_BLOCK_PATH void CFilterChain::SetMapsInPlace(const CProcessContext& context)
    {
        m_mapsInPlace = true;
        m_inPlaceContext = context;
        m_inPlaceContext.inputs = context.outputs;
    }

    PELLAM_BLOCK_PATH bool CFilterChain::AcceptsContext(const CProcessContext& context)
    {
        if (context.outputs == nullptr || context.samplesCount < 0)
            return false;
        if (m_channelsCapacity > 0 && context.outputs->GetCount() < m_layoutOutputsCount)
        {
            ClearAudioStreams(*context.outputs, context.samplesCount);
            return false;
        }
        // A sub-filter may have written into the silent stand-in during the previous block.
        m_missingStreams.SetSamplesCount(context.samplesCount);
        m_missingStreams.m_stream.SetSilent(true);
        return true;
    }

    PELLAM_BLOCK_PATH void CFilterChain::CheckDirectVectors(const CProcessContext& context)
    {
        m_directInPlace = m_inPlaceWithinOutputs && context.outputs->GetCount() == m_layoutOutputsCount;
    }

    const IConstFilterPropertiesVariations* CFilterChain::PrepareItemVariations(CFilterItem& item,
                                                                                const CProcessContext& context)
    {
        if (context.variations == nullptr || item.GetFilter() == nullptr)
            return nullptr;
        CFilterPropertiesVariations& handOver = GetVariationsHandOver();
        item.PrepareVariations(*context.variations, handOver);
        return &handOver;
    }

    PELLAM_BLOCK_PATH bool CFilterChain::SkipsItemAtRest(int index, CFilterBypassManager& manager,
                                                         const CProcessContext& context)
    {
        const int capacity = m_channelsCapacity;
        if (capacity <= 0)
            return false;
        int subInputs = 0;
        int subOutputs = 0;
        GetSubFilterChannelsCounts(index, subInputs, subOutputs);
        // The vectors ProcessItem would hand over, and their input channel count.
        if (Containers::IVector<IAudioStream>* outputs = GetOutputsInPlace(context, subInputs, subOutputs))
            return manager.SkipBlockAtRest(context, context.outputs, outputs, subInputs);
        // In place only: before that, ProcessItem also passes the channels above the sub-filter's outputs on.
        if (!m_mapsInPlace)
        {
            return subInputs == subOutputs && TakesBlockVectors(index, subInputs, subOutputs, context) &&
                   manager.SkipBlockAtRest(context, context.inputs, context.outputs, subInputs);
        }
        const int inputsCount = std::min(subInputs, capacity);
        const int outputsCount = std::min(subOutputs, capacity);
        SetMapCount(m_outputMap, outputsCount);
        // One view for both sides: a manager at rest reads none of its entries.
        if (inputsCount == outputsCount)
            return manager.SkipBlockAtRest(context, &m_outputMap, &m_outputMap, inputsCount);
        // Other counts on its two sides (a sink without outputs): the sub-filter gets both views, and a manager that
        // copies its inputs reads their entries, so they are built for this block as ProcessItem builds them.
        BuildViews(context);
        SetMapCount(m_outputMap, outputsCount);
        SetMapCount(m_inPlaceInputMap, inputsCount);
        return manager.SkipBlockAtRest(context, &m_inPlaceInputMap, &m_outputMap, inputsCount);
    }

    PELLAM_BLOCK_PATH int CFilterChain::GetChannelsReadAfter(int index) const
    {
        const int capacity = m_channelsCapacity;
        // Channels that neither the chain's outputs nor a later sub-filter read are left as they are. A slot Init
        // did not see may read any.
        return index < m_channelsReadAfter.GetCount() && GetItemsCount() == m_channelsReadAfter.GetCount()
                   ? std::min(capacity, m_channelsReadAfter[index])
                   : capacity;
    }

    PELLAM_BLOCK_PATH int CFilterChain::GetFirstPassedOn(int subOutputs) const
    {
        // The count stands for GetSubFilterOutputsCount (index), which would read the configuration again.
        return std::max(0, std::min(subOutputs, GetOutputsCount()));
    }

    PELLAM_BLOCK_PATH bool CFilterChain::TakesBlockVectors(int index, int subInputs, int subOutputs,
                                                           const CProcessContext& context) const
    {
        const int capacity = m_channelsCapacity;
        // A host working in place hands one vector for both: the sub-filter then gets its views, as the two sides
        // stay two vectors for it.
        if (capacity <= 0 || context.inputs == nullptr || context.inputs == context.outputs)
            return false;
        // Its views would reach no intermediate buffer and no silent stand-in, and hold every stream of the
        // vectors.
        if (subInputs > std::min(capacity, m_layoutInputsCount) ||
            subOutputs > std::min(capacity, m_layoutOutputsCount) || context.inputs->GetCount() != subInputs ||
            context.outputs->GetCount() != subOutputs)
            return false;
        // Nor would anything be passed on above its outputs, which reads the views.
        return GetFirstPassedOn(subOutputs) >= GetChannelsReadAfter(index);
    }

    PELLAM_BLOCK_PATH void CFilterChain::ProcessItem(int index, const CProcessContext& context)
    {
        CFilterItem& item = GetItem(index);
        // A switched-off band at rest costs one flag here while nothing changes.
        CFilterBypassManager* manager = item.GetBypassManager();
        if (manager != nullptr && manager->IsAtRest() && context.variations == nullptr && item.GetFilter() != nullptr &&
            SkipsItemAtRest(index, *manager, context))
            return;
        const int capacity = m_channelsCapacity;
        const int samplesCount = context.samplesCount;

        const IConstFilterPropertiesVariations* variations =
            context.variations != nullptr ? PrepareItemVariations(item, context) : nullptr;
        int subInputs = 0;
        int subOutputs = 0;
        GetSubFilterChannelsCounts(index, subInputs, subOutputs);

        Containers::IVector<IAudioStream>* outputsInPlace = GetOutputsInPlace(context, subInputs, subOutputs);
        if (outputsInPlace == context.outputs && context.variations == nullptr)
        {
            // As below, with the block's in-place context made once for every such sub-filter.
            item.Process(m_inPlaceContext);
            return;
        }

        CProcessContext subContext = context;
        subContext.variations = variations;
        // Both views name the same channels: the sub-filter gets one vector for both, which also tells a bypassed
        // sub-filter's manager that its dry signal is already in place.
        bool sameView = false;
        if (outputsInPlace != nullptr || (!m_mapsInPlace && TakesBlockVectors(index, subInputs, subOutputs, context)))
        {
            // The views would name the context's streams one for one: the vectors go as they are, and every
            // channel is the sub-filter's own.
            subContext.outputs = outputsInPlace != nullptr ? outputsInPlace : context.outputs;
            subContext.inputs = m_mapsInPlace ? context.outputs : context.inputs;
            item.Process(subContext);
            if (variations != nullptr)
                GetVariationsHandOver().ReleaseItems();
            return;
        }
        if (capacity > 0)
        {
            // A configuration wider than the one Init saw cannot be given more channels than there are.
            const int inputsCount = std::min(subInputs, capacity);
            const int outputsCount = std::min(subOutputs, capacity);
            sameView = m_mapsInPlace && inputsCount == outputsCount;
            BuildViews(context);
            CStreamsMap& inputMap = m_mapsInPlace ? m_inPlaceInputMap : m_inputMap;
            SetMapCount(inputMap, inputsCount);
            SetMapCount(m_outputMap, outputsCount);
            subContext.outputs = &m_outputMap;
            subContext.inputs = &inputMap;
            if (sameView)
                subContext.inputs = subContext.outputs;
        }
        else
        {
            subContext.inputs = context.outputs;
            subContext.outputs = context.outputs;
        }

        item.Process(subContext);

        if (variations != nullptr)
            GetVariationsHandOver().ReleaseItems();

        // In place, every channel above the sub-filter's outputs already holds its input. The views keep the
        // sub-filter's counts: whoever uses them next sets its own.
        if (capacity <= 0 || m_mapsInPlace)
            return;
        const int outputsCount = GetChannelsReadAfter(index);
        const int first = GetFirstPassedOn(subOutputs);
        // Nothing to pass on: the views keep the sub-filter's counts, which its next block sets again.
        if (first >= outputsCount)
            return;
        SetMapCount(m_inputMap, capacity);
        SetMapCount(m_outputMap, capacity);
        const int inputsCount = capacity;
        for (int k = first; k < outputsCount; ++k)
        {
            if (k < inputsCount)
                CopyAudioStream(m_inputMap.GetItem(k), m_outputMap.GetItem(k), samplesCount);
            else
                ClearAudioStream(m_outputMap.GetItem(k), samplesCount);
        }
    }

    PELLAM_BLOCK_PATH void CFilterChain::Process(const CProcessContext& context)
    {
        if (!AcceptsContext(context))
            return;
        const int capacity = m_channelsCapacity;
        PrepareIntermediateStreams(context.samplesCount);
        CheckDirectVectors(context);
        m_mapsInPlace = false;
        // The views are built when a sub-filter first needs them.
        m_inputMapBuilt = false;
        m_outputMapBuilt = false;
        for (int index = 0; index < GetItemsCount(); ++index)
        {
            // From the second sub-filter on, every sub-filter reads what the previous ones wrote.
            if (index == 1 && capacity > 0)
            {
                m_inputMapBuilt = false;
                SetMapsInPlace(context);
            }
            ProcessItem(index, context);
        }
    }

    bool CFilterChain::ProcessSilentInput(const CProcessContext& context)
    {
        if (!AcceptsContext(context))
            return false;
        const int capacity = m_channelsCapacity;
        const int samplesCount = context.samplesCount;
        PrepareIntermediateStreams(samplesCount);
        CheckDirectVectors(context);
        if (capacity > 0)
        {
            BuildMap(m_inPlaceInputMap, context.outputs, m_layoutOutputsCount);
            BuildMap(m_outputMap, context.outputs, m_layoutOutputsCount);
            SetMapsInPlace(context);
        }
        else
        {
            m_mapsInPlace = false;
        }
        m_inputMapBuilt = true;
        m_outputMapBuilt = true;

        // Silent phase: every sub-filter reads the context's silent inputs until one of them reports output.
        bool any = false;
        int index = 0;
        for (; index < GetItemsCount() && !any; ++index)
        {
            CFilterItem& item = GetItem(index);
            const IConstFilterPropertiesVariations* variations = PrepareItemVariations(item, context);
            int subInputs = 0;
            int subOutputs = 0;
            GetSubFilterChannelsCounts(index, subInputs, subOutputs);

            CProcessContext subContext = context;
            subContext.variations = variations;
            if (capacity > 0)
            {
                SetMapCount(m_outputMap, std::min(subOutputs, capacity));
                subContext.outputs = &m_outputMap;
            }

            const bool result = item.ProcessSilentInput(subContext);
            if (variations != nullptr)
                GetVariationsHandOver().ReleaseItems();

            if (capacity > 0)
                SetMapCount(m_outputMap, capacity);
            if (index == 0 && capacity > 0)
            {
                for (int k = std::max(0, GetSubFilterOutputsCount(0)); k < capacity; ++k)
                    ClearAudioStream(m_outputMap.GetItem(k), samplesCount);
            }
            any = any || result;
        }

        // Active phase: the rest work in place on what the first producing sub-filter wrote.
        for (; index < GetItemsCount(); ++index)
            ProcessItem(index, context);
        return any;
    }
} // namespace Pellam::Audio::DSP
