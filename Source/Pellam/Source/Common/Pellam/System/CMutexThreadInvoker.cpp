#include "Pellam/System/CMutexThreadInvoker.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/TOwnership.h"

namespace Pellam::System
{
    bool CMutexThreadInvoker::SyncInvoke(Pellam::Core::ICommand* command, int ownership)
    {
        if (command == nullptr)
            return false;
        // Declared before the lock: an owned command is deleted after the lock is released, even when its
        // Execute throws.
        Pellam::Core::TOwnership<Pellam::Core::ICommand> holder(command, ownership != 0 ? 1 : 0);
        Pellam::Core::CAutoLock lock(m_Lock);
        command->Execute();
        return true;
    }

    bool CMutexThreadInvoker::AsyncInvoke(Pellam::Core::ICommand* command, int ownership)
    {
        return SyncInvoke(command, ownership);
    }
} // namespace Pellam::System
