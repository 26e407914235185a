/*
 * Drives a DSP core through the internals that surround it. The processor owns one array of
 * parameter captures, lends views of it to the internals and listens to the inputs for changes.
 * Init sizes the channel maps and spare outputs under the processing lock; Process then fills the
 * maps for each block, runs the core through the bypass manager under the DSP lock and afterwards
 * publishes output values and MIDI feedback. The plug-in object owns the internals, while
 * processor and editor only borrow from them, so the order of destruction matters.
 */
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CEmptyStreams.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/DSP/IOutputDataSync.h"
#include "Pellam/Audio/MIDI/IConstMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDITarget.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/IPluginGUI.h"
#include "Pellam/DataModel/IConstParamInfo.h"

#include <algorithm>

namespace Pellam::Audio::Plugin
{
    namespace PluginFromCoreDetail
    {
        // Digital silence: what the host's silence test and the core's silent path agree on.
        constexpr float kSilenceThreshold = 1e-10f;
        // The comparison is strict: 0.5 itself still counts as off.
        constexpr double kSwitchOnAbove = 0.5;

        // One shared object stands in wherever there is no core, both as process info and as I/O
        // configuration. Being static, it keeps the returned reference valid after the call.
        const DSP::IProcessInfo& NoProcessInfo()
        {
            static const DSP::CProcessInfo info(0, 0);
            return info;
        }

        // A negative count is taken as an empty list, so the sums, array sizes and loops built on
        // it never go below 0.
        int CountOf(const Containers::IConstCount& list)
        {
            return std::max(list.GetCount(), 0);
        }
    } // namespace PluginFromCoreDetail

    // ---- Editor.

    Core::C2DSize CPluginEditor::GetSize() const
    {
        return m_GUI->GetSize();
    }

    Core::IEventProvider& CPluginEditor::GetSizeChangedEvent()
    {
        return m_GUI->GetSizeChangedEvent();
    }

    bool CPluginEditor::Open(void* parent)
    {
        const bool opened = m_GUI->Open(parent);
        m_GUI->SetVisible(true);
        return opened;
    }

    void CPluginEditor::Close()
    {
        m_GUI->Close();
    }

    bool CPluginEditor::SetScaleFactor(double factor)
    {
        return m_GUI->SetScaleFactor(factor);
    }

    // ---- Processor.

    CAudioPluginFromCore::CAudioProcessor::CAudioProcessor(CAudioPluginInternalsBase* internals)
        : m_Internals(internals),
          m_InputsCount(internals != nullptr ? PluginFromCoreDetail::CountOf(internals->GetPublicParamsInfo()) : 0),
          m_OutputsCount(internals != nullptr ? PluginFromCoreDetail::CountOf(internals->GetOutputParamsInfo()) : 0),
          m_Params(m_InputsCount + m_OutputsCount), m_InputParams(&m_Params, 0, m_InputsCount),
          m_OutputParams(&m_Params, m_InputsCount, m_OutputsCount), m_AllParams(&m_Params, 0, -1),
          m_ParamChangedCommand(this, &CAudioProcessor::OnParamChanged),
          m_UpdateOutputParamsCommand(this, &CAudioProcessor::UpdateOutputParams),
          m_BypassParamCommand(this, &CAudioProcessor::OnBypassParamChanged)
    {
        // These values stand until the first Init replaces them; a ReInit before that passes them
        // on as they are, with a sample rate of 0.
        m_Settings.applyDefaults = true;
        m_Settings.maxBlockSize = -1;
        m_Settings.maxVariationsCount = 2;
        m_Settings.ioConfigurationIndex = -1;
        m_Settings.inputsCount = -1;
        m_Settings.outputsCount = -1;
        if (m_Internals == nullptr)
            return;

        // Inputs and outputs share one array, inputs first. With 3 inputs and 2 outputs, captures
        // 0 to 2 take input infos 0 to 2, and captures 3 and 4 take output infos 0 and 1.
        for (int i = 0; i < m_InputsCount + m_OutputsCount; ++i)
        {
            const DataModel::Objects::IConstParamInfo& info =
                i < m_InputsCount ? m_Internals->GetPublicParamsInfo().GetItem(i)
                                  : m_Internals->GetOutputParamsInfo().GetItem(i - m_InputsCount);
            CParam& param = m_Params[i];
            param.GetWritableInfo().CopyFrom(info);
            param.SetValue(info.GetDefault());
        }
        // The captures must hold their infos and defaults before the internals get them, and the
        // internals must have them before the default preset is loaded. The listeners are added
        // only after that, so the values set by loading do not arrive through the change events
        // below.
        m_Internals->ConnectParams(&m_InputParams, &m_OutputParams, &m_ParamChangedCommand,
                                   &m_UpdateOutputParamsCommand, &m_ParamChanges);
        m_Internals->LoadDefaultPreset();
        // Starts at 1 because the bypass switch has its own command: flipping it neither counts as
        // a parameter change nor notifies the internals through OnParamChanged.
        for (int i = 1; i < m_InputsCount; ++i)
            m_Params[i].GetValueChangedEvent().AddListener(m_ParamChangedCommand);
        if (m_InputsCount > 0)
        {
            m_Params[0].GetValueChangedEvent().AddListener(m_BypassParamCommand);
            // The preset was loaded before the listener was in place, so the flag is brought in
            // line with parameter 0 by hand.
            OnBypassParamChanged();
        }
    }

