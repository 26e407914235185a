#pragma once

#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CIOConfiguration.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/PluginHost/CHostedBypassDelay.h"
#include "Pellam/Audio/VST3Host/CVST3HostParamsAdapter.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CLockableBool.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Pellam/System/CMessageLoopThread.h"
#include "Pellam/System/TSingletonInstance.h"
#include "Platform/VST3/EventList.h"
#include "Platform/VST3/IEditController.h"
#include "Platform/VST3/ParameterChanges.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pellam::Audio::MIDI
{
    class IConstMIDIEvent;
    class IMIDIEvent;
} // namespace Pellam::Audio::MIDI

namespace Pellam::Audio::DSP
{
    class ITransportInfo;
} // namespace Pellam::Audio::DSP

namespace Pellam::System
{
    class ITimerProvider;
} // namespace Pellam::System

namespace Pellam::Audio::VST3Host
{
    // The real-time side of a hosted plug-in of the third generation. Each framework block becomes one or more
    // process calls; Process allocates, throws and blocks on nothing (only the audio lock, which Init and the
    // idle timer take too): buffer records, channel pointers, scratch buffers and the event and change lists are
    // sized at construction and in Init. A plug-in without a bypass parameter is bypassed here behind a delay as
    // long as its latency. While the host sends no blocks, an idle timer hands model changes to the plug-in's
    // processor in calls of no samples, which is the only way it takes them.
    class CVST3AudioProcessor : public virtual Plugin::IAudioProcessor
    {
    public:
        // What this host goes along with from a plug-in: more buses or channels, or a larger latency, would size
        // memory without end (or on the audio thread).
        static constexpr int kMaxBuses = 16;
        static constexpr int kMaxBusChannels = 256;
        static constexpr int kMaxLatency = 1 << 20;
        static constexpr int kMaxEvents = 2048;
        // Blocks longer than this are split when the host gave no maximum block size: the plug-in was told it.
        static constexpr int kDefaultBlockSize = 1024;
        static constexpr int kIdlePeriodMs = 150;

        // An arrangement per audio bus, input buses first; one set per configuration.
        struct CBusArrangement
        {
            bool active = true;
            Platform::VST3::SpeakerArrangement arrangement = 0;
        };
        using CArrangementSet = std::vector<CBusArrangement>;

        // Any of the three may be null. timers: where the idle timer runs; null for the shared message loop.
        CVST3AudioProcessor(Platform::VST3::IAudioProcessor* processor, Platform::VST3::IComponent* component,
                            Platform::VST3::IEditController* controller, System::ITimerProvider* timers = nullptr);
        CVST3AudioProcessor(const CVST3AudioProcessor&) = delete;
        CVST3AudioProcessor& operator=(const CVST3AudioProcessor&) = delete;
        ~CVST3AudioProcessor() override;

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
        int GetTailSize() const override;
        // The plug-in's figure, within 0 and kMaxLatency.
        int GetLatency() const override;
        void Init(double sampleRate, const DSP::CProcessingSettings& settings) override;
        void ReInit() override;
        void Process(const DSP::CProcessContext& context) override;
        void Reset() override {}
        void Uninit() override;
        void SetBypassed(bool bypassed) override;
        bool IsBypassed() const override { return m_bypassed.load(); }
        Core::IEventProvider& GetBypassChangedEvent() override { return m_bypassChangedEvent; }
        const Containers::IConstVector<DataModel::ICaptureParam>& GetParams() const override { return m_params; }
        Containers::IVector<DataModel::ICaptureParam>& GetParams() override { return m_params; }
        void SetParamValue(int index, double value) override;

        // Before the plug-in is terminated: stops the timer and lets go of every plug-in interface.
        void ReleasePlugin();
        void OnBypassParamChanged();
        void OnIdleTimer();
        void FlushParameterChanges(Platform::VST3::IParameterChanges* changes);

        CVST3HostParamsAdapter& GetParamsAdapter() { return m_params; }
        int GetBypassParamIndex() const { return m_bypassParamIndex; }
        const std::vector<CArrangementSet>& GetArrangementSets() const { return m_arrangementSets; }
        int GetInputChannelCount() const { return m_inputChannelCount; }
        int GetOutputChannelCount() const { return m_outputChannelCount; }
        // True once a block found the plug-in's latency beyond what the bypass line holds; the next Init sizes it.
        bool WasLatencyCut() const { return m_bypassDelay.WasCut(); }
        // The one lock Process takes.
        const System::CCriticalSection& GetAudioLock() const { return m_audioRunning; }

