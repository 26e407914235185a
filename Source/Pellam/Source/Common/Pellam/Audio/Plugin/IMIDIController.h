#pragma once

#include "Pellam/Audio/MIDI/IConstMIDICCMessage.h"
#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/IEventProvider.h"

namespace Pellam::Audio::Plugin
{
    // The MIDI assignments of a plug-in: one per public input parameter ("Bypass" first) and one per output
    // parameter, in parameter order, and the last control change it received.
    class IMIDIController
    {
    public:
        virtual Containers::IVector<IMIDICCSetting>& GetInputCCSettings() = 0;
        virtual const Containers::IConstVector<IMIDICCSetting>& GetInputCCSettings() const = 0;
        virtual Containers::IVector<IMIDICCSetting>& GetOutputCCSettings() = 0;
        virtual const Containers::IConstVector<IMIDICCSetting>& GetOutputCCSettings() const = 0;
        virtual const IConstMIDICCMessage& GetLastMessage() const = 0;
        virtual ~IMIDIController() = default;
        // Announced by whoever changes the assignments; the controller never notifies it itself.
        virtual Core::IEventProvider& GetChangedEvent() = 0;
    };
} // namespace Pellam::Audio::Plugin
