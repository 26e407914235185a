#pragma once

#include "Pellam/GUI/IEvent.h"

namespace Pellam::GUI
{
    // Where a widget's key events go. WantsKey is asked first: only a key it accepts reaches OnKeyDown or
    // OnKeyUp, any other goes on to the system's handling. Every operation answers whether it handled the event.
    // The native widget never sends OnKeyChar.
    class IKeyboardTarget
    {
    public:
        virtual bool OnKeyDown(const IKeyEvent& event) = 0;
        virtual bool OnKeyUp(const IKeyEvent& event) = 0;
        virtual bool OnKeyChar(const IKeyEvent& event) = 0;
        virtual bool WantsKey(const IKeyEvent& event) = 0;
        virtual bool OnFocusGained(const IEvent& event) = 0;
        virtual bool OnFocusLost(const IEvent& event) = 0;
        virtual ~IKeyboardTarget() = default;
    };
} // namespace Pellam::GUI
