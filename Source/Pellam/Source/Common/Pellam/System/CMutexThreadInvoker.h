#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/IThreadInvoker.h"

namespace Pellam::System
{
    // Stands for "whichever thread holds this lock": every command runs at once on the calling thread, under
    // the lock, whether invoked synchronously or not. Objects that share the lock (GetLock) are thereby
    // serialised with the commands.
    class CMutexThreadInvoker : public virtual IThreadInvoker
    {
    public:
        CMutexThreadInvoker() = default;

        // Both run the command under the lock and then delete it when ownership is non-zero; a null command
        // gives false.
        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override;
        bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) override;
        bool IsInvokerThread() override { return true; }

        Pellam::Core::ILock* GetLock() { return &m_Lock; }

    private:
        CCriticalSection m_Lock;
    };
} // namespace Pellam::System
