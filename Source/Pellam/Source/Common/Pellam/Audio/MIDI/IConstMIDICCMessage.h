#pragma once

#include "Pellam/Core/IEventProvider.h"

namespace Pellam::Audio::Plugin
{
    // The last control change a plug-in received, read-only.
    class IConstMIDICCMessage
    {
    public:
        virtual int GetChannel() const = 0;
        virtual int GetNumber() const = 0;
        virtual int GetValue() const = 0;
        // Fired when channel, number or value change.
        virtual Core::IEventProvider& GetChangedEvent() const = 0;
        // Fired for every message received, repeats included.
        virtual Core::IEventProvider& GetReceivedEvent() const = 0;
        virtual ~IConstMIDICCMessage() = default;
    };
} // namespace Pellam::Audio::Plugin
