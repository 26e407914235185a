#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CAction.h"

namespace Pellam::AppEngine
{
    class ICustomAction;

    // The model action that stands for one custom action, which it owns. Executing it runs the custom action
    // while the action is enabled; disconnecting it disconnects the custom action and keeps the command, so that
    // the action stays executable.
    class CCustomActionWrapper : public DataModel::Objects::CAction
    {
    public:
        explicit CCustomActionWrapper(ICustomAction* action);
        CCustomActionWrapper(const CCustomActionWrapper&) = delete;
        CCustomActionWrapper& operator=(const CCustomActionWrapper&) = delete;
        ~CCustomActionWrapper() override;

        void Disconnect() override;
        ICustomAction* GetCustomAction() const { return m_CustomAction; }

    private:
        void ExecuteCustomAction();

        ICustomAction* m_CustomAction;
        Core::TCommand<CCustomActionWrapper> m_ExecuteCommand;
    };
} // namespace Pellam::AppEngine
