#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TOwnership.h"

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AngelScriptEngine
{
    class IASScript;

    // A command that runs a compiled script: the script actions, triggers and value-changed scripts of skins.
    // Without a script it does nothing; the script's result is dropped, its messages go to the command's log.
    class CASCommand : public virtual Pellam::Core::ICommand
    {
    public:
        // ownership 1: the command deletes the script (with itself or when it is replaced); 0: borrowed.
        explicit CASCommand(IASScript* script = nullptr, int ownership = 0, Pellam::Core::IMessageLog* log = nullptr);
        CASCommand(const CASCommand&) = delete;
        CASCommand& operator=(const CASCommand&) = delete;
        ~CASCommand() override;

        void Execute() override;

        // Setting the script already held only changes the mode; SetScript(nullptr, 0) empties the command.
        void SetScript(IASScript* script, int ownership);
        bool HasScript() const { return m_Script.Get() != nullptr; }

    private:
        Pellam::Core::TOwnership<IASScript> m_Script;
        Pellam::Core::IMessageLog* m_pMessageLog;
    };
} // namespace Pellam::AngelScriptEngine