    CAudioPluginFromCore::CAudioProcessor::~CAudioProcessor()
    {
        // Mirrors the constructor. The commands are declared after the captures and so are
        // destroyed before them; a listener left in place would point to a dead command. Shutdown
        // comes last, but still while the captures and the change counter lent to the internals
        // exist.
        for (int i = 1; i < m_InputsCount; ++i)
            m_Params[i].GetValueChangedEvent().RemoveListener(m_ParamChangedCommand);
        if (m_InputsCount > 0)
            m_Params[0].GetValueChangedEvent().RemoveListener(m_BypassParamCommand);
        if (m_Internals != nullptr)
            m_Internals->Shutdown();
    }

    int CAudioPluginFromCore::CAudioProcessor::GetConfigurationInputs() const
    {
        const DSP::IFilter* core = m_Internals != nullptr ? m_Internals->GetCore() : nullptr;
        return core != nullptr ? PluginFromCoreDetail::CountOf(core->GetCurrentIOConfiguration().GetInputsInfo()) : 0;
    }

    int CAudioPluginFromCore::CAudioProcessor::GetConfigurationOutputs() const
    {
        const DSP::IFilter* core = m_Internals != nullptr ? m_Internals->GetCore() : nullptr;
        return core != nullptr ? PluginFromCoreDetail::CountOf(core->GetCurrentIOConfiguration().GetOutputsInfo()) : 0;
    }

    const DSP::IProcessInfo& CAudioPluginFromCore::CAudioProcessor::GetProcessInfo() const
    {
        const DSP::IFilter* core = m_Internals != nullptr ? m_Internals->GetCore() : nullptr;
        return core != nullptr ? core->GetProcessInfo() : PluginFromCoreDetail::NoProcessInfo();
    }

    const DSP::IIOConfiguration& CAudioPluginFromCore::CAudioProcessor::GetCurrentIOConfiguration() const
    {
        const DSP::IFilter* core = m_Internals != nullptr ? m_Internals->GetCore() : nullptr;
        return core != nullptr ? core->GetCurrentIOConfiguration() : PluginFromCoreDetail::NoProcessInfo();
    }

    int CAudioPluginFromCore::CAudioProcessor::GetTailSize() const
    {
        const DSP::IFilter* core = m_Internals != nullptr ? m_Internals->GetCore() : nullptr;
        return core != nullptr ? core->GetTailSize() : 0;
    }

    int CAudioPluginFromCore::CAudioProcessor::GetLatency() const
    {
        const DSP::IFilter* core = m_Internals != nullptr ? m_Internals->GetCore() : nullptr;
        return core != nullptr ? core->GetLatency() : 0;
    }

