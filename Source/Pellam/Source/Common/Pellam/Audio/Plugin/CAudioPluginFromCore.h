#pragma once

#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/Plugin/CParamChangeCounter.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/Plugin/IPluginEditor.h"
#include "Pellam/Containers/TVectorAdapter.h"
#include "Pellam/Containers/TVectorMapper.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TNCDynamicVector.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CRealTimeCaptureParam.h"
#include "Pellam/System/CMTEventProvider.h"

#include <atomic>

namespace Pellam::Audio::MIDI
{
    class IMIDITarget;
}

namespace Pellam::Audio::Plugin
{
    class CAudioPluginInternalsBase;
    class IPluginGUI;

    // The editor of a plug-in built from a DSP core: its GUI, which it borrows and never deletes.
    class CPluginEditor : public virtual IPluginEditor
    {
    public:
        explicit CPluginEditor(IPluginGUI& gui) : m_GUI(&gui) {}

        Core::C2DSize GetSize() const override;
        Core::IEventProvider& GetSizeChangedEvent() override;
        ~CPluginEditor() override = default;
        // Opens the GUI in parent and shows it; the result is the opening's.
        bool Open(void* parent) override;
        void Close() override;
        // The GUI chooses its own size.
        bool SetSize(const Core::C2DSize&) override { return false; }
        bool SetScaleFactor(double factor) override;
        void Idle() override {}

    private:
        IPluginGUI* m_GUI;
    };

    // A DSP core and the plug-in internals around it offered as a plug-in: the product itself and every built-in
    // module reach the plug-in slots in this form. It adds no processing of its own. Public parameter 0 is
    // "Bypass", then come the core's parameters, then its output parameters.
    class CAudioPluginFromCore : public virtual IAudioPlugin
    {
    public:
        // The real-time side: its own parameter captures (which the internals drive), the mapping of the host's
        // streams onto the core's channels and the bypass switch.
        //
        // Process runs on the audio thread and allocates nothing once Init has been given the largest block;
        // Init, ReInit, Reset, Uninit, SetBypassed and the parameters may come from other threads. The
        // internals' processing lock guards Init's resizing and the whole of Process; the DSP lock, inside it,
        // the core's own state.
        class CAudioProcessor : public virtual IAudioProcessor
        {
        public:
            explicit CAudioProcessor(CAudioPluginInternalsBase* internals);
            CAudioProcessor(const CAudioProcessor&) = delete;
            CAudioProcessor& operator=(const CAudioProcessor&) = delete;
            // Shuts the internals down (the core goes with them).
            ~CAudioProcessor() override;

            const DSP::IProcessInfo& GetProcessInfo() const override;
            const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
            int GetTailSize() const override;
            int GetLatency() const override;
            void Init(double sampleRate, const DSP::CProcessingSettings& settings) override;
            void ReInit() override;
            void Process(const DSP::CProcessContext& context) override;
            void Reset() override;
            void Uninit() override;
            void SetBypassed(bool bypassed) override;
            bool IsBypassed() const override { return m_Bypassed.load(); }
            Core::IEventProvider& GetBypassChangedEvent() override { return m_BypassChangedEvent; }
            const Containers::IConstVector<DataModel::ICaptureParam>& GetParams() const override { return m_AllParams; }
            Containers::IVector<DataModel::ICaptureParam>& GetParams() override { return m_AllParams; }
            void SetParamValue(int index, double value) override;

        private:
            // Written on the audio thread and by the host while the interface and the plug-in model listen to
            // them from their own threads, connecting and disconnecting at any time.
            using CParam = DataModel::Objects::CRealTimeCaptureParam;
            using CParams = Core::TNCDynamicVector<CParam, Core::CStepGrowthStrategy>;
            using CParamsView = Containers::TVectorAdapter<CParam, DataModel::ICaptureParam, CParams>;
            using CConstParamsView = Containers::TVectorAdapter<CParam, DataModel::IConstCaptureParam, CParams>;
            using CStreamsMap = Containers::TVectorMapper<DSP::IAudioStream>;

            void OnParamChanged();
            void OnBypassParamChanged();
            // The core's output parameter values into the output captures.
            void UpdateOutputParams();
            // Refreshes the outputs; with a target, sends MIDI feedback of the outputs whose value changed.
            void UpdateOutputs(MIDI::IMIDITarget* target);
            // Current I/O channel counts of the core; 0 without a core.
            int GetConfigurationInputs() const;
            int GetConfigurationOutputs() const;

            CAudioPluginInternalsBase* m_Internals;
            int m_InputsCount;
            int m_OutputsCount;
            CParams m_Params;
            CParamsView m_InputParams;
            CConstParamsView m_OutputParams;
            CParamsView m_AllParams;
            CStreamsMap m_InputsMap;
            CStreamsMap m_OutputsMap;
            DSP::CDynamicAudioStreams m_SpareOutputs;
            // Counted by every change of an input parameter's value (and of the other input objects).
            CParamChangeCounter m_ParamChanges;
            Core::TCommand<CAudioProcessor> m_ParamChangedCommand;
            bool m_Initializing = false;
            double m_SampleRate = 0.0;
            Core::TCommand<CAudioProcessor> m_UpdateOutputParamsCommand;
            DSP::CProcessingSettings m_Settings;
            std::atomic<bool> m_Bypassed{false};
            System::CMTEventProvider m_BypassChangedEvent;
            Core::TCommand<CAudioProcessor> m_BypassParamCommand;
            // Reused for every feedback message.
            MIDI::CMIDIEvent m_FeedbackEvent;
        };

        // Takes over the internals, also when construction fails.
        explicit CAudioPluginFromCore(CAudioPluginInternalsBase* internals);
        CAudioPluginFromCore(const CAudioPluginFromCore&) = delete;
        CAudioPluginFromCore& operator=(const CAudioPluginFromCore&) = delete;
        ~CAudioPluginFromCore() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        const DSP::IConstFilterProductInfo* GetProductInfo() const override;
        IAudioProcessor* GetAudioProcessor() override { return &m_Processor; }
        // Null for internals without a GUI.
        IPluginEditor* GetEditor() override { return m_Editor; }
        // The factory presets.
        const Containers::IConstVector<IPreset>* GetPresets() const override;
        // Presets go through the presets manager.
        IPresetLoader* GetPresetLoader() override { return nullptr; }
        IPresetSaver* GetPresetSaver() override { return nullptr; }
        IPresetsManager* GetPresetsManager() override;

        CAudioPluginInternalsBase& GetInternals() const { return *m_Internals.Get(); }
        CAudioProcessor& GetProcessor() { return m_Processor; }

    private:
        Core::TOwnership<CAudioPluginInternalsBase> m_Internals;
        CAudioProcessor m_Processor;
        CPluginEditor* m_Editor;
    };
} // namespace Pellam::Audio::Plugin
