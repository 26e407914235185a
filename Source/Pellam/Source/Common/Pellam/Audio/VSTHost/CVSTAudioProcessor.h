#pragma once

#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/DSP/CIOConfiguration.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/PluginHost/CHostedBypassDelay.h"
#include "Pellam/Audio/VSTHost/CVSTHostParamsAdapter.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Platform/VST2/VST2Effect.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Pellam::Audio::MIDI
{
    class IMIDITarget;
} // namespace Pellam::Audio::MIDI

namespace Pellam::Audio::DSP
{
    class ITransportInfo;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::VSTHost
{
    // The real-time side of a hosted plug-in. Process runs on the audio thread and allocates, throws and blocks on
    // nothing but the MIDI-output lock: every buffer is sized at construction and in Init. Contiguous host
    // buffers go to the plug-in as they are; strided, missing or extra channels use buffers of the processor's own.
    // A plug-in that cannot bypass itself is bypassed here by a delay line as long as its latency, so that
    // switching bypass leaves no gap.
    class CVSTAudioProcessor : public Plugin::IAudioProcessor
    {
    public:
        // The most channels handed to a plug-in; a plug-in declaring more is refused at load.
        static constexpr int kMaxChannels = 256;
        static constexpr int kMaxEvents = 2048;
        // The most latency the bypass line follows: a plug-in reporting more is bypassed with this much.
        static constexpr int kMaxLatency = 1 << 20;
        static constexpr int kDefaultBlockSize = 1024;

        CVSTAudioProcessor(Platform::VST2::CEffect* effect, Platform::VST2::HostCallback callback);
        CVSTAudioProcessor(const CVSTAudioProcessor&) = delete;
        CVSTAudioProcessor& operator=(const CVSTAudioProcessor&) = delete;
        ~CVSTAudioProcessor() override;

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_currentConfiguration; }
        int GetTailSize() const override;
        // The plug-in's own figure, within 0 and kMaxLatency.
        int GetLatency() const override;
        void Init(double sampleRate, const DSP::CProcessingSettings& settings) override;
        void ReInit() override;
        void Process(const DSP::CProcessContext& context) override;
        void Reset() override {}
        void Uninit() override;
        void SetBypassed(bool bypassed) override;
        bool IsBypassed() const override { return m_bypassed.load(); }
        Core::IEventProvider& GetBypassChangedEvent() override { return m_bypassChanged; }
        const Containers::IConstVector<DataModel::ICaptureParam>& GetParams() const override { return m_params; }
        Containers::IVector<DataModel::ICaptureParam>& GetParams() override { return m_params; }
        void SetParamValue(int index, double value) override;

        CVSTHostParamsAdapter& GetParamsAdapter() { return m_params; }
        bool CanBypassItself() const { return m_selfBypass; }
        // True once a block found the plug-in's latency beyond what the bypass line holds; the next Init sizes it.
        bool WasLatencyCut() const { return m_bypassDelay.WasCut(); }

        // From the host callback: the plug-in's MIDI output, from any thread; false unless every event was taken.
        bool ReceiveEvents(const Platform::VST2::CEvents* events);
        // From the host callback: the time record, marking the plug-in as one that reads it.
        Platform::VST2::CTimeInfo* UseTimeInfo();
        double GetSampleRate() const { return m_sampleRate.load(); }
        // What the host callback tells a plug-in that asks for the block size.
        int GetBlockSizeForPlugin() const;

    private:
        struct CEventList
        {
            std::int32_t numEvents;
            std::intptr_t reserved;
            Platform::VST2::CEvent* events[kMaxEvents];
        };

        void SizeBuffers(int blockSize);
        void UpdateTimeInfo(const DSP::ITransportInfo* transport);
        void SendMIDIInput(const DSP::CProcessContext& context);
        void RunPlugin(const DSP::CProcessContext& context, int inputsCount, int outputsCount);
        int ClampedLatency() const;

        CVSTHostParamsAdapter m_params;
        Platform::VST2::CEffect* m_effect;
        DSP::CProcessInfo m_processInfo;
        DSP::CIOConfiguration m_currentConfiguration;
        std::atomic<double> m_sampleRate;
        PluginHost::CHostedBypassDelay m_bypassDelay;
        float* m_inputPointers[kMaxChannels];
        float* m_outputPointers[kMaxChannels];
        // For the block running: each plug-in channel's host buffer when it goes to the plug-in as it is, else null.
        const float* m_directInputs[kMaxChannels];
        float* m_directOutputs[kMaxChannels];
        std::vector<std::vector<float>> m_scratch;
        std::vector<float> m_silence;
        std::vector<float> m_discard;
        int m_bufferSize;
        std::atomic<int> m_maxBlockSize;
        CEventList* m_eventList;
        std::vector<Platform::VST2::CMidiEvent> m_midiEvents;
        bool m_running;
        std::atomic<bool> m_bypassed;
        System::CMTEventProvider m_bypassChanged;
        System::CCriticalSection m_midiLock;
        MIDI::IMIDITarget* m_midiTarget;
        DSP::CBufferMIDITarget m_heldMIDI;
        bool m_selfBypass;
        std::atomic<bool> m_timeUser;
        Platform::VST2::CTimeInfo m_timeInfo;
        std::int32_t m_lastTransportBits;
    };
} // namespace Pellam::Audio::VSTHost
