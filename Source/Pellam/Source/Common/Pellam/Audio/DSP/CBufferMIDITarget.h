#pragma once

#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDITarget.h"
#include "Pellam/Containers/TConstVectorAdapter.h"
#include "Pellam/Core/Array.h"

namespace Pellam::Audio::DSP
{
    // Collects the MIDI events sent to it during a block, in arrival order, up to a capacity fixed at
    // construction; the owner passes them on after the block and clears it. Every slot is built up front, so
    // sending and clearing never allocate. Audio thread only.
    class CBufferMIDITarget : public virtual MIDI::IMIDITarget
    {
    public:
        // A capacity of 0 or less accepts nothing.
        explicit CBufferMIDITarget(int capacity);
        CBufferMIDITarget(const CBufferMIDITarget&) = delete;
        CBufferMIDITarget& operator=(const CBufferMIDITarget&) = delete;
        ~CBufferMIDITarget() override;

        // False, dropping the event, when the buffer is full.
        bool SendEvent(const MIDI::IConstMIDIEvent& event) override;
        // Takes as many as fit, in order; false when any was dropped.
        bool SendEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) override;

        // Follows the buffer: its count is the number of events held.
        const Containers::IConstVector<MIDI::IConstMIDIEvent>& GetEvents() const { return m_eventsView; }
        // The slots stay built for the next block.
        void Clear() { m_events.m_Count = 0; }

    private:
        void Append(const MIDI::IConstMIDIEvent& event);

        Core::Array<MIDI::CMIDIEvent> m_events;
        Containers::TConstVectorAdapter<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent, Core::Array<MIDI::CMIDIEvent>>
            m_eventsView;
    };
} // namespace Pellam::Audio::DSP
