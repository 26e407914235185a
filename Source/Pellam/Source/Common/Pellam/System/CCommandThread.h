#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/System/CThread.h"

namespace Pellam::System
{
    // A thread whose body runs one command's Execute once per Start. ownership 1 hands the command over.
    // An exception that escapes the command ends the thread's run, not the process.
    class CCommandThread : public CThread
    {
    public:
        CCommandThread(Pellam::Core::ICommand* command, int ownership, bool start = false);
        // The command goes before the thread part: the owner has joined the thread by then.
        ~CCommandThread() override = default;

    private:
        static void RunCommand(void* thread);

        Pellam::Core::TOwnership<Pellam::Core::ICommand> m_Command;
    };
} // namespace Pellam::System
