/*
 * Runs the plug-in of one strip slot and describes the slot properties that supply it.
 * SetPluginValue takes a reference on a property value and borrows the plug-in and routing
 * pointers from it, so both are good only while that reference is held. Process hands the strip's
 * streams to the plug-in, through the routing when it is set and otherwise on the first channels,
 * then fills the outputs the plug-in left unwritten. Latency is cached separately: after
 * SetPluginValue it reads 0 until UpdateLatency is called. Property descriptions and metadata are
 * built on first use and shared.
 */
#include "PluginsFilters/CPluginSlot.h"

#include "Pellam/Audio/AUHost/CAUPluginPropertyLoader.h"
#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CAutoAudioIOMapper.h"
#include "Pellam/Audio/DSP/CAutoAudioIOMappingFactory.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessorIOMap.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/VST3Host/CVST3PluginPropertyLoader.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyLoader.h"
#include "Pellam/Containers/TVectorAdapter.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/DataModel/TClassObjectFactory.h"
#include "Pellam/Runtime/IDynamicObject.h"

#include <algorithm>

namespace PluginsFilters
{
    namespace PluginSlotDetail
    {
        namespace DSP = Pellam::Audio::DSP;
        namespace Objects = Pellam::DataModel::Objects;

        using CStreams = Pellam::Containers::IVector<DSP::IAudioStream>;
        using CStreamsView = Pellam::Containers::TVectorAdapter<DSP::IAudioStream, DSP::IAudioStream, CStreams>;
        using CSlotsInfo =
            Pellam::CoreUtilities::TCollection<Objects::CCustomPropertyInfo, Objects::IConstCustomPropertyInfo,
                                               Pellam::Containers::IConstVector<Objects::IConstCustomPropertyInfo>>;

        const Objects::CMTSharedMetadata& GetSlotMetadata()
        {
            // Allocated once and never deleted, so the reference stays valid even while other
            // static objects are destroyed at exit. C++ makes other threads wait here until the
            // initialiser has finished.
            static const Objects::CMTSharedMetadata* const metadata = [] {
                auto* set = new Objects::CMTSharedMetadata();
                Pellam::DataModel::AddIsReferenceMetadata(*set);
                using Objects::IDynamicPropertyValueLoader;
                using Objects::TClassObjectFactory;
                set->AddFactory(
                    TClassObjectFactory<IDynamicPropertyValueLoader,
                                        Pellam::Audio::VST3Host::CVST3PluginPropertyLoader>("vst3_file_loader"));
                set->AddFactory(
                    TClassObjectFactory<IDynamicPropertyValueLoader, Pellam::Audio::VSTHost::CVSTPluginPropertyLoader>(
                        "vst_file_loader"));
                set->AddFactory(
                    TClassObjectFactory<IDynamicPropertyValueLoader, Pellam::Audio::AUHost::CAUPluginPropertyLoader>(
                        "component_file_loader"));
                // Takes the address of the one shared mapper; calling the function constructs it
                // first if nothing has asked for it yet.
                set->AddFactory(DSP::CAutoAudioIOMappingFactory(&GetPluginSlotsIOMapper()));
                return set;
            }();
            return *metadata;
        }
    } // namespace PluginSlotDetail

    const Pellam::Audio::DSP::CAutoAudioIOMapper& GetPluginSlotsIOMapper()
    {
        static const Pellam::Audio::DSP::CAutoAudioIOMapper mapper(1, 1, nullptr);
        return mapper;
    }

    const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstCustomPropertyInfo>&
    GetPluginSlotsPropertiesInfo()
    {
        static const PluginSlotDetail::CSlotsInfo* const infos = [] {
            using Pellam::DataModel::Objects::CCustomPropertyInfo;
            const Pellam::DataModel::Objects::CMTSharedMetadata& metadata = PluginSlotDetail::GetSlotMetadata();
            // One entry per slot, in slot order. A change to kPluginSlotsCount needs a matching
            // change here: with a smaller count the list has too many initialisers and does not
            // compile.
            const CCustomPropertyInfo slots[kPluginSlotsCount] = {
                CCustomPropertyInfo("Audio Plug-in Slot 1", "", &metadata),
                CCustomPropertyInfo("Audio Plug-in Slot 2", "", &metadata),
                CCustomPropertyInfo("Audio Plug-in Slot 3", "", &metadata),
                CCustomPropertyInfo("Audio Plug-in Slot 4", "", &metadata)};
            return new PluginSlotDetail::CSlotsInfo(slots, kPluginSlotsCount);
        }();
        return *infos;
    }

