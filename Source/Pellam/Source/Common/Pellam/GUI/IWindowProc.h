#pragma once

#include "Pellam/GUI/IEvent.h"

namespace Pellam::GUI
{
    class IWindowProc
    {
    public:
        // Hands the message to the system implementation of the object's native superclass, so that the
        // system's own behaviour runs.
        virtual void DefaultWindowProc(INativeEvent& event) = 0;
        virtual ~IWindowProc() = default;
    };
} // namespace Pellam::GUI
