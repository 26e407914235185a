/*
 * Passes one action's enabled and description events on as the control's own. Connect moves the
 * two listeners from the old action to the new one, and Unlisten is the shared way out for
 * Connect, Disconnect and the destructor.
 */
#include "Pellam/DataModel/CActionControl.h"

namespace Pellam::DataModel::Objects
{
    CActionControl::CActionControl(const IConstAction* action)
        : m_EnabledListener(this, &CActionControl::OnActionEnabledChanged),
          m_InfoListener(this, &CActionControl::OnActionInfoChanged)
    {
        Connect(action);
    }

    CActionControl::~CActionControl()
    {
        Unlisten();
    }

    bool CActionControl::IsEnabled() const
    {
        return m_Action != nullptr && m_Action->IsEnabled();
    }

    void CActionControl::Connect(const IConstAction* action)
    {
        // Read before the old action is dropped, so the later comparison spans both: enabled to
        // enabled is silent, no action to enabled notifies.
        const bool was = IsEnabled();
        Unlisten();
        m_Action = const_cast<IConstAction*>(action);
        if (m_Action == nullptr)
            return;
        m_Action->GetEnabledChangedEvent().AddListener(m_EnabledListener);
        m_Action->GetInfo().GetEventProvider().AddListener(m_InfoListener);
        m_ActionChangedEvent.Notify();
        // A listener just told of the new action may have disconnected the control, so the state
        // is asked again.
        if (IsEnabled() != was)
            m_EnabledChangedEvent.Notify();
        m_InfoChangedEvent.Notify();
    }

    void CActionControl::Disconnect()
    {
        Unlisten();
        m_Action = nullptr;
    }

    void CActionControl::Unlisten()
    {
        if (m_Action == nullptr)
            return;
        m_Action->GetEnabledChangedEvent().RemoveListener(m_EnabledListener);
        m_Action->GetInfo().GetEventProvider().RemoveListener(m_InfoListener);
    }
} // namespace Pellam::DataModel::Objects
