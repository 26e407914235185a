/*
 * Carries MIDI between a process and its host and answers queries about the host's transport. The
 * nodes and the transport source share a CMIDIContext: Connect checks the process's setup flags
 * through it, and an output node also registers itself there as the context's one output. Packets
 * sent during a block wait in that node's queue until Drain hands them over and empties it. Most
 * transport queries copy a field of the process's RTASTransport; the bar and beat are computed
 * from tick position, tempo and meter.
 */
#include "Platform/RTAS/CEffectMIDINodes.h"

#include "Platform/RTAS/CEffectProcess.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pellam::Platform::RTAS
{
    namespace MIDINodesDetail
    {
        constexpr std::int64_t kTicksPerQuarterNote = RTAS_TICKS_PER_QUARTER_NOTE;

        // Rounds towards minus infinity, so that positions before the bar origin fall into earlier bars.
        std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
        {
            // Integer division truncates towards zero, so a remainder with operands of opposite
            // sign needs one less: -1 / 4 gives 0 and becomes -1, while -8 / 4 divides evenly and
            // stays -2.
            const std::int64_t quotient = value / divisor;
            return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
        }
    } // namespace MIDINodesDetail

    // ---- Input node.

    CEffectMIDIRTASBufferedNode::CEffectMIDIRTASBufferedNode(CMIDIContext* context, int queueLength, int, const char*,
                                                             SMIDIPacket* buffer)
        : m_Context(context), m_QueueLength(std::max(queueLength, 0)), m_Buffer(buffer)
    {}

    RTASResult CEffectMIDIRTASBufferedNode::Connect(unsigned short channelMask)
    {
        // The null test comes first because GetProcess is called on the context. ReadBlock relies
        // on it too: a connected node has a context, so it tests only m_Connected before using
        // one.
        if (m_Context == nullptr || channelMask == 0 ||
            (m_Context->GetProcess().m_Setup.midiFlags & RTAS_MIDI_INPUT) == 0)
            return kResultFailed;
        m_Connected = true;
        return kResultOK;
    }

    // ---- Output node.

    CEffectMIDIRTASBufferedOutputNode::CEffectMIDIRTASBufferedOutputNode(CMIDIContext* context, const char*,
                                                                         int queueLength)
        : m_Context(context),
          m_Queue(std::make_unique<SMIDIPacket[]>(static_cast<std::size_t>(std::max(queueLength, 1)))),
          m_QueueLength(std::max(queueLength, 0))
    {}

    CEffectMIDIRTASBufferedOutputNode::~CEffectMIDIRTASBufferedOutputNode()
    {
        // Only the registered node clears the slot, so destroying one whose Connect was refused
        // leaves the other in place. The context is read here and so must outlive its nodes.
        if (m_Context != nullptr && m_Context->m_Output == this)
            m_Context->m_Output = nullptr;
    }

    RTASResult CEffectMIDIRTASBufferedOutputNode::Connect(unsigned short channelMask)
    {
        // A second node is refused while another is registered, but the registered node may
        // connect again.
        if (m_Context == nullptr || channelMask == 0 ||
            (m_Context->GetProcess().m_Setup.midiFlags & RTAS_MIDI_OUTPUT) == 0 ||
            (m_Context->m_Output != nullptr && m_Context->m_Output != this))
            return kResultFailed;
        m_Context->m_Output = this;
        m_Connected = true;
        return kResultOK;
    }

    RTASResult CEffectMIDIRTASBufferedOutputNode::SendMIDIPacket(const SMIDIPacket& packet)
    {
        // The limit is m_QueueLength, not the array's size: a length of 0 still allocates one
        // element, yet every send fails.
        if (!m_Connected || m_Count >= m_QueueLength)
            return kResultFailed;
        m_Queue[static_cast<std::size_t>(m_Count++)] = packet;
        return kResultOK;
    }

    int CEffectMIDIRTASBufferedOutputNode::Drain(SMIDIPacket* packets, int room)
    {
        // With 5 packets queued and room for 3, count is 3; a negative room or null packets gives
        // 0.
        const int count = packets != nullptr ? std::clamp(m_Count, 0, std::max(room, 0)) : 0;
        if (count > 0)
            std::memcpy(packets, m_Queue.get(), static_cast<std::size_t>(count) * sizeof(SMIDIPacket));
        // Packets beyond the room are dropped, not kept for the next call, so the queue starts
        // each block empty.
        m_Count = 0;
        return count;
    }

    // ---- Transport.

    const RTASTransport* CTransportSource::Transport() const
    {
        if (m_Context == nullptr)
            return nullptr;
        const CProcess& process = m_Context->GetProcess();
        // A version of 0 or less counts as no transport. The getters turn the null into
        // kResultFailed before writing any output, so a failed query leaves the caller's variables
        // unchanged.
        return process.m_Setup.transportVersion > 0 ? &process.m_Transport : nullptr;
    }

    RTASResult CTransportSource::GetTempo(double* tempo) const
    {
        const RTASTransport* transport = Transport();
        if (transport == nullptr || tempo == nullptr)
            return kResultFailed;
        *tempo = transport->tempo;
        return kResultOK;
    }

    RTASResult CTransportSource::GetTimeSignature(int* numerator, int* denominator) const
    {
        const RTASTransport* transport = Transport();
        if (transport == nullptr || numerator == nullptr || denominator == nullptr)
            return kResultFailed;
        *numerator = transport->numerator;
        *denominator = transport->denominator;
        return kResultOK;
    }

    RTASResult CTransportSource::IsTransportRunning(bool* running) const
    {
        const RTASTransport* transport = Transport();
        if (transport == nullptr || running == nullptr)
            return kResultFailed;
        *running = transport->playing != 0;
        return kResultOK;
    }

    RTASResult CTransportSource::GetTickPosition(std::int64_t* ticks) const
    {
        const RTASTransport* transport = Transport();
        if (transport == nullptr || ticks == nullptr)
            return kResultFailed;
        *ticks = transport->tickPosition;
        return kResultOK;
    }

    RTASResult CTransportSource::GetLoop(bool* active, std::int64_t* startTicks, std::int64_t* endTicks) const
    {
        const RTASTransport* transport = Transport();
        if (transport == nullptr || active == nullptr || startTicks == nullptr || endTicks == nullptr)
            return kResultFailed;
        *active = transport->loopActive != 0;
        *startTicks = transport->loopStartTick;
        *endTicks = transport->loopEndTick;
        return kResultOK;
    }

    // Copied whatever the playing flag says; GetBarBeatAtSample is where the flag chooses between
    // the running and stopped positions.
    RTASResult CTransportSource::GetRunningSamplePosition(std::int64_t* position) const
    {
        const RTASTransport* transport = Transport();
        if (transport == nullptr || position == nullptr)
            return kResultFailed;
        *position = transport->samplePosition;
        return kResultOK;
    }

    RTASResult CTransportSource::GetStoppedSamplePosition(std::int64_t* position) const
    {
        const RTASTransport* transport = Transport();
        if (transport == nullptr || position == nullptr)
            return kResultFailed;
        *position = transport->stoppedSamplePosition;
        return kResultOK;
    }

    RTASResult CTransportSource::GetBarBeatAtSample(std::int64_t sample, int* bar, int* beat,
                                                    std::int64_t* ticksIntoBeat) const
    {
        namespace Detail = MIDINodesDetail;
        const RTASTransport* transport = Transport();
        if (transport == nullptr || bar == nullptr || beat == nullptr || ticksIntoBeat == nullptr)
            return kResultFailed;
        // The tick position holds at the block's first sample; elsewhere the tempo carries it on.
        const std::int64_t reference =
            transport->playing != 0 ? transport->samplePosition : transport->stoppedSamplePosition;
        const double rate = static_cast<double>(m_Context->GetProcess().GetSampleRate());
        double ticks = static_cast<double>(transport->tickPosition);
        // At 120 quarter notes a minute and 48000 Hz, a sample 24000 past the reference adds 24000
        // * 120 / 60 / 48000 = 1 quarter note of ticks. Without a positive rate and a finite
        // tempo, the host's tick position is used as it is.
        if (rate > 0.0 && std::isfinite(transport->tempo))
            ticks += static_cast<double>(sample - reference) * transport->tempo / 60.0 *
                     static_cast<double>(Detail::kTicksPerQuarterNote) / rate;
        // Converting a double that int64 cannot hold is undefined, so NaN, infinities and values
        // near the 64-bit limit (about 9.22e18) are refused before the cast below.
        if (!std::isfinite(ticks) || std::fabs(ticks) > 9.0e18)
            return kResultFailed;
        const int numerator = transport->numerator > 0 ? transport->numerator : 4;
        const int denominator = transport->denominator > 0 ? transport->denominator : 4;
        // Multiplying before dividing keeps 6/8 at 4 * 6 / 8 = 3 quarter notes, where 6 / 8 alone
        // would give 0. The minimum of 1 keeps the divisor of FloorDivide above zero.
        const std::int64_t barTicks =
            std::max<std::int64_t>(1, Detail::kTicksPerQuarterNote * 4 * numerator / denominator);
        std::int64_t sinceOrigin = 0;
        // The floor matters before the origin, since the cast alone would turn -0.5 into tick 0
        // instead of -1.
        if (__builtin_sub_overflow(static_cast<std::int64_t>(std::floor(ticks)), transport->barOriginTick,
                                   &sinceOrigin))
            return kResultFailed;
        // One tick before the origin in 4/4 gives index -1 and an inBar of barTicks - 1, which
        // reads as bar 0, beat 4, last tick. Flooring keeps inBar from 0 to barTicks - 1, so the
        // beat never falls below 1.
        const std::int64_t barIndex = Detail::FloorDivide(sinceOrigin, barTicks);
        const std::int64_t inBar = sinceOrigin - barIndex * barTicks;
        *bar = static_cast<int>(std::clamp<std::int64_t>(barIndex + 1, -2147483647, 2147483647));
        *beat = static_cast<int>(inBar / Detail::kTicksPerQuarterNote + 1);
        *ticksIntoBeat = inBar % Detail::kTicksPerQuarterNote;
        return kResultOK;
    }
} // namespace Pellam::Platform::RTAS
