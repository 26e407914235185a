/*
 * Runs a stored command behind an enabled flag and reports flag changes and the outermost start
 * and end of a run.
 */
#include "Pellam/DataModel/CAction.h"

namespace Pellam::DataModel::Objects
{
    void CAction::SetEnabled(bool enabled)
    {
        if (enabled == m_Enabled)
            return;
        m_Enabled = enabled;
        m_EnabledChangedEvent.Notify();
    }

    void CAction::Execute()
    {
        Core::ICommand* command = m_Command.Get();
        if (!m_Enabled || command == nullptr)
            return;
        // A command that calls Execute again moves the count from 1 to 2 and back, so neither step
        // notifies.
        if (m_RunningCount++ == 0)
            m_RunningChangedEvent.Notify();
        command->Execute();
        if (--m_RunningCount == 0)
            m_RunningChangedEvent.Notify();
    }

    void CAction::Disconnect()
    {
        m_Command.Set(nullptr, 0);
    }
} // namespace Pellam::DataModel::Objects
