#pragma once

#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Audio::MIDI
{
    class IConstMIDIEvent;

    // Where MIDI events go: a host's output, a hosted plug-in's input or a buffer.
    class IMIDITarget
    {
    public:
        // False when the target did not take the event.
        virtual bool SendEvent(const IConstMIDIEvent& event) = 0;
        // Takes the events in list order; false when any of them was not taken.
        virtual bool SendEvents(const Containers::IConstVector<IConstMIDIEvent>& events) = 0;
        virtual ~IMIDITarget() = default;
    };
} // namespace Pellam::Audio::MIDI
