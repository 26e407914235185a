#pragma once

#include "Pellam/Audio/AUHost/CAUHostParamsAdapter.h"
#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/PluginHost/CHostedBypassDelay.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Pellam::Audio::MIDI
{
    class IMIDITarget;
} // namespace Pellam::Audio::MIDI

namespace Pellam::Audio::AUHost
{
    // The real-time side of one hosted unit, which it owns. The unit renders pull-style: Process renders each
    // output bus and the unit pulls its inputs through the render callback. Contiguous host streams go to the
    // unit as they are; strided, short or missing channels use scratch streams sized by Init. Process allocates
    // nothing for blocks within the size Init was given, and takes no lock but the MIDI lock. A unit that cannot
    // bypass itself is bypassed here by a delay line as long as its latency, so that switching leaves no gap.
    class CAUAudioProcessor : public Plugin::IAudioProcessor
    {
    public:
        // What is read of a unit's capabilities, whatever it claims: elements per scope, channels per bus and
        // per side of a configuration, configurations.
        static constexpr int kMaxElements = 16;
        static constexpr int kMaxChannels = 256;
        static constexpr int kMaxConfigurations = 4096;
        // The channel counts tried for a unit that takes any count.
        static constexpr int kAnyChannelsCount = 8;
        // The most latency the bypass line follows, as for every hosted processor.
        static constexpr int kMaxLatency = 1 << 20;
        // Frames per render call when Init was given no block size.
        static constexpr int kDefaultSliceFrames = 1024;
        static constexpr int kMaxMIDIEvents = 2048;

        // The transport as the last block brought it; the host callbacks answer from it.
        struct CTransport
        {
            double tempo = 0.0;
            double beatPosition = 0.0;
            int numerator = 0;
            int denominator = 0;
            double barStartBeat = 0.0;
            bool playing = false;
            bool playingReported = false;
            double samplePosition = 0.0;
            bool looping = false;
            double loopStartBeat = 0.0;
            double loopEndBeat = 0.0;
        };

        // Takes over an opened, uninitialised unit.
        explicit CAUAudioProcessor(Platform::AudioUnit::AudioUnit unit);
        CAUAudioProcessor(const CAUAudioProcessor&) = delete;
        CAUAudioProcessor& operator=(const CAUAudioProcessor&) = delete;
        ~CAUAudioProcessor() override;

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override;
        // -1 for a negative tail or one beyond what an int holds; 0 for NaN.
        int GetTailSize() const override;
        // The unit's figure in samples, within 0 and kMaxLatency.
        int GetLatency() const override;
        void Init(double sampleRate, const DSP::CProcessingSettings& settings) override;
        void ReInit() override;
        void Process(const DSP::CProcessContext& context) override;
        void Reset() override {}
        void Uninit() override;
        void SetBypassed(bool bypassed) override;
        bool IsBypassed() const override;
        Core::IEventProvider& GetBypassChangedEvent() override { return m_bypassChanged; }
        const Containers::IConstVector<DataModel::ICaptureParam>& GetParams() const override { return m_params; }
        Containers::IVector<DataModel::ICaptureParam>& GetParams() override { return m_params; }
        void SetParamValue(int index, double value) override;

        Platform::AudioUnit::AudioUnit GetUnit() const { return m_unit; }
        CAUHostParamsAdapter& GetParamsAdapter() { return m_params; }
        bool IsReady() const { return m_ready; }
        bool IsInitialised() const { return m_initialised; }
        bool HasBypassProperty() const { return m_hasBypassProperty; }
        int GetInputBusCount() const { return m_inputBusCount; }
        int GetOutputBusCount() const { return m_outputBusCount; }
        double GetSampleTime() const { return m_renderTimeStamp.mSampleTime; }
        const CTransport& GetTransport() const { return m_transport; }
        // True once a block found the unit's latency beyond what the bypass line holds; the next Init sizes it.
        bool WasLatencyCut() const { return m_bypassDelay.WasCut(); }
        // The lock that MIDI from the unit takes; tests allow it on the audio thread.
        const System::CCriticalSection& GetMIDILock() const { return m_midiLock; }

    private:
        class CBufferList;
        using CScratchStreams = CoreUtilities::TDynamicCollection<DSP::CDynamicAudioStream, DSP::IAudioStream,
                                                                  Containers::IVector<DSP::IAudioStream>>;

