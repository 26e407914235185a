#pragma once

#include "Pellam/Core/ICommand.h"

namespace Pellam::System
{
    // Periodic callbacks. The command is the key of its timer and is never owned through StartTimer; StopTimer
    // deletes it only when asked to.
    class ITimerProvider
    {
    public:
        virtual void StartTimer(int periodMs, Pellam::Core::ICommand* command) = 0;
        virtual void StopTimer(Pellam::Core::ICommand* command, bool deleteCommand) = 0;
        virtual ~ITimerProvider() = default;
    };
} // namespace Pellam::System
