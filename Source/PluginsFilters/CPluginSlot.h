#pragma once

#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Audio::DSP
{
    class CAutoAudioIOMapper;
    class CProcessorIOMap;
    class IAudioStream;
    class IConstFilterProductInfo;
    struct CProcessContext;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    class IAudioPlugin;
    class IAudioProcessor;
} // namespace Pellam::Audio::Plugin

namespace Pellam::DataModel::Objects
{
    class IConstCustomPropertyInfo;
} // namespace Pellam::DataModel::Objects

namespace PluginsFilters
{
    // One effect slot of a channel strip. It holds one reference to the slot property's value, finds the plug-in
    // and its channel routing in it, and runs the plug-in in place on the strip's streams. A value that offers no
    // plug-in (the empty value) leaves the slot empty; an empty slot does nothing and reports nothing.
    //
    // The slot neither loads, initialises nor saves plug-ins: the property value does that. Every operation runs
    // on the strip's calling thread.
    class CPluginSlot
    {
    public:
        using CValueItem = Pellam::Audio::DSP::ICustomPropertyItem;

        CPluginSlot();
        CPluginSlot(const CPluginSlot&) = delete;
        CPluginSlot& operator=(const CPluginSlot&) = delete;
        // Releases the value reference.
        ~CPluginSlot();

        // Releases the value reference and forgets the plug-in; latency and counts stay.
        void Clear();
        bool IsLoaded() const { return m_Plugin != nullptr; }

        // Holds the new value (its reference taken before the old one is released, so that setting the same
        // value again is safe) and takes its plug-in and routing. The cached latency goes back to 0.
        void SetPluginValue(CValueItem& item);
        // The most input and output channels handed to the plug-in (-1: as many as it has).
        void SetChannelsCounts(int inputs, int outputs);
        // The strip's main channels over which a plug-in with one output is spread.
        void SetMainChannelsCount(int count);
        int GetInputsCount() const { return m_InputsCount; }
        int GetOutputsCount() const { return m_OutputsCount; }
        int GetMainChannelsCount() const { return m_MainChannelsCount; }

        // Runs the plug-in once on the context's streams (the outputs are written in place), through the value's
        // routing when it has one set, else on the first channels. Channels the plug-in does not write are taken
        // from the same-numbered input or cleared. scratchOutputs, indexed by channel and one block long, serves
        // the routing. Allocates nothing.
        void Process(const Pellam::Audio::DSP::CProcessContext& context,
                     Pellam::Containers::IVector<Pellam::Audio::DSP::IAudioStream>& scratchOutputs);

        // Reads the plug-in's latency into the cache (0 when empty).
        void UpdateLatency();
        int GetLatency() const { return m_Latency; }
        // The cached latency as seen on one of the strip's channels: 0 on a channel the plug-in does not write.
        int GetChannelLatency(int channel) const;

        Pellam::Audio::Plugin::IAudioProcessor* GetProcessor() const;
        const Pellam::Audio::DSP::IConstFilterProductInfo* GetProductInfo() const;
        // The plug-in is of a kind that sounds without input.
        bool ShouldProcessWhileSilent() const;

    private:
        CValueItem* m_Value;
        Pellam::Audio::Plugin::IAudioPlugin* m_Plugin;
        // Owned by the value.
        Pellam::Audio::DSP::CProcessorIOMap* m_IOMap;
        int m_Latency;
        int m_MainChannelsCount;
        int m_InputsCount;
        int m_OutputsCount;
    };

    // The four slot property descriptions of a strip, "Audio Plug-in Slot 1" to "Audio Plug-in Slot 4", each
    // with the empty value as default and the slot metadata: the "is_reference" entry, the loaders of hosted
    // plug-in files and the automatic I/O mapping. Built once, whichever thread asks first.
    const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstCustomPropertyInfo>&
    GetPluginSlotsPropertiesInfo();

    // The set-up derivation shared by every strip and handed to plug-in values through the slot metadata:
    // at least one input and one output.
    const Pellam::Audio::DSP::CAutoAudioIOMapper& GetPluginSlotsIOMapper();

    // Number of slots of a strip.
    inline constexpr int kPluginSlotsCount = 4;
} // namespace PluginsFilters
