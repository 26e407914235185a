#include "Pellam/System/CCommandThread.h"

namespace Pellam::System
{
    CCommandThread::CCommandThread(Pellam::Core::ICommand* command, int ownership, bool start)
        : CThread(&CCommandThread::RunCommand, this, false), m_Command(command, ownership)
    {
        // Started only now, once the command is in place.
        if (start)
            Start(-1.0f);
    }

    void CCommandThread::RunCommand(void* thread)
    {
        auto* self = static_cast<CCommandThread*>(thread);
        if (Pellam::Core::ICommand* command = self->m_Command.Get(); command != nullptr)
            command->Execute();
    }
} // namespace Pellam::System