    void CAudioPluginFromCore::CAudioProcessor::Init(double sampleRate, const DSP::CProcessingSettings& settings)
    {
        if (m_Internals == nullptr)
            return;
        // The set-up below gets the caller's applyDefaults, but the kept copy has it cleared, so a
        // later ReInit repeats the set-up without asking for defaults.
        m_Settings = settings;
        m_Settings.applyDefaults = false;
        m_SampleRate = sampleRate;
        m_Initializing = true;
        m_Internals->SetupProcessing(sampleRate, settings);
        m_Initializing = false;

        // Keeps Process out while the maps and spare buffers change size. The channel counts are
        // read after the set-up, since that is when the core's configuration is settled.
        const CAudioPluginInternalsBase::CProcessingScope processing(*m_Internals);
        const int inputs = GetConfigurationInputs();
        const int outputs = GetConfigurationOutputs();
        m_InputsMap.m_Map.SetCount(inputs, false);
        m_OutputsMap.m_Map.SetCount(outputs, false);
        // One spare per output channel, whatever count the host announced: a block that brings fewer outputs
        // than announced still has somewhere to write the rest.
        m_SpareOutputs.m_Elements.SetCount(outputs, false);
        // Sizes the buffers ahead for the largest block. With a negative maxBlockSize none is
        // announced, and Process sizes them itself.
        if (settings.maxBlockSize >= 0)
            for (int i = 0; i < outputs; ++i)
                m_SpareOutputs.m_Elements[i].SetSamplesCount(settings.maxBlockSize, false);
        // No target, so a set-up refreshes the outputs without sending MIDI feedback.
        UpdateOutputs(nullptr);
    }

    void CAudioPluginFromCore::CAudioProcessor::ReInit()
    {
        if (m_Internals == nullptr)
            return;
        // The order Process takes them in: the processing lock around everything, the DSP lock only around each
        // call into the core (the set-up takes it there), inside the input- and output-objects locks.
        const CAudioPluginInternalsBase::CProcessingScope processing(*m_Internals);
        m_Internals->SetupProcessing(m_SampleRate, m_Settings);
        UpdateOutputs(nullptr);
    }

