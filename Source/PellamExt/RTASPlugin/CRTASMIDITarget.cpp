#include "PellamExt/RTASPlugin/CRTASMIDITarget.h"

#include "Pellam/Audio/MIDI/IConstMIDIEvent.h"
#include "Platform/RTAS/CEffectMIDINodes.h"

#include <algorithm>
#include <cstdint>

namespace PellamExt::RTASPlugin
{
    namespace MIDITargetDetail
    {
        // A sample offset as the packet holds it: within the unsigned 32-bit range, anything else as 0.
        std::uint32_t PacketTime(double timeStamp)
        {
            if (!(timeStamp >= 0.0))
                return 0;
            if (timeStamp >= 4294967295.0)
                return UINT32_MAX;
            return static_cast<std::uint32_t>(timeStamp);
        }
    } // namespace MIDITargetDetail

    bool CRTASMIDITarget::SendEvent(const Pellam::Audio::MIDI::IConstMIDIEvent& event)
    {
        if (m_Node == nullptr)
            return false;
        Pellam::Platform::RTAS::SMIDIPacket packet{};
        packet.time = MIDITargetDetail::PacketTime(event.GetTimeStamp());
        packet.length = std::clamp(event.GetByteCount(), 0, 4);
        const unsigned char* data = event.GetData();
        for (int i = 0; i < packet.length && data != nullptr; ++i)
            packet.data[i] = data[i];
        return m_Node->SendMIDIPacket(packet) != Pellam::Platform::RTAS::kResultFailed;
    }

    bool
    CRTASMIDITarget::SendEvents(const Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>& events)
    {
        bool sent = true;
        for (int i = 0; i < events.GetCount() && sent; ++i)
            sent = SendEvent(events.GetItem(i));
        return sent;
    }
} // namespace PellamExt::RTASPlugin
