#pragma once

#include "Platform/RTAS/CEffectMIDINodes.h"
#include "Platform/RTAS/CPlugInView.h"
#include "Platform/RTAS/CPluginControl.h"
#include "Platform/RTAS/RTASTypes.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Pellam::Platform::RTAS
{
    class CEffectType;

    // One plug-in instance as the library keeps it: what the host set up, the controls, the declared chunks and
    // the change counter the host polls. The library's own operations are not virtual; the host's requests reach
    // the plug-in through the virtual operations of the derived classes.
    class CProcess
    {
    public:
        CProcess();
        CProcess(const CProcess&) = delete;
        CProcess& operator=(const CProcess&) = delete;
        virtual ~CProcess();

        // ---- Controls (main thread, before processing).

        // Takes ownership (also when it fails); answers the control's 1-based index, 0 for null.
        int AddControl(CPluginControl* control);
        int GetNumControls() const { return static_cast<int>(m_Controls.size()); }
        // Null outside 1 to GetNumControls ().
        CPluginControl* GetControl(long index) const;
        void SetMasterBypassControl(long index) { m_MasterBypassControl = index; }
        long GetMasterBypassControl() const { return m_MasterBypassControl; }
        // The control of that id stays out of the controls chunk.
        void ExcludeFromControlsChunk(TypeCode id);
        bool IsInControlsChunk(TypeCode id) const;
        void AddAuxOutputStem(const CAOSInfo& stem);
        int GetNumAuxOutputStems() const { return static_cast<int>(m_AuxOutputStems.size()); }
        const CAOSInfo* GetAuxOutputStem(int index) const;

        // ---- Control values (any thread; no allocation).

        // Stores the value into the control and counts a change for the host.
        RTASResult StoreControlValue(long index, long value);
        // A value the user set in the plug-in: touch, set (as the host sets any value), release; the host records
        // it.
        RTASResult SetControlValueAsUserEdit(long index, long value);
        RTASResult TouchControl(long index);
        RTASResult ReleaseControl(long index);
        void IncrementChangeCounter() { m_ChangeCounter.fetch_add(1, std::memory_order_relaxed); }
        int GetChangeCounter() const { return m_ChangeCounter.load(std::memory_order_relaxed); }

        // ---- Chunks.

        // size is what the host is told before it asks; the plug-in answers the real size itself.
        void DeclareChunk(TypeCode id, const char* name, long size);
        int GetNumChunks() const { return static_cast<int>(m_Chunks.size()); }
        TypeCode GetChunkID(int index) const;
        const char* GetChunkName(int index) const;
        bool IsChunkDeclared(TypeCode id) const;

        // ---- What the host set up.

        long GetSampleRate() const { return m_SampleRate.load(std::memory_order_relaxed); }
        int GetHostInputChannels() const { return m_Setup.inputChannels; }
        int GetHostOutputChannels() const { return m_Setup.outputChannels; }
        // The host's announced largest block, or 32 when it announced none.
        long GetMaxBlockSize() const;
        // 0 without a side chain, else the 1-based index of its buffer among the inputs of Render.
        int GetSideChainInputIndex() const { return m_Setup.sideChainBuffer; }
        bool IsSideChainInputConnected() const { return m_Setup.sideChainBuffer > 0 && m_Setup.sideChainConnected; }
        // The buffers the host passes with the Render in progress; a plug-in touches no other.
        int GetRenderInputCount() const { return m_RenderInputCount; }
        int GetRenderOutputCount() const { return m_RenderOutputCount; }
        // Set by the master bypass control.
        bool IsBypassed() const { return m_Bypassed.load(std::memory_order_relaxed); }
        void SetBypassed(bool bypassed) { m_Bypassed.store(bypassed, std::memory_order_relaxed); }
        const CEffectType* GetEffectType() const { return m_Type; }
        int GetInputStemFormat() const;
        int GetOutputStemFormat() const;

        // ---- The host's window.

        // Sends the host a command with its codes; kResultFailed when the host takes no commands (an older
        // host, or none given) or refuses it. Main thread.
        RTASResult SendHostCommand(long command, const TypeCode* codes, int count);
        // The library's view of the process while the host shows it; null otherwise.
        CPlugInView* GetPlugInView() const { return m_PlugInView.get(); }

        // ---- The library's host side (the protocol table).

        // What the host gave: its protocol version tells which fields of the set-up it has.
        void HostConnect(const CEffectType& type, const RTASInstanceSetup& setup, std::uint32_t hostVersion);
        // Audio thread: the transport and the MIDI of the coming block.
        void HostSetTransport(const RTASTransport& transport);
        int HostSetMIDIInput(const SMIDIPacket* packets, int count);
        // Audio thread: around Render. Inline, as every block runs them.
        void HostBeginBlock(int inputCount, int outputCount)
        {
            m_RenderInputCount = inputCount;
            m_RenderOutputCount = outputCount;
        }
        void HostEndBlock()
        {
            m_RenderInputCount = 0;
            m_RenderOutputCount = 0;
            if (m_MIDIContext != nullptr)
                m_MIDIContext->m_Block = CMIDIContext::SBlock();
        }
        int HostReadMIDIOutput(SMIDIPacket* packets, int room);
        // Records the size answered for a chunk: a later request for it is given that much room.
        void HostAnswerChunkSize(TypeCode id, long size);
        long HostLastChunkSize(TypeCode id) const;
        // Whether the host prepared the process: controls and processing are set up once.
        bool HostControlsCreated() const { return m_ControlsCreated; }
        void HostSetControlsCreated() { m_ControlsCreated = true; }

    protected:
        void SetPlugInView(std::unique_ptr<CPlugInView> view) { m_PlugInView = std::move(view); }
        void StoreSampleRate(long rate) { m_SampleRate.store(rate, std::memory_order_relaxed); }
        // The MIDI environment: made by LinkMIDI, kept until the process goes.
        CMIDIContext* GetMIDIContextObject() const { return m_MIDIContext.get(); }
        bool MakeMIDIContext();
        bool HostAllowsMIDI(int flag) const { return (m_Setup.midiFlags & flag) != 0; }

        // The library's chunks.
        long ControlsChunkSize() const;
        void WriteControlsChunk(SChunkRecord* record) const;
        // Sets the values through SetControlValueFromHost; false for a damaged record.
        bool ReadControlsChunk(const SChunkRecord* record);
        // How a control value reaches the plug-in; the derived process routes it through its override.
        virtual RTASResult SetControlValueFromHost(long index, long value) = 0;

        int m_MIDIInstanceID = 0;
        int m_MIDINodeID = 0;
        int m_MIDIOMSNodeID = 0;

    private:
        friend class CTransportSource;
        friend class CEffectMIDIRTASBufferedNode;
        friend class CEffectMIDIRTASBufferedOutputNode;

        struct SChunkDeclaration
        {
            TypeCode id;
            std::string name;
            long size;
            long lastAnswer;
        };

        void SendControlEvent(int event, long index, long value) const;

        RTASInstanceSetup m_Setup{};
        std::uint32_t m_HostVersion = RTAS_PROTOCOL_VERSION;
        std::unique_ptr<CPlugInView> m_PlugInView;
        const CEffectType* m_Type = nullptr;
        std::atomic<long> m_SampleRate{44100};
        std::vector<std::unique_ptr<CPluginControl>> m_Controls;
        std::vector<TypeCode> m_ExcludedFromChunk;
        std::vector<CAOSInfo> m_AuxOutputStems;
        std::vector<SChunkDeclaration> m_Chunks;
        long m_MasterBypassControl = 0;
        std::atomic<int> m_ChangeCounter{0};
        std::atomic<bool> m_Bypassed{false};
        bool m_ControlsCreated = false;
        int m_RenderInputCount = 0;
        int m_RenderOutputCount = 0;
        std::unique_ptr<CMIDIContext> m_MIDIContext;
        RTASTransport m_Transport{};
    };

    // The host's requests to a plug-in instance, besides audio. Every operation has the library's own answer; a
    // plug-in overrides what it serves and passes the rest on.
    class CEffectProcess : public virtual CProcess
    {
    public:
        CEffectProcess();
        ~CEffectProcess() override;

        // The library's chunks; any other id fails.
        virtual RTASResult GetChunkSize(TypeCode id, long* size);
        // The record has room for the size answered last for that id.
        virtual RTASResult GetChunk(TypeCode id, SChunkRecord* record);
        // The record's size lies within what the host passed. The plug-in's own chunks need nothing further.
        virtual RTASResult SetChunk(TypeCode id, const SChunkRecord* record);
        // Sets *equal to whether the record matches the library's chunk of its id; true for any other chunk.
        virtual RTASResult CompareChunk(const SChunkRecord* record, bool* equal);
        // Before the first block; the library's own part has nothing to do.
        virtual RTASResult PrepareProcessing();
        // The library has no tables of its own.
        virtual const short* GetPageTable(TypeCode type);
        // Called once, before the first PrepareProcessing.
        virtual RTASResult CreateControls();
        // Every control value the host or the library sets: the master bypass switches bypass, then the value is
        // stored.
        virtual RTASResult SetControlValue(long index, long value);

        // The view: the library has none of its own.
        virtual CCustomView* CreateCustomView();
        // The plug-in view's rectangle; kResultFailed without one.
        virtual RTASResult GetViewSize(SRect* rect);
        // With a port, the library makes its plug-in view around CreateCustomView (when that answers one) unless it
        // has one; with null it lets its plug-in view go.
        virtual void SetViewPort(void* port);

    protected:
        RTASResult SetControlValueFromHost(long index, long value) override;
    };

    // The audio side: blocks, rate and latency.
    class CEffectProcessRTAS : public virtual CEffectProcess
    {
    public:
        // Stores the rate.
        virtual RTASResult SetSampleRate(long rate);
        virtual RTASResult GetLatency(long* latency);
        // One block: inputs holds the host's input buffers (the side chain's among them), outputs its output
        // buffers.
        virtual RTASResult Render(float** inputs, float** outputs, long samples) = 0;
    };

    // The MIDI side: a process links itself to the host's MIDI, then makes its nodes and transport source on the
    // context.
    class CEffectProcessMIDI : public virtual CEffectProcess
    {
    public:
        // Fails when the host has no MIDI for its instances.
        RTASResult LinkToMIDIEnvironment();
        // Null until linked.
        CMIDIContext* GetMIDIContext() const { return GetMIDIContextObject(); }
        // 0: the nodes may go.
        RTASResult UnlinkFromMIDIEnvironment();
    };
} // namespace Pellam::Platform::RTAS