    // Starts empty with no channel caps (-1). With one main channel the mono spread in Process has
    // nothing to copy until SetMainChannelsCount raises the count.
    CPluginSlot::CPluginSlot()
        : m_Value(nullptr), m_Plugin(nullptr), m_IOMap(nullptr), m_Latency(0), m_MainChannelsCount(1),
          m_InputsCount(-1), m_OutputsCount(-1)
    {}

    CPluginSlot::~CPluginSlot()
    {
        Clear();
    }

    // The members are reset before the release, because the release may destroy the value that
    // owns the plug-in and routing; nothing reached from that destruction then finds a stale
    // pointer in the slot. Clearing an empty slot does nothing.
    void CPluginSlot::Clear()
    {
        CValueItem* value = m_Value;
        m_Value = nullptr;
        m_Plugin = nullptr;
        m_IOMap = nullptr;
        if (value != nullptr)
            value->Release();
    }

    void CPluginSlot::SetPluginValue(CValueItem& item)
    {
        // The old value is kept alive until the end of the method, when no member points into it
        // any more.
        CValueItem* previous = m_Value;
        item.AddRef();
        m_Value = &item;
        // The data model hands values out as const; the plug-in inside is this slot's to run.
        auto& object = const_cast<Pellam::DataModel::Objects::IDynamicPropertyValue&>(item.GetValue());
        // Both pointers are borrowed from the value and carry no reference of their own. A value
        // that offers no plug-in gives null here, which is what IsLoaded tests.
        m_Plugin = Pellam::Runtime::GetInterfaceOf<Pellam::Audio::Plugin::IAudioPlugin>(object);
        m_IOMap = Pellam::Runtime::GetInterfaceOf<Pellam::Audio::DSP::CProcessorIOMap>(object);
        // A plug-in without a processing side cannot be run: the slot stays empty.
        if (m_Plugin != nullptr && m_Plugin->GetAudioProcessor() == nullptr)
            m_Plugin = nullptr;
        // The old plug-in's latency must not be reported for the new one.
        m_Latency = 0;
        if (previous != nullptr)
            previous->Release();
    }

    // The counts are stored as given and outlive both Clear and SetPluginValue, so a plug-in
    // loaded later runs under the same caps. On the direct path of Process any negative count
    // means no cap, while 0 hands over no channels.
    void CPluginSlot::SetChannelsCounts(int inputs, int outputs)
    {
        m_InputsCount = inputs;
        m_OutputsCount = outputs;
    }

    void CPluginSlot::SetMainChannelsCount(int count)
    {
        m_MainChannelsCount = count;
    }

