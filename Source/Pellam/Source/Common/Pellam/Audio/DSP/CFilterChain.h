#pragma once

#include "Pellam/Audio/DSP/CAggregateFilter.h"
#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CEmptyStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Containers/TVectorMapper.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

namespace Pellam::Audio::DSP
{
    // The aggregate that runs its sub-filters in series, in place: every sub-filter reads and writes one set of
    // channels made of the chain's outputs plus intermediate buffers for the channels beyond the chain's own
    // counts. Only the first sub-filter reads the chain's inputs. Channels a sub-filter does not produce pass
    // through it unchanged, so no audio is copied between sub-filters except those.
    //
    // Init sizes everything a block needs: blocks of at most the maximum block size allocate nothing while the
    // sub-filters keep their configurations. Process and ProcessSilentInput handle one block at a time.
    class CFilterChain : public CAggregateFilter
    {
    public:
        using CIntermediateStreams =
            CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, Containers::IVector<IAudioStream>>;
        using CStreamsMap = Containers::TVectorMapper<IAudioStream, Containers::IVector<IAudioStream>>;

        // Room for filtersCapacity sub-filters: derived classes pass the number of AddFilter calls that follow.
        explicit CFilterChain(int filtersCapacity);
        // Sub-filters cloned, intermediate buffers and channel capacity copied; the channel views are rebuilt at
        // every block.
        CFilterChain(const CFilterChain& source);
        ~CFilterChain() override;

        CFilterChain& operator=(const CFilterChain&) = delete;

        IFilter* Clone() const override;
        void Init(double sampleRate, const CProcessingSettings& settings) override;
        // -1 as soon as one sub-filter's tail is unbounded.
        int GetTailSize() const override;
        // Bypassed sub-filters count too: their bypass managers delay the dry signal by the same amount.
        int GetLatency() const override;
        void Process(const CProcessContext& context) override;
        // Leading sub-filters whose tails have run out only clear; from the first one that reports output on,
        // the rest process what it wrote. True when some sub-filter processed.
        bool ProcessSilentInput(const CProcessContext& context) override;

        // The output channels that sub-filter index produces for the chain: its current configuration's count,
        // at most the chain's output count of the last Init. 0 for an index that names no sub-filter.
        virtual int GetSubFilterOutputsCount(int index);

    protected:
        CIntermediateStreams m_intermediateStreams;
        // The channel views handed to the sub-filter being run.
        CStreamsMap m_inputMap;
        CStreamsMap m_outputMap;
        // The largest channel count in the chain, set by Init.
        int m_channelsCapacity;

