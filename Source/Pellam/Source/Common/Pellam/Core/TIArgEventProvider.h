/*
 * Interface for adding argument commands to an event and removing them again.
 */
#pragma once

#include "Pellam/Core/TIArgCommand.h"

namespace Pellam::Core
{
    template <class Arg> class TIArgEventProvider
    {
    public:
        virtual void AddListener(TIArgCommand<Arg>* listener) = 0;
        virtual void AddListener(TIArgCommand<Arg>& listener) = 0;
        // Takes the pointer by reference so that an implementation can null the caller's variable
        // after deleting the listener.
        virtual void RemoveListener(TIArgCommand<Arg>*& listener, bool destroy) = 0;
        virtual void RemoveListener(TIArgCommand<Arg>& listener) = 0;
        virtual ~TIArgEventProvider() = default;
    };
} // namespace Pellam::Core