    void CAudioPluginFromCore::CAudioProcessor::Process(const DSP::CProcessContext& context)
    {
        namespace Detail = PluginFromCoreDetail;
        if (m_Internals == nullptr)
            return;
        CAudioPluginInternalsBase& internals = *m_Internals;
        const int samplesCount = context.samplesCount;

        // MIDI control and the release countdowns run under the processing lock too: the idle watchdog counts
        // the same countdowns down and releases the same captures while it holds that lock.
        const CAudioPluginInternalsBase::CProcessingScope processing(internals);
        if (context.midiInput != nullptr)
        {
            SMIDICCMessageData message{0, 0, 0};
            bool controlChanged = false;
            // The call stands left of the || on purpose: the other way round, the first event that
            // changed something would keep all later ones from being processed. The message is
            // published once, after the loop.
            for (int i = 0; i < context.midiInput->GetCount(); ++i)
                controlChanged = internals.ProcessMIDIInput(context.midiInput->GetItem(i), message) || controlChanged;
            if (controlChanged)
                internals.GetMIDIController().GetWritableLastMessage().Set(message, true);
        }
        internals.TickParamNotifications(samplesCount);

        // Read once, so the whole block runs in one bypass state; a switch made meanwhile takes
        // effect with the next block.
        internals.m_BypassManager.SetBypassed(m_InputsCount > 0 && m_Params[0].GetValue() > Detail::kSwitchOnAbove);

        // Stays true when there are no inputs at all, so such a block takes the silent path. Only
        // channels the core uses are tested: with 4 from the host and 2 in the core, sound on
        // channels 2 and 3 does not matter. The test ends at the first channel that is not silent.
        bool silent = true;
        if (context.inputs != nullptr)
        {
            const int tested = std::min(context.inputs->GetCount(), GetConfigurationInputs());
            for (int i = 0; i < tested && silent; ++i)
                silent = DSP::IsAudioStreamSilent(context.inputs->GetItem(i), Detail::kSilenceThreshold);
        }

        // Channels the host does not bring read from silence; no sample memory behind them.
        DSP::CEmptyStreams silence(m_InputsMap.GetCount(), samplesCount);
        // The host's context is const, so the streams are redirected in a copy.
        DSP::CProcessContext local = context;
        if (context.inputs != nullptr)
        {
            auto& map = m_InputsMap.m_Map;
            const int brought = std::min(map.GetCount(), context.inputs->GetCount());
            // With 4 core inputs and 2 from the host, entries 0 and 1 lead to host channels 0 and
            // 1, entries 2 and 3 to silent channels 0 and 1. Extra host channels are ignored. The
            // entries point to this block's streams and to a local object, so they mean nothing
            // once Process returns and must be rewritten for each block.
            for (int i = 0; i < map.GetCount(); ++i)
            {
                map[i].m_Source = i < brought ? context.inputs : &silence;
                map[i].m_Index = i < brought ? i : i - brought;
            }
            local.inputs = &m_InputsMap;
        }
        if (context.outputs != nullptr)
        {
            // The spares must be as long as this block, which may differ from the one before.
            for (int i = 0; i < m_SpareOutputs.m_Elements.GetCount(); ++i)
                m_SpareOutputs.m_Elements[i].SetSamplesCount(samplesCount, false);
            auto& map = m_OutputsMap.m_Map;
            const int brought = std::min(map.GetCount(), context.outputs->GetCount());
            for (int i = 0; i < map.GetCount(); ++i)
            {
                map[i].m_Source = i < brought ? context.outputs : &m_SpareOutputs;
                map[i].m_Index = i < brought ? i : i - brought;
            }
            local.outputs = &m_OutputsMap;
        }

        // Fetched even when the host brings variations of its own, which then take precedence;
        // either way the internals' set is closed with EndBlock after the block.
        DSP::CFilterPropertiesVariations* variations = internals.GetBlockVariations(samplesCount);
        if (context.variations == nullptr)
            local.variations = variations;

        {
            // The scope ends right after the core's work, because UpdateOutputs below takes the
            // DSP lock itself and the output-objects lock belongs outside it.
            const CAudioPluginInternalsBase::CDSPScope dsp(internals);
            if (silent)
                internals.m_BypassManager.ProcessSilentInput(local);
            else
                internals.m_BypassManager.Process(local);
        }

        internals.EndOfBlock(samplesCount);
        if (variations != nullptr)
            variations->EndBlock(true);

        DSP::IOutputDataSync& sync = internals.GetOutputDataSync();
        // When the interval is up, everything is refreshed and feedback goes out. In between, only
        // an output-objects update that did not succeed earlier is tried again; it stays pending
        // until UpdateOutputObjects returns true.
        if (sync.IsDue())
        {
            sync.Restart();
            UpdateOutputs(context.midiOutput);
        }
        else if (internals.IsOutputObjectsUpdatePending())
        {
            internals.SetOutputObjectsUpdatePending(!internals.UpdateOutputObjects(false));
        }
    }

    void CAudioPluginFromCore::CAudioProcessor::Reset()
    {
        DSP::IFilter* core = m_Internals != nullptr ? m_Internals->GetCore() : nullptr;
        if (core == nullptr)
            return;
        // Waits for a core call in progress, so the core's state is not cleared in the middle of a
        // block.
        const CAudioPluginInternalsBase::CDSPScope dsp(*m_Internals);
        core->Reset();
    }

    void CAudioPluginFromCore::CAudioProcessor::Uninit()
    {
        if (m_Internals != nullptr)
            m_Internals->UninitDSP();
    }

    // Needs internals that are not null; the callers have checked that and hold the processing
    // lock. The core refreshes its values first, then they are copied into the captures, and
    // feedback comes last so that it follows the new values.
    void CAudioPluginFromCore::CAudioProcessor::UpdateOutputs(MIDI::IMIDITarget* target)
    {
        DSP::IFilter* core = m_Internals->GetCore();
        if (core == nullptr)
            return;
        {
            const CAudioPluginInternalsBase::CDSPScope dsp(*m_Internals);
            core->UpdateOutputs();
        }
        UpdateOutputParams();
        m_Internals->SetOutputObjectsUpdatePending(!m_Internals->UpdateOutputObjects(false));
        if (target == nullptr)
            return;
        for (int i = 0; i < m_OutputsCount; ++i)
            if (m_Internals->SendMIDIFeedback(i, m_FeedbackEvent))
                target->SendEvent(m_FeedbackEvent);
    }

