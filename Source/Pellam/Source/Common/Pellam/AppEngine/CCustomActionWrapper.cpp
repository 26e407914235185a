/*
 * Lets a custom action take part in the model as an ordinary action, by forwarding execution and
 * disconnection to it.
 */
#include "Pellam/AppEngine/CCustomActionWrapper.h"

#include "Pellam/AppEngine/ICustomAction.h"

namespace Pellam::AppEngine
{
    CCustomActionWrapper::CCustomActionWrapper(ICustomAction* action)
        : m_CustomAction(action), m_ExecuteCommand(this, &CCustomActionWrapper::ExecuteCustomAction)
    {
        // The command is a member calling back into this object, so the wrapper must stay at one
        // address; copying is disabled.
        SetCommand(&m_ExecuteCommand, 0);
    }

    CCustomActionWrapper::~CCustomActionWrapper()
    {
        delete m_CustomAction;
        m_CustomAction = nullptr;
    }

    void CCustomActionWrapper::Disconnect()
    {
        if (m_CustomAction != nullptr)
            m_CustomAction->Disconnect();
    }

    void CCustomActionWrapper::ExecuteCustomAction()
    {
        if (m_CustomAction != nullptr)
            m_CustomAction->Execute();
    }
} // namespace Pellam::AppEngine
