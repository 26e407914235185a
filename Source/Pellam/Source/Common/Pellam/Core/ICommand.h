#pragma once

namespace Pellam::Core
{
    // The framework's callback: listeners of events, thread and timer bodies, deferred cross-thread calls.
    class ICommand
    {
    public:
        virtual void Execute() = 0;
        virtual ~ICommand() = default;
    };
} // namespace Pellam::Core