    void CPluginSlot::Process(const Pellam::Audio::DSP::CProcessContext& context,
                              Pellam::Containers::IVector<Pellam::Audio::DSP::IAudioStream>& scratchOutputs)
    {
        namespace DSP = Pellam::Audio::DSP;
        if (m_Plugin == nullptr)
            return;
        // Dereferenced without a check: SetPluginValue drops a plug-in that has no processor, so a
        // non-null m_Plugin implies one.
        Pellam::Audio::Plugin::IAudioProcessor& processor = *m_Plugin->GetAudioProcessor();
        const bool mute = m_IOMap != nullptr && m_IOMap->GetMuteUnusedChannels();

        if (m_IOMap != nullptr && m_IOMap->IsSet())
        {
            // The routing gets the raw caps, -1 included; the clamping in the other branch is not
            // applied to them.
            m_IOMap->Process(processor, context, scratchOutputs, m_InputsCount, m_OutputsCount);
        }
        else
        {
            const DSP::IIOConfiguration& configuration = processor.GetCurrentIOConfiguration();
            const int processorInputs = configuration.GetInputsInfo().GetCount();
            const int processorOutputs = configuration.GetOutputsInfo().GetCount();
            // The smallest of cap, plug-in channels and available streams wins. With a cap of 4, a
            // plug-in of 2 inputs and 3 streams, the plug-in gets 2; with a cap of -1 and a single
            // stream it gets 1.
            int inputs = m_InputsCount < 0 ? processorInputs : std::min(m_InputsCount, processorInputs);
            if (context.inputs != nullptr)
                inputs = std::min(inputs, context.inputs->GetCount());
            int outputs = m_OutputsCount < 0 ? processorOutputs : std::min(m_OutputsCount, processorOutputs);
            if (context.outputs != nullptr)
                outputs = std::min(outputs, context.outputs->GetCount());
            inputs = std::max(inputs, 0);
            outputs = std::max(outputs, 0);

            // The plug-in works in place on the first channels: the band, then the side chain.
            PluginSlotDetail::CStreamsView inputsView(context.inputs, 0, inputs);
            PluginSlotDetail::CStreamsView outputsView(context.outputs, 0, outputs);
            // Only the stream lists are narrowed. The copy keeps the sample count and the rest of
            // the context, and the caller's context stays as it was for the fill below.
            DSP::CProcessContext local = context;
            local.inputs = context.inputs != nullptr ? &inputsView : nullptr;
            local.outputs = context.outputs != nullptr ? &outputsView : nullptr;
            processor.Process(local);

            if (context.outputs != nullptr)
            {
                const int count = context.outputs->GetCount();
                // Fills the channels past the plug-in's own. With 2 plug-in outputs and 4 strip
                // streams, outputs 2 and 3 take inputs 2 and 3, or silence when muting is on or
                // there is no such input.
                for (int i = outputs; i < count; ++i)
                {
                    DSP::IAudioStream& output = context.outputs->GetItem(i);
                    if (!mute && context.inputs != nullptr && i < context.inputs->GetCount())
                        DSP::CopyAudioStream(context.inputs->GetItem(i), output, context.samplesCount);
                    else
                        DSP::ClearAudioStream(output);
                }
            }
        }

        // A mono plug-in in a strip of several main channels feeds all of them.
        if (m_IOMap != nullptr && m_IOMap->GetOutputsCount() != -1)
            return;
        // When unused channels are to be muted, the spread must not refill what was just cleared.
        if (mute || context.outputs == nullptr || context.outputs->GetCount() < 1)
            return;
        if (processor.GetCurrentIOConfiguration().GetOutputsInfo().GetCount() != 1)
            return;
        // Runs after the fill, so it replaces the passed-through input on the main channels. With
        // 2 main channels out of 4 streams only channel 1 receives a copy of channel 0; channels 2
        // and 3 keep what they have.
        const int spread = std::min(context.outputs->GetCount(), m_MainChannelsCount);
        for (int j = 1; j < spread; ++j)
            DSP::CopyAudioStream(context.outputs->GetItem(0), context.outputs->GetItem(j), context.samplesCount);
    }

    // Asks the plug-in now and keeps the answer, so later changes in the plug-in show only after
    // another call.
    void CPluginSlot::UpdateLatency()
    {
        m_Latency = m_Plugin != nullptr ? m_Plugin->GetAudioProcessor()->GetLatency() : 0;
    }

    int CPluginSlot::GetChannelLatency(int channel) const
    {
        // Covers the empty slot and the common case of no latency without asking the plug-in for
        // its configuration.
        if (m_Latency == 0 || m_Plugin == nullptr)
            return m_Latency;
        // With an explicit output mapping, a channel is delayed only if some plug-in output is
        // mapped to it; a negative result means none is.
        if (m_IOMap != nullptr && m_IOMap->GetOutputsCount() != -1)
            return m_IOMap->GetReverseOutputMapping(channel) < 0 ? 0 : m_Latency;
        int outputs = m_Plugin->GetAudioProcessor()->GetCurrentIOConfiguration().GetOutputsInfo().GetCount();
        if (m_OutputsCount >= 0)
            outputs = std::min(outputs, m_OutputsCount);
        // A single output counts for all main channels, since it is spread over them. With latency
        // 64 and 2 main channels, a one-output plug-in gives 64 on channels 0 and 1 and 0 on
        // channel 2; a plug-in with 4 outputs gives 64 on channels 0 to 3.
        if ((channel >= outputs && outputs != 1) || (outputs == 1 && channel >= m_MainChannelsCount))
            return 0;
        return m_Latency;
    }

    Pellam::Audio::Plugin::IAudioProcessor* CPluginSlot::GetProcessor() const
    {
        return m_Plugin != nullptr ? m_Plugin->GetAudioProcessor() : nullptr;
    }

    const Pellam::Audio::DSP::IConstFilterProductInfo* CPluginSlot::GetProductInfo() const
    {
        return m_Plugin != nullptr ? m_Plugin->GetProductInfo() : nullptr;
    }

    // Decided by the product number alone. An empty slot, or a plug-in without product
    // information, answers false.
    bool CPluginSlot::ShouldProcessWhileSilent() const
    {
        const Pellam::Audio::DSP::IConstFilterProductInfo* info = GetProductInfo();
        if (info == nullptr)
            return false;
        const int number = info->GetNumber();
        return number == 1 || number == 2 || number == 12;
    }
} // namespace PluginsFilters