        static Platform::AudioUnit::OSStatus
        OnRenderInput(void* userData, Platform::AudioUnit::AudioUnitRenderActionFlags* flags,
                      const Platform::AudioUnit::AudioTimeStamp* timeStamp, Platform::AudioUnit::UInt32 busNumber,
                      Platform::AudioUnit::UInt32 frames, Platform::AudioUnit::AudioBufferList* list);
        static Platform::AudioUnit::OSStatus OnMIDIOutput(void* userData,
                                                          const Platform::AudioUnit::AudioTimeStamp* timeStamp,
                                                          Platform::AudioUnit::UInt32 outputNumber,
                                                          const Platform::AudioUnit::MIDIPacketList* packets);
        static Platform::AudioUnit::OSStatus OnBeatAndTempo(void* userData, Platform::AudioUnit::Float64* beat,
                                                            Platform::AudioUnit::Float64* tempo);
        static Platform::AudioUnit::OSStatus OnMusicalTimeLocation(void* userData,
                                                                   Platform::AudioUnit::UInt32* deltaToNextBeat,
                                                                   Platform::AudioUnit::Float32* numerator,
                                                                   Platform::AudioUnit::UInt32* denominator,
                                                                   Platform::AudioUnit::Float64* downBeat);
        static Platform::AudioUnit::OSStatus OnTransportState(void* userData, Platform::AudioUnit::Boolean* playing,
                                                              Platform::AudioUnit::Boolean* stateChanged,
                                                              Platform::AudioUnit::Float64* samplePosition,
                                                              Platform::AudioUnit::Boolean* cycling,
                                                              Platform::AudioUnit::Float64* cycleStart,
                                                              Platform::AudioUnit::Float64* cycleEnd);
        static void OnPropertyChanged(void* userData, Platform::AudioUnit::AudioUnit unit,
                                      Platform::AudioUnit::AudioUnitPropertyID property,
                                      Platform::AudioUnit::AudioUnitScope scope,
                                      Platform::AudioUnit::AudioUnitElement element);

        static int ReadElementCount(Platform::AudioUnit::AudioUnit unit, Platform::AudioUnit::AudioUnitScope scope);
        static DSP::CProcessInfo ReadIOConfigurations(Platform::AudioUnit::AudioUnit unit, int inputBusCount,
                                                      int outputBusCount);
        void AllocateBuffers();
        const DSP::IIOConfiguration& CurrentConfiguration() const;
        bool ReadBypassProperty(bool& bypassed) const;
        void PrepareInputs(const DSP::CProcessContext& context, int samplesCount);
        void PrepareOutputs(const DSP::CProcessContext& context, int samplesCount);
        void Render(int samplesCount);
        void SendMIDIInput(const DSP::CProcessContext& context, int samplesCount);
        Platform::AudioUnit::OSStatus RenderInput(Platform::AudioUnit::AudioUnitRenderActionFlags* flags,
                                                  Platform::AudioUnit::UInt32 busNumber,
                                                  Platform::AudioUnit::UInt32 frames,
                                                  Platform::AudioUnit::AudioBufferList* list);
        Platform::AudioUnit::OSStatus ReceiveMIDI(const Platform::AudioUnit::AudioTimeStamp* timeStamp,
                                                  const Platform::AudioUnit::MIDIPacketList* packets);

        CAUHostParamsAdapter m_params;
        Platform::AudioUnit::AudioUnit m_unit;
        // The unit's element counts, read before the configurations that depend on them.
        int m_inputBusCount;
        int m_outputBusCount;
        DSP::CProcessInfo m_processInfo;
        double m_sampleRate;
        PluginHost::CHostedBypassDelay m_bypassDelay;
        std::unique_ptr<CBufferList> m_inputList;
        std::vector<std::unique_ptr<CBufferList>> m_outputLists;
        CScratchStreams m_scratch;
        // Zeros that the render callback hands a unit asking for channels without memory of its own.
        std::vector<float> m_silence;
        int m_maxBlockSize;
        bool m_initialised;
        mutable std::atomic<bool> m_bypassed;
        System::CMTEventProvider m_bypassChanged;
        mutable System::CCriticalSection m_midiLock;
        MIDI::IMIDITarget* m_midiTarget;
        DSP::CBufferMIDITarget m_midiBuffer;
        Platform::AudioUnit::AudioTimeStamp m_renderTimeStamp;
        // The render sample time for MIDI that the unit sends from its own threads.
        std::atomic<double> m_sampleTime{0.0};
        bool m_hasBypassProperty;
        bool m_ready;
        // Index into the alternative configurations; -1 for the main one.
        int m_currentConfiguration;
        CTransport m_transport;
    };
} // namespace Pellam::Audio::AUHost
