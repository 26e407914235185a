#pragma once

#include "HarnessAudio.h"

#include "Platform/RTAS/RTASHostProtocol.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace PluginHarness
{
    // How the host sets up an instance.
    struct SHostOptions
    {
        int type = 0;
        int rate = 48000;
        // Announced to the plug-in; 0 announces none.
        int maxBlock = 512;
        bool oldHost = false;
        int midiFlags = RTAS_MIDI_ENVIRONMENT | RTAS_MIDI_INPUT | RTAS_MIDI_OUTPUT;
        bool sideChainConnected = false;
    };

    struct STransportOptions
    {
        double tempo = 120.0;
        int numerator = 4;
        int denominator = 4;
        bool playing = false;
        bool loop = false;
        // In quarter notes.
        double loopStart = 0.0;
        double loopEnd = 0.0;
    };

    struct SRenderStats
    {
        int blocks = 0;
        // -1 when the harness cannot count them.
        int allocations = -1;
        int midiSent = 0;
        bool finite = true;
    };

    // The channels of a stem format; 0 for a format the host does not know.
    int StemChannels(int stemFormat);

    // One plug-in instance as a host runs it: audio on an audio thread of its own, all else on the calling thread.
    class CHost
    {
    public:
        explicit CHost(const RTASPlugInInterface& table) : m_Table(table) {}
        CHost(const CHost&) = delete;
        CHost& operator=(const CHost&) = delete;
        ~CHost() { Close(); }

        // What the plug-in's host commands do (set before Open): the command and its codes in, RTAS_OK or a
        // failure out. Without one every command is refused.
        using HostCommandHandler = std::function<int32_t(int32_t command, const RTASCode* codes, int32_t count)>;
        void SetHostCommandHandler(HostCommandHandler handler) { m_HostCommand = std::move(handler); }

        // Creates and prepares an instance of the effect type; the host's buffers follow its stems, a side-chain
        // buffer its side-chain capability, further outputs its auxiliary stems.
        bool Open(const SHostOptions& options, std::string& error);
        void Close();

        RTASInstance* Instance() const { return m_Instance; }
        int Inputs() const { return m_Inputs; }
        // 0 without a side chain.
        int SideChainBuffer() const { return m_SideChainBuffer; }
        int Outputs() const { return m_Outputs; }
        int Edits() const { return m_Edits.load(); }

        // The whole of input (channel c of the host from channel c of the file, wrapping) in blocks whose sizes cycle
        // through blocks, with the events at their blocks, on an audio thread. With countAllocations (and a
        // harness that can count), the allocations of that thread from block warmupBlocks on.
        bool Render(const CAudio& input, const CAudio* sideChain, const std::vector<SEvent>& events,
                    const STransportOptions& transport, const std::vector<int>& blocks, bool countAllocations,
                    int warmupBlocks, CAudio& output, SRenderStats& stats, std::string& error);

        // The plug-in's own chunk, which holds its state.
        RTASCode StateChunkID() const;
        // The state chunk record, as a host saves it in a project.
        bool SaveState(std::vector<unsigned char>& record, std::string& error) const;
        int LoadState(const std::vector<unsigned char>& record) const;

        static bool CanCountAllocations();

    private:
        static void OnControlEvent(void* context, int32_t event, int32_t control, int32_t value);
        static int32_t OnHostCommand(void* context, int32_t command, const RTASCode* codes, int32_t count);

        const RTASPlugInInterface& m_Table;
        SHostOptions m_Options;
        RTASInstance* m_Instance = nullptr;
        int m_Inputs = 0;
        int m_SideChainBuffer = 0;
        int m_Outputs = 0;
        std::atomic<int> m_Edits{0};
        HostCommandHandler m_HostCommand;
    };
} // namespace PluginHarness