    private:
        // Sizes every intermediate stream to the block and marks it silent.
        void PrepareIntermediateStreams(int samplesCount);
        // What a view was last built from: the same streams, count and layout give the same entries, since every
        // entry names its source vector and index rather than a stream.
        struct CMapKey
        {
            const Containers::IVector<IAudioStream>* streams = nullptr;
            int available = -1;
            int channelsCount = -1;
            int capacity = -1;
        };
        // Entries 0 .. channelsCount - 1 from streams, the rest of the capacity from the intermediate streams.
        // Channels the streams lack read a silent stream. A map built from the same key is left as it is, but for
        // its count, which is put back to the capacity.
        void BuildMap(CStreamsMap& map, CMapKey& key, Containers::IVector<IAudioStream>* streams, int channelsCount);
        void BuildMap(CStreamsMap& map, Containers::IVector<IAudioStream>* streams, int channelsCount)
        {
            BuildMap(map,
                     &map == &m_inputMap          ? m_inputMapKey
                     : &map == &m_inPlaceInputMap ? m_inPlaceInputMapKey
                                                  : m_outputMapKey,
                     streams, channelsCount);
        }
        // Builds the views the block has not built yet: the input view over the chain's inputs before the maps
        // work in place, over its outputs afterwards.
        void BuildViews(const CProcessContext& context);
        // From here on every sub-filter reads what the previous ones wrote.
        void SetMapsInPlace(const CProcessContext& context);
        // The channels that the chain's outputs or the sub-filters after index read, within the capacity.
        int GetChannelsReadAfter(int index) const;
        // The first channel that a sub-filter with subOutputs outputs passes on from its inputs.
        int GetFirstPassedOn(int subOutputs) const;
        // Before the views work in place: the sub-filter's views would name the block's streams one for one, the
        // same count on each side, with nothing to pass on above its outputs. It then gets the vectors themselves.
        bool TakesBlockVectors(int index, int subInputs, int subOutputs, const CProcessContext& context) const;
        // One sub-filter of a block: its variations, its channel views, then the pass-through of the channels
        // above what it produces.
        void ProcessItem(int index, const CProcessContext& context);
        // The variations the sub-filter gets, prepared into the hand-over; null when the block has none.
        const IConstFilterPropertiesVariations* PrepareItemVariations(CFilterItem& item,
                                                                      const CProcessContext& context);
        // The block of a sub-filter whose bypass manager keeps it switched off at rest, given the vectors ProcessItem
        // would hand it: true when the manager did the block (left out, or the inputs copied for the first one).
        bool SkipsItemAtRest(int index, CFilterBypassManager& manager, const CProcessContext& context);
        // A context whose outputs cannot hold the chain's channels is refused: its outputs are cleared.
        bool AcceptsContext(const CProcessContext& context);
        // Whether the block's output vector can go to the sub-filters working in place as it is
        // (m_directInPlace).
        void CheckDirectVectors(const CProcessContext& context);
        // A sub-filter working in place on exactly the chain's outputs gets the block's output vector for both
        // sides, a sink (no outputs) for its inputs and an empty vector for its outputs: the views would name the
        // same streams one for one. Null when it gets views.
        Containers::IVector<IAudioStream>* GetOutputsInPlace(const CProcessContext& context, int subInputs,
                                                             int subOutputs)
        {
            // A sub-filter added since Init is not in m_inPlaceWithinOutputs: the views stay.
            if (!m_mapsInPlace || !m_directInPlace || subInputs != m_layoutOutputsCount ||
                m_subFilterChannels.GetCount() != 2 * GetItemsCount())
                return nullptr;
            if (subOutputs == m_layoutOutputsCount)
                return context.outputs;
            if (subOutputs != 0)
                return nullptr;
            SetEmptyOutputMap();
            return &m_outputMap;
        }
        // The output view without entries (whoever uses it next sets its own count).
        void SetEmptyOutputMap();
        // The channel counts of sub-filter index's current configuration: as Init read them, or read now for a
        // slot Init did not see.
        void GetSubFilterChannelsCounts(int index, int& inputsCount, int& outputsCount) const
        {
            if (index >= 0 && 2 * index + 1 < m_subFilterChannels.GetCount())
            {
                inputsCount = m_subFilterChannels[2 * index];
                outputsCount = m_subFilterChannels[2 * index + 1];
                return;
            }
            ReadSubFilterChannelsCounts(index, inputsCount, outputsCount);
        }
        void ReadSubFilterChannelsCounts(int index, int& inputsCount, int& outputsCount) const;

        // The chain's own channel counts as of the last Init: the intermediate streams were sized for them, so
        // the layout of a block never reaches past those streams.
        int m_layoutInputsCount;
        int m_layoutOutputsCount;
        // Stands for input channels that a context does not provide.
        CEmptyStreams m_missingStreams;
        CMapKey m_inputMapKey;
        CMapKey m_outputMapKey;
        // The input view of the sub-filters that work in place: the same entries as the output view, in a map
        // of its own for its own count, so that neither input view is rebuilt at every block.
        CStreamsMap m_inPlaceInputMap;
        CMapKey m_inPlaceInputMapKey;
        // For each sub-filter: the number of channels that the chain's outputs or a later sub-filter's inputs read.
        // A pass-through of channels at or above it feeds nobody. Set by Init with m_subFilterChannels.
        Core::TDynamicVector<int, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_channelsReadAfter;
        // Set while both views map the context's outputs (every sub-filter after the first works in place).
        bool m_mapsInPlace = false;
        // Whether the block has built each view yet.
        bool m_inputMapBuilt = false;
        bool m_outputMapBuilt = false;
        // While the maps work in place: the block's context with the outputs as inputs, for the sub-filters that
        // get the block's vectors without variations.
        CProcessContext m_inPlaceContext;
        // Set by Init: no sub-filter after the first reaches beyond the chain's outputs, so that in place the chain
        // works on its output channels only (the views of a wider layout stay for all of them).
        bool m_inPlaceWithinOutputs = false;
        // For the block: m_inPlaceWithinOutputs, and the output vector holds exactly the chain's outputs.
        bool m_directInPlace = false;
        // Inputs and outputs of each sub-filter's configuration (entries 2i and 2i + 1), read by Init after the
        // sub-filters' own Init, the only place their configurations change: blocks do not ask them again.
        Core::TDynamicVector<int, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_subFilterChannels;
    };
} // namespace Pellam::Audio::DSP
