#pragma once

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternals.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/System/CCriticalSection.h"
#include "PellamExt/RTASPlugin/CRTASParamAdapter.h"
#include "PellamExt/RTASPlugin/CRTASPluginView.h"
#include "Platform/RTAS/CEffectMIDINodes.h"
#include "Platform/RTAS/CEffectProcess.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PellamExt::RTASPlugin
{
    class CRTASPluginControl;

    // One plug-in instance as the host sees it: the plug-in core around a new top DSP object of the product, and
    // the translation between the host's library and the core: set-up, rate, latency, audio blocks with their MIDI,
    // transport and output values, controls, and the state chunk.
    //
    // Threads: Render (with its MIDI input and output values) on the host's audio thread; construction, controls,
    // set-up, rate and chunks on its main thread; the library never runs a set-up during a block. Render runs under
    // the core's processing lock, which a restored state takes to reach the core before the first block, and calls
    // the DSP object only under the core's DSP lock; within the announced largest block it allocates nothing.
    class CRTASEffectProcess : public Pellam::Platform::RTAS::CEffectProcessMIDI,
                               public Pellam::Platform::RTAS::CEffectProcessRTAS
    {
    public:
        using RTASResult = Pellam::Platform::RTAS::RTASResult;
        using TypeCode = Pellam::Platform::RTAS::TypeCode;
        using SChunkRecord = Pellam::Platform::RTAS::SChunkRecord;
        using CMIDIEvents = Pellam::CoreUtilities::TDynamicCollection<
            Pellam::Audio::MIDI::CMIDIEvent, Pellam::Audio::MIDI::IConstMIDIEvent,
            Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>>;

        static constexpr int kMaxMIDIEvents = 2048;
        static constexpr int kMIDINodeQueueLength = 8192;

        CRTASEffectProcess();
        CRTASEffectProcess(const CRTASEffectProcess&) = delete;
        CRTASEffectProcess& operator=(const CRTASEffectProcess&) = delete;
        ~CRTASEffectProcess() override;

        // ---- State chunk: the core's whole state as the XML text of its "Preset" document.

        RTASResult GetChunkSize(TypeCode id, long* size) override;
        RTASResult GetChunk(TypeCode id, SChunkRecord* record) override;
        RTASResult SetChunk(TypeCode id, const SChunkRecord* record) override;
        RTASResult CompareChunk(const SChunkRecord* record, bool* equal) override;

        // ---- Set-up and audio.

        RTASResult PrepareProcessing() override;
        RTASResult SetSampleRate(long rate) override;
        // The bypass manager's latency (the DSP object's included) into latency; always 0.
        RTASResult GetLatency(long* latency) override;
        RTASResult Render(float** inputs, float** outputs, long samples) override;
        // The alternative configuration whose offered channel counts are the host's; -1 for none.
        int FindCurrentIOConfiguration() const;
        void UpdateHostOutputs();

        // ---- Controls.

        const short* GetPageTable(TypeCode type) override;
        RTASResult CreateControls() override;
        RTASResult SetControlValue(long index, long value) override;

        // ---- The plug-in's window, when the core has a GUI.

        Pellam::Platform::RTAS::CCustomView* CreateCustomView() override;
        RTASResult GetViewSize(Pellam::Platform::RTAS::SRect* rect) override;
        void SetViewPort(void* port) override;

        // ---- What tests and tools look at.

        // Null when the core has no GUI.
        CRTASPluginViewHelper* GetViewHelper() const { return m_ViewHelper.get(); }

        Pellam::Audio::Plugin::CAudioPluginInternals& GetPluginCore() { return m_Core; }
        CRTASParamsAdapter& GetInputAdapters() { return m_InputAdapters; }
        CConstRTASParamsAdapter& GetOutputAdapters() { return m_OutputAdapters; }
        const CMIDIEvents& GetMIDIEvents() const { return m_MIDIEvents; }
        bool IsSideChainEnabled() const { return m_SideChainEnabled; }
        int GetHostOutputChannelsCount() const { return m_HostOutputChannels; }
        float GetSpillSample() const { return m_SpillSample; }
        // Null when the host offers no MIDI output.
        Pellam::Platform::RTAS::CEffectMIDIRTASBufferedOutputNode* GetMIDIOutputNode() const
        {
            return m_MIDIOutputNode;
        }

    private:
        // Prints the core's state document; text is a new[] buffer.
        bool SerializeState(char*& text) const;
        // Takes the core's configuration counts, sample rate and streams for the blocks.
        void ReadCoreConfiguration();
        // Most blocks bring no MIDI: the list is only touched when it holds some.
        void ClearMIDIEvents()
        {
            if (m_MIDIEvents.m_Elements.GetCount() != 0)
                m_MIDIEvents.m_Elements.SetCount(0, false);
        }
        void OnStateChanged();
        // The block's MIDI from the host's input node; inline in the block, as most blocks bring none.
        inline void ReadMIDIInput(long samples);
        // The block's count packets of the input node, into the MIDI list and the core's controller.
        void TakeMIDIPackets(int count);

        Pellam::Audio::Plugin::CAudioPluginInternals m_Core;
        // Counted by every change of an input parameter's value; declared before the adapters that count on it.
        Pellam::Audio::Plugin::CParamChangeCounter m_InputChanges;
        CRTASParamsAdapter m_InputAdapters;
        CConstRTASParamsAdapter m_OutputAdapters;
        std::uint32_t m_ChunkID;
        Pellam::System::CCriticalSection m_ChunkLock;
        Pellam::Core::CCharString m_ChunkText;
        // The state chunk's size answered last, 0 before any and after a failed one: no record is written longer.
        long m_ChunkSizeAnswered = 0;
        std::unique_ptr<Pellam::Audio::DSP::CAudioStream[]> m_InputStreams;
        std::unique_ptr<Pellam::Audio::DSP::CAudioStream[]> m_OutputStreams;
        int m_InputStreamsCount = 0;
        int m_OutputStreamsCount = 0;
        // What the blocks hand the core: the streams of the current configuration, laid out with it.
        Pellam::Audio::DSP::CAudioStreams m_BlockInputs{0, nullptr, false};
        Pellam::Audio::DSP::CAudioStreams m_BlockOutputs{0, nullptr, false};
        // The channel counts of the core's current configuration, read after each Init of the core (at
        // construction and at every set-up), the only place it changes: inputs, outputs, and the side chain bus's.
        int m_ConfiguredInputs = 0;
        int m_ConfiguredOutputs = 0;
        int m_SideChainChannels = 0;
        // The core's sample rate, read at the same times: the blocks' transport gives it.
        double m_ConfiguredSampleRate = 0.0;
        float m_ZeroSample = 0.0f;
        float m_SpillSample = 0.0f;
        Pellam::Platform::RTAS::CEffectMIDIRTASBufferedNode* m_MIDIInputNode = nullptr;
        Pellam::Platform::RTAS::CEffectMIDIRTASBufferedOutputNode* m_MIDIOutputNode = nullptr;
        Pellam::Platform::RTAS::CTransportSource* m_TransportSource = nullptr;
        bool m_MIDINodesCreated = false;
        Pellam::Platform::RTAS::SMIDIPacket m_MIDIBuffer[Pellam::Platform::RTAS::kMIDIBufferPackets];
        Pellam::Audio::MIDI::CMIDIEvent m_FeedbackEvent;
        Pellam::Audio::MIDI::CMIDIEvent m_InputEvent;
        CMIDIEvents m_MIDIEvents;
        int m_HostOutputChannels = 0;
        bool m_SideChainEnabled = false;
        // Only for the first push of values into the controls; the library owns the controls.
        std::vector<CRTASPluginControl*> m_Controls;
        std::unique_ptr<short[]> m_PageTable;
        Pellam::Core::TCommand<CRTASEffectProcess> m_StateChangedListener;
        bool m_StateListenerAdded = false;
        std::unique_ptr<CRTASPluginViewHelper> m_ViewHelper;
    };
} // namespace PellamExt::RTASPlugin