    void CAudioPluginFromCore::CAudioProcessor::OnParamChanged()
    {
        // Counted before the internals are told, so whoever reacts to the notification already
        // finds the new count.
        m_ParamChanges.Count();
        if (m_Internals != nullptr)
            m_Internals->NotifyInputParamChanged();
    }

    void CAudioPluginFromCore::CAudioProcessor::UpdateOutputParams()
    {
        const DSP::IFilter* core = m_Internals != nullptr ? m_Internals->GetCore() : nullptr;
        if (core == nullptr)
            return;
        const Containers::IConstValueVector<double>& values = core->GetOutputParamsValues();
        // The shorter list decides. With 5 inputs, 3 outputs and 2 values from the core, captures
        // 5 and 6 are written and capture 7 keeps its value.
        const int count = std::min(m_OutputsCount, values.GetCount());
        for (int i = 0; i < count; ++i)
            m_Params[m_InputsCount + i].SetValue(values.GetValue(i));
    }

    void CAudioPluginFromCore::CAudioProcessor::OnBypassParamChanged()
    {
        const bool bypassed = m_Params[0].GetValue() > PluginFromCoreDetail::kSwitchOnAbove;
        // The exchange yields the old state in one step, so only a real flip is announced: 0.7 to
        // 0.9 is silent, 0.4 to 0.6 notifies once.
        if (m_Bypassed.exchange(bypassed) != bypassed)
            m_BypassChangedEvent.Notify();
    }

    void CAudioPluginFromCore::CAudioProcessor::SetBypassed(bool bypassed)
    {
        // The flag is set before the parameter, so when SetValue triggers OnBypassParamChanged,
        // that finds no difference and stays quiet; the one notification comes from here. The flag
        // is read again at the end, so a switch undone in the meantime is not announced.
        const bool previous = m_Bypassed.exchange(bypassed);
        if (m_InputsCount > 0)
            m_Params[0].SetValue(bypassed ? 1.0 : 0.0);
        if (previous != IsBypassed())
            m_BypassChangedEvent.Notify();
    }

    void CAudioPluginFromCore::CAudioProcessor::SetParamValue(int index, double value)
    {
        // The range covers the output captures too; a value written there lasts until the next
        // output update. Any other index is ignored.
        if (index < 0 || index >= m_AllParams.GetCount())
            return;
        m_Params[index].SetValue(value);
    }

    // ---- Plug-in.

    CAudioPluginFromCore::CAudioPluginFromCore(CAudioPluginInternalsBase* internals)
        : m_Internals(internals, 1), m_Processor(internals), m_Editor(nullptr)
    {
        // The editor exists only if the internals have a GUI at this moment; one that appears
        // later is not picked up.
        if (internals != nullptr && internals->GetGUI() != nullptr)
            m_Editor = new CPluginEditor(*internals->GetGUI());
    }

    CAudioPluginFromCore::~CAudioPluginFromCore()
    {
        // The editor goes first because it borrows the GUI. After the body, members are destroyed
        // in reverse order of declaration: the processor, which still calls Shutdown on the
        // internals, and then the owner of the internals. Declaring the processor before the owner
        // would break this.
        delete m_Editor;
        m_Editor = nullptr;
    }

    bool CAudioPluginFromCore::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        return m_Internals.Get() != nullptr && m_Internals->SerializeTo(stream);
    }

    bool CAudioPluginFromCore::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        if (m_Internals.Get() == nullptr)
            return false;
        const bool loaded = m_Internals->DeSerializeFrom(stream);
        // Runs after a failed read as well; the result still tells how the read went.
        m_Internals->ApplyLoadedState();
        return loaded;
    }

    const DSP::IConstFilterProductInfo* CAudioPluginFromCore::GetProductInfo() const
    {
        return m_Internals.Get() != nullptr ? &m_Internals->GetProductInfo() : nullptr;
    }

    const Containers::IConstVector<IPreset>* CAudioPluginFromCore::GetPresets() const
    {
        return m_Internals.Get() != nullptr ? &m_Internals->GetFactoryPresets() : nullptr;
    }

    IPresetsManager* CAudioPluginFromCore::GetPresetsManager()
    {
        // The internals are themselves the presets manager, so the caller gets a borrowed pointer,
        // valid as long as this plug-in.
        return m_Internals.Get();
    }
} // namespace Pellam::Audio::Plugin
