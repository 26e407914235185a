#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CActionInfo.h"
#include "Pellam/DataModel/IAction.h"

namespace Pellam::DataModel::Objects
{
    // The standard action: Execute runs a command while the action is enabled and counts itself running around
    // the call, so that nested runs notify the running-changed event only at the outermost start and end.
    // Interface thread only.
    class CAction : public virtual IConstActionWrapper
    {
    public:
        // ownership 1: the action deletes the command.
        explicit CAction(Core::ICommand* command = nullptr, int ownership = 0) : m_Command(command, ownership) {}
        CAction(const CAction&) = delete;
        CAction& operator=(const CAction&) = delete;
        ~CAction() override = default;

        bool IsEnabled() const override { return m_Enabled; }
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_EnabledChangedEvent; }
        bool IsRunning() const override { return m_RunningCount != 0; }
        Core::IEventProvider& GetRunningChangedEvent() override { return m_RunningChangedEvent; }
        const IConstActionInfo& GetInfo() const override { return m_Info; }
        // Notifies only a change.
        void SetEnabled(bool enabled) override;
        // Nothing while disabled or without a command.
        void Execute() override;
        // Lets go of the command (deleting it when owned); Execute does nothing afterwards.
        void Disconnect() override;

        // Replaces the command; an owned previous one is deleted unless it is the new one.
        void SetCommand(Core::ICommand* command, int ownership) { m_Command.Set(command, ownership); }
        CActionInfo& GetWritableInfo() { return m_Info; }

    private:
        CActionInfo m_Info;
        Core::TOwnership<Core::ICommand> m_Command;
        Core::CEventProvider m_EnabledChangedEvent;
        Core::CEventProvider m_RunningChangedEvent;
        bool m_Enabled = true;
        int m_RunningCount = 0;
    };
} // namespace Pellam::DataModel::Objects
