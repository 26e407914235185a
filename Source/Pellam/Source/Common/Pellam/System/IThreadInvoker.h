#pragma once

#include "Pellam/Core/ICommand.h"

namespace Pellam::System
{
    // Hands work to the thread an invoker stands for. ownership 1 hands the command over (the invoker deletes
    // it after it ran, or when it drops it); 0 lends it.
    class IThreadInvoker
    {
    public:
        // The command has run when the call returns.
        virtual bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) = 0;
        // The command runs later on the invoker's thread (or at once, for an invoker that stands for any).
        virtual bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) = 0;
        virtual bool IsInvokerThread() = 0;
        virtual ~IThreadInvoker() = default;
    };
} // namespace Pellam::System
