#pragma once

#include "Pellam/Core/ICommand.h"

namespace Pellam::Core
{
    // An ordered list of listeners that are called when the event happens. Listeners are never owned: whoever
    // adds one keeps it alive until it is removed, or removes it with destroy = true to have it deleted.
    class IEventProvider
    {
    public:
        virtual void AddListener(ICommand* listener) = 0;
        virtual void AddListener(ICommand& listener) = 0;
        // Removes the first entry of listener; with destroy, deletes listener and nulls the caller's pointer
        // even when it was not listed.
        virtual void RemoveListener(ICommand*& listener, bool destroy) = 0;
        // Removes every entry of listener.
        virtual void RemoveListener(ICommand& listener) = 0;
        virtual ~IEventProvider() = default;
    };
} // namespace Pellam::Core
