#pragma once

#include "Pellam/Core/ICommand.h"

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AppEngine
{
    class IAppModelConnect;

    // An action type that a skin declares by name in an ACTION element. Execute runs it.
    class ICustomAction : public virtual Core::ICommand
    {
    public:
        ~ICustomAction() override = default;
        // Where the action reports problems; returns the previous log. Null silences it.
        virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
        // Resolves the identifiers read from the element; true when the action is usable.
        virtual bool Connect(const IAppModelConnect& model) = 0;
        // Forgets every resolved object and stops background work.
        virtual void Disconnect() = 0;
    };

    // Keeps the log that derived actions hand to GetModelObject, so that an unresolved identifier is reported in
    // the skin's loading log at the link step and not at all in the pre-parse pass.
    class CBaseCustomAction : public virtual ICustomAction
    {
    public:
        ~CBaseCustomAction() override = default;

        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
        {
            Core::IMessageLog* previous = m_MessageLog;
            m_MessageLog = log;
            return previous;
        }

    protected:
        Core::IMessageLog* m_MessageLog = nullptr;
    };
} // namespace Pellam::AppEngine
