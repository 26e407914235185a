#include "Pellam/Audio/DSP/CBufferMIDITarget.h"

#include <algorithm>

namespace Pellam::Audio::DSP
{
    CBufferMIDITarget::CBufferMIDITarget(int capacity) : m_eventsView(&m_events, 0, -1)
    {
        // Every slot is a live event whatever the count: the count only says how many were sent.
        m_events.m_CountBounded = false;
        if (capacity > 0)
            m_events.Reserve(capacity);
        m_events.m_Count = 0;
    }

    CBufferMIDITarget::~CBufferMIDITarget() = default;

    bool CBufferMIDITarget::SendEvent(const MIDI::IConstMIDIEvent& event)
    {
        if (m_events.m_Count >= m_events.m_Size)
            return false;
        Append(event);
        return true;
    }

    bool CBufferMIDITarget::SendEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events)
    {
        // Counted once: the buffer's own view may be sent to it, and must not follow its own growth.
        const int count = events.GetCount();
        const int taken = std::min(count, m_events.m_Size - m_events.m_Count);
        for (int i = 0; i < taken; ++i)
            Append(events.GetItem(i));
        return taken == count;
    }

    void CBufferMIDITarget::Append(const MIDI::IConstMIDIEvent& event)
    {
        m_events[m_events.m_Count] = MIDI::CMIDIEvent(event);
        ++m_events.m_Count;
    }
} // namespace Pellam::Audio::DSP