        // Conversions between framework and plug-in records.
        void FillProcessContext(const DSP::ITransportInfo* transport, Platform::VST3::ProcessContext& context) const;
        static void AdvanceProcessContext(Platform::VST3::ProcessContext& context, int samples);
        static bool ToVST3Event(const MIDI::IConstMIDIEvent& event, Platform::VST3::Event& out);
        static bool FromVST3Event(const Platform::VST3::Event& event, MIDI::IMIDIEvent& out);
        // The standard arrangement for a channel count.
        static Platform::VST3::SpeakerArrangement GetStandardArrangement(int channels);
        static int GetChannelCount(Platform::VST3::SpeakerArrangement arrangement);

    private:
        using CBusBuffers = std::vector<Platform::VST3::AudioBusBuffers>;

        // Bus arrangement negotiation.
        void NegotiateConfigurations();
        void FillConfigurationBuses(DSP::CIOConfiguration& configuration, int inputBuses, int outputBuses);
        void AddConfigurations(const Platform::VST3::SpeakerArrangement* inputs, int inputCount,
                               const Platform::VST3::SpeakerArrangement* outputs, int outputCount);
        static bool IsSameLayout(const DSP::IIOConfiguration& a, const DSP::IIOConfiguration& b);
        void ApplyConfiguration(const DSP::CProcessingSettings& settings);
        // Activates the buses of one side and gives their buffer records pointer arrays; answers the channels.
        int SizeBusBuffers(CBusBuffers& buffers, CBusBuffers& empty, int first, int count, int wanted,
                           Platform::VST3::BusDirection direction, const CArrangementSet& set);

        // Block steps.
        bool CollectModelChanges();
        // The block's events from next on whose stamps fall before start + length.
        void ConvertMIDIInput(const DSP::CProcessContext& context, int& next, int start, int length, int samples,
                              bool& changed);
        bool AddMIDIParamChange(const MIDI::IConstMIDIEvent& event);
        void SendOutputEvents(const DSP::CProcessContext& context);
        void CallProcess(int samples, CBusBuffers& inputs, CBusBuffers& outputs,
                         Platform::VST3::IParameterChanges* changes, Platform::VST3::IParameterChanges* outChanges,
                         Platform::VST3::IEventList* outEvents, Platform::VST3::ProcessContext* context);
        int ClampedLatency() const;
        void StopIdleTimer();
        // The flag of the audio lock is written under the lock and read by the timer before it tries the lock.
        bool IsAudioRunning() const
        {
            return std::atomic_ref<bool>(const_cast<bool&>(m_audioRunning.m_Value)).load(std::memory_order_relaxed);
        }
        void SetAudioRunning(bool running)
        {
            std::atomic_ref<bool>(m_audioRunning.m_Value).store(running, std::memory_order_relaxed);
        }

        CVST3HostParamsAdapter m_params;
        DSP::CProcessInfo m_processInfo;
        const DSP::IIOConfiguration* m_currentConfiguration;
        Platform::VST3::IAudioProcessor* m_processor;
        Platform::VST3::IEditController* m_controller;
        Platform::VST3::IComponent* m_component;
        Platform::VST3::IMidiMapping* m_midiMapping;
        Platform::VST3::EventList* m_inputEvents;
        Platform::VST3::EventList* m_outputEvents;
        Platform::VST3::ParameterChanges* m_inputParamChanges;
        Platform::VST3::ParameterChanges* m_outputParamChanges;
        CBusBuffers m_inputBuffers;
        CBusBuffers m_outputBuffers;
        CBusBuffers m_emptyInputBuffers;
        CBusBuffers m_emptyOutputBuffers;
        std::vector<std::unique_ptr<float*[]>> m_channelPointers;
        std::int32_t m_audioInputBusCount;
        std::int32_t m_audioOutputBusCount;
        std::int32_t m_inputChannelCount;
        std::int32_t m_outputChannelCount;
        std::int32_t m_eventInputBusCount;
        std::int32_t m_eventOutputBusCount;
        std::vector<CArrangementSet> m_arrangementSets;
        // The configurations while the negotiation finds them.
        std::vector<DSP::CIOConfiguration> m_configurations;
        std::int32_t m_bypassParamIndex;
        double m_sampleRate;
        PluginHost::CHostedBypassDelay m_bypassDelay;
        std::vector<std::unique_ptr<DSP::CDynamicAudioStream>> m_channelBuffers;
        std::int32_t m_maxBlockSize;
        std::atomic<bool> m_processing;
        std::atomic<bool> m_bypassed;
        System::CMTEventProvider m_bypassChangedEvent;
        Core::TCommand<CVST3AudioProcessor> m_bypassParamCommand;
        std::vector<double> m_sentValues;
        Core::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection> m_messageLoop;
        System::ITimerProvider* m_timers;
        Core::ICommand* m_idleTimerCommand;
        std::atomic<bool> m_blockSinceTick;
        System::CLockableBool m_audioRunning;
        std::int32_t m_idleTicks;
        std::atomic<bool> m_initialized;
        Platform::VST3::ProcessContext m_processContext;
    };
} // namespace Pellam::Audio::VST3Host
