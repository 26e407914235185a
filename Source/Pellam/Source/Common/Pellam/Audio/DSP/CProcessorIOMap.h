#pragma once

#include "Pellam/Audio/DSP/CEmptyStream.h"
#include "Pellam/Audio/DSP/CEmptyStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Containers/TVectorAdapter.h"
#include "Pellam/Containers/TVectorMapper.h"
#include "Pellam/Core/Array.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/ISerializable.h"

namespace Pellam::Audio::DSP
{
    class IIOConfiguration;

    // Routes a block's channels (the external channels) to and from one hosted processor. Each direction is
    // automatic (count -1: processor channel i is external channel i, as many as the processor's configuration
    // has) or explicit: processor input i reads the external input of map entry i or silence (-1), processor
    // output i writes the external output of map entry i or is discarded (-1). An external output that no
    // processor output writes gets the same-numbered input, or silence when unused channels are muted.
    //
    // Indexes outside a map read as -1 and writes to them are ignored. The reverse maps answer which processor
    // channel uses an external channel; where several do, the highest processor index wins.
    class CProcessorIOMap : public virtual Serialization::ISerializable
    {
    public:
        using CStreamsMapper = Containers::TVectorMapper<IAudioStream>;

        // Automatic both ways, unused channels passed through.
        CProcessorIOMap();
        CProcessorIOMap(const CProcessorIOMap& other);
        CProcessorIOMap& operator=(const CProcessorIOMap& other);
        ~CProcessorIOMap() override;

        int GetInputsCount() const { return m_inputsCount; }
        int GetOutputsCount() const { return m_outputsCount; }
        // Leaving automatic makes the map the identity; a count of -1 makes the direction automatic again.
        void SetInputsCount(int count);
        void SetOutputsCount(int count);

        int GetInputMapping(int processorInput) const;
        void SetInputMapping(int processorInput, int externalChannel);
        int GetReverseInputMapping(int externalChannel) const;
        int GetOutputMapping(int processorOutput) const;
        void SetOutputMapping(int processorOutput, int externalChannel);
        int GetReverseOutputMapping(int externalChannel) const;

        void SetMuteUnusedChannels(bool mute) { m_muteUnusedChannels = mute; }
        bool GetMuteUnusedChannels() const { return m_muteUnusedChannels; }

        // False when both directions are automatic: the owner then connects the processor itself.
        bool IsSet() const { return m_inputsCount != -1 || m_outputsCount != -1; }

        // The counts, both maps and the mute flag; the block-time state is not compared.
        bool operator==(const CProcessorIOMap& other) const;
        bool operator!=(const CProcessorIOMap& other) const { return !(*this == other); }

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // A stored count or channel that no block can have fails the read; the owner then falls back to a new
        // map.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Sizes each reverse map to the largest external channel that its map names.
        void UpdateReverseMapSizes();

        // Runs the processor once on the mapped channels, then settles every external output. The processor
        // offers GetCurrentIOConfiguration () and Process (const CProcessContext&). maxInputs and maxOutputs
        // limit the channels of automatic directions (-1: no limit). scratchOutputs, indexed by external
        // channel and one block long, takes the outputs that would overwrite an in-place input before another
        // processor input has read it. Allocates nothing.
        template <class TProcessor>
        void Process(TProcessor& processor, const CProcessContext& context,
                     Containers::IVector<IAudioStream>& scratchOutputs, int maxInputs, int maxOutputs)
        {
            CBlockStreams block(context.samplesCount, m_outputSinks);
            CProcessContext mapped = context;
            const int outputsLimit = MapStreams(processor.GetCurrentIOConfiguration(), context, mapped, block,
                                                scratchOutputs, maxInputs, maxOutputs);
            processor.Process(mapped);
            SettleOutputs(context, mapped, outputsLimit);
        }

    private:
        using CSinksView = Containers::TVectorAdapter<CEmptyStream, IAudioStream, Core::Array<CEmptyStream>>;
        using CStreamsView = Containers::TVectorAdapter<IAudioStream, IAudioStream, Containers::IVector<IAudioStream>>;

        // What one block maps onto besides the block's own streams; lives on the caller's stack.
        struct CBlockStreams
        {
            CBlockStreams(int samplesCount, Core::Array<CEmptyStream>& sinks)
                : m_silence(1, samplesCount), m_sinks(&sinks, 0, -1)
            {}

            CEmptyStreams m_silence;
            CSinksView m_sinks;
            CStreamsView m_inputs;
            CStreamsView m_outputs;
        };

        // Prepares the processor's context; answers the number of processor outputs that count.
        int MapStreams(const IIOConfiguration& configuration, const CProcessContext& context, CProcessContext& mapped,
                       CBlockStreams& block, Containers::IVector<IAudioStream>& scratchOutputs, int maxInputs,
                       int maxOutputs);
        void SettleOutputs(const CProcessContext& context, const CProcessContext& mapped, int outputsLimit);

        int m_inputsCount;
        int m_outputsCount;
        Core::Array<int> m_inputsMap;
        Core::Array<int> m_outputsMap;
        bool m_muteUnusedChannels;
        CStreamsMapper m_inputStreams;
        CStreamsMapper m_outputStreams;
        Core::Array<CEmptyStream> m_outputSinks;
        Core::Array<int> m_reverseInputsMap;
        Core::Array<int> m_reverseOutputsMap;
    };
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::CProcessorIOMap);
