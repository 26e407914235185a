#pragma once

#include "Platform/RTAS/RTASTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Pellam::Platform::RTAS
{
    class CEffectMIDIRTASBufferedOutputNode;
    class CProcess;

    // A process's link to the host's MIDI and transport: the MIDI the host hands over for the coming block, the
    // output node's packets for the host to take after it, and the host's transport.
    class CMIDIContext
    {
    public:
        explicit CMIDIContext(CProcess& process) : m_Process(process) {}
        CMIDIContext(const CMIDIContext&) = delete;
        CMIDIContext& operator=(const CMIDIContext&) = delete;

        // Changes whenever the host rewires its MIDI; a node hands itself the current value before reading.
        int GetHostValue() const { return m_HostValue; }
        // What the host brought for the coming block, for the input node to read.
        const void* GetBlockReference() const { return &m_Block; }
        CProcess& GetProcess() const { return m_Process; }

    private:
        friend class CProcess;
        friend class CEffectMIDIRTASBufferedNode;
        friend class CEffectMIDIRTASBufferedOutputNode;
        friend class CTransportSource;

        struct SBlock
        {
            const SMIDIPacket* packets = nullptr;
            int count = 0;
        };

        CProcess& m_Process;
        int m_HostValue = 1;
        SBlock m_Block;
        CEffectMIDIRTASBufferedOutputNode* m_Output = nullptr;
    };

    // The process's MIDI input: each block it copies the host's packets for the block into the process's buffer
    // (at most kMIDIBufferPackets) and tells how many.
    class CEffectMIDIRTASBufferedNode
    {
    public:
        // queueLength bounds the packets taken per block as well; flags are reserved (0).
        CEffectMIDIRTASBufferedNode(CMIDIContext* context, int queueLength, int flags, const char* name,
                                    SMIDIPacket* buffer);
        CEffectMIDIRTASBufferedNode(const CEffectMIDIRTASBufferedNode&) = delete;
        CEffectMIDIRTASBufferedNode& operator=(const CEffectMIDIRTASBufferedNode&) = delete;
        ~CEffectMIDIRTASBufferedNode() = default;

        // Fails when the host offers no input port.
        RTASResult Connect(unsigned short channelMask);
        int GetHostValue() const { return m_HostValue; }
        void SetHostValue(int value) { m_HostValue = value; }
        // Fills the buffer with the block's packets; fails unconnected or for a reference of another context.
        // Inline: every block reads, most without packets.
        RTASResult ReadBlock(const void* blockReference, long)
        {
            m_PacketCount = 0;
            if (!m_Connected || m_Buffer == nullptr || blockReference != m_Context->GetBlockReference())
                return kResultFailed;
            const CMIDIContext::SBlock& block = m_Context->m_Block;
            const int count = std::min({block.count, m_QueueLength, kMIDIBufferPackets});
            if (count > 0)
                std::memcpy(m_Buffer, block.packets, static_cast<std::size_t>(count) * sizeof(SMIDIPacket));
            m_PacketCount = count;
            return kResultOK;
        }
        int GetPacketCount() const { return m_PacketCount; }

    private:
        CMIDIContext* m_Context;
        int m_QueueLength;
        SMIDIPacket* m_Buffer;
        int m_HostValue = 0;
        int m_PacketCount = 0;
        bool m_Connected = false;
    };

    // The process's MIDI output, queued during a block for the host to take after it.
    class CEffectMIDIRTASBufferedOutputNode
    {
    public:
        CEffectMIDIRTASBufferedOutputNode(CMIDIContext* context, const char* name, int queueLength);
        CEffectMIDIRTASBufferedOutputNode(const CEffectMIDIRTASBufferedOutputNode&) = delete;
        CEffectMIDIRTASBufferedOutputNode& operator=(const CEffectMIDIRTASBufferedOutputNode&) = delete;
        ~CEffectMIDIRTASBufferedOutputNode();

        // Fails when the host offers no output port.
        RTASResult Connect(unsigned short channelMask);
        // Fails when the queue is full or the node unconnected. Never allocates.
        RTASResult SendMIDIPacket(const SMIDIPacket& packet);

    private:
        friend class CProcess;

        // Moves up to room queued packets into packets and empties the queue; answers how many.
        int Drain(SMIDIPacket* packets, int room);

        CMIDIContext* m_Context;
        std::unique_ptr<SMIDIPacket[]> m_Queue;
        int m_QueueLength;
        int m_Count = 0;
        bool m_Connected = false;
    };

    // The host's transport as a process reads it. Every query fails (kResultFailed) on a host whose transport
    // interface is too old.
    class CTransportSource
    {
    public:
        explicit CTransportSource(CMIDIContext* context) : m_Context(context) {}
        CTransportSource(const CTransportSource&) = delete;
        CTransportSource& operator=(const CTransportSource&) = delete;

        RTASResult GetTempo(double* tempo) const;
        RTASResult GetTimeSignature(int* numerator, int* denominator) const;
        RTASResult IsTransportRunning(bool* running) const;
        // Ticks of RTAS_TICKS_PER_QUARTER_NOTE.
        RTASResult GetTickPosition(std::int64_t* ticks) const;
        RTASResult GetLoop(bool* active, std::int64_t* startTicks, std::int64_t* endTicks) const;
        RTASResult GetRunningSamplePosition(std::int64_t* position) const;
        RTASResult GetStoppedSamplePosition(std::int64_t* position) const;
        // At a sample position: the bar (from 1), the beat in it (quarter notes, from 1) and the ticks into the beat.
        RTASResult GetBarBeatAtSample(std::int64_t sample, int* bar, int* beat, std::int64_t* ticksIntoBeat) const;

    private:
        const RTASTransport* Transport() const;

        CMIDIContext* m_Context;
    };
} // namespace Pellam::Platform::RTAS
